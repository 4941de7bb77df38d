// The SDL2 display: one SDL window per top-level window whose surface Cairo draws into in
// place, dirty rectangles presented with SDL_UpdateWindowSurfaceRects, popup and tooltip windows
// kept in a pool when hidden, and the translation of SDL events into raw input.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

#include <poll.h>
#include <sys/epoll.h>

#include <cerrno>

#include "platform/display.h"
#include "platform/inputmethod.h"
#include "platform/surface.h"
#include "platform/workarea.h"

#include "backend.h"
#include "embed_internal.h"
#include "icon_internal.h"
#include "input_internal.h"
#include "ipc.h"
#include "inputmethod_internal.h"
#include "paint_internal.h"
#include "queue.h"

using namespace orvex::win;
using orvex::win::input::RawEvent;
using orvex::win::input::RawKind;

namespace orvex::win {

int X11ConnectionFd(SDL_Window* window);  // display_x11.cpp
void X11SetOwner(SDL_Window* window, SDL_Window* owner);
void X11Restack(SDL_Window* window);
bool X11Bell(SDL_Window* window);         // display_x11.cpp
bool X11KeyOfEvent(const SDL_SysWMmsg* msg, orvex::ime::KeyEvent* key, bool* types);
bool X11PointerOfEvent(const SDL_SysWMmsg* msg, unsigned long* window, int* x, int* y, bool* entered);
bool X11FrameExtents(SDL_Window* window, int waitMs, int edges[4]);
unsigned long X11WindowId(SDL_Window* window);

namespace {

enum class Kind { Normal, Popup, Menu, Tooltip };

class SdlWindow : public NativeWindow {
 public:
  SDL_Window* window = nullptr;
  Uint32 id = 0;
  Kind kind = Kind::Normal;
  bool direct = true;  // the CSurface borrows the SDL surface's pixels
  bool placed = false;  // the first showing's place is settled
  bool shown = false;
  // Where the window last asked to be before its first showing's place was settled.
  int askedX = 0;
  int askedY = 0;
  // Where the display last said the window is: a move there needs no request to the display.
  int reportedX = INT_MIN;
  int reportedY = INT_MIN;
  HWND owner = nullptr;  // the owner the display was told of
  // Times the layer asked again for its maximised place since the window manager's last maximise
  // (the manager may still be undoing its own when the first ask comes); a few, not for good.
  int maximizedPlaceAsks = 0;
  // The display's surface the pixels are drawn into, as last asked for. Only BindSurface asks
  // for it again: a surface the display made anew after a resize frees the one before.
  SDL_Surface* surface = nullptr;
};

struct WindowEvent {
  enum Type { Resized, Moved, Close, Exposed, Maximized } type;
  Uint32 id;
  int a, b;
};

struct Display {
  bool tried = false;
  bool ok = false;
  DWORD thread = 0;
  std::string driver;
  int eventFd = -1;             // the display connection, known once a window exists (x11)
  bool quiet = false;           // a driver with no events from outside the process
  bool inputMethod = false;     // an input method may answer over D-Bus, whose socket we cannot poll
  // Keys offered to our own input-method client: the X event comes first, then SDL's key and
  // text events for it, which are dropped when the framework took the key.
  bool keyFromX = false;
  bool dropKey = false;
  bool dropText = false;
  // Where the X button event SDL is about to report came (SDL's own position may be stale, see
  // X11PointerOfEvent); the window's SDL id is 0 when none waits.
  Uint32 buttonWindow = 0;
  POINT buttonAt{};
  unsigned modifiers = 0;  // orvex::ime::kShiftMask ... as the key events went by
  std::map<Uint32, HWND> byId;
  std::vector<SdlWindow*> pool[4];
  std::deque<RawEvent> raw;
  std::deque<WindowEvent> windowEvents;
  // The frame last read around a window without and with a sizing border: what a window the
  // window manager does not answer for in time most likely gets.
  std::optional<RECT> lastEdges[2];
  std::map<int, SDL_Cursor*> cursors;
  std::map<const void*, SDL_Cursor*> madeCursors;
  bool cursorHidden = false;
  std::string clipboardFallback;
  int bells = 0;  // asked for, rung or not
  HWND activatedByDisplay = nullptr;
};

Display& D() {
  static auto* d = new Display;
  return *d;
}

// Our own client talks to the input method on an X display; SDL's client (which loses the
// keys an engine hands back, and commits late) and the X input method are kept out of the way
// while SDL starts: SDL reads IBUS_ADDRESS as the name of a file.
class DisplayInputMethodOff {
 public:
  DisplayInputMethodOff() {
    for (auto& [name, value] : m_saved)
      if (const char* v = std::getenv(name)) value = v;
    setenv("XMODIFIERS", "@im=none", 1);
    setenv("SDL_IM_MODULE", "none", 1);
    setenv("IBUS_ADDRESS", "/nonexistent/orvex-own-client", 1);
  }
  ~DisplayInputMethodOff() {
    for (auto& [name, value] : m_saved)
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
  }

 private:
  std::pair<const char*, std::optional<std::string>> m_saved[3] = {
      {"XMODIFIERS", std::nullopt}, {"SDL_IM_MODULE", std::nullopt}, {"IBUS_ADDRESS", std::nullopt}};
};

bool OnX11Display() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  return display && *display && (!driver || !*driver || std::strcmp(driver, "x11") == 0);
}

bool Init() {
  Display& d = D();
  if (d.tried) return d.ok;
  d.tried = true;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::unique_ptr<orvex::ime::Framework> framework;
  if (OnX11Display()) framework = orvex::ime::ConnectDesktopFramework();
  int failed;
  {
    std::optional<DisplayInputMethodOff> off;
    if (framework) off.emplace();
    failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (failed != 0) {
    std::fprintf(stderr, "platform_win: no display (%s); windows draw off screen\n", SDL_GetError());
    return false;
  }
  if (SDL_GetCurrentVideoDriver() && std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    // X's own key events for the input method, and the pointer's place (TakePointerOfX).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    if (framework) display::UseInputMethod(std::move(framework));
  }
  d.ok = true;
  d.thread = CurrentThreadId();
  d.driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  d.quiet = d.driver == "offscreen" || d.driver == "dummy";
  // The connection's descriptor is what the event wait sleeps on. A program whose windows stay
  // hidden (the channel manager) may never make one, and without the descriptor the wait would
  // look every millisecond: a window made and dropped at once tells it.
  if (d.driver == "x11") {
    if (SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS)) {
      d.eventFd = X11ConnectionFd(probe);
      SDL_DestroyWindow(probe);
    }
  }
  for (const char* var : {"SDL_IM_MODULE", "XMODIFIERS"})
    if (const char* v = std::getenv(var); v && *v) d.inputMethod = true;
  CurrentQueue()->display = true;
  SDL_StartTextInput();
  SDL_Rect bounds{0, 0, 1024, 768};
  if (SDL_GetDisplayBounds(0, &bounds) == 0) SetScreenSize(bounds.w, bounds.h);  // GetDeviceCaps answers it
  return true;
}

Kind KindOf(const Window* w) {
  bool popup = (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION;
  if (!popup) return Kind::Normal;
  if (w->exStyle & WS_EX_TOOLWINDOW) return (w->exStyle & WS_EX_TOPMOST) ? Kind::Tooltip : Kind::Menu;
  return Kind::Popup;
}

Uint32 FlagsFor(const Window* w, Kind kind) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  switch (kind) {
    case Kind::Tooltip: flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_BORDERLESS; break;
    case Kind::Menu: flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_BORDERLESS; break;
    case Kind::Popup: flags |= SDL_WINDOW_BORDERLESS; break;
    case Kind::Normal:
      if (w->style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
      if ((w->style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
      break;
  }
  if (w->exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (w->exStyle & WS_EX_TOOLWINDOW) flags |= SDL_WINDOW_SKIP_TASKBAR;
  return flags;
}

SdlWindow* Native(const Window* w) { return w->top ? static_cast<SdlWindow*>(w->top->native) : nullptr; }

// Points the top-level's CSurface at the SDL surface's pixels (or a private buffer when the SDL
// surface is not 32-bit XRGB).
void BindSurface(Window* w) {
  SdlWindow* n = Native(w);
  SDL_Surface* s = SDL_GetWindowSurface(n->window);
  n->surface = s;
  if (!s) {
    n->direct = false;
    w->top->surface = std::make_unique<CSurface>(std::max(1, w->Width()), std::max(1, w->Height()));
    return;
  }
  n->direct = s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000 && s->format->Gmask == 0x0000FF00 &&
              s->format->Bmask == 0x000000FF;
  if (!n->direct) {
    w->top->surface = std::make_unique<CSurface>(s->w, s->h);
    return;
  }
  if (w->top->surface && w->top->openDCs == 0)
    w->top->surface->Reattach(s->pixels, s->w, s->h, s->pitch);
  else
    w->top->surface = std::make_unique<CSurface>(s->pixels, s->w, s->h, s->pitch);
}

// The display dropped the window's surface as its size changed: the pixels were drawn into the
// one before, still there until a new one is asked for. A new, blank surface takes their place
// and everything is painted again.
void Rebind(Window* w) {
  BindSurface(w);
  w->top->dirty.clear();
  Invalidate(w->hwnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The display learns of the window's owner before each showing, and of a new owner at once.
void TellOwner(Window* w) {
  SdlWindow* n = Native(w);
  if (!n || n->kind == Kind::Menu || n->kind == Kind::Tooltip) return;
  Window* o = w->owner ? Find(w->owner) : nullptr;
  SdlWindow* on = o ? Native(o) : nullptr;
  const HWND owner = on ? o->hwnd : nullptr;
  if (owner == n->owner) return;
  n->owner = owner;
  X11SetOwner(n->window, on ? on->window : nullptr);
}

void Present(Window* w) {
  SdlWindow* n = Native(w);
  auto& dirty = w->top->dirty;
  if (!n || dirty.empty() || !w->Visible()) return;
  SDL_Surface* s = n->surface;
  if (!s) return;
  std::vector<SDL_Rect> rects;
  for (const RECT& r : dirty) {
    RECT c;
    RECT bounds{0, 0, s->w, s->h};
    if (!IntersectRect(&c, &r, &bounds)) continue;
    rects.push_back(SDL_Rect{c.left, c.top, c.right - c.left, c.bottom - c.top});
  }
  dirty.clear();
  if (rects.empty()) return;
  if (!n->direct && w->top->surface) {
    CSurface& src = *w->top->surface;
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(src.Pixels(), src.Width(), src.Height(), 32, src.Stride(),
                                                           SDL_PIXELFORMAT_RGB888);
    for (SDL_Rect r : rects) SDL_BlitSurface(view, &r, s, &r);
    SDL_FreeSurface(view);
  }
  // Refused while the display has dropped the surface: its size-change event follows, and with
  // it a new surface and everything painted again.
  SDL_UpdateWindowSurfaceRects(n->window, rects.data(), static_cast<int>(rects.size()));
}

HWND HwndOf(Uint32 id) {
  auto& byId = D().byId;
  auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second;
}

struct KeyEntry {
  UINT vk;
  SDL_Keycode key;
  SDL_Scancode scan;
  BYTE pcScan;
  bool extended;
};

const KeyEntry kKeys[] = {
    {VK_BACK, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0x0E, false},
    {VK_TAB, SDLK_TAB, SDL_SCANCODE_TAB, 0x0F, false},
    {VK_RETURN, SDLK_RETURN, SDL_SCANCODE_RETURN, 0x1C, false},
    {VK_RETURN, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x1C, true},
    {VK_ESCAPE, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x01, false},
    {VK_SPACE, SDLK_SPACE, SDL_SCANCODE_SPACE, 0x39, false},
    {VK_PRIOR, SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0x49, true},
    {VK_NEXT, SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0x51, true},
    {VK_END, SDLK_END, SDL_SCANCODE_END, 0x4F, true},
    {VK_HOME, SDLK_HOME, SDL_SCANCODE_HOME, 0x47, true},
    {VK_LEFT, SDLK_LEFT, SDL_SCANCODE_LEFT, 0x4B, true},
    {VK_UP, SDLK_UP, SDL_SCANCODE_UP, 0x48, true},
    {VK_RIGHT, SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0x4D, true},
    {VK_DOWN, SDLK_DOWN, SDL_SCANCODE_DOWN, 0x50, true},
    {VK_INSERT, SDLK_INSERT, SDL_SCANCODE_INSERT, 0x52, true},
    {VK_DELETE, SDLK_DELETE, SDL_SCANCODE_DELETE, 0x53, true},
    {VK_LSHIFT, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0x2A, false},
    {VK_RSHIFT, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0x36, false},
    {VK_LCONTROL, SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0x1D, false},
    {VK_RCONTROL, SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0x1D, true},
    {VK_LMENU, SDLK_LALT, SDL_SCANCODE_LALT, 0x38, false},
    {VK_RMENU, SDLK_RALT, SDL_SCANCODE_RALT, 0x38, true},
    {VK_LWIN, SDLK_LGUI, SDL_SCANCODE_LGUI, 0x5B, true},
    {VK_RWIN, SDLK_RGUI, SDL_SCANCODE_RGUI, 0x5C, true},
    {VK_APPS, SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 0x5D, true},
    {VK_CAPITAL, SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0x3A, false},
    {VK_NUMLOCK, SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false},
    {VK_SCROLL, SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 0x46, false},
    {VK_PAUSE, SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0x45, false},
    {VK_SNAPSHOT, SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0x37, true},
    {VK_MULTIPLY, SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
    {VK_ADD, SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0x4E, false},
    {VK_SUBTRACT, SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 0x4A, false},
    {VK_DECIMAL, SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0x53, false},
    {VK_DIVIDE, SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 0x35, true},
    {VK_NUMPAD0, SDLK_KP_0, SDL_SCANCODE_KP_0, 0x52, false},
    {VK_NUMPAD1, SDLK_KP_1, SDL_SCANCODE_KP_1, 0x4F, false},
    {VK_NUMPAD2, SDLK_KP_2, SDL_SCANCODE_KP_2, 0x50, false},
    {VK_NUMPAD3, SDLK_KP_3, SDL_SCANCODE_KP_3, 0x51, false},
    {VK_NUMPAD4, SDLK_KP_4, SDL_SCANCODE_KP_4, 0x4B, false},
    {VK_NUMPAD5, SDLK_KP_5, SDL_SCANCODE_KP_5, 0x4C, false},
    {VK_NUMPAD6, SDLK_KP_6, SDL_SCANCODE_KP_6, 0x4D, false},
    {VK_NUMPAD7, SDLK_KP_7, SDL_SCANCODE_KP_7, 0x47, false},
    {VK_NUMPAD8, SDLK_KP_8, SDL_SCANCODE_KP_8, 0x48, false},
    {VK_NUMPAD9, SDLK_KP_9, SDL_SCANCODE_KP_9, 0x49, false},
    {VK_OEM_1, SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0x27, false},
    {VK_OEM_PLUS, SDLK_EQUALS, SDL_SCANCODE_EQUALS, 0x0D, false},
    {VK_OEM_COMMA, SDLK_COMMA, SDL_SCANCODE_COMMA, 0x33, false},
    {VK_OEM_MINUS, SDLK_MINUS, SDL_SCANCODE_MINUS, 0x0C, false},
    {VK_OEM_PERIOD, SDLK_PERIOD, SDL_SCANCODE_PERIOD, 0x34, false},
    {VK_OEM_2, SDLK_SLASH, SDL_SCANCODE_SLASH, 0x35, false},
    {VK_OEM_3, SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 0x29, false},
    {VK_OEM_4, SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {VK_OEM_5, SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {VK_OEM_6, SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 0x1B, false},
    {VK_OEM_7, SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0x28, false},
    {VK_HANGUL, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_LANG1), SDL_SCANCODE_LANG1, 0x72, false},
    {VK_HANJA, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_LANG2), SDL_SCANCODE_LANG2, 0x71, false},
};

const BYTE kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                              0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// SDL key -> virtual key and PC scan code.
KeyEntry FromSdl(SDL_Keycode key, SDL_Scancode scan) {
  if (key >= SDLK_a && key <= SDLK_z)
    return KeyEntry{static_cast<UINT>('A' + (key - SDLK_a)), key, scan, kLetterScan[key - SDLK_a], false};
  if (key >= SDLK_0 && key <= SDLK_9) {
    int digit = key - SDLK_0;
    return KeyEntry{static_cast<UINT>('0' + digit), key, scan, static_cast<BYTE>(digit == 0 ? 0x0B : 0x01 + digit), false};
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    int n = key - SDLK_F1;
    return KeyEntry{static_cast<UINT>(VK_F1 + n), key, scan, static_cast<BYTE>(n < 10 ? 0x3B + n : 0x57 + n - 10), false};
  }
  for (const KeyEntry& e : kKeys)
    if (e.key == key) return e;
  return KeyEntry{0, key, scan, 0, false};
}

// Virtual key -> SDL key, for injection.
KeyEntry FromVk(UINT vk) {
  if (vk >= 'A' && vk <= 'Z') return FromSdl(SDLK_a + static_cast<int>(vk - 'A'), SDL_Scancode(SDL_SCANCODE_A + (vk - 'A')));
  if (vk >= '0' && vk <= '9') {
    int digit = static_cast<int>(vk - '0');
    return FromSdl(SDLK_0 + digit, digit == 0 ? SDL_SCANCODE_0 : SDL_Scancode(SDL_SCANCODE_1 + digit - 1));
  }
  if (vk >= VK_F1 && vk <= VK_F12) return FromSdl(SDLK_F1 + static_cast<int>(vk - VK_F1), SDL_Scancode(SDL_SCANCODE_F1 + (vk - VK_F1)));
  if (vk == VK_SHIFT) vk = VK_LSHIFT;
  if (vk == VK_CONTROL) vk = VK_LCONTROL;
  if (vk == VK_MENU) vk = VK_LMENU;
  for (const KeyEntry& e : kKeys)
    if (e.vk == vk) return e;
  return KeyEntry{0, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, false};
}

void TrackModifier(UINT vk, bool down) {
  unsigned mask = 0;
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) mask = orvex::ime::kShiftMask;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) mask = orvex::ime::kControlMask;
  if (vk == VK_LMENU || vk == VK_RMENU) mask = orvex::ime::kAltMask;
  unsigned& m = D().modifiers;
  m = down ? (m | mask) : (m & ~mask);
}

// False when the input method took the key. A key with no X event of its own (one injected by
// a test) is offered here with a keysym of the US layout.
bool OfferToInputMethod(const SDL_Event& e, const KeyEntry& k) {
  Display& d = D();
  bool down = e.type == SDL_KEYDOWN;
  TrackModifier(k.vk, down);
  if (d.keyFromX) {
    d.keyFromX = false;
    return !d.dropKey;
  }
  d.dropText = false;
  if (!ime::Active()) return true;
  orvex::ime::KeyEvent key;
  key.keysym = ime::KeysymOfVk(k.vk, (d.modifiers & orvex::ime::kShiftMask) != 0);
  key.keycode = e.key.keysym.scancode;
  key.state = d.modifiers;
  key.release = !down;
  key.time = e.key.timestamp;
  if (!key.keysym) return true;
  bool taken = ime::FilterKey(key);
  d.dropText = taken && down && !(d.modifiers & (orvex::ime::kControlMask | orvex::ime::kAltMask)) && !ime::TextOfKeysym(key.keysym).empty();
  return !taken;
}

// The X event comes before SDL's own for it: an entry is taken as a move there at once, and a
// button event's place is kept for SDL's button event that follows.
void TakePointerOfX(unsigned long xwindow, POINT at, bool entered) {
  Display& d = D();
  Uint32 id = 0;
  for (const auto& [sdlId, hwnd] : d.byId) {
    SDL_Window* window = SDL_GetWindowFromID(sdlId);
    if (window && X11WindowId(window) == xwindow) id = sdlId;
  }
  if (!id) return;
  if (!entered) {
    d.buttonWindow = id;
    d.buttonAt = at;
    return;
  }
  RawEvent r;
  r.time = NowMs();
  r.kind = RawKind::MouseMove;
  r.top = HwndOf(id);
  r.pt = at;
  if (r.top) d.raw.push_back(std::move(r));
}

void Translate(const SDL_Event& e) {
  Display& d = D();
  RawEvent r;
  r.time = NowMs();
  switch (e.type) {
    case SDL_MOUSEMOTION:
      r.kind = RawKind::MouseMove;
      r.top = HwndOf(e.motion.windowID);
      r.pt = POINT{e.motion.x, e.motion.y};
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool fromX = d.buttonWindow && d.buttonWindow == e.button.windowID;
      d.buttonWindow = 0;
      if (e.button.button > 3) return;
      r.kind = RawKind::MouseButton;
      r.top = HwndOf(e.button.windowID);
      r.pt = fromX ? d.buttonAt : POINT{e.button.x, e.button.y};
      r.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : 3;
      r.down = e.type == SDL_MOUSEBUTTONDOWN;
      break;
    }
    case SDL_MOUSEWHEEL:
      r.kind = RawKind::Wheel;
      r.top = HwndOf(e.wheel.windowID);
      r.pt = POINT{e.wheel.mouseX, e.wheel.mouseY};
      r.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (!r.wheel) return;
      break;
    case SDL_SYSWMEVENT: {
      unsigned long window = 0;
      POINT at{};
      bool entered = false;
      if (X11PointerOfEvent(e.syswm.msg, &window, &at.x, &at.y, &entered)) {
        TakePointerOfX(window, at, entered);
        return;
      }
      orvex::ime::KeyEvent key;
      bool types = false;
      if (!X11KeyOfEvent(e.syswm.msg, &key, &types)) return;
      d.keyFromX = true;
      d.dropKey = ime::FilterKey(key);
      d.dropText = d.dropKey && types;
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyEntry k = FromSdl(e.key.keysym.sym, e.key.keysym.scancode);
      if (!OfferToInputMethod(e, k)) return;
      if (!k.vk) return;
      r.kind = RawKind::Key;
      r.vk = k.vk;
      r.scan = k.pcScan;
      r.extended = k.extended;
      r.down = e.type == SDL_KEYDOWN;
      r.repeat = e.key.repeat != 0;
      break;
    }
    case SDL_TEXTINPUT:
      if (d.dropText) {
        d.dropText = false;
        return;
      }
      r.kind = RawKind::Text;
      r.text = e.text.text;
      break;
    case SDL_TEXTEDITING:
      r.kind = RawKind::Editing;
      r.text = e.edit.text;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_LEAVE:
          r.kind = RawKind::Leave;
          r.top = HwndOf(e.window.windowID);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          r.kind = RawKind::FocusGained;
          r.top = HwndOf(e.window.windowID);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          r.kind = RawKind::FocusLost;
          r.top = HwndOf(e.window.windowID);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          d.windowEvents.push_back(WindowEvent{WindowEvent::Resized, e.window.windowID, e.window.data1, e.window.data2});
          return;
        case SDL_WINDOWEVENT_MOVED:
          d.windowEvents.push_back(WindowEvent{WindowEvent::Moved, e.window.windowID, e.window.data1, e.window.data2});
          return;
        case SDL_WINDOWEVENT_CLOSE:
          d.windowEvents.push_back(WindowEvent{WindowEvent::Close, e.window.windowID, 0, 0});
          return;
        case SDL_WINDOWEVENT_MAXIMIZED:
          d.windowEvents.push_back(WindowEvent{WindowEvent::Maximized, e.window.windowID, 0, 0});
          return;
        case SDL_WINDOWEVENT_EXPOSED:
          d.windowEvents.push_back(WindowEvent{WindowEvent::Exposed, e.window.windowID, 0, 0});
          return;
        default: return;
      }
      break;
    default: return;
  }
  if ((r.kind == RawKind::MouseMove || r.kind == RawKind::MouseButton || r.kind == RawKind::Wheel ||
       r.kind == RawKind::FocusGained || r.kind == RawKind::FocusLost) && !r.top)
    return;
  d.raw.push_back(std::move(r));
}

// A window manager puts the frame of a window it maps where the window asked to be, so the client
// would land lower and further right by the frame's edges, and come back there at every start.
// The layer's positions are the client's (every later move means the client too), so the client
// is put where it was asked for once the frame's edges are known: the display reports the move
// that framing made, and that report is answered by a move back instead of being taken.
bool Framed(SdlWindow* n) {
  return n->kind == Kind::Normal && !(SDL_GetWindowFlags(n->window) & SDL_WINDOW_BORDERLESS);
}

// True when the display's report of a move was the window manager framing a window shown for the
// first time; the client has then been sent back where it asked to be. A window moved right after
// it showed (a screen restored to its last place) may first be reported where it showed: that
// report is taken as it is, and the place stays unsettled until the frame reaches the last ask.
bool SettleFirstPlace(SdlWindow* n, int x, int y) {
  if (n->placed || !n->shown) return false;
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(n->window, &top, &left, nullptr, nullptr) != 0 || (top == 0 && left == 0)) return false;
  if (x != n->askedX + left || y != n->askedY + top) return false;
  n->placed = true;
  SDL_SetWindowPosition(n->window, n->askedX, n->askedY);
  return true;
}

// True while the window manager holds the window maximised: its places then are its own, and
// the layer's maximise takes their place (HandleWindowEvent).
bool ManagerMaximized(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  SdlWindow* n = w ? Native(w) : nullptr;
  return n && n->kind == Kind::Normal && (SDL_GetWindowFlags(n->window) & SDL_WINDOW_MAXIMIZED);
}

// A size or place the window no longer has: the display has heard of a newer one since (the
// window manager's, or one the layer asked for), and the event that brought it comes in its turn.
// Taking the old one would ask the window back to it, and the answer to that ask would come after
// the next, so that two sizes could chase each other for good.
bool Outdated(const WindowEvent& e) {
  SDL_Window* window = SDL_GetWindowFromID(e.id);
  if (!window) return false;
  int a = 0, b = 0;
  if (e.type == WindowEvent::Resized)
    SDL_GetWindowSize(window, &a, &b);
  else
    SDL_GetWindowPosition(window, &a, &b);
  return a != e.a || b != e.b;
}

// A window the layer holds maximised that the display moved or sized elsewhere: when its maximised
// place, laid out again with the frame the manager gives it now, is not where the layer has it, it
// is put there (the manager may still have shown its own maximised frame, narrower than the
// window's, when the layer laid the window out). True when it was.
bool KeepMaximizedPlace(HWND hwnd, const RECT& now) {
  constexpr int kMaxAsks = 3;
  if (!IsZoomed(hwnd) || (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) return false;
  const RECT place = orvex::MaximizedPlace(hwnd);
  if (!EqualRect(&place, &now)) {
    SetWindowPos(hwnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
  }
  // The layer has it there already and the manager put it elsewhere: asked again, a few times.
  SDL_Window* native = nullptr;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    SdlWindow* n = w ? Native(w) : nullptr;
    if (!n || n->maximizedPlaceAsks >= kMaxAsks) return false;
    ++n->maximizedPlaceAsks;
    native = n->window;
  }
  SDL_SetWindowPosition(native, place.left, place.top);
  SDL_SetWindowSize(native, std::max(1, static_cast<int>(place.right - place.left)),
                    std::max(1, static_cast<int>(place.bottom - place.top)));
  return true;
}

void HandleWindowEvent(const WindowEvent& e) {
  HWND hwnd = HwndOf(e.id);
  if (!hwnd) return;
  RECT r;
  GetWindowRect(hwnd, &r);
  const bool outdated = (e.type == WindowEvent::Resized || e.type == WindowEvent::Moved) && Outdated(e);
  if (e.type == WindowEvent::Moved && !outdated) {
    // Where the window is now, whatever the layer makes of the news (takes it, asks the window
    // back to its maximised place, or leaves it to the manager's maximise): a later move there
    // needs no ask, and one to anywhere else does, even to where the window was reported before.
    Guard lock(S().mutex);
    if (Window* w = Find(hwnd); w && Native(w)) {
      Native(w)->reportedX = e.a;
      Native(w)->reportedY = e.b;
    }
  }
  if ((e.type == WindowEvent::Resized || e.type == WindowEvent::Moved) && (outdated || ManagerMaximized(hwnd))) return;
  switch (e.type) {
    case WindowEvent::Resized:
      if (r.right - r.left != e.a || r.bottom - r.top != e.b) {
        if (KeepMaximizedPlace(hwnd, r)) break;
        SetWindowPos(hwnd, nullptr, 0, 0, e.a, e.b, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else {
        // The size the layer asked for has come: the display made a new surface for it.
        Guard lock(S().mutex);
        if (Window* w = Find(hwnd); w && Native(w)) Rebind(w);
      }
      break;
    case WindowEvent::Moved:
      if (r.left != e.a || r.top != e.b) {
        if (KeepMaximizedPlace(hwnd, r)) break;
        {
          Guard lock(S().mutex);
          Window* w = Find(hwnd);
          SdlWindow* n = w ? Native(w) : nullptr;
          if (n && SettleFirstPlace(n, e.a, e.b)) break;
        }
        SetWindowPos(hwnd, nullptr, e.a, e.b, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    case WindowEvent::Close: PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case WindowEvent::Maximized: {
      // The manager would spread the window over the whole work area, the program's own strip
      // of menus and bars included: its state is dropped and the layer's maximise (or, for a
      // window the layer holds maximised, its restore) takes the place of what it asked for.
      if (!ManagerMaximized(hwnd)) break;
      {
        Guard lock(S().mutex);
        if (Window* w = Find(hwnd); w && Native(w)) {
          Native(w)->maximizedPlaceAsks = 0;
          SDL_RestoreWindow(Native(w)->window);
        }
      }
      PostMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
      break;
    }
    case WindowEvent::Exposed: {
      Guard lock(S().mutex);
      Window* w = Find(hwnd);
      if (w && w->top) AddDirty(w, RECT{0, 0, w->Width(), w->Height()});
      break;
    }
  }
}

bool OnDisplayThread() { return D().ok && D().thread == CurrentThreadId(); }

// Queues an event made up by the process; from another thread the display thread is woken, as
// its wait does not watch SDL's queue.
bool Inject(SDL_Event& e) {
  if (SDL_PushEvent(&e) != 1) return false;
  if (!OnDisplayThread())
    if (auto q = QueueOfThread(D().thread)) q->Wake();
  return true;
}

}  // namespace

namespace backend {

bool IsDisplayThread() { return OnDisplayThread(); }
bool Available() { return Init(); }

bool Pump() {
  if (!OnDisplayThread()) return false;
  size_t before = D().raw.size();
  ime::Dispatch();
  bool any = D().raw.size() != before;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    Translate(e);
    any = true;
  }
  return any;
}

bool HasRawInput() { return OnDisplayThread() && (!D().raw.empty() || !D().windowEvents.empty()); }

void QueueRaw(const RawEvent& event) { D().raw.push_back(event); }

void ResetTextInput() {
  if (!OnDisplayThread()) return;
  SDL_StopTextInput();
  SDL_StartTextInput();
}

bool RouteOne(bool input) {
  if (!OnDisplayThread()) return false;
  Display& d = D();
  if (!d.windowEvents.empty()) {
    WindowEvent e = d.windowEvents.front();
    d.windowEvents.pop_front();
    HandleWindowEvent(e);
    return true;
  }
  if (!input || d.raw.empty()) return false;
  RawEvent r = std::move(d.raw.front());
  d.raw.pop_front();
  input::Route(r);
  // The display sends a key's text right behind the key: route it now, so it travels with the
  // key-down (and its WM_CHAR depends on that key being translated).
  if (r.kind == RawKind::Key && r.down && !d.raw.empty() && d.raw.front().kind == RawKind::Text) {
    RawEvent text = std::move(d.raw.front());
    d.raw.pop_front();
    input::Route(text);
  }
  return true;
}

// The display thread's wait set (display thread only): the queue's eventfd and the display
// connection, watched for good once known, and the connections of other processes, which the
// cross-process server adds so that their messages wake this thread directly.
namespace {
struct WaitSet {
  int fd = -1;
  int wake = -1;
  int events = -1;
};

void WatchOnce(int set, int& watched, int fd) {
  if (fd < 0 || watched == fd) return;
  if (watched >= 0) epoll_ctl(set, EPOLL_CTL_DEL, watched, nullptr);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = static_cast<std::uint32_t>(fd);
  watched = epoll_ctl(set, EPOLL_CTL_ADD, fd, &event) == 0 || errno == EEXIST ? fd : -1;
}
}  // namespace

// SDL's own wait sleeps 1 ms at a time; this one sleeps until the display connection, the
// queue's eventfd, the input method or another process has something.
void Wait(long long timeoutUs, int wakeFd) {
  if (!OnDisplayThread()) return;
  Display& d = D();
  SDL_PumpEvents();  // reads what the connection holds (poll would not see it) and flushes requests
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  long long timeout = std::max(timeoutUs, 0LL);
  int imeFd = ime::WakeFd();
  if (d.eventFd < 0 && !d.quiet)
    timeout = std::min(timeout, 1000LL);  // events come by a way we cannot poll: look as often as SDL does
  else if ((d.inputMethod && !ime::Active()) || (ime::Active() && imeFd < 0))
    timeout = std::min(timeout, 10000LL);
  // To the microsecond: a timer is not kept waiting for the next whole millisecond.
  const timespec until{static_cast<time_t>(timeout / 1000000), static_cast<long>(timeout % 1000000) * 1000};
  static WaitSet set;
  if (set.fd < 0) {
    set.fd = epoll_create1(EPOLL_CLOEXEC);
    ipc::WatchConnectionsFrom(set.fd);
  }
  if (set.fd < 0) {
    pollfd fds[3] = {{wakeFd, POLLIN, 0}, {d.eventFd, POLLIN, 0}, {imeFd, POLLIN, 0}};
    int n = 1;
    if (d.eventFd >= 0) n = 2;
    if (imeFd >= 0) fds[n++] = pollfd{imeFd, POLLIN, 0};
    ppoll(fds, n, &until, nullptr);
    return;
  }
  WatchOnce(set.fd, set.wake, wakeFd);
  WatchOnce(set.fd, set.events, d.eventFd);
  // The input method's descriptor may be another one next time: it is watched for this wait only.
  epoll_event imeEvent{};
  imeEvent.events = EPOLLIN;
  imeEvent.data.u64 = static_cast<std::uint32_t>(imeFd);
  const bool imeWatched = imeFd >= 0 && epoll_ctl(set.fd, EPOLL_CTL_ADD, imeFd, &imeEvent) == 0;
  epoll_event events[16];
  int n = epoll_pwait2(set.fd, events, 16, &until, nullptr);
  // A kernel older than 5.11 has no epoll_pwait2: whole milliseconds, rounded up.
  if (n < 0 && errno == ENOSYS) n = epoll_wait(set.fd, events, 16, static_cast<int>((timeout + 999) / 1000));
  if (imeWatched) epoll_ctl(set.fd, EPOLL_CTL_DEL, imeFd, nullptr);
  for (int i = 0; i < n; ++i)
    if (ipc::IsConnectionEvent(events[i].data.u64)) ipc::ServeConnection(events[i].data.u64);
}

void PresentAll() {
  if (!OnDisplayThread()) return;
  Guard lock(S().mutex);
  SyncEmbedSites();
  for (HWND h : S().topLevels)
    if (Window* w = Find(h)) Present(w);
}

void Realize(Window* w) {
  if (Native(w) || !Init()) return;
  Display& d = D();
  Kind kind = KindOf(w);
  SdlWindow* n = nullptr;
  auto& pool = d.pool[static_cast<int>(kind)];
  if (kind != Kind::Normal && !pool.empty()) {
    n = pool.back();
    pool.pop_back();
    SDL_SetWindowSize(n->window, std::max(1, w->Width()), std::max(1, w->Height()));
    SDL_SetWindowPosition(n->window, w->rect.left, w->rect.top);
  } else {
    SDL_Window* win = SDL_CreateWindow(w->text.c_str(), w->rect.left, w->rect.top, std::max(1, w->Width()),
                                       std::max(1, w->Height()), FlagsFor(w, kind));
    if (!win) {
      std::fprintf(stderr, "platform_win: SDL_CreateWindow failed: %s\n", SDL_GetError());
      return;
    }
    if (d.eventFd < 0 && d.driver == "x11") d.eventFd = X11ConnectionFd(win);
    n = new SdlWindow;
    n->window = win;
    n->id = SDL_GetWindowID(win);
    n->kind = kind;
  }
  SDL_SetWindowTitle(n->window, w->text.c_str());
  w->top->native = n;
  d.byId[n->id] = w->hwnd;
  BindSurface(w);
  SetIcon(w);
}

void Unrealize(Window* w) {
  SdlWindow* n = Native(w);
  if (!n) return;
  EmbedSitesLeave(w);
  Display& d = D();
  d.byId.erase(n->id);
  w->top->native = nullptr;
  w->top->surface.reset();
  if (n->kind != Kind::Normal && d.pool[static_cast<int>(n->kind)].size() < 4) {
    SDL_HideWindow(n->window);
    d.pool[static_cast<int>(n->kind)].push_back(n);
    return;
  }
  SDL_DestroyWindow(n->window);
  delete n;
}

void SetVisible(Window* w, bool visible) {
  if (visible && !Native(w)) Realize(w);
  SdlWindow* n = Native(w);
  if (!n) return;
  if (visible) {
    if (!n->shown) {
      n->shown = true;
      n->placed = !Framed(n);
      n->askedX = w->rect.left;
      n->askedY = w->rect.top;
    }
    TellOwner(w);
    SDL_ShowWindow(n->window);
    // Windows it owns that showed before it had a window of the display learn of it now, and
    // stay above it.
    for (HWND h : S().topLevels)
      if (Window* owned = Find(h); owned && owned->owner == w->hwnd && Native(owned) && Native(owned)->shown) {
        TellOwner(owned);
        X11Restack(Native(owned)->window);
      }
    if (w->exStyle & WS_EX_TOPMOST) SDL_RaiseWindow(n->window);
    BindSurface(w);
  } else {
    SDL_HideWindow(n->window);
  }
}

void SetBounds(Window* w, bool moved, bool sized) {
  SdlWindow* n = Native(w);
  if (!n) {
    EnsureSurface(w);
    return;
  }
  if (moved && (w->rect.left != n->reportedX || w->rect.top != n->reportedY)) {
    if (n->shown && !n->placed) {
      n->askedX = w->rect.left;
      n->askedY = w->rect.top;
    }
    SDL_SetWindowPosition(n->window, w->rect.left, w->rect.top);
  }
  if (sized) {
    int cw = 0, ch = 0;
    SDL_GetWindowSize(n->window, &cw, &ch);
    if (cw != w->Width() || ch != w->Height()) SDL_SetWindowSize(n->window, std::max(1, w->Width()), std::max(1, w->Height()));
    BindSurface(w);
  }
}

void SetOwner(Window* w) {
  if (SdlWindow* n = Native(w); n && n->shown) TellOwner(w);
}

void SetTitle(Window* w) {
  if (SdlWindow* n = Native(w)) SDL_SetWindowTitle(n->window, w->text.c_str());
}

void SetIcon(Window* w) {
  SdlWindow* n = Native(w);
  if (!n || n->kind != Kind::Normal) return;
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
  if (!IconPixels(w->iconBig ? w->iconBig : w->iconSmall, &width, &height, &argb)) return;
  // The display copies the pixels.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(n->window, icon);
  SDL_FreeSurface(icon);
}

void Raise(Window* w) {
  SdlWindow* n = Native(w);
  if (n && OnDisplayThread() && n->kind == Kind::Normal && w->hwnd != D().activatedByDisplay) SDL_RaiseWindow(n->window);
}

DisplayActivation::DisplayActivation(HWND top) : m_previous(D().activatedByDisplay) { D().activatedByDisplay = top; }
DisplayActivation::~DisplayActivation() { D().activatedByDisplay = m_previous; }

HWND TopLevelAt(POINT screen) {
  HWND hwnd = WindowFromPoint(screen);
  return hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
}

constexpr int kFrameAnswerMs = 1000;
RECT FrameEdges(Window* w) {
  if (!w->top || KindOf(w) != Kind::Normal || !OnDisplayThread() || D().driver != "x11") return RECT{};
  if (!Native(w)) Realize(w);
  SdlWindow* n = Native(w);
  if (!n || !Framed(n)) return RECT{};
  auto& last = D().lastEdges[(w->style & WS_THICKFRAME) ? 1 : 0];
  int edges[4];  // left, right, top, bottom
  if (X11FrameExtents(n->window, n->shown ? 0 : kFrameAnswerMs, edges)) {
    last = RECT{edges[0], edges[2], edges[1], edges[3]};
    return *last;
  }
  return last.value_or(RECT{});
}

RECT ScreenBounds(bool workArea) {
  if (!Init()) return RECT{0, 0, 1024, 768};
  SDL_Rect r{0, 0, 1024, 768};
  if (workArea ? SDL_GetDisplayUsableBounds(0, &r) : SDL_GetDisplayBounds(0, &r)) return RECT{0, 0, 1024, 768};
  return RECT{r.x, r.y, r.x + r.w, r.y + r.h};
}

namespace {

void ShowDisplayCursor(SDL_Cursor* cursor) {
  if (!cursor) return;
  SDL_SetCursor(cursor);
  if (!D().cursorHidden) return;
  SDL_ShowCursor(SDL_ENABLE);
  D().cursorHidden = false;
}

}  // namespace

void SetSystemCursor(int shape) {
  if (!OnDisplayThread()) return;
  auto& cursors = D().cursors;
  SDL_Cursor*& c = cursors[shape];
  if (!c) c = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(shape));
  ShowDisplayCursor(c);
}

void SetImageCursor(const void* key, int width, int height, POINT hotspot, const std::vector<std::uint32_t>& argb) {
  if (!OnDisplayThread() || argb.size() != static_cast<std::size_t>(width) * height) return;
  // A display without colour cursors (offscreen) is asked once.
  auto [it, made] = D().madeCursors.try_emplace(key, nullptr);
  SDL_Cursor*& c = it->second;
  if (made) {
    // The surface only lends its pixels to the cursor being made.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb.data()), width, height,
                                                              32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface) c = SDL_CreateColorCursor(surface, static_cast<int>(hotspot.x), static_cast<int>(hotspot.y));
    SDL_FreeSurface(surface);
  }
  ShowDisplayCursor(c);
}

bool SetMadeCursor(const void* key) {
  if (!OnDisplayThread()) return true;
  auto it = D().madeCursors.find(key);
  if (it == D().madeCursors.end()) return false;
  ShowDisplayCursor(it->second);
  return true;
}

void ForgetImageCursor(const void* key) {
  if (!OnDisplayThread()) return;
  auto it = D().madeCursors.find(key);
  if (it == D().madeCursors.end()) return;
  if (it->second) SDL_FreeCursor(it->second);
  D().madeCursors.erase(it);
}

void HideCursor() {
  if (!OnDisplayThread() || D().cursorHidden) return;
  SDL_ShowCursor(SDL_DISABLE);
  D().cursorHidden = true;
}

bool SetClipboard(const std::string& utf8) {
  D().clipboardFallback = utf8;
  if (!Init()) return true;
  return SDL_SetClipboardText(utf8.c_str()) == 0;
}

std::string GetClipboard() {
  if (!Init()) return D().clipboardFallback;
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

bool Bell() {
  if (!Init()) return false;
  Display& d = D();
  ++d.bells;
  if (d.driver != "x11") return false;
  for (const auto& [id, hwnd] : d.byId)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return X11Bell(window);
  return false;
}

int BellsAsked() { return Init() ? D().bells : 0; }

unsigned long NativeX11Id(Window* w) {
  SdlWindow* n = Native(w);
  return n && n->window ? X11WindowId(n->window) : 0;
}

bool GetGlobalMouse(POINT* pt) {
  if (!Init() || !pt) return false;
  int x, y;
  SDL_GetGlobalMouseState(&x, &y);
  *pt = POINT{x, y};
  return true;
}

}  // namespace backend
}  // namespace orvex::win

// ---- Injection and capture for tests and tools ----------------------------------------------

namespace orvex::display {
namespace {

Uint32 SdlIdOf(HWND top) {
  Guard lock(S().mutex);
  Window* w = Find(top);
  SdlWindow* n = w ? Native(w) : nullptr;
  return n ? n->id : 0;
}

// The top-level window under a screen point and the point in its coordinates.
bool Locate(POINT screen, HWND fallbackTop, Uint32* id, POINT* local) {
  HWND top = backend::TopLevelAt(screen);
  if (!top) top = fallbackTop;
  if (!top) return false;
  *id = SdlIdOf(top);
  if (!*id) return false;
  RECT r;
  GetWindowRect(top, &r);
  *local = POINT{screen.x - r.left, screen.y - r.top};
  return true;
}

bool PushMouse(POINT screen, HWND fallbackTop, Uint32 type, int button) {
  if (!Init()) return false;
  Uint32 id;
  POINT local;
  if (!Locate(screen, fallbackTop, &id, &local)) return false;
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = id;
    e.motion.x = local.x;
    e.motion.y = local.y;
  } else {
    e.button.windowID = id;
    e.button.button = static_cast<Uint8>(button == 1 ? SDL_BUTTON_LEFT : button == 2 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_RIGHT);
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = local.x;
    e.button.y = local.y;
  }
  return Inject(e);
}

POINT ClientPointOnScreen(HWND hwnd, int x, int y) {
  POINT pt{x, y};
  ClientToScreen(hwnd, &pt);
  return pt;
}

}  // namespace

bool MouseMove(HWND hwnd, int x, int y) {
  return PushMouse(ClientPointOnScreen(hwnd, x, y), GetAncestor(hwnd, GA_ROOT), SDL_MOUSEMOTION, 0);
}

bool MouseButton(HWND hwnd, int x, int y, int button, bool down) {
  POINT screen = ClientPointOnScreen(hwnd, x, y);
  HWND top = GetAncestor(hwnd, GA_ROOT);
  return PushMouse(screen, top, SDL_MOUSEMOTION, 0) &&
         PushMouse(screen, top, down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, button);
}

bool Click(HWND hwnd, int x, int y, int button) {
  return MouseButton(hwnd, x, y, button, true) && MouseButton(hwnd, x, y, button, false);
}

bool Wheel(HWND hwnd, int x, int y, int notches) {
  POINT screen = ClientPointOnScreen(hwnd, x, y);
  if (!PushMouse(screen, GetAncestor(hwnd, GA_ROOT), SDL_MOUSEMOTION, 0)) return false;
  Uint32 id;
  POINT local;
  if (!Locate(screen, GetAncestor(hwnd, GA_ROOT), &id, &local)) return false;
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = id;
  e.wheel.y = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = local.x;
  e.wheel.mouseY = local.y;
  return Inject(e);
}

bool MouseMoveScreen(int x, int y) { return PushMouse(POINT{x, y}, nullptr, SDL_MOUSEMOTION, 0); }

bool MouseButtonScreen(int x, int y, int button, bool down) {
  return PushMouse(POINT{x, y}, nullptr, SDL_MOUSEMOTION, 0) &&
         PushMouse(POINT{x, y}, nullptr, down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, button);
}

void Key(unsigned vk, bool down) {
  if (!Init()) return;
  KeyEntry k = FromVk(vk);
  if (k.key == SDLK_UNKNOWN) return;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = k.key;
  e.key.keysym.scancode = k.scan;
  e.key.windowID = SdlIdOf(GetActiveWindow());
  Inject(e);
}

void KeyPress(unsigned vk, unsigned modifiers) {
  static const std::pair<unsigned, unsigned> mods[] = {{kCtrl, VK_LCONTROL}, {kShift, VK_LSHIFT}, {kAlt, VK_LMENU}};
  for (auto [flag, key] : mods)
    if (modifiers & flag) Key(key, true);
  Key(vk, true);
  Key(vk, false);
  for (auto [flag, key] : mods)
    if (modifiers & flag) Key(key, false);
}

void Text(const char* utf8) {
  if (!Init() || !utf8) return;
  // A display text event holds a few bytes: longer text goes in pieces cut between characters,
  // as the display itself sends it.
  const std::size_t room = sizeof(SDL_TextInputEvent::text) - 1;
  for (std::size_t at = 0, length = std::strlen(utf8); at < length;) {
    std::size_t end = std::min(length, at + room);
    while (end < length && end > at + 1 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SdlIdOf(GetActiveWindow());
    std::memcpy(e.text.text, utf8 + at, end - at);
    Inject(e);
    at = end;
  }
}

void Composition(const char* utf8) {
  if (!Init() || !utf8) return;
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  e.edit.windowID = SdlIdOf(GetActiveWindow());
  std::strncpy(e.edit.text, utf8, sizeof(e.edit.text) - 1);
  e.edit.start = static_cast<Sint32>(orvex::Utf8ToUtf32(utf8).size());
  Inject(e);
}

bool PumpUntilIdle() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return true;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (Clock::now() >= deadline) return done();
    if (!PumpUntilIdle()) return done();
    if (done()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The condition may change on another thread without a message: look again every few ms.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::clamp<long long>(left, 0, 5)), QS_ALLINPUT);
  }
  return true;
}

std::unique_ptr<CSurface> Capture(HWND hwnd, bool clientOnly) {
  if (!IsWindow(hwnd)) return nullptr;
  UpdateWindow(GetAncestor(hwnd, GA_ROOT));
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  Window* top = w ? TopLevelOf(w) : nullptr;
  if (!top) return nullptr;
  EnsureSurface(top);
  CSurface* src = top->top->surface.get();
  if (!src) return nullptr;
  POINT o = WindowOriginInSurface(w);
  RECT r{0, 0, w->Width(), w->Height()};
  if (clientOnly) r = w->client;
  OffsetRect(&r, o.x, o.y);
  int width = std::max<int>(1, r.right - r.left), height = std::max<int>(1, r.bottom - r.top);
  auto out = std::make_unique<CSurface>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int sx = r.left + x, sy = r.top + y;
      if (sx >= 0 && sy >= 0 && sx < src->Width() && sy < src->Height()) out->Row(y)[x] = src->Row(sy)[sx];
    }
  return out;
}

bool CapturePng(HWND hwnd, const char* path, bool clientOnly) {
  auto image = Capture(hwnd, clientOnly);
  return image && image->SavePng(path);
}

const char* DriverName() { return Init() ? D().driver.c_str() : ""; }

int BellsAsked() { return backend::BellsAsked(); }

}  // namespace orvex::display
