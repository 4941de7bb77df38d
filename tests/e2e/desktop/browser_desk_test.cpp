// The browser among other programs of an X desktop with a window manager, the real browser in
// this process: a screen's picture read from the clipboard by another program (xclip), the idle
// count restarted by input to another program's window (xdotool over xmessage), a form script's
// sound written by SDL's disk audio driver, and, on a display of two monitors, "Dual Screen
// Maximize" filling the monitor a screen is on, and the main window's across both monitors.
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
#include "CtrlBase.h"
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
#include "platform/workarea.h"
#include "spawned.h"
#include "support/NoProcessLeftBehind.h"
#include "support/ScratchDesktop.h"
#include "xscreen.h"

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

namespace {

// Opens the main window's Window menu from its bar by mouse; `inside` runs while it is open,
// given the menu and the position of "Dual Screen Maximize" in it, and may click it.
void WithWindowMenu(CMainFrame* main, const std::function<void(HWND popup, int dualAt)>& inside) {
  const HWND frame = main->m_hWnd;
  const int window = castimer_test::MenuBarPosition(frame, "Window");
  RECT barItem{};
  ASSERT_TRUE(orvex::test::GetMenuItemRectInWindow(frame, window, &barItem));
  bool opened = false;
  orvex::test::PushAnswer([&](HWND) {
    const HWND popup = orvex::test::OpenMenuWindow();
    const HMENU menu = ::GetSubMenu(::GetMenu(frame), window);
    int dualAt = -1;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
      if (::GetMenuItemID(menu, i) == CMainFrame::ID_WINDOW_DUAL_SCREEN) dualAt = i;
    opened = popup != nullptr;
    if (popup) inside(popup, dualAt);
    // A click beside the menu ends it: an Escape would only fold it back into the bar, which on a
    // real display then waits for the user.
    if (::IsWindow(popup) && ::IsWindowVisible(popup)) {
      RECT client{};
      ::GetClientRect(main->m_hWndMDIClient, &client);
      orvex::display::Click(main->m_hWndMDIClient, client.right - 20, client.bottom - 20);
    }
  });
  orvex::display::Click(frame, (barItem.left + barItem.right) / 2, (barItem.top + barItem.bottom) / 2);
  Pump();
  EXPECT_TRUE(opened) << "the Window menu did not open";
}

UINT DualScreenMenuState(CMainFrame* main) {
  UINT state = static_cast<UINT>(-1);
  WithWindowMenu(main, [&](HWND, int) {
    const HMENU menu = ::GetSubMenu(::GetMenu(main->m_hWnd), castimer_test::MenuBarPosition(main->m_hWnd, "Window"));
    state = ::GetMenuState(menu, CMainFrame::ID_WINDOW_DUAL_SCREEN, MF_BYCOMMAND);
  });
  return state;
}

}  // namespace

// Another library of the process sets its X error handler over the browser's and passes on what it
// does not claim, and the browser puts its own back before it next asks the desktop something: an
// error on a third connection then ends after one round instead of going round the two for good
// (which spun the thread that read it).
TEST_F(BrowserOnTheDesktop, AnXErrorPassedOnByAnotherHandlerEnds) {
  ASSERT_EQ(::GetSystemMetrics(SM_CMONITORS), 1);
  EXPECT_EQ(deskx::TimesAnErrorIsPassedOn([] { ::GetSystemMetrics(SM_CMONITORS); }), 1);
}

TEST_F(BrowserOnTheDesktop, OneMonitorOffersNoDualScreenMaximize) {
  EXPECT_EQ(::GetSystemMetrics(SM_CMONITORS), 1);
  CChildFrame* frame = m_main->OpenFormByTrCode("0103", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(::GetMenuState(::GetSystemMenu(frame->m_hWnd, FALSE), CChildFrame::ID_DUAL_SCREEN, MF_BYCOMMAND),
            static_cast<UINT>(-1));
  // The main window's item is there, greyed, and its key does nothing.
  const UINT state = DualScreenMenuState(m_main);
  ASSERT_NE(state, static_cast<UINT>(-1));
  EXPECT_TRUE(state & MF_GRAYED);
  orvex::display::KeyPress(VK_F11, orvex::display::kCtrl | orvex::display::kShift);
  Pump();
  EXPECT_FALSE(m_main->IsDualScreen());
}

namespace {

// Right-clicks the first cell of the grid and clicks "Export to Excel" in its menu; `answerAfter`
// queues the answers to what the export asks next.
void ExportByItsMenu(CCtrlBase* grid, const std::function<void()>& answerAfter = {}) {
  const HWND cells = ::GetDlgItem(grid->GetHwnd(), 1);
  ASSERT_NE(cells, nullptr);
  bool clicked = false;
  orvex::test::PushAnswer([&](HWND) {
    const HWND popup = orvex::test::OpenMenuWindow();
    const HMENU menu = popup ? reinterpret_cast<HMENU>(::SendMessage(popup, MN_GETHMENU, 0, 0)) : nullptr;
    for (int i = 0; menu && i < ::GetMenuItemCount(menu) && !clicked; ++i) {
      char text[64] = "";
      ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      RECT item{};
      if (std::string(text) != "Export to Excel" || !orvex::test::GetMenuItemRectInWindow(popup, i, &item)) continue;
      orvex::display::Click(popup, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
      clicked = true;
    }
    if (!clicked) orvex::display::KeyPress(VK_ESCAPE);
  });
  if (answerAfter) answerAfter();
  orvex::display::MouseButton(cells, 40, 10, 3, true);
  orvex::display::MouseButton(cells, 40, 10, 3, false);
  Pump();
  EXPECT_TRUE(clicked) << "the grid's menu offered no Export to Excel";
}

}  // namespace

TEST_F(BrowserOnTheDesktop, ExportShowsTheGridInTheDesktopsSpreadsheetProgramOrAsksWhereWithout) {
  CChildFrame* frame = m_main->OpenFormByTrCode("0202", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  Pump();
  CCtrlBase* grid = frame->GetFormView()->GetForm()->FindControl("Positions");
  ASSERT_NE(grid, nullptr);
  orvex::test::TakeMessageBoxTexts();
  {
    orvex::test::ScratchDesktop desktop(TempPath("desktop-with-sheet"));
    desktop.RegisterSpreadsheet();
    ExportByItsMenu(grid);
    ASSERT_TRUE(Until([&] { return !desktop.Opened().empty(); })) << "the spreadsheet program was not started";
    const fs::path workbook = desktop.Opened();
    EXPECT_EQ(workbook.extension(), ".xlsx");
    EXPECT_TRUE(fs::equivalent(workbook.parent_path(), fs::path(CMemoryImpl::GetTempDir().GetString())));
    EXPECT_EQ(ReadAll(workbook).compare(0, 2, "PK"), 0) << "a workbook: " << workbook;
    fs::remove(workbook);
  }
  {
    // Without one the user is asked where to save it, and told why.
    orvex::test::ScratchDesktop desktop(TempPath("desktop-without-sheet"));
    std::string title;
    const std::string typed = TempPath("typed.xlsx");
    fs::remove(typed);  // left by an earlier run, it would ask to be replaced
    ExportByItsMenu(grid, [&] {
      orvex::test::PushAnswer([&](HWND dialog) {
        CString text;
        CWnd::FromHandle(dialog)->GetWindowText(text);
        title = text.GetString();
        orvex::display::Text(typed.c_str());
        orvex::display::KeyPress(VK_RETURN);
      });
    });
    EXPECT_NE(title.find("no spreadsheet program is registered"), std::string::npos) << title;
    EXPECT_TRUE(fs::exists(typed));
    EXPECT_TRUE(desktop.Opened().empty());
    fs::remove(typed);
  }
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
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

TEST_F(TwoMonitors, MainWindowGoesAcrossBothMonitorsByItsMenuOrKeyAndBack) {
  ASSERT_EQ(::GetSystemMetrics(SM_CMONITORS), 2);
  const int wide = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int high = ::GetSystemMetrics(SM_CYSCREEN);
  const RECT edges = orvex::FrameEdges(m_main->m_hWnd);
  // Nothing on the test display keeps a panel: the window's frame fills both monitors.
  const CRect across(edges.left, edges.top, wide - edges.right, high - edges.bottom);
  CString title;
  m_main->GetWindowText(title);
  // Where the window manager shows it, as well as where the window believes it is.
  auto placedAt = [&](const CRect& want) {
    return Until([&] {
      CRect at;
      m_main->GetWindowRect(&at);
      xscreen::Box shown;
      return at == want && xscreen::Find(title.GetString(), &shown) && shown.left == want.left && shown.top == want.top &&
             shown.right == want.right && shown.bottom == want.bottom;
    });
  };
  m_main->ShowWindow(SW_RESTORE);
  const CRect normal(wide / 2 + 40, 40 + edges.top, wide - 60, high - 100);
  m_main->MoveWindow(&normal);
  ASSERT_TRUE(placedAt(normal));

  // By the Window menu: across, checked there; again: back where it was.
  const UINT before = DualScreenMenuState(m_main);
  ASSERT_NE(before, static_cast<UINT>(-1));
  EXPECT_FALSE(before & (MF_GRAYED | MF_CHECKED));
  WithWindowMenu(m_main, [](HWND popup, int dualAt) {
    RECT item{};
    orvex::display::CapturePng(popup, TempPath("window-menu.png").c_str());
    if (dualAt >= 0 && orvex::test::GetMenuItemRectInWindow(popup, dualAt, &item))
      orvex::display::Click(popup, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
  });
  ASSERT_TRUE(m_main->IsDualScreen());
  EXPECT_TRUE(placedAt(across)) << "the window is not across both monitors";
  orvex::display::CapturePng(m_main->m_hWnd, TempPath("main-dual-screen.png").c_str());
  EXPECT_TRUE(DualScreenMenuState(m_main) & MF_CHECKED);
  WithWindowMenu(m_main, [](HWND popup, int dualAt) {
    RECT item{};
    if (dualAt >= 0 && orvex::test::GetMenuItemRectInWindow(popup, dualAt, &item))
      orvex::display::Click(popup, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
  });
  EXPECT_FALSE(m_main->IsDualScreen());
  EXPECT_TRUE(placedAt(normal)) << "not back where it was";

  // By its key, from a maximised window: across, then maximised again.
  m_main->ShowWindow(SW_MAXIMIZE);
  ASSERT_TRUE(Until([&] { return m_main->IsZoomed(); }));
  orvex::display::KeyPress(VK_F11, orvex::display::kCtrl | orvex::display::kShift);
  ASSERT_TRUE(Until([&] { return m_main->IsDualScreen(); }));
  EXPECT_TRUE(placedAt(across));
  EXPECT_FALSE(m_main->IsZoomed());
  orvex::display::KeyPress(VK_F11, orvex::display::kCtrl | orvex::display::kShift);
  ASSERT_TRUE(Until([&] { return !m_main->IsDualScreen(); }));
  EXPECT_TRUE(Until([&] { return m_main->IsZoomed(); })) << "the maximised window came back otherwise";
}
