// castimer-snapshot: the browser started offline on the installation of the working folder, on a
// display nobody watches (SDL offscreen), with pictures of its main window saved as PNG files:
// first as it starts, then with the screens of the given TR codes open. scripts/start uses it
// where there is no display.
//
//   castimer-snapshot OUT_DIR [TRCODE ...]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BrowserMessages.h"
#include "CastimerApp.h"
#include "MainFrm.h"
#include "platform/display.h"
#include "platform/usage.h"
#include "platform/win.h"

namespace {

void Pump(CWinApp& app) {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return;
    if (app.PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

bool Save(HWND window, const std::string& path) {
  const bool ok = orvex::display::CapturePng(window, path.c_str());
  std::printf("castimer-snapshot: %s %s\n", ok ? "wrote" : "could not write", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  static const char kUsage[] =
      "usage: castimer-snapshot OUT_DIR [TRCODE ...]\n"
      "Starts the browser offline on the installation of the working folder and saves pictures of\n"
      "its main window in OUT_DIR: castimer-start.png as it starts, castimer-screens.png with the\n"
      "screens of the TR codes open.\n";
  orvex::AnswerHelp(argc, argv, kUsage);
  if (argc < 2 || argv[1][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::string out = argv[1];
  static char* startArgs[] = {const_cast<char*>("Castimer"), const_cast<char*>("-main"),
                              const_cast<char*>("-offline"), nullptr};
  CCastimerApp app;
  app.m_argc = 3;
  app.m_argv = startArgs;
  if (!app.InitInstance()) {
    std::fprintf(stderr, "castimer-snapshot: the browser did not start; see the log in UserData/Log\n");
    castimer::ReleaseApplication();
    return 1;
  }
  CMainFrame* main = GetMainFrame();
  main->SetWindowPos(nullptr, 0, 0, 1100, 720, SWP_NOZORDER);
  Pump(app);
  bool ok = Save(main->m_hWnd, out + "/castimer-start.png");
  for (int i = 2; i < argc; ++i) {
    main->SendMessage(WM_BROWSER_OPENITEM, reinterpret_cast<WPARAM>(argv[i]), 0);
    Pump(app);
  }
  if (argc > 2) ok = Save(main->m_hWnd, out + "/castimer-screens.png") && ok;
  app.m_pMainWnd = nullptr;
  main->DestroyWindow();
  castimer::ReleaseApplication();
  return ok ? 0 : 1;
}
