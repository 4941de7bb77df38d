// The user's hand and eyes on the X display for the browser's end-to-end tests: xdotool moves,
// clicks and types by XTEST, and where a window of the browser shows is where the window manager
// put its top-level window.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "browser_rig.h"
#include "platform/display.h"
#include "platform/win.h"
#include "xscreen.h"

namespace browser_hand {

// Runs the browser's loop until `done` holds; false when the time runs out first.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  return orvex::display::PumpUntil([&] { castimer_test::Pump(); return done(); }, timeoutMs);
}

inline void Hand(const std::string& actions) { ASSERT_EQ(std::system(("xdotool " + actions).c_str()), 0) << actions; }

inline std::string TitleOf(HWND hwnd) {
  char text[128] = "";
  ::GetWindowText(hwnd, text, sizeof text);
  return text;
}

// A window's rectangle on the X screen: inside its top-level as the window system has it, the
// top-level where the window manager put it.
inline RECT OnScreen(HWND hwnd) {
  const HWND top = ::GetAncestor(hwnd, GA_ROOT);
  xscreen::Box shown;
  EXPECT_TRUE(PumpUntil([&] { return xscreen::Find(TitleOf(top), &shown); }, 10000)) << TitleOf(top);
  RECT window, topWindow;
  ::GetWindowRect(hwnd, &window);
  ::GetWindowRect(top, &topWindow);
  ::OffsetRect(&window, shown.left - topWindow.left, shown.top - topWindow.top);
  return window;
}

inline POINT MiddleOnScreen(HWND hwnd) {
  const RECT r = OnScreen(hwnd);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace browser_hand
