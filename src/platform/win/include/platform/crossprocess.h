// Windows of other processes of the user session. Window handles are unique across them, and
// FindWindow, IsWindow, GetWindowText, GetWindowThreadProcessId, SendMessage(Timeout),
// SendNotifyMessage and PostMessage reach their windows. What crosses: WM_COPYDATA (the receiver
// gets its own copy of the block, valid during the call), WM_SETTEXT, and messages whose
// parameters are plain numbers (WM_NULL, WM_CLOSE, WM_QUIT, WM_COMMAND, WM_SYSCOMMAND). Other
// system messages carry pointers and are refused. Messages from WM_USER to 0xBFFF mean what each
// window makes of them, often pointers into its own process: they reach a window of another
// process only when that window accepts the number (AcceptFromOtherProcesses). Only processes of
// our own user can connect at all; this header tells a handler which of them sent or posted the
// message, so it can refuse programs that are not ours.
#pragma once

#include "platform/cstring.h"
#include "platform/messages.h"
#include "platform/types.h"

namespace orvex {

struct MessageSender {
  DWORD processId = 0;
  DWORD userId = 0;
  CString programPath;  // the sender's program file
};

// The sender of the message this thread handles now: the other process for a message sent or
// posted from there (SendMessage, SendMessageTimeout, SendNotifyMessage, PostMessage), else this
// process (also for what this thread sends to its own windows while handling it).
MessageSender GetMessageSender();
// True while the window procedure call this thread runs now handles a message sent from another
// thread or process; false for what this thread sends to its own windows, also while it handles
// such a message, and for posted messages.
bool HandlingSentFromElsewhere();
// Lets other processes send and post `message` (WM_USER..0xBFFF) to `hwnd`, as a plain number
// pair: accept only messages whose parameters are never pointers. FALSE for a message outside
// that range or a window that is not this process's.
BOOL AcceptFromOtherProcesses(HWND hwnd, UINT message);
// True when the sender runs as our user a program from our own program folder.
bool IsOwnProgram(const MessageSender& sender);
// True when `hwnd` is a window of the process that sent the message this thread handles now
// (of this process, for a message from this process). A sender whose earlier message named a
// window of the same process slot is not asked again while its connection lasts, so a requester
// that names its window with every request costs one question, not one a request.
bool IsWindowOfSender(HWND hwnd);

// Keeps a top-level window of this process to its installation (orvex::session::Installation):
// from now on other processes find it by class or title only when they belong to the same
// installation or have not said which they belong to. What one installation's programs look for
// by a fixed title (the channel manager) is then theirs alone. FALSE for a window that is not
// this process's, or while this process belongs to no installation.
BOOL KeepToInstallation(HWND hwnd);
// True unless the window's process and this one belong to different installations.
bool IsOfOurInstallation(HWND hwnd);

// Sends WM_COPYDATA blocks to one window in one hand-over: its procedure takes them one after the
// other, in order, each as a message sent by `from` (its wParam), and the call returns once the
// last has been handled, as `count` calls of SendMessageTimeout would. To a window of another
// process this is one exchange instead of one per block. Waits at most `timeoutMs` in all,
// serving messages sent to this thread meanwhile; `results` (may be null) gets each procedure's
// answer. Returns how many blocks were handled: `count`, or fewer with the last error set (the
// window is gone, the time ran out, a block too large).
UINT SendCopyDataBatch(HWND hwnd, HWND from, const COPYDATASTRUCT* blocks, UINT count, UINT timeoutMs,
                       LRESULT* results);

// SendCopyDataBatch in two halves, so that a thread handing batches over one after the other
// need not sleep for each answer: it takes the last one in before it hands over the next.
// BeginCopyDataBatch hands the blocks over (their bytes may be reused at once) and returns a
// ticket, or 0 when the hand-over is already over (a window of this process, or a failure), with
// `*handled` the blocks taken. FinishCopyDataBatch, on the same thread, returns how many blocks the
// ticket's window took, waiting for the answer only if it has not come, at most until `timeoutMs`
// after the beginning, and serving messages sent to this thread meanwhile.
ULONG_PTR BeginCopyDataBatch(HWND hwnd, HWND from, const COPYDATASTRUCT* blocks, UINT count, UINT timeoutMs,
                             UINT* handled);
UINT FinishCopyDataBatch(ULONG_PTR ticket);

}  // namespace orvex
