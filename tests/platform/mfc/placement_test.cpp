// Window placement: the show state and the rectangle a window is restored to, read and applied
// for the main frame (screen coordinates) and for MDI children (client coordinates), as the
// browser saves and reloads its layouts.
#include "mfc_fixture.h"

using namespace mfctest;

namespace {

class Placement : public Desktop {
 protected:
  static WINDOWPLACEMENT Get(HWND hwnd) {
    WINDOWPLACEMENT wp{};
    EXPECT_TRUE(::GetWindowPlacement(hwnd, &wp));
    EXPECT_EQ(wp.length, sizeof(WINDOWPLACEMENT));
    return wp;
  }
  static WINDOWPLACEMENT Make(UINT showCmd, const RECT& normal) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    wp.showCmd = showCmd;
    wp.rcNormalPosition = normal;
    return wp;
  }
};

TEST_F(Placement, FrameKeepsItsNormalRectangleWhileMaximized) {
  CRect before;
  ::GetWindowRect(m_hwnd, &before);
  WINDOWPLACEMENT wp = Get(m_hwnd);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(CRect(wp.rcNormalPosition), before);
  ::ShowWindow(m_hwnd, SW_MAXIMIZE);
  Pump();
  wp = Get(m_hwnd);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(CRect(wp.rcNormalPosition), before);
  // Minimized from maximized, it remembers to come back maximized.
  ::ShowWindow(m_hwnd, SW_MINIMIZE);
  wp = Get(m_hwnd);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(wp.flags, static_cast<UINT>(WPF_RESTORETOMAXIMIZED));
  ::ShowWindow(m_hwnd, SW_RESTORE);
  EXPECT_TRUE(::IsZoomed(m_hwnd));
  EXPECT_FALSE(::IsIconic(m_hwnd));
  ::ShowWindow(m_hwnd, SW_RESTORE);
  Pump();
  CRect after;
  ::GetWindowRect(m_hwnd, &after);
  EXPECT_EQ(after, before) << "restore goes back to the normal rectangle";

  // A saved placement comes back: maximized now, the new rectangle once restored.
  const CRect saved(40, 30, 640, 430);
  WINDOWPLACEMENT load = Make(SW_SHOWMAXIMIZED, saved);
  ASSERT_TRUE(::SetWindowPlacement(m_hwnd, &load));
  Pump();
  EXPECT_TRUE(::IsZoomed(m_hwnd));
  EXPECT_EQ(CRect(Get(m_hwnd).rcNormalPosition), saved);
  load.showCmd = SW_SHOWNORMAL;
  ASSERT_TRUE(::SetWindowPlacement(m_hwnd, &load));
  Pump();
  EXPECT_FALSE(::IsZoomed(m_hwnd));
  ::GetWindowRect(m_hwnd, &after);
  EXPECT_EQ(after, saved);

  // Without the structure's size in length nothing happens.
  WINDOWPLACEMENT bad = Make(SW_SHOWNORMAL, CRect(0, 0, 100, 100));
  bad.length = 0;
  EXPECT_FALSE(::SetWindowPlacement(m_hwnd, &bad));
  ::GetWindowRect(m_hwnd, &after);
  EXPECT_EQ(after, saved);
  EXPECT_FALSE(::GetWindowPlacement(nullptr, &bad));
}

TEST_F(Placement, MdiChildReportsItsStateAndTakesASavedRectangle) {
  HWND one = Child("One", CRect(10, 10, 310, 210));
  m_frame->MDIMaximize(CWnd::FromHandle(one));
  Pump();
  WINDOWPLACEMENT wp = Get(one);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(10, 10, 310, 210)) << "in the client's coordinates";

  // Loading a normal placement takes the child out of the maximized state to the saved place.
  WINDOWPLACEMENT load = Make(SW_SHOWNORMAL, CRect(50, 40, 250, 190));
  ASSERT_TRUE(CWnd::FromHandle(one)->SetWindowPlacement(&load));
  Pump();
  EXPECT_FALSE(::IsZoomed(one));
  EXPECT_EQ(RectIn(one, Client()), CRect(50, 40, 250, 190));
  EXPECT_EQ(CRect(Get(one).rcNormalPosition), CRect(50, 40, 250, 190));

  // A minimized child keeps the rectangle it came from.
  ::SendMessage(one, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump();
  ASSERT_TRUE(::IsIconic(one));
  wp = Get(one);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(50, 40, 250, 190));
  CRect icon = RectIn(one, Client());
  EXPECT_EQ(wp.ptMinPosition.x, icon.left);
}

}  // namespace
