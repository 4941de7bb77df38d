// The program the manager's multi-process tests start as its client. Modes:
//   window <class>               a top-level window of that class (a stand-in for the browser or
//                                designer) that runs until it is closed; exit 0
//   request <manager title> <tag>
//                                sends the manager a request with that tag and a few bytes from a
//                                window of its own; exits with the manager's answer (0 or 1), or
//                                2 when there is no manager window
//   start <folder> <title>       starts the manager in <folder> and exits as soon as its window
//                                <title> is up (exit 0), so the manager has noted its starter
//   host <folder> <title>        starts the manager in <folder> as the application library does,
//                                then runs a window of class BrevantTestHost until it is closed
#include <cstdlib>
#include <cstring>

#include "platform/base.h"
#include "platform/display.h"
#include "platform/win.h"

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeWindow(const char* windowClass) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = windowClass;
  RegisterClass(&wc);
  return CreateWindowEx(0, windowClass, "client", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

int RunWindow(const char* windowClass) {
  if (!MakeWindow(windowClass)) return 3;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  return 0;
}

int SendRequest(const char* title, const char* tag) {
  HWND manager = FindWindow(nullptr, title);
  if (!manager) return 2;
  HWND self = MakeWindow("BrevantTestRequester");
  char bytes[] = "from the client";
  COPYDATASTRUCT data{std::strtoul(tag, nullptr, 10), sizeof bytes, bytes};
  const LRESULT result =
      SendMessage(manager, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&data));
  DestroyWindow(self);
  return static_cast<int>(result);
}

bool StartManager(const char* folder, const char* title) {
  CString line = "\"" + orvex::GetProgramFolder() + "/Brevant\" -main -run";
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcess(nullptr, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &info))
    return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  // The manager notes the program that started it before it makes its window; gone earlier, this
  // program would leave it whichever process adopted it as its starter.
  return orvex::display::PumpUntil([&] { return FindWindow(nullptr, title) != nullptr; }, 20000);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "window") == 0) return RunWindow(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "request") == 0) return SendRequest(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "start") == 0) return StartManager(argv[2], argv[3]) ? 0 : 5;
  if (argc == 4 && std::strcmp(argv[1], "host") == 0)
    return StartManager(argv[2], argv[3]) ? RunWindow("BrevantTestHost") : 5;
  return 4;
}
