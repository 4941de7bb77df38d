// The browser among other programs of an X desktop with a window manager, the real browser in
// this process: a screen's picture read from the clipboard by another program (xclip), the idle
// count restarted by input to another program's window (xdotool over xmessage), a form script's
// sound written by SDL's disk audio driver, and, on a display of two monitors, "Dual Screen
// Maximize" filling the monitor a screen is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "CastimerApp.h"
#include "CastimerView.h"
#include "ChildFrm.h"
#include "IScript.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "deskx.h"
#include "platform/clipboard.h"
#include "platform/display.h"
#include "platform/gdiapi.h"
#include "platform/menu.h"
#include "platform/mmsystem.h"
#include "platform/testhook.h"
#include "platform/win.h"
#include "spawned.h"
#include "support/NoProcessLeftBehind.h"

namespace {

namespace fs = std::filesystem;

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

constexpr char kChannelTitle[] = "Castimer desktop test channel manager";
constexpr int kWaitMs = 30000;

using castimer_test::Pump;

bool Until(const std::function<bool()>& done) {
  return orvex::display::PumpUntil([&] { Pump(); return done(); }, kWaitMs);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string TempPath(const std::string& name) {
  return (fs::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") / name).string();
}

// The pixels of a bitmap, row by row, as 0xRRGGBB.
std::vector<std::uint32_t> PixelsOf(HBITMAP bitmap, int* width, int* height) {
  std::vector<std::uint32_t> out;
  const std::unique_ptr<CSurface> surface = castimer_test::PictureOf(bitmap);
  if (!surface) return out;
  *width = surface->Width();
  *height = surface->Height();
  for (int y = 0; y < surface->Height(); ++y)
    for (int x = 0; x < surface->Width(); ++x) out.push_back(surface->Row(y)[x] & 0xFFFFFF);
  return out;
}

std::vector<std::uint32_t> PixelsOfPng(const std::string& path, int* width, int* height) {
  std::vector<std::uint32_t> out;
  const std::unique_ptr<CSurface> png = CSurface::LoadPng(path.c_str());
  if (!png) return out;
  *width = png->Width();
  *height = png->Height();
  for (int y = 0; y < png->Height(); ++y)
    for (int x = 0; x < png->Width(); ++x) out.push_back(png->Row(y)[x] & 0xFFFFFF);
  return out;
}

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// A 32-bit bottom-up BMP file's pixels, top row first.
std::vector<std::uint32_t> PixelsOfBmp(const std::string& bmp, int* width, int* height) {
  std::vector<std::uint32_t> out;
  if (bmp.size() < 54 || bmp.compare(0, 2, "BM") != 0 || (Le32(bmp, 28) & 0xFFFF) != 32) return out;
  *width = static_cast<int>(Le32(bmp, 18));
  *height = static_cast<int>(Le32(bmp, 22));
  const std::size_t bits = Le32(bmp, 10);
  if (bmp.size() < bits + static_cast<std::size_t>(*width) * *height * 4) return out;
  for (int y = *height - 1; y >= 0; --y)
    for (int x = 0; x < *width; ++x) out.push_back(Le32(bmp, bits + (static_cast<std::size_t>(y) * *width + x) * 4) & 0xFFFFFF);
  return out;
}

// A wave file of 16-bit mono samples at 8000 Hz.
std::string WaveFile(const std::vector<std::int16_t>& samples) {
  auto le = [](std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  le(out, 36 + data, 4);
  out += "WAVEfmt ";
  le(out, 16, 4);
  le(out, 1, 2);      // PCM
  le(out, 1, 2);      // mono
  le(out, 8000, 4);   // samples a second
  le(out, 16000, 4);  // bytes a second
  le(out, 2, 2);
  le(out, 16, 2);
  out += "data";
  le(out, data, 4);
  out.append(reinterpret_cast<const char*>(samples.data()), data);
  return out;
}

class BrowserOnTheDesktop : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(castimer_test::UseFreshInstallation("desktop-install", kChannelTitle));
    // Each test starts the browser anew, which reads the configuration again: the stand-in's title
    // must be there, or the application would start a real channel manager.
    const std::string config = std::regex_replace(ReadAll("config.xml"), std::regex(R"(<Value Key="Brevant">[^<]*<)"),
                                                  std::string("<Value Key=\"Brevant\">") + kChannelTitle + "<");
    std::ofstream("config.xml", std::ios::trunc) << config;
    s_channel = castimer_test::MakeLastingChannelWindow("CastimerDesktopTestChannel", kChannelTitle);
    ASSERT_TRUE(deskx::Open()) << "no X display";
  }

  static void TearDownTestSuite() {
    if (::IsWindow(s_channel)) ::DestroyWindow(s_channel);
  }

  void SetUp() override {
    orvex::test::ClearAnswers();
    orvex::test::TakeMessageBoxTexts();
    ASSERT_TRUE(castimer_test::StartOffline());
    m_main = GetMainFrame();
    ASSERT_NE(m_main, nullptr);
  }

  void TearDown() override { castimer_test::CloseBrowser(); }

  static HWND s_channel;
  CMainFrame* m_main = nullptr;
};
HWND BrowserOnTheDesktop::s_channel = nullptr;

}  // namespace

TEST_F(BrowserOnTheDesktop, CapturedScreenIsReadByAnotherProgramFromTheClipboard) {
  CChildFrame* frame = m_main->OpenFormByTrCode("0103", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  Pump();
  // Ctrl+W, as the user presses it in the screen.
  orvex::display::KeyPress('W', orvex::display::kCtrl);
  Pump();
  ASSERT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP)) << "Ctrl+W copied the picture";
  const std::string targets = Output("timeout 20 xclip -selection clipboard -t TARGETS -o");
  for (const char* target : {"image/png", "image/bmp"}) EXPECT_NE(targets.find(target), std::string::npos) << targets;

  int width = 0, height = 0;
  HBITMAP shown = frame->CaptureImage();
  ASSERT_NE(shown, nullptr);
  const std::vector<std::uint32_t> expected = PixelsOf(shown, &width, &height);
  ::DeleteObject(shown);
  const std::string png = TempPath("clipboard-screen.png");
  ASSERT_EQ(std::system(("timeout 20 xclip -selection clipboard -t image/png -o > '" + png + "'").c_str()), 0);
  int pngWidth = 0, pngHeight = 0;
  const std::vector<std::uint32_t> fromPng = PixelsOfPng(png, &pngWidth, &pngHeight);
  EXPECT_EQ(pngWidth, width);
  EXPECT_EQ(pngHeight, height);
  EXPECT_TRUE(fromPng == expected) << "the PNG is the frame's picture: " << png;
  // The BMP is larger than one X request: it comes in pieces.
  int bmpWidth = 0, bmpHeight = 0;
  const std::vector<std::uint32_t> fromBmp =
      PixelsOfBmp(Output("timeout 20 xclip -selection clipboard -t image/bmp -o"), &bmpWidth, &bmpHeight);
  EXPECT_EQ(bmpWidth, width);
  EXPECT_EQ(bmpHeight, height);
  EXPECT_TRUE(fromBmp == expected) << "the BMP is the frame's picture";

  // Another window of the program holds the clipboard open: the copy is refused and said so, and
  // other programs keep the picture they had.
  ASSERT_TRUE(::OpenClipboard(s_channel));
  orvex::test::PushMessageBoxAnswer(IDOK);
  orvex::display::KeyPress('W', orvex::display::kCtrl);
  Pump();
  ::CloseClipboard();
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), CString("ClipBoard Open Error")), 1);
  ASSERT_EQ(std::system(("timeout 20 xclip -selection clipboard -t image/png -o > '" + png + "'").c_str()), 0);
  EXPECT_TRUE(PixelsOfPng(png, &pngWidth, &pngHeight) == expected);
}

TEST_F(BrowserOnTheDesktop, InputToAnotherProgramRestartsTheIdleCount) {
  IApplication* application = GetApplication();
  ASSERT_NE(application, nullptr);
  const std::string neighbour = "Orvex idle neighbour";
  Spawned other({"xmessage", "-title", neighbour, "-geometry", "320x120+900+500", "another program"}, "",
                TempPath("xmessage.out"));
  ASSERT_TRUE(other.Started());
  std::vector<deskx::Found> found;
  ASSERT_TRUE(Until([&] {
    found = deskx::FindNamed(neighbour);
    return !found.empty() && found.front().viewable;
  }));
  const deskx::Found& box = found.front();
  const std::string centre = std::to_string(box.left + box.width / 2) + " " + std::to_string(box.top + box.height / 2);
  ASSERT_EQ(std::system(("xdotool mousemove " + centre + " click 1").c_str()), 0);
  ASSERT_TRUE(Until([&] { return deskx::ActiveName() == neighbour; })) << "the other program has the focus";

  struct Case {
    const char* input;
    std::string command;
  };
  const Case cases[] = {{"the pointer over its window", "xdotool mousemove_relative 6 4"},
                        {"a key", "xdotool key shift"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    application->SetTick(1000);
    ASSERT_EQ(std::system(c.command.c_str()), 0);
    EXPECT_TRUE(Until([&] { return application->GetTick() < 1000; })) << "the count starts again";
    EXPECT_EQ(deskx::ActiveName(), neighbour);
  }
  // Then it counts on.
  EXPECT_TRUE(Until([&] { return application->GetTick() >= 1 && application->GetTick() < 1000; }));
}

TEST_F(BrowserOnTheDesktop, PlayWaveWritesTheFilesSamplesAndTheScriptGoesOn) {
  std::vector<std::int16_t> first, second;
  for (int i = 0; i < 2400; ++i) {
    first.push_back(static_cast<std::int16_t>(i * 13 - 15000));
    second.push_back(static_cast<std::int16_t>(7000 - i));
  }
  std::ofstream("first.wav", std::ios::binary) << WaveFile(first);
  std::ofstream("second.wav", std::ios::binary) << WaveFile(second);
  std::ofstream("noise.wav") << "this is no wave file\n";
  IScript* engine = GetApplication()->GetScript("Python");
  ASSERT_NE(engine, nullptr);
  auto run = [&](const std::string& text) {
    engine->LoadScript(text.c_str());
    engine->Run(nullptr);
  };

  // No audio device: nothing plays, one line says why, the script goes on.
  setenv("SDL_AUDIODRIVER", "orvex-no-such-driver", 1);
  run("Application.PlayWave('first.wav')\nApplication.Trace('went on without a device')\n");
  std::string log = castimer_test::LogText();
  EXPECT_NE(log.find("first.wav is not played: no audio device"), std::string::npos) << log;
  EXPECT_NE(log.find("went on without a device"), std::string::npos) << log;

  // SDL's disk driver writes what the device is given: the first file's samples, uncut by the
  // second sound asked for while it plays, which is not played.
  const std::string written = TempPath("playwave.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", written.c_str(), 1);
  run("Application.PlayWave('first.wav')\nApplication.PlayWave('second.wav')\nApplication.Trace('went on playing')\n");
  log = castimer_test::LogText();
  EXPECT_NE(log.find("went on playing"), std::string::npos) << log;
  EXPECT_NE(log.find("second.wav is not played: another sound is playing"), std::string::npos) << log;
  ASSERT_TRUE(orvex::WaitForSoundEnd(kWaitMs));
  const std::string samples = ReadAll(written);
  const std::string expected(reinterpret_cast<const char*>(first.data()), first.size() * 2);
  // SDL's audio thread writes silence while a device it opened waits to be started, so a busy
  // machine may put some before the sound; what counts is that the sound follows whole and uncut.
  const std::size_t start = samples.find_first_not_of('\0');
  ASSERT_NE(start, std::string::npos) << "nothing but silence was written";
  EXPECT_EQ(start % sizeof(std::int16_t), 0u) << "the silence before the sound is whole samples";
  ASSERT_GE(samples.size() - start, expected.size());
  EXPECT_TRUE(samples.compare(start, expected.size(), expected) == 0) << "the file's samples, from the first";
  EXPECT_EQ(samples.find_first_not_of('\0', start + expected.size()), std::string::npos) << "then silence";

  // A file that is no wave file: nothing plays, the script goes on.
  run("Application.PlayWave('noise.wav')\nApplication.Trace('went on after noise')\n");
  log = castimer_test::LogText();
  EXPECT_NE(log.find("noise.wav is not played: not a wave file"), std::string::npos) << log;
  EXPECT_NE(log.find("went on after noise"), std::string::npos) << log;
  GetApplication()->ReleaseScript(engine, "Python");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(BrowserOnTheDesktop, OneMonitorOffersNoDualScreenMaximize) {
  EXPECT_EQ(::GetSystemMetrics(SM_CMONITORS), 1);
  CChildFrame* frame = m_main->OpenFormByTrCode("0103", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(::GetMenuState(::GetSystemMenu(frame->m_hWnd, FALSE), CChildFrame::ID_DUAL_SCREEN, MF_BYCOMMAND),
            static_cast<UINT>(-1));
}

namespace {

// Picks "Dual Screen Maximize" from the frame's system menu, opened by a right click on its
// caption; the menu's picture is saved once.
void PickDualScreen(CChildFrame* frame, const std::string& picture) {
  orvex::test::PushAnswer([picture](HWND) {
    const HWND popup = orvex::test::OpenMenuWindow();
    RECT item{};
    if (!popup || !orvex::test::GetMenuItemRectInWindow(popup, 1, &item)) return;
    if (!picture.empty()) orvex::display::CapturePng(popup, picture.c_str());
    orvex::display::Click(popup, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
  });
  CRect rect;
  frame->GetWindowRect(&rect);
  orvex::display::MouseButtonScreen(rect.left + rect.Width() / 2, rect.top + 8, 3, true);
  orvex::display::MouseButtonScreen(rect.left + rect.Width() / 2, rect.top + 8, 3, false);
  Pump();
}

CRect RectInParent(HWND window) {
  CRect rect;
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

using TwoMonitors = BrowserOnTheDesktop;

}  // namespace

TEST_F(TwoMonitors, DualScreenMaximizeFillsTheMonitorTheScreenIsOn) {
  ASSERT_EQ(::GetSystemMetrics(SM_CMONITORS), 2);
  const int wide = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  EXPECT_EQ(wide, 2 * ::GetSystemMetrics(SM_CXSCREEN));
  CChildFrame* frame = m_main->OpenFormByTrCode("0103", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  Pump();
  const HWND client = m_main->m_hWndMDIClient;
  // The test display's monitors split its width in two; the browser, with its screen, is moved
  // onto one and then the other.
  const int high = ::GetSystemMetrics(SM_CYSCREEN);
  const CRect monitors[] = {CRect(0, 0, wide / 2, high), CRect(wide / 2, 0, wide, high)};
  bool pictured = false;
  for (const CRect& monitor : monitors) {
    SCOPED_TRACE(Text(monitor));
    m_main->ShowWindow(SW_RESTORE);
    m_main->MoveWindow(monitor.left + 30, 30, monitor.Width() - 60, high - 80);
    ASSERT_TRUE(Until([&] {
      CRect at;
      m_main->GetWindowRect(&at);
      return CRect().IntersectRect(&at, &monitor) && at.left >= monitor.left && at.right <= monitor.right;
    })) << "the browser is on the monitor";
    frame->MoveWindow(10, 10, 300, 200);
    Pump();
    const CRect opened = RectInParent(frame->m_hWnd);
    PickDualScreen(frame, pictured ? "" : TempPath("dual-screen-menu.png"));
    pictured = true;
    ASSERT_TRUE(frame->IsDualScreen());
    CRect clientOnScreen;
    ::GetWindowRect(client, &clientOnScreen);
    CRect expected;
    expected.IntersectRect(&monitor, &clientOnScreen);
    ::MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&expected), 2);
    expected.DeflateRect(2, 2);
    EXPECT_EQ(Text(RectInParent(frame->m_hWnd)), Text(expected));
    EXPECT_EQ(::GetMenuState(::GetSystemMenu(frame->m_hWnd, FALSE), CChildFrame::ID_DUAL_SCREEN, MF_BYCOMMAND) & MF_CHECKED,
              static_cast<UINT>(MF_CHECKED));
    // Chosen again: back where it was.
    PickDualScreen(frame, "");
    EXPECT_FALSE(frame->IsDualScreen());
    EXPECT_EQ(Text(RectInParent(frame->m_hWnd)), Text(opened));
  }
}
