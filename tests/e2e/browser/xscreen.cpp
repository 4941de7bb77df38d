/*
 * Answers questions about the X display over one connection, which Open makes on first use and
 * g_display keeps for later calls. Questions about a window turn its title into a window id
 * through the window manager's list on the root window, then ask Xlib about that id. An error
 * guard spans both steps, since the window may go in between. Without a display the answers are
 * empty or false.
 */
#include "xscreen.h"
#include "xwindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstddef>

namespace xscreen {
namespace {

::Display* g_display = nullptr;

// Needs g_display open. A property that is missing or of another type gives an empty list.
std::vector<::Window> WindowList(const char* property) {
  std::vector<::Window> out;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom name = XInternAtom(g_display, property, False);
  if (XGetWindowProperty(g_display, DefaultRootWindow(g_display), name, 0, 4096, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands out format 32 items as longs, 8 bytes each on 64-bit Linux, so reading them as
    // 32-bit values would split the ids.
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    out.assign(windows, windows + count);
  }
  if (data) XFree(data);
  return out;
}

::Window Titled(const std::string& title) {
  // When several windows share the title, the first in the list wins.
  for (::Window window : WindowList("_NET_CLIENT_LIST"))
    if (xwindow::NameOf(g_display, window) == title) return window;
  return 0;
}

}  // namespace

bool Open() {
  if (!g_display) g_display = XOpenDisplay(nullptr);
  return g_display != nullptr;
}

Image Grab(const Box& box) {
  Image image;
  if (!Open()) return image;
  const int screenWidth = DisplayWidth(g_display, DefaultScreen(g_display));
  const int screenHeight = DisplayHeight(g_display, DefaultScreen(g_display));
  // XGetImage fails on a rectangle reaching off the screen, so the box is clipped: left -10, right
  // 50 gives left 0, width 50.
  image.left = std::max(0, box.left);
  image.top = std::max(0, box.top);
  image.width = std::min(screenWidth, box.right) - image.left;
  image.height = std::min(screenHeight, box.bottom) - image.top;
  if (image.width <= 0 || image.height <= 0) return Image{};
  XImage* grabbed = XGetImage(g_display, DefaultRootWindow(g_display), image.left, image.top,
                              static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), AllPlanes,
                              ZPixmap);
  if (!grabbed) return Image{};
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  const bool plain = grabbed->bits_per_pixel == 32 && grabbed->byte_order == LSBFirst;
  for (int y = 0; y < image.height; ++y) {
    std::uint32_t* row = &image.pixels[static_cast<std::size_t>(y) * image.width];
    // Rows are bytes_per_line apart, which may include padding beyond the pixels.
    const auto* bytes = reinterpret_cast<const std::uint32_t*>(grabbed->data + static_cast<std::ptrdiff_t>(y) * grabbed->bytes_per_line);
    for (int x = 0; x < image.width; ++x)
      row[x] = (plain ? bytes[x] : static_cast<std::uint32_t>(XGetPixel(grabbed, x, y))) & 0xFFFFFFu;
  }
  XDestroyImage(grabbed);
  return image;
}

bool Find(const std::string& title, Box* box) {
  if (!Open()) return false;
  xwindow::GoneWindowsFail guard(g_display);
  const ::Window window = Titled(title);
  XWindowAttributes attributes{};
  if (!window || !XGetWindowAttributes(g_display, window, &attributes) || attributes.map_state != IsViewable)
    return false;
  int x = 0, y = 0;
  ::Window child = 0;
  // A window manager's frame may be the window's parent, so its own x and y would not be screen
  // coordinates; its corner is translated to the root instead.
  if (!XTranslateCoordinates(g_display, window, DefaultRootWindow(g_display), 0, 0, &x, &y, &child)) return false;
  *box = Box{x, y, x + attributes.width, y + attributes.height};
  return true;
}

std::string TransientFor(const std::string& title) {
  if (!Open()) return "";
  xwindow::GoneWindowsFail guard(g_display);
  const ::Window window = Titled(title);
  ::Window owner = 0;
  if (!window || !XGetTransientForHint(g_display, window, &owner) || !owner) return "";
  return xwindow::NameOf(g_display, owner);
}

std::vector<std::string> Stacking() {
  std::vector<std::string> titles;
  if (!Open()) return titles;
  xwindow::GoneWindowsFail guard(g_display);
  // A window that goes meanwhile keeps its place with an empty title.
  for (::Window window : WindowList("_NET_CLIENT_LIST_STACKING"))
    titles.push_back(xwindow::NameOf(g_display, window));
  return titles;
}

bool Viewable(const std::string& title) {
  if (!Open()) return false;
  xwindow::GoneWindowsFail guard(g_display);
  const ::Window window = Titled(title);
  XWindowAttributes attributes{};
  return window && XGetWindowAttributes(g_display, window, &attributes) && attributes.map_state == IsViewable;
}

}  // namespace xscreen
