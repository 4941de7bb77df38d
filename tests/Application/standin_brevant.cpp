// A stand-in for the channel-manager program: a hidden window titled "Brevant" that tells the
// test's inbox window (title kInboxTitle) that it started, with which arguments, and that it
// was closed. It ends when its window is closed, or after a minute in any case.
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "app_protocol.h"
#include "platform/base.h"
#include "platform/win.h"

namespace {

LRESULT Tell(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND inbox = FindWindow(nullptr, apptest::kInboxTitle);
  return inbox ? SendMessage(inbox, message, wParam, lParam) : 0;
}

LRESULT CALLBACK StandInProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE:
      Tell(apptest::kManagerClosed, 0, getpid());
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

void OnAlarm(int) { _exit(3); }

}  // namespace

int main(int argc, char** argv) {
  signal(SIGALRM, OnAlarm);
  alarm(60);
  // The configuration the application read comes along as "-config=FILE".
  const bool argsOk = (argc == 3 || (argc == 4 && std::strncmp(argv[3], "-config=", 8) == 0 && argv[3][8])) &&
                      std::strcmp(argv[1], "-main") == 0 && std::strcmp(argv[2], "-run") == 0;
  WNDCLASS wc{};
  wc.lpfnWndProc = StandInProc;
  wc.lpszClassName = "AppTestStandIn";
  RegisterClass(&wc);
  const HWND window =
      CreateWindowEx(0, wc.lpszClassName, apptest::kManagerTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!window) return 2;
  Tell(apptest::kManagerStarted, argsOk ? 1 : 0, getpid());
  MSG msg{};
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  return 0;
}
