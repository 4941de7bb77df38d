// Tooltips: shown after the delay (the timer is awaited, never slept on), multi-line text,
// text asked of the owner, relayed mouse messages, hiding on a click, on leaving and after a while.
#include <gtest/gtest.h>

#include "owner_fixture.h"
#include "platform/tooltip.h"

using namespace ownertest;
namespace display = orvex::display;

namespace {

class Tooltips : public OwnerTest {
 protected:
  void SetUp() override {
    OwnerTest::SetUp();
    m_child = CreateWindowEx(0, OwnerClass(), "child", WS_CHILD | WS_VISIBLE, 20, 20, 100, 40, m_owner,
                             reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_TRUE(m_tip.Create(CWnd::FromHandle(m_owner)));
    m_tip.SetDelayTime(TTDT_INITIAL, 30);
  }
  void TearDown() override {
    m_tip.DestroyWindow();
    OwnerTest::TearDown();
  }
  bool AwaitShown(bool shown) {
    return display::PumpUntil([&] { return (IsWindowVisible(m_tip.m_hWnd) != 0) == shown; }, 3000);
  }
  CString TipText() {
    CString text;
    m_tip.GetWindowText(text);
    return text;
  }
  HWND m_child = nullptr;
  CToolTipCtrl m_tip;
};

}  // namespace

TEST_F(Tooltips, SubclassedToolShowsAfterDelayWithLines) {
  ASSERT_TRUE(m_tip.AddTool(CWnd::FromHandle(m_child), "한 줄"));
  display::MouseMove(m_child, 10, 10);
  display::PumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(m_tip.m_hWnd));  // not before the delay
  ASSERT_TRUE(AwaitShown(true));
  EXPECT_EQ(TipText(), "한 줄");
  RECT one;
  GetWindowRect(m_tip.m_hWnd, &one);
  POINT below{10, 10};
  ClientToScreen(m_child, &below);
  EXPECT_GT(one.top, below.y);  // under the pointer

  // Two lines make a taller tip; the text follows while it shows.
  m_tip.SetMaxTipWidth(300);
  m_tip.UpdateTipText("Open TR code\nfrom the menu", CWnd::FromHandle(m_child));
  EXPECT_EQ(TipText(), "Open TR code\nfrom the menu");
  RECT two;
  GetWindowRect(m_tip.m_hWnd, &two);
  EXPECT_GT(two.bottom - two.top, (one.bottom - one.top) * 3 / 2);

  // Leaving the tool hides it, and so does a click.
  display::MouseMove(m_owner, 300, 200);
  ASSERT_TRUE(AwaitShown(false));
  display::MouseMove(m_child, 12, 12);
  ASSERT_TRUE(AwaitShown(true));
  display::Click(m_child, 12, 12);
  ASSERT_TRUE(AwaitShown(false));
  EXPECT_EQ(m_tip.GetToolCount(), 1);
  m_tip.DelTool(CWnd::FromHandle(m_child));
  EXPECT_EQ(m_tip.GetToolCount(), 0);
}

TEST_F(Tooltips, RelayedRectToolAsksOwnerForTextAndPopsByItself) {
  TOOLINFO ti{sizeof(ti), 0, m_owner, 42, RECT{200, 100, 260, 140}, nullptr, LPSTR_TEXTCALLBACK, 0, nullptr};
  ASSERT_TRUE(m_tip.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  int asked = 0;
  Answer() = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lp);
    if (msg != WM_NOTIFY || info->hdr.code != TTN_GETDISPINFO) return false;
    ++asked;
    EXPECT_EQ(info->hdr.idFrom, 42u);
    std::snprintf(info->szText, sizeof(info->szText), "price %d", 1234);
    return true;
  };
  auto relay = [&](int x, int y) {
    MSG msg{m_owner, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, {}};
    m_tip.RelayEvent(&msg);
  };
  relay(50, 50);  // outside the tool's rectangle
  display::PumpUntilIdle();
  m_tip.SetDelayTime(TTDT_AUTOPOP, 100);
  relay(210, 110);
  ASSERT_TRUE(AwaitShown(true));
  EXPECT_EQ(TipText(), "price 1234");
  EXPECT_EQ(asked, 1);
  ASSERT_TRUE(AwaitShown(false));  // the autopop timer

  // Deactivated, nothing shows.
  m_tip.Activate(FALSE);
  relay(220, 120);
  display::PumpUntilIdle();
  EXPECT_EQ(m_tip.SendMessage(TTM_GETCURRENTTOOL, 0, 0), FALSE);
  EXPECT_FALSE(IsWindowVisible(m_tip.m_hWnd));
  EXPECT_EQ(m_tip.GetDelayTime(TTDT_AUTOPOP), 100);
}

// An owner that sets its tool's rectangle as it handles the very move the tooltip was relayed
// first (a chart over the bar under the pointer): the pointer rests in the new rectangle, and its
// tip shows without another move.
TEST_F(Tooltips, ToolMovedUnderTheRestingPointerShowsWithoutAnotherMove) {
  TOOLINFO ti{sizeof(ti), 0, m_owner, 1, RECT{0, 0, 0, 0}, nullptr, const_cast<char*>("bar"), 0, nullptr};
  ASSERT_TRUE(m_tip.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  display::MouseMove(m_owner, 200, 200);
  MSG msg{m_owner, WM_MOUSEMOVE, 0, MAKELPARAM(200, 200), 0, {}};
  m_tip.RelayEvent(&msg);  // before the owner moved the tool: no tool there yet
  const RECT bar{190, 190, 210, 210};
  m_tip.SetToolRect(CWnd::FromHandle(m_owner), 1, &bar);
  ASSERT_TRUE(AwaitShown(true));
  EXPECT_EQ(TipText(), "bar");
}
