// The program the cross-process tests start. Modes:
//   peer <title> <other title>   find the other peer by class and title, exchange blocks and
//                                messages with it while it does the same, then close each other;
//                                exit 0 when every check held
//   window <title> <hwnd>        a window that answers the tests' messages; announces itself to
//                                the test's window <hwnd> and runs until it is closed
//   installed <title> <hwnd> <folder>
//                                as window, in the installation <folder>, its window kept to it
//   single <name> <ready name>   the launcher's single-instance check on the semaphore <name>;
//                                releases <ready name> once it holds it, then runs until closed
//   targets <hwnd>               windows that would act on pointers in private messages: one that
//                                reads the texts and frees the block the programs' messages carry,
//                                and a status bar, tree, list and tool bar; tells the test's window
//                                <hwnd> their handles and runs until it is closed
//   late <hwnd> <peer> <pid>     talks to window <peer>, closes it and waits for its process <pid>
//                                to end, then sends to the test's window <hwnd> from main and from
//                                a static's destructor after main, which also asks whether <peer>
//                                is a window; exits 0 when all went as it should
//   settext <hwnd> <bytes>       sends WM_SETTEXT with <bytes> characters to window <hwnd> and
//                                exits with 10 plus what the send returned
//   args <file> <args...>        writes its arguments to <file>, one a line, and exits with 7
//   exit <code>                  exits with <code>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "peer_protocol.h"
#include "platform/base.h"
#include "platform/commonctrl.h"
#include "platform/crossprocess.h"
#include "platform/listview.h"
#include "platform/session.h"
#include "platform/statusbar.h"
#include "platform/toolbar.h"
#include "platform/treeview.h"
#include "platform/win.h"

namespace {

int g_failures = 0;
const char* volatile g_phase = "start";
bool g_quit = false;  // WM_QUIT came while pumping
bool g_peerDone = false;
std::string g_otherTitle;
std::vector<WPARAM> g_posted;
DWORD g_postSender = 0;
LRESULT g_privateSeen = 0;  // private messages that reached the targets' procedures

int RunUntilQuit();

void Check(bool ok, const char* what) {
  if (ok) return;
  ++g_failures;
  std::fprintf(stderr, "ipc_peer %d: failed: %s\n", getpid(), what);
}

LRESULT OnCopyData(HWND from, const COPYDATASTRUCT* data) {
  if (!data) return 0;
  switch (data->dwData) {
    case ipcpeer::kTagBlock:
      Check(IsWindow(from), "the copy-data sender names a live window");
      if (!g_otherTitle.empty()) {
        char title[64];
        GetWindowText(from, title, sizeof title);
        Check(g_otherTitle == title, "the copy-data sender is the other peer");
      }
      return ipcpeer::Checksum(data->lpData, data->cbData);
    case ipcpeer::kTagSenderPid: return orvex::GetMessageSender().processId;
    case ipcpeer::kTagSenderIsOurs: return orvex::IsOwnProgram(orvex::GetMessageSender()) ? 1 : 0;
    case ipcpeer::kTagFromSender: return orvex::IsWindowOfSender(from) ? 1 : 0;
    case ipcpeer::kTagPostSender: return g_postSender;
    case ipcpeer::kTagPrivateSeen: return g_privateSeen;
    case ipcpeer::kTagSequence: {
      static LRESULT sequence = 0;
      return sequence++;
    }
    case ipcpeer::kTagHang:
      SendNotifyMessage(from, ipcpeer::kHanging, 0, 0);
      for (;;) pause();
  }
  return 0;
}

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COPYDATA: return OnCopyData(reinterpret_cast<HWND>(wp), reinterpret_cast<COPYDATASTRUCT*>(lp));
    case ipcpeer::kAddOne: return static_cast<LRESULT>(wp) + 1;
    case ipcpeer::kAskBack:
      return SendMessage(reinterpret_cast<HWND>(lp), ipcpeer::kAddOne, wp, 0) + 1000;
    case ipcpeer::kDone: g_peerDone = true; return 1;
    case ipcpeer::kAnswerThenSend: {
      const HWND back = reinterpret_cast<HWND>(wp);
      SendNotifyMessage(back, ipcpeer::kHold, 0, 0);
      ReplyMessage(1);
      DWORD_PTR result = 0;
      SendMessageTimeout(back, ipcpeer::kAfterAnswer, 0, 0, SMTO_NORMAL, 20000, &result);
      return 1;
    }
    case ipcpeer::kRecordPost:
      g_posted.push_back(wp);
      g_postSender = orvex::GetMessageSender().processId;
      return 0;
    case ipcpeer::kNotAccepted: ++g_privateSeen; return 0;
    case ipcpeer::kReportPosts: {
      LRESULT sequence = 0;
      for (WPARAM value : g_posted) sequence = sequence * 10 + static_cast<LRESULT>(value);
      SendMessage(reinterpret_cast<HWND>(wp), ipcpeer::kPostsReport, static_cast<WPARAM>(sequence), 0);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND MakeWindow(const char* title) {
  WNDCLASS wc{};
  wc.lpfnWndProc = PeerProc;
  wc.lpszClassName = ipcpeer::kClass;
  RegisterClass(&wc);
  HWND hwnd = CreateWindowEx(0, ipcpeer::kClass, title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  for (UINT msg : {ipcpeer::kAddOne, ipcpeer::kAskBack, ipcpeer::kDone, ipcpeer::kRecordPost, ipcpeer::kReportPosts,
                   ipcpeer::kAnswerThenSend})
    orvex::AcceptFromOtherProcesses(hwnd, msg);
  return hwnd;
}

// The targets act on what their private messages point to, as the programs' windows do: should
// one of them arrive from another process, its numbers would be read as addresses here.
LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WM_USER && msg < 0xC000) ++g_privateSeen;
  switch (msg) {
    case WM_COPYDATA: return OnCopyData(reinterpret_cast<HWND>(wp), reinterpret_cast<COPYDATASTRUCT*>(lp));
    case WM_USER + 1:
    case WM_USER + 2: return static_cast<LRESULT>(std::strlen(reinterpret_cast<const char*>(wp)));
    case WM_USER + 6:
      return static_cast<LRESULT>(std::strlen(reinterpret_cast<const char*>(wp)) +
                                  std::strlen(reinterpret_cast<const char*>(lp)));
    case WM_USER + 7: return *reinterpret_cast<const LRESULT*>(wp);
    case 2024: std::free(reinterpret_cast<void*>(lp)); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

WNDPROC g_controlProcs[4];
template <int N>
LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WM_USER && msg < 0xC000) ++g_privateSeen;
  return CallWindowProc(g_controlProcs[N], hwnd, msg, wp, lp);
}

int RunTargets(const char* announce) {
  InitCommonControls();
  WNDCLASS wc{};
  wc.lpfnWndProc = TargetProc;
  wc.lpszClassName = "OrvexIpcTarget";
  RegisterClass(&wc);
  HWND app = CreateWindowEx(0, wc.lpszClassName, "targets", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
  const char* classes[4] = {STATUSCLASSNAME, WC_TREEVIEW, WC_LISTVIEW, TOOLBARCLASSNAME};
  const WNDPROC counters[4] = {CountingProc<0>, CountingProc<1>, CountingProc<2>, CountingProc<3>};
  std::uint32_t handles[5] = {HandleToULong(app)};
  for (int i = 0; i < 4; ++i) {
    HWND control = CreateWindowEx(0, classes[i], "", WS_CHILD | WS_VISIBLE, 0, 40 * i, 200, 30, app, nullptr, nullptr,
                                  nullptr);
    if (!control) return 5;
    g_controlProcs[i] = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(counters[i])));
    handles[i + 1] = HandleToULong(control);
  }
  HWND test = ULongToHwnd(static_cast<DWORD>(std::strtoul(announce, nullptr, 10)));
  COPYDATASTRUCT data{ipcpeer::kTagTargets, sizeof handles, handles};
  SendMessage(test, WM_COPYDATA, reinterpret_cast<WPARAM>(app), reinterpret_cast<LPARAM>(&data));
  return RunUntilQuit();
}

void PumpOnce(DWORD waitMs) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
  MSG msg;
  while (!g_quit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    g_quit = msg.message == WM_QUIT;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// Our window may already be closed (and WM_QUIT taken) while PumpOnce ran.
int RunUntilQuit() {
  MSG msg{};
  while (!g_quit && GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void ExchangeBlocks(HWND self, HWND other) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{64}, std::size_t{4096}, std::size_t{1} << 20}) {
    const std::string block = ipcpeer::Pattern(size, static_cast<unsigned>(getpid()));
    COPYDATASTRUCT data{ipcpeer::kTagBlock, static_cast<DWORD>(size), size ? const_cast<char*>(block.data()) : nullptr};
    const LRESULT sum = SendMessage(other, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&data));
    Check(sum == ipcpeer::Checksum(block.data(), size), "the other peer saw the block as sent");
  }
}

void SendMany(HWND self, HWND other) {
  for (WPARAM i = 0; i < 200; ++i) {
    Check(SendMessage(other, ipcpeer::kAddOne, i, 0) == static_cast<LRESULT>(i) + 1, "a numbered message answered");
    if (i % 10 == 0) {
      const LRESULT back = SendMessage(other, ipcpeer::kAskBack, i, reinterpret_cast<LPARAM>(self));
      Check(back == static_cast<LRESULT>(i) + 1001, "a send made inside the other peer's handler came back");
    }
  }
}

// A deadlock ends the program after a minute, saying where it stood.
void OnAlarm(int) {
  const char* phase = g_phase;
  const bool told = write(2, "ipc_peer: stuck ", 16) > 0 && write(2, phase, std::strlen(phase)) > 0;
  _exit(told && write(2, "\n", 1) > 0 ? 3 : 4);
}

// True when `hwnd` is a top-level window of this process (EnumWindows lists only ours).
bool IsOurs(HWND hwnd) {
  std::pair<HWND, bool> search{hwnd, false};
  EnumWindows(
      [](HWND candidate, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<std::pair<HWND, bool>*>(lp);
        s->second = s->second || candidate == s->first;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.second;
}

int RunPeer(const char* title, const char* otherTitle) {
  signal(SIGALRM, OnAlarm);
  alarm(60);
  g_otherTitle = otherTitle;
  HWND self = MakeWindow(title);
  HWND other = nullptr;
  for (int i = 0; i < 2000 && !other; ++i) {
    other = FindWindow(ipcpeer::kClass, otherTitle);
    if (!other) PumpOnce(10);
  }
  if (!other) {
    std::fprintf(stderr, "ipc_peer: %s not found\n", otherTitle);
    return 2;
  }
  DWORD pid = 0;
  char text[64] = {};
  char className[64] = {};
  Check(GetWindowThreadProcessId(other, &pid) != 0 && pid != static_cast<DWORD>(getpid()), "the other window's process");
  Check(GetWindowText(other, text, sizeof text) > 0 && std::strcmp(text, otherTitle) == 0, "the other window's title");
  Check(GetClassName(other, className, sizeof className) > 0 && std::strcmp(className, ipcpeer::kClass) == 0,
        "the other window's class");
  Check(IsOurs(self) && !IsOurs(other), "handles are unique across processes");

  g_phase = "exchanging blocks";
  ExchangeBlocks(self, other);
  g_phase = "sending many";
  SendMany(self, other);
  g_phase = "telling done";
  SendMessage(other, ipcpeer::kDone, 0, 0);
  g_phase = "waiting for the other to be done";
  for (int i = 0; i < 2000 && !g_peerDone; ++i) PumpOnce(10);
  Check(g_peerDone, "the other peer finished");

  g_phase = "closing the other";
  SendMessage(other, WM_CLOSE, 0, 0);
  Check(!IsWindow(other), "WM_CLOSE destroyed the other window before the send returned");
  g_phase = "waiting to be closed";
  RunUntilQuit();  // our own window is closed by the other peer
  Check(!IsWindow(self), "the other peer closed this window");
  return g_failures ? 1 : 0;
}

int RunWindow(const char* title, const char* announce, const char* installation = nullptr) {
  if (installation) orvex::session::SetInstallation(installation);
  HWND self = MakeWindow(title);
  if (installation) Check(orvex::KeepToInstallation(self), "the window is kept to the installation");
  HWND test = ULongToHwnd(static_cast<DWORD>(std::strtoul(announce, nullptr, 10)));
  SendMessage(test, ipcpeer::kAnnounce, reinterpret_cast<WPARAM>(self), getpid());
  return RunUntilQuit();
}

int RunSingle(const char* name, const char* readyName) {
  if (HANDLE running = OpenSemaphore(SEMAPHORE_MODIFY_STATE, FALSE, name)) {
    CloseHandle(running);
    return -1;
  }
  HANDLE mine = CreateSemaphore(nullptr, 0, 1, name);
  if (!mine) return -1;
  HANDLE ready = OpenSemaphore(SEMAPHORE_MODIFY_STATE, FALSE, readyName);
  MakeWindow("single");
  if (ready) ReleaseSemaphore(ready, 1, nullptr);
  const int code = RunUntilQuit();
  CloseHandle(mine);
  return code;
}

int RunArgs(int argc, char** argv) {
  FILE* out = std::fopen(argv[2], "w");
  if (!out) return 1;
  for (int i = 3; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  std::fclose(out);
  return 7;
}

}  // namespace

// Sends from a destructor that runs after this thread's thread_local objects are gone: asks
// after a window whose process has ended since this thread last talked to it, then the test.
struct LateSender {
  HWND test = nullptr;
  HWND gone = nullptr;
  ~LateSender() {
    if (!test) return;
    if (IsWindow(gone)) _exit(4);
    if (SendMessage(test, ipcpeer::kAddOne, 41, 0) != 42) _exit(3);
  }
};
LateSender g_lateSender;

int RunLate(const char* test, const char* other, const char* otherPid) {
  HWND to = ULongToHwnd(static_cast<DWORD>(std::strtoul(test, nullptr, 10)));
  HWND peer = ULongToHwnd(static_cast<DWORD>(std::strtoul(other, nullptr, 10)));
  const pid_t peerPid = static_cast<pid_t>(std::strtol(otherPid, nullptr, 10));
  if (SendMessage(peer, ipcpeer::kAddOne, 1, 0) != 2) return 2;  // a kept link to the peer
  SendMessage(peer, WM_CLOSE, 0, 0);
  for (int i = 0; i < 1000 && kill(peerPid, 0) == 0; ++i) usleep(10000);
  if (SendMessage(to, ipcpeer::kAddOne, 1, 0) != 2) return 2;
  g_lateSender.test = to;
  g_lateSender.gone = peer;
  return 0;
}

int RunSetText(const char* window, const char* bytes) {
  HWND to = ULongToHwnd(static_cast<DWORD>(std::strtoul(window, nullptr, 10)));
  const std::string text(std::strtoul(bytes, nullptr, 10), 'x');
  return 10 + static_cast<int>(SendMessage(to, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "settext" && argc == 4) return RunSetText(argv[2], argv[3]);
  if (mode == "peer" && argc == 4) return RunPeer(argv[2], argv[3]);
  if (mode == "window" && argc == 4) return RunWindow(argv[2], argv[3]);
  if (mode == "installed" && argc == 5) return RunWindow(argv[2], argv[3], argv[4]);
  if (mode == "single" && argc == 4) return RunSingle(argv[2], argv[3]);
  if (mode == "targets" && argc == 3) return RunTargets(argv[2]);
  if (mode == "late" && argc == 5) return RunLate(argv[2], argv[3], argv[4]);
  if (mode == "args" && argc >= 3) return RunArgs(argc, argv);
  if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
  std::fprintf(stderr, "usage: ipc_peer peer|window|targets|single|late|settext|args|exit ...\n");
  return 64;
}
