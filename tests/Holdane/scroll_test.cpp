// Scrolling: the scrolling window's bars, steps and wheel on its own, and the scroll panel on a
// form driven as a user drives it: by its bars, the wheel (also while one of its edits has the
// focus), and the keyboard focus moving to a control out of view; its children's anchors and its
// windowless children follow the scrolling.
#include "ScrollWnd.h"
#include "StdScrollPanel.h"
#include "holdane_test_util.h"

using namespace holdane_test;
namespace display = orvex::display;

namespace {

class ScrollWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Environment::Get();
    host = MakeHostWindow();
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, host,
                                nullptr));
  }
  void TearDown() override {
    window.DestroyWindow();
    ::DestroyWindow(host);
    Pump();
  }
  bool Has(DWORD style) { return (window.GetStyle() & style) == style; }

  HWND host = nullptr;
  CScrollWnd window;
};

class ScrollPanel : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_EQ(OpenText("<F Name=\"F\" Width=\"400\" Height=\"300\"><controls><self>"
                       "<ScrollPanel Name=\"SP\" Left=\"10\" Top=\"10\" Width=\"300\" Height=\"200\" ScrollWidth=\"600\" "
                       "ScrollHeight=\"0\" HAnchor=\"2\"><controls><self>"
                       "<Button Name=\"Near\" Left=\"10\" Top=\"10\" Width=\"80\" Height=\"22\" TabOrder=\"1\"/>"
                       "<Edit Name=\"Far\" Left=\"450\" Top=\"150\" Width=\"100\" Height=\"22\" TabOrder=\"2\"/>"
                       "<Edit Name=\"Wide\" Left=\"10\" Top=\"60\" Width=\"100\" Height=\"22\" HAnchor=\"2\"/>"
                       "<Label Name=\"Lbl\" Left=\"320\" Top=\"40\" Width=\"60\" Height=\"20\"/>"
                       "</self></controls></ScrollPanel></self></controls></F>"),
              1);
    panel = Find<CStdScrollPanel>("SP");
    ASSERT_NE(panel, nullptr);
  }
  // A child's window in the panel's client coordinates, as the user sees it.
  CRect Seen(const char* name) {
    CRect r;
    ::GetWindowRect(Find(name)->GetHwnd(), &r);
    panel->ScreenToClient(&r);
    return r;
  }
  CStdScrollPanel* panel = nullptr;
};

}  // namespace

TEST_F(ScrollWindow, BarsShowOnlyWhileTheContentDoesNotFit) {
  window.SetScrollSizes(1000, 500);
  EXPECT_EQ(window.GetPageSize(), CSize(100, 50));
  EXPECT_EQ(window.GetLineSize(), CSize(10, 5));
  // The horizontal bar (18 pixels with its edge) leaves 282 of 300 pixels: 290 no longer fit.
  window.SetScrollSizes(1000, 290);
  EXPECT_TRUE(Has(WS_HSCROLL | WS_VSCROLL));
  window.SetScrollSizes(1000, 280);
  EXPECT_TRUE(Has(WS_HSCROLL));
  EXPECT_FALSE(Has(WS_VSCROLL));
  window.SetScrollSizes(300, 200);
  EXPECT_FALSE(Has(WS_HSCROLL));
  EXPECT_FALSE(Has(WS_VSCROLL));
}

TEST_F(ScrollWindow, BarCodesWheelAndShrinkingContentMoveThePosition) {
  window.SetScrollSizes(1000, 2000, SIZE{0, 100}, SIZE{0, 10});
  window.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  const int limit = window.GetScrollLimit(SB_VERT);
  EXPECT_GT(limit, 1000);
  EXPECT_EQ(window.GetScrollPosition().y, limit);
  window.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  window.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  window.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(window.GetScrollPosition().y, 110);
  // One notch towards the user: three lines of 10 pixels.
  ::SetFocus(window.GetSafeHwnd());
  display::Wheel(window.GetSafeHwnd(), 50, 50, -1);
  Pump();
  EXPECT_EQ(window.GetScrollPosition().y, 140);
  // With Ctrl the wheel belongs to someone else.
  display::Key(VK_CONTROL, true);
  display::Wheel(window.GetSafeHwnd(), 50, 50, -1);
  Pump();
  display::Key(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(window.GetScrollPosition().y, 140);
  // Content that fits again scrolls back to the origin.
  window.SetScrollSizes(200, 100);
  EXPECT_EQ(window.GetScrollPosition(), CPoint(0, 0));
}

TEST_F(ScrollPanel, OnlyTheNeededBarShowsAndAScrollSizeSetLaterTakesEffectAtOnce) {
  EXPECT_TRUE(panel->GetStyle() & WS_HSCROLL);
  EXPECT_FALSE(panel->GetStyle() & WS_VSCROLL);
  // The children's anchors see the panel's outer size, border and bars included.
  CSize size;
  CSize bars;
  ASSERT_TRUE(panel->GetTrueClientSize(size, bars));
  EXPECT_EQ(size, CSize(298, 198));
  EXPECT_EQ(Prop(panel, "Width"), "300");
  panel->GetTypeInfo("ScrollHeight")->setPropAsString(panel, u"500");
  EXPECT_TRUE(panel->GetStyle() & WS_VSCROLL);
  EXPECT_EQ(Prop(panel, "ScrollHeight"), "500");
  // The panel grows with the form; its stretching child grows with it.
  ::MoveWindow(form->GetFormHwnd(), 0, 0, 450, 300, TRUE);
  Pump();
  EXPECT_EQ(Prop(panel, "Width"), "350");
  EXPECT_EQ(Prop(Find("Wide"), "Width"), "150");
}

TEST_F(ScrollPanel, BarsWheelAndFocusMovesScrollTheChildWindows) {
  const CRect farAtStart = Seen("Far");
  EXPECT_EQ(farAtStart.TopLeft(), CPoint(450, 150));
  // The right arrow of the horizontal bar: one line, a hundredth of the content width.
  CRect client;
  panel->GetClientRect(&client);
  display::Click(panel->GetSafeHwnd(), client.right - 8, client.bottom + 8);
  Pump();
  EXPECT_EQ(panel->GetScrollPosition().x, 6);
  EXPECT_EQ(Seen("Far").TopLeft(), CPoint(444, 150));
  // The wheel over a child that has the focus scrolls the panel (no vertical bar: sideways). A
  // child that scrolls itself (a multi-line edit) keeps the wheel, as it would anywhere.
  ::SetFocus(Find("Near")->GetHwnd());
  display::Wheel(Find("Near")->GetHwnd(), 5, 5, -1);
  Pump();
  EXPECT_EQ(panel->GetScrollPosition().x, 24);
  // A one-line edit with the focus hands the wheel on as well: the panel scrolls, the edit keeps
  // its text and its place in the content.
  ::SetFocus(Find("Wide")->GetHwnd());
  Pump();
  ASSERT_EQ(::GetFocus(), Find("Wide")->GetHwnd());
  // (Taking the focus brought the edit into view first.)
  const int focused = panel->GetScrollPosition().x;
  const CRect wideBefore = Seen("Wide");
  display::Wheel(Find("Wide")->GetHwnd(), 5, 5, -1);
  Pump();
  EXPECT_EQ(panel->GetScrollPosition().x, focused + 18);
  EXPECT_EQ(Seen("Wide").left, wideBefore.left - 18);
  display::Wheel(Find("Wide")->GetHwnd(), 5, 5, 1);
  Pump();
  EXPECT_EQ(panel->GetScrollPosition().x, focused);
  ::SetFocus(Find("Near")->GetHwnd());
  // Tab to a control out of view: the panel brings it in.
  Press(VK_TAB);
  ASSERT_EQ(::GetFocus(), Find("Far")->GetHwnd());
  const CRect far = Seen("Far");
  EXPECT_TRUE(CRect(client).PtInRect(far.TopLeft()) && far.right <= client.right) << far.left << " " << far.right;
  EXPECT_EQ(far.right, client.right);
  // And back: the first control comes into view again, just as far as needed.
  Press(VK_TAB, display::kShift);
  EXPECT_EQ(Seen("Near").TopLeft(), CPoint(0, 10));
}

TEST_F(ScrollPanel, WindowlessChildrenAreHitWhereTheScrolledContentShowsThem) {
  panel->ScrollToPosition(CPoint(100, 0));
  auto* label = Find<CTestLabel>("Lbl");
  ASSERT_NE(label, nullptr);
  display::Click(panel->GetSafeHwnd(), 320 - 100 + 5, 45);
  Pump();
  EXPECT_EQ(label->m_nClicks, 1);
  display::Click(panel->GetSafeHwnd(), 320 + 5, 45);
  Pump();
  EXPECT_EQ(label->m_nClicks, 1);
}
