// Starting the helper program ipc_peer and waiting for it with bounded waits, and a window in the
// test process that the helpers talk to.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "peer_protocol.h"
#include "platform/base.h"
#include "platform/crossprocess.h"
#include "platform/win.h"

namespace ipctest {

inline std::string PeerProgram() { return std::string(ORVEX_BIN_DIR) + "/ipc_peer"; }

// Starts ipc_peer with the command-line tail `args`; the process handle, or NULL.
inline HANDLE StartPeer(const std::string& args, DWORD* pid = nullptr) {
  std::string line = "\"" + PeerProgram() + "\" " + args;
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return nullptr;
  }
  CloseHandle(info.hThread);
  if (pid) *pid = info.dwProcessId;
  return info.hProcess;
}

// The exit code once the process has ended, or STILL_ACTIVE when it did not end within `ms`.
inline DWORD ExitCodeAfter(HANDLE process, DWORD ms = 30000) {
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(process, ms) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  return code;
}

// Runs this thread's messages until `done` holds; false when `ms` pass first.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  return true;
}

// What the test's window has been told by the helpers.
struct Inbox {
  HWND announced = nullptr;
  DWORD announcedPid = 0;
  LRESULT postsReport = -1;
  std::function<void()> onHanging;
  int addOnes = 0;            // kAddOne messages answered
  std::vector<HWND> targets;  // the helper's targets: its window, status bar, tree, list, tool bar
  std::vector<std::string> order;  // "hold", "after" and what the test adds, as they happened
};

inline Inbox& TheInbox() {
  static Inbox inbox;
  return inbox;
}

inline LRESULT CALLBACK InboxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Inbox& inbox = TheInbox();
  switch (msg) {
    case ipcpeer::kAnnounce:
      inbox.announced = reinterpret_cast<HWND>(wp);
      inbox.announcedPid = static_cast<DWORD>(lp);
      return 1;
    case ipcpeer::kAddOne: ++inbox.addOnes; return static_cast<LRESULT>(wp) + 1;
    case ipcpeer::kPostsReport: inbox.postsReport = static_cast<LRESULT>(wp); return 0;
    case ipcpeer::kHold: {
      // Busy until the helper's next message is waiting for this thread: by then the helper's
      // answer, written before that message, waits too, and this thread finds both at once.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
      inbox.order.push_back("hold");
      return 0;
    }
    case ipcpeer::kAfterAnswer: inbox.order.push_back("after"); return 0;
    case ipcpeer::kHanging:
      if (inbox.onHanging) inbox.onHanging();
      return 0;
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
      if (!data || data->dwData != ipcpeer::kTagTargets) return 0;
      const auto* handles = static_cast<const std::uint32_t*>(data->lpData);
      for (DWORD i = 0; i < data->cbData / 4; ++i) inbox.targets.push_back(ULongToHwnd(handles[i]));
      return 1;
    }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// Each test gets a window of its own and ends every helper it started.
class CrossProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    TheInbox() = Inbox{};
    WNDCLASS wc{};
    wc.lpfnWndProc = InboxProc;
    wc.lpszClassName = "IpcTestInbox";
    RegisterClass(&wc);
    m_window = CreateWindowEx(0, "IpcTestInbox", "inbox", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_window, nullptr);
    for (UINT msg : {ipcpeer::kAnnounce, ipcpeer::kAddOne, ipcpeer::kPostsReport, ipcpeer::kHanging})
      orvex::AcceptFromOtherProcesses(m_window, msg);
  }

  void TearDown() override {
    for (HANDLE process : m_processes) {
      TerminateProcess(process, 1);
      WaitForSingleObject(process, 10000);
      CloseHandle(process);
    }
    DestroyWindow(m_window);
    TheInbox() = Inbox{};
  }

  // Starts a helper window titled `title` and waits until it has announced itself.
  HWND StartWindowPeer(const std::string& title, HANDLE* process = nullptr, DWORD* pid = nullptr) {
    TheInbox().announced = nullptr;
    HANDLE started = StartPeer("window \"" + title + "\" " + std::to_string(HandleToULong(m_window)), pid);
    if (!started) return nullptr;
    m_processes.push_back(started);
    if (process) *process = started;
    if (!PumpUntil([] { return TheInbox().announced != nullptr; })) return nullptr;
    return TheInbox().announced;
  }

  // Starts the helper's targets and waits until it has named them.
  bool StartTargets(HANDLE* process = nullptr) {
    HANDLE started = StartPeer("targets " + std::to_string(HandleToULong(m_window)));
    if (!started) return false;
    m_processes.push_back(started);
    if (process) *process = started;
    return PumpUntil([] { return TheInbox().targets.size() == 5; });
  }

  HWND m_window = nullptr;
  std::vector<HANDLE> m_processes;
};

}  // namespace ipctest
