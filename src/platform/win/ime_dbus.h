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

// What the IBus and fcitx5 clients share: an input context on a service, whose methods are
// called in order and whose signals are delivered right after each call.
class DbusContextClient : public orvex::ime::Framework {
 public:
  DbusContextClient(const char* service, const char* contextIface) : m_service(service), m_iface(contextIface) {}
  void SetEvents(orvex::ime::Events* events) override { m_events = events; }
  void FocusIn() override { Call("FocusIn", nullptr); }
  void FocusOut() override { Call("FocusOut", nullptr); }
  void Reset() override { Call("Reset", nullptr); }
  void Dispatch() override { m_link.Dispatch(); }
  int WakeFd() override { return m_link.WakeFd(); }
  bool Alive() override { return m_link.Alive(); }

 protected:
  void Call(const char* method, GVariant* args);
  void Send(const char* method, GVariant* args);
  // ProcessKeyEvent with `args`: whether the framework took the key.
  bool CallProcessKey(GVariant* args);

  DbusLink m_link;
  std::string m_context;  // the input context's object path
  orvex::ime::Events* m_events = nullptr;

 private:
  const char* m_service;
  const char* m_iface;
};

std::unique_ptr<orvex::ime::Framework> ConnectIbus();
std::unique_ptr<orvex::ime::Framework> ConnectFcitx();

}  // namespace orvex::win::ime
