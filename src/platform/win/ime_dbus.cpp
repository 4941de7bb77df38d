// D-Bus plumbing shared by the IBus and fcitx5 clients, and the choice between them.
#include "ime_dbus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvex::win::ime {
namespace {

// The longest one blocking Call can hold up its caller, in milliseconds: a daemon that hangs costs
// about 1.5 seconds once, after which Call marks the link failed.
constexpr int kCallTimeoutMs = 1500;

// The context's own wake-up descriptor, when it is the only thing the context polls.
int FindWakeFd(GMainContext* context) {
  // The steps below are one turn of GLib's main loop done by hand, which GLib allows only to the
  // thread that owns the context.
  if (!g_main_context_acquire(context)) return -1;
  gint priority = 0;
  g_main_context_prepare(context, &priority);
  GPollFD fds[4];
  gint timeout = 0;
  // The result is the number of descriptors the context wants, which can exceed the four slots
  // given, so the loops over fds stop at four. Only a result of exactly 1 yields a descriptor;
  // anything else gives -1.
  gint n = g_main_context_query(context, priority, &timeout, fds, 4);
  // Nothing was polled, so every slot is cleared to tell the check that no descriptor is ready.
  for (gint i = 0; i < std::min(n, 4); ++i) fds[i].revents = 0;
  g_main_context_check(context, priority, fds, std::min(n, 4));
  g_main_context_dispatch(context);
  g_main_context_release(context);
  return n == 1 ? fds[0].fd : -1;
}

}  // namespace

// The descriptor is looked up while the context is fresh, before Open or Subscribe can attach
// anything to it.
DbusLink::DbusLink() : m_context(g_main_context_new()) { m_wakeFd = FindWakeFd(m_context); }

DbusLink::~DbusLink() {
  // m_conn is null when Open failed or was not called, but the context exists from the constructor
  // on, so it is released either way.
  if (m_conn) {
    g_dbus_connection_close_sync(m_conn, nullptr, nullptr);
    g_object_unref(m_conn);
  }
  Dispatch();
  g_main_context_unref(m_context);
}

bool DbusLink::Open(const std::string& address) {
  GError* error = nullptr;
  auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  // GDBus binds a new connection's own notifications to the context that is the thread's default
  // at that moment. The pop comes before the result is tested, so both outcomes restore the
  // previous default.
  g_main_context_push_thread_default(m_context);
  m_conn = g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, &error);
  g_main_context_pop_thread_default(m_context);
  if (!m_conn) {
    g_clear_error(&error);
    return false;
  }
  g_dbus_connection_set_exit_on_close(m_conn, FALSE);
  return true;
}

GVariant* DbusLink::Call(const char* service, const char* path, const char* iface, const char* method, GVariant* args,
                         const GVariantType* replyType) {
  // g_variant_new gives a floating reference; sinking and then dropping it frees args, so they are
  // consumed on this path too.
  if (!Alive()) {
    if (args) g_variant_unref(g_variant_ref_sink(args));
    return nullptr;
  }
  GError* error = nullptr;
  // The wait does not run m_context, so signals that arrive meanwhile stay queued until Dispatch.
  // A reply that does not match replyType counts as an error, which lets callers unpack a non-null
  // reply without checking its type.
  GVariant* reply = g_dbus_connection_call_sync(m_conn, service, path, iface, method, args, replyType,
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &error);
  if (!reply) {
    std::fprintf(stderr, "platform_win: input method call %s failed: %s\n", method, error ? error->message : "?");
    // A daemon that does not answer in time would stall every key: stop talking to it.
    if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) m_failed = true;
    g_clear_error(&error);
  }
  return reply;
}

void DbusLink::Send(const char* service, const char* path, const char* iface, const char* method, GVariant* args) {
  if (!Alive()) {
    if (args) g_variant_unref(g_variant_ref_sink(args));
    return;
  }
  g_main_context_push_thread_default(m_context);
  // With no callback, a failure here is neither logged nor recorded in m_failed.
  g_dbus_connection_call(m_conn, service, path, iface, method, args, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                         kCallTimeoutMs, nullptr, nullptr, nullptr);
  g_main_context_pop_thread_default(m_context);
}

void DbusLink::Subscribe(const char* iface, const char* path, GDBusSignalCallback callback, void* data) {
  // Signals go to the context that is the thread's default when subscribing; without the push,
  // Dispatch would not run them. The connection must already be open, and data must stay valid
  // while signals can be delivered.
  g_main_context_push_thread_default(m_context);
  g_dbus_connection_signal_subscribe(m_conn, nullptr, iface, nullptr, path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                     callback, data, nullptr);
  g_main_context_pop_thread_default(m_context);
}

void DbusLink::Dispatch() {
  // FALSE means do not wait: the loop ends at the first turn that finds nothing to run.
  while (g_main_context_iteration(m_context, FALSE)) {
  }
}

bool DbusLink::Alive() const { return m_conn && !m_failed && !g_dbus_connection_is_closed(m_conn); }

void DbusContextClient::Call(const char* method, GVariant* args) {
  if (GVariant* reply = m_link.Call(m_service, m_context.c_str(), m_iface, method, args, nullptr)) g_variant_unref(reply);
  // Runs even after a failed call. Event callbacks can therefore fire before FocusIn, FocusOut or
  // Reset returns.
  m_link.Dispatch();
}

void DbusContextClient::Send(const char* method, GVariant* args) {
  m_link.Send(m_service, m_context.c_str(), m_iface, method, args);
}

bool DbusContextClient::CallProcessKey(GVariant* args) {
  GVariant* reply = m_link.Call(m_service, m_context.c_str(), m_iface, "ProcessKeyEvent", args, G_VARIANT_TYPE("(b)"));
  // Stays FALSE when the call fails, so a key is reported as not taken if the framework cannot
  // answer.
  gboolean taken = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &taken);
    g_variant_unref(reply);
  }
  m_link.Dispatch();
  return taken;
}

}  // namespace orvex::win::ime

namespace orvex::ime {

std::unique_ptr<Framework> ConnectDesktopFramework() {
  // The framework the session asks applications to use comes first; else fcitx5, which also
  // answers at IBus's address but keeps the order of its reports only on its own interface.
  bool fcitxFirst = true;
  // The first variable that is set and not empty decides alone. With GTK_IM_MODULE=xim and
  // XMODIFIERS=@im=ibus, and the first one unset, fcitx5 is tried first, because XMODIFIERS is not
  // reached.
  for (const char* var : {"SDL_IM_MODULE", "GTK_IM_MODULE", "XMODIFIERS"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    fcitxFirst = std::strstr(v, "ibus") == nullptr;
    break;
  }
  auto first = fcitxFirst ? win::ime::ConnectFcitx : win::ime::ConnectIbus;
  auto second = fcitxFirst ? win::ime::ConnectIbus : win::ime::ConnectFcitx;
  if (auto framework = first()) return framework;
  return second();
}

}  // namespace orvex::ime
