// Where the browser on the trading desk puts its windows. With no place of its own stored, the
// main window's frame, title bar included, lies inside the work area the manager announces, and
// so does every screen of the desk: inside the desktop with it, and below the main strip
// without it (MDI=NO). A place stored on a larger screen (1600x1000 here) is brought inside the
// work area and shrunk to fit, for the main window and for a screen the layout restores.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "desk_rig.h"
#include "platform/surface.h"

namespace {

using namespace placement_test;

class DeskPlacement : public DeskRig {
 protected:
  // The main window and every screen lie inside the work area, frames and all; with the
  // desktop the screens lie inside it, without it below the main strip. Returns the main
  // window's frame.
  std::optional<Box> ExpectDeskInsideTheWorkArea(CMainFrame* main) {
    const auto mainFrame = SettledFrame(main->m_hWnd);
    EXPECT_TRUE(mainFrame) << "the main window was never framed where the browser placed it";
    if (!mainFrame) return std::nullopt;
    EXPECT_TRUE(mainFrame->Inside(m_work)) << "main window's frame " << *mainFrame << ", work area " << m_work;
    if (GetParam()) {
      CRect desktop;
      ::GetWindowRect(main->m_hWndMDIClient, &desktop);
      for (CChildFrame* frame : castimer_test::Children(main)) {
        CRect screen;
        frame->GetWindowRect(&screen);
        EXPECT_TRUE(BoxOf(screen).Inside(BoxOf(desktop)) && BoxOf(screen).Inside(m_work))
            << TitleOf(frame->m_hWnd).str() << " at " << BoxOf(screen) << ", desktop " << BoxOf(desktop);
      }
    } else {
      for (HWND dialog : ScreenDialogs(main)) {
        const auto frame = SettledFrame(dialog);
        EXPECT_TRUE(frame) << TitleOf(dialog).str() << " was never framed where the browser placed it";
        if (!frame) continue;
        EXPECT_TRUE(frame->Inside(m_work)) << TitleOf(dialog).str() << "'s frame " << *frame;
        EXPECT_GE(frame->top, mainFrame->bottom) << TitleOf(dialog).str() << " lies over the main strip";
      }
    }
    return mainFrame;
  }

  // A picture to look at (ORVEX_TEST_SHOTS names a folder to keep it in).
  void Keep(CMainFrame* main, const std::string& what) {
    const char* keep = std::getenv("ORVEX_TEST_SHOTS");
    if (!keep) return;
    const std::string name = std::string(keep) + "/" + what + (GetParam() ? "-mdi-" : "-strip-") +
                             std::to_string(m_work.right - m_work.left) + ".png";
    ::RedrawWindow(main->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    orvex::display::PumpUntilIdle();
    orvex::display::CapturePng(main->m_hWnd, name.c_str());
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    if (m_frames.Screen(pixels, width, height))
      CSurface(pixels.data(), width, height, width * 4).SavePng((name.substr(0, name.size() - 4) + "-screen.png").c_str());
  }
};

TEST_P(DeskPlacement, MainWindowAndEveryScreenOfTheDeskLieInsideTheWorkArea) {
  CMainFrame* main = StartDesk();
  ASSERT_NE(main, nullptr) << "the browser did not start with every screen of the desk";
  ExpectDeskInsideTheWorkArea(main);
  Keep(main, "desk");
}

// The places were stored on a 1600x1000 screen, the main window's over all of it and one
// screen's as large, or in its far corner with the desktop: here they come back inside the work
// area, as large as it holds, and inside the desktop.
TEST_P(DeskPlacement, PlacesStoredOnALargerScreenAreShrunkIntoTheWorkArea) {
  const bool mdi = GetParam();
  std::ofstream("UserData/CastimerLayout.xml", std::ios::trunc)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<position>0 1 (-1,-1) (-1,-1) (0,0,1600,1000) 1</position>";
  // On the screen the screen is shrunk; in the desktop it is moved in from its far corner.
  UseLayout(LayoutFile(LayoutEntry("0101", 1, mdi ? "900,600,1600,1000" : "0,0,1600,1000")));
  CMainFrame* main = StartDesk();
  ASSERT_NE(main, nullptr) << "the browser did not start with the screen of the layout";
  const auto mainFrame = ExpectDeskInsideTheWorkArea(main);
  ASSERT_TRUE(mainFrame);
  if (mdi) {
    // Shrunk, not put back as made: the whole width of the work area, the status bar on it.
    EXPECT_EQ(mainFrame->right - mainFrame->left, m_work.right - m_work.left) << "main window's frame " << *mainFrame;
    EXPECT_EQ(mainFrame->bottom, m_work.bottom) << "main window's frame " << *mainFrame;
  } else {
    const auto frame = SettledFrame(ScreenDialogs(main).front());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->bottom, m_work.bottom) << "the screen was not made as high as the work area below the strip holds";
    EXPECT_EQ(frame->right - frame->left, m_work.right - m_work.left) << "the screen's frame " << *frame;
  }
  Keep(main, "stored-large");
}

INSTANTIATE_TEST_SUITE_P(Desk, DeskPlacement, ::testing::Values(true, false), DeskName);

// Without the desktop: screens are windows of their own beside the strip.
class StripPlacement : public DeskPlacement {};

// A double click on a screen's title bar has the window manager maximise it: it fills the work
// area below the strip, the strip's menus still there to use.
TEST_P(StripPlacement, AMaximisedScreenLiesBelowTheStrip) {
  CMainFrame* main = StartDesk();
  ASSERT_NE(main, nullptr) << "the browser did not start with every screen of the desk";
  const auto strip = SettledFrame(main->m_hWnd);
  const HWND screen = ScreenDialogs(main).front();
  const auto normal = SettledFrame(screen);
  ASSERT_TRUE(strip && normal);
  const unsigned long window = m_frames.Find(TitleOf(screen).str());
  const auto client = m_frames.Client(window);
  ASSERT_TRUE(client);
  // The middle of the title bar, between the frame's top and the window's own.
  const std::string titleBar =
      std::to_string((normal->left + normal->right) / 2) + " " + std::to_string((normal->top + client->top) / 2);
  ASSERT_EQ(std::system(("xdotool mousemove " + titleBar + " click --repeat 2 --delay 80 1").c_str()), 0);
  std::optional<Box> frame;
  const Box below{m_work.left, strip->bottom, m_work.right, m_work.bottom};
  const bool maximised = orvex::display::PumpUntil(
      [&] {
        castimer_test::Pump();
        frame = m_frames.Frame(window);
        return ::IsZoomed(screen) && frame && frame->left == below.left && frame->top == below.top &&
               frame->right == below.right && frame->bottom == below.bottom;
      },
      30000);
  EXPECT_TRUE(maximised) << "maximised to " << (frame ? *frame : Box{}) << ", the work area below the strip is " << below;
  Keep(main, "maximised");
}

INSTANTIATE_TEST_SUITE_P(Desk, StripPlacement, ::testing::Values(false), DeskName);

}  // namespace
