// What both placement suites ask of the window layer beside the X server's view of the frames:
// a window's title, and the work area once the window manager has announced it.
#pragma once

#include <optional>

#include "platform/display.h"
#include "platform/mfc.h"
#include "window_frames.h"

namespace placement_test {

inline CString TitleOf(HWND hwnd) {
  char buffer[256] = {};
  ::GetWindowText(hwnd, buffer, sizeof buffer);
  return buffer;
}

// The work area, waited for while the display's events are pumped; nothing when the manager has
// announced none within 20 s.
inline std::optional<Box> AnnouncedWorkArea(const WindowFrames& frames) {
  std::optional<Box> work;
  orvex::display::PumpUntil([&] { return (work = frames.WorkArea()).has_value(); }, 20000);
  return work;
}

}  // namespace placement_test
