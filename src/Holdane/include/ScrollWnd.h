// CScrollWnd: a plain child window that scrolls content larger than itself. The owner states the
// content size (and page and line steps); the window shows its scroll bars only while the content
// does not fit, moves its child windows with the bars, the wheel and thumb tracking, and brings a
// child that takes the keyboard focus into view. Derived windows paint through OnDraw, whose
// device context is already shifted by the scroll position. All sizes are pixels.
#pragma once

#include "platform/mfc.h"

class CPrintInfo;

class CScrollWnd : public CWnd {
 public:
  CScrollWnd();
  ~CScrollWnd() override;

  // Added, in their slot order.
  // The low byte of code is the horizontal bar's SB_ code, the high byte the vertical one's (0xFF: none).
  virtual BOOL OnScroll(UINT code, UINT position, BOOL doScroll = TRUE);
  virtual BOOL OnScrollBy(CSize delta, BOOL doScroll = TRUE);
  // The viewport origin at minus the scroll position (the origin when printing).
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
  virtual void OnDraw(CDC* dc);

  // A zero page step is a tenth of the total, a zero line step a tenth of the page.
  void SetScrollSizes(int totalCx, int totalCy, SIZE page = SIZE{0, 0}, SIZE line = SIZE{0, 0});
  CSize GetTotalSize() const { return m_totalDev; }
  CSize GetPageSize() const { return m_pageDev; }
  CSize GetLineSize() const { return m_lineDev; }
  CPoint GetScrollPosition() const;
  void ScrollToPosition(POINT point);
  // The room each bar takes from the client area.
  void GetScrollBarSizes(CSize& barSizes);
  // The client size with the room of the shown bars added back; FALSE when even then the bars
  // would not fit.
  BOOL GetTrueClientSize(CSize& size, CSize& barSizes);
  void GetScrollBarState(CSize client, CSize& needed, CSize& range, CPoint& move, BOOL insideClient);
  void UpdateBars();
  // Scrolls as little as needed to show a window inside this one whole, or its top-left part
  // when it is larger than the view.
  void ScrollChildIntoView(HWND window);

  // The lines one wheel notch scrolls (the system setting, 3 when it has none); kept for the
  // process until a scrolling window hears of a settings change.
  static UINT GetMouseScrollLines();
  static int GetScrollBarWidth();
  static int GetScrollBarHeight();

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnSettingChange(UINT flags, LPCSTR section) override;
  void OnPaint() override;

 private:
  // The usable bars: a separate bar control that is enabled, or the window's own bar.
  BOOL CanScroll(int bar) const;
  void EnableScrollBarCtrl(int bar, BOOL enable);

  CSize m_totalDev{0, 0};
  CSize m_pageDev{0, 0};
  CSize m_lineDev{0, 0};
  BOOL m_bInsideUpdate = FALSE;
};
