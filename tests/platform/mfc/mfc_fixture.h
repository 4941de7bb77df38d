// Helpers for the frame, MDI, document and docking tests: the application object's message
// pump (PreTranslateMessage first, as the real loop), mouse input at screen points, finding the
// parts of the captions we draw, and a desktop fixture with an MDI frame.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "platform/mdichildwnd.h"
#include "platform/mdiframewnd.h"
#include "platform/mfc.h"
#include "platform/surface.h"

namespace mfctest {

// Runs the queue as CWinThread::Run does, until nothing is left.
inline void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (!AfxGetThread()->PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
}

inline void ClickScreen(POINT pt, int button = 1) {
  orvex::display::MouseButtonScreen(pt.x, pt.y, button, true);
  orvex::display::MouseButtonScreen(pt.x, pt.y, button, false);
  Pump();
}

inline void DragScreen(POINT from, POINT to) {
  orvex::display::MouseButtonScreen(from.x, from.y, 1, true);
  Pump();
  orvex::display::MouseMoveScreen(to.x, to.y);
  Pump();
  orvex::display::MouseButtonScreen(to.x, to.y, 1, false);
  Pump();
}

inline void KeyChord(unsigned vk, unsigned modifiers) {
  orvex::display::KeyPress(vk, modifiers);
  Pump();
}

// The first screen point of a window whose hit test answers `hit`, scanning its top rows first.
inline POINT PointOfHit(HWND hwnd, int hit) {
  RECT r;
  ::GetWindowRect(hwnd, &r);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (::SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) {
        // The middle of the run of points with that answer on this row.
        int end = x;
        while (end + 1 < r.right && ::SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(end + 1, y)) == hit) ++end;
        return POINT{(x + end) / 2, y + 3};
      }
  ADD_FAILURE() << "no point answers hit test " << hit;
  return POINT{r.left, r.top};
}

inline CRect RectIn(HWND hwnd, HWND parent) {
  CRect r;
  ::GetWindowRect(hwnd, &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

inline COLORREF PixelOf(HWND hwnd, int x, int y) {
  auto shot = orvex::display::Capture(hwnd, true);
  return shot ? shot->GetPixel(x, y) : CLR_INVALID;
}

// An MDI frame filling the top-left of the screen; children made with Child().
class Desktop : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HWND Child(const char* title, const CRect& rect = CRect(20, 20, 320, 220));
  HWND Active() const {
    return reinterpret_cast<HWND>(::SendMessage(m_frame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
  }
  HWND Client() const { return m_frame->m_hWndMDIClient; }
  // The child shown by the tab that is drawn as the active one (read from the pixels).
  HWND RaisedTab();

  CMDIFrameWnd* m_frame = nullptr;
  HWND m_hwnd = nullptr;
};

}  // namespace mfctest
