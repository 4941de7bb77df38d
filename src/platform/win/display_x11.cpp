// What the SDL display needs of X itself, apart from display_sdl.cpp: Xlib's names (Window,
// None, ...) clash with the window system's own.
#include "platform/inputmethod.h"  // first: Xlib defines FocusIn and FocusOut

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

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

}  // namespace orvex::win
