// The splitter's mouse side: hit testing the bars, the sizing cursors, dragging a row bar, a
// column bar or a crossing (with a tracking bar or live), committing or cancelling, and halving
// two neighbours on a double click.
#include <algorithm>

#include "SplitterCtrlBase.h"

namespace {

// The tracking bars last drawn, one for row bars and one for column bars, in window coordinates.
CRect g_lastRowTracker;
CRect g_lastColumnTracker;

HCURSOR StandardCursor(UINT id) { return id ? ::LoadCursor(nullptr, MAKEINTRESOURCE(id)) : nullptr; }

bool IsDown(int key) { return ::GetKeyState(key) < 0; }

}  // namespace

// ---- hit testing ----

void SplitterCtrlBase::HitTest(CPoint point, int* rowBar, int* columnBar) const {
  int column = -1;
  int row = -1;
  if (m_nRows > 0 && m_nColumns > 0) {
    for (int i = 0; i < m_nColumns; ++i) {
      const RECT& r = m_cells[0][i].rc;
      // The edge pixel counts as inside the cell, so it cannot be hit as a bar.
      if (FromLeft() ? point.x < r.left : point.x > r.right) {
        column = i - 1;
        break;
      }
      if (point.x >= r.left && point.x <= r.right) break;
    }
    for (int i = 0; i < m_nRows; ++i) {
      const RECT& r = m_cells[i][0].rc;
      if (FromTop() ? point.y < r.top : point.y > r.bottom) {
        row = i - 1;
        break;
      }
      if (point.y >= r.top && point.y <= r.bottom) break;
    }
  }
  if (rowBar) *rowBar = row;
  if (columnBar) *columnBar = column;
}

void SplitterCtrlBase::HitActiveBars(CPoint screenPoint, int& rowBar, int& columnBar) const {
  CPoint client = screenPoint;
  ::ScreenToClient(m_hWnd, &client);
  HitTest(client, &rowBar, &columnBar);
  if (rowBar >= 0 && !IsActiveRowSplitter(rowBar)) rowBar = -1;
  if (columnBar >= 0 && !IsActiveColumnSplitter(columnBar)) columnBar = -1;
}

void SplitterCtrlBase::ActiveRowSplitter(int index, bool active) {
  if (Valid(index, 0)) m_cells[index][0].rowBarActive = active;
}

void SplitterCtrlBase::ActiveColumnSplitter(int index, bool active) {
  if (Valid(0, index)) m_cells[0][index].columnBarActive = active;
}

bool SplitterCtrlBase::IsActiveRowSplitter(int index) const { return Valid(index, 0) && m_cells[index][0].rowBarActive; }

bool SplitterCtrlBase::IsActiveColumnSplitter(int index) const {
  return Valid(0, index) && m_cells[0][index].columnBarActive;
}

LRESULT SplitterCtrlBase::OnNcHitTest(CPoint point) {
  int row = -1;
  int column = -1;
  HitActiveBars(point, row, column);
  if (column >= 0) return row >= 0 ? HTSPLITTER_CROSS : HTSPLITTER_COLUMN;
  if (row >= 0) return HTSPLITTER_ROW;
  return CWnd::OnNcHitTest(point);
}

// ---- cursors ----

void SplitterCtrlBase::SetCursors(UINT rowId, UINT columnId, UINT crossId) {
  SetCursors(StandardCursor(rowId), StandardCursor(columnId), StandardCursor(crossId));
}

void SplitterCtrlBase::SetCursors(HCURSOR row, HCURSOR column, HCURSOR cross) {
  m_hRowCursor = row;
  m_hColumnCursor = column;
  m_hCrossCursor = cross;
}

BOOL SplitterCtrlBase::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  const int code = static_cast<int>(hitTest);
  HCURSOR cursor = nullptr;
  if ((m_bDraggingRows || code == HTSPLITTER_ROW) && m_hRowCursor) cursor = m_hRowCursor;
  else if ((m_bDraggingColumns || code == HTSPLITTER_COLUMN) && m_hColumnCursor) cursor = m_hColumnCursor;
  else if ((m_bDraggingBoth || code == HTSPLITTER_CROSS) && m_hCrossCursor) cursor = m_hCrossCursor;
  if (!cursor) return CWnd::OnSetCursor(wnd, hitTest, message);
  ::SetCursor(cursor);
  return TRUE;
}

void SplitterCtrlBase::IsDraggingState(bool* rows, bool* columns, bool* both) const {
  if (rows) *rows = m_bDraggingRows;
  if (columns) *columns = m_bDraggingColumns;
  if (both) *both = m_bDraggingBoth;
}

// ---- dragging ----

CRect SplitterCtrlBase::TrackingRect(bool rowBar, int bar) const {
  CRect r;
  GetSplitterRect(rowBar, bar, &r);
  return r;
}

void SplitterCtrlBase::OnNcLButtonDown(UINT hitTest, CPoint point) {
  int row = -1;
  int column = -1;
  HitActiveBars(point, row, column);
  if (row >= 0 || column >= 0) {
    CPoint client = point;
    ScreenToClient(&client);
    StartDragging(client, row, column);
  }
  CWnd::OnNcLButtonDown(hitTest, point);
}

void SplitterCtrlBase::StartDragging(CPoint point, int rowBar, int columnBar) {
  m_bDraggingBoth = rowBar >= 0 && columnBar >= 0;
  m_bDraggingColumns = columnBar >= 0 && rowBar < 0;
  m_bDraggingRows = rowBar >= 0 && columnBar < 0;
  m_nDraggedRow = rowBar;
  m_nDraggedColumn = columnBar;
  m_ptStart = point;
  m_ptDrag = point;
  for (std::vector<CELL>& row : m_cells)
    for (CELL& cell : row) {
      cell.savedRc = cell.rc;
      cell.savedStaticWidth = cell.staticWidth;
      cell.savedStaticHeight = cell.staticHeight;
      cell.savedDynamicWidth = cell.dynamicWidth;
      cell.savedDynamicHeight = cell.dynamicHeight;
    }
  // The keys that end or move a drag reach the splitter through its own focus; the control that
  // had it gets it back when the drag ends.
  const HWND focus = ::GetFocus();
  m_hFocusBeforeDrag = nullptr;
  if (focus != m_hWnd && !::IsChild(m_hWnd, focus)) {
    m_hFocusBeforeDrag = focus;
    SetFocus();
  }
  SetCapture();
  if (m_dragging != SPLITTERCTRL_DRAGGING_STATIC) return;
  if (m_bDraggingRows || m_bDraggingBoth) {
    const CRect r = TrackingRect(true, rowBar);
    DrawDragRectHorz(&r);
  }
  if (m_bDraggingColumns || m_bDraggingBoth) {
    const CRect r = TrackingRect(false, columnBar);
    DrawDragRectVert(&r);
  }
}

void SplitterCtrlBase::OnMouseMove(UINT flags, CPoint point) {
  if (m_bDraggingRows || m_bDraggingColumns || m_bDraggingBoth) {
    m_ptDrag = point;
    DragTo(point);
    return;
  }
  CWnd::OnMouseMove(flags, point);
}

void SplitterCtrlBase::DragTo(CPoint point) {
  if (m_bDraggingRows || m_bDraggingBoth) SetDraggingHeight(m_nDraggedRow, point.y - m_ptStart.y);
  if (m_bDraggingColumns || m_bDraggingBoth) SetDraggingWidth(m_nDraggedColumn, point.x - m_ptStart.x);
}

// Both neighbours of the bar share their room anew; the reference is the cells at the press.
void SplitterCtrlBase::SetDraggingWidth(int bar, int delta) {
  if (bar < 0 || bar + 1 >= m_nColumns || m_nRows == 0) return;
  const bool live = m_dragging == SPLITTERCTRL_DRAGGING_DYNAMIC;
  const CELL& a = m_cells[0][bar];
  const CELL& b = m_cells[0][bar + 1];
  const RECT& ra = live ? a.savedRc : a.rc;
  const RECT& rb = live ? b.savedRc : b.rc;
  const int total = (ra.right - ra.left) + (rb.right - rb.left);
  const double shares = live ? a.savedDynamicWidth + b.savedDynamicWidth : a.dynamicWidth + b.dynamicWidth;
  if (!FromLeft()) delta = -delta;
  int newA = std::max((ra.right - ra.left) + delta, m_nMinWidth);
  int newB = total - newA;
  if (newB < m_nMinWidth) {
    newB = m_nMinWidth;
    newA = total - m_nMinWidth;
  }
  const double shareA = total > 0 ? static_cast<double>(newA) / total * shares : 0.0;
  const double shareB = std::max(0.0, shares - shareA);
  for (std::vector<CELL>& row : m_cells) {
    CELL& cellA = row[bar];
    CELL& cellB = row[bar + 1];
    RECT& outA = live ? cellA.rc : cellA.savedRc;
    RECT& outB = live ? cellB.rc : cellB.savedRc;
    const RECT fromA = live ? cellA.savedRc : cellA.rc;
    const RECT fromB = live ? cellB.savedRc : cellB.rc;
    outA = fromA;
    outB = fromB;
    if (FromLeft()) {
      outA.right = outA.left + newA;
      outB.left = outB.right - newB;
    } else {
      outA.left = outA.right - newA;
      outB.right = outB.left + newB;
    }
    (live ? cellA.staticWidth : cellA.savedStaticWidth) = newA;
    (live ? cellB.staticWidth : cellB.savedStaticWidth) = newB;
    (live ? cellA.dynamicWidth : cellA.savedDynamicWidth) = shareA;
    (live ? cellB.dynamicWidth : cellB.savedDynamicWidth) = shareB;
    if (live) {
      MoveChangedWindow(cellA);
      MoveChangedWindow(cellB);
    }
  }
  CRect client;
  GetClientRect(&client);
  const CELL& nowA = m_cells[0][bar];
  const CELL& nowB = m_cells[0][bar + 1];
  if (live) {
    const RECT& la = nowA.rc;
    const RECT& lb = nowB.rc;
    const CRect area(std::min(la.left, lb.left), client.top, std::max(la.right, lb.right), client.bottom);
    InvalidateRect(&area, FALSE);
    return;
  }
  const RECT& sa = nowA.savedRc;
  const RECT& sb = nowB.savedRc;
  const CRect gap = FromLeft() ? CRect(sa.right, client.top, sb.left, client.bottom)
                               : CRect(sb.right, client.top, sa.left, client.bottom);
  DrawDragRectVert(&gap);
}

void SplitterCtrlBase::SetDraggingHeight(int bar, int delta) {
  if (bar < 0 || bar + 1 >= m_nRows || m_nColumns == 0) return;
  const bool live = m_dragging == SPLITTERCTRL_DRAGGING_DYNAMIC;
  const CELL& a = m_cells[bar][0];
  const CELL& b = m_cells[bar + 1][0];
  const RECT& ra = live ? a.savedRc : a.rc;
  const RECT& rb = live ? b.savedRc : b.rc;
  const int total = (ra.bottom - ra.top) + (rb.bottom - rb.top);
  const double shares = live ? a.savedDynamicHeight + b.savedDynamicHeight : a.dynamicHeight + b.dynamicHeight;
  if (!FromTop()) delta = -delta;
  int newA = std::max((ra.bottom - ra.top) + delta, m_nMinHeight);
  int newB = total - newA;
  if (newB < m_nMinHeight) {
    newB = m_nMinHeight;
    newA = total - m_nMinHeight;
  }
  const double shareA = total > 0 ? static_cast<double>(newA) / total * shares : 0.0;
  const double shareB = std::max(0.0, shares - shareA);
  for (int c = 0; c < m_nColumns; ++c) {
    CELL& cellA = m_cells[bar][c];
    CELL& cellB = m_cells[bar + 1][c];
    RECT& outA = live ? cellA.rc : cellA.savedRc;
    RECT& outB = live ? cellB.rc : cellB.savedRc;
    const RECT fromA = live ? cellA.savedRc : cellA.rc;
    const RECT fromB = live ? cellB.savedRc : cellB.rc;
    outA = fromA;
    outB = fromB;
    if (FromTop()) {
      outA.bottom = outA.top + newA;
      outB.top = outB.bottom - newB;
    } else {
      outA.top = outA.bottom - newA;
      outB.bottom = outB.top + newB;
    }
    (live ? cellA.staticHeight : cellA.savedStaticHeight) = newA;
    (live ? cellB.staticHeight : cellB.savedStaticHeight) = newB;
    (live ? cellA.dynamicHeight : cellA.savedDynamicHeight) = shareA;
    (live ? cellB.dynamicHeight : cellB.savedDynamicHeight) = shareB;
    if (live) {
      MoveChangedWindow(cellA);
      MoveChangedWindow(cellB);
    }
  }
  CRect client;
  GetClientRect(&client);
  const CELL& nowA = m_cells[bar][0];
  const CELL& nowB = m_cells[bar + 1][0];
  if (live) {
    const RECT& la = nowA.rc;
    const RECT& lb = nowB.rc;
    const CRect area(client.left, std::min(la.top, lb.top), client.right, std::max(la.bottom, lb.bottom));
    InvalidateRect(&area, FALSE);
    return;
  }
  const RECT& sa = nowA.savedRc;
  const RECT& sb = nowB.savedRc;
  const CRect gap = FromTop() ? CRect(client.left, sa.bottom, client.right, sb.top)
                              : CRect(client.left, sb.bottom, client.right, sa.top);
  DrawDragRectHorz(&gap);
}

void SplitterCtrlBase::OnLButtonUp(UINT flags, CPoint point) {
  if (m_bDraggingRows || m_bDraggingColumns || m_bDraggingBoth) {
    Cancel(false);
    return;
  }
  CWnd::OnLButtonUp(flags, point);
}

void SplitterCtrlBase::OnRButtonDown(UINT flags, CPoint point) {
  if (m_bDraggingRows || m_bDraggingColumns || m_bDraggingBoth) {
    Cancel(true);
    return;
  }
  CWnd::OnRButtonDown(flags, point);
}

void SplitterCtrlBase::OnMButtonDown(UINT flags, CPoint point) {
  if (m_bDraggingRows || m_bDraggingColumns || m_bDraggingBoth) {
    Cancel(true);
    return;
  }
  CWnd::OnMButtonDown(flags, point);
}

void SplitterCtrlBase::OnCaptureChanged(CWnd* wnd) {
  if (!wnd || wnd->GetSafeHwnd() != m_hWnd) Cancel(true);
  CWnd::OnCaptureChanged(wnd);
}

void SplitterCtrlBase::CancelDragging() { Cancel(true); }

void SplitterCtrlBase::Cancel(bool cancel) {
  if (!m_bDraggingRows && !m_bDraggingColumns && !m_bDraggingBoth) return;
  const bool tracking = m_dragging == SPLITTERCTRL_DRAGGING_STATIC;
  if (tracking) {
    if (m_bDraggingRows || m_bDraggingBoth) DrawDragRectHorz(nullptr);
    if (m_bDraggingColumns || m_bDraggingBoth) DrawDragRectVert(nullptr);
  }
  if (tracking != cancel) {
    for (std::vector<CELL>& row : m_cells)
      for (CELL& cell : row) {
        cell.rc = cell.savedRc;
        cell.staticWidth = cell.savedStaticWidth;
        cell.staticHeight = cell.savedStaticHeight;
        cell.dynamicWidth = cell.savedDynamicWidth;
        cell.dynamicHeight = cell.savedDynamicHeight;
      }
    for (const std::vector<CELL>& row : m_cells)
      for (const CELL& cell : row) MoveChangedWindow(cell);
  }
  m_bDraggingRows = m_bDraggingColumns = m_bDraggingBoth = false;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  const HWND focus = m_hFocusBeforeDrag;
  m_hFocusBeforeDrag = nullptr;
  if (focus && ::IsWindow(focus) && ::GetFocus() == m_hWnd) ::SetFocus(focus);
  Invalidate(FALSE);
}

BOOL SplitterCtrlBase::PreTranslateMessage(MSG* message) {
  const bool dragging = m_bDraggingRows || m_bDraggingColumns || m_bDraggingBoth;
  if (dragging && message && message->message == WM_KEYDOWN) {
    const int step = IsDown(VK_CONTROL) ? 10 : 1;
    const bool rows = m_bDraggingRows || m_bDraggingBoth;
    const bool columns = m_bDraggingColumns || m_bDraggingBoth;
    CPoint to = m_ptDrag;
    switch (message->wParam) {
      case VK_ESCAPE: CancelDragging(); break;  // and on to the usual translation
      case VK_RETURN: Cancel(false); return TRUE;
      case VK_LEFT: to.x -= columns ? step : 0; break;
      case VK_RIGHT: to.x += columns ? step : 0; break;
      case VK_UP: to.y -= rows ? step : 0; break;
      case VK_DOWN: to.y += rows ? step : 0; break;
      default: break;
    }
    if (to != m_ptDrag) {
      m_ptDrag = to;
      DragTo(to);
    }
    if (message->wParam >= VK_LEFT && message->wParam <= VK_DOWN) return TRUE;
  }
  return CWnd::PreTranslateMessage(message);
}

// ---- tracking bars ----

void SplitterCtrlBase::DrawDragRectManage(CRect& last, const CRect* now, bool rowBar) {
  if (!m_hWnd) {
    last.SetRectEmpty();
    return;
  }
  // Client to window coordinates.
  CRect window;
  CWnd::GetWindowRect(&window);
  CPoint origin(0, 0);
  ClientToScreen(&origin);
  const CSize offset(origin.x - window.left, origin.y - window.top);
  CRect next;
  if (now) {
    next = *now;
    next.OffsetRect(offset);
  }
  // The last bar goes by repainting what lies under it rather than by inverting it again: a
  // window under it may have repainted meanwhile (a focus change), and inverting would then
  // draw the bar back instead of taking it away.
  if (!last.IsRectEmpty()) {
    CRect under = last;
    under.OffsetRect(-offset.cx, -offset.cy);
    RedrawWindow(&under, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  if (m_pDrawManager && !next.IsRectEmpty()) {
    if (CDC* dc = GetDCEx(nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE)) {
      m_pDrawManager->DrawDragRect(dc, rowBar, true, &last, &next);
      ReleaseDC(dc);
    }
  }
  last = next;
}

void SplitterCtrlBase::DrawDragRectHorz(const CRect* now) { DrawDragRectManage(g_lastRowTracker, now, true); }
void SplitterCtrlBase::DrawDragRectVert(const CRect* now) { DrawDragRectManage(g_lastColumnTracker, now, false); }

// ---- double click ----

void SplitterCtrlBase::OnNcLButtonDblClk(UINT hitTest, CPoint point) {
  int row = -1;
  int column = -1;
  HitActiveBars(point, row, column);
  if (row >= 0) SetHalfAlignHeight(row);
  if (column >= 0) SetHalfAlignWidth(column);
  if (row < 0 && column < 0) CWnd::OnNcLButtonDblClk(hitTest, point);
}

void SplitterCtrlBase::SetHalfAlignWidth(int bar) {
  if (bar < 0 || bar + 1 >= m_nColumns || m_nRows == 0) return;
  const CELL& a = m_cells[0][bar];
  const CELL& b = m_cells[0][bar + 1];
  const int total = (a.rc.right - a.rc.left) + (b.rc.right - b.rc.left);
  const double shares = a.dynamicWidth + b.dynamicWidth;
  int newA = total / 2;
  int newB = total - newA;
  if (newA < m_nMinWidth) {
    newA = m_nMinWidth;
    newB = total - m_nMinWidth;
  } else if (newB < m_nMinWidth) {
    newB = m_nMinWidth;
    newA = total - m_nMinWidth;
  }
  const double shareA = total > 0 ? static_cast<double>(newA) / total * shares : 0.0;
  const double shareB = std::max(0.0, shares - shareA);
  for (std::vector<CELL>& row : m_cells) {
    CELL& cellA = row[bar];
    CELL& cellB = row[bar + 1];
    if (FromLeft()) {
      cellA.rc.right = cellA.rc.left + newA;
      cellB.rc.left = cellB.rc.right - newB;
    } else {
      cellA.rc.left = cellA.rc.right - newA;
      cellB.rc.right = cellB.rc.left + newB;
    }
    cellA.staticWidth = newA;
    cellB.staticWidth = newB;
    cellA.dynamicWidth = shareA;
    cellB.dynamicWidth = shareB;
    MoveChangedWindow(cellA);
    MoveChangedWindow(cellB);
  }
  CRect client;
  GetClientRect(&client);
  const RECT& ra = m_cells[0][bar].rc;
  const RECT& rb = m_cells[0][bar + 1].rc;
  const CRect area(std::min(ra.left, rb.left), client.top, std::max(ra.right, rb.right), client.bottom);
  InvalidateRect(&area, FALSE);
}

void SplitterCtrlBase::SetHalfAlignHeight(int bar) {
  if (bar < 0 || bar + 1 >= m_nRows || m_nColumns == 0) return;
  const CELL& a = m_cells[bar][0];
  const CELL& b = m_cells[bar + 1][0];
  const int total = (a.rc.bottom - a.rc.top) + (b.rc.bottom - b.rc.top);
  const double shares = a.dynamicHeight + b.dynamicHeight;
  int newA = total / 2;
  int newB = total - newA;
  if (newA < m_nMinHeight) {
    newA = m_nMinHeight;
    newB = total - m_nMinHeight;
  } else if (newB < m_nMinHeight) {
    newB = m_nMinHeight;
    newA = total - m_nMinHeight;
  }
  const double shareA = total > 0 ? static_cast<double>(newA) / total * shares : 0.0;
  const double shareB = std::max(0.0, shares - shareA);
  for (int c = 0; c < m_nColumns; ++c) {
    CELL& cellA = m_cells[bar][c];
    CELL& cellB = m_cells[bar + 1][c];
    if (FromTop()) {
      cellA.rc.bottom = cellA.rc.top + newA;
      cellB.rc.top = cellB.rc.bottom - newB;
    } else {
      cellA.rc.top = cellA.rc.bottom - newA;
      cellB.rc.bottom = cellB.rc.top + newB;
    }
    cellA.staticHeight = newA;
    cellB.staticHeight = newB;
    cellA.dynamicHeight = shareA;
    cellB.dynamicHeight = shareB;
    MoveChangedWindow(cellA);
    MoveChangedWindow(cellB);
  }
  CRect client;
  GetClientRect(&client);
  const RECT& ra = m_cells[bar][0].rc;
  const RECT& rb = m_cells[bar + 1][0].rc;
  const CRect area(client.left, std::min(ra.top, rb.top), client.right, std::max(ra.bottom, rb.bottom));
  InvalidateRect(&area, FALSE);
}
