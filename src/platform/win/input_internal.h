// Routing of raw display input into window messages: mouse targets (capture, hit testing,
// activation, double clicks), keyboard focus, key state and input-method composition.
#pragma once

#include <string>

#include "core.h"

namespace orvex::win::input {

// ImeCommit is text an input-method framework committed: it always ends a composition.
enum class RawKind { MouseMove, MouseButton, Wheel, Key, Text, Editing, ImeCommit, Leave, FocusGained, FocusLost };

// One display event, in the coordinates of its top-level window (window coordinates).
struct RawEvent {
  RawKind kind = RawKind::MouseMove;
  HWND top = nullptr;
  POINT pt{};
  int button = 0;  // 1 left, 2 middle, 3 right
  bool down = false;
  int wheel = 0;  // notches, positive away from the user
  UINT vk = 0;
  UINT scan = 0;
  bool extended = false;
  bool repeat = false;
  std::string text;
  DWORD time = 0;
};

void Route(const RawEvent& event);
// What a button going down on `target` does before the button's own message: the window is
// asked how to activate (WM_MOUSEACTIVATE), and its top-level is activated when it says so.
// False when the click is to be eaten.
bool MouseActivate(HWND target, int hit, UINT downMsg);
// Keeps GetKeyState in step with the messages the thread takes from its queue.
void OnInputRemoved(const MSG& msg);
// The character TranslateMessage makes of a key that produces no text event (Enter, Backspace,
// Tab, Escape, Ctrl+letter); 0 for the others.
UINT ControlCharFor(UINT vk);
bool IsModifierKey(UINT vk);
void SetAsyncKey(UINT vk, bool down);
// Mouse buttons and modifier keys as MK_ flags.
WPARAM MouseKeyFlags();
// Forgets a window that is going away (tracking, last click).
void ForgetWindow(HWND hwnd);
// Ends the composition in `hwnd` with its preedit as the result, as when the user confirms it
// there; returns the text committed (empty when nothing was being composed).
std::string CompleteComposition(HWND hwnd);
// Ends the composition in `hwnd` without a result: the window is told the preedit is gone and the
// input method forgets it.
void CancelComposition(HWND hwnd);

}  // namespace orvex::win::input
