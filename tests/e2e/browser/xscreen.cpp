#include "xscreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstddef>

namespace xscreen {
namespace {

::Display* g_display = nullptr;

int IgnoreError(::Display*, XErrorEvent*) { return 0; }

// A window the test asks about may go between the window manager's list and the question (a box
// closing, a screen ending): the question then fails, as for no such window, instead of Xlib
// ending the program. Xlib's handler is the process's, so it is swapped back at once.
class GoneWindowsFail {
 public:
  GoneWindowsFail() : m_previous(XSetErrorHandler(IgnoreError)) {}
  ~GoneWindowsFail() {
    XSync(g_display, False);
    XSetErrorHandler(m_previous);
  }
  GoneWindowsFail(const GoneWindowsFail&) = delete;
  GoneWindowsFail& operator=(const GoneWindowsFail&) = delete;

 private:
  XErrorHandler m_previous;
};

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
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    out.assign(windows, windows + count);
  }
  if (data) XFree(data);
  return out;
}

std::string TitleOf(::Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  const Atom name = XInternAtom(g_display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(g_display, "UTF8_STRING", False);
  if (XGetWindowProperty(g_display, window, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data)
    title.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return title;
}

::Window Titled(const std::string& title) {
  for (::Window window : WindowList("_NET_CLIENT_LIST"))
    if (TitleOf(window) == title) return window;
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
    const auto* bytes = reinterpret_cast<const std::uint32_t*>(grabbed->data + static_cast<std::ptrdiff_t>(y) * grabbed->bytes_per_line);
    for (int x = 0; x < image.width; ++x)
      row[x] = (plain ? bytes[x] : static_cast<std::uint32_t>(XGetPixel(grabbed, x, y))) & 0xFFFFFFu;
  }
  XDestroyImage(grabbed);
  return image;
}

bool Find(const std::string& title, Box* box) {
  if (!Open()) return false;
  GoneWindowsFail guard;
  const ::Window window = Titled(title);
  XWindowAttributes attributes{};
  if (!window || !XGetWindowAttributes(g_display, window, &attributes) || attributes.map_state != IsViewable)
    return false;
  int x = 0, y = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(g_display, window, DefaultRootWindow(g_display), 0, 0, &x, &y, &child)) return false;
  *box = Box{x, y, x + attributes.width, y + attributes.height};
  return true;
}

std::string TransientFor(const std::string& title) {
  if (!Open()) return "";
  GoneWindowsFail guard;
  const ::Window window = Titled(title);
  ::Window owner = 0;
  if (!window || !XGetTransientForHint(g_display, window, &owner) || !owner) return "";
  return TitleOf(owner);
}

std::vector<std::string> Stacking() {
  std::vector<std::string> titles;
  if (!Open()) return titles;
  GoneWindowsFail guard;
  for (::Window window : WindowList("_NET_CLIENT_LIST_STACKING")) titles.push_back(TitleOf(window));
  return titles;
}

bool Viewable(const std::string& title) {
  if (!Open()) return false;
  GoneWindowsFail guard;
  const ::Window window = Titled(title);
  XWindowAttributes attributes{};
  return window && XGetWindowAttributes(g_display, window, &attributes) && attributes.map_state == IsViewable;
}

}  // namespace xscreen
