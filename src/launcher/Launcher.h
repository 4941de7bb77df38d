// CLauncher: the program the user starts (Orvex). It lets only one launcher run, refuses to start
// while the browser or the form designer of its installation is open on its display, closes that
// installation's channel manager and updater when still running and waits (about ten seconds at
// most) until they are gone, then starts the updater beside it with "-main -run" and ends. It has
// no window of its own and takes no arguments.
#pragma once

#include "platform/cstring.h"
#include "platform/handle.h"

class CLauncher {
 public:
  CLauncher();
  ~CLauncher();
  CLauncher(const CLauncher&) = delete;
  CLauncher& operator=(const CLauncher&) = delete;

  // The exit code: 0 once the updater was started (or failed to start: the box "error" said
  // so), -1 when another launcher runs, the browser or the designer is open, or the programs
  // to close did not go in time.
  int Run();

  static constexpr int kPassLimit = 1000;
  static constexpr DWORD kPassSleepMs = 10;

 private:
  bool TakeSemaphore();
  void CloseOtherPrograms();
  bool WaitUntilGone();
  static bool AnyWatchedWindow();
  void StartUpdater();
  static void ErrorBox(const char* text);

  CString m_strFolder;
  HANDLE m_hSemaphore = nullptr;
};
