// The "ScrollBar" class: what the user does reaches the parent as WM_HSCROLL/WM_VSCROLL with
// the control's handle; the range, page and position follow SBM_* and the wrapper.
#include "stdctl_fixture.h"

using namespace ctltest;
namespace display = orvex::display;

namespace {

class ScrollBar : public ControlTest {
 protected:
  // (message, code, position) of the scroll messages the host got from `bar`.
  std::vector<std::tuple<UINT, int, int>> Scrolls(HWND bar) const {
    std::vector<std::tuple<UINT, int, int>> out;
    for (const HostMessage& m : m_log)
      if ((m.msg == WM_VSCROLL || m.msg == WM_HSCROLL) && m.from == bar)
        out.emplace_back(m.msg, LOWORD(m.wp), static_cast<short>(HIWORD(m.wp)));
    return out;
  }
};

TEST_F(ScrollBar, ArrowAndPageClicksAreReportedNotApplied) {
  HWND bar = Make(WC_SCROLLBAR, "", SBS_VERT, 10, 10, 17, 200, 100);
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 20, 0};
  ::SendMessage(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
  ClearLog();
  display::Click(bar, 8, 190);  // the lower arrow
  Pump();
  EXPECT_EQ(Scrolls(bar), (std::vector<std::tuple<UINT, int, int>>{{WM_VSCROLL, SB_LINEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}));
  EXPECT_EQ(::SendMessage(bar, SBM_GETPOS, 0, 0), 20);
  ClearLog();
  display::Click(bar, 8, 25);  // between the upper arrow and the thumb
  Pump();
  EXPECT_EQ(std::get<1>(Scrolls(bar).front()), SB_PAGEUP);
  EXPECT_EQ(::GetCapture(), nullptr);
  // A horizontal bar sends WM_HSCROLL.
  HWND horz = Make(WC_SCROLLBAR, "", SBS_HORZ, 40, 10, 200, 17, 101);
  ::SendMessage(horz, SBM_SETRANGE, 0, 10);
  ClearLog();
  display::Click(horz, 5, 8);
  Pump();
  EXPECT_EQ(std::get<0>(Scrolls(horz).front()), static_cast<UINT>(WM_HSCROLL));
  EXPECT_EQ(std::get<1>(Scrolls(horz).front()), SB_LINEUP);
}

TEST_F(ScrollBar, ThumbDragTracksThenReportsItsPosition) {
  HWND bar = Make(WC_SCROLLBAR, "", SBS_HORZ, 10, 10, 217, 17, 100);
  ::SendMessage(bar, SBM_SETRANGE, 0, 100);
  // With no page the thumb is square; the track is 217 - 2*17 - 17 = 166 pixels for 100 steps.
  display::MouseButton(bar, 17 + 8, 8, 1, true);
  display::MouseMove(bar, 17 + 8 + 83, 8);
  Pump();
  SCROLLINFO si{sizeof(si), SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
  ::SendMessage(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si));
  EXPECT_EQ(si.nTrackPos, 50);
  EXPECT_EQ(si.nPos, 0);
  display::MouseButton(bar, 17 + 8 + 83, 8, 1, false);
  Pump();
  auto scrolls = Scrolls(bar);
  ASSERT_GE(scrolls.size(), 3u);
  EXPECT_EQ(scrolls[scrolls.size() - 3], std::make_tuple(static_cast<UINT>(WM_HSCROLL), SB_THUMBTRACK, 50));
  EXPECT_EQ(scrolls[scrolls.size() - 2], std::make_tuple(static_cast<UINT>(WM_HSCROLL), SB_THUMBPOSITION, 50));
  EXPECT_EQ(std::get<1>(scrolls.back()), SB_ENDSCROLL);
}

TEST_F(ScrollBar, RangePageAndDisabledArrows) {
  HWND bar = Make(WC_SCROLLBAR, "", SBS_VERT, 10, 10, 17, 200, 100);
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 10, 50, 11, 99, 0};
  EXPECT_EQ(::SendMessage(bar, SBM_SETSCROLLINFO, FALSE, reinterpret_cast<LPARAM>(&si)), 40);  // max less the page
  int lo = 0, hi = 0;
  ::SendMessage(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(10, 50));
  EXPECT_EQ(::SendMessage(bar, SBM_SETPOS, 5, FALSE), 40);
  EXPECT_EQ(::SendMessage(bar, SBM_GETPOS, 0, 0), 10);
  ::SendMessage(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_UP, 0);
  ClearLog();
  display::Click(bar, 8, 5);
  display::Click(bar, 8, 195);
  Pump();
  ASSERT_FALSE(Scrolls(bar).empty());
  EXPECT_EQ(std::get<1>(Scrolls(bar).front()), SB_LINEDOWN);  // the upper arrow said nothing
}

TEST_F(ScrollBar, WrapperAndKeys) {
  CScrollBar bar;
  CWnd host;
  host.Attach(m_host);
  ASSERT_TRUE(bar.Create(WS_VISIBLE | WS_TABSTOP | SBS_VERT, CRect(10, 10, 27, 210), &host, 7));
  bar.SetScrollRange(0, 30);
  SCROLLINFO si{sizeof(si), SIF_PAGE, 0, 0, 6, 0, 0};
  bar.SetScrollInfo(&si);
  EXPECT_EQ(bar.GetScrollLimit(), 25);
  bar.SetScrollPos(12);
  EXPECT_EQ(bar.GetScrollPos(), 12);
  SCROLLINFO got{};
  ASSERT_TRUE(bar.GetScrollInfo(&got));
  EXPECT_EQ(got.nPage, 6u);
  ::SetFocus(bar.m_hWnd);
  ClearLog();
  display::KeyPress(VK_NEXT);
  Pump();
  EXPECT_EQ(Scrolls(bar.m_hWnd), (std::vector<std::tuple<UINT, int, int>>{{WM_VSCROLL, SB_PAGEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}));
  bar.DestroyWindow();
  host.Detach();
}

// The window-level scroll calls with SB_CTL act on the control itself, as the same SBM_ messages.
TEST_F(ScrollBar, SbCtlCallsReachTheControl) {
  HWND bar = Make(WC_SCROLLBAR, "", SBS_VERT, 10, 10, 17, 200, 100);
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
  EXPECT_EQ(::SetScrollInfo(bar, SB_CTL, &si, TRUE), 90) << "clamped to max less the page";
  EXPECT_EQ(::SendMessage(bar, SBM_GETPOS, 0, 0), 90);
  EXPECT_EQ(::SetScrollPos(bar, SB_CTL, 40, TRUE), 90) << "gives the old position";
  EXPECT_EQ(::GetScrollPos(bar, SB_CTL), 40);
  EXPECT_TRUE(::SetScrollRange(bar, SB_CTL, 5, 60, FALSE));
  int lo = 0, hi = 0;
  ::SendMessage(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(5, 60));
  EXPECT_TRUE(::GetScrollRange(bar, SB_CTL, &lo, &hi));
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(5, 60));
  SCROLLINFO got{sizeof(got), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(::GetScrollInfo(bar, SB_CTL, &got));
  EXPECT_EQ(got.nPage, 10u);
  EXPECT_EQ(got.nPos, 40);
  EXPECT_EQ(got.nTrackPos, 40);
  // The control has no window bars of its own: nothing changed its style or client area.
  EXPECT_FALSE(::GetWindowLongPtr(bar, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
  // Disabled arrows say nothing; a hidden bar hides the window.
  EXPECT_TRUE(::EnableScrollBar(bar, SB_CTL, ESB_DISABLE_DOWN));
  ClearLog();
  display::Click(bar, 8, 195);
  Pump();
  EXPECT_TRUE(Scrolls(bar).empty());
  EXPECT_TRUE(::ShowScrollBar(bar, SB_CTL, FALSE));
  EXPECT_FALSE(::IsWindowVisible(bar));
  // A window that is no scroll bar control answers nothing.
  HWND text = Make(WC_STATIC, "x", 0, 40, 10, 50, 20, 101);
  EXPECT_FALSE(::GetScrollInfo(text, SB_CTL, &got));
}

// The looks, read from the pixels: arrows in ink (grey when disabled), the thumb where the
// position puts it and as long as the page is, and the size grip's ridges.
TEST_F(ScrollBar, Look) {
  HWND vert = Make(WC_SCROLLBAR, "", SBS_VERT, 10, 10, 17, 150, 100);
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 30, 0};
  ::SendMessage(vert, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
  HWND horz = Make(WC_SCROLLBAR, "", SBS_HORZ, 40, 10, 200, 17, 101);
  ::SendMessage(horz, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
  HWND off = Make(WC_SCROLLBAR, "", SBS_HORZ | WS_DISABLED, 40, 40, 200, 17, 102);
  HWND grip = Make(WC_SCROLLBAR, "", SBS_SIZEBOX | SBS_SIZEGRIP, 250, 40, 17, 17, 103);
  Pump();
  SaveShot(m_host, "scrollbar.png");
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);

  auto vertShot = Shot(vert), horzShot = Shot(horz), offShot = Shot(off);
  // Inside the arrow buttons' edges: the arrows.
  const RECT upArrow{3, 3, 14, 14}, downArrow{3, 136, 14, 147}, leftArrow{3, 3, 14, 14};
  EXPECT_GT(Dark(*vertShot, upArrow), 3);
  EXPECT_GT(Dark(*vertShot, downArrow), 3);
  EXPECT_GT(Dark(*horzShot, leftArrow), 3);
  EXPECT_EQ(Dark(*offShot, leftArrow), 0) << "a disabled bar's arrows are grey";
  EXPECT_NE(InkBounds(*offShot, face, leftArrow).right, 0) << "but there";

  // The thumb is the plain face among the track's pattern: the rows of the middle column that
  // show the face colour. Track 116 pixels, page 20 of 100: 23 pixels long, at 30 of 80.
  int first = -1, last = -1;
  for (int y = 17; y < 133; ++y)
    if (Count(*vertShot, face, RECT{4, y, 13, y + 1}) == 9) {
      if (first < 0) first = y;
      last = y;
    }
  ASSERT_GE(first, 0) << "no thumb";
  EXPECT_NEAR(last - first + 1, 23, 3);
  EXPECT_NEAR((first + last) / 2, 17 + (116 - 23) * 30 / 80 + 23 / 2, 3);
  // The horizontal bar has the same thumb across.
  int left = -1;
  for (int x = 17; x < 183 && left < 0; ++x)
    if (Count(*horzShot, face, RECT{x, 4, x + 1, 13}) == 9) left = x;
  EXPECT_NEAR(left, 17 + (166 - 33) * 30 / 80, 3);

  // The grip: shadow ridges in its lower right half only.
  auto gripShot = Shot(grip);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  EXPECT_GT(Count(*gripShot, shadow, RECT{8, 8, 17, 17}), 4);
  EXPECT_EQ(Count(*gripShot, shadow, RECT{0, 0, 6, 6}), 0);
}

}  // namespace
