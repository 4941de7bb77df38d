// The input-method framework as the layer uses it. Keys reach the framework one at a time and
// its reports are queued as raw input before anything that follows the key, so a commit always
// lands ahead of the space typed after it. A key the framework hands back unchanged lets the
// display's own key and text events through, which keeps the display's key mapping.
#include "inputmethod_internal.h"

#include <algorithm>
#include <cstdio>

#include "backend.h"
#include "input_internal.h"
#include "paint_internal.h"
#include "queue.h"
#include "platform/inputmethod.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace orvex::win::ime {
namespace {

using orvex::ime::KeyEvent;

// The framework reports back through the Events overrides, which only queue raw input or set
// flags, so no window message is routed from inside a framework call. L() holds the instance used
// by the functions below.
class Layer : public orvex::ime::Events {
 public:
  std::unique_ptr<orvex::ime::Framework> framework;
  bool focusedIn = false;  // the framework's context has the focus
  bool open = true;        // ImmSetOpenStatus
  // -1 when nothing is pending, 1 for native, 0 for Latin; ApplyWantedMode delivers it once the
  // framework has the focus and sets it back to -1.
  int wantNative = -1;     // a mode asked for while the framework could not take it
  HWND served = nullptr;   // the focused window the framework types into
  RECT cursor{};
  // False forces the next SendCursor to report even a rectangle equal to the last one, which a
  // context that has just taken the focus needs.
  bool cursorSent = false;
  // The key being processed and whether the framework handed it back.
  const KeyEvent* current = nullptr;
  bool handedBack = false;
  // Text the layer committed itself when the focus moved; the framework's own commit of the same
  // text on its reset is dropped.
  std::string echo;

  void Commit(const std::string& utf8) override {
    // Dropped once only: if FocusLeft completed "ab" and Reset makes the framework commit "ab",
    // that copy vanishes, while a second "ab" is queued. Any other text passes and leaves the echo
    // waiting.
    if (!echo.empty() && utf8 == echo) {
      echo.clear();
      return;
    }
    Queue(input::RawKind::ImeCommit, utf8);
  }

  void Preedit(const std::string& utf8) override { Queue(input::RawKind::Editing, utf8); }

  // `current` is set only while ProcessKey runs. A report matching that key's keysym and direction
  // queues nothing, because FilterKey then returns false and the display's own events do the work.
  // Other keys become raw key events here; one without a virtual key is ignored.
  void Forward(const KeyEvent& key) override {
    if (current && key.keysym == current->keysym && key.release == current->release) {
      handedBack = true;
      return;
    }
    UINT vk = VkOfKeysym(key.keysym);
    if (!vk) return;
    input::RawEvent r;
    r.kind = input::RawKind::Key;
    r.vk = vk;
    r.down = !key.release;
    r.time = NowMs();
    backend::QueueRaw(r);
    std::string text = TextOfKeysym(key.keysym);
    // Text follows its key event and comes from presses only. With Control or Alt held there is
    // none, so a forwarded Ctrl+C types no "c".
    if (r.down && !text.empty() && !(key.state & (orvex::ime::kControlMask | orvex::ime::kAltMask)))
      Queue(input::RawKind::Text, text);
  }

  static void Queue(input::RawKind kind, const std::string& text) {
    input::RawEvent r;
    r.kind = kind;
    r.text = text;
    r.time = NowMs();
    backend::QueueRaw(r);
  }

  // Destroys a framework that has died, so the message is printed once. focusedIn and served keep
  // their old values, which is why the entry points ask here before relying on them.
  bool Usable() {
    if (framework && !framework->Alive()) {
      std::fprintf(stderr, "platform_win: the input method (%s) went away; keys go straight to windows\n",
                   framework->Name());
      framework.reset();
    }
    return framework != nullptr;
  }
};

Layer& L() {
  // Never deleted, so the layer stays valid while static objects are destroyed at exit.
  static auto* layer = new Layer;
  return *layer;
}

// The window's caret in screen coordinates, or false when it shows none.
bool CaretRect(HWND hwnd, RECT* out) {
  POINT pt;
  if (!hwnd || GetCaretOwner() != hwnd || !GetCaretPos(&pt)) return false;
  // Both sides are raised to at least 1 so the rectangle is never empty: a 0 by 16 caret at (100,
  // 200) gives (100, 200, 101, 216).
  SIZE size = GetCaretSize();
  ClientToScreen(hwnd, &pt);
  *out = RECT{pt.x, pt.y, pt.x + std::max<LONG>(size.cx, 1), pt.y + std::max<LONG>(size.cy, 1)};
  return true;
}

// Uses the framework without a null check, so callers must have made sure there is one. An
// unchanged rectangle is not sent again.
void SendCursor() {
  Layer& l = L();
  RECT r;
  if (!l.focusedIn || !CaretRect(l.served, &r)) return;
  if (l.cursorSent && EqualRect(&r, &l.cursor)) return;
  l.cursor = r;
  l.cursorSent = true;
  l.framework->SetCursorRect(r);
}

// The window is looked up and read under the state lock; a handle no longer known counts as not
// wanting input.
bool WantsInputMethod(HWND hwnd) {
  if (!hwnd || !L().open) return false;
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  return w && !w->noInputContext;
}

void ApplyWantedMode() {
  Layer& l = L();
  if (l.wantNative < 0 || !l.focusedIn) return;
  l.framework->SetNativeMode(l.wantNative == 1);
  l.wantNative = -1;
}

}  // namespace

bool Active() { return L().Usable(); }

// `current` points at the caller's key, so it must be cleared as soon as ProcessKey returns; a
// later Forward would otherwise compare against a dead object.
bool FilterKey(const KeyEvent& key) {
  Layer& l = L();
  if (!l.Usable() || !l.focusedIn) return false;
  // A new key ends the wait for the echo: from here on the same text is a genuine commit and must
  // not be swallowed.
  l.echo.clear();
  SendCursor();
  l.current = &key;
  l.handedBack = false;
  bool taken = l.framework->ProcessKey(key);
  l.current = nullptr;
  return taken && !l.handedBack;
}

void FocusLeft(const std::string& completed) {
  Layer& l = L();
  if (!l.Usable() || !l.focusedIn) return;
  // Set before Reset, since the framework may commit from within that call. The focus itself is
  // not withdrawn here; FocusEntered decides that once the next window is known.
  l.echo = completed;
  l.framework->Reset();
}

void FocusEntered(HWND focus) {
  Layer& l = L();
  if (!l.Usable()) return;
  bool want = WantsInputMethod(focus);
  // When the focus moves between two windows that both want input, only this changes: the
  // framework gets neither FocusOut nor FocusIn, just the new caret.
  l.served = want ? focus : nullptr;
  if (want && !l.focusedIn) {
    l.framework->FocusIn();
    l.focusedIn = true;
    l.cursorSent = false;
  } else if (!want && l.focusedIn) {
    l.framework->FocusOut();
    l.focusedIn = false;
  }
  // Comes after FocusIn because a pending mode is held back until focusedIn is true.
  ApplyWantedMode();
  SendCursor();
}

void CaretChanged(HWND hwnd) {
  if (L().framework && hwnd == L().served) SendCursor();
}

void OpenStatusChanged(bool open) {
  Layer& l = L();
  if (l.open == open) return;
  l.open = open;
  // Runs the focus decision again, as WantsInputMethod reads `open`: closing leads to FocusOut,
  // opening to FocusIn if the focused window takes input.
  if (l.Usable()) FocusEntered(GetFocus());
}

void ConversionChanged(bool native) {
  Layer& l = L();
  if (!l.Usable()) return;
  // A later request replaces one still pending.
  l.wantNative = native ? 1 : 0;
  ApplyWantedMode();
}

int NativeMode() { return L().Usable() ? L().framework->NativeMode() : -1; }

void Dispatch() {
  if (L().Usable()) L().framework->Dispatch();
}

int WakeFd() { return L().Usable() ? L().framework->WakeFd() : -1; }

// ---- Keysyms --------------------------------------------------------------------------------

namespace {

struct KeysymEntry {
  UINT vk;
  std::uint32_t keysym;
};

// Searched from the top in both directions, so order matters: VK_RETURN gives 0xFF0D, yet 0xFF8D
// also maps back to VK_RETURN. Entries below 0x80 must be the unshifted characters, as Shifted is
// applied to them.
const KeysymEntry kKeysyms[] = {
    {VK_BACK, 0xFF08},     {VK_TAB, 0xFF09},      {VK_RETURN, 0xFF0D},   {VK_PAUSE, 0xFF13},
    {VK_SCROLL, 0xFF14},   {VK_ESCAPE, 0xFF1B},   {VK_HANGUL, 0xFF31},   {VK_HANJA, 0xFF34},
    {VK_HOME, 0xFF50},     {VK_LEFT, 0xFF51},     {VK_UP, 0xFF52},       {VK_RIGHT, 0xFF53},
    {VK_DOWN, 0xFF54},     {VK_PRIOR, 0xFF55},    {VK_NEXT, 0xFF56},     {VK_END, 0xFF57},
    {VK_SNAPSHOT, 0xFF61}, {VK_INSERT, 0xFF63},   {VK_APPS, 0xFF67},     {VK_NUMLOCK, 0xFF7F},
    {VK_RETURN, 0xFF8D},   {VK_MULTIPLY, 0xFFAA}, {VK_ADD, 0xFFAB},      {VK_SUBTRACT, 0xFFAD},
    {VK_DECIMAL, 0xFFAE},  {VK_DIVIDE, 0xFFAF},   {VK_LSHIFT, 0xFFE1},   {VK_RSHIFT, 0xFFE2},
    {VK_LCONTROL, 0xFFE3}, {VK_RCONTROL, 0xFFE4}, {VK_CAPITAL, 0xFFE5},  {VK_LMENU, 0xFFE9},
    {VK_RMENU, 0xFFEA},    {VK_LWIN, 0xFFEB},     {VK_RWIN, 0xFFEC},     {VK_DELETE, 0xFFFF},
    {VK_SPACE, 0x0020},    {VK_OEM_1, ';'},       {VK_OEM_PLUS, '='},    {VK_OEM_COMMA, ','},
    {VK_OEM_MINUS, '-'},   {VK_OEM_PERIOD, '.'},  {VK_OEM_2, '/'},       {VK_OEM_3, '`'},
    {VK_OEM_4, '['},       {VK_OEM_5, '\\'},      {VK_OEM_6, ']'},       {VK_OEM_7, '\''},
};

// US layout: the shifted keysym of the punctuation keys and digits.
char Shifted(char c) {
  // The two strings pair up by index, so they must stay the same length; '1' gives '!' and '/'
  // gives '?'. Characters not listed come back unchanged.
  static const char kFrom[] = "1234567890-=[]\\;',./`";
  static const char kTo[] = "!@#$%^&*()_+{}|:\"<>?~";
  for (int i = 0; kFrom[i]; ++i)
    if (kFrom[i] == c) return kTo[i];
  return c;
}

}  // namespace

std::uint32_t KeysymOfVk(UINT vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk - 'A' + 'a';
  if (vk >= '0' && vk <= '9') return shift ? static_cast<unsigned char>(Shifted(static_cast<char>(vk))) : vk;
  // The function keys are consecutive on both sides: VK_F5 gives 0xFFBE + 4 = 0xFFC2.
  if (vk >= VK_F1 && vk <= VK_F12) return 0xFFBE + (vk - VK_F1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return 0xFFB0 + (vk - VK_NUMPAD0);
  // The table holds only left and right modifiers, so the sideless codes are taken as the left
  // key.
  if (vk == VK_SHIFT) vk = VK_LSHIFT;
  if (vk == VK_CONTROL) vk = VK_LCONTROL;
  if (vk == VK_MENU) vk = VK_LMENU;
  for (const KeysymEntry& e : kKeysyms)
    if (e.vk == vk) return shift && e.keysym < 0x80 ? static_cast<unsigned char>(Shifted(static_cast<char>(e.keysym))) : e.keysym;
  return 0;
}

// The shift state is lost: 'a' and 'A' both give the A key. Returns 0 when no key matches.
UINT VkOfKeysym(std::uint32_t keysym) {
  if (keysym >= 'a' && keysym <= 'z') return keysym - 'a' + 'A';
  if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return keysym;
  if (keysym >= 0xFFBE && keysym <= 0xFFC9) return VK_F1 + (keysym - 0xFFBE);
  if (keysym >= 0xFFB0 && keysym <= 0xFFB9) return VK_NUMPAD0 + (keysym - 0xFFB0);
  for (const KeysymEntry& e : kKeysyms)
    if (e.keysym == keysym) return e.vk;
  // Shifted punctuation is found by shifting each table character: ':' matches VK_OEM_1, whose
  // entry is ';'. The plain search above has to miss first.
  if (keysym < 0x80)
    for (const KeysymEntry& e : kKeysyms)
      if (e.keysym < 0x80 && static_cast<std::uint32_t>(static_cast<unsigned char>(Shifted(static_cast<char>(e.keysym)))) == keysym)
        return e.vk;
  // Digits are not in the table, so their shifted forms are tried separately: '!' gives '1'.
  for (char c = '0'; c <= '9'; ++c)
    if (static_cast<std::uint32_t>(static_cast<unsigned char>(Shifted(c))) == keysym) return static_cast<UINT>(c);
  return 0;
}

std::string TextOfKeysym(std::uint32_t keysym) {
  // Zero stands for no text. Latin-1 keysyms are their own code points, 0x0100AC00 becomes U+AC00,
  // 0xFFB7 becomes '7', and 0xFFAB less 0xFF80 is 0x2B, '+'.
  char32_t cp = 0;
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) cp = keysym;
  else if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) cp = keysym - 0x01000000;
  else if (keysym >= 0xFFB0 && keysym <= 0xFFB9) cp = U'0' + (keysym - 0xFFB0);
  else if (keysym == 0xFFAA || keysym == 0xFFAB || keysym == 0xFFAD || keysym == 0xFFAE || keysym == 0xFFAF)
    cp = keysym - 0xFF80;
  if (!cp) return {};
  return orvex::Utf32ToUtf8(std::u32string(1, cp));
}

}  // namespace orvex::win::ime

namespace orvex::display {

// Takes ownership; null turns the input method off. The old framework is told it lost the focus
// before it is destroyed.
void UseInputMethod(std::unique_ptr<ime::Framework> framework) {
  using orvex::win::ime::L;
  auto& layer = L();
  if (layer.framework && layer.focusedIn) layer.framework->FocusOut();
  layer.framework = std::move(framework);
  // Cleared so that FocusEntered below sees a framework without focus and calls FocusIn if the
  // focused window wants it. `open` is kept, so a closed status carries over to the new framework.
  layer.focusedIn = false;
  layer.served = nullptr;
  layer.cursorSent = false;
  layer.wantNative = -1;
  layer.echo.clear();
  if (!layer.framework) return;
  layer.framework->SetEvents(&layer);
  orvex::win::ime::FocusEntered(GetFocus());
}

// The layer keeps ownership; the pointer dies when the framework is replaced or Usable finds it
// gone.
ime::Framework* InputMethod() { return orvex::win::ime::L().framework.get(); }

// The last rectangle sent, all zero before the first; it is not cleared when the framework
// changes.
RECT InputMethodCursor() { return orvex::win::ime::L().cursor; }

}  // namespace orvex::display
