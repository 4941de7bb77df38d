// The folder that the processes of one user session share: window-handle ranges, the sockets
// that carry window messages between processes, and named semaphores live there. It is
// $ORVEX_SESSION_DIR when set (tests isolate themselves with it), else $XDG_RUNTIME_DIR/orvex,
// else /tmp/orvex-<uid>; it is made with mode 0700 and refused when another user owns it.
#pragma once

#include <cstdint>

#include "platform/cstring.h"

namespace orvex::session {

// The installation this process belongs to: the folder of its configuration. The programs of one
// user and desktop find each other's windows whatever their installation, as on Windows, but a
// channel manager serves only its own installation's programs, so each installation has its own.
// A process that never says belongs to none and sees every window of its desktop.
void SetInstallation(const char* folder);
// The folder's real path ("" when unset) and a key of it (0 when unset), which other processes
// compare with their own.
CString Installation();
std::uint64_t InstallationKey();

// The desktop this process shows its windows on, as Windows gives each desktop its own windows:
// a program finds and messages only the windows of its own desktop, while the rest of the session
// folder (named semaphores) stays shared. It is the X display and screen (":1", ":1.0" and
// "unix:1" are ":1.0"), "wayland:NAME" for a Wayland display, or "offscreen" for programs that
// show no window on a display (SDL's offscreen or dummy driver, or no display at all), which make
// one desktop of their own. Read from the environment at the first call, as the display library
// chooses its display (SDL_VIDEODRIVER, DISPLAY, WAYLAND_DISPLAY), and kept for the process's life.
CString Desktop();
// The desktop of a process with these settings (any may be null).
CString DesktopOf(const char* driver, const char* xDisplay, const char* waylandDisplay);

// The folder's path; empty when it cannot be used safely (the reason is logged once).
CString Directory();
// A descriptor of the folder for the *at() calls, or -1 when it cannot be used.
int DirectoryFd();

// Holds an exclusive lock on the file `name` in the session folder for its lifetime, so that
// short steps (claiming a slot, creating a named object) run one process at a time.
class CSessionLock {
 public:
  explicit CSessionLock(const char* name);
  ~CSessionLock();
  CSessionLock(const CSessionLock&) = delete;
  CSessionLock& operator=(const CSessionLock&) = delete;

  bool IsLocked() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace orvex::session
