// The user's hand on the X display: xdotool sending the mouse and the keys by XTEST, at the places
// where the window manager shows the browser's windows.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/display.h"
#include "platform/win.h"
#include "xscreen.h"

namespace xhand {

// Runs xdotool with the actions; it ends once the X server has them.
inline void Hand(const std::string& actions) { ASSERT_EQ(std::system(("xdotool " + actions).c_str()), 0) << actions; }

inline std::string TitleOf(HWND hwnd) {
  char text[128] = "";
  ::GetWindowText(hwnd, text, sizeof text);
  return text;
}

// The middle of a window of the browser on the X screen; `pump` runs the browser's loop while
// the window manager shows its top-level window.
template <typename Pump>
POINT MiddleOnScreen(HWND hwnd, Pump pump) {
  const HWND top = ::GetAncestor(hwnd, GA_ROOT);
  xscreen::Box shown;
  EXPECT_TRUE(orvex::display::PumpUntil([&] { pump(); return xscreen::Find(TitleOf(top), &shown); }, 10000))
      << TitleOf(top);
  RECT window, topWindow;
  ::GetWindowRect(hwnd, &window);
  ::GetWindowRect(top, &topWindow);
  return POINT{shown.left + (window.left + window.right) / 2 - topWindow.left,
               shown.top + (window.top + window.bottom) / 2 - topWindow.top};
}

}  // namespace xhand
