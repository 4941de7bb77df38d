// View > Color: every bar and pane of the browser and the open screens take the theme's colours,
// picking the current theme again changes nothing, and the first theme brings the first colours
// back.
#include <gtest/gtest.h>

#include <memory>

#include "CastimerView.h"
#include "ResourceFactory.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "platform/display.h"
#include "platform/testhook.h"

namespace {

constexpr char kChannelTitle[] = "Castimer theme test channel manager";
constexpr UINT kFirstThemeItem = 32790;

using castimer_test::Children;
using castimer_test::CloseBrowser;
using castimer_test::Pump;
using castimer_test::StartOffline;

// A point inside each part of the frame, in the main window's coordinates, and its colour now.
struct Part {
  const char* name;
  HWND window;
  CPoint point;  // client point of `window`
};

COLORREF ColourAt(HWND main, const Part& part) {
  CPoint at = part.point;
  ::ClientToScreen(part.window, &at);
  CRect frame;
  ::GetWindowRect(main, &frame);
  std::unique_ptr<CSurface> shot = orvex::display::Capture(main);
  return shot ? shot->GetPixel(at.x - frame.left, at.y - frame.top) : CLR_INVALID;
}

// View > Color > item, as the menu sends it.
void PickColour(CMainFrame* main, int theme) {
  main->SendMessage(WM_COMMAND, kFirstThemeItem + static_cast<UINT>(theme) - 1);
  Pump();
}

class ThemeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(castimer_test::UseFreshInstallation("theme-install", kChannelTitle));
    s_channel = castimer_test::MakeLastingChannelWindow("CastimerThemeTestChannel", kChannelTitle);
  }
  static void TearDownTestSuite() {
    if (::IsWindow(s_channel)) ::DestroyWindow(s_channel);
  }
  void TearDown() override { CloseBrowser(); }
  static HWND s_channel;
};
HWND ThemeTest::s_channel = nullptr;

TEST_F(ThemeTest, AColourThemeChangesEveryBarAndPane) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  main->SetWindowPos(nullptr, 0, 0, 900, 640, SWP_NOZORDER);
  CChildFrame* screen = main->OpenFormByTrCode("0301", nullptr, 100);
  ASSERT_NE(screen, nullptr);
  Pump();
  EXPECT_EQ(main->GetColorTheme(), 1);

  const HWND toolBar = main->GetControlBar(AFX_IDW_TOOLBAR)->m_hWnd;
  const HWND pane = ::GetParent(main->GetMenuTree().m_hWnd);
  const HWND form = screen->GetFormView()->GetForm()->GetFormHwnd();
  CRect bar, status, tabs;
  ::GetClientRect(toolBar, &bar);
  main->GetTabRow().GetClientRect(&tabs);
  main->GetStatusBar().GetClientRect(&status);
  CRect menuItem;
  ASSERT_TRUE(orvex::test::GetMenuItemRectInWindow(main->m_hWnd, 0, &menuItem));
  const Part parts[] = {
      {"tool bar", toolBar, CPoint(bar.right - 4, bar.Height() / 2)},
      {"status bar", main->GetStatusBar().m_hWnd, CPoint(status.right - 40, status.Height() / 2)},
      {"menu bar", main->m_hWnd, CPoint(860, menuItem.top + 3)},
      {"pane caption", pane, CPoint(100, 4)},
      {"tab row", main->GetTabRow().m_hWnd, CPoint(tabs.Width() * 2 / 3, 4)},
      {"screen", form, CPoint(8, 60)},
  };
  COLORREF before[std::size(parts)];
  for (size_t i = 0; i < std::size(parts); ++i) before[i] = ColourAt(main->m_hWnd, parts[i]);
  orvex::display::CapturePng(main->m_hWnd, "theme-1.png");

  PickColour(main, 3);
  EXPECT_EQ(main->GetColorTheme(), 3);
  EXPECT_STREQ(CResourceFactory::GetResourceSet(), "Resource2");
  orvex::display::CapturePng(main->m_hWnd, "theme-3.png");
  for (size_t i = 0; i < std::size(parts); ++i)
    EXPECT_NE(ColourAt(main->m_hWnd, parts[i]), before[i]) << parts[i].name;
  // The current theme again: the same colours.
  COLORREF now[std::size(parts)];
  for (size_t i = 0; i < std::size(parts); ++i) now[i] = ColourAt(main->m_hWnd, parts[i]);
  PickColour(main, 3);
  for (size_t i = 0; i < std::size(parts); ++i) EXPECT_EQ(ColourAt(main->m_hWnd, parts[i]), now[i]) << parts[i].name;

  // Back to the first: the colours it started with.
  PickColour(main, 1);
  for (size_t i = 0; i < std::size(parts); ++i)
    EXPECT_EQ(ColourAt(main->m_hWnd, parts[i]), before[i]) << parts[i].name;
}

TEST_F(ThemeTest, TheExpandButtonHoldsTheToolBarButtonsThatDoNotFit) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  CXTPToolBarNoExp& bar = main->GetToolBar();
  main->SetWindowPos(nullptr, 0, 0, 900, 500, SWP_NOZORDER);
  Pump();
  EXPECT_TRUE(bar.HiddenButtons().empty());
  EXPECT_FALSE(bar.GetExpandButton().IsWindowVisible());

  // Too narrow for "Events" and "Dialog": the expand button offers them.
  CRect sample;
  bar.GetItemRect(0, &sample);
  main->SetWindowPos(nullptr, 0, 0, sample.right + CXTPToolBarNoExp::kExpandWidth + 20, 500, SWP_NOZORDER);
  Pump();
  EXPECT_EQ(bar.HiddenButtons().size(), 2u);
  ASSERT_TRUE(bar.GetExpandButton().IsWindowVisible());
  orvex::display::CapturePng(main->m_hWnd, "toolbar-expand.png");
  orvex::test::PushAnswer("Events");
  CRect expand;
  bar.GetExpandButton().GetClientRect(&expand);
  orvex::display::Click(bar.GetExpandButton().m_hWnd, expand.CenterPoint().x, expand.CenterPoint().y);
  Pump();
  ASSERT_EQ(Children(main).size(), 1u);
  EXPECT_EQ(Children(main)[0]->GetFormView()->GetForm()->GetTrCode(), "0102");
}

}  // namespace
