// CTraceSender: delivers script errors to the host program's main window as trace records
// (WM_COPYDATA tagged COPYDATA_TRACE), synchronously, so the window has handled a record before
// the engine goes on. The main window is looked up once and remembered while it exists.
#pragma once

#include "platform/types.h"

class CTraceSender {
 public:
  // The window an engine was run with: the receiver while the program has no main window.
  static void SetOwnerWindow(HWND owner);
  // The remembered main window, looked up again when it is unknown or gone; null when none.
  static HWND GetMainWindow();
  // Level 4 record; nothing is sent while there is no main window. `origin`, the engine that
  // reports (an IScript), travels as the message's wParam, so that the host program can tell
  // whose script failed; it is never a window and means nothing outside this process.
  static void Send(const char* source, int line, const char* text, const void* origin = nullptr);
};
