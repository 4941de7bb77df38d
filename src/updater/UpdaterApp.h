// CUpdaterApp: the updater program (Tazzel), started by the launcher with "-main -run". It runs
// the updater dialog from start-up and ends with it. Its exit code tells a script how it ended;
// the log file of the installation ("Directory" "Log" of its config.xml) holds the lines the
// dialog showed.
#pragma once

#include "platform/mfc.h"

class CUpdaterApp : public CWinApp {
 public:
  enum ExitCode {
    kExitDone = 0,        // the browser started, or a program was replaced and the user starts again
    kExitRefused = 1,     // not started by the launcher
    kExitCancelled = 2,   // the person cancelled
    kExitNoServer = 3,    // no server brought the installation up to date
    kExitNoBrowser = 4,   // up to date, but the browser would not start
  };

  CUpdaterApp();
  BOOL InitInstance() override;
  int ExitInstance() override { return m_nExitCode; }

 private:
  void LoadConfiguration();
  int m_nExitCode = kExitDone;
};
