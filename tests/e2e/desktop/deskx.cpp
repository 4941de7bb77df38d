/*
 * Reads the X server's window tree and root properties through one connection, opened on first use
 * and shared by every function here. Lookups by name walk the tree from the root window down,
 * while the active window comes from a root property. The error count swaps the process's X error
 * handler for one that counts, then restores it.
 */
#include "deskx.h"
#include "../browser/xwindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>


namespace deskx {
namespace {

::Display* g_display = nullptr;

void Search(::Window window, const std::string& name, std::vector<Found>* out) {
  XWindowAttributes attributes;
  if (xwindow::NameOf(g_display, window) == name && XGetWindowAttributes(g_display, window, &attributes)) {
    ::Window root = 0, parent = 0, child = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(g_display, window, &root, &parent, &children, &count) && children) XFree(children);
    int x = 0, y = 0;
    // The attributes place a window relative to its parent, so its own origin is translated
    // instead: 4,0 inside a parent at 1800,0 gives 1804,0.
    XTranslateCoordinates(g_display, window, root, 0, 0, &x, &y, &child);
    out->push_back(Found{window, parent, parent == root, attributes.map_state == IsViewable, x, y, attributes.width,
                         attributes.height});
  }
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(g_display, window, &root, &parent, &children, &count)) return;
  // Copied so that Xlib's array is freed before the recursion; a window without children gives an
  // empty list.
  const std::vector<::Window> list(children, children + count);
  if (children) XFree(children);
  for (::Window child : list) Search(child, name, out);
}

constexpr int kRoundsForGood = 100;
XErrorHandler g_passedTo = nullptr;
int g_passings = 0;

int PassOn(::Display* display, XErrorEvent* error) {
  // Counts before passing on, so the 100th call returns here and ends a loop between two handlers.
  if (++g_passings >= kRoundsForGood || !g_passedTo) return 0;
  return g_passedTo(display, error);
}

}  // namespace

int TimesAnErrorIsPassedOn(void (*between)()) {
  if (!Open()) return 0;
  const ::Window gone = XCreateSimpleWindow(g_display, DefaultRootWindow(g_display), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(g_display, gone);
  // Has the server finish the destroy before the handler is swapped, so the query below names a
  // window already gone.
  XSync(g_display, False);
  g_passings = 0;
  g_passedTo = XSetErrorHandler(&PassOn);
  between();
  XWindowAttributes attributes;
  XGetWindowAttributes(g_display, gone, &attributes);
  XSync(g_display, False);
  XSetErrorHandler(g_passedTo);
  return g_passings;
}

bool Open() {
  if (!g_display) g_display = XOpenDisplay(nullptr);
  return g_display != nullptr;
}

std::vector<Found> FindNamed(const std::string& name) {
  std::vector<Found> out;
  if (!Open()) return out;
  xwindow::GoneWindowsFail guard(g_display);
  Search(DefaultRootWindow(g_display), name, &out);
  return out;
}

std::string ActiveName() {
  if (!Open()) return "";
  xwindow::GoneWindowsFail guard(g_display);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window active = 0;
  const Atom property = XInternAtom(g_display, "_NET_ACTIVE_WINDOW", False);
  // Xlib hands over format 32 items as unsigned longs, even where those have 64 bits. A missing
  // property still returns Success, but with format 0.
  if (XGetWindowProperty(g_display, DefaultRootWindow(g_display), property, 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32 && count == 1)
    active = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return active ? xwindow::NameOf(g_display, active) : "";
}

}  // namespace deskx
