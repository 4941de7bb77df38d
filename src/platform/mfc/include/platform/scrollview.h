// CScrollView: a view whose drawing is larger than its window. SetScrollSizes gives the total
// size and the page and line steps; the window's scroll bars, the keys and the wheel move the
// view, and OnPrepareDC shifts the drawing by the scroll position (MM_TEXT: one unit a pixel).
#pragma once

#include "platform/view.h"

class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)

 public:
  static const SIZE sizeDefault;  // {0, 0}: a tenth of the total for a page, a tenth of that for a line

  void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = sizeDefault, const SIZE& line = sizeDefault);
  CSize GetTotalSize() const { return m_totalLog; }
  CPoint GetScrollPosition() const;
  void ScrollToPosition(POINT pt);
  int GetMapMode() const { return m_nMapMode; }

  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;

 protected:
  void UpdateBars();
  BOOL OnScrollBy(CSize by);
  void OnSize(UINT type, int cx, int cy) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;

  int m_nMapMode = 0;
  CSize m_totalLog{0, 0};
  CSize m_pageDev{0, 0};
  CSize m_lineDev{0, 0};

 private:
  int Step(int bar, UINT code, UINT pos) const;
};
