// The browser on the trading desk that ./run.sh --server opens (the quote board, the quote, the
// chart and order entry, laid out by scripts/start), under a window manager (openbox on Xvfb,
// run_under_xvfb.sh) at the screen size the test is given. With no place of its own stored, the
// main window's frame, title bar included, lies inside the work area the manager announces, and
// so does every screen of the desk: inside the desktop with it, and below the main strip
// without it (MDI=NO).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "api/Application.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "platform/surface.h"
#include "placement_rig.h"
#include "window_frames.h"

namespace fs = std::filesystem;

namespace {

using castimer_test::App;
using castimer_test::Pump;
using placement_test::Box;
using placement_test::TitleOf;
using placement_test::WindowFrames;

constexpr char kChannelTitle[] = "Brevant desk placement";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The desk as scripts/start writes it: TR codes with their frames, on the line that lists them.
std::string DeskLayout() {
  const std::string script = ReadFile(fs::path(ORVEX_SOURCE_DIR) / "scripts/start");
  const std::regex entry(R"((\d{4}) (-?\d+,-?\d+,-?\d+,-?\d+))");
  const std::regex line(R"(\n\s+((?:\d{4} -?\d+,-?\d+,-?\d+,-?\d+\s*){2,})\n)");
  std::smatch found;
  std::string layout = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layouts>\n";
  if (!std::regex_search(script, found, line)) return std::string();
  const std::string list = found[1];
  for (auto it = std::sregex_iterator(list.begin(), list.end(), entry); it != std::sregex_iterator(); ++it)
    layout += "\t<form>" + (*it)[1].str() + " 1 0 1 (-1,-1) (-1,-1) (" + (*it)[2].str() + ") 100</form>\n";
  return layout + "</layouts>\n";
}

void SetApplicationValue(const char* key, const char* value) {
  std::string config = ReadFile("config.xml");
  const std::string open = "<NameSpace Name=\"Application\">\n";
  config.insert(config.find(open) + open.size(), std::string("    <Value Key=\"") + key + "\">" + value + "</Value>\n");
  std::ofstream("config.xml", std::ios::trunc) << config;
}

Box BoxOf(const RECT& r) { return Box{r.left, r.top, r.right, r.bottom}; }

class DeskPlacement : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_frames.Connected()) << "no X display";
    const std::optional<Box> work = placement_test::AnnouncedWorkArea(m_frames);
    ASSERT_TRUE(work) << "the window manager announces no work area";
    m_work = *work;
    const bool mdi = GetParam();
    ASSERT_TRUE(castimer_test::UseFreshInstallation(mdi ? "desk-mdi" : "desk-strip", kChannelTitle));
    m_channel = castimer_test::MakeLastingChannelWindow("DeskPlacementChannel", kChannelTitle);
    SetApplicationValue("Brevant", kChannelTitle);
    if (!mdi) SetApplicationValue("MDI", "NO");
    const std::string desk = DeskLayout();
    ASSERT_FALSE(desk.empty()) << "scripts/start lays out no desk";
    std::ofstream("UserData/LastFormLayout.xml", std::ios::trunc) << desk;
    std::ofstream("UserData/StartScreen.xml", std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<STARTSCREEN>\n\t<NODE>1,</NODE>\n</STARTSCREEN>\n";
    m_screens = static_cast<int>(std::count(desk.begin(), desk.end(), '(')) / 3;
  }
  void TearDown() override {
    castimer_test::CloseBrowser();
    if (::IsWindow(m_channel)) ::DestroyWindow(m_channel);
  }

  // The frame the window manager drew around the top-level `hwnd`, once the window stands where
  // the browser placed it.
  std::optional<Box> SettledFrame(HWND hwnd) {
    const std::string title = TitleOf(hwnd).str();
    std::optional<Box> frame;
    orvex::display::PumpUntil(
        [&] {
          Pump();
          const unsigned long window = m_frames.Find(title);
          const auto client = m_frames.Client(window);
          frame = m_frames.Frame(window);
          RECT placed{};
          ::GetWindowRect(hwnd, &placed);
          return frame && client && client->left == placed.left && client->top == placed.top;
        },
        30000);
    return frame;
  }

  WindowFrames m_frames;
  Box m_work;
  HWND m_channel = nullptr;
  int m_screens = 0;
};

std::vector<HWND> ScreenDialogs(CMainFrame* main) {
  std::vector<HWND> out;
  CArray<IFormCtrl*, IFormCtrl*>* forms = GetApplication()->GetForms();
  for (INT_PTR i = 0; forms && i < forms->GetSize(); ++i) {
    IFormCtrl* form = (*forms)[i];
    const HWND window = form->GetFormHwnd();
    const HWND root = window ? ::GetAncestor(window, GA_ROOT) : nullptr;
    if (!form->GetTrCode().IsEmpty() && root && root != main->m_hWnd) out.push_back(root);
  }
  return out;
}

TEST_P(DeskPlacement, MainWindowAndEveryScreenOfTheDeskLieInsideTheWorkArea) {
  const bool mdi = GetParam();
  ASSERT_TRUE(castimer_test::StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  const auto opened = [&] {
    Pump();
    return static_cast<int>(mdi ? castimer_test::Children(main).size() : ScreenDialogs(main).size()) == m_screens;
  };
  ASSERT_TRUE(orvex::display::PumpUntil(opened, 60000)) << "the desk's screens did not all open";

  const auto mainFrame = SettledFrame(main->m_hWnd);
  ASSERT_TRUE(mainFrame) << "the main window was never framed where the browser placed it";
  EXPECT_TRUE(mainFrame->Inside(m_work)) << "main window's frame " << *mainFrame << ", work area " << m_work;

  if (mdi) {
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
      ASSERT_TRUE(frame) << TitleOf(dialog).str() << " was never framed where the browser placed it";
      EXPECT_TRUE(frame->Inside(m_work)) << TitleOf(dialog).str() << "'s frame " << *frame;
      EXPECT_GE(frame->top, mainFrame->bottom) << TitleOf(dialog).str() << " lies over the main strip";
    }
  }
  // A picture to look at (ORVEX_TEST_SHOTS names a folder to keep it in).
  if (const char* keep = std::getenv("ORVEX_TEST_SHOTS")) {
    const std::string name = std::string(keep) + "/desk-" + (mdi ? "mdi-" : "strip-") +
                             std::to_string(m_work.right - m_work.left) + ".png";
    ::RedrawWindow(main->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    orvex::display::PumpUntilIdle();
    orvex::display::CapturePng(main->m_hWnd, name.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Desk, DeskPlacement, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "WithTheDesktop" : "WithoutIt"); });

}  // namespace
