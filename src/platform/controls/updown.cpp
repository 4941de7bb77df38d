// The up-down window class.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "commonctl_classes.h"
#include "commonctl_support.h"
#include "platform/systime.h"
#include "platform/updown.h"

namespace orvex::controls {

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
// The first repeat waits longer so that a short click steps once. A held button steps at 0, 400,
// 480 and 560 ms, and so on.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 80;
// Both values are window properties on the buddy, because BuddyProc is handed only the buddy's
// window: one is the procedure it replaced, the other the up-down window that gets the keys.
constexpr char kBuddyBaseProp[] = "orvex.updown.base";
constexpr char kBuddyOwnerProp[] = "orvex.updown.owner";

// The buddy's arrow keys, passed on to the up-down control (wParam: the key; lParam: 1 down, 0 up).
UINT BuddyKeyMessage() {
  // A registered message number is unique across the session, so it can't clash with a message the
  // control already handles.
  static const UINT message = ::RegisterWindowMessage("orvex.UpDownBuddyKey");
  return message;
}

// Stands in for the buddy's window procedure. Up and down keys go to the owner and never reach the
// buddy, unless the owner is no longer a window; everything else runs through the procedure kept
// in the base property.
LRESULT BuddyProc(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam) {
  auto base = reinterpret_cast<WNDPROC>(::GetProp(buddy, kBuddyBaseProp));
  auto owner = static_cast<HWND>(::GetProp(buddy, kBuddyOwnerProp));
  if (!base) return ::DefWindowProc(buddy, message, wParam, lParam);
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && (wParam == VK_UP || wParam == VK_DOWN) && ::IsWindow(owner)) {
    ::SendMessage(owner, BuddyKeyMessage(), wParam, message == WM_KEYDOWN);
    return 0;
  }
  // The last message a window gets: the old procedure goes back and the properties are removed.
  // The local base was read beforehand, so the call below still works.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtr(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
    ::RemoveProp(buddy, kBuddyBaseProp);
    ::RemoveProp(buddy, kBuddyOwnerProp);
  }
  return ::CallWindowProc(base, buddy, message, wParam, lParam);
}

// One up-down window's state and message handlers. Mouse, timer and keys all end in Step, which
// moves m_pos, writes it to the buddy and tells the parent. Under UDS_SETBUDDYINT the buddy's text
// is a second source of the position, so ReadBuddy runs before a step or a position query.
class UpDownControl : public ControlBase {
 public:
  UpDownControl(HWND hwnd, const CREATESTRUCT* cs);
  ~UpDownControl() override { Unhook(); }
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  using Handler = LRESULT (UpDownControl::*)(WPARAM, LPARAM);
  // The values double as signs: Step multiplies the increment by them.
  enum Arrow { kNone = 0, kUp = 1, kDown = -1 };

  DWORD Style() const { return StyleOf(m_hwnd); }
  bool Horizontal() const { return (Style() & UDS_HORZ) != 0; }
  // The upper end may be the smaller number, as in the default range, so clamping needs the two
  // ends sorted first.
  int Lo() const { return std::min(m_lower, m_upper); }
  int Hi() const { return std::max(m_lower, m_upper); }
  int Clamp(int pos) const { return std::clamp(pos, Lo(), Hi()); }
  Arrow ArrowAt(POINT pt) const;
  RECT ArrowRect(Arrow arrow) const;
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, FALSE); }
  void Step(Arrow arrow);
  int Increment() const;
  void Release();
  void SetBuddy(HWND buddy);
  void Hook();
  void Unhook();
  void Align();
  void ShowInBuddy();
  bool ReadBuddy();
  std::string Format(int pos) const;

  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM wParam, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnRedraw(WPARAM, LPARAM) {
    Redraw();
    return 0;
  }
  LRESULT OnLButtonDown(WPARAM, LPARAM lParam);
  LRESULT OnLButtonUp(WPARAM, LPARAM) {
    Release();
    return 0;
  }
  // Losing the capture to another window ends the press as if the button had been let go.
  LRESULT OnCaptureChanged(WPARAM, LPARAM lParam) {
    if (reinterpret_cast<HWND>(lParam) != m_hwnd) Release();
    return 0;
  }
  LRESULT OnTimer(WPARAM wParam, LPARAM);
  LRESULT OnKeyDown(WPARAM wParam, LPARAM);
  LRESULT OnKeyUp(WPARAM wParam, LPARAM);
  LRESULT OnBuddyKey(WPARAM wParam, LPARAM lParam) {
    return lParam ? OnKeyDown(wParam, 0) : OnKeyUp(wParam, 0);
  }
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS; }
  LRESULT OnSetRange(WPARAM, LPARAM lParam);
  // The upper end goes in the low word and the lower end in the high word, both cut to 16 bits.
  LRESULT OnGetRange(WPARAM, LPARAM) { return MAKELRESULT(m_upper, m_lower); }
  LRESULT OnSetRange32(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetRange32(WPARAM wParam, LPARAM lParam);
  // The cast through short keeps the sign: a low word of 0xFFFF means -1, not 65535.
  LRESULT OnSetPos(WPARAM, LPARAM lParam) { return SetPos(static_cast<short>(LOWORD(lParam))); }
  LRESULT OnSetPos32(WPARAM, LPARAM lParam) { return SetPos(static_cast<int>(lParam)); }
  LRESULT SetPos(int pos);
  LRESULT OnGetPos(WPARAM, LPARAM);
  LRESULT OnGetPos32(WPARAM, LPARAM lParam);
  LRESULT OnSetBuddy(WPARAM wParam, LPARAM);
  LRESULT OnGetBuddy(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_buddy); }
  LRESULT OnSetAccel(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetAccel(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetBase(WPARAM wParam, LPARAM);
  LRESULT OnGetBase(WPARAM, LPARAM) { return m_base; }

  HWND m_hwnd;
  HWND m_buddy = nullptr;
  int m_lower = 100;  // the classic defaults: the up arrow moves towards 0
  int m_upper = 0;
  int m_pos = 0;
  int m_base = 10;
  // Pairs of seconds held and step size: 1 at first, 5 after two seconds, 20 after five. Kept in
  // ascending order of seconds, which Increment relies on.
  std::vector<UDACCEL> m_accel{{0, 1}, {2, 5}, {5, 20}};
  Arrow m_pressed = kNone;
  // The arrow key now down, which tells a fresh press from the keyboard's automatic repeats.
  Arrow m_keyHeld = kNone;
  // The tick count at the start of the current press, shared by mouse and keys; Increment measures
  // the holding time from it.
  DWORD m_pressedAt = 0;
};

UpDownControl::UpDownControl(HWND hwnd, const CREATESTRUCT*) : m_hwnd(hwnd) {}

// The registered buddy message is tested apart from the table. A double click is handled like a
// button press, so the second of two quick clicks steps as well.
bool UpDownControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_CREATE, &UpDownControl::OnCreate},
      {WM_PAINT, &UpDownControl::OnPaint},
      {WM_PRINTCLIENT, &UpDownControl::OnPaint},
      {WM_ERASEBKGND, &UpDownControl::OnEraseBkgnd},
      {WM_ENABLE, &UpDownControl::OnRedraw},
      {WM_SIZE, &UpDownControl::OnRedraw},
      {WM_LBUTTONDOWN, &UpDownControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &UpDownControl::OnLButtonDown},
      {WM_LBUTTONUP, &UpDownControl::OnLButtonUp},
      {WM_CAPTURECHANGED, &UpDownControl::OnCaptureChanged},
      {WM_TIMER, &UpDownControl::OnTimer},
      {WM_KEYDOWN, &UpDownControl::OnKeyDown},
      {WM_KEYUP, &UpDownControl::OnKeyUp},
      {WM_GETDLGCODE, &UpDownControl::OnGetDlgCode},
      {UDM_SETRANGE, &UpDownControl::OnSetRange},
      {UDM_GETRANGE, &UpDownControl::OnGetRange},
      {UDM_SETRANGE32, &UpDownControl::OnSetRange32},
      {UDM_GETRANGE32, &UpDownControl::OnGetRange32},
      {UDM_SETPOS, &UpDownControl::OnSetPos},
      {UDM_SETPOS32, &UpDownControl::OnSetPos32},
      {UDM_GETPOS, &UpDownControl::OnGetPos},
      {UDM_GETPOS32, &UpDownControl::OnGetPos32},
      {UDM_SETBUDDY, &UpDownControl::OnSetBuddy},
      {UDM_GETBUDDY, &UpDownControl::OnGetBuddy},
      {UDM_SETACCEL, &UpDownControl::OnSetAccel},
      {UDM_GETACCEL, &UpDownControl::OnGetAccel},
      {UDM_SETBASE, &UpDownControl::OnSetBase},
      {UDM_GETBASE, &UpDownControl::OnGetBase},
  };
  if (message == BuddyKeyMessage()) {
    *result = OnBuddyKey(wParam, lParam);
    return true;
  }
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

LRESULT UpDownControl::OnCreate(WPARAM, LPARAM) {
  // Takes the sibling just before this window in the z-order as its buddy.
  if (Style() & UDS_AUTOBUDDY) SetBuddy(::GetWindow(m_hwnd, GW_HWNDPREV));
  return 0;
}

// ---- The buddy --------------------------------------------------------------------------------

void UpDownControl::SetBuddy(HWND buddy) {
  // Has to come first, while m_buddy still names the old buddy. A handle that isn't a window then
  // simply leaves the control without one.
  Unhook();
  m_buddy = ::IsWindow(buddy) ? buddy : nullptr;
  if (!m_buddy) return;
  Hook();
  Align();
  if (Style() & UDS_SETBUDDYINT) ShowInBuddy();
}

void UpDownControl::Hook() {
  // Without UDS_ARROWKEYS the buddy keeps its own procedure. The properties are set before the
  // procedure is swapped, because BuddyProc needs the base for the first message it gets.
  if (!(Style() & UDS_ARROWKEYS) || !m_buddy) return;
  ::SetProp(m_buddy, kBuddyOwnerProp, m_hwnd);
  ::SetProp(m_buddy, kBuddyBaseProp, reinterpret_cast<HANDLE>(::GetWindowLongPtr(m_buddy, GWLP_WNDPROC)));
  ::SetWindowLongPtr(m_buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
}

void UpDownControl::Unhook() {
  // Leaves the buddy alone when it is gone or when another up-down control has since put itself in
  // the owner property.
  if (!m_buddy || !::IsWindow(m_buddy) || ::GetProp(m_buddy, kBuddyOwnerProp) != m_hwnd) return;
  // Only undone while ours is the outermost procedure; otherwise it stays, passing keys nowhere.
  if (::GetWindowLongPtr(m_buddy, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&BuddyProc)) {
    ::SetWindowLongPtr(m_buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(::GetProp(m_buddy, kBuddyBaseProp)));
    ::RemoveProp(m_buddy, kBuddyBaseProp);
  }
  ::RemoveProp(m_buddy, kBuddyOwnerProp);
}

// Beside the buddy, taking the buddy's width for itself.
void UpDownControl::Align() {
  DWORD style = Style();
  if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !m_buddy) return;
  // The buddy's rectangle is read in screen coordinates but MoveWindow wants the parent's, hence
  // the mapping below.
  HWND parent = ::GetParent(m_hwnd);
  RECT b, self;
  ::GetWindowRect(m_buddy, &b);
  ::GetWindowRect(m_hwnd, &self);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
  // The control keeps its own width and takes the buddy's height. With a buddy from 10 to 110 and
  // a width of 16, right alignment leaves the buddy 10 to 94 and puts the control at 94 to 110.
  int width = self.right - self.left;
  if (style & UDS_ALIGNRIGHT) {
    ::MoveWindow(m_buddy, b.left, b.top, b.right - b.left - width, b.bottom - b.top, TRUE);
    ::MoveWindow(m_hwnd, b.right - width, b.top, width, b.bottom - b.top, TRUE);
  } else {
    ::MoveWindow(m_buddy, b.left + width, b.top, b.right - b.left - width, b.bottom - b.top, TRUE);
    ::MoveWindow(m_hwnd, b.left, b.top, width, b.bottom - b.top, TRUE);
  }
}

std::string UpDownControl::Format(int pos) const {
  char buffer[32];
  // At least four hexadecimal digits and no separators: 255 becomes 0x00FF. The value is taken as
  // unsigned, so -1 becomes 0xFFFFFFFF.
  if (m_base == 16) {
    std::snprintf(buffer, sizeof(buffer), "0x%04X", static_cast<unsigned>(pos));
    return buffer;
  }
  std::snprintf(buffer, sizeof(buffer), "%d", pos);
  std::string digits = buffer;
  if (Style() & UDS_NOTHOUSANDS) return digits;
  std::string out;
  // The first digit's index, past a minus sign. No comma may come before that digit, or -123456
  // would turn into -,123,456.
  size_t start = digits[0] == '-' ? 1 : 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    size_t left = digits.size() - i;  // digits from here to the end
    // A comma goes in where the digits left are a multiple of three: -1234567 gets one with 6 left
    // and one with 3 left, giving -1,234,567.
    if (i > start && left % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void UpDownControl::ShowInBuddy() {
  if (m_buddy && (Style() & UDS_SETBUDDYINT)) ::SetWindowText(m_buddy, Format(m_pos).c_str());
}

// The position the user typed into the buddy; false when its text is not a number.
bool UpDownControl::ReadBuddy() {
  // With no number kept in the buddy, m_pos alone holds the position, and that counts as success.
  if (!m_buddy || !(Style() & UDS_SETBUDDYINT)) return true;
  // Commas and spaces are dropped, so the grouping that Format writes can be read back: 1,234 is
  // 1234.
  std::string text = WindowText(m_buddy), digits;
  for (char c : text)
    if (c != ',' && c != ' ') digits += c;
  if (digits.empty()) return false;
  char* end = nullptr;
  long value = std::strtol(digits.c_str(), &end, m_base == 16 ? 16 : 10);
  // Characters left over make the whole text invalid, as in 12a, and m_pos keeps its last value.
  if (!end || *end) return false;
  // Only m_pos is clamped; the text stays as typed. In a range of 0 to 100, a typed 500 gives
  // position 100.
  m_pos = Clamp(static_cast<int>(value));
  return true;
}

// ---- Stepping ---------------------------------------------------------------------------------

int UpDownControl::Increment() const {
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000700 is
  // 2048 ms, which counts as 2 seconds.
  DWORD heldSec = (::GetTickCount() - m_pressedAt) / 1000;
  int inc = 1;
  // The last entry whose time has been reached wins, so the order of the list matters. With the
  // default list, 3 seconds give 5.
  for (const UDACCEL& a : m_accel)
    if (heldSec >= a.nSec) inc = static_cast<int>(a.nInc);
  return std::max(1, inc);
}

// The one path for a step: take over typed text, ask the parent, move, show the result, report it.
// In the default range, with lower 100 and upper 0, the up arrow's delta is negative, so 50
// becomes 49.
void UpDownControl::Step(Arrow arrow) {
  // The result is ignored: if the text isn't a number, the step starts from the last known
  // position.
  ReadBuddy();
  // The up arrow moves towards the upper end, whichever way round the range is.
  int delta = arrow * Increment() * (m_upper >= m_lower ? 1 : -1);
  NMUPDOWN nm{};
  nm.iPos = m_pos;
  nm.iDelta = delta;
  // A nonzero answer cancels the step. The parent may also change iDelta, which is why it is read
  // back from nm below.
  if (SendNotify(m_hwnd, nullptr, UDN_DELTAPOS, &nm.hdr) || m_dead) return;
  int next = m_pos + nm.iDelta;
  // Wrapping jumps to the opposite end and drops the excess: in 0 to 100, 98 plus 5 gives 0, where
  // clamping gives 100.
  if (next > Hi() || next < Lo()) next = (Style() & UDS_WRAP) ? (next > Hi() ? Lo() : Hi()) : Clamp(next);
  m_pos = next;
  ShowInBuddy();
  // The scroll message has room for only 16 bits of the position: 70000 arrives as 4464.
  // UDM_GETPOS32 returns it in full.
  HWND parent = ::GetParent(m_hwnd);
  if (parent)
    ::SendMessage(parent, Horizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(m_pos)),
                  reinterpret_cast<LPARAM>(m_hwnd));
}

void UpDownControl::Release() {
  // Makes a second call harmless. m_pressed is cleared before ReleaseCapture, which sends
  // WM_CAPTURECHANGED at once and can lead back here.
  if (m_pressed == kNone) return;
  m_pressed = kNone;
  ::KillTimer(m_hwnd, kRepeatTimer);
  if (::GetCapture() == m_hwnd) ::ReleaseCapture();
  Redraw();
  if (HWND parent = ::GetParent(m_hwnd))
    ::SendMessage(parent, Horizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(m_pos)),
                  reinterpret_cast<LPARAM>(m_hwnd));
}

// Halves the client area: up is the top half, or the right half when horizontal. An odd pixel goes
// to the second half: a height of 17 splits into 0 to 8 and 8 to 17.
RECT UpDownControl::ArrowRect(Arrow arrow) const {
  RECT c;
  ::GetClientRect(m_hwnd, &c);
  if (Horizontal()) {
    int mid = c.right / 2;
    return arrow == kUp ? RECT{mid, 0, c.right, c.bottom} : RECT{0, 0, mid, c.bottom};
  }
  int mid = c.bottom / 2;
  return arrow == kUp ? RECT{0, 0, c.right, mid} : RECT{0, mid, c.right, c.bottom};
}

UpDownControl::Arrow UpDownControl::ArrowAt(POINT pt) const {
  RECT up = ArrowRect(kUp), down = ArrowRect(kDown);
  // PtInRect leaves out the right and bottom edges, so a point on the dividing line belongs to one
  // arrow only.
  if (::PtInRect(&up, pt)) return kUp;
  if (::PtInRect(&down, pt)) return kDown;
  return kNone;
}

LRESULT UpDownControl::OnLButtonDown(WPARAM, LPARAM lParam) {
  Arrow arrow = ArrowAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  if (arrow == kNone || m_pressed != kNone || !::IsWindowEnabled(m_hwnd)) return 0;
  if (m_buddy && ::GetFocus() != m_buddy) ::SetFocus(m_buddy);
  m_pressed = arrow;
  // Set before Step, because Increment measures from it; an old value would make the first step of
  // a click too large.
  m_pressedAt = ::GetTickCount();
  ::SetCapture(m_hwnd);
  Redraw();
  Step(arrow);
  // Step runs the parent's code, which may destroy the control or take the capture and so end the
  // press. The timer starts only if the press is still on.
  if (!m_dead && m_pressed != kNone) ::SetTimer(m_hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
  return 0;
}

LRESULT UpDownControl::OnTimer(WPARAM wParam, LPARAM) {
  // Setting the timer again under the same id replaces it, which turns the long first delay into
  // the short repeat interval.
  if (wParam != kRepeatTimer || m_pressed == kNone) return 0;
  ::SetTimer(m_hwnd, kRepeatTimer, kRepeatMs, nullptr);
  POINT pt;
  ::GetCursorPos(&pt);
  ::ScreenToClient(m_hwnd, &pt);
  // Off the pressed arrow the steps pause but the press goes on. Its start time is kept, so
  // stepping resumes at the increment for the whole holding time.
  if (ArrowAt(pt) == m_pressed) Step(m_pressed);
  return 0;
}

LRESULT UpDownControl::OnKeyDown(WPARAM wParam, LPARAM) {
  Arrow arrow = wParam == VK_UP ? kUp : wParam == VK_DOWN ? kDown : kNone;
  if (arrow == kNone || !::IsWindowEnabled(m_hwnd)) return 0;
  // Automatic repeats of a held key keep the first press's time, so the steps grow as with the
  // mouse. Switching to the other arrow starts the count afresh.
  if (m_keyHeld != arrow) m_pressedAt = ::GetTickCount();
  m_keyHeld = arrow;
  Step(arrow);
  return 0;
}

LRESULT UpDownControl::OnKeyUp(WPARAM wParam, LPARAM) {
  // The end of scrolling is reported only when an arrow key was taken as pressed before.
  if ((wParam != VK_UP && wParam != VK_DOWN) || m_keyHeld == kNone) return 0;
  m_keyHeld = kNone;
  if (HWND parent = ::GetParent(m_hwnd))
    ::SendMessage(parent, Horizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(m_pos)),
                  reinterpret_cast<LPARAM>(m_hwnd));
  return 0;
}

// ---- UDM_ messages ----------------------------------------------------------------------------

LRESULT UpDownControl::OnSetRange(WPARAM, LPARAM lParam) {
  // The message packs the upper end in the low word and the lower in the high word, both signed
  // 16-bit values.
  m_upper = static_cast<short>(LOWORD(lParam));
  m_lower = static_cast<short>(HIWORD(lParam));
  m_pos = Clamp(m_pos);
  Redraw();
  return 0;
}

LRESULT UpDownControl::OnSetRange32(WPARAM wParam, LPARAM lParam) {
  m_lower = static_cast<int>(wParam);
  m_upper = static_cast<int>(lParam);
  m_pos = Clamp(m_pos);
  Redraw();
  return 0;
}

LRESULT UpDownControl::OnGetRange32(WPARAM wParam, LPARAM lParam) {
  if (auto* lower = reinterpret_cast<int*>(wParam)) *lower = m_lower;
  if (auto* upper = reinterpret_cast<int*>(lParam)) *upper = m_upper;
  return 0;
}

// Returns the previous m_pos without reading the buddy first. The parent isn't notified, unlike in
// Step.
LRESULT UpDownControl::SetPos(int pos) {
  int old = m_pos;
  m_pos = Clamp(pos);
  ShowInBuddy();
  return old;
}

LRESULT UpDownControl::OnGetPos(WPARAM, LPARAM) {
  bool ok = ReadBuddy();
  // The high word is 1 when the buddy's text isn't a number; the low word then holds the last good
  // position.
  return MAKELRESULT(m_pos, ok ? 0 : 1);
}

LRESULT UpDownControl::OnGetPos32(WPARAM, LPARAM lParam) {
  bool ok = ReadBuddy();
  // The error flag is optional, and the position is returned in full even when the flag is set.
  if (auto* error = reinterpret_cast<BOOL*>(lParam)) *error = ok ? FALSE : TRUE;
  return m_pos;
}

LRESULT UpDownControl::OnSetBuddy(WPARAM wParam, LPARAM) {
  HWND old = m_buddy;
  SetBuddy(reinterpret_cast<HWND>(wParam));
  return reinterpret_cast<LRESULT>(old);
}

LRESULT UpDownControl::OnSetAccel(WPARAM wParam, LPARAM lParam) {
  auto* accel = reinterpret_cast<const UDACCEL*>(lParam);
  // Refusing an empty list keeps the current one, so m_accel always has an entry.
  if (!accel || wParam == 0) return FALSE;
  m_accel.assign(accel, accel + wParam);
  // Increment needs ascending seconds. A stable sort keeps entries with equal times in the
  // caller's order, so the later one takes effect.
  std::stable_sort(m_accel.begin(), m_accel.end(), [](const UDACCEL& a, const UDACCEL& b) { return a.nSec < b.nSec; });
  return TRUE;
}

LRESULT UpDownControl::OnGetAccel(WPARAM wParam, LPARAM lParam) {
  auto* out = reinterpret_cast<UDACCEL*>(lParam);
  if (out) std::copy_n(m_accel.begin(), std::min<size_t>(wParam, m_accel.size()), out);
  // Returns the full count however many entries were copied, so a call with a null pointer can ask
  // for the size needed.
  return static_cast<LRESULT>(m_accel.size());
}

LRESULT UpDownControl::OnSetBase(WPARAM wParam, LPARAM) {
  // Other bases are refused with 0, which can't be mistaken for a previous base.
  if (wParam != 10 && wParam != 16) return 0;
  int old = m_base;
  m_base = static_cast<int>(wParam);
  ShowInBuddy();
  return old;
}

// ---- Painting ---------------------------------------------------------------------------------

LRESULT UpDownControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  HDC dc = target.dc();
  // A range whose two ends are equal leaves nowhere to go, so both arrows look disabled even
  // though the window is enabled.
  bool enabled = ::IsWindowEnabled(m_hwnd) && m_lower != m_upper;
  bool horz = Horizontal();
  for (Arrow arrow : {kUp, kDown}) {
    RECT r = ArrowRect(arrow);
    UINT kind = horz ? (arrow == kUp ? DFCS_SCROLLRIGHT : DFCS_SCROLLLEFT) : (arrow == kUp ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
    UINT state = (enabled ? 0 : DFCS_INACTIVE) | (m_pressed == arrow ? DFCS_PUSHED : 0);
    ::DrawFrameControl(dc, &r, DFC_SCROLL, kind | state);
  }
  return 0;
}

LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<UpDownControl>(hwnd, message, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS makes the system send WM_LBUTTONDBLCLK, which the control's table handles as a press.
void RegisterUpDownClass() { RegisterControlClass(UPDOWN_CLASS, UpDownProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls
