// One D-Bus connection of an input-method client, with the main context its signals are
// delivered on. Calls block (with a short time-out) so that the signals a call causes are
// delivered, in order, right after it returns.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

#include "platform/inputmethod.h"

namespace orvex::win::ime {

class DbusLink {
 public:
  DbusLink();
  ~DbusLink();
  DbusLink(const DbusLink&) = delete;
  DbusLink& operator=(const DbusLink&) = delete;

  // A private connection to the message bus at `address`.
  bool Open(const std::string& address);
  // The reply (owned by the caller; null on failure, logged). `args` is consumed.
  GVariant* Call(const char* service, const char* path, const char* iface, const char* method, GVariant* args,
                 const GVariantType* replyType);
  // A call whose answer nobody waits for; messages still leave in order.
  void Send(const char* service, const char* path, const char* iface, const char* method, GVariant* args);
  void Subscribe(const char* iface, const char* path, GDBusSignalCallback callback, void* data);
  // Runs the signal handlers of what has arrived.
  void Dispatch();
  int WakeFd() const { return m_wakeFd; }
  bool Alive() const;

 private:
  GDBusConnection* m_conn = nullptr;
  GMainContext* m_context = nullptr;
  int m_wakeFd = -1;
  bool m_failed = false;
};

std::unique_ptr<orvex::ime::Framework> ConnectIbus();
std::unique_ptr<orvex::ime::Framework> ConnectFcitx();

}  // namespace orvex::win::ime
