// The status bar: parts with texts and types, placement at the bottom of the parent, simple mode,
// owner-drawn parts and clicks; CStatusBar's indicator panes and its layout in a frame.
#include <cstring>

#include "commonctl_fixture.h"

using namespace cctest;
namespace display = orvex::display;

namespace {

class StatusBar : public CommonTest {
 protected:
  static RECT Part(HWND bar, int i) {
    RECT r{};
    ::SendMessage(bar, SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
};

TEST_F(StatusBar, PartsHoldTextsAndTheBarSitsAtTheBottom) {
  HWND bar = Make(STATUSCLASSNAME, "", 0, 0, 0, 0, 0, 800);
  RECT host, r;
  ::GetClientRect(m_host, &host);
  ::GetWindowRect(bar, &r);
  ::MapWindowPoints(nullptr, m_host, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.bottom, host.bottom);
  EXPECT_EQ(r.right - r.left, host.right);
  EXPECT_GT(r.bottom - r.top, 12);
  int rights[] = {100, 220, -1};
  EXPECT_TRUE(::SendMessage(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)));
  int back[4] = {};
  EXPECT_EQ(::SendMessage(bar, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(back)), 3);
  EXPECT_EQ(back[1], 220);
  EXPECT_TRUE(::SendMessage(bar, SB_SETTEXT, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("접속 중")));
  char text[32] = {0};
  LRESULT got = ::SendMessage(bar, SB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "접속 중");
  EXPECT_EQ(LOWORD(got), std::strlen("접속 중"));
  EXPECT_EQ(HIWORD(got), SBT_POPOUT);
  EXPECT_EQ(Part(bar, 1).right, 220);
  EXPECT_EQ(Part(bar, 2).right, host.right) << "-1 reaches the right edge";
  EXPECT_FALSE(::SendMessage(bar, SB_SETTEXT, 7, reinterpret_cast<LPARAM>("no such part")));
  // A text after a tab is centred, after two tabs right-aligned: some ink lies right of centre.
  ::SendMessage(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("\t\tREADY"));
  RECT p0 = Part(bar, 0);
  int y = (p0.top + p0.bottom) / 2;
  bool inkRight = false;
  auto picture = display::Capture(bar, true);
  for (int x = p0.right - 30; x < p0.right - 3; ++x) inkRight = inkRight || picture->GetPixel(x, y) != ::GetSysColor(COLOR_BTNFACE);
  EXPECT_TRUE(inkRight);
  // The parent resizes; the bar follows on WM_SIZE.
  ::SetWindowPos(m_host, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  ::SendMessage(bar, WM_SIZE, 0, 0);
  ::GetWindowRect(bar, &r);
  ::MapWindowPoints(nullptr, m_host, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.bottom, 200);
  EXPECT_EQ(r.right, 300);
}

TEST_F(StatusBar, SimpleModeOwnerDrawnPartsAndClicks) {
  HWND bar = Make(STATUSCLASSNAME, "", 0, 0, 0, 0, 0, 801);
  int rights[] = {150, -1};
  ::SendMessage(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rights));
  ::SendMessage(bar, SB_SETTEXT, 1 | SBT_OWNERDRAW, 4242);
  ClearLog();
  ::InvalidateRect(bar, nullptr, TRUE);
  ::UpdateWindow(bar);
  bool drawn = false;
  for (const ctltest::HostMessage& m : m_log) drawn = drawn || (m.msg == WM_DRAWITEM && m.from == bar && m.itemId == 1);
  EXPECT_TRUE(drawn);
  EXPECT_EQ(::SendMessage(bar, SB_GETTEXT, 1, 0), 4242) << "an owner-drawn part gives back its value";
  RECT p1 = Part(bar, 1);
  display::Click(bar, p1.left + 10, (p1.top + p1.bottom) / 2);
  Pump();
  ASSERT_EQ(Notes(bar, NM_CLICK).size(), 1u);
  EXPECT_EQ(Notes(bar, NM_CLICK)[0].item, 1);
  ::SendMessage(bar, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>("Connecting..."));
  ::SendMessage(bar, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(::SendMessage(bar, SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(Notes(bar, SBN_SIMPLEMODECHANGE).size(), 1u);
  RECT whole{};
  ::SendMessage(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&whole));
  RECT client;
  ::GetClientRect(bar, &client);
  EXPECT_EQ(whole.right, client.right);
  char text[32] = {0};
  ::SendMessage(bar, SB_GETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Connecting...");
}

// The frame's status bar, as the browser makes it: indicator ids, pane widths and texts.
TEST_F(StatusBar, IndicatorPanesLayOutInTheFrame) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "Static", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr));
  CStatusBar status;
  ASSERT_TRUE(status.Create(&frame));
  EXPECT_EQ(status.GetDlgCtrlID(), AFX_IDW_STATUS_BAR);
  UINT ids[] = {ID_SEPARATOR, 59145, 59144, ID_INDICATOR_CAPS};
  ASSERT_TRUE(status.SetIndicators(ids, 4));
  status.SetPaneInfo(1, 59145, SBPS_NOBORDERS, 120);
  status.SetPaneInfo(2, 59144, SBPS_NOBORDERS, 100);
  EXPECT_TRUE(status.SetPaneText(1, "DEPT-01"));
  EXPECT_EQ(status.GetPaneText(1), CString("DEPT-01"));
  EXPECT_EQ(status.CommandToIndex(59144), 2);
  EXPECT_EQ(status.GetItemID(3), static_cast<UINT>(ID_INDICATOR_CAPS));
  // The frame lays its bars out with WM_SIZEPARENT: the status bar takes the bottom.
  AFX_SIZEPARENTPARAMS layout{};
  layout.rect = RECT{0, 0, 500, 300};
  layout.bStretch = TRUE;
  status.SendMessage(WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  CRect bar;
  status.GetWindowRect(&bar);
  frame.ScreenToClient(&bar);
  EXPECT_EQ(bar.bottom, 300);
  EXPECT_EQ(bar.Width(), 500);
  EXPECT_EQ(layout.rect.bottom, bar.top) << "the rest is left above it";
  CRect pane1, pane0;
  status.GetItemRect(1, &pane1);
  status.GetItemRect(0, &pane0);
  EXPECT_EQ(pane1.Width(), 128) << "the text width and its margins";
  EXPECT_GT(pane0.Width(), 150) << "the message pane stretches";
  EXPECT_EQ(status.GetStatusBarCtrl().GetText(1), CString("DEPT-01"));
  // The window's text is the message pane's.
  status.SetWindowText("Ready");
  EXPECT_EQ(status.GetPaneText(0), CString("Ready"));
  EXPECT_EQ(status.GetStatusBarCtrl().GetText(0), CString("Ready"));
  // A pane's text sent straight to the window (as a script sets it) outlives the next refresh of
  // the panes, which another pane's change brings.
  ::SendMessage(status.m_hWnd, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("Order 1 accepted"));
  status.SetPaneText(1, "DEPT-02");
  EXPECT_EQ(status.GetPaneText(0), CString("Order 1 accepted"));
  EXPECT_EQ(status.GetStatusBarCtrl().GetText(0), CString("Order 1 accepted"));
}

}  // namespace
