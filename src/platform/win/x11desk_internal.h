// Inside the desk connection: the parts that serve what other programs and the X server send it
// (the tray icons, the clipboard's picture, the input watch). A thread of the connection's own
// reads its events, so other programs are answered whatever the window thread is doing. Only the
// x11 sources include this: Xlib's names clash with the window system's.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <vector>

#include "platform/types.h"

namespace orvex::win::desk {

// What a part does once the connection's lock is let go: posting a message or asking the window
// system anything takes the window system's lock, which a window thread may hold while it waits
// for the connection.
using After = std::vector<std::function<void()>>;

class Part {
 public:
  virtual ~Part() = default;
  // True when the event was this part's.
  virtual bool Handle(XEvent& event, After& after) = 0;
  // The steady-clock millisecond when the part has something to do; 0 for nothing.
  virtual long long Due() const { return 0; }
  virtual void OnDue(long long nowMs, After& after) { (void)nowMs, (void)after; }
};

// Runs `work` with the connection under its lock; false (and nothing run) without an X display.
// The connection's thread looks at the events again afterwards.
bool With(const std::function<void(::Display*)>& work);
// Under the lock: the part lives as long as the process and sees every event from now on.
void AddPart(Part* part);
// Under the lock: waits (at most `ms`) for an event `match` picks, taking it from the queue.
bool WaitFor(::Display* display, const std::function<bool(const XEvent&)>& match, int ms, XEvent* out);
// Under the lock: a server time that is now, for the requests that want one.
Time ServerTime(::Display* display, ::Window window);
long long NowMs();

}  // namespace orvex::win::desk
