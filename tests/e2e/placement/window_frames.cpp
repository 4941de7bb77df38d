/*
 * Asks the X server about windows over a connection of its own: what the window manager publishes
 * on the root window (work area, client list, stacking, active window), and where windows and
 * their frames stand. Nothing is cached, so each call gives the state of that moment and callers
 * can poll. Connected() must hold before the other queries, apart from Screen, which checks the
 * display itself. Find turns a title into the window id that Client and Frame take; its 0 for "not
 * found" gives no box in either.
 */
#include "window_frames.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace placement_test {

namespace {

// A window listed a moment ago may be gone when its properties are read (a dialog closing): on the
// test's own connection that error means "no such window", not the end of the process. Errors on
// any other connection (the windows' own) go where they went before.
::Display* g_ours = nullptr;
XErrorHandler g_before = nullptr;
int IgnoreOurs(::Display* display, XErrorEvent* error) {
  if (display == g_ours || !g_before) return 0;
  return g_before(display, error);
}

}  // namespace

struct WindowFrames::Connection {
  ::Display* display = XOpenDisplay(nullptr);
  Connection() {
    if (!display) return;
    g_ours = display;
    // The handler is process-wide. For a second Connection the one returned is IgnoreOurs itself,
    // and keeping that in g_before would make it call itself without end.
    XErrorHandler before = XSetErrorHandler(&IgnoreOurs);
    if (before != &IgnoreOurs) g_before = before;
  }
  ~Connection() {
    if (!display) return;
    if (g_ours == display) g_ours = nullptr;
    XCloseDisplay(display);
  }

  // Xlib hands over format 32 items as an array of C long, even where long has 64 bits, hence the
  // casts. An absent property or one of another type gives an empty vector.
  std::vector<long> Cardinals(::Window window, const char* name, Atom kind) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, kind, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32)
      out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    return out;
  }

  std::string Title(::Window window) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
      title.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return title;
  }
};

WindowFrames::WindowFrames() : m_x(std::make_unique<Connection>()) {}
WindowFrames::~WindowFrames() = default;
bool WindowFrames::Connected() const { return m_x->display != nullptr; }

std::optional<Box> WindowFrames::WorkArea() const {
  const std::vector<long> area = m_x->Cardinals(DefaultRootWindow(m_x->display), "_NET_WORKAREA", XA_CARDINAL);
  if (area.size() < 4) return std::nullopt;
  // The property holds x, y, width and height, so 0,20,1280,780 becomes the box 0,20,1280,800.
  return Box{area[0], area[1], area[0] + area[2], area[1] + area[3]};
}

unsigned long WindowFrames::Find(const std::string& title) const {
  for (long id : m_x->Cardinals(DefaultRootWindow(m_x->display), "_NET_CLIENT_LIST", XA_WINDOW))
    if (m_x->Title(static_cast<::Window>(id)) == title) return static_cast<unsigned long>(id);
  return 0;
}

std::optional<Box> WindowFrames::Client(unsigned long window) const {
  XWindowAttributes a{};
  ::Window child = 0;
  int x = 0, y = 0;
  ::Display* d = m_x->display;
  // Once framed, a window's own x and y count from its parent, so its origin is translated to the
  // root.
  if (!window || !XGetWindowAttributes(d, window, &a) ||
      !XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child))
    return std::nullopt;
  return Box{x, y, x + a.width, y + a.height};
}

std::optional<Box> WindowFrames::Frame(unsigned long window) const {
  ::Display* d = m_x->display;
  const ::Window root = DefaultRootWindow(d);
  ::Window at = window;
  // Climbs to the ancestor directly below the root, which is the frame. A window that is itself
  // there has not been framed yet and gives nothing.
  for (;;) {
    ::Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!at || !XQueryTree(d, at, &rootOut, &parent, &children, &count)) return std::nullopt;
    if (children) XFree(children);
    if (parent == root) break;
    at = parent;
  }
  XWindowAttributes a{};
  if (at == window || !XGetWindowAttributes(d, at, &a) || a.map_state != IsViewable) return std::nullopt;
  // Width and height leave out the X border, while x and y are its outer corner: 200 wide with a
  // border of 1 ends at x + 202.
  return Box{a.x, a.y, a.x + a.width + 2 * a.border_width, a.y + a.height + 2 * a.border_width};
}

std::vector<unsigned long> WindowFrames::Stacking() const {
  std::vector<unsigned long> out;
  for (long id : m_x->Cardinals(DefaultRootWindow(m_x->display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW))
    out.push_back(static_cast<unsigned long>(id));
  return out;
}

unsigned long WindowFrames::Active() const {
  const std::vector<long> active = m_x->Cardinals(DefaultRootWindow(m_x->display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return active.empty() ? 0 : static_cast<unsigned long>(active.front());
}

unsigned long WindowFrames::TopAt(long x, long y) const {
  const std::vector<unsigned long> stack = Stacking();
  // The list runs from bottom to top, so the search starts at its end; windows without a viewable
  // frame are passed over.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    const auto frame = Frame(*it);
    if (frame && x >= frame->left && x < frame->right && y >= frame->top && y < frame->bottom) return *it;
  }
  return 0;
}

bool WindowFrames::Screen(std::vector<std::uint32_t>& pixels, int& width, int& height) const {
  ::Display* d = m_x->display;
  XWindowAttributes a{};
  if (!d || !XGetWindowAttributes(d, DefaultRootWindow(d), &a)) return false;
  XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return false;
  width = a.width;
  height = a.height;
  // Rows are packed without padding: at width 1280, pixel (5,2) is at index 2565.
  pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
  XDestroyImage(image);
  return true;
}

}  // namespace placement_test
