// Input: routing of display events, key state, focus, activation, capture, mouse tracking,
// cursors and the input-method composition.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "backend.h"
#include "input_internal.h"
#include "inputmethod_internal.h"
#include "modality_internal.h"
#include "platform/systime.h"
#include "platform/thread.h"
#include "queue.h"

using namespace orvex::win;

namespace orvex::win::input {
namespace {

// Guards g_keys and g_async. It is not recursive, so a function holding it must not call
// GetKeyState, GetAsyncKeyState, SetAsyncKey or MouseKeyFlags.
std::mutex g_keyMutex;
// Bit 0x80 means pressed, bit 0x01 is the toggle state. OnInputRemoved writes it, GetKeyState and
// GetKeyboardState read it.
BYTE g_keys[256];   // as of the messages taken from queues
// Holds just the pressed bit, 0x80; written by SetAsyncKey before the matching message is posted.
BYTE g_async[256];  // as the input arrives
// Screen coordinates from the last mouse or wheel event, or from SetCursorPos. Key and text
// messages are stamped with it.
POINT g_cursor{};

// The last press that may become the first half of a double click. A null hwnd matches no target,
// so the next press counts as single.
struct ClickState {
  HWND hwnd = nullptr;
  UINT button = 0;
  DWORD time = 0;
  POINT pt{};
};
ClickState g_lastClick;

// The pending TrackMouseEvent request. There is one for the whole program, and a null hwnd means
// none.
struct Tracking {
  HWND hwnd = nullptr;
  DWORD flags = 0;
};
Tracking g_track;
// Target of the latest routed move, which is the capturing window while there is a capture.
// TrackMouseEvent uses it to tell whether the mouse is inside a window.
HWND g_lastMouseWindow = nullptr;

// Input-method state; see input.h for how composition reaches windows.
struct Composition {
  // True from the start message to the end message of a composition; it keeps start and end
  // paired.
  bool composing = false;
  std::string comp;
  // Kept after the composition ends, because the window asks for it later, while handling the
  // posted WM_IME_COMPOSITION. The next commit overwrites it.
  std::string result;
  std::string lateDuplicate;  // text we committed early; its late commit event is dropped
  bool open = true;
  DWORD conversion = IME_CMODE_NATIVE;
  DWORD sentence = IME_SMODE_NONE;
};
Composition g_ime;

// Takes a point relative to the top-level window's rect. If the window is gone, the point comes
// back unchanged.
POINT ToScreen(HWND top, POINT pt) {
  Guard lock(S().mutex);
  Window* w = Find(top);
  if (!w) return pt;
  return POINT{w->rect.left + pt.x, w->rect.top + pt.y};
}

// The right and bottom edges are outside, as PtInRect has it. A shaped window is tested further
// against its region, whose coordinates start at the window's own corner.
bool ContainsScreen(Window* w, POINT screen) {
  POINT origin = WindowOriginOnScreen(w);
  RECT r{origin.x, origin.y, origin.x + w->Width(), origin.y + w->Height()};
  if (!PtInRect(&r, screen)) return false;
  if (w->shape) return PtInRegion(w->shape, screen.x - origin.x, screen.y - origin.y) != FALSE;
  return true;
}

// The deepest window under the point that does not answer HTTRANSPARENT, with its hit code.
std::pair<HWND, int> Hit(HWND hwnd, POINT screen) {
  std::vector<HWND> candidates;
  {
    // Children are gathered under the lock but asked after it is released, since WM_NCHITTEST runs
    // window procedures that may change the window tree.
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return {nullptr, HTNOWHERE};
    POINT co = ClientOriginOnScreen(w);
    RECT client{co.x, co.y, co.x + w->client.right - w->client.left, co.y + w->client.bottom - w->client.top};
    // A point on the frame, outside the client area, skips the children and is answered by this
    // window itself.
    if (PtInRect(&client, screen)) {
      // Where siblings overlap, the one earlier in the list is tried first.
      for (HWND c : w->children) {
        Window* cw = Find(c);
        // A disabled child is passed over, so a click on it falls to what lies beneath, in the end
        // to its parent.
        if (cw && cw->Visible() && !(cw->style & WS_DISABLED) && ContainsScreen(cw, screen)) candidates.push_back(c);
      }
    }
  }
  // A child whose whole subtree is transparent yields null, and the search goes on with the next
  // sibling and then with this window.
  for (HWND c : candidates) {
    auto hit = Hit(c, screen);
    if (hit.first) return hit;
  }
  // Narrowing to LONG first restores the sign, so an answer of 0xFFFFFFFF in a wider LRESULT still
  // equals HTTRANSPARENT, which is -1.
  int code = static_cast<int>(static_cast<LONG>(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y))));
  if (code == HTTRANSPARENT) return {nullptr, HTNOWHERE};
  return {hwnd, code};
}

// Button 1 is left, 2 is middle and other numbers are right. `dbl` counts only for a press; a
// release has one message either way.
UINT ButtonMessage(int button, bool down, bool dbl, bool client) {
  static const UINT table[3][3] = {
      {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
      {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
      {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
  };
  int row = button == 1 ? 0 : button == 2 ? 1 : 2;
  UINT msg = table[row][down ? (dbl ? 2 : 0) : 1];
  // Non-client variants sit at a fixed distance below the client ones.
  return client ? msg : msg - (WM_LBUTTONDOWN - WM_NCLBUTTONDOWN);
}

int VkOfButton(int button) { return button == 1 ? VK_LBUTTON : button == 2 ? VK_MBUTTON : VK_RBUTTON; }

POINT ScreenToClientOf(HWND hwnd, POINT screen) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return screen;
  POINT co = ClientOriginOnScreen(w);
  return POINT{screen.x - co.x, screen.y - co.y};
}

// Client messages carry button and modifier flags with client coordinates; non-client ones carry
// the hit code with screen coordinates. `clientMsg` is the client form in both cases.
void PostMouse(HWND target, int hit, UINT clientMsg, WPARAM extra, POINT screen) {
  bool client = hit == HTCLIENT;
  if (client) {
    POINT pt = ScreenToClientOf(target, screen);
    // Coordinates are packed into 16 bits each. Under capture they can be negative: x = -5 is
    // stored as 0xFFFB, so the reader must sign-extend it.
    PostInput(target, clientMsg, MouseKeyFlags() | extra, MAKELPARAM(pt.x, pt.y), screen);
  } else {
    // The distance is 0x201 - 0xA1 = 0x160, so WM_RBUTTONUP, 0x205, becomes WM_NCRBUTTONUP, 0xA5.
    UINT ncMsg = clientMsg == WM_MOUSEMOVE ? WM_NCMOUSEMOVE : clientMsg - (WM_LBUTTONDOWN - WM_NCLBUTTONDOWN);
    PostInput(target, ncMsg, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y), screen);
  }
}

// A leave notice is given once: the request is cleared as it is posted, and the window must call
// TrackMouseEvent again for another. Null as `newWindow` means the mouse is over none of our
// windows.
void LeaveTracked(HWND newWindow) {
  if (!g_track.hwnd || g_track.hwnd == newWindow) return;
  HWND left = g_track.hwnd;
  g_track = Tracking{};
  PostMessage(left, WM_MOUSELEAVE, 0, 0);
}

bool ClassWantsDoubleClicks(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  return w && (w->cls->style & CS_DBLCLKS);
}

// The class style CS_DBLCLKS matters for client clicks alone; a caption reports double clicks
// without it.
bool IsDoubleClick(HWND target, int button, POINT screen, DWORD time, bool client) {
  if (client && !ClassWantsDoubleClicks(target)) return false;
  const ClickState& last = g_lastClick;
  int dx = std::abs(screen.x - last.pt.x), dy = std::abs(screen.y - last.pt.y);
  // The unsigned subtraction survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 is 0x20, or 32
  // ms. The metrics give the full width and height of the zone, so half of each is allowed to
  // either side.
  return last.hwnd == target && last.button == static_cast<UINT>(button) && time - last.time <= GetDoubleClickTime() &&
         dx <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 && dy <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

// A window that no longer exists counts as disabled.
bool TopLevelEnabled(HWND top) {
  Guard lock(S().mutex);
  Window* w = Find(top);
  return w && !(w->style & WS_DISABLED);
}

}  // namespace

// Returns whether the click may go on to the target; the "eat" answers stop it, while
// MA_NOACTIVATE just leaves activation as it was. A child is asked even when its top-level window
// is already active, so that it can still refuse the click.
bool MouseActivate(HWND target, int hit, UINT downMsg) {
  HWND top = GetAncestor(target, GA_ROOT);
  bool child = top != target;
  if (GetActiveWindow() == top && !child) return true;
  LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, downMsg));
  bool activate = r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT || r == 0;
  // Tests WS_EX_NOACTIVATE and not WS_EX_TOOLWINDOW: a click does activate a tool window, though
  // focus given by the window manager does not (see Route).
  bool toolWindow = (GetWindowLongPtr(top, GWL_EXSTYLE) & (WS_EX_NOACTIVATE)) != 0;
  if (activate && !toolWindow && GetActiveWindow() != top) SetActiveWindow(top);
  return r != MA_ACTIVATEANDEAT && r != MA_NOACTIVATEANDEAT;
}

namespace {

// Finds the target by capture or by hit test, then handles a move, a release or a press. The
// messages sent on the way run window code at once, while the mouse message itself is queued.
void RouteMouse(const RawEvent& e) {
  POINT screen = ToScreen(e.top, e.pt);
  g_cursor = screen;
  // Done before the early returns, so the button state stays right even for a press that is
  // refused. MouseKeyFlags and SetActiveWindow rely on it further down.
  if (e.kind == RawKind::MouseButton) SetAsyncKey(VkOfButton(e.button), e.down);
  HWND capture = GetCapture();
  HWND target = capture;
  int hit = HTCLIENT;
  // A capturing window skips the modal check, the enabled check and the hit test. It gets client
  // messages wherever the mouse is.
  if (!capture) {
    if (modality::Refuses(e.top)) {
      // A modal box runs: the window clicked gets nothing, and the box comes forward to be seen.
      if (e.kind == RawKind::MouseButton && e.down) modality::BringBoxForward();
      return;
    }
    if (!TopLevelEnabled(e.top)) return;  // a modal loop owns the input
    auto found = Hit(e.top, screen);
    target = found.first;
    hit = found.second;
    if (!target) return;
  }
  if (e.kind == RawKind::MouseMove) {
    // Compared before g_lastMouseWindow is overwritten: the tracked window hears of the leave when
    // the target changes.
    if (target != g_lastMouseWindow) LeaveTracked(target);
    g_lastMouseWindow = target;
    if (!capture) SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, WM_MOUSEMOVE));
    PostMouse(target, hit, WM_MOUSEMOVE, 0, screen);
    return;
  }
  // Stays in client form even for a non-client hit; PostMouse shifts the posted message by itself.
  UINT downMsg = ButtonMessage(e.button, true, false, true);
  // A release neither activates a window nor touches the double-click record.
  if (!e.down) {
    PostMouse(target, hit, ButtonMessage(e.button, false, false, true), 0, screen);
    return;
  }
  if (!capture) {
    // A click eaten here leaves g_lastClick as it was, so it does not count towards a double
    // click.
    if (!MouseActivate(target, hit, downMsg)) return;
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, downMsg));
  }
  bool dbl = IsDoubleClick(target, e.button, screen, e.time, hit == HTCLIENT);
  // A double click clears the record, so a third quick press starts anew: presses at 0, 200 and
  // 400 ms give down, double click, down.
  g_lastClick = dbl ? ClickState{} : ClickState{target, static_cast<UINT>(e.button), e.time, screen};
  PostMouse(target, hit, ButtonMessage(e.button, true, dbl, true), 0, screen);
}

// Sets `*sys` to true but does not reset it, so the caller must initialise it. The result is null
// when there is neither focus nor active window.
HWND KeyTarget(bool* sys) {
  HWND focus = GetFocus();
  if (focus) return focus;
  *sys = true;  // with no focus the active window gets system keys
  return GetActiveWindow();
}

// The system-key answer is dropped on purpose: composition messages have no system variant.
void PostToFocus(UINT msg, WPARAM wp, LPARAM lp) {
  bool sys = false;
  HWND target = KeyTarget(&sys);
  if (target) PostInput(target, msg, wp, lp, g_cursor);
}

UINT FirstCodePoint(const std::string& text) {
  auto cps = orvex::Utf8ToUtf32(text);
  return cps.empty() ? 0 : static_cast<UINT>(cps.front());
}

// `start` is for a commit that may come with no composition before it; the window then still sees
// start, result and end in order.
void Commit(const std::string& text, bool start = false) {
  if (start && !g_ime.composing) PostToFocus(WM_IME_STARTCOMPOSITION, 0, 0);
  // State is set before posting, because the window reads it through ImmGetCompositionString. The
  // message holds just the first code point.
  g_ime.result = text;
  g_ime.comp.clear();
  g_ime.composing = false;
  PostToFocus(WM_IME_COMPOSITION, FirstCodePoint(text), GCS_RESULTSTR);
  PostToFocus(WM_IME_ENDCOMPOSITION, 0, 0);
}

void RouteEditing(const std::string& text) {
  // Empty text means the composition was withdrawn: the window gets an empty composition string
  // and then the end, with no result.
  if (text.empty()) {
    if (!g_ime.composing) return;
    g_ime.comp.clear();
    g_ime.composing = false;
    PostToFocus(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    PostToFocus(WM_IME_ENDCOMPOSITION, 0, 0);
    return;
  }
  // New composition text means the awaited late commit is out of date; keeping the record could
  // swallow a real commit of the same text.
  g_ime.lateDuplicate.clear();
  if (!g_ime.composing) {
    g_ime.composing = true;
    PostToFocus(WM_IME_STARTCOMPOSITION, 0, 0);
  }
  g_ime.comp = text;
  PostToFocus(WM_IME_COMPOSITION, FirstCodePoint(text), GCS_COMPSTR | GCS_CURSORPOS);
}

void RouteText(const std::string& text) {
  // Drops one exact repeat of the text committed early. Different text goes through.
  if (!g_ime.lateDuplicate.empty() && text == g_ime.lateDuplicate) {
    g_ime.lateDuplicate.clear();
    return;
  }
  // Text that arrives during a composition is its commit, so it goes out as a result string and
  // not as WM_CHAR.
  if (g_ime.composing) {
    Commit(text);
    return;
  }
  bool sys = false;
  HWND target = KeyTarget(&sys);
  if (!target) return;
  std::u32string chars = orvex::Utf8ToUtf32(text);
  // Text that comes with a key travels with that key, so a program that takes the key types nothing.
  if (AttachTextToKeyDown(target, chars)) return;
  // One message per code point, even above 0xFFFF; no surrogate pairs are made.
  for (char32_t cp : chars) PostInput(target, WM_CHAR, static_cast<WPARAM>(cp), 1, g_cursor);
}

void RouteKey(const RawEvent& e) {
  // Modifier keys do not end a composition, so Shift can be pressed in the middle of a syllable.
  if (e.down && !IsModifierKey(e.vk) && !ime::Active()) {
    // The display's own input-method client delivers a key that ends a composition before the
    // composition's commit; commit it here so text keeps its order, and drop the late commit.
    if (g_ime.composing && !g_ime.comp.empty()) {
      // A copy is needed: Commit clears g_ime.comp, and the text is used again afterwards.
      std::string pending = g_ime.comp;
      Commit(pending);
      g_ime.lateDuplicate = pending;
    } else {
      g_ime.lateDuplicate.clear();
    }
  }
  bool wasDown;
  {
    // Read before SetAsyncKey overwrites it. The scope ends first because SetAsyncKey takes the
    // same mutex.
    std::lock_guard<std::mutex> lock(g_keyMutex);
    wasDown = (g_async[e.vk & 0xFF] & 0x80) != 0;
  }
  SetAsyncKey(e.vk, e.down);
  bool alt = (GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
  bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  // Ctrl with Alt, which is how AltGr shows up, stays an ordinary key. VK_MENU is named separately
  // because on its release `alt` is already false.
  bool sys = (alt && !ctrl) || e.vk == VK_F10 || (e.vk == VK_MENU);
  HWND target = KeyTarget(&sys);
  if (!target) return;
  // Repeat count 1 in the low word, scan code in bits 16-23, extended in 24, Alt in 29, previously
  // down in 30, release in 31. An extended key with scan code 0x4D gives 0x014D0001 on its first
  // press and 0xC14D0001 on release.
  LPARAM lp = 1 | (static_cast<LPARAM>(e.scan & 0xFF) << 16) | (e.extended ? (1L << 24) : 0) |
              (alt ? (1L << 29) : 0) | ((e.down ? (wasDown || e.repeat) : true) ? (1L << 30) : 0) |
              (e.down ? 0 : (1UL << 31));
  UINT msg = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // Going through DWORD keeps the upper half zero where LPARAM is 64 bits wide, even with bit 31
  // set.
  PostInput(target, msg, e.vk, static_cast<LPARAM>(static_cast<DWORD>(lp)), g_cursor);
}

void RouteWheel(const RawEvent& e) {
  POINT screen = ToScreen(e.top, e.pt);
  g_cursor = screen;
  // The wheel goes to the focus, then to the active window, and just as a last resort to the
  // window under the event.
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (!target) target = e.top;
  // One notch down is -1 * 120 = -120, stored as 0xFF88 in the high word; the cast to short keeps
  // the sign.
  WPARAM wp = MAKEWPARAM(MouseKeyFlags(), static_cast<WORD>(static_cast<short>(e.wheel * WHEEL_DELTA)));
  PostInput(target, WM_MOUSEWHEEL, wp, MAKELPARAM(screen.x, screen.y), screen);
}

}  // namespace

// Window code can run inside this call through SendMessage, so focus, capture and activation may
// differ when it returns.
void Route(const RawEvent& e) {
  switch (e.kind) {
    case RawKind::MouseMove:
    case RawKind::MouseButton: RouteMouse(e); break;
    case RawKind::Wheel: RouteWheel(e); break;
    case RawKind::Key: RouteKey(e); break;
    case RawKind::Text: RouteText(e.text); break;
    case RawKind::Editing: RouteEditing(e.text); break;
    case RawKind::ImeCommit: Commit(e.text, true); break;
    case RawKind::Leave:
      // During a capture the leave is ignored, since the capturing window goes on receiving the
      // mouse from outside.
      if (!GetCapture()) {
        LeaveTracked(nullptr);
        g_lastMouseWindow = nullptr;
      }
      break;
    case RawKind::FocusGained:
      // The window manager gave the keyboard to a window that may not have it now.
      if (modality::Refuses(e.top)) {
        modality::BringBoxForward();
        break;
      }
      if (TopLevelEnabled(e.top) && !(GetWindowLongPtr(e.top, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) &&
          GetActiveWindow() != e.top) {
        // Lives to the end of the block, so it spans the whole SetActiveWindow call and must be
        // created before it.
        backend::DisplayActivation byDisplay(e.top);
        SetActiveWindow(e.top);
      }
      // Needed even when the active window did not change: FocusLost told the input method that no
      // window has the focus.
      ime::FocusEntered(GetFocus());
      break;
    case RawKind::FocusLost:
      // Another program takes the keyboard: what is being composed stays where it was typed.
      if (HWND focus = GetFocus(); focus && GetAncestor(focus, GA_ROOT) == e.top) {
        ime::FocusLeft(CompleteComposition(focus));
        ime::FocusEntered(nullptr);
      }
      break;
  }
}

// Key 0 stands for no key and is ignored. A left or right modifier also sets its generic key,
// which is what callers such as RouteKey ask for.
void SetAsyncKey(UINT vk, bool down) {
  if (!vk) return;
  std::lock_guard<std::mutex> lock(g_keyMutex);
  auto set = [&](UINT k) { g_async[k & 0xFF] = down ? 0x80 : 0; };
  set(vk);
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) set(VK_SHIFT);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) set(VK_CONTROL);
  if (vk == VK_LMENU || vk == VK_RMENU) set(VK_MENU);
}

// Follows the messages as they leave the queue, so GetKeyState answers for the message being
// handled and not for keys pressed since.
void OnInputRemoved(const MSG& msg) {
  std::lock_guard<std::mutex> lock(g_keyMutex);
  // Auto-repeat finds 0x80 set and does not flip the toggle. From 0x00, Caps Lock goes to 0x81 on
  // press, 0x01 on release, 0x80 on the next press and 0x00 on release.
  auto setKey = [](UINT vk, bool down) {
    BYTE& k = g_keys[vk & 0xFF];
    if (down && !(k & 0x80)) k ^= 0x01;  // toggle bit flips on each press
    k = static_cast<BYTE>((k & 0x01) | (down ? 0x80 : 0));
  };
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
      UINT vk = static_cast<UINT>(msg.wParam);
      // Must come before the loop, which reads both sides afresh: with the right Shift still held,
      // releasing the left one leaves VK_SHIFT down.
      setKey(vk, down);
      // The generic modifier follows either side.
      for (auto [generic, l, r] : {std::tuple{VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, std::tuple{VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                                   std::tuple{VK_MENU, VK_LMENU, VK_RMENU}})
        if (vk == static_cast<UINT>(l) || vk == static_cast<UINT>(r))
          setKey(generic, (g_keys[l] & 0x80) || (g_keys[r] & 0x80));
      break;
    }
    default:
      if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.message != WM_MOUSEWHEEL) {
        // These messages carry the buttons in wParam. Non-client ones carry a hit code there, but
        // they lie below WM_MOUSEFIRST and do not get here.
        WPARAM keys = msg.wParam;
        setKey(VK_LBUTTON, keys & MK_LBUTTON);
        setKey(VK_RBUTTON, keys & MK_RBUTTON);
        setKey(VK_MBUTTON, keys & MK_MBUTTON);
      }
  }
}

// The character a key types by way of control codes, or 0 for none.
UINT ControlCharFor(UINT vk) {
  bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  bool alt = (GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
  switch (vk) {
    case VK_RETURN: return ctrl ? 0x0A : 0x0D;
    case VK_BACK: return ctrl ? 0x7F : 0x08;
    case VK_TAB: return ctrl ? 0 : 0x09;
    case VK_ESCAPE: return 0x1B;
  }
  // Ctrl+C gives 0x43 - 0x41 + 1 = 3. Alt rules this out, so AltGr combinations yield no control
  // character.
  if (ctrl && !alt && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
  return 0;
}

// Besides the real modifiers this covers the lock keys, the Hangul and Hanja keys and
// VK_PROCESSKEY; RouteKey lets none of them commit a composition.
bool IsModifierKey(UINT vk) {
  switch (vk) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL:
    case VK_RCONTROL: case VK_LMENU: case VK_RMENU: case VK_CAPITAL: case VK_NUMLOCK: case VK_LWIN: case VK_RWIN:
    case VK_HANGUL: case VK_HANJA: case VK_PROCESSKEY:
      return true;
  }
  return false;
}

// Uses the state at arrival, which RouteMouse has already updated: a press carries its own button
// flag and a release does not.
WPARAM MouseKeyFlags() {
  std::lock_guard<std::mutex> lock(g_keyMutex);
  WPARAM flags = 0;
  if (g_async[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
  if (g_async[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
  if (g_async[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
  if (g_async[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (g_async[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  return flags;
}

// Drops the handle from the mouse records, so a later window with the same handle value cannot
// inherit a click or a tracking request. Focus and capture are not touched here.
void ForgetWindow(HWND hwnd) {
  if (g_track.hwnd == hwnd) g_track = Tracking{};
  if (g_lastClick.hwnd == hwnd) g_lastClick = ClickState{};
  if (g_lastMouseWindow == hwnd) g_lastMouseWindow = nullptr;
}

// Ends the composition by making its text the result, and returns that text for ime::FocusLeft. It
// sends rather than posts, so that the old window has the text before the focus moves on.
std::string CompleteComposition(HWND hwnd) {
  if (!g_ime.composing) return {};
  std::string text = g_ime.comp;
  // Cleared before any message is sent, so a nested call from a window procedure finds nothing to
  // complete.
  g_ime.comp.clear();
  g_ime.composing = false;
  if (!ime::Active() && !text.empty()) {
    // The display's own client still holds the syllable: reset it and drop its late commit.
    g_ime.lateDuplicate = text;
    // The duplicate is recorded first, so a commit set off by this reset already finds it.
    backend::ResetTextInput();
  }
  if (!hwnd || !IsWindow(hwnd)) return text;
  if (!text.empty()) {
    g_ime.result = text;
    SendMessage(hwnd, WM_IME_COMPOSITION, FirstCodePoint(text), GCS_RESULTSTR);
  }
  SendMessage(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
  return text;
}

// Unlike CompleteComposition, the text is thrown away: the window sees an empty composition string
// and the end, and g_ime.result is unchanged.
void CancelComposition(HWND hwnd) {
  if (!g_ime.composing) return;
  const std::string text = g_ime.comp;
  g_ime.comp.clear();
  g_ime.composing = false;
  if (!text.empty()) {
    // An input method commits what it held when it is reset: that commit is the dropped text.
    if (ime::Active()) {
      ime::FocusLeft(text);
    } else {
      g_ime.lateDuplicate = text;
      backend::ResetTextInput();
    }
  }
  if (!hwnd || !IsWindow(hwnd)) return;
  SendMessage(hwnd, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
  // Checked again because the handler of the message before may have destroyed the window.
  if (IsWindow(hwnd)) SendMessage(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
}

// Composition strings for ImmGetCompositionString.
const std::string& CompositionText(DWORD index) {
  static const std::string empty;
  // The result wins when both flags are set.
  if (index & GCS_RESULTSTR) return g_ime.result;
  if (index & GCS_COMPSTR) return g_ime.comp;
  return empty;
}

}  // namespace orvex::win::input

using namespace orvex::win::input;

SHORT GetKeyState(int virtKey) {
  std::lock_guard<std::mutex> lock(g_keyMutex);
  BYTE k = g_keys[virtKey & 0xFF];
  // Bit 0x8000 makes the SHORT negative, so callers may test for < 0 as well.
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int virtKey) {
  std::lock_guard<std::mutex> lock(g_keyMutex);
  // Reports just whether the key is down; there is no "pressed since the last call" bit.
  return static_cast<SHORT>((g_async[virtKey & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* keyState) {
  if (!keyState) return FALSE;
  std::lock_guard<std::mutex> lock(g_keyMutex);
  // The caller's buffer must hold 256 bytes.
  std::memcpy(keyState, g_keys, 256);
  return TRUE;
}

UINT MapVirtualKey(UINT code, UINT mapType) {
  // Only the character mapping (type 2) is asked for: letters and digits map to themselves.
  if (mapType == 2) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == VK_SPACE) return code;
    return 0;
  }
  return 0;
}

namespace {

struct EventHook {
  ULONG_PTR id;
  WINEVENTPROC proc;
};
std::mutex g_eventMutex;
std::vector<EventHook> g_eventHooks;
// Raised before use, so the first id is 1 and a handle is not null. Ids are not reused, so a stale
// handle matches no later hook.
ULONG_PTR g_lastEventHook = 0;

// The hooks are copied out first: one may hook or unhook from inside its call.
void ReportFocusEvent(HWND hwnd) {
  std::vector<EventHook> hooks;
  {
    std::lock_guard<std::mutex> lock(g_eventMutex);
    // A hook removed during the calls below is still called this once, from the copy.
    hooks = g_eventHooks;
  }
  const DWORD thread = GetCurrentThreadId();
  const DWORD time = GetTickCount();
  for (const EventHook& hook : hooks)
    hook.proc(reinterpret_cast<HWINEVENTHOOK>(hook.id), EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, CHILDID_SELF, thread,
              time);
}

}  // namespace

HWND GetFocus() {
  Guard lock(S().mutex);
  return S().focus;
}

// Returns the window that had the focus, or null for an unknown `hwnd`. A null `hwnd` takes the
// focus away without touching the activation.
HWND SetFocus(HWND hwnd) {
  HWND old;
  {
    Guard lock(S().mutex);
    old = S().focus;
    if (hwnd == old) return old;
    if (hwnd && !Find(hwnd)) return nullptr;
  }
  if (hwnd) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (GetActiveWindow() != top) {
      // Activation comes first, and its handlers may set the focus themselves. So `old` is read
      // again, and if the focus is already on `hwnd` there is nothing left to do.
      SetActiveWindow(top);
      Guard lock(S().mutex);
      old = S().focus;
      if (hwnd == old) return old;
    }
  }
  // A syllable being composed stays in the window it was typed in.
  ime::FocusLeft(CompleteComposition(old));
  {
    Guard lock(S().mutex);
    // Changed after the composition was completed and before WM_KILLFOCUS, so a handler that calls
    // GetFocus sees the new window.
    S().focus = hwnd;
  }
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // Handlers may move the focus again. The checks here and below keep a window that has lost it
  // meanwhile from being told that it has it.
  if (GetFocus() == hwnd) ime::FocusEntered(hwnd);
  if (hwnd && GetFocus() == hwnd) {
    SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    if (GetFocus() == hwnd) ReportFocusEvent(hwnd);
  }
  return old;
}

HWINEVENTHOOK SetWinEventHook(DWORD eventMin, DWORD eventMax, HMODULE, WINEVENTPROC proc, DWORD, DWORD, DWORD) {
  // Focus changes are the one event reported, so a range that does not include it is refused. The
  // module, process, thread and flag arguments are ignored.
  if (!proc || eventMin > EVENT_OBJECT_FOCUS || eventMax < EVENT_OBJECT_FOCUS) return nullptr;
  std::lock_guard<std::mutex> lock(g_eventMutex);
  g_eventHooks.push_back(EventHook{++g_lastEventHook, proc});
  return reinterpret_cast<HWINEVENTHOOK>(static_cast<ULONG_PTR>(g_lastEventHook));
}

BOOL UnhookWinEvent(HWINEVENTHOOK hook) {
  std::lock_guard<std::mutex> lock(g_eventMutex);
  const auto id = static_cast<ULONG_PTR>(reinterpret_cast<ULONG_PTR>(hook));
  auto it = std::find_if(g_eventHooks.begin(), g_eventHooks.end(), [&](const EventHook& h) { return h.id == id; });
  if (it == g_eventHooks.end()) return FALSE;
  g_eventHooks.erase(it);
  return TRUE;
}

HWND GetActiveWindow() {
  Guard lock(S().mutex);
  return S().active;
}

// A child stands for its top-level window. Returns the previously active window, or null for an
// unknown one. Moving the focus into `hwnd` is left to whoever handles WM_ACTIVATE.
HWND SetActiveWindow(HWND hwnd) {
  if (hwnd) hwnd = GetAncestor(hwnd, GA_ROOT);
  HWND old;
  {
    Guard lock(S().mutex);
    old = S().active;
    if (old == hwnd) return old;
    if (hwnd && !Find(hwnd)) return nullptr;
    // Set before the messages go out, so handlers see the new state and a nested call for the same
    // window returns at once.
    S().active = hwnd;
  }
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(hwnd));
  }
  // With no active window there can be no focus either. The composition is completed while the old
  // window still holds it.
  if (!hwnd) {
    HWND focus = GetFocus();
    if (focus) {
      ime::FocusLeft(CompleteComposition(focus));
      {
        Guard lock(S().mutex);
        S().focus = nullptr;
      }
      ime::FocusEntered(nullptr);
      if (IsWindow(focus)) SendMessage(focus, WM_KILLFOCUS, 0, 0);
    }
    return old;
  }
  BringWindowToTop(hwnd);
  // Deactivation handlers or the raise may have activated another window; this one must not then
  // be told that it is active.
  if (GetActiveWindow() != hwnd) return old;
  SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
  // RouteMouse marks the button as down before it activates, so activation by a click arrives as
  // WA_CLICKACTIVE.
  bool click = (GetAsyncKeyState(VK_LBUTTON) | GetAsyncKeyState(VK_RBUTTON) | GetAsyncKeyState(VK_MBUTTON)) & 0x8000;
  SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(click ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(hwnd)),
              reinterpret_cast<LPARAM>(old));
  return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}

// Knows the program's own windows alone, so it does not report another program's window.
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND GetCapture() {
  Guard lock(S().mutex);
  return S().capture;
}

HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    Guard lock(S().mutex);
    // An unknown window leaves the current capture in place.
    if (!Find(hwnd)) return nullptr;
    old = S().capture;
    S().capture = hwnd;
  }
  // Sent after the lock is released. Capturing the same window again sends nothing.
  if (old && old != hwnd && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    Guard lock(S().mutex);
    old = S().capture;
    // Cleared before the message, so a handler that calls ReleaseCapture finds no capture and does
    // not loop.
    S().capture = nullptr;
  }
  if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track) return FALSE;
  if (track->dwFlags & TME_QUERY) {
    track->hwndTrack = g_track.hwnd;
    track->dwFlags = g_track.hwnd ? g_track.flags : 0;
    return TRUE;
  }
  if (track->dwFlags & TME_CANCEL) {
    // Cancels the whole request whatever other flags are given, and just for the window that made
    // it.
    if (g_track.hwnd == track->hwndTrack) g_track = Tracking{};
    return TRUE;
  }
  if (!IsWindow(track->hwndTrack)) return FALSE;
  // Windows answers at once when the mouse is already outside the window.
  if (g_lastMouseWindow != track->hwndTrack && (track->dwFlags & TME_LEAVE)) {
    PostMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  // Replaces a request of another window, which then gets no leave message.
  g_track = Tracking{track->hwndTrack, track->dwFlags};
  return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = g_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // Changes the recorded position; the next mouse event overwrites it.
  g_cursor = POINT{x, y};
  return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

HIMC ImmGetContext(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  // The context is the window handle itself in another type, so there is nothing to allocate or to
  // free in ImmReleaseContext.
  return w && !w->noInputContext ? reinterpret_cast<HIMC>(hwnd) : nullptr;
}
BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

// Null switches input-method use off for the window, and any other value switches it on. The
// return value is the old context, so passing it back restores the former state.
HIMC ImmAssociateContext(HWND hwnd, HIMC imc) {
  bool wasOn;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    wasOn = !w->noInputContext;
    w->noInputContext = imc == nullptr;
  }
  if (hwnd == GetFocus()) {
    // Completed before the window is announced again, so the text typed so far is not lost.
    if (!imc) ime::FocusLeft(CompleteComposition(hwnd));
    ime::FocusEntered(hwnd);
  }
  return wasOn ? reinterpret_cast<HIMC>(hwnd) : nullptr;
}

LONG ImmGetCompositionString(HIMC imc, DWORD index, void* buffer, DWORD bufferBytes) {
  if (!imc) return 0;
  const std::string& text = CompositionText(index);
  // Without a buffer the answer is the size in bytes. No terminating zero is counted or written.
  if (!buffer || bufferBytes == 0) return static_cast<LONG>(text.size());
  // The cut falls on a UTF-8 boundary, so a short buffer does not end in part of a character.
  const DWORD n = static_cast<DWORD>(orvex::Utf8Boundary(text, std::min<size_t>(bufferBytes, text.size()), false));
  std::memcpy(buffer, text.data(), n);
  return static_cast<LONG>(n);
}

LONG ImmGetCompositionStringW(HIMC imc, DWORD index, void* buffer, DWORD bufferBytes) {
  if (!imc) return 0;
  std::u16string text = orvex::Utf8ToUtf16(CompositionText(index));
  DWORD bytes = static_cast<DWORD>(text.size() * sizeof(char16_t));
  if (!buffer || bufferBytes == 0) return static_cast<LONG>(bytes);
  // Rounded down to whole UTF-16 units: a 5-byte buffer receives 4 bytes.
  DWORD n = std::min(bufferBytes, bytes) & ~1u;
  std::memcpy(buffer, text.data(), n);
  return static_cast<LONG>(n);
}

BOOL ImmNotifyIME(HIMC imc, DWORD action, DWORD index, DWORD) {
  if (!imc || action != NI_COMPOSITIONSTR) return FALSE;
  const HWND hwnd = reinterpret_cast<HWND>(imc);
  // Cancelling in the focused window is the one request supported; a context of another window is
  // refused, since the composition belongs to the focus.
  if (index != CPS_CANCEL || hwnd != GetFocus()) return FALSE;
  CancelComposition(hwnd);
  return TRUE;
}

BOOL ImmGetOpenStatus(HIMC imc) { return imc && g_ime.open; }
BOOL ImmSetOpenStatus(HIMC imc, BOOL open) {
  if (!imc) return FALSE;
  g_ime.open = open != FALSE;
  // What is being composed is finished before the input method learns that it was closed.
  if (!g_ime.open) ime::FocusLeft(CompleteComposition(GetFocus()));
  ime::OpenStatusChanged(g_ime.open);
  return TRUE;
}
BOOL ImmGetConversionStatus(HIMC imc, DWORD* conversion, DWORD* sentence) {
  if (!imc) return FALSE;
  // The framework's own mode wins: the user may have switched it with the Hangul key.
  int native = ime::NativeMode();
  // A negative answer means no mode to report, so the stored value stands; otherwise just the
  // native bit is replaced.
  if (native >= 0) g_ime.conversion = native ? (g_ime.conversion | IME_CMODE_NATIVE) : (g_ime.conversion & ~IME_CMODE_NATIVE);
  if (conversion) *conversion = g_ime.conversion;
  if (sentence) *sentence = g_ime.sentence;
  return TRUE;
}
BOOL ImmSetConversionStatus(HIMC imc, DWORD conversion, DWORD sentence) {
  if (!imc) return FALSE;
  g_ime.conversion = conversion;
  g_ime.sentence = sentence;
  // The native bit alone is passed on; the other bits and the sentence mode are stored for reading
  // back.
  ime::ConversionChanged((conversion & IME_CMODE_NATIVE) != 0);
  return TRUE;
}
