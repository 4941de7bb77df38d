#include "platform/replywait.h"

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
  if (WaitForSingleObject(wait.event, kStepMs) == WAIT_OBJECT_0) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait.timeoutMs);
  const HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  if (wait.blocked) ::SetCapture(wait.blocked);
  bool replied = false;
  while (!replied && std::chrono::steady_clock::now() < deadline) {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (IsHeldInput(msg, wait.blocked) || (wait.alsoDrop && wait.alsoDrop(msg))) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    replied = ::MsgWaitForMultipleObjects(1, &wait.event, FALSE, kStepMs, QS_ALLINPUT) == WAIT_OBJECT_0;
  }
  if (wait.blocked) ::ReleaseCapture();
  ::SetCursor(previous);
  return replied;
}

}  // namespace orvex
