// The X connection's descriptor, apart from display_sdl.cpp: Xlib's names (Window, None, ...)
// clash with the window system's own.
#include <SDL.h>
#include <SDL_syswm.h>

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

}  // namespace orvex::win
