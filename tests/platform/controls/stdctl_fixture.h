// Helpers for the standard-control tests: a visible host window that records the notifications
// and owner-draw requests its controls send, and lets a test answer any message it gets.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/mfc.h"
#include "platform/stdcontrols.h"

namespace ctltest {

struct HostMessage {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  HWND from;  // the control for WM_COMMAND, WM_CTLCOLOR*, WM_*SCROLL; else NULL
  UINT code;  // the notification code of WM_COMMAND
  UINT itemId;  // owner-draw item of WM_DRAWITEM/WM_MEASUREITEM
  UINT itemState;
};

class ControlTest : public ::testing::Test {
 public:
  using HostHook = std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)>;

 protected:
  void SetUp() override;
  void TearDown() override;

  HWND Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id = 100, DWORD exStyle = 0);
  void Pump() { orvex::display::PumpUntilIdle(); }
  // Notification codes a control sent (WM_COMMAND), oldest first.
  std::vector<UINT> Codes(HWND from) const;
  int CountOf(HWND from, UINT code) const;
  int CountMessages(UINT msg) const;
  void ClearLog() { m_log.clear(); }
  static std::string TextOf(HWND hwnd);
  static std::pair<int, int> Selection(HWND edit);
  // Client point of a control in host coordinates, for mouse input aimed at the host.
  void ClickAt(HWND control, int x, int y);
  void SaveShot(HWND hwnd, const char* name) const;

  // The looks: a control's client area as shown, and what its pixels hold.
  static std::unique_ptr<CSurface> Shot(HWND control);
  // Pixels of `area` (all of the picture when empty) that have `colour`.
  static int Count(const CSurface& shot, COLORREF colour, RECT area = RECT{});
  // Pixels of `area` drawn in ink: every channel under 100 (text, arrows, marks, black lines).
  static int Dark(const CSurface& shot, RECT area = RECT{});
  // The smallest rectangle holding every pixel of `area` that differs from `background`.
  static RECT InkBounds(const CSurface& shot, COLORREF background, RECT area = RECT{});

  HWND m_host = nullptr;
  HostHook m_hook;
  std::vector<HostMessage> m_log;

 private:
  static LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static ControlTest* s_current;
};

}  // namespace ctltest
