/*
 * Gives control tests a host window and the means to see what a control did. SetUp creates the
 * host and points s_current at the running test; HostProc then records the host's messages in
 * m_log and lets m_hook answer them ahead of DefWindowProc. Codes, CountOf and CountMessages read
 * that log, so posted input has to be pumped before they are asked. Shot turns a control into a
 * picture, which Count, Dark and InkBounds measure pixel by pixel.
 */
#include "stdctl_fixture.h"

#include <algorithm>
#include <climits>
#include <filesystem>

namespace ctltest {

ControlTest* ControlTest::s_current = nullptr;

LRESULT ControlTest::HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ControlTest* self = s_current;
  // Messages sent while CreateWindowEx is still running arrive before m_host is set, so they skip
  // the log and the hook.
  if (self && hwnd == self->m_host) {
    HostMessage m{msg, wp, lp, nullptr, 0, 0, 0};
    if (msg == WM_COMMAND) {
      m.from = reinterpret_cast<HWND>(lp);
      m.code = HIWORD(wp);
    } else if ((msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_HSCROLL || msg == WM_VSCROLL) {
      m.from = reinterpret_cast<HWND>(lp);
    } else if (msg == WM_DRAWITEM) {
      // The structure belongs to the sender and is only good during the call, so its fields are
      // copied into the log entry now.
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      m.from = dis->hwndItem;
      m.itemId = dis->itemID;
      m.itemState = dis->itemState;
    } else if (msg == WM_MEASUREITEM) {
      // MEASUREITEMSTRUCT carries no window handle, so `from` stays null for this message.
      m.itemId = reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemID;
    }
    // Logged before the hook runs, so a message the hook answers is still counted.
    self->m_log.push_back(m);
    if (self->m_hook)
      if (auto r = self->m_hook(msg, wp, lp)) return *r;
  }
  return ::DefWindowProc(hwnd, msg, wp, lp);
}

void ControlTest::SetUp() {
  // The static initialiser runs once per process; registering the same class name again for the
  // next test would fail.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &ControlTest::HostProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // A system colour used as a class brush is passed as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "CtlTestHost";
    return ::RegisterClass(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  s_current = this;
  m_host = ::CreateWindowEx(0, "CtlTestHost", "host", WS_POPUP | WS_VISIBLE, 60, 40, 420, 320,
                            nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(m_host);
  ::SetActiveWindow(m_host);
  // Lets the messages from showing and activating the host arrive, so that clearing the log
  // afterwards gives the test an empty one.
  Pump();
  m_log.clear();
}

void ControlTest::TearDown() {
  // A test that stopped in the middle of a drag may still hold the mouse capture, which would
  // affect the next test.
  if (::GetCapture()) ::ReleaseCapture();
  if (::IsWindow(m_host)) ::DestroyWindow(m_host);
  Pump();
  // The hook and s_current go last, because destroying the host and its children still sends
  // messages through HostProc.
  m_hook = nullptr;
  s_current = nullptr;
}

HWND ControlTest::Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id, DWORD exStyle) {
  HWND hwnd = ::CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, m_host,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
  // ASSERT_TRUE needs a function returning void, so a failed creation is reported here and the
  // null handle is still returned.
  EXPECT_TRUE(hwnd) << cls;
  return hwnd;
}

std::vector<UINT> ControlTest::Codes(HWND from) const {
  std::vector<UINT> out;
  for (const HostMessage& m : m_log)
    if (m.msg == WM_COMMAND && m.from == from) out.push_back(m.code);
  return out;
}

int ControlTest::CountOf(HWND from, UINT code) const {
  int n = 0;
  for (UINT c : Codes(from)) n += c == code;
  return n;
}

int ControlTest::CountMessages(UINT msg) const {
  int n = 0;
  for (const HostMessage& m : m_log) n += m.msg == msg;
  return n;
}

std::string ControlTest::TextOf(HWND hwnd) {
  // The reported length can exceed the real one, so the string is cut to what GetWindowText
  // copied. The extra character is room for the terminating null.
  int n = ::GetWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  int got = ::GetWindowText(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(got));
  return text;
}

std::pair<int, int> ControlTest::Selection(HWND edit) {
  DWORD from = 0, to = 0;
  ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  return {static_cast<int>(from), static_cast<int>(to)};
}

void ControlTest::ClickAt(HWND control, int x, int y) { orvex::display::Click(control, x, y); }

std::unique_ptr<CSurface> ControlTest::Shot(HWND control) {
  // Pending paints must be done first, or the picture would show the control's earlier state.
  orvex::display::PumpUntilIdle();
  return orvex::display::Capture(control, true);
}

namespace {

// Every pixel of `area` (the whole picture when empty), clipped to the picture.
template <class Visit>
void ForEachPixel(const CSurface& shot, RECT area, Visit visit) {
  if (::IsRectEmpty(&area)) area = RECT{0, 0, shot.Width(), shot.Height()};
  for (int y = std::max(0, static_cast<int>(area.top)); y < std::min(shot.Height(), static_cast<int>(area.bottom)); ++y)
    for (int x = std::max(0, static_cast<int>(area.left)); x < std::min(shot.Width(), static_cast<int>(area.right)); ++x)
      visit(x, y, shot.GetPixel(x, y));
}

}  // namespace

int ControlTest::Count(const CSurface& shot, COLORREF colour, RECT area) {
  int n = 0;
  ForEachPixel(shot, area, [&](int, int, COLORREF c) { n += c == colour; });
  return n;
}

int ControlTest::Dark(const CSurface& shot, RECT area) {
  int n = 0;
  // All three channels must be below 100, so black text and its darker smoothed edges count while
  // a mid grey such as RGB(128, 128, 128) does not.
  ForEachPixel(shot, area, [&](int, int, COLORREF c) { n += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; });
  return n;
}

RECT ControlTest::InkBounds(const CSurface& shot, COLORREF background, RECT area) {
  // Starts inside out, so the first ink pixel sets all four sides. Right and bottom are exclusive:
  // a single pixel at (5, 7) gives {5, 7, 6, 8}.
  RECT ink{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  ForEachPixel(shot, area, [&](int x, int y, COLORREF c) {
    if (c == background) return;
    ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
               std::max<LONG>(ink.bottom, y + 1)};
  });
  // With no ink the result is all zeros, so a caller tells "nothing there" by right being 0; left
  // may be 0 for real ink too.
  return ink.left == INT_MAX ? RECT{} : ink;
}

void ControlTest::SaveShot(HWND hwnd, const char* name) const {
  // Pictures for a person to look at; a test never compares them.
  std::filesystem::create_directories("shots");
  orvex::display::CapturePng(hwnd, (std::string("shots/") + name).c_str());
}

}  // namespace ctltest
