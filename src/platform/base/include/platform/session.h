// The folder that the processes of one user session share: window-handle ranges, the sockets
// that carry window messages between processes, and named semaphores live there. It is
// $ORVEX_SESSION_DIR when set (tests isolate themselves with it), else $XDG_RUNTIME_DIR/orvex,
// else /tmp/orvex-<uid>; it is made with mode 0700 and refused when another user owns it.
#pragma once

#include "platform/cstring.h"

namespace orvex::session {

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
