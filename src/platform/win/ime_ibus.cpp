// The IBus client: one input context on the IBus daemon of this X display. Keys that the engine
// hands back (ibus-hangul forwards every key it does not use) come as ForwardKeyEvent; the
// Hangul/Latin mode is the engine's "InputMode" property, which the context asks to receive.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "ime_dbus.h"

namespace orvex::win::ime {
namespace {

constexpr const char* kService = "org.freedesktop.IBus";
constexpr const char* kPath = "/org/freedesktop/IBus";
constexpr const char* kContextIface = "org.freedesktop.IBus.InputContext";
// Bits of the mask given to SetCapabilities; the three together make 1 + 8 + 16 = 25.
constexpr guint32 kCapPreedit = 1u << 0;
constexpr guint32 kCapFocus = 1u << 3;
constexpr guint32 kCapProperty = 1u << 4;
// IBus marks a key release by this bit in the modifier state: ProcessKey sets it, and Handle reads
// it from forwarded keys.
constexpr guint32 kReleaseMask = 1u << 30;
constexpr guint32 kPropChecked = 1;

std::string MachineId() {
  for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    // Reading one word drops the newline at the end. A file that is missing or empty moves on to
    // the next path.
    if (in >> id && !id.empty()) return id;
  }
  return {};
}

// The daemon's address: IBUS_ADDRESS, else the file the daemon writes for this display.
std::string Address() {
  if (const char* a = std::getenv("IBUS_ADDRESS"); a && *a) return a;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return {};
  std::string d = display;
  // The last colon splits host from display, and the screen after the dot is dropped:
  // "localhost:10.0" gives host "localhost" and number "10", while ":0" has no host and gives
  // "unix" and "0". Both parts go into the name of the file read below.
  size_t colon = d.rfind(':');
  if (colon == std::string::npos) return {};
  std::string host = colon ? d.substr(0, colon) : "unix";
  std::string number = d.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  std::string config;
  if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c) config = c;
  else if (const char* h = std::getenv("HOME"); h && *h) config = std::string(h) + "/.config";
  std::string id = MachineId();
  if (config.empty() || id.empty()) return {};
  // A file that cannot be opened yields no lines, so address stays empty and ConnectIbus gives up.
  std::ifstream in(config + "/ibus/bus/" + id + "-" + host + "-" + number);
  std::string line, address;
  long pid = 0;
  while (std::getline(in, line)) {
    // The value is cut off by the length of the prefix, 13 characters, since the address can
    // itself contain equals signs.
    if (line.rfind("IBUS_ADDRESS=", 0) == 0) address = line.substr(13);
    // Without a pid line, or with one that is not a number, pid stays 0 and the test below is
    // skipped. Signal 0 delivers nothing; it only asks whether the process can be signalled.
    if (line.rfind("IBUS_DAEMON_PID=", 0) == 0) pid = std::strtol(line.c_str() + 16, nullptr, 10);
  }
  // A file left behind by a daemon that has ended names an address nobody answers.
  if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0) return {};
  return address;
}

// The text of a serialized IBusText ("IBusText", attachments, text, attributes).
std::string TextOf(GVariant* boxed) {
  // Unboxing returns a new reference, released below. A value of another shape gives an empty
  // string.
  GVariant* text = g_variant_get_variant(boxed);
  std::string out;
  if (g_variant_is_of_type(text, G_VARIANT_TYPE("(sa{sv}sv)"))) {
    const gchar* s = nullptr;
    g_variant_get_child(text, 2, "&s", &s);
    if (s) out = s;
  }
  g_variant_unref(text);
  return out;
}

class IbusClient : public DbusContextClient {
 public:
  IbusClient() : DbusContextClient(kService, kContextIface) {}

  bool Open(const std::string& address) {
    if (!m_link.Open(address)) return false;
    GVariant* reply = m_link.Call(kService, kPath, kService, "CreateInputContext", g_variant_new("(s)", "Orvex"),
                                  G_VARIANT_TYPE("(o)"));
    if (!reply) return false;
    const gchar* path = nullptr;
    // The path is borrowed from reply and has to be copied before the unref.
    g_variant_get(reply, "(&o)", &path);
    m_context = path;
    g_variant_unref(reply);
    // The subscription precedes SetCapabilities because asking for properties can bring the first
    // report of the mode. Handle stores that report in m_native even while m_events is still null.
    m_link.Subscribe(kContextIface, m_context.c_str(), &IbusClient::OnSignal, this);
    Call("SetCapabilities", g_variant_new("(u)", kCapPreedit | kCapFocus | kCapProperty));
    return true;
  }

  const char* Name() const override { return "IBus"; }

  bool ProcessKey(const orvex::ime::KeyEvent& key) override {
    guint32 state = key.state | (key.release ? kReleaseMask : 0);
    // X keycodes are 8 higher than the codes IBus expects: 38 is sent as 30. Codes below 8 become
    // 0 instead of wrapping round. Handle adds the 8 back for forwarded keys.
    guint32 code = key.keycode >= 8 ? key.keycode - 8 : 0;
    return CallProcessKey(g_variant_new("(uuu)", key.keysym, code, state));
  }

  void SetCursorRect(const RECT& r) override {
    Send("SetCursorLocation", g_variant_new("(iiii)", r.left, r.top, r.right - r.left, r.bottom - r.top));
  }

  int NativeMode() override {
    // Unlike the fcitx5 client, this asks the daemon nothing: it takes in the reports already
    // queued and returns the last known mode, -1 before the first one.
    m_link.Dispatch();
    return m_native;
  }

  void SetNativeMode(bool native) override {
    // Queued reports are taken in first, so the wish is compared with the newest known mode. While
    // the mode is unknown, the wish waits in m_wantNative.
    m_link.Dispatch();
    m_wantNative = native ? 1 : 0;
    ApplyWantedMode();
  }

 private:
  // The engine only toggles its mode; toggle when the mode it reported differs.
  void ApplyWantedMode() {
    // For example, SetNativeMode(true) before any report leaves m_wantNative 1 and m_native -1,
    // and nothing is sent. When a report then sets m_native to 0, Handle calls this again and the
    // toggle goes out.
    if (m_wantNative < 0 || m_native < 0) return;
    if (m_native == m_wantNative) {
      m_wantNative = -1;
      return;
    }
    // The wish is dropped as soon as the toggle is sent, not when the new mode is reported.
    // Otherwise another report still carrying the old mode would send a second toggle and undo the
    // first.
    m_wantNative = -1;
    Send("PropertyActivate", g_variant_new("(su)", "InputMode", static_cast<guint32>(kPropChecked)));
  }

  // A serialized IBusProperty: ("IBusProperty", attachments, key, type, label, icon, tooltip,
  // sensitive, visible, state, sub-properties, symbol).
  void TakeProperty(GVariant* property) {
    // Ten children are the least that make index 9, the state, readable. Properties with another
    // key leave m_native as it was.
    if (!g_variant_is_of_type(property, G_VARIANT_TYPE_TUPLE) || g_variant_n_children(property) < 10) return;
    const gchar* key = nullptr;
    g_variant_get_child(property, 2, "&s", &key);
    if (!key || std::string(key) != "InputMode") return;
    guint32 state = 0;
    g_variant_get_child(property, 9, "u", &state);
    m_native = state == kPropChecked ? 1 : 0;
  }

  void TakeProperties(GVariant* boxed) {
    // The list's elements are variants, so every property is unboxed twice: once as a child of the
    // array and once out of its variant. Each step returns a reference of its own to release.
    GVariant* list = g_variant_get_variant(boxed);
    if (g_variant_is_of_type(list, G_VARIANT_TYPE("(sa{sv}av)"))) {
      GVariant* items = g_variant_get_child_value(list, 2);
      for (gsize i = 0; i < g_variant_n_children(items); ++i) {
        GVariant* item = g_variant_get_child_value(items, i);
        GVariant* property = g_variant_get_variant(item);
        TakeProperty(property);
        g_variant_unref(property);
        g_variant_unref(item);
      }
      g_variant_unref(items);
    }
    g_variant_unref(list);
  }

  void OnPreedit(GVariant* params) {
    GVariant* text = g_variant_get_child_value(params, 0);
    guint32 cursor = 0;
    gboolean visible = FALSE;
    g_variant_get_child(params, 1, "u", &cursor);
    g_variant_get_child(params, 2, "b", &visible);
    // The text is kept even when it arrives hidden, because ShowPreeditText brings no text and
    // shows what is stored here. Hidden text is reported as an empty preedit.
    m_preedit = TextOf(text);
    g_variant_unref(text);
    m_preeditShown = visible;
    if (m_events) m_events->Preedit(visible ? m_preedit : std::string());
  }

  static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                       GVariant* params, gpointer data) {
    static_cast<IbusClient*>(data)->Handle(name, params);
  }

  void Handle(const std::string& name, GVariant* params) {
    if (name == "CommitText") {
      GVariant* text = g_variant_get_child_value(params, 0);
      std::string s = TextOf(text);
      g_variant_unref(text);
      if (m_events && !s.empty()) m_events->Commit(s);
    } else if (name == "UpdatePreeditText" || name == "UpdatePreeditTextWithMode") {
      OnPreedit(params);
    } else if (name == "ShowPreeditText" || name == "HidePreeditText") {
      // The first letter tells the two names apart: S for Show, H for Hide.
      m_preeditShown = name[0] == 'S';
      if (m_events) m_events->Preedit(m_preeditShown ? m_preedit : std::string());
    } else if (name == "ForwardKeyEvent") {
      orvex::ime::KeyEvent key;
      guint32 code = 0, state = 0;
      g_variant_get(params, "(uuu)", &key.keysym, &code, &state);
      key.keycode = code + 8;
      key.release = (state & kReleaseMask) != 0;
      // Keeps the low eight bits, X's core modifiers, and drops the release bit, which has already
      // gone into key.release.
      key.state = state & 0xFF;
      if (m_events) m_events->Forward(key);
    } else if (name == "RegisterProperties" || name == "UpdateProperty") {
      // Both signals carry one variant: RegisterProperties a list of properties, UpdateProperty a
      // single one.
      GVariant* boxed = g_variant_get_child_value(params, 0);
      if (name == "RegisterProperties") {
        TakeProperties(boxed);
      } else {
        GVariant* property = g_variant_get_variant(boxed);
        TakeProperty(property);
        g_variant_unref(property);
      }
      g_variant_unref(boxed);
      // A wish made while the mode was unknown is carried out here, once the report has been
      // stored.
      ApplyWantedMode();
    }
  }

  std::string m_preedit;
  bool m_preeditShown = false;
  // 1 for Hangul, 0 for Latin, -1 until the engine has reported its InputMode property.
  int m_native = -1;
  // The mode still to be applied, or -1 when no wish is pending.
  int m_wantNative = -1;
};

}  // namespace

std::unique_ptr<orvex::ime::Framework> ConnectIbus() {
  std::string address = Address();
  if (address.empty()) return nullptr;
  auto client = std::make_unique<IbusClient>();
  // Null covers both no reachable daemon and a refused input context; the client's destruction
  // closes the connection.
  if (!client->Open(address)) return nullptr;
  return client;
}

}  // namespace orvex::win::ime
