// The X desktop's system tray: each icon is a small window of the desk connection that the tray
// (the owner of the _NET_SYSTEM_TRAY_Sn selection) takes in by XEmbed. With no tray running the
// icon waits for one to say it has started (the MANAGER message), and it docks again in the next
// tray when its tray quits. Mouse input on the icon goes to its owner window as the callback
// message; the tip shows when the pointer rests on the icon.
#include "platform/messages.h"
#include "platform/win.h"
#include "x11desk.h"
// After the layer's headers: Xlib's names clash with the window system's.
#include "x11desk_internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace orvex::win::desk {

namespace {

constexpr long kDockRequest = 0;  // SYSTEM_TRAY_REQUEST_DOCK
constexpr long kEmbedMapped = 1;  // XEMBED_MAPPED
constexpr int kTipDelayMs = 500;
constexpr unsigned kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;
constexpr int kStartSize = 22;

struct Docked {
  TrayIcon record;
  ::Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;
  int width = kStartSize;
  int height = kStartSize;
  // The last press of the left button, for the double click.
  Time pressTime = 0;
  int pressX = 0;
  int pressY = 0;
  bool pressCounted = false;
};

// The value of one colour channel in a pixel of a true-colour visual.
unsigned long Channel(unsigned value, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int bits = 0;
  while ((mask >> (shift + bits)) & 1) ++bits;
  return (static_cast<unsigned long>(value) >> (8 - std::min(bits, 8))) << shift;
}

unsigned long PixelOf(std::uint32_t argb, const Visual* visual, int depth) {
  const unsigned r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  unsigned long pixel = Channel(r, visual->red_mask) | Channel(g, visual->green_mask) | Channel(b, visual->blue_mask);
  if (depth == 32) pixel |= static_cast<unsigned long>(argb >> 24) << 24;
  return pixel;
}

// The picture scaled (nearest pixel) to fit a square of `side`, keeping its shape.
Picture Fit(const Picture& source, int side) {
  if (source.width <= 0 || source.height <= 0 || side <= 0) return {};
  const double scale = std::min(static_cast<double>(side) / source.width, static_cast<double>(side) / source.height);
  Picture out;
  out.width = std::max(1, static_cast<int>(source.width * scale));
  out.height = std::max(1, static_cast<int>(source.height * scale));
  out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const int sx = std::min(source.width - 1, static_cast<int>(x / scale));
      const int sy = std::min(source.height - 1, static_cast<int>(y / scale));
      out.argb[static_cast<std::size_t>(y) * out.width + x] = source.argb[static_cast<std::size_t>(sy) * source.width + sx];
    }
  return out;
}

// An image of the picture's pixels for the visual; XDestroyImage frees it.
XImage* ImageOf(::Display* display, const Picture& picture, Visual* visual, int depth, bool transparentIsZero) {
  auto* data = static_cast<char*>(std::malloc(static_cast<std::size_t>(picture.width) * picture.height * 4));
  if (!data) return nullptr;
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, data,
                               static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 32, 0);
  if (!image) {
    std::free(data);
    return nullptr;
  }
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t argb = picture.argb[static_cast<std::size_t>(y) * picture.width + x];
      XPutPixel(image, x, y, transparentIsZero && (argb >> 24) == 0 ? 0 : PixelOf(argb, visual, depth));
    }
  return image;
}

class Tray : public Part {
 public:
  explicit Tray(::Display* display) : m_display(display), m_root(DefaultRootWindow(display)) {
    char name[64];
    std::snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", DefaultScreen(display));
    m_selection = XInternAtom(display, name, False);
    m_managerAtom = XInternAtom(display, "MANAGER", False);
    m_opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    m_embedInfo = XInternAtom(display, "_XEMBED_INFO", False);
    m_trayVisual = XInternAtom(display, "_NET_SYSTEM_TRAY_VISUAL", False);
    m_netName = XInternAtom(display, "_NET_WM_NAME", False);
    m_utf8 = XInternAtom(display, "UTF8_STRING", False);
    // A tray that starts tells the root window's structure listeners.
    XWindowAttributes root;
    XGetWindowAttributes(display, m_root, &root);
    XSelectInput(display, m_root, root.your_event_mask | StructureNotifyMask);
    m_manager = FindManager();
  }

  void Show(const TrayIcon& record) {
    Docked* d = Find(record.owner, record.id);
    if (!d) {
      m_icons.push_back(Docked{});
      d = &m_icons.back();
    }
    d->record = record;
    if (!d->window) {
      Make(*d);
      if (m_manager) Dock(*d);
      return;
    }
    Name(*d);
    Draw(*d);
    if (m_tipFor == d->window) ShowTip(*d);
  }

  void Remove(HWND owner, UINT id) {
    const auto it = std::find_if(m_icons.begin(), m_icons.end(),
                                 [&](const Docked& d) { return d.record.owner == owner && d.record.id == id; });
    if (it == m_icons.end()) return;
    if (m_tipFor == it->window) HideTip();
    Unmake(*it);
    m_icons.erase(it);
  }

  bool Handle(XEvent& event, After& after) override {
    if (event.type == ClientMessage && event.xclient.window == m_root) return OnManager(event.xclient);
    if (event.type == DestroyNotify && m_manager && event.xdestroywindow.window == m_manager) {
      Redock();
      return true;
    }
    Docked* d = FindWindow(event.xany.window);
    if (!d) return HandleTip(event);
    switch (event.type) {
      case Expose:
        if (event.xexpose.count == 0) Draw(*d);
        break;
      case ConfigureNotify:
        d->width = event.xconfigure.width;
        d->height = event.xconfigure.height;
        Draw(*d);
        break;
      case ReparentNotify:
        // Back on the root window: its tray quit and handed it back.
        if (event.xreparent.parent == m_root) XUnmapWindow(m_display, d->window);
        break;
      case ButtonPress:
      case ButtonRelease: OnButton(*d, event.xbutton, after); break;
      case MotionNotify:
        Tell(*d, WM_MOUSEMOVE, after);
        m_tipDue = m_tip && m_tipShown ? 0 : NowMs() + kTipDelayMs;
        m_tipFor = d->window;
        break;
      case EnterNotify:
        m_tipFor = d->window;
        m_tipDue = NowMs() + kTipDelayMs;
        break;
      case LeaveNotify:
        if (m_tipFor == d->window) HideTip();
        break;
    }
    return true;
  }

  long long Due() const override { return m_tipDue; }

  void OnDue(long long, After&) override {
    m_tipDue = 0;
    if (Docked* d = FindWindow(m_tipFor)) ShowTip(*d);
  }

 private:
  Docked* Find(HWND owner, UINT id) {
    for (Docked& d : m_icons)
      if (d.record.owner == owner && d.record.id == id) return &d;
    return nullptr;
  }

  Docked* FindWindow(::Window window) {
    if (!window) return nullptr;
    for (Docked& d : m_icons)
      if (d.window == window) return &d;
    return nullptr;
  }

  // The tray running now, watched for its end; 0 when none runs.
  ::Window FindManager() {
    XGrabServer(m_display);
    const ::Window manager = XGetSelectionOwner(m_display, m_selection);
    if (manager) XSelectInput(m_display, manager, StructureNotifyMask);
    XUngrabServer(m_display);
    return manager;
  }

  // The visual the tray asks its icons to use (one with alpha where it composites); null: the
  // screen's own.
  Visual* TrayVisual(int* depth) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Visual* found = nullptr;
    if (m_manager &&
        XGetWindowProperty(m_display, m_manager, m_trayVisual, 0, 1, False, XA_VISUALID, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1) {
      XVisualInfo wanted{};
      wanted.visualid = static_cast<VisualID>(*reinterpret_cast<unsigned long*>(data));
      wanted.screen = DefaultScreen(m_display);
      int matches = 0;
      if (XVisualInfo* info = XGetVisualInfo(m_display, VisualIDMask | VisualScreenMask, &wanted, &matches)) {
        if (matches > 0 && info[0].c_class == TrueColor) {
          found = info[0].visual;
          *depth = info[0].depth;
        }
        XFree(info);
      }
    }
    if (data) XFree(data);
    return found;
  }

  void Make(Docked& d) {
    int depth = 0;
    Visual* visual = TrayVisual(&depth);
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask;
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    if (visual && depth == 32) {
      // Pixels of value 0 are clear: the tray's own background shows through.
      d.colormap = XCreateColormap(m_display, m_root, visual, AllocNone);
      attributes.colormap = d.colormap;
      attributes.background_pixel = 0;
      attributes.border_pixel = 0;
      mask |= CWColormap | CWBackPixel | CWBorderPixel;
    } else {
      visual = DefaultVisual(m_display, DefaultScreen(m_display));
      depth = DefaultDepth(m_display, DefaultScreen(m_display));
      attributes.background_pixmap = ParentRelative;
      mask |= CWBackPixmap;
    }
    d.visual = visual;
    d.depth = depth;
    d.width = d.height = kStartSize;
    d.window = XCreateWindow(m_display, m_root, 0, 0, kStartSize, kStartSize, 0, depth, InputOutput, visual, mask,
                             &attributes);
    XSizeHints hints{};
    hints.flags = PMinSize | PBaseSize;
    hints.min_width = hints.min_height = hints.base_width = hints.base_height = 16;
    XSetWMNormalHints(m_display, d.window, &hints);
    long info[2] = {0, kEmbedMapped};
    XChangeProperty(m_display, d.window, m_embedInfo, m_embedInfo, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(info), 2);
    Name(d);
  }

  void Unmake(Docked& d) {
    if (d.window) XDestroyWindow(m_display, d.window);
    if (d.colormap) XFreeColormap(m_display, d.colormap);
    d.window = 0;
    d.colormap = 0;
  }

  // The tip is also the icon window's name: trays that list their icons show it.
  void Name(Docked& d) {
    const auto* text = reinterpret_cast<const unsigned char*>(d.record.tip.c_str());
    const int length = static_cast<int>(d.record.tip.size());
    XChangeProperty(m_display, d.window, m_netName, m_utf8, 8, PropModeReplace, text, length);
    XChangeProperty(m_display, d.window, XA_WM_NAME, m_utf8, 8, PropModeReplace, text, length);
  }

  void Dock(Docked& d) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = m_manager;
    message.xclient.message_type = m_opcode;
    message.xclient.format = 32;
    message.xclient.data.l[0] = CurrentTime;
    message.xclient.data.l[1] = kDockRequest;
    message.xclient.data.l[2] = static_cast<long>(d.window);
    XSendEvent(m_display, m_manager, False, NoEventMask, &message);
  }

  bool OnManager(const XClientMessageEvent& message) {
    if (message.message_type != m_managerAtom || message.format != 32 ||
        static_cast<Atom>(message.data.l[1]) != m_selection)
      return false;
    // A new tray: every icon docks there, made anew for the visual it asks for.
    Redock();
    return true;
  }

  // The tray that runs now (none when the last one quit) gets every icon, each made anew; until
  // one runs they wait unmapped.
  void Redock() {
    HideTip();
    m_manager = FindManager();
    for (Docked& d : m_icons) {
      Unmake(d);
      Make(d);
      if (m_manager) Dock(d);
    }
  }

  void Draw(const Docked& d) {
    const Picture picture = Fit(d.record.icon, std::min(d.width, d.height));
    if (d.depth == 32) {
      // The whole window, clear around the icon.
      Picture whole{d.width, d.height, std::vector<std::uint32_t>(static_cast<std::size_t>(d.width) * d.height, 0)};
      const int left = (d.width - picture.width) / 2, top = (d.height - picture.height) / 2;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
          whole.argb[static_cast<std::size_t>(y + top) * whole.width + x + left] =
              picture.argb[static_cast<std::size_t>(y) * picture.width + x];
      Put(d.window, whole, d.visual, d.depth, 0, 0, true);
      return;
    }
    XClearWindow(m_display, d.window);
    if (picture.argb.empty()) return;
    // Only the icon's opaque pixels are drawn over the tray's background.
    const int rowBytes = (picture.width + 7) / 8;
    std::vector<char> bits(static_cast<std::size_t>(rowBytes) * picture.height, 0);
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        if (picture.argb[static_cast<std::size_t>(y) * picture.width + x] >> 24)
          bits[static_cast<std::size_t>(y) * rowBytes + x / 8] |= static_cast<char>(1 << (x % 8));
    const Pixmap clip = XCreateBitmapFromData(m_display, d.window, bits.data(), static_cast<unsigned>(picture.width),
                                              static_cast<unsigned>(picture.height));
    const int left = (d.width - picture.width) / 2, top = (d.height - picture.height) / 2;
    GC gc = XCreateGC(m_display, d.window, 0, nullptr);
    XSetClipMask(m_display, gc, clip);
    XSetClipOrigin(m_display, gc, left, top);
    if (XImage* image = ImageOf(m_display, picture, d.visual, d.depth, false)) {
      XPutImage(m_display, d.window, gc, image, 0, 0, left, top, static_cast<unsigned>(picture.width),
                static_cast<unsigned>(picture.height));
      XDestroyImage(image);
    }
    XFreeGC(m_display, gc);
    XFreePixmap(m_display, clip);
  }

  void Put(::Window window, const Picture& picture, Visual* visual, int depth, int x, int y, bool clear) {
    if (picture.argb.empty()) return;
    XImage* image = ImageOf(m_display, picture, visual, depth, clear);
    if (!image) return;
    GC gc = XCreateGC(m_display, window, 0, nullptr);
    XPutImage(m_display, window, gc, image, 0, 0, x, y, static_cast<unsigned>(picture.width),
              static_cast<unsigned>(picture.height));
    XFreeGC(m_display, gc);
    XDestroyImage(image);
  }

  void Tell(const Docked& d, UINT mouseMessage, After& after) {
    if (!d.record.callback) return;
    after.push_back([owner = d.record.owner, message = d.record.callback, id = d.record.id, mouseMessage] {
      ::PostMessage(owner, message, id, static_cast<LPARAM>(mouseMessage));
    });
  }

  void OnButton(Docked& d, const XButtonEvent& button, After& after) {
    HideTip();
    const bool press = button.type == ButtonPress;
    switch (button.button) {
      case Button1: {
        if (!press) {
          Tell(d, WM_LBUTTONUP, after);
          return;
        }
        const bool twice = d.pressCounted && button.time - d.pressTime <= kDoubleClickMs &&
                           std::abs(button.x_root - d.pressX) <= kDoubleClickSlop &&
                           std::abs(button.y_root - d.pressY) <= kDoubleClickSlop;
        // A third press starts a new pair.
        d.pressCounted = !twice;
        d.pressTime = button.time;
        d.pressX = button.x_root;
        d.pressY = button.y_root;
        Tell(d, twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, after);
        return;
      }
      case Button2: Tell(d, press ? WM_MBUTTONDOWN : WM_MBUTTONUP, after); return;
      case Button3: Tell(d, press ? WM_RBUTTONDOWN : WM_RBUTTONUP, after); return;
    }
  }

  void ShowTip(const Docked& d) {
    const Picture& picture = d.record.tipPicture;
    if (picture.argb.empty()) {
      HideTip();
      return;
    }
    if (!m_tip) {
      XSetWindowAttributes attributes{};
      attributes.override_redirect = True;
      attributes.event_mask = ExposureMask;
      m_tip = XCreateWindow(m_display, m_root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWEventMask, &attributes);
    }
    // Below the icon, inside the screen.
    ::Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(m_display, d.window, m_root, 0, 0, &x, &y, &child);
    const int screenWidth = DisplayWidth(m_display, DefaultScreen(m_display));
    const int screenHeight = DisplayHeight(m_display, DefaultScreen(m_display));
    int top = y + d.height + 4;
    if (top + picture.height > screenHeight) top = y - picture.height - 4;
    const int left = std::clamp(x, 0, std::max(0, screenWidth - picture.width));
    XMoveResizeWindow(m_display, m_tip, left, std::max(0, top), static_cast<unsigned>(picture.width),
                      static_cast<unsigned>(picture.height));
    XChangeProperty(m_display, m_tip, m_netName, m_utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(d.record.tip.c_str()), static_cast<int>(d.record.tip.size()));
    XMapRaised(m_display, m_tip);
    m_tipPicture = picture;
    m_tipShown = true;
    Put(m_tip, m_tipPicture, DefaultVisual(m_display, DefaultScreen(m_display)),
        DefaultDepth(m_display, DefaultScreen(m_display)), 0, 0, false);
  }

  void HideTip() {
    m_tipDue = 0;
    m_tipFor = 0;
    if (m_tip && m_tipShown) XUnmapWindow(m_display, m_tip);
    m_tipShown = false;
  }

  bool HandleTip(const XEvent& event) {
    if (!m_tip || event.xany.window != m_tip) return false;
    if (event.type == Expose && m_tipShown)
      Put(m_tip, m_tipPicture, DefaultVisual(m_display, DefaultScreen(m_display)),
          DefaultDepth(m_display, DefaultScreen(m_display)), 0, 0, false);
    return true;
  }

  ::Display* m_display;
  ::Window m_root;
  Atom m_selection = None;
  Atom m_managerAtom = None;
  Atom m_opcode = None;
  Atom m_embedInfo = None;
  Atom m_trayVisual = None;
  Atom m_netName = None;
  Atom m_utf8 = None;
  ::Window m_manager = 0;
  std::vector<Docked> m_icons;
  ::Window m_tip = 0;
  ::Window m_tipFor = 0;  // the icon the pointer rests on
  long long m_tipDue = 0;
  bool m_tipShown = false;
  Picture m_tipPicture;
};

Tray* TheTray(::Display* display) {
  static Tray* tray = nullptr;
  if (!tray) {
    tray = new Tray(display);
    AddPart(tray);
  }
  return tray;
}

}  // namespace

bool TrayShow(const TrayIcon& icon) {
  return With([&](::Display* display) { TheTray(display)->Show(icon); });
}

void TrayRemove(HWND owner, UINT id) {
  With([&](::Display* display) { TheTray(display)->Remove(owner, id); });
}

}  // namespace orvex::win::desk
