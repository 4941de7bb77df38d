// Where the browser on the trading desk puts its windows. With no place of its own stored, the
// main window's frame, title bar included, lies inside the work area the manager announces, and
// so does every screen of the desk: inside the desktop with it, and below the main strip
// without it (MDI=NO). A place stored on a larger screen (1600x1000 here) is brought inside the
// work area and shrunk to fit, for the main window and for every screen the layout restores, in
// the desktop too; a desk that went through a run without the desktop comes back where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "CastimerView.h"
#include "CtrlBase.h"
#include "FormLayoutFile.h"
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

  // The desk of scripts/start as a 1600x1000 screen holds it, with order entry as large as two.
  static std::string LargeDesk() {
    return LayoutEntry("0303", 1, "0,0,744,356") + LayoutEntry("0301", 1, "744,0,1236,454") +
           LayoutEntry("0302", 1, "0,356,772,912") + LayoutEntry("0201", 1, "0,0,2628,1535");
  }

  // The layout's places as stored, by TR code.
  std::map<std::string, Box> StoredPlaces() const {
    std::map<std::string, Box> places;
    const std::regex entry(R"(<form>(\d{4}) \d+ \d+ \d+ \([^)]*\) \([^)]*\) \((-?\d+),(-?\d+),(-?\d+),(-?\d+)\))");
    for (auto it = std::sregex_iterator(m_layout.begin(), m_layout.end(), entry); it != std::sregex_iterator(); ++it)
      places[(*it)[1]] = Box{std::stol((*it)[2]), std::stol((*it)[3]), std::stol((*it)[4]), std::stol((*it)[5])};
    return places;
  }

  static IFormCtrl* FormOf(HWND frame) {
    auto* child = dynamic_cast<CChildFrame*>(CWnd::FromHandlePermanent(frame));
    return child && child->GetFormView() ? child->GetFormView()->GetForm() : nullptr;
  }

  static HWND ScreenOf(CMainFrame* main, const char* trCode) {
    for (CChildFrame* frame : castimer_test::Children(main))
      if (IFormCtrl* form = FormOf(frame->m_hWnd); form && form->GetTrCode() == trCode) return frame->m_hWnd;
    return nullptr;
  }

  // Each screen of the desktop keeps the size stored where the desktop holds it, and is as large
  // as the desktop where it is larger.
  void ExpectStoredSizesWhereTheyFit(CMainFrame* main) {
    CRect desktop;
    ::GetClientRect(main->m_hWndMDIClient, &desktop);
    m_desktop = desktop.Size();
    const std::map<std::string, Box> stored = StoredPlaces();
    for (CChildFrame* frame : castimer_test::Children(main)) {
      IFormCtrl* form = FormOf(frame->m_hWnd);
      ASSERT_NE(form, nullptr);
      const auto place = stored.find(form->GetTrCode().GetString());
      ASSERT_NE(place, stored.end()) << form->GetTrCode().GetString();
      CRect screen;
      frame->GetWindowRect(&screen);
      const Box& was = place->second;
      EXPECT_EQ(screen.Width(), std::min<long>(was.right - was.left, desktop.Width())) << place->first << " at " << BoxOf(screen);
      EXPECT_EQ(screen.Height(), std::min<long>(was.bottom - was.top, desktop.Height())) << place->first << " at " << BoxOf(screen);
    }
  }

  // What the user reaches on the desktop: its visible part, inside the work area.
  RECT Reach(CMainFrame* main) const {
    RECT desktop{}, reach{};
    ::GetWindowRect(main->m_hWndMDIClient, &desktop);
    const RECT work{static_cast<LONG>(m_work.left), static_cast<LONG>(m_work.top), static_cast<LONG>(m_work.right),
                    static_cast<LONG>(m_work.bottom)};
    ::IntersectRect(&reach, &desktop, &work);
    return reach;
  }

  // The middle of the close box of a screen of the desktop, on the screen.
  static POINT CloseBox(HWND frame) {
    RECT r{};
    ::GetWindowRect(frame, &r);
    for (LONG y = r.top; y < r.top + 40 && y < r.bottom; ++y)
      for (LONG x = r.right - 1; x >= r.left; --x)
        if (::SendMessage(frame, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
          LONG start = x;
          while (start > r.left && ::SendMessage(frame, WM_NCHITTEST, 0, MAKELPARAM(start - 1, y)) == HTCLOSE) --start;
          return POINT{(start + x) / 2, y + 4};
        }
    ADD_FAILURE() << "the screen has no close box";
    return POINT{r.right, r.top};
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

  CSize m_desktop;  // the desktop's client size, as ExpectStoredSizesWhereTheyFit found it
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

// With the desktop: screens are frames inside it.
class DesktopPlacement : public DeskPlacement {};

// The desk of a 1600x1000 screen with order entry as large as two such screens (2628x1535, as a
// screen maximised over two monitors leaves it): every screen comes back inside the desktop, those
// that fit at the size stored and order entry as large as the desktop holds, its close box and its
// Buy button within reach. The exit saves the places as they are, and at the next start a click
// on order entry's close box closes it.
TEST_P(DesktopPlacement, ADeskStoredOnALargerScreenIsWithinReachAndSavedSo) {
  std::ofstream("UserData/CastimerLayout.xml", std::ios::trunc)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<position>0 1 (-1,-1) (-1,-1) (0,0,1600,1000) 1</position>";
  UseLayout(LayoutFile(LargeDesk()));
  CMainFrame* main = StartDesk();
  ASSERT_NE(main, nullptr) << "the browser did not start with the screens of the layout";
  ExpectDeskInsideTheWorkArea(main);
  ExpectStoredSizesWhereTheyFit(main);
  HWND order = ScreenOf(main, "0201");
  ASSERT_NE(order, nullptr);
  const RECT reach = Reach(main);
  const POINT close = CloseBox(order);
  EXPECT_TRUE(::PtInRect(&reach, close)) << "order entry's close box at " << close.x << "," << close.y;
  IFormCtrl* form = FormOf(order);
  ASSERT_NE(form, nullptr);
  CRect buy;
  ::GetWindowRect(form->FindControl("Send")->GetHwnd(), &buy);
  EXPECT_TRUE(BoxOf(buy).Inside(BoxOf(reach))) << "the Buy button at " << BoxOf(buy) << ", within reach " << BoxOf(reach);
  Keep(main, "large-desk");
  castimer_test::CloseBrowser();

  // Saved as it was shown: no place larger than the desktop it came back in.
  const std::string saved = ReadFile("UserData/LastFormLayout.xml");
  castimer::FormLayoutRead read;
  ASSERT_TRUE(castimer::ReadFormLayout(saved, read));
  ASSERT_EQ(read.entries.size(), 4u);
  for (const castimer::FormLayoutEntry& entry : read.entries) {
    const RECT& r = entry.placement.normal;
    EXPECT_LE(r.right - r.left, m_desktop.cx) << entry.trCode.GetString() << " saved at " << BoxOf(r);
    EXPECT_LE(r.bottom - r.top, m_desktop.cy) << entry.trCode.GetString() << " saved at " << BoxOf(r);
  }

  // The next start: order entry's close box, clicked, closes it.
  m_screens = 4;
  main = StartDesk();
  ASSERT_NE(main, nullptr);
  order = ScreenOf(main, "0201");
  ASSERT_NE(order, nullptr);
  main->MDIActivate(CWnd::FromHandle(order));
  castimer_test::Pump();
  const POINT again = CloseBox(order);
  ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(again.x) + " " + std::to_string(again.y) + " click 1")
                            .c_str()),
            0);
  EXPECT_TRUE(orvex::display::PumpUntil([&] { castimer_test::Pump(); return !::IsWindow(order); }, 30000))
      << "a click on the close box did not close order entry";
}

// A run without the desktop (MDI=NO) shows the desk's screens below the strip, each where it was
// in the desktop, and the next run with the desktop has them where they were: the run between
// does not move the desk down by the strip.
TEST_P(DesktopPlacement, ADeskKeepsItsPlacesThroughARunWithoutTheDesktop) {
  UseLayout(LayoutFile(LayoutEntry("0303", 1, "0,0,600,300") + LayoutEntry("0301", 1, "610,0,1010,300") +
                       LayoutEntry("0302", 1, "20,310,720,610")));
  const auto entries = [] {
    castimer::FormLayoutRead read;
    castimer::ReadFormLayout(ReadFile("UserData/LastFormLayout.xml"), read);
    std::map<std::string, Box> places;
    for (const castimer::FormLayoutEntry& entry : read.entries) places[entry.trCode.GetString()] = BoxOf(entry.placement.normal);
    return places;
  };
  // A run in the mode, the desk where `places` put it.
  const auto run = [&](bool mdi, const std::map<std::string, Box>& places) {
    SetApplicationValue("MDI", mdi ? "" : "NO");
    CMainFrame* main = StartDesk();
    ASSERT_NE(main, nullptr) << "the browser did not start with the desk";
    ASSERT_EQ(main->IsMDIMode(), mdi);
    if (!mdi) {
      // Below the strip, each framed where it was in the desktop, counted from the strip's frame.
      const auto strip = SettledFrame(main->m_hWnd);
      ASSERT_TRUE(strip);
      for (HWND dialog : ScreenDialogs(main)) {
        const auto frame = SettledFrame(dialog);
        ASSERT_TRUE(frame);
        IFormCtrl* form = nullptr;
        CArray<IFormCtrl*, IFormCtrl*>* forms = GetApplication()->GetForms();
        for (INT_PTR i = 0; i < forms->GetSize(); ++i)
          if (::GetAncestor((*forms)[i]->GetFormHwnd(), GA_ROOT) == dialog) form = (*forms)[i];
        ASSERT_NE(form, nullptr);
        const auto was = places.find(form->GetTrCode().GetString());
        ASSERT_NE(was, places.end()) << form->GetTrCode().GetString();
        const Box place{m_work.left + was->second.left, strip->bottom + was->second.top, m_work.left + was->second.right,
                        strip->bottom + was->second.bottom};
        EXPECT_EQ(*frame, place) << was->first << "'s frame, counted from below the strip";
      }
      Keep(main, "desk-without-desktop");
    }
    castimer_test::CloseBrowser();
  };
  run(true, StoredPlaces());
  const std::map<std::string, Box> first = entries();
  ASSERT_EQ(first.size(), 3u);
  run(false, first);
  EXPECT_EQ(entries(), first) << "the run without the desktop saved the desk elsewhere";
  run(true, first);
  EXPECT_EQ(entries(), first) << "the desk came back elsewhere after a run without the desktop";
}

INSTANTIATE_TEST_SUITE_P(Desk, DesktopPlacement, ::testing::Values(true), DeskName);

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
