// What the SDL display needs of X itself, apart from display_sdl.cpp: Xlib's names (Window,
// None, ...) clash with the window system's own.
#include "platform/inputmethod.h"  // first: Xlib defines FocusIn and FocusOut

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>

#include <chrono>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace orvex::win {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
struct XWindowOf {
  ::Display* display = nullptr;
  ::Window window = 0;
};

XWindowOf XWindowOfSdl(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
    return {};
  return XWindowOf{info.info.x11.display, info.info.x11.window};
}
}  // namespace
#endif

// Tells the window manager which window owns this one (none: `owner` null), so that it keeps the
// window above its owner, minimizes them together and gives the owner the focus back when this
// one goes.
void X11SetOwner(SDL_Window* window, SDL_Window* owner) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const XWindowOf w = XWindowOfSdl(window);
  if (!w.display) return;
  const XWindowOf o = XWindowOfSdl(owner);
  if (o.window)
    XSetTransientForHint(w.display, w.window, o.window);
  else
    XDeleteProperty(w.display, w.window, XA_WM_TRANSIENT_FOR);
#else
  (void)window;
  (void)owner;
#endif
}

// The descriptor X events arrive on, or -1 when the window is not on an X display.
int X11ConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
    return ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
  return -1;
}

// The window's X window, or 0 when the window is not on an X display.
unsigned long X11WindowId(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  return XWindowOfSdl(window).window;
#else
  (void)window;
  return 0;
#endif
}

// Puts the window above its siblings without asking for the focus.
void X11Restack(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const XWindowOf w = XWindowOfSdl(window);
  if (w.display) XRaiseWindow(w.display, w.window);
#else
  (void)window;
#endif
}

// The X display's bell. Xlib is the one SDL loaded for its x11 driver: taken from there, so the
// program needs no link to it (and rings nothing where no X display is in use).
bool X11Bell(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  using BellFn = int (*)(::Display*, int);
  using FlushFn = int (*)(::Display*);
  static void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  static auto bell = xlib ? reinterpret_cast<BellFn>(dlsym(xlib, "XBell")) : nullptr;
  static auto flush = xlib ? reinterpret_cast<FlushFn>(dlsym(xlib, "XFlush")) : nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!bell || !flush || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
    return false;
  bell(info.info.x11.display, 0);  // the volume the user set
  flush(info.info.x11.display);
  return true;
#else
  (void)window;
  return false;
#endif
}

// The key of an X key event as input-method frameworks take it; `types` tells whether the
// display will also deliver text for it.
bool X11KeyOfEvent(const SDL_SysWMmsg* msg, ime::KeyEvent* key, bool* types) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return false;
  XEvent event = msg->msg.x11.event;
  if (event.type != KeyPress && event.type != KeyRelease) return false;
  char text[8] = {};
  KeySym keysym = 0;
  int n = XLookupString(&event.xkey, text, sizeof(text), &keysym, nullptr);
  key->keysym = static_cast<std::uint32_t>(keysym);
  key->keycode = event.xkey.keycode;
  key->state = event.xkey.state;
  key->release = event.type == KeyRelease;
  key->time = static_cast<std::uint32_t>(event.xkey.time);
  // The display drops control characters as text.
  *types = !key->release && n > 0 && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7F;
  return true;
#else
  (void)msg;
  (void)key;
  (void)types;
  return false;
#endif
}

// Where the pointer is in an X crossing into a window (`entered`) or a button event, in that
// window's coordinates. SDL moves its own pointer position only by the motion it reads: an entry
// with no motion after it (the pointer put at once on the window from a window of another program
// shown inside it, an embedded page) leaves that position where the pointer left, and SDL's next
// button event is placed there.
bool X11PointerOfEvent(const SDL_SysWMmsg* msg, unsigned long* window, int* x, int* y, bool* entered) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = msg->msg.x11.event;
  switch (event.type) {
    case EnterNotify:
      // The crossings a grab makes tell where a button went down, not a move.
      if (event.xcrossing.mode != NotifyNormal) return false;
      *window = event.xcrossing.window;
      *x = event.xcrossing.x;
      *y = event.xcrossing.y;
      *entered = true;
      return true;
    case ButtonPress:
    case ButtonRelease:
      *window = event.xbutton.window;
      *x = event.xbutton.x;
      *y = event.xbutton.y;
      *entered = false;
      return true;
    default: return false;
  }
#else
  (void)msg;
  (void)window;
  (void)x;
  (void)y;
  (void)entered;
  return false;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool XOf(SDL_Window* window, ::Display** display, ::Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}

bool ReadExtents(::Display* display, ::Window xwindow, int edges[4]) {
  const Atom name = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool ok = XGetWindowProperty(display, xwindow, name, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                                     &data) == Success &&
                  data && format == 32 && count == 4;
  if (ok) {
    const auto* values = reinterpret_cast<const long*>(data);
    for (int i = 0; i < 4; ++i) edges[i] = static_cast<int>(values[i] < 0 || values[i] > 1000 ? 0 : values[i]);
  }
  if (data) XFree(data);
  return ok;
}

// True when the root window lists `atom` among what the window manager supports.
bool ManagerSupports(::Display* display, Atom atom) {
  const Atom name = XInternAtom(display, "_NET_SUPPORTED", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), name, 0, 4096, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == atom;
  }
  if (data) XFree(data);
  return found;
}

// Counts, without taking them from the queue SDL reads, the reports of a change of the frame
// extents of one window.
struct ExtentsChange {
  ::Window window;
  Atom name;
  int seen;
};
Bool CountExtentsChange(::Display*, XEvent* event, XPointer arg) {
  auto* change = reinterpret_cast<ExtentsChange*>(arg);
  if (event->type == PropertyNotify && event->xproperty.window == change->window && event->xproperty.atom == change->name)
    ++change->seen;
  return False;
}

}  // namespace
#endif

// The widths the window manager's frame adds around the window: left, right, top and bottom as
// the manager says them. A window not yet mapped has none yet: the manager is asked for what it
// will give it (where it says it answers that), and the answer is waited for up to `waitMs`.
// False when no answer came.
bool X11FrameExtents(SDL_Window* window, int waitMs, int edges[4]) {
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Display* display = nullptr;
  ::Window xwindow = 0;
  if (!XOf(window, &display, &xwindow)) return false;
  if (ReadExtents(display, xwindow, edges)) return true;
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  if (waitMs <= 0 || !ManagerSupports(display, request)) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xwindow;
  event.xclient.message_type = request;
  event.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
  // The answer is a change of the window's property: woken by what comes on the connection, the
  // property is read again each time the queue holds a new report of it.
  ExtentsChange change{xwindow, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0};
  int handled = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    XEvent unused;
    change.seen = 0;
    XCheckIfEvent(display, &unused, &CountExtentsChange, reinterpret_cast<XPointer>(&change));
    if (change.seen > handled) {
      handled = change.seen;
      if (ReadExtents(display, xwindow, edges)) return true;
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) > 0) XEventsQueued(display, QueuedAfterReading);
  }
#else
  (void)window;
  (void)waitMs;
  (void)edges;
  return false;
#endif
}

}  // namespace orvex::win
