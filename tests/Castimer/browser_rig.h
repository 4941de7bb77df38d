// What the browser suites share: a fresh copy of the bundled installation as the working folder,
// a stand-in window for the channel manager the browser watches, the one browser application of
// the process and the program's own message loop.
#pragma once

#include <unistd.h>

#include <filesystem>

#include "CastimerApp.h"
#include "Memory/MemoryImpl.h"
#include "platform/dialogtemplate.h"
#include "platform/win.h"

namespace castimer_test {

// Copies dist/ to `name` in the folder the test program started in, empties its log folder and
// works there; the browser finds its bin folder, its resources and the channel manager's title.
inline bool UseFreshInstallation(const char* name, const char* channelTitle) {
  namespace fs = std::filesystem;
  static const fs::path start = fs::current_path();
  const fs::path root = start / name;
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(fs::path(ORVEX_SOURCE_DIR) / "dist", root, fs::copy_options::recursive);
  fs::remove_all(root / "UserData" / "Log");
  fs::create_directories(root / "UserData" / "Log");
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

inline BOOL StartOffline() {
  static const char* argv[] = {"Castimer", "-main", "-offline", nullptr};
  App().m_argc = 3;
  App().m_argv = const_cast<char**>(argv);
  return App().InitInstance();
}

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

}  // namespace castimer_test
