// The folder that the processes of one user session share: window-handle ranges, the sockets
// that carry window messages between processes, and named semaphores live there. It is
// $ORVEX_SESSION_DIR when set (tests isolate themselves with it), else $XDG_RUNTIME_DIR/orvex,
// else /tmp/orvex-<uid>; it is made with mode 0700 and refused when another user owns it.
#pragma once

#include <cstdint>

#include "platform/cstring.h"

namespace orvex::session {

// The installation this process belongs to: the folder of its configuration. The programs of one
// user share the session whatever their installation (they find each other's windows, as on
// Windows), but a channel manager serves only its own installation's programs, so each
// installation has its own. A process that never says belongs to none and sees every window.
void SetInstallation(const char* folder);
// The folder's real path ("" when unset) and a key of it (0 when unset), which other processes
// compare with their own.
CString Installation();
std::uint64_t InstallationKey();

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
