#include "platform/scrollview.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = {0, 0};

namespace {
// A zero step is a tenth of the larger one, and never below one pixel.
int Tenth(int value) { return std::max(1, value / 10); }
}  // namespace

void CScrollView::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line) {
  // Only MM_TEXT is drawn here: one logical unit is one pixel.
  m_nMapMode = mapMode;
  m_totalLog = CSize(std::max(0L, static_cast<long>(total.cx)), std::max(0L, static_cast<long>(total.cy)));
  m_pageDev = CSize(page.cx ? page.cx : Tenth(m_totalLog.cx), page.cy ? page.cy : Tenth(m_totalLog.cy));
  m_lineDev = CSize(line.cx ? line.cx : Tenth(m_pageDev.cx), line.cy ? line.cy : Tenth(m_pageDev.cy));
  if (m_hWnd) UpdateBars();
}

CPoint CScrollView::GetScrollPosition() const { return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)); }

void CScrollView::ScrollToPosition(POINT pt) {
  CPoint old = GetScrollPosition();
  int x = std::clamp(static_cast<int>(pt.x), 0, std::max(0, GetScrollLimit(SB_HORZ)));
  int y = std::clamp(static_cast<int>(pt.y), 0, std::max(0, GetScrollLimit(SB_VERT)));
  SetScrollPos(SB_HORZ, x);
  SetScrollPos(SB_VERT, y);
  ScrollWindow(old.x - x, old.y - y);
}

void CScrollView::UpdateBars() {
  CRect client;
  GetClientRect(&client);
  // The bars take room from the client area, so measure against the room without them.
  DWORD style = GetStyle();
  int width = client.Width() + ((style & WS_VSCROLL) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
  int height = client.Height() + ((style & WS_HSCROLL) ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
  bool needH = m_totalLog.cx > width, needV = m_totalLog.cy > height;
  if (needH && !needV) needV = m_totalLog.cy > height - ::GetSystemMetrics(SM_CYHSCROLL);
  if (needV && !needH) needH = m_totalLog.cx > width - ::GetSystemMetrics(SM_CXVSCROLL);
  if (needV) width -= ::GetSystemMetrics(SM_CXVSCROLL);
  if (needH) height -= ::GetSystemMetrics(SM_CYHSCROLL);
  CPoint old = GetScrollPosition();
  SCROLLINFO h{sizeof(h), SIF_RANGE | SIF_PAGE | SIF_POS, 0, needH ? m_totalLog.cx - 1 : 0,
               static_cast<UINT>(needH ? width : 0), needH ? old.x : 0, 0};
  SCROLLINFO v{sizeof(v), SIF_RANGE | SIF_PAGE | SIF_POS, 0, needV ? m_totalLog.cy - 1 : 0,
               static_cast<UINT>(needV ? height : 0), needV ? old.y : 0, 0};
  SetScrollInfo(SB_HORZ, &h, TRUE);
  SetScrollInfo(SB_VERT, &v, TRUE);
  CPoint now = GetScrollPosition();
  if (now != old) ScrollWindow(old.x - now.x, old.y - now.y);
}

void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  CView::OnPrepareDC(dc, info);
  // Printing draws the whole document from its origin.
  if (!dc || info) return;
  CPoint pos = GetScrollPosition();
  dc->SetViewportOrg(-pos.x, -pos.y);
}

void CScrollView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (m_nMapMode) UpdateBars();
}

int CScrollView::Step(int bar, UINT code, UINT pos) const {
  int page = bar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
  int line = bar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
  int now = GetScrollPos(bar);
  switch (code) {
    case SB_LINEUP: return now - line;
    case SB_LINEDOWN: return now + line;
    case SB_PAGEUP: return now - page;
    case SB_PAGEDOWN: return now + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return INT32_MAX / 2;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return static_cast<int>(pos);
  }
  return now;
}

BOOL CScrollView::OnScrollBy(CSize by) {
  CPoint old = GetScrollPosition();
  ScrollToPosition(CPoint(old.x + by.cx, old.y + by.cy));
  return GetScrollPosition() != old;
}

void CScrollView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (bar) return CView::OnHScroll(code, pos, bar);
  OnScrollBy(CSize(Step(SB_HORZ, code, pos) - GetScrollPos(SB_HORZ), 0));
}

void CScrollView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (bar) return CView::OnVScroll(code, pos, bar);
  OnScrollBy(CSize(0, Step(SB_VERT, code, pos) - GetScrollPos(SB_VERT)));
}

BOOL CScrollView::OnMouseWheel(UINT, short delta, CPoint) {
  int lines = 3;
  ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  int by = -delta * lines * m_lineDev.cy / WHEEL_DELTA;
  bool vertical = (GetStyle() & WS_VSCROLL) != 0;
  return OnScrollBy(vertical ? CSize(0, by) : CSize(by, 0));
}
