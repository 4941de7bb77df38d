#include "platform/replywait.h"

#include <algorithm>
#include <chrono>

#include "platform/input.h"
#include "platform/sync.h"
#include "platform/window.h"

namespace orvex {

namespace {

constexpr DWORD kStepMs = 10;

bool IsHeldInput(const MSG& msg, HWND blocked) {
  const bool input = msg.message == WM_KEYDOWN || (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK);
  return input && blocked && msg.hwnd && (msg.hwnd == blocked || ::IsChild(blocked, msg.hwnd));
}

}  // namespace

bool WaitForReply(const ReplyWait& wait) {
  using Clock = std::chrono::steady_clock;
  if (WaitForSingleObject(wait.event, 0) == WAIT_OBJECT_0) return true;
  const auto deadline = Clock::now() + std::chrono::milliseconds(wait.timeoutMs);
  const HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  if (wait.blocked) ::SetCapture(wait.blocked);
  // The reply is most often a message to this thread that sets the event when handled: every
  // pass handles what has come, then sleeps only until the next message, the event or the step's
  // end, so the reply is taken the moment it arrives. The first pass runs even for a wait of no
  // time, taking a reply that is already queued.
  bool replied = false;
  for (;;) {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (IsHeldInput(msg, wait.blocked) || (wait.alsoDrop && wait.alsoDrop(msg))) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    // An event that resets itself is spent by the wait that sees it set: each one counts.
    replied = WaitForSingleObject(wait.event, 0) == WAIT_OBJECT_0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (replied || left <= 0) break;
    const DWORD step = static_cast<DWORD>(std::min<long long>(left, kStepMs));
    replied = ::MsgWaitForMultipleObjects(1, &wait.event, FALSE, step, QS_ALLINPUT) == WAIT_OBJECT_0;
    if (replied) break;
  }
  if (wait.blocked) ::ReleaseCapture();
  // No cursor set before the wait is no reason to hide the pointer after it.
  ::SetCursor(previous ? previous : ::LoadCursor(nullptr, IDC_ARROW));
  return replied;
}

}  // namespace orvex
