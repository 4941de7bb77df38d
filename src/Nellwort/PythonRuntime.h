// CPythonRuntime: the one embedded interpreter of the process, shared by every Python engine.
// It starts with the first engine (UTF-8 mode, isolated from the environment, none of the
// interpreter's usual signal handlers: only the one that wakes a script stopped in a wait) and is never finalised: extension modules and objects made by hosts may
// outlive any engine, and the library stays mapped (linked nodelete) for the interpreter's sake.
// After start the interpreter lock is released; every entry from the host takes it with
// CGilGuard, so any thread may call an engine.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

class CPythonRuntime {
 public:
  // Idempotent; false when the interpreter could not be started (logged).
  static bool Start();

  // Prints the pending Python error with its traceback to sys.stderr (the redirected error
  // output) and flushes the collected text to the log. SystemExit is printed like any other
  // error: a script never ends the host program.
  static void PrintError();
};

// Holds the interpreter lock for the scope; nests on one thread.
class CGilGuard {
 public:
  CGilGuard() : m_state(PyGILState_Ensure()) {}
  ~CGilGuard() { PyGILState_Release(m_state); }
  CGilGuard(const CGilGuard&) = delete;
  CGilGuard& operator=(const CGilGuard&) = delete;

 private:
  PyGILState_STATE m_state;
};

// Lets other threads into the interpreter while the host does something that may wait (a
// message sent to another thread's window, a modal box).
class CGilRelease {
 public:
  CGilRelease() : m_save(PyEval_SaveThread()) {}
  ~CGilRelease() { PyEval_RestoreThread(m_save); }
  CGilRelease(const CGilRelease&) = delete;
  CGilRelease& operator=(const CGilRelease&) = delete;

 private:
  PyThreadState* m_save;
};
