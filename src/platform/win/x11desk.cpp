// The desk connection and its thread. It opens on first use, only where the layer's windows are
// on an X display, and stays for the process's life.
#include "platform/display.h"
#include "platform/win.h"
#include "x11desk.h"
// After the layer's headers: Xlib's names clash with the window system's.
#include "x11desk_internal.h"

#include <X11/Xatom.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace orvex::win::desk {

namespace {

struct Desk {
  std::mutex m;
  bool tried = false;
  ::Display* display = nullptr;
  int wake = -1;
  std::vector<Part*> parts;
  XErrorHandler previousErrors = nullptr;
};

Desk& D() {
  static auto* desk = new Desk;  // the thread outlives every static destructor
  return *desk;
}

// Errors on this connection are a window that went meanwhile (a tray that quit while an icon
// docked): the request is dropped. Those of SDL's connection go where they went before. Another
// handler that also passes errors on to the one it replaced may have been set after ours and
// then replaced by ours again, so that the two pass an error round and round: an error that
// comes back here is dropped instead of spinning the thread that read it for good.
int OnError(::Display* display, XErrorEvent* error) {
  thread_local bool passing = false;
  Desk& d = D();
  if (display == d.display || passing || !d.previousErrors) return 0;
  passing = true;
  const int result = d.previousErrors(display, error);
  passing = false;
  return result;
}

// Other code of the process may set Xlib's handler back to one it saved before ours: it is put
// back before each use of the connection.
void TrapErrors(Desk& d) {
  const XErrorHandler now = XSetErrorHandler(&OnError);
  if (now != &OnError) d.previousErrors = now;
}

void Wake(Desk& d) {
  const std::uint64_t one = 1;
  if (d.wake >= 0) (void)!write(d.wake, &one, sizeof one);
}

// Handles what the connection holds and what is due; returns when the next thing is due (0 none).
long long ServeOnce(Desk& d, After& after) {
  std::lock_guard<std::mutex> lock(d.m);
  TrapErrors(d);
  while (XPending(d.display)) {
    XEvent event;
    XNextEvent(d.display, &event);
    for (Part* part : d.parts)
      if (part->Handle(event, after)) break;
  }
  long long next = 0;
  for (Part* part : d.parts) {
    long long due = part->Due();
    if (due && due <= NowMs()) {
      part->OnDue(NowMs(), after);
      due = part->Due();
    }
    if (due && (!next || due < next)) next = due;
  }
  XFlush(d.display);
  return next;
}

void Serve() {
  Desk& d = D();
  const int xfd = ConnectionNumber(d.display);
  for (;;) {
    After after;
    const long long next = ServeOnce(d, after);
    for (const auto& work : after) work();
    pollfd fds[2] = {{xfd, POLLIN, 0}, {d.wake, POLLIN, 0}};
    const int timeout = next ? static_cast<int>(std::clamp(next - NowMs(), 0LL, 60000LL)) : -1;
    if (poll(fds, 2, timeout) < 0 && errno != EINTR) return;
    if (fds[0].revents & (POLLHUP | POLLERR)) return;  // the display went: so will the program
    std::uint64_t count = 0;
    if (fds[1].revents & POLLIN) (void)!read(d.wake, &count, sizeof count);
  }
}

bool Opened(Desk& d) {
  if (d.tried) return d.display != nullptr;
  d.tried = true;
  if (std::strcmp(orvex::display::DriverName(), "x11") != 0) return false;
  d.display = XOpenDisplay(nullptr);
  if (!d.display) {
    std::fprintf(stderr, "platform_win: the X display cannot be opened a second time; no tray, clipboard picture or "
                         "input of other programs\n");
    return false;
  }
  d.wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  TrapErrors(d);
  std::thread(&Serve).detach();
  return true;
}

}  // namespace

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool Open() {
  Desk& d = D();
  std::lock_guard<std::mutex> lock(d.m);
  return Opened(d);
}

bool With(const std::function<void(::Display*)>& work) {
  Desk& d = D();
  {
    std::lock_guard<std::mutex> lock(d.m);
    if (!Opened(d)) return false;
    TrapErrors(d);
    work(d.display);
    XFlush(d.display);
  }
  // Replies read here may have brought events along: the thread looks at the queue again.
  Wake(d);
  return true;
}

void AddPart(Part* part) { D().parts.push_back(part); }

bool WaitFor(::Display* display, const std::function<bool(const XEvent&)>& match, int ms, XEvent* out) {
  struct Arg {
    const std::function<bool(const XEvent&)>* match;
  } arg{&match};
  auto predicate = [](::Display*, XEvent* event, XPointer p) -> Bool {
    return (*reinterpret_cast<Arg*>(p)->match)(*event) ? True : False;
  };
  const long long deadline = NowMs() + ms;
  for (;;) {
    if (XCheckIfEvent(display, out, predicate, reinterpret_cast<XPointer>(&arg))) return true;
    const long long left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left)) > 0) XEventsQueued(display, QueuedAfterReading);
  }
}

Time ServerTime(::Display* display, ::Window window) {
  // A change of a property is stamped with the server's time.
  const Atom stamp = XInternAtom(display, "_ORVEX_TIMESTAMP", False);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  XSelectInput(display, window, attributes.your_event_mask | PropertyChangeMask);
  XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  const bool got = WaitFor(
      display,
      [&](const XEvent& e) { return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == stamp; },
      5000, &event);
  return got ? event.xproperty.time : CurrentTime;
}

}  // namespace orvex::win::desk
