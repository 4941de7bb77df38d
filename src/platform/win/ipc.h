// Windows of other processes. Each process takes slots in the session folder: a slot is a range
// of window handles and a listening socket, so the handle alone tells which process to ask.
// A server thread answers other processes (finds, window facts, posted and sent messages); the
// client calls below reach the windows of other processes from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "core.h"
#include "platform/error.h"

namespace orvex::win::ipc {

struct HandleRange {
  DWORD first = 0;
  DWORD end = 0;  // one past the last value
};

// A fresh range of window handles (called with S().mutex held). The first call joins the
// session: it claims a slot and starts the server. Without a usable session folder the range is
// this process's own and no other process can reach its windows.
HandleRange ClaimRange();
// True when the handle lies in a slot that another process may hold.
bool IsForeign(HWND hwnd);

// Sends a message to a window of another process and waits for its window procedure to return,
// serving messages sent to this thread meanwhile unless `flags` has SMTO_BLOCK. False with the
// last error set when the message cannot cross (pointers other than WM_COPYDATA's block and
// WM_SETTEXT's text: ERROR_INVALID_PARAMETER), the window does not accept that private message
// from other processes (ERROR_ACCESS_DENIED), the window or its process is gone, or `timeoutMs`
// passed.
bool Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT flags, DWORD timeoutMs, LRESULT* result);
// Sends WM_COPYDATA blocks to a window of another process as one frame and waits until its
// procedure has taken all of them; `handled` gets how many it took, `results` their answers.
bool SendBatch(HWND hwnd, HWND from, const COPYDATASTRUCT* blocks, UINT count, DWORD timeoutMs, UINT* handled,
               LRESULT* results);
// SendBatch's two halves: the hand-over (a ticket, 0 on failure) and the answer, on the same thread.
std::uint64_t BeginBatch(HWND hwnd, HWND from, const COPYDATASTRUCT* blocks, UINT count, DWORD timeoutMs);
bool FinishBatch(std::uint64_t ticket, UINT* handled, LRESULT* results);
// Queues a message with plain number parameters for a window of another process (`notify`: as
// SendNotifyMessage, served ahead of posted messages); true once the window's process took it.
bool Post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool notify);

// The display thread's wait set also watches the connections of other processes: a message
// from another process then wakes that thread at once, where most of them are handled, instead
// of the server thread, which would only pass it on. Each connection is watched by the wait set
// first and by the server second, both exclusively, so that while the display thread waits the
// server thread is not woken as well; while it is busy the server thread reads as before.
void WatchConnectionsFrom(int epollFd);
// Whether an event of that wait set is a connection's, and reading what that connection brought.
bool IsConnectionEvent(std::uint64_t data);
void ServeConnection(std::uint64_t data);

struct WindowInfo {
  DWORD threadId = 0;
  DWORD processId = 0;
  std::uint64_t installation = 0;  // the key of the process's installation, 0 for none
  std::string text;
  std::string className;
};
bool QueryWindow(HWND hwnd, WindowInfo* info);
// The first top-level window of another process whose class (any case) and title match, leaving
// out windows kept to an installation other than ours; the processes are searched in slot order,
// starting after `after` when that is theirs.
HWND FindForeign(HWND after, LPCSTR className, LPCSTR title);

}  // namespace orvex::win::ipc
