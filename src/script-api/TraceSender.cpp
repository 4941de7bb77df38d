#include "TraceSender.h"

#include <atomic>

#include "TraceRecord.h"
#include "platform/messages.h"
#include "platform/winapp.h"
#include "platform/window.h"
#include "platform/wnd.h"

namespace {
std::atomic<HWND> g_mainWindow{nullptr};
std::atomic<HWND> g_ownerWindow{nullptr};

// The program's main window; a program without one (a tool, a test) has the window it last
// ran an engine with.
HWND LookUpMainWindow() {
  CWnd* main = AfxGetMainWnd();
  if (main && IsWindow(main->GetSafeHwnd())) return main->GetSafeHwnd();
  HWND owner = g_ownerWindow.load();
  return owner && IsWindow(owner) ? owner : nullptr;
}
}  // namespace

void CTraceSender::SetOwnerWindow(HWND owner) {
  if (owner) g_ownerWindow = owner;
}

HWND CTraceSender::GetMainWindow() {
  HWND window = g_mainWindow.load();
  if (window && IsWindow(window)) return window;
  window = LookUpMainWindow();
  g_mainWindow = window;
  return window;
}

void CTraceSender::Send(const char* source, int line, const char* text, const void* origin) {
  HWND window = GetMainWindow();
  if (!window) return;
  TraceRecord record;
  FillTraceRecord(record, 4, source, line, text);
  COPYDATASTRUCT data{COPYDATA_TRACE, sizeof record, &record};
  SendMessage(window, WM_COPYDATA, reinterpret_cast<WPARAM>(origin), reinterpret_cast<LPARAM>(&data));
}
