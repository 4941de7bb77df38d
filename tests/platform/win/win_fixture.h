// Helpers for the window-system tests: a window class that records the messages it gets and
// lets a test answer any message, and a fixture that starts each test from a clean state.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/win.h"

namespace wintest {

// A message reaching RecordProc is appended to the shared log, then offered to that window's hook,
// and goes to DefWindowProc only if no hook answers. MessagesOf, Count and Last read the log back.
// WinTest empties the log and the hooks before each test, and afterwards destroys the windows it
// tracked.
struct Entry {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

using Hook = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline std::vector<Entry>& Log() {
  static std::vector<Entry> log;
  return log;
}

inline std::map<HWND, Hook>& Hooks() {
  static std::map<HWND, Hook> hooks;
  return hooks;
}

// Logging comes before the hook, so answered messages are recorded too. Pointers in lp are kept
// raw and may dangle once the message returns.
inline LRESULT RecordProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Log().push_back(Entry{hwnd, msg, wp, lp});
  auto it = Hooks().find(hwnd);
  if (it != Hooks().end()) {
    Hook hook = it->second;  // the hook may replace itself
    // An empty optional passes the message on; a returned 0 counts as an answer.
    if (auto r = hook(hwnd, msg, wp, lp)) return *r;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// A recording class per style/brush pair.
inline const char* RecordClass(UINT style = CS_DBLCLKS, int sysColorBrush = COLOR_WINDOW) {
  // Map nodes stay put as others are added, so returned name pointers remain valid.
  static std::map<std::pair<UINT, int>, std::string> names;
  auto& name = names[{style, sysColorBrush}];
  if (name.empty()) {
    name = "Rec_" + std::to_string(style) + "_" + std::to_string(sysColorBrush);
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = RecordProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class brush may be a system colour index plus one, so that index 0 differs from no brush:
    // COLOR_WINDOW (5) becomes 6.
    wc.hbrBackground = sysColorBrush < 0 ? nullptr
                                         : reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(sysColorBrush + 1));
    wc.lpszClassName = name.c_str();
    RegisterClass(&wc);
  }
  return name.c_str();
}

inline std::vector<UINT> MessagesOf(HWND hwnd, std::initializer_list<UINT> only = {}) {
  std::vector<UINT> out;
  for (const Entry& e : Log()) {
    if (e.hwnd != hwnd) continue;
    // An empty filter lets every message through.
    if (only.size() && std::find(only.begin(), only.end(), e.msg) == only.end()) continue;
    out.push_back(e.msg);
  }
  return out;
}

inline int Count(HWND hwnd, UINT msg) {
  int n = 0;
  for (const Entry& e : Log()) n += e.hwnd == hwnd && e.msg == msg;
  return n;
}

// The pointer goes stale once another message is logged or the log is cleared.
inline const Entry* Last(HWND hwnd, UINT msg) {
  for (auto it = Log().rbegin(); it != Log().rend(); ++it)
    if (it->hwnd == hwnd && it->msg == msg) return &*it;
  return nullptr;
}

// Answers WM_PAINT by filling the client area with a colour.
inline Hook FillOnPaint(COLORREF color) {
  return [color](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(color);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // The BeginPaint/EndPaint pair validates the window; without it WM_PAINT would keep coming.
    EndPaint(hwnd, &ps);
    return 0;
  };
}

class WinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    Hooks().clear();
  }
  void TearDown() override {
    // Windows the test destroyed, or that went with their owner, are skipped.
    for (HWND h : m_windows)
      if (IsWindow(h)) DestroyWindow(h);
    // Hooks are still in place here, so they can answer messages from the teardown.
    orvex::display::PumpUntilIdle();
    Hooks().clear();
    ReleaseCapture();
  }
  HWND TopLevel(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0,
                const char* cls = nullptr) {
    HWND hwnd = CreateWindowEx(exStyle, cls ? cls : RecordClass(), "top", style, x, y, w, h, nullptr, nullptr,
                               nullptr, nullptr);
    m_windows.push_back(hwnd);
    return hwnd;
  }
  HWND Child(HWND parent, int id, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE, DWORD exStyle = 0,
             const char* cls = nullptr) {
    // For a child window the menu argument carries its id, which GetDlgItem looks up. The handle
    // isn't tracked, since destroying the parent destroys it.
    return CreateWindowEx(exStyle, cls ? cls : RecordClass(), "child", style, x, y, w, h, parent,
                          reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
  }
  std::vector<HWND> m_windows;
};

inline COLORREF PixelAt(CSurface& s, int x, int y) { return s.GetPixel(x, y); }

}  // namespace wintest
