// A stand-in for the host program's main window as script engines see it: it keeps the trace
// records (WM_COPYDATA tagged COPYDATA_TRACE) sent to it, in order. Header-only, for the suites
// of the script engines.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "TraceRecord.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace test_trace {

inline std::vector<TraceRecord>& Records() {
  static std::vector<TraceRecord> records;
  return records;
}

inline LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COPYDATA) return DefWindowProc(hwnd, message, wParam, lParam);
  auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (data->dwData == COPYDATA_TRACE && data->cbData == sizeof(TraceRecord)) {
    TraceRecord record;
    std::memcpy(&record, data->lpData, sizeof record);
    Records().push_back(record);
  }
  return 1;
}

inline HWND Window() {
  static HWND window = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = "ScriptTraceWindow";
    RegisterClass(&wc);
    return CreateWindowEx(0, "ScriptTraceWindow", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }();
  return window;
}

// Every record's text, in order.
inline std::string Text() {
  std::string text;
  for (const TraceRecord& r : Records()) text += r.text;
  return text;
}

}  // namespace test_trace
