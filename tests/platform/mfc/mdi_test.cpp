// The MDI desktop: activation by click, keys and tabs, the tab row following it, maximize,
// minimize and restore inside the client, moving and sizing by the caption and border we draw,
// closing, and the Window menu's list of children.
#include <cstdlib>

#include "mfc_fixture.h"
#include "platform/menu.h"
#include "platform/testhook.h"

using namespace mfctest;
namespace display = orvex::display;

namespace {

class Mdi : public Desktop {};

TEST_F(Mdi, ClickAndCtrlTabActivateAndTheTabsFollow) {
  HWND one = Child("One", CRect(10, 10, 310, 210));
  HWND two = Child("Two", CRect(60, 60, 360, 260));
  HWND three = Child("Three", CRect(110, 110, 410, 310));
  EXPECT_EQ(Active(), three);
  EXPECT_EQ(m_frame->GetTabRow().GetTabCount(), 3);
  EXPECT_EQ(RaisedTab(), three);

  // A click on the part of "One" that no other child covers.
  CRect r;
  ::GetWindowRect(one, &r);
  ClickScreen(POINT{r.left + 20, r.bottom - 10});
  EXPECT_EQ(Active(), one);
  EXPECT_EQ(RaisedTab(), one);

  // Ctrl+Tab goes along the tabs, Ctrl+Shift+Tab back.
  KeyChord(VK_TAB, display::kCtrl);
  EXPECT_EQ(Active(), two);
  KeyChord(VK_TAB, display::kCtrl);
  EXPECT_EQ(Active(), three);
  KeyChord(VK_TAB, display::kCtrl);
  EXPECT_EQ(Active(), one);
  KeyChord(VK_TAB, display::kCtrl | display::kShift);
  EXPECT_EQ(Active(), three);
  EXPECT_EQ(RaisedTab(), three);
  EXPECT_TRUE(::GetFocus() == three || ::IsChild(three, ::GetFocus()));

  // A click on a tab.
  CMDITabRow& row = m_frame->GetTabRow();
  CRect tab = row.GetTabRect(1);
  CPoint at = tab.CenterPoint();
  row.ClientToScreen(&at);
  ClickScreen(at);
  EXPECT_EQ(Active(), two);
  EXPECT_EQ(RaisedTab(), two);
}

TEST_F(Mdi, MaximizeFillsTheClientAndPassesOnUntilRestored) {
  HWND one = Child("One", CRect(10, 10, 310, 210));
  HWND two = Child("Two", CRect(60, 60, 360, 260));
  ClickScreen(PointOfHit(two, HTMAXBUTTON));
  ASSERT_TRUE(::IsZoomed(two));
  CRect client;
  ::GetClientRect(Client(), &client);
  EXPECT_EQ(RectIn(two, Client()), client);
  CRect inside;
  ::GetClientRect(two, &inside);
  EXPECT_EQ(inside.Size(), client.Size()) << "a maximized child has no caption or border";
  CRect normal;
  ASSERT_TRUE(orvex::mdi::GetNormalRect(two, &normal));
  EXPECT_EQ(normal, CRect(60, 60, 360, 260));

  // Another child activated while one is maximized takes the maximized state over.
  m_frame->MDIActivate(CWnd::FromHandle(one));
  Pump();
  EXPECT_TRUE(::IsZoomed(one));
  EXPECT_FALSE(::IsZoomed(two));
  EXPECT_EQ(RectIn(two, Client()), CRect(60, 60, 360, 260));

  // The client's size follows the frame; the maximized child follows the client.
  m_frame->SetWindowPos(nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  ::GetClientRect(Client(), &client);
  EXPECT_EQ(RectIn(one, Client()), client);

  m_frame->MDIRestore(CWnd::FromHandle(one));
  Pump();
  EXPECT_FALSE(::IsZoomed(one));
  EXPECT_EQ(RectIn(one, Client()), CRect(10, 10, 310, 210));
}

TEST_F(Mdi, CaptionDoubleClickAndSystemCommandsChangeTheState) {
  HWND one = Child("One", CRect(10, 10, 310, 210));
  POINT caption = PointOfHit(one, HTCAPTION);
  display::MouseButtonScreen(caption.x, caption.y, 1, true);
  display::MouseButtonScreen(caption.x, caption.y, 1, false);
  display::MouseButtonScreen(caption.x, caption.y, 1, true);
  display::MouseButtonScreen(caption.x, caption.y, 1, false);
  Pump();
  EXPECT_TRUE(::IsZoomed(one));
  ::SendMessage(one, WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_FALSE(::IsZoomed(one));

  // Minimized: a caption-high strip at the bottom of the client; ShowWindow restores it too.
  ClickScreen(PointOfHit(one, HTMINBUTTON));
  ASSERT_TRUE(::IsIconic(one));
  CRect client;
  ::GetClientRect(Client(), &client);
  CRect icon = RectIn(one, Client());
  EXPECT_EQ(icon.bottom, client.bottom);
  EXPECT_EQ(icon.left, 0);
  EXPECT_LT(icon.Height(), 40);
  ::ShowWindow(one, SW_RESTORE);
  Pump();
  EXPECT_FALSE(::IsIconic(one));
  EXPECT_EQ(RectIn(one, Client()), CRect(10, 10, 310, 210));
}

TEST_F(Mdi, CaptionMovesAndBorderSizesTheChild) {
  HWND one = Child("One", CRect(10, 10, 310, 210));
  POINT caption = PointOfHit(one, HTCAPTION);
  DragScreen(caption, POINT{caption.x + 40, caption.y + 25});
  EXPECT_EQ(RectIn(one, Client()), CRect(50, 35, 350, 235));

  POINT corner = PointOfHit(one, HTBOTTOMRIGHT);
  DragScreen(corner, POINT{corner.x + 30, corner.y - 50});
  EXPECT_EQ(RectIn(one, Client()), CRect(50, 35, 380, 185));
  // Sizing stops at the smallest frame that still shows its caption.
  corner = PointOfHit(one, HTBOTTOMRIGHT);
  DragScreen(corner, POINT{corner.x - 1000, corner.y - 1000});
  CRect small = RectIn(one, Client());
  EXPECT_GE(small.Width(), 100);
  EXPECT_GE(small.Height(), orvex::mdi::CaptionHeight());
}

TEST_F(Mdi, ClosingTheActiveChildActivatesTheOneBefore) {
  HWND one = Child("One", CRect(10, 10, 310, 210));
  HWND two = Child("Two", CRect(60, 60, 360, 260));
  HWND three = Child("Three", CRect(110, 110, 410, 310));
  m_frame->MDIActivate(CWnd::FromHandle(one));
  m_frame->MDIActivate(CWnd::FromHandle(three));
  Pump();
  ClickScreen(PointOfHit(three, HTCLOSE));
  EXPECT_FALSE(::IsWindow(three));
  EXPECT_EQ(Active(), one);
  EXPECT_EQ(m_frame->GetTabRow().GetTabCount(), 2);
  EXPECT_EQ(RaisedTab(), one);

  // A maximized child that closes leaves the next one maximized; the last one empties the row.
  m_frame->MDIMaximize(CWnd::FromHandle(one));
  KeyChord(VK_F4, display::kCtrl);
  EXPECT_EQ(Active(), two);
  EXPECT_TRUE(::IsZoomed(two));
  ::SendMessage(two, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(Active(), nullptr);
  EXPECT_FALSE(m_frame->GetTabRow().IsWindowVisible());
}

TEST_F(Mdi, HiddenChildrenLeaveTheTabsAndTheActivation) {
  HWND one = Child("One");
  HWND two = Child("Two");
  ::ShowWindow(two, SW_HIDE);
  Pump();
  EXPECT_EQ(Active(), one);
  EXPECT_EQ(m_frame->GetTabRow().GetTabCount(), 1);
  ::ShowWindow(two, SW_SHOW);
  m_frame->MDIActivate(CWnd::FromHandle(two));
  Pump();
  EXPECT_EQ(m_frame->GetTabRow().GetTabCount(), 2);
  EXPECT_EQ(RaisedTab(), two);
}

TEST_F(Mdi, TabRowPopupActsOnThePressedTabsChild) {
  HWND one = Child("One");
  HWND two = Child("Two");
  ASSERT_EQ(Active(), two);
  CMDITabRow& row = m_frame->GetTabRow();
  CPoint at = row.GetTabRect(0).CenterPoint();
  row.ClientToScreen(&at);
  orvex::test::PushAnswer("Close");
  display::MouseButtonScreen(at.x, at.y, 3, true);
  Pump();
  display::MouseButtonScreen(at.x, at.y, 3, false);
  Pump();
  // The popup's command went to the frame, whose routing reached the pressed tab's child.
  EXPECT_FALSE(::IsWindow(one));
  EXPECT_EQ(Active(), two);
}

TEST_F(Mdi, WindowMenuListsTheChildrenAndActivatesTheChosenOne) {
  ::DestroyWindow(m_hwnd);
  m_frame = new CMDIFrameWnd;
  ASSERT_TRUE(m_frame->LoadFrame(300, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  m_hwnd = m_frame->m_hWnd;
  Pump();
  HWND one = Child("One");
  HWND two = Child("Two");
  HMENU window = ::GetSubMenu(::GetMenu(m_hwnd), 2);
  ASSERT_TRUE(window);
  ASSERT_EQ(::GetMenuItemCount(window), 5);  // Cascade, Tile, separator, 1 One, 2 Two
  char text[64];
  ::GetMenuString(window, 3, text, sizeof(text), MF_BYPOSITION);
  EXPECT_STREQ(text, "&1 One");
  EXPECT_TRUE(::GetMenuState(window, 4, MF_BYPOSITION) & MF_CHECKED);
  ::SendMessage(m_hwnd, WM_COMMAND, ::GetMenuItemID(window, 3), 0);
  Pump();
  EXPECT_EQ(Active(), one);
  EXPECT_TRUE(::GetMenuState(window, 3, MF_BYPOSITION) & MF_CHECKED);
  ::DestroyWindow(two);
  Pump();
  EXPECT_EQ(::GetMenuItemCount(window), 4);

  // The cascade command of the menu arranges the children without overlapping captions.
  HWND three = Child("Three");
  ::SendMessage(m_hwnd, WM_COMMAND, ID_WINDOW_CASCADE, 0);
  Pump();
  CRect a = RectIn(one, Client()), b = RectIn(three, Client());
  EXPECT_GE(std::abs(b.top - a.top), orvex::mdi::CaptionHeight());
  EXPECT_EQ(b.top - a.top, b.left - a.left);
}

}  // namespace
