// The X desktop as another program sees it, through a connection of the test's own: windows
// found by name anywhere in the window tree (tray icons and tooltips are no managed windows),
// where they are on the screen, and the window that has the focus. Xlib stays in deskx.cpp: its
// names clash with the window system's.
#pragma once

#include <string>
#include <vector>

namespace deskx {

struct Found {
  unsigned long window = 0;
  unsigned long parent = 0;
  bool onRoot = false;  // a child of the root window, not taken in by another program
  bool viewable = false;
  int left = 0;  // root coordinates
  int top = 0;
  int width = 0;
  int height = 0;
};

// False when no X display is there to read.
bool Open();
// The windows named `name` (_NET_WM_NAME, else WM_NAME), at any depth, in the tree's order.
std::vector<Found> FindNamed(const std::string& name);
// The name of the window the window manager says is active, empty when none is.
std::string ActiveName();

// Sets an X error handler that, as another library of the process may, passes every error on to
// the handler it replaced; runs `between` (the browser asking the desktop something, which puts
// its own handler back over that one); then asks for a window that is gone and puts the handler
// before back. Returns how often the error reached the passing handler: 1 when it ended there,
// more when the handlers passed it round (stopped at 100, where it would go round for good).
int TimesAnErrorIsPassedOn(void (*between)());

}  // namespace deskx
