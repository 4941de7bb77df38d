// The splitter's mouse side: hit testing the bars, the sizing cursors, dragging a row bar, a
// column bar or a crossing (with a tracking bar or live), committing or cancelling, and halving
// two neighbours on a double click.
#include <algorithm>

#include "SplitterCtrlBase.h"

namespace {

// The tracking bars last drawn, one for row bars and one for column bars, in window coordinates.
CRect g_lastRowTracker;
// One pair serves all splitters; each rectangle is empty while its bar is not on screen.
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
  // At a crossing with one inactive bar, the other can still be dragged alone.
  if (rowBar >= 0 && !IsActiveRowSplitter(rowBar)) rowBar = -1;
  if (columnBar >= 0 && !IsActiveColumnSplitter(columnBar)) columnBar = -1;
}

void SplitterCtrlBase::ActiveRowSplitter(int index, bool active) {
  // The flag is kept in the line's first cell only, and is read back from there.
  if (Valid(index, 0)) m_cells[index][0].rowBarActive = active;
}

void SplitterCtrlBase::ActiveColumnSplitter(int index, bool active) {
  if (Valid(0, index)) m_cells[0][index].columnBarActive = active;
}

bool SplitterCtrlBase::IsActiveRowSplitter(int index) const { return Valid(index, 0) && m_cells[index][0].rowBarActive; }

bool SplitterCtrlBase::IsActiveColumnSplitter(int index) const {
  return Valid(0, index) && m_cells[0][index].columnBarActive;
}

// Codes other than HTCLIENT make Windows report a press as a non-client message, so a press on a
// bar arrives in OnNcLButtonDown with screen coordinates.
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
  // At most one of the three flags is set; an index of -1 stands for a bar that is not part of the
  // drag.
  m_bDraggingBoth = rowBar >= 0 && columnBar >= 0;
  m_bDraggingColumns = columnBar >= 0 && rowBar < 0;
  m_bDraggingRows = rowBar >= 0 && columnBar < 0;
  m_nDraggedRow = rowBar;
  m_nDraggedColumn = columnBar;
  m_ptStart = point;
  m_ptDrag = point;
  // Keeps the layout at the press in every cell. A live drag measures from it and goes back to it
  // on cancel; a tracking drag overwrites it with the layout to come.
  for (std::vector<CELL>& row : m_cells)
    for (CELL& cell : row) cell.Save();
  // The keys that end or move a drag reach the splitter through its own focus; the control that
  // had it gets it back when the drag ends.
  const HWND focus = ::GetFocus();
  m_hFocusBeforeDrag = nullptr;
  // A focused child can keep the focus, because MFC passes its key messages through
  // PreTranslateMessage of its parent windows.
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
  // The distance is counted from the press, not from the last move, so a pointer that overshot the
  // minimum has to come back before the bar moves again.
  if (m_bDraggingRows || m_bDraggingBoth) SetDraggingSize(true, m_nDraggedRow, point.y - m_ptStart.y);
  if (m_bDraggingColumns || m_bDraggingBoth) SetDraggingSize(false, m_nDraggedColumn, point.x - m_ptStart.x);
}

CRect SplitterCtrlBase::Band(bool rows, LONG nearEdge, LONG farEdge) {
  CRect client;
  GetClientRect(&client);
  return rows ? CRect(client.left, nearEdge, client.right, farEdge) : CRect(nearEdge, client.top, farEdge, client.bottom);
}

// Divides the space of two neighbouring lines anew while keeping their sum, so that no other line
// has to move. The flags choose source and target: a tracking drag reads the live cells and writes
// the saved part, a live drag does the reverse, and a double click reads and writes the live
// cells.
void SplitterCtrlBase::SplitPair(bool rows, int bar, int wanted, bool fromSaved, bool intoSaved) {
  const int minimum = Minimum(rows);
  const bool fromStart = FromStart(rows);
  CELL& a = At(rows, bar, 0);
  CELL& b = At(rows, bar + 1, 0);
  const int total = SizeOf(RectOf(a, fromSaved), rows) + SizeOf(RectOf(b, fromSaved), rows);
  const double shares = ShareOf(a, rows, fromSaved) + ShareOf(b, rows, fromSaved);
  int newA = std::max(wanted, minimum);
  int newB = total - newA;
  // Sizes 100 and 60 with a minimum of 20 and 150 wanted: only 10 would be left for the second, so
  // the result is 140 and 20. Shares of 0.5 and 0.3 then become 0.7 and 0.1.
  if (newB < minimum) {
    newB = minimum;
    newA = total - minimum;
  }
  const double shareA = total > 0 ? static_cast<double>(newA) / total * shares : 0.0;
  const double shareB = std::max(0.0, shares - shareA);
  for (int k = 0; k < LineCount(!rows); ++k) {
    CELL& cellA = At(rows, bar, k);
    CELL& cellB = At(rows, bar + 1, k);
    RECT outA = RectOf(cellA, fromSaved);
    RECT outB = RectOf(cellB, fromSaved);
    // Each cell's edge at the bar moves; its far edge stays.
    if (fromStart) {
      High(outA, rows) = Low(outA, rows) + newA;
      Low(outB, rows) = High(outB, rows) - newB;
    } else {
      Low(outA, rows) = High(outA, rows) - newA;
      High(outB, rows) = Low(outB, rows) + newB;
    }
    RectOf(cellA, intoSaved) = outA;
    RectOf(cellB, intoSaved) = outB;
    StaticSize(cellA, rows, intoSaved) = newA;
    StaticSize(cellB, rows, intoSaved) = newB;
    ShareOf(cellA, rows, intoSaved) = shareA;
    ShareOf(cellB, rows, intoSaved) = shareB;
    if (!intoSaved) {
      MoveChangedWindow(cellA);
      MoveChangedWindow(cellB);
    }
  }
  RECT& nowA = RectOf(a, intoSaved);
  RECT& nowB = RectOf(b, intoSaved);
  if (!intoSaved) {
    // Only the strip covering both lines and the bar between them needs a repaint.
    const CRect span = Band(rows, std::min(Low(nowA, rows), Low(nowB, rows)), std::max(High(nowA, rows), High(nowB, rows)));
    InvalidateRect(&span, FALSE);
    return;
  }
  // The tracking bar: the gap between the two cells as they would be.
  const CRect gap = fromStart ? Band(rows, High(nowA, rows), Low(nowB, rows)) : Band(rows, High(nowB, rows), Low(nowA, rows));
  if (rows) DrawDragRectHorz(&gap);
  else DrawDragRectVert(&gap);
}

void SplitterCtrlBase::SetDraggingSize(bool rows, int bar, int delta) {
  if (bar < 0 || bar + 1 >= LineCount(rows) || LineCount(!rows) == 0) return;
  // The sizes at the press are the live cells while a tracking bar runs, the saved part while
  // the cells follow the mouse.
  const bool live = m_dragging == SPLITTERCTRL_DRAGGING_DYNAMIC;
  // With the far edge as anchor the first cell lies beyond the bar, so moving right or down makes
  // it smaller.
  if (!FromStart(rows)) delta = -delta;
  SplitPair(rows, bar, SizeOf(RectOf(At(rows, bar, 0), live), rows) + delta, live, !live);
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
  // Losing the capture to another window, or to none, ends the drag as cancelled.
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
  // The saved part is wanted in two cases: committing a tracking drag, where it holds the new
  // layout, and cancelling a live drag, where it holds the old one. In the other two the live
  // cells already hold the result.
  if (tracking != cancel) {
    for (std::vector<CELL>& row : m_cells)
      for (CELL& cell : row) {
        cell.Restore();
        MoveChangedWindow(cell);
      }
  }
  // Must come before ReleaseCapture, which leads to OnCaptureChanged and so to Cancel(true) at
  // once; with the flags down that call returns at its first test and cannot undo a commit.
  m_bDraggingRows = m_bDraggingColumns = m_bDraggingBoth = false;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  const HWND focus = m_hFocusBeforeDrag;
  m_hFocusBeforeDrag = nullptr;
  // The focus goes back only if the splitter still has it; a control that took it meanwhile keeps
  // it.
  if (focus && ::IsWindow(focus) && ::GetFocus() == m_hWnd) ::SetFocus(focus);
  Invalidate(FALSE);
}

// Lets the keyboard steer a drag: arrows move it by 1 pixel, or 10 with Ctrl, Return commits and
// Escape cancels. Steps start from the last drag point, so the keys go on from where the mouse
// left off.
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
    // The four arrow codes are consecutive. They are swallowed even when they move nothing, such
    // as left during a row drag, so that the focused control does not react to them.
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
    // Has to finish before the new bar is drawn, or the delayed repaint would wipe it. The cell
    // windows are included, as the bar also runs over them.
    RedrawWindow(&under, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  if (m_pDrawManager && !next.IsRectEmpty()) {
    if (CDC* dc = GetDCEx(nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE)) {
      // The true says there is no earlier bar to invert away, since the repaint above has removed
      // it.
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
  if (row >= 0) SetHalfAlign(true, row);
  if (column >= 0) SetHalfAlign(false, column);
  if (row < 0 && column < 0) CWnd::OnNcLButtonDblClk(hitTest, point);
}

void SplitterCtrlBase::SetHalfAlign(bool rows, int bar) {
  if (bar < 0 || bar + 1 >= LineCount(rows) || LineCount(!rows) == 0) return;
  const int total = SizeOf(At(rows, bar, 0).rc, rows) + SizeOf(At(rows, bar + 1, 0).rc, rows);
  // An odd total gives the second line the extra pixel: 101 becomes 50 and 51. SplitPair still
  // applies the minimum.
  SplitPair(rows, bar, total / 2, false, false);
}
