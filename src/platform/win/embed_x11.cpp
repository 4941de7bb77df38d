#include "embed_x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace orvex::win::xembed {

struct Site {
  ::Window clip = 0;
  ::Window site = 0;
  ::Window cover = 0;   // input only, over the client while input is blocked
  ::Window client = 0;  // the other process's window, once adopted
  ::Window parent = 0;  // the clip's parent: a top-level's X window, or the root when parked
  int width = 1;
  int height = 1;
  std::vector<Piece> shape;  // the clip's shape as last set; empty while it has none
};

namespace {

// XEmbed's messages and focus details
enum : long { kEmbeddedNotify = 0, kWindowActivate = 1, kWindowDeactivate = 2, kFocusIn = 4, kFocusOut = 5 };

struct Connection {
  bool tried = false;
  ::Display* display = nullptr;
  Atom xembed = 0;
};

Connection& C() {
  static Connection c;
  if (c.tried) return c;
  c.tried = true;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver && std::strcmp(driver, "x11") != 0) return c;
  c.display = XOpenDisplay(nullptr);
  if (c.display) c.xembed = XInternAtom(c.display, "_XEMBED", False);
  return c;
}

// Requests about windows another process owns, or that an X display may have taken with their
// parent, fail without ending the program: Xlib's handler is process-wide and the display
// library's own ends it. Each scope waits for the server's answers before it lets go.
int IgnoreError(::Display*, XErrorEvent*) { return 0; }

class Trap {
 public:
  Trap() : m_previous(XSetErrorHandler(IgnoreError)) {}
  ~Trap() {
    XSync(C().display, False);
    XSetErrorHandler(m_previous);
    // Nothing is asked for on this connection; what the server sends all clients is dropped.
    while (XPending(C().display)) {
      XEvent unused;
      XNextEvent(C().display, &unused);
    }
  }
  Trap(const Trap&) = delete;
  Trap& operator=(const Trap&) = delete;

 private:
  int (*m_previous)(::Display*, XErrorEvent*);
};

::Window ParentOf(::Display* display, ::Window window) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent;
}

// True when the keyboard focus is `ancestor` or inside it.
bool FocusWithin(::Display* display, ::Window ancestor) {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  for (int depth = 0; focus > PointerRoot && depth < 64; ++depth) {
    if (focus == ancestor) return true;
    focus = ParentOf(display, focus);
  }
  return false;
}

void Send(::Display* display, ::Window client, long message, long detail = 0, long data1 = 0) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = client;
  event.xclient.message_type = C().xembed;
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = message;
  event.xclient.data.l[2] = detail;
  event.xclient.data.l[3] = data1;
  XSendEvent(display, client, False, NoEventMask, &event);
}

::Window MakeWindow(::Display* display, ::Window parent, unsigned long background) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = background;
  return XCreateWindow(display, parent, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel,
                       &attributes);
}

// The clip shows only the pieces given; one piece that is the whole clip is no shape at all.
void Shape(::Display* display, Site* s, const Placement& where) {
  std::vector<Piece> wanted = where.shape;
  if (wanted.size() == 1 && wanted[0] == Piece{0, 0, where.clipW, where.clipH}) wanted.clear();
  if (wanted == s->shape) return;
  s->shape = wanted;
  if (wanted.empty()) {
    XShapeCombineMask(display, s->clip, ShapeBounding, 0, 0, None, ShapeSet);
    return;
  }
  std::vector<XRectangle> rects;
  for (const Piece& p : wanted)
    rects.push_back(XRectangle{static_cast<short>(p.x), static_cast<short>(p.y), static_cast<unsigned short>(p.w),
                               static_cast<unsigned short>(p.h)});
  XShapeCombineRectangles(display, s->clip, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet,
                          Unsorted);
}

void FitClient(::Display* display, Site* s) {
  if (s->client) XMoveResizeWindow(display, s->client, 0, 0, static_cast<unsigned>(s->width), static_cast<unsigned>(s->height));
  XMoveResizeWindow(display, s->cover, 0, 0, static_cast<unsigned>(s->width), static_cast<unsigned>(s->height));
}

}  // namespace

bool Available() { return C().display != nullptr; }

Site* Create() {
  ::Display* display = C().display;
  if (!display) return nullptr;
  auto* s = new Site;
  Trap trap;
  s->parent = DefaultRootWindow(display);
  s->clip = MakeWindow(display, s->parent, WhitePixel(display, DefaultScreen(display)));
  s->site = MakeWindow(display, s->clip, WhitePixel(display, DefaultScreen(display)));
  XMapWindow(display, s->site);
  // The cover asks for no events: what the pointer and the keys do over it goes on to the
  // top-level, where the window system finds the disabled window under it.
  XSetWindowAttributes none{};
  s->cover = XCreateWindow(display, s->site, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &none);
  return s;
}

void Destroy(Site* s) {
  if (!s) return;
  if (::Display* display = C().display) {
    Trap trap;
    XDestroyWindow(display, s->clip);
  }
  delete s;
}

unsigned long SiteId(const Site* s) { return s ? s->site : 0; }

void Place(Site* s, const Placement& where) {
  ::Display* display = C().display;
  if (!s || !display || !where.top) return;
  Trap trap;
  if (s->parent != where.top) {
    XUnmapWindow(display, s->clip);
    XReparentWindow(display, s->clip, where.top, where.clipX, where.clipY);
    s->parent = where.top;
  }
  XMoveResizeWindow(display, s->clip, where.clipX, where.clipY, static_cast<unsigned>(where.clipW),
                    static_cast<unsigned>(where.clipH));
  XMoveResizeWindow(display, s->site, where.siteX, where.siteY, static_cast<unsigned>(where.siteW),
                    static_cast<unsigned>(where.siteH));
  s->width = where.siteW;
  s->height = where.siteH;
  FitClient(display, s);
  Shape(display, s, where);
  if (where.blocked) XMapRaised(display, s->cover);
  else XUnmapWindow(display, s->cover);
  if (where.shown) XMapRaised(display, s->clip);
  else XUnmapWindow(display, s->clip);
}

void Park(Site* s) {
  ::Display* display = C().display;
  if (!s || !display) return;
  Trap trap;
  XUnmapWindow(display, s->clip);
  const ::Window root = DefaultRootWindow(display);
  if (s->parent != root) XReparentWindow(display, s->clip, root, 0, 0);
  s->parent = root;
}

bool Adopt(Site* s) {
  ::Display* display = C().display;
  if (!s || !display) return false;
  Trap trap;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  s->client = 0;
  if (XQueryTree(display, s->site, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !s->client; ++i)
      if (children[i] != s->cover) s->client = children[i];
    if (children) XFree(children);
  }
  if (!s->client) return false;
  FitClient(display, s);
  XMapWindow(display, s->client);
  XRaiseWindow(display, s->cover);
  Send(display, s->client, kEmbeddedNotify, 0, static_cast<long>(s->site));
  return true;
}

void GiveFocus(Site* s, int detail) {
  ::Display* display = C().display;
  if (!s || !display || !s->client || s->parent == DefaultRootWindow(display)) return;
  Trap trap;
  // Only what the top-level already has is passed on: a focus set from a script while another
  // program is in front takes nothing from it.
  if (!FocusWithin(display, s->parent)) return;
  XSetInputFocus(display, s->client, RevertToParent, CurrentTime);
  Send(display, s->client, kWindowActivate);
  Send(display, s->client, kFocusIn, detail);
}

void TakeFocusBack(Site* s) {
  ::Display* display = C().display;
  if (!s || !display || !s->client) return;
  Trap trap;
  Send(display, s->client, kFocusOut);
  Send(display, s->client, kWindowDeactivate);
  if (s->parent != DefaultRootWindow(display) && FocusWithin(display, s->clip))
    XSetInputFocus(display, s->parent, RevertToParent, CurrentTime);
}

}  // namespace orvex::win::xembed

namespace orvex::win::xembed {

namespace {

// A mask's lowest set bit and width, for turning a pixel of the screen's visual into 0x00RRGGBB.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  unsigned long value = (pixel & mask) >> shift;
  const unsigned long top = mask >> shift;
  return static_cast<std::uint32_t>(top == 0xFF ? value : value * 255 / top);
}

}  // namespace

bool ReadPixels(Site* s, const Piece& area, std::uint32_t* rows, int stride) {
  ::Display* display = C().display;
  if (!s || !display || s->parent == DefaultRootWindow(display) || area.w <= 0 || area.h <= 0) return false;
  Trap trap;
  // Only what lies on the screen can be read of a window.
  const ::Window root = DefaultRootWindow(display);
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(display, s->clip, root, area.x, area.y, &rootX, &rootY, &child)) return false;
  const int screenW = DisplayWidth(display, DefaultScreen(display));
  const int screenH = DisplayHeight(display, DefaultScreen(display));
  const int left = std::max(0, -rootX), top = std::max(0, -rootY);
  const int right = std::min(area.w, screenW - rootX), bottom = std::min(area.h, screenH - rootY);
  if (left >= right || top >= bottom) return false;
  XImage* image = XGetImage(display, s->clip, area.x + left, area.y + top, static_cast<unsigned>(right - left),
                            static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  if (!image) return false;
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = rows + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = left; x < right; ++x) {
      const unsigned long p = XGetPixel(image, x - left, y - top);
      row[x] = (Channel(p, image->red_mask) << 16) | (Channel(p, image->green_mask) << 8) | Channel(p, image->blue_mask);
    }
  }
  XDestroyImage(image);
  return true;
}

}  // namespace orvex::win::xembed
