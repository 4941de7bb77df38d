// The channel manager's icon in a real system tray (trayer, a tray of the desktop's own) under an
// X display with a window manager: the real manager program docks its icon when the tray starts
// after it, shows the tip the channels set, and a double click by the pointer (xdotool, as
// another program's input) shows its dialog and a second one hides it. The tray then quits and
// starts again: the icon docks in the new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "deskx.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "platform/win.h"
#include "spawned.h"
#include "support/NoProcessLeftBehind.h"
#include "support/TempFolder.h"
#include "xscreen.h"

namespace {

namespace fs = std::filesystem;

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

constexpr char kTitle[] = "BrevantTrayTest";
constexpr int kWaitMs = 30000;

bool Until(const std::function<bool()>& done) { return orvex::display::PumpUntil(done, kWaitMs); }

// The tray icon: the manager's window named by its tip that is not the tooltip (which bears the
// same name, and is shown only while the pointer rests on the icon).
bool Icon(const std::string& tip, deskx::Found* icon) {
  for (const deskx::Found& found : deskx::FindNamed(tip))
    if (found.width <= 64 && found.height <= 64) {
      *icon = found;
      return true;
    }
  return false;
}

bool TipShown(const std::string& tip, unsigned long icon) {
  for (const deskx::Found& found : deskx::FindNamed(tip))
    if (found.window != icon && found.viewable) return true;
  return false;
}

bool Docked(const std::string& tip, deskx::Found* icon) { return Icon(tip, icon) && !icon->onRoot && icon->viewable; }

bool DialogShown() {
  for (const deskx::Found& found : deskx::FindNamed(kTitle))
    if (found.viewable) return true;
  return false;
}

void DoubleClick(const deskx::Found& icon) {
  const std::string at = std::to_string(icon.left + icon.width / 2) + " " + std::to_string(icon.top + icon.height / 2);
  ASSERT_EQ(std::system(("xdotool mousemove " + at + " click --repeat 2 --delay 80 1").c_str()), 0);
}

// The screen around a box, as a PNG for a person to look at; its path.
std::string SavePicture(const deskx::Found& box, int margin, const std::string& name) {
  const xscreen::Image image = xscreen::Grab(xscreen::Box{std::max(0, box.left - margin), std::max(0, box.top - margin),
                                                          box.left + box.width + margin, box.top + box.height + margin});
  CSurface surface(image.width, image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) surface.Row(y)[x] = image.pixels[static_cast<std::size_t>(y) * image.width + x];
  const std::string path = (fs::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") / name).string();
  surface.SavePng(path.c_str());
  return path;
}

class TrayOfTheManager : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(deskx::Open() && xscreen::Open()) << "no X display";
    const fs::path folder = m_scratch.path();
    fs::create_directories(folder / "Log");
    std::ofstream(folder / "config.xml")
        << "<Configuration>\n"
           "  <NameSpace Name=\"Application\"><Value Key=\"Brevant\">" << kTitle << "</Value></NameSpace>\n"
           "  <NameSpace Name=\"Directory\"><Value Key=\"Bin\">" ORVEX_BIN_DIR "</Value>"
           "<Value Key=\"Log\">Log</Value></NameSpace>\n"
           "</Configuration>\n";
    m_output = (folder / "programs.out").string();
    m_manager = std::make_unique<Spawned>(std::vector<std::string>{ORVEX_BIN_DIR "/Brevant", "-main", "-run"},
                                          folder.string(), m_output);
    ASSERT_TRUE(m_manager->Started());
    ASSERT_TRUE(Until([] { return ::FindWindow(nullptr, kTitle) != nullptr; })) << Log();
    m_window = ::FindWindow(nullptr, kTitle);
  }

  void TearDown() override {
    m_tray.reset();
    m_manager.reset();
  }

  void StartTray() {
    m_tray = std::make_unique<Spawned>(
        std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                                 "32", "--transparent", "false", "--tint", "0x404040", "--SetDockType", "true"},
        "", m_output);
    ASSERT_TRUE(m_tray->Started());
  }

  void SetText(const std::string& text) {
    ::SendMessage(m_window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }

  std::string Log() const {
    std::ifstream in(m_output);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  TempFolder m_scratch;
  std::string m_output;
  std::unique_ptr<Spawned> m_manager;
  std::unique_ptr<Spawned> m_tray;
  HWND m_window = nullptr;
};

}  // namespace

TEST_F(TrayOfTheManager, DocksWhenATrayStartsShowsTheTipAndADoubleClickTogglesTheDialog) {
  deskx::Found icon;
  // No tray runs yet: the icon waits, shown nowhere.
  ASSERT_TRUE(Until([&] { return Icon("Brevant", &icon); })) << Log();
  EXPECT_TRUE(icon.onRoot);
  EXPECT_FALSE(icon.viewable);

  StartTray();
  ASSERT_TRUE(Until([&] { return Docked("Brevant", &icon); })) << "the icon docks in the tray that started\n" << Log();
  // The icon paints once the tray has mapped it, which may come after it shows as docked; the tray
  // may also still move it while it lays its icons out, so its place is looked up each time.
  long drawnPixels = 0;
  EXPECT_TRUE(Until([&] {
    if (!Docked("Brevant", &icon)) return false;
    const xscreen::Image drawn =
        xscreen::Grab(xscreen::Box{icon.left, icon.top, icon.left + icon.width, icon.top + icon.height});
    drawnPixels = std::count_if(drawn.pixels.begin(), drawn.pixels.end(),
                                [&](std::uint32_t p) { return p != drawn.pixels[0]; });
    return drawnPixels > icon.width * icon.height / 8;
  })) << "the icon is drawn: " << drawnPixels << " pixels differ from its corner";
  std::cout << "docked icon: " << SavePicture(icon, 24, "tray-docked-icon.png") << "\n";

  // The channels' "TRAY:" texts are the tip: cut to 127 characters.
  const std::string connected = "Connected>127.0.0.1:9100";
  SetText("TRAY:" + connected);
  ASSERT_TRUE(Until([&] { return Docked(connected, &icon); })) << Log();
  const std::string longTip(200, 'x');
  SetText("TRAY:" + longTip);
  ASSERT_TRUE(Until([&] { return Docked(longTip.substr(0, 127), &icon); })) << Log();
  SetText("TRAY:" + connected);
  ASSERT_TRUE(Until([&] { return Docked(connected, &icon); })) << Log();
  // A status text that is no tray text leaves the tip alone.
  SetText("SetRealHandle");
  EXPECT_TRUE(Icon(connected, &icon));

  // The tip shows while the pointer rests on the icon.
  const std::string at = std::to_string(icon.left + icon.width / 2) + " " + std::to_string(icon.top + icon.height / 2);
  ASSERT_EQ(std::system(("xdotool mousemove " + at).c_str()), 0);
  EXPECT_TRUE(Until([&] { return TipShown(connected, icon.window); })) << "the tip shows on the icon";

  EXPECT_FALSE(DialogShown());
  DoubleClick(icon);
  ASSERT_TRUE(Until(DialogShown)) << "a double click shows the manager's dialog\n" << Log();
  for (const deskx::Found& dialog : deskx::FindNamed(kTitle))
    if (dialog.viewable) std::cout << "manager's dialog: " << SavePicture(dialog, 0, "tray-manager-dialog.png") << "\n";
  DoubleClick(icon);
  EXPECT_TRUE(Until([] { return !DialogShown(); })) << "a second double click hides it";
  EXPECT_TRUE(::IsWindow(m_window)) << "hidden, the manager goes on";

  // The tray quits and another starts: the icon docks there.
  m_tray.reset();
  StartTray();
  EXPECT_TRUE(Until([&] { return Docked(connected, &icon); })) << "the icon docks again in the next tray\n" << Log();
}
