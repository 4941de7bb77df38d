#include "deskx.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>


namespace deskx {
namespace {

::Display* g_display = nullptr;

int IgnoreError(::Display*, XErrorEvent*) { return 0; }

// A window may go while the tree is walked: the question then fails as for no such window.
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

std::string NameOf(::Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  const Atom property = XInternAtom(g_display, "_NET_WM_NAME", False);
  if (XGetWindowProperty(g_display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 8)
    name.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  if (!name.empty()) return name;
  // Programs of the older toolkits name their windows in WM_NAME only.
  char* old = nullptr;
  if (XFetchName(g_display, window, &old) && old) name = old;
  if (old) XFree(old);
  return name;
}

void Search(::Window window, const std::string& name, std::vector<Found>* out) {
  XWindowAttributes attributes;
  if (NameOf(window) == name && XGetWindowAttributes(g_display, window, &attributes)) {
    ::Window root = 0, parent = 0, child = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(g_display, window, &root, &parent, &children, &count) && children) XFree(children);
    int x = 0, y = 0;
    XTranslateCoordinates(g_display, window, root, 0, 0, &x, &y, &child);
    out->push_back(Found{window, parent, parent == root, attributes.map_state == IsViewable, x, y, attributes.width,
                         attributes.height});
  }
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(g_display, window, &root, &parent, &children, &count)) return;
  const std::vector<::Window> list(children, children + count);
  if (children) XFree(children);
  for (::Window child : list) Search(child, name, out);
}

}  // namespace

bool Open() {
  if (!g_display) g_display = XOpenDisplay(nullptr);
  return g_display != nullptr;
}

std::vector<Found> FindNamed(const std::string& name) {
  std::vector<Found> out;
  if (!Open()) return out;
  GoneWindowsFail guard;
  Search(DefaultRootWindow(g_display), name, &out);
  return out;
}

std::string ActiveName() {
  if (!Open()) return "";
  GoneWindowsFail guard;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window active = 0;
  const Atom property = XInternAtom(g_display, "_NET_ACTIVE_WINDOW", False);
  if (XGetWindowProperty(g_display, DefaultRootWindow(g_display), property, 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32 && count == 1)
    active = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return active ? NameOf(active) : "";
}

}  // namespace deskx
