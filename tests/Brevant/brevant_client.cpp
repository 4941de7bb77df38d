// The program the manager's multi-process tests start as its client. Modes:
//   window <class>               a top-level window of that class (a stand-in for the browser or
//                                designer) that runs until it is closed; exit 0
//   request <manager title> <tag>
//                                sends the manager a request with that tag and a few bytes from a
//                                window of its own; exits with the manager's answer (0 or 1), or
//                                2 when there is no manager window
//   find <manager title>         waits (20 s at most) for the manager's window and writes its
//                                handle and process id ("HANDLE PID"); exit 0, or 2 when none came
//   start <folder> <title>       starts the manager in <folder> and exits as soon as its window
//                                <title> is up (exit 0), so the manager has noted its starter
//   host <folder> <title>        starts the manager in <folder> as the application library does,
//                                then runs a window of class BrevantTestHost until it is closed
//   app <config> <title> <count> <count> times: makes the application object of <config> (which
//                                starts the manager), sends it a request on channel 7 at once, as
//                                a form does on opening, waits for the reply and ends the
//                                application (which closes the manager); exits with the number of
//                                requests that got no reply
//   appuse <config> <title>      makes the application object of <config>, sends the manager a
//                                request on channel 7, waits for its reply and ends the
//                                application; exit 0 when the reply came
//   apphost <config> <title>     as appuse, but runs a window of class BrevantTestHost between the
//                                reply and the end of the application, until it is closed
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Application/Application.h"
#include "api/Channel.h"
#include "platform/base.h"
#include "platform/display.h"
#include "platform/win.h"

namespace {

std::string g_reply;
HWND g_main = nullptr;  // the window whose end ends the program

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data && data->dwData == COPYDATA_CHANNEL_REPLY && data->cbData > sizeof(ChannelPacketHeader))
      g_reply.assign(static_cast<const char*>(data->lpData) + sizeof(ChannelPacketHeader),
                     data->cbData - sizeof(ChannelPacketHeader) - 1);
    return 1;
  }
  if (message == WM_DESTROY && hwnd == g_main) {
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
  if (!(g_main = MakeWindow(windowClass))) return 3;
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

int FindManager(const char* title) {
  HWND manager = nullptr;
  if (!orvex::display::PumpUntil([&] { return (manager = FindWindow(nullptr, title)) != nullptr; }, 20000)) return 2;
  DWORD pid = 0;
  GetWindowThreadProcessId(manager, &pid);
  std::printf("%lu %lu\n", static_cast<unsigned long>(HandleToULong(manager)), static_cast<unsigned long>(pid));
  return 0;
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

// Sends the manager titled `title` a request on channel 7 from `self` and waits for the channel's
// echo; what went wrong, or null.
const char* RequestEcho(HWND self, const char* title, const std::string& bytes) {
  g_reply.clear();
  const HWND manager = FindWindow(nullptr, title);
  if (!manager) return "found no manager";
  COPYDATASTRUCT data{7, static_cast<DWORD>(bytes.size()), const_cast<char*>(bytes.data())};
  if (!SendMessage(manager, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&data)))
    return "was not taken";
  if (!orvex::display::PumpUntil([&] { return g_reply == bytes; }, 10000)) return "got no reply";
  return nullptr;
}

int RunApplications(const char* config, const char* title, int count) {
  HWND self = MakeWindow("BrevantTestRequester");
  int unanswered = 0;
  for (int i = 0; i < count; ++i) {
    IApplication* application = CreateApplication(config);
    if (!application) return 100;
    if (const char* failure = RequestEcho(self, title, "early " + std::to_string(i))) {
      ++unanswered;
      std::fprintf(stderr, "brevant_client: request %d %s\n", i, failure);
    }
    DestroyApplication(application);
  }
  DestroyWindow(self);
  return unanswered;
}

int UseApplication(const char* config, const char* title, bool host) {
  IApplication* application = CreateApplication(config);
  if (!application) return 100;
  HWND self = MakeWindow("BrevantTestRequester");
  const char* failure = RequestEcho(self, title, "from an application");
  if (failure) std::fprintf(stderr, "brevant_client: the request %s\n", failure);
  DestroyWindow(self);
  if (host) RunWindow("BrevantTestHost");
  DestroyApplication(application);
  return failure ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "window") == 0) return RunWindow(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "request") == 0) return SendRequest(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "find") == 0) return FindManager(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "start") == 0) return StartManager(argv[2], argv[3]) ? 0 : 5;
  if (argc == 5 && std::strcmp(argv[1], "app") == 0) return RunApplications(argv[2], argv[3], std::atoi(argv[4]));
  if (argc == 4 && std::strcmp(argv[1], "appuse") == 0) return UseApplication(argv[2], argv[3], false);
  if (argc == 4 && std::strcmp(argv[1], "apphost") == 0) return UseApplication(argv[2], argv[3], true);
  if (argc == 4 && std::strcmp(argv[1], "host") == 0)
    return StartManager(argv[2], argv[3]) ? RunWindow("BrevantTestHost") : 5;
  return 4;
}
