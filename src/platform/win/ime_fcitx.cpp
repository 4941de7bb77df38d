// The fcitx5 client: one input context of the fcitx5 daemon on the session bus. Hangul and
// Latin are fcitx5's active and inactive states, switched through its controller.
#include <cstdlib>
#include <unistd.h>

#include "ime_dbus.h"

namespace orvex::win::ime {
namespace {

constexpr const char* kService = "org.fcitx.Fcitx5";
constexpr const char* kContextIface = "org.fcitx.Fcitx.InputContext1";
constexpr const char* kControllerIface = "org.fcitx.Fcitx.Controller1";
// Bits of the 64-bit mask given to SetCapability; together they make 2 + 16 = 18.
constexpr guint64 kCapPreedit = 1u << 1;
constexpr guint64 kCapFormattedPreedit = 1u << 4;
// The one controller state that counts as Hangul; NativeMode reports any other as Latin.
constexpr gint32 kStateActive = 2;

// The session bus, without starting one (GLib would launch a bus for a session that has none).
std::string SessionAddress() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
  // With XDG_RUNTIME_DIR=/run/user/1000 the result is unix:path=/run/user/1000/bus, provided that
  // path exists. An empty result makes ConnectFcitx give up before a connection is tried.
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    std::string path = std::string(run) + "/bus";
    if (access(path.c_str(), F_OK) == 0) return "unix:path=" + path;
  }
  return {};
}

class FcitxClient : public DbusContextClient {
 public:
  FcitxClient() : DbusContextClient(kService, kContextIface) {}

  bool Open(const std::string& address) {
    if (!m_link.Open(address)) return false;
    // The question goes to the bus itself, so it is answered even when fcitx5 is not running. A
    // failed call leaves running FALSE and ends the attempt as well.
    GVariant* owned = m_link.Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", g_variant_new("(s)", kService), G_VARIANT_TYPE("(b)"));
    gboolean running = FALSE;
    if (owned) {
      g_variant_get(owned, "(b)", &running);
      g_variant_unref(owned);
    }
    if (!running) return false;
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a(ss)"));
    g_variant_builder_add(&hints, "(ss)", "program", "orvex");
    // g_variant_new takes over the builder's contents, so hints needs no clearing. Of the reply,
    // the object path is used and the byte array is ignored.
    GVariant* reply = m_link.Call(kService, "/org/freedesktop/portal/inputmethod", "org.fcitx.Fcitx.InputMethod1",
                                  "CreateInputContext", g_variant_new("(a(ss))", &hints), G_VARIANT_TYPE("(oay)"));
    if (!reply) return false;
    const gchar* path = nullptr;
    // The & borrows the string from reply, so it is copied into m_context before reply is
    // released.
    g_variant_get_child(reply, 0, "&o", &path);
    m_context = path;
    g_variant_unref(reply);
    // Subscribing comes before SetCapability so that signals caused by that call are caught. The
    // raw this pointer ties the handler to this object's address.
    m_link.Subscribe(kContextIface, m_context.c_str(), &FcitxClient::OnSignal, this);
    Call("SetCapability", g_variant_new("(t)", kCapPreedit | kCapFormattedPreedit));
    return true;
  }

  const char* Name() const override { return "fcitx5"; }

  bool ProcessKey(const orvex::ime::KeyEvent& key) override {
    return CallProcessKey(g_variant_new("(uuubu)", key.keysym, key.keycode, key.state, key.release, key.time));
  }

  void SetCursorRect(const RECT& r) override {
    // The edges become position and size: left 10 and right 12 are sent as x 10 and width 2.
    Send("SetCursorRect", g_variant_new("(iiii)", r.left, r.top, r.right - r.left, r.bottom - r.top));
  }

  int NativeMode() override {
    // The state is asked for afresh on each use, at the price of a blocking call; -1 means it
    // could not be learned.
    GVariant* reply = m_link.Call(kService, "/controller", kControllerIface, "State", nullptr, G_VARIANT_TYPE("(i)"));
    if (!reply) return -1;
    gint32 state = 0;
    g_variant_get(reply, "(i)", &state);
    g_variant_unref(reply);
    return state == kStateActive ? 1 : 0;
  }

  void SetNativeMode(bool native) override {
    // An unknown mode (-1) equals neither 1 nor 0, so the switch is still attempted then.
    if (NativeMode() == (native ? 1 : 0)) return;
    if (GVariant* reply = m_link.Call(kService, "/controller", kControllerIface, native ? "Activate" : "Deactivate",
                                      nullptr, nullptr))
      g_variant_unref(reply);
    m_link.Dispatch();
  }

 private:
  static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                       GVariant* params, gpointer data) {
    static_cast<FcitxClient*>(data)->Handle(name, params);
  }

  void Handle(const std::string& name, GVariant* params) {
    if (!m_events) return;
    // Each branch checks the type first, because g_variant_get requires a value that matches its
    // format string.
    if (name == "CommitString" && g_variant_is_of_type(params, G_VARIANT_TYPE("(s)"))) {
      const gchar* text = nullptr;
      g_variant_get(params, "(&s)", &text);
      if (text && *text) m_events->Commit(text);
    } else if (name == "UpdateFormattedPreedit" && g_variant_is_of_type(params, G_VARIANT_TYPE("(a(si)i)"))) {
      // The preedit arrives in formatted pieces, which are joined in order: "ha" and "n" become
      // "han". The formats and the cursor are read but not passed on. An empty list yields an
      // empty string, so the preedit is cleared.
      GVariantIter* items = nullptr;
      gint32 cursor = 0;
      g_variant_get(params, "(a(si)i)", &items, &cursor);
      std::string preedit;
      const gchar* piece = nullptr;
      gint32 format = 0;
      while (g_variant_iter_next(items, "(&si)", &piece, &format)) preedit += piece;
      g_variant_iter_free(items);
      m_events->Preedit(preedit);
    } else if (name == "ForwardKey" && g_variant_is_of_type(params, G_VARIANT_TYPE("(uub)"))) {
      orvex::ime::KeyEvent key;
      // For b, g_variant_get stores a gboolean, which is wider than a bool, hence the local. The
      // signal carries no keycode, so that field keeps its default.
      gboolean release = FALSE;
      g_variant_get(params, "(uub)", &key.keysym, &key.state, &release);
      key.release = release;
      m_events->Forward(key);
    }
  }

};

}  // namespace

std::unique_ptr<orvex::ime::Framework> ConnectFcitx() {
  std::string address = SessionAddress();
  if (address.empty()) return nullptr;
  auto client = std::make_unique<FcitxClient>();
  // On failure the client is destroyed, which closes any connection it opened, and null lets
  // ConnectDesktopFramework go on to its other choice.
  if (!client->Open(address)) return nullptr;
  return client;
}

}  // namespace orvex::win::ime
