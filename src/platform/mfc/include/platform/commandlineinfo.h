// CCommandLineInfo: what CWinApp::ParseCommandLine reads from the program's arguments: flags
// ("-x") and at most one file name, turned into a shell command that
// CWinApp::ProcessShellCommand carries out (a new document unless a file is named).
#pragma once

#include "platform/cstring.h"

class CCommandLineInfo {
 public:
  virtual ~CCommandLineInfo() = default;

  // Each argument in turn; `flag` tells that it began with '-' (taken off), `last` that it is the
  // last one.
  virtual void ParseParam(LPCSTR param, BOOL flag, BOOL last);

  enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
  ShellCommand m_nShellCommand = FileNew;
  CString m_strFileName;
  BOOL m_bShowSplash = TRUE;
};
