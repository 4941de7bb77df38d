// The browser on the trading desk that ./run.sh --server opens (the quote board, the quote, the
// chart and order entry, laid out by scripts/start), under a window manager (openbox on Xvfb,
// run_under_xvfb.sh), with the desktop (MDI) or without it (MDI=NO) as the test's parameter: the
// installation, the desk's layout files and the frames the window manager draws.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "api/Application.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "placement_rig.h"
#include "window_frames.h"

namespace placement_test {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A form layout line: TR code, virtual screen and normal place; shown normally at zoom 100.
inline std::string LayoutEntry(const std::string& trCode, int screen, const std::string& place) {
  return "\t<form>" + trCode + " " + std::to_string(screen) + " 0 1 (-1,-1) (-1,-1) (" + place + ") 100</form>\n";
}

inline std::string LayoutFile(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layouts>\n" + entries + "</layouts>\n";
}

// The desk as scripts/start writes it: TR codes with their frames, on the line that lists them.
inline std::string DeskLayout() {
  const std::string script = ReadFile(std::filesystem::path(ORVEX_SOURCE_DIR) / "scripts/start");
  const std::regex entry(R"((\d{4}) (-?\d+,-?\d+,-?\d+,-?\d+))");
  const std::regex line(R"(\n\s+((?:\d{4} -?\d+,-?\d+,-?\d+,-?\d+\s*){2,})\n)");
  std::smatch found;
  if (!std::regex_search(script, found, line)) return std::string();
  const std::string list = found[1];
  std::string entries;
  for (auto it = std::sregex_iterator(list.begin(), list.end(), entry); it != std::sregex_iterator(); ++it)
    entries += LayoutEntry((*it)[1].str(), 1, (*it)[2].str());
  return LayoutFile(entries);
}

inline Box BoxOf(const RECT& r) { return Box{r.left, r.top, r.right, r.bottom}; }

// The screens shown on their own: floated out of the desktop, or every screen without it.
inline std::vector<HWND> ScreenDialogs(CMainFrame* main) {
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

using castimer_test::SetApplicationValue;

class DeskRig : public ::testing::TestWithParam<bool> {
 protected:
  static constexpr char kChannelTitle[] = "Brevant desk placement";

  // The desk of scripts/start is the last layout, reopened at start.
  void SetUp() override {
    ASSERT_TRUE(m_frames.Connected()) << "no X display";
    const std::optional<Box> work = AnnouncedWorkArea(m_frames);
    ASSERT_TRUE(work) << "the window manager announces no work area";
    m_work = *work;
    const bool mdi = GetParam();
    ASSERT_TRUE(castimer_test::UseFreshInstallation(mdi ? "desk-mdi" : "desk-strip", kChannelTitle));
    m_channel = castimer_test::MakeLastingChannelWindow("DeskPlacementChannel", kChannelTitle);
    SetApplicationValue("Brevant", kChannelTitle);
    if (!mdi) SetApplicationValue("MDI", "NO");
    const std::string desk = DeskLayout();
    ASSERT_FALSE(desk.empty()) << "scripts/start lays out no desk";
    UseLayout(desk);
    std::ofstream("UserData/StartScreen.xml", std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<STARTSCREEN>\n\t<NODE>1,</NODE>\n</STARTSCREEN>\n";
  }
  void TearDown() override {
    castimer_test::CloseBrowser();
    if (::IsWindow(m_channel)) ::DestroyWindow(m_channel);
  }

  void UseLayout(const std::string& layout) {
    m_layout = layout;
    std::ofstream("UserData/LastFormLayout.xml", std::ios::trunc) << layout;
    m_screens = static_cast<int>(std::count(layout.begin(), layout.end(), '(')) / 3;
  }

  // Starts the browser and waits until every screen of the layout has opened.
  CMainFrame* StartDesk() {
    if (!castimer_test::StartOffline()) return nullptr;
    CMainFrame* main = GetMainFrame();
    if (!main) return nullptr;
    const bool mdi = main->IsMDIMode();
    const auto opened = [&] {
      castimer_test::Pump();
      return static_cast<int>(mdi ? castimer_test::Children(main).size() : ScreenDialogs(main).size()) == m_screens;
    };
    return orvex::display::PumpUntil(opened, 60000) ? main : nullptr;
  }

  // The frame the window manager drew around the top-level `hwnd`, once the window stands where
  // the browser placed it.
  std::optional<Box> SettledFrame(HWND hwnd) {
    const std::string title = TitleOf(hwnd).str();
    std::optional<Box> frame;
    orvex::display::PumpUntil(
        [&] {
          castimer_test::Pump();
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
  std::string m_layout;  // the last layout the test wrote
};

inline std::string DeskName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "WithTheDesktop" : "WithoutIt";
}

}  // namespace placement_test
