// What the browser suites share: a fresh copy of the bundled installation as the working folder,
// a stand-in window for the channel manager the browser watches, the one browser application of
// the process and the program's own message loop.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "CastimerApp.h"
#include "ChildFrm.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "platform/dialogtemplate.h"
#include "platform/clipboard.h"
#include "platform/display.h"
#include "platform/menu.h"
#include "platform/messagebox.h"
#include "platform/win.h"
#include "../support/include/support/ShippedUserData.h"

namespace castimer_test {

// Where UseFreshInstallation makes its copies: the test's temporary folder. The copies go when
// the test program ends, so that a suite leaves no installation behind.
inline std::filesystem::path InstallationsFolder() {
  namespace fs = std::filesystem;
  struct Copies {
    fs::path folder = fs::temp_directory_path() / ("orvex-installations-" + std::to_string(getpid()));
    ~Copies() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  };
  static const Copies copies;
  return copies.folder;
}

// Copies dist/ to `name` in InstallationsFolder(), empties its log folder and works there; the
// browser finds its bin folder, its resources and the channel manager's title.
inline bool UseFreshInstallation(const char* name, const char* channelTitle) {
  namespace fs = std::filesystem;
  const fs::path root = InstallationsFolder() / name;
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(fs::path(ORVEX_SOURCE_DIR) / "dist", root, fs::copy_options::recursive);
  orvex::test::ForgetWhatRunsWrote(root / "UserData");
  if (chdir(root.c_str()) != 0) return false;
  CMemoryImpl::SetValue("Directory", "Bin", ORVEX_BIN_DIR);
  // The program's menus and dialogs, which it finds beside itself.
  orvex::res::AddFolder(ORVEX_BIN_DIR "/res/Castimer");
  CMemoryImpl::SetValue("Application", "Brevant", channelTitle);
  return true;
}

// A window of class `className` titled as the channel manager's, for the browser's watch.
inline HWND MakeChannelWindow(const char* className, const char* title) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ::DefWindowProc;
  wc.lpszClassName = className;
  ::RegisterClass(&wc);
  return ::CreateWindowEx(0, className, title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// One browser application per process: the suite that made it first lends it.
inline CCastimerApp& App() {
  if (auto* app = dynamic_cast<CCastimerApp*>(AfxGetApp())) return *app;
  static CCastimerApp app;
  return app;
}

// Starts the one browser application as the main program in `mode` ("-offline", "-local").
inline BOOL StartAs(const char* mode) {
  static const char* argv[4] = {"Castimer", "-main", nullptr, nullptr};
  argv[2] = mode;
  App().m_argc = 3;
  App().m_argv = const_cast<char**>(argv);
  return App().InitInstance();
}

inline BOOL StartOffline() { return StartAs("-offline"); }

// The program's own loop: the frames see keys before the windows do.
inline void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return;
    if (App().PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// The child frames on the desktop, in window order.
inline std::vector<CChildFrame*> Children(CMainFrame* main) {
  std::vector<CChildFrame*> out;
  for (HWND h = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (auto* frame = dynamic_cast<CChildFrame*>(CWnd::FromHandlePermanent(h))) out.push_back(frame);
  return out;
}

// A bitmap's pixels; null for no bitmap.
inline std::unique_ptr<CSurface> PictureOf(HBITMAP bitmap) {
  BITMAP bm{};
  if (!bitmap || !::GetObject(bitmap, sizeof bm, &bm)) return nullptr;
  auto out = std::make_unique<CSurface>(bm.bmWidth, bm.bmHeight);
  HDC target = CreateSurfaceDC(out.get(), POINT{0, 0}, nullptr);
  HDC source = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(source, bitmap);
  ::BitBlt(target, 0, 0, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
  ::SelectObject(source, old);
  ::DeleteDC(source);
  ::DeleteDC(target);
  return out;
}

// The clipboard's bitmap as pixels; null when there is none.
inline std::unique_ptr<CSurface> ClipboardPicture() {
  if (!::OpenClipboard(nullptr)) return nullptr;
  std::unique_ptr<CSurface> out = PictureOf(static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP)));
  ::CloseClipboard();
  return out;
}

// Everything the installation's log folder holds.
inline std::string LogText() {
  std::string all;
  for (const auto& entry : std::filesystem::directory_iterator("UserData/Log")) {
    std::ifstream in(entry.path(), std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

// The channel manager's stand-in for browsers started one after another: the application asks
// it to close when it ends, and a real channel manager would not go for that while this
// process still runs a browser; here it simply stays.
inline HWND MakeLastingChannelWindow(const char* className, const char* title) {
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    return message == WM_CLOSE ? 0 : ::DefWindowProc(hwnd, message, wParam, lParam);
  };
  wc.lpszClassName = className;
  ::RegisterClass(&wc);
  return ::CreateWindowEx(0, className, title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// The browser goes the way a user ends it: the close is confirmed.
inline void CloseBrowser() {
  CMainFrame* main = GetMainFrame();
  const HWND frame = main ? main->m_hWnd : nullptr;
  if (frame) {
    orvex::test::PushMessageBoxAnswer(IDYES);
    main->SendMessage(WM_CLOSE);
    orvex::display::PumpUntil([&] { Pump(); return !::IsWindow(frame); }, 5000);
  }
  // An answer the close did not take (the browser had not started its watch yet) goes too.
  orvex::test::ClearAnswers();
  orvex::test::TakeMessageBoxTexts();
  castimer::ReleaseApplication();
  MSG quit;
  while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// The sign-in is modal: one action types demo / demo1234 into the login form once the channel
// manager titled `channelTitle` is up, and queues itself again until the main frame exists or
// `deadline` passes. Queue it before the browser starts.
inline void SignInByKeys(const std::string& channelTitle, std::chrono::steady_clock::time_point deadline,
                         bool typed = false) {
  orvex::test::PushAnswer([channelTitle, deadline, typed](HWND dialog) {
    if (GetMainFrame() || std::chrono::steady_clock::now() > deadline) return;
    CString caption;
    CWnd::FromHandle(dialog)->GetWindowText(caption);
    bool done = typed;
    if (!typed && caption == "Login" && ::FindWindow(nullptr, channelTitle.c_str())) {
      orvex::display::Text("demo");
      orvex::display::KeyPress(VK_TAB);
      orvex::display::Text("demo1234");
      orvex::display::KeyPress(VK_RETURN);
      done = true;
    } else {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    SignInByKeys(channelTitle, deadline, done);
  });
}

// A value of the "Application" namespace in the working folder's config.xml, in place of one set
// before; an empty value takes it out.
inline void SetApplicationValue(const char* key, const char* value) {
  std::ifstream in("config.xml");
  std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string line = std::string("    <Value Key=\"") + key + "\">";
  config = std::regex_replace(config, std::regex(line + "[^<]*</Value>\n"), "");
  if (*value) {
    const std::string open = "<NameSpace Name=\"Application\">\n";
    config.insert(config.find(open) + open.size(), line + value + "</Value>\n");
  }
  std::ofstream("config.xml", std::ios::trunc) << config;
}

// The position of a menu bar item by its text without the '&' of its key, or -1.
inline int MenuBarPosition(HWND frame, const char* title) {
  const HMENU bar = ::GetMenu(frame);
  for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
    char text[64] = "";
    ::GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    CString plain(text);
    plain.Remove('&');
    if (plain == title) return i;
  }
  return -1;
}

// The installation's configuration in the working folder pointed at the channel manager titled
// `title` and the trading server on 127.0.0.1:`port`.
inline void UseChannelManager(const std::string& title, const std::string& port) {
  std::ifstream in("config.xml", std::ios::binary);
  std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  config = std::regex_replace(config, std::regex(R"(<Value Key="Brevant">[^<]*<)"), "<Value Key=\"Brevant\">" + title + "<");
  config = std::regex_replace(config, std::regex(R"(<Value Key="Port">9100<)"), "<Value Key=\"Port\">" + port + "<");
  std::ofstream("config.xml", std::ios::trunc) << config;
}

// Closes the channel manager titled `title` the browser started, as its own close does, or ends
// its process when it does not go.
inline void CloseChannelManager(const std::string& title) {
  const HWND manager = ::FindWindow(nullptr, title.c_str());
  if (!manager) return;
  DWORD pid = 0;
  ::GetWindowThreadProcessId(manager, &pid);
  ::PostMessage(manager, WM_CLOSE, 0, 0);
  if (!orvex::display::PumpUntil([&] { Pump(); return !::FindWindow(nullptr, title.c_str()); }, 5000) && pid)
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace castimer_test
