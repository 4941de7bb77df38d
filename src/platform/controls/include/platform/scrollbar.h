// The "ScrollBar" window class: a horizontal or vertical scroll bar control. It keeps a range,
// page, position and track position (SBM_* messages) and reports the user's actions to its parent
// as WM_HSCROLL/WM_VSCROLL with its own handle in lParam; the parent moves the position.
// CScrollBar is the MFC-shaped wrapper.
#pragma once

#include "platform/wnd.h"

#define WC_SCROLLBAR "ScrollBar"

// Styles
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_TOPALIGN 0x0002L
#define SBS_LEFTALIGN 0x0002L
#define SBS_BOTTOMALIGN 0x0004L
#define SBS_RIGHTALIGN 0x0004L
#define SBS_SIZEBOXTOPLEFTALIGN 0x0002L
#define SBS_SIZEBOXBOTTOMRIGHTALIGN 0x0004L
#define SBS_SIZEBOX 0x0008L
#define SBS_SIZEGRIP 0x0010L

class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)

 public:
  CScrollBar() = default;

  using CWnd::Create;
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetScrollPos() const { return static_cast<int>(Send(SBM_GETPOS)); }
  int SetScrollPos(int pos, BOOL redraw = TRUE) { return static_cast<int>(Send(SBM_SETPOS, static_cast<WPARAM>(pos), redraw)); }
  void GetScrollRange(int* minPos, int* maxPos) const {
    Send(SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
  }
  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) {
    Send(redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
  }
  void ShowScrollBar(BOOL show = TRUE) { ShowWindow(show ? SW_SHOW : SW_HIDE); }
  BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) { return static_cast<BOOL>(Send(SBM_ENABLE_ARROWS, arrows)); }
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE) {
    return static_cast<BOOL>(Send(SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  }
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
  int GetScrollLimit();

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendMessage(m_hWnd, message, wParam, lParam); }
};
