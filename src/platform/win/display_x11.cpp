// The X connection's descriptor, apart from display_sdl.cpp: Xlib's names (Window, None, ...)
// clash with the window system's own.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace orvex::win {

// The descriptor X events arrive on, or -1 when the window is not on an X display.
int X11ConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
    return ConnectionNumber(info.info.x11.display);  // a field read: no link to Xlib needed
#else
  (void)window;
#endif
  return -1;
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

}  // namespace orvex::win
