// What the tests' own readers of the X display ask of a window, through Xlib: kept apart from the
// window system's headers, whose names clash with Xlib's.
#pragma once

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace xwindow {

inline int IgnoreError(::Display*, XErrorEvent*) { return 0; }

// A window the test asks about may go between the window manager's list and the question (a box
// closing, a screen ending): the question then fails, as for no such window, instead of Xlib
// ending the program. Xlib's handler is the process's, so it is swapped back at once.
class GoneWindowsFail {
 public:
  explicit GoneWindowsFail(::Display* display) : m_display(display), m_previous(XSetErrorHandler(IgnoreError)) {}
  ~GoneWindowsFail() {
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
  }
  GoneWindowsFail(const GoneWindowsFail&) = delete;
  GoneWindowsFail& operator=(const GoneWindowsFail&) = delete;

 private:
  ::Display* m_display;
  XErrorHandler m_previous;
};

// The window's title as the window manager shows it.
inline std::string NameOf(::Display* display, ::Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  const Atom property = XInternAtom(display, "_NET_WM_NAME", False);
  if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 8)
    name.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  if (!name.empty()) return name;
  // Programs of the older toolkits name their windows in WM_NAME only.
  char* old = nullptr;
  if (XFetchName(display, window, &old) && old) name = old;
  if (old) XFree(old);
  return name;
}

// Asks `done` at once and again whenever the display has sent something (it reads what came),
// until it answers true; false when the (generous) deadline passes first.
inline bool AwaitDisplay(::Display* display, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    if (done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(std::min<long long>(left, 1000)));
  }
}

}  // namespace xwindow
