/*
 * Runs the window with the row headings: it paints them, finds the cell under a point, resizes
 * rows and heading columns by dragging and passes clicks to the cell types and the control.
 * Columns run from -count at the left to -1 beside the cells, while entry 0 of m_sideHdgWidths
 * belongs to column -1. Painting is driven by hints: Moved and OnPaint mark cells and
 * DrawCellsIntern paints just those. CheckForUserResize records what a drag would size, and SizeTo
 * and FinishSizing rely on that record.
 */
#include "UGSideHdg.h"

#include <algorithm>

#include "CellType.h"
#include "UGCellPaint.h"
#include "UGCtrl.h"
#include "UGGrid.h"

IMPLEMENT_DYNAMIC(CUGSideHdg, CWnd)

namespace {

// Lets ReadCell ask this window for the rectangle of a joined block; column and row are moved to
// the block's start on the way.
bool JoinedSideBlock(CUGCtrl*, void* window, int* col, long* row, RECT* rect) {
  return static_cast<CUGSideHdg*>(window)->GetCellRect(col, row, rect) == 0;
}

}  // namespace

CUGSideHdg::CUGSideHdg() : m_cell(std::make_unique<CUGCell>()) {}
CUGSideHdg::~CUGSideHdg() = default;

int CUGSideHdg::GetSHColWidth(int col) { return m_ctrl->GetSH_ColWidth(col); }

// Side columns from the left-most (-count) to -1, and the x where each starts.
int CUGSideHdg::GetCellRect(int col, long row, RECT* rect) { return GetCellRect(&col, &row, rect); }

// Column and row go both ways: for a joined cell they come back as the block's first cell and the
// rectangle covers the whole block.
int CUGSideHdg::GetCellRect(int* col, long* row, RECT* rect) {
  if (!col || !row || !rect) return 1;
  int startCol = *col, endCol = *col;
  long startRow = *row, endRow = *row;
  if (m_GI->m_enableJoins) {
    int c = *col, ec = 0;
    long r = *row, er = 0;
    if (m_ctrl->GetJoinRange(&c, &r, &ec, &er) == 0) {
      startCol = *col = c;
      startRow = *row = r;
      endCol = ec;
      endRow = er;
    }
  }
  int left = 0, right = 0, x = 0;
  // With widths 30, 20 and 40, a block over the columns -2 and -1 runs from 30 to 90.
  for (int c = -m_GI->m_numberSideHdgCols; c < 0; ++c) {
    if (c == startCol) left = x;
    x += GetSHColWidth(c);
    if (c == endCol) right = x;
  }
  int top = 0, bottom = 0;
  m_ctrl->GetRowSpan(startRow, endRow, &top, &bottom);
  *rect = RECT{left, top, right, bottom};
  return 0;
}

// Returns 1 with column and row at -1 when the point is on no cell. Hidden columns and rows have
// no size and cannot be hit.
int CUGSideHdg::GetCellFromPoint(CPoint* point, int* col, long* row, RECT* rect) {
  *col = -1;
  *row = -1;
  if (point->x < 0 || point->y < 0) return 1;
  int foundCol = 0, left = 0, right = 0;
  bool colFound = false;
  for (int c = -m_GI->m_numberSideHdgCols, x = 0; c < 0; ++c) {
    const int w = GetSHColWidth(c);
    if (x + w > point->x && w > 0) {
      foundCol = c;
      left = x;
      right = x + w;
      colFound = true;
      break;
    }
    x += w;
  }
  long foundRow = -1;
  int top = 0, bottom = 0;
  for (long r = 0, y = 0; r < m_GI->m_numberRows; ++r) {
    // Locked rows come first, then the scrolled ones: with two locked and top row 10 the order is
    // 0, 1, 10, 11. The other row loops here skip in the same way and have to agree.
    if (r == m_GI->m_numLockRows && m_GI->m_topRow > r) r = m_GI->m_topRow;
    if (r >= m_GI->m_numberRows) break;
    const int h = m_ctrl->GetRowHeight(r);
    if (y + h > point->y && h > 0) {
      foundRow = r;
      top = static_cast<int>(y);
      bottom = static_cast<int>(y + h);
      break;
    }
    y += h;
    if (y > m_GI->m_gridHeight) break;
  }
  if (!colFound || foundRow < 0) return 1;
  *col = foundCol;
  *row = foundRow;
  RECT cell{left, top, right, bottom};
  CUGCell probe;
  // The rectangle is widened only for a cell that is part of a join, which also moves the result
  // to the block's start.
  if (m_GI->m_enableJoins && m_ctrl->GetCell(foundCol, foundRow, &probe) == 0 && probe.IsPropertySet(UGCELL_JOIN_SET))
    GetCellRect(col, row, &cell);
  if (rect) *rect = cell;
  return 0;
}

void CUGSideHdg::Update() {
  // The left-most column (-count, the last entry) takes what the others leave of the width.
  const int count = m_GI->m_numberSideHdgCols;
  int others = 0;
  for (int i = 0; i + 1 < count; ++i) others += m_GI->m_sideHdgWidths[i];
  // With a heading of 100 and two other columns of 30 each, the left-most gets 40, and never less
  // than 0.
  m_ctrl->SetSH_ColWidth(-count, std::max(0, m_GI->m_sideHdgWidth - others));
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
}

// Brings the heading up to date after the top row or current row changed, scrolling the pixels
// that are still good and painting only the rest.
void CUGSideHdg::Moved() {
  if (!m_hWnd || !m_GI->m_paintMode) return;
  if (m_GI->m_topRow == m_GI->m_lastTopRow && m_GI->m_currentRow == m_GI->m_lastRow) return;
  RECT pending;
  // With a paint still waiting, part of the window is out of date and scrolling would carry it
  // along, so the change goes through OnPaint instead.
  if (GetUpdateRect(&pending, FALSE)) {
    if (m_GI->m_topRow != m_GI->m_lastTopRow) Invalidate(FALSE);
    UpdateWindow();
    return;
  }
  const int height = m_GI->m_gridHeight;
  int dy = 0;
  // A negative last top row means there is no earlier view to scroll from.
  bool everything = m_GI->m_lastTopRow < 0;
  if (!everything && m_GI->m_topRow != m_GI->m_lastTopRow) {
    const long from = std::min(m_GI->m_topRow, m_GI->m_lastTopRow), to = std::max(m_GI->m_topRow, m_GI->m_lastTopRow);
    // Adds up the rows passed over: four rows of 20 give 80, or -80 when moving up. Beyond the
    // window's height nothing on screen can be reused, so the sum stops there and all is redrawn.
    for (long r = from; r < to && dy <= height; ++r) dy += m_ctrl->GetRowHeight(r);
    if (m_GI->m_topRow < m_GI->m_lastTopRow) dy = -dy;
    if (std::abs(dy) > height) {
      everything = true;
      dy = 0;
    }
  }
  CDC* dc = GetDC();
  if (!dc) return;
  const int firstSide = -m_GI->m_numberSideHdgCols;
  if (everything) {
    m_drawHint.AddHint(firstSide, 0, -1, m_GI->m_numberRows);
  } else if (dy) {
    CRect client;
    GetClientRect(&client);
    // Locked rows stay in place and are kept out of the scrolled area.
    RECT area{0, m_GI->m_lockRowHeight, client.right, height};
    dc->ScrollDC(0, -dy, &area, &area, nullptr, nullptr);
    // Moving down uncovers rows at the bottom, starting with the last one drawn, as it may have
    // been cut off. Moving up uncovers those before the old top row.
    if (dy > 0)
      m_drawHint.AddHint(firstSide, m_lastDrawnRow, -1, m_GI->m_numberRows);
    else
      m_drawHint.AddHint(firstSide, 0, -1, m_GI->m_lastTopRow);
  }
  // The old and the new current row are both repainted, since either may look different now.
  m_drawHint.AddHint(firstSide, m_GI->m_lastRow, -1, m_GI->m_lastRow);
  m_drawHint.AddHint(firstSide, m_GI->m_currentRow, -1, m_GI->m_currentRow);
  DrawCellsIntern(dc);
  m_drawHint.ClearHints();
  ReleaseDC(dc);
}

void CUGSideHdg::OnPaint() {
  PAINTSTRUCT ps;
  CDC* dc = BeginPaint(&ps);
  if (!dc) return;
  // With painting off, BeginPaint and EndPaint still validate the window, or Windows would keep
  // sending WM_PAINT.
  if (m_GI && m_GI->m_paintMode) {
    m_drawHint.AddHint(-m_GI->m_numberSideHdgCols, 0, 0, m_GI->m_numberRows);
    DrawCellsIntern(dc);
    m_drawHint.ClearHints();
  }
  EndPaint(&ps);
}

void CUGSideHdg::DrawCellsIntern(CDC* dc) {
  m_ctrl->OnScreenDCSetup(dc, nullptr, UG_SIDEHEADING);
  if (m_GI->m_defFont) dc->SelectObject(m_GI->m_defFont);
  const int height = m_GI->m_gridHeight;
  int y = 0;
  for (long row = 0; row < m_GI->m_numberRows; ++row) {
    if (row == m_GI->m_numLockRows && m_GI->m_topRow > row) row = m_GI->m_topRow;
    if (row >= m_GI->m_numberRows) break;
    const int h = m_ctrl->GetRowHeight(row);
    if (h <= 0) continue;
    const int top = y;
    y += h;
    int x = 0;
    for (int col = -m_GI->m_numberSideHdgCols; col < 0; ++col) {
      const int w = GetSHColWidth(col);
      RECT rect{x, top, x + w, y};
      // The x moves on before a column can be skipped, so the ones after it stay in place.
      x += w;
      if (w <= 0 || !m_drawHint.IsInvalid(col, row)) continue;
      int drawCol = col;
      long drawRow = row;
      // Reading a joined cell may move the column and row to the block's start, so copies are
      // passed and the loops keep their own.
      if (mirrow::ReadCell(m_ctrl, m_drawHint, *m_cell, rect, drawCol, drawRow, 0, &JoinedSideBlock, this))
        mirrow::DrawCell(m_ctrl, dc, *m_cell, rect, drawCol, drawRow, 0, 0);
    }
    // Moved starts from this row the next time it scrolls down.
    m_lastDrawnRow = row;
    if (y > height) break;
  }
  // Below the last row the window would otherwise keep old pixels.
  if (y < height) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(0, y, client.right, height - y, m_ctrl->OnGetDefBackColor(UG_SIDEHEADING));
  }
}

// ---- sizing --------------------------------------------------------------------------------------------

namespace {

constexpr int kSizingZone = 3;

}  // namespace

// Side columns' right edges: the one next to the cell area at the heading's width, each
// further one its width further left.
bool CUGSideHdg::SideColumnEdgeAt(CPoint point) {
  // Walks the edges from the cell area to the left. With a heading of 100 and a first entry of 40
  // they lie at 100 and 60, and the first one is hit from 98 to 102. Where a hidden column makes
  // two edges meet, the one nearer the cells wins.
  int right = m_GI->m_sideHdgWidth;
  for (int entry = 0; entry < m_GI->m_numberSideHdgCols; ++entry) {
    if (point.x > right - kSizingZone && point.x < right + kSizingZone) {
      if (!m_ctrl->OnCanSizeSideHdg()) return false;
      m_canSize = 1;
      m_sizingKind = 0;
      m_sizingIndex = entry;
      // The sizes and position at the start are kept because SizeTo always reckons from them, not
      // from the previous mouse move.
      m_startSize = m_GI->m_sideHdgWidths[entry];
      m_startPos = point.x;
      m_startSideWidth = m_GI->m_sideHdgWidth;
      return true;
    }
    right -= m_GI->m_sideHdgWidths[entry];
  }
  return false;
}

bool CUGSideHdg::RowEdgeAt(CPoint point) {
  int bottom = 0;
  for (long row = 0; row < m_GI->m_numberRows; ++row) {
    if (row == m_GI->m_numLockRows && m_GI->m_topRow > row) row = m_GI->m_topRow;
    if (row >= m_GI->m_numberRows) break;
    bottom += m_ctrl->GetRowHeight(row);
    if (bottom > m_GI->m_gridHeight + kSizingZone) break;
    if (point.y <= bottom - kSizingZone || point.y >= bottom + kSizingZone) continue;
    // A hidden row below the edge is pulled open by it.
    long target = row;
    if (row + 1 < m_GI->m_numberRows && m_ctrl->GetRowHeight(row + 1) == 0) target = row + 1;
    // The control can refuse, and the search then ends without trying another edge.
    if (!m_ctrl->OnCanSizeRow(target)) return false;
    m_canSize = 1;
    m_sizingKind = 1;
    m_sizingIndex = target;
    m_startSize = m_ctrl->GetRowHeight(target);
    m_startPos = point.y;
    // With uniform heights a drag changes all rows, so the default rows above the pointer are
    // counted: at y 100 with rows of 20 that is 5, and pulling to 150 makes each 30. A 0 means the
    // row is sized by itself.
    m_uniformDivisor = m_GI->m_uniformRowHeightFlag && m_GI->m_defRowHeight ? point.y / m_GI->m_defRowHeight : 0;
    return true;
  }
  return false;
}

void CUGSideHdg::CheckForUserResize(CPoint* point) {
  m_canSize = 0;
  // Column edges are tried first, so they win where both kinds of edge are in reach.
  if (SideColumnEdgeAt(*point) || RowEdgeAt(*point)) {
    ::SetCursor(m_sizingKind ? m_GI->m_NSResizseCursor : m_GI->m_WEResizseCursor);
    return;
  }
  ::SetCursor(m_GI->m_arrowCursor);
}

// Inverting the same strip twice restores it, so the old marker is erased by drawing it again. A
// top of -1 means none is shown, and a negative y only removes it.
void CUGSideHdg::MoveMarker(int y) {
  CUGGrid* area = m_ctrl->m_CUGGrid;
  if (!area || !area->m_hWnd) return;
  CDC* dc = area->GetDC();
  if (!dc) return;
  if (m_dropMarker.top != -1)
    dc->PatBlt(m_dropMarker.left, m_dropMarker.top, m_dropMarker.right - m_dropMarker.left, 2, DSTINVERT);
  m_dropMarker = RECT{-1, -1, -1, -1};
  if (y >= 0) {
    m_dropMarker = RECT{0, y - 1, m_GI->m_gridWidth, y + 1};
    dc->PatBlt(0, y - 1, m_GI->m_gridWidth, 2, DSTINVERT);
  }
  area->ReleaseDC(dc);
}

void CUGSideHdg::SizeTo(CPoint point) {
  if (m_sizingKind == 0) {
    const int entry = std::max(0, m_startSize + point.x - m_startPos);
    int width = std::max(0, m_startSideWidth + point.x - m_startPos);
    // Column and heading grow by the same amount: 40 of 100 dragged by 10 become 50 of 110.
    m_ctrl->SetSH_ColWidth(-1 - static_cast<int>(m_sizingIndex), entry);
    m_ctrl->OnSideHdgSizing(&width);
    // The other side columns keep their widths: the heading grows by what the one column grew.
    m_GI->m_sideHdgWidth = std::max(0, width);
    m_ctrl->AdjustComponentSizes();
    return;
  }
  const long row = m_sizingIndex;
  int height = m_uniformDivisor > 0 ? std::max<int>(point.y, 1) / m_uniformDivisor : m_startSize + point.y - m_startPos;
  height = std::max(0, height);
  // The cell types of the visible columns and then the control may each change the height before
  // it is stored.
  for (int col = m_GI->m_leftCol; col < m_GI->m_rightCol; ++col)
    m_ctrl->GetCellType(col, row, 0)->OnChangingCellHeight(col, row, &height);
  m_ctrl->OnRowSizing(row, &height);
  // Heights are stored without zoom: 30 on screen at 150 percent is saved as 20.
  m_ctrl->SetRowHeight(row, std::max(0, height) * 100 / std::max(1, m_ctrl->m_zoom));
  // Mode 1 repaints only this heading and shows a marker line across the cells, while the other
  // modes redraw the whole grid during the drag.
  if (m_GI->m_userSizingMode == 1) {
    Invalidate(FALSE);
    UpdateWindow();
    MoveMarker(point.y);
  } else {
    m_ctrl->RedrawAll();
  }
}

void CUGSideHdg::FinishSizing() {
  m_sizing = 0;
  if (m_sizingKind == 0) {
    m_ctrl->OnSideHdgSized(&m_GI->m_sideHdgWidth);
    m_ctrl->AdjustComponentSizes();
    return;
  }
  MoveMarker(-1);
  const long row = m_sizingIndex;
  const int before = m_ctrl->GetRowHeight(row);
  int height = before;
  for (int col = m_GI->m_leftCol; col < m_GI->m_rightCol; ++col)
    m_ctrl->GetCellType(col, row, 0)->OnChangedCellHeight(col, row, &height);
  m_ctrl->OnRowSized(row, &height);
  // Writes the height only if a handler changed it, because a needless trip through the zoom
  // division could round it.
  if (height != before) m_ctrl->SetRowHeight(row, std::max(0, height) * 100 / std::max(1, m_ctrl->m_zoom));
  m_ctrl->AdjustComponentSizes();
}

// ---- clicks ---------------------------------------------------------------------------------------------

// `typeButton` is what the cell type hears: right clicks and double clicks on side heading
// cells reach it as left-button releases.
void CUGSideHdg::Press(int button, int typeButton, int updn, CPoint pt) {
  int col = -1;
  long row = -1;
  RECT rect{};
  if (GetCellFromPoint(&pt, &col, &row, &rect) != 0) return;
  CUGCellType* type = m_ctrl->GetCellType(col, row, 0);
  // When the two buttons differ the type hears a release. A right press therefore calls its
  // OnLClicked with 0, while the control gets OnSH_RClicked with 1.
  const int typeUpdn = typeButton == button ? updn : 0;
  const int processed = typeButton == 1 ? type->OnLClicked(col, row, typeUpdn, &rect, &pt)
                                        : type->OnRClicked(col, row, typeUpdn, &rect, &pt);
  if (button == 1)
    m_ctrl->OnSH_LClicked(col, row, updn, &rect, &pt, processed);
  else
    m_ctrl->OnSH_RClicked(col, row, updn, &rect, &pt, processed);
}

void CUGSideHdg::OnMouseMove(UINT flags, CPoint pt) {
  int col = -1;
  long row = -1;
  const bool hit = GetCellFromPoint(&pt, &col, &row, nullptr) == 0;
  m_tips.Relay(this, m_ctrl, WM_MOUSEMOVE, flags, MAKELPARAM(pt.x, pt.y), hit, col, row);
  if (m_sizing) {
    SizeTo(pt);
    return;
  }
  // Edges are looked for only while no button is down, so a drag begun elsewhere does not change
  // the sizing record.
  if (!(flags & (MK_LBUTTON | MK_RBUTTON)) && m_GI->m_userSizingMode > 0) CheckForUserResize(&pt);
}

void CUGSideHdg::OnLButtonDown(UINT, CPoint pt) {
  if (m_ctrl->m_CUGGrid->m_hWnd && ::GetFocus() != m_ctrl->m_CUGGrid->m_hWnd) m_ctrl->m_CUGGrid->SetFocus();
  if (m_GI->m_userSizingMode > 0) CheckForUserResize(&pt);
  if (m_canSize && m_GI->m_userSizingMode > 0) {
    m_sizing = 1;
    // Capture keeps the moves and the release coming when the pointer leaves this narrow window.
    SetCapture();
    return;
  }
  Press(1, 1, 1, pt);
}

void CUGSideHdg::OnLButtonUp(UINT, CPoint pt) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  // The release that ends a drag is not passed on as a click, just as its press was not.
  if (m_sizing) {
    FinishSizing();
    return;
  }
  Press(1, 1, 0, pt);
}

void CUGSideHdg::OnLButtonDblClk(UINT, CPoint pt) {
  int col = -1;
  long row = -1;
  RECT rect{};
  if (GetCellFromPoint(&pt, &col, &row, &rect) != 0) return;
  const int processed = m_ctrl->GetCellType(col, row, 0)->OnLClicked(col, row, 0, &rect, &pt);
  m_ctrl->OnSH_DClicked(col, row, &rect, &pt, processed);
}

void CUGSideHdg::OnRButtonDown(UINT, CPoint pt) {
  if (m_ctrl->m_CUGGrid->m_hWnd && ::GetFocus() != m_ctrl->m_CUGGrid->m_hWnd) m_ctrl->m_CUGGrid->SetFocus();
  Press(3, 1, 1, pt);
  if (m_GI->m_enablePopupMenu) {
    int col = -1;
    long row = -1;
    // The result is not checked: outside any cell the menu opens with -1 for both column and row.
    GetCellFromPoint(&pt, &col, &row, nullptr);
    CPoint screen = pt;
    ClientToScreen(&screen);
    m_ctrl->StartMenu(col, row, &screen, UG_SIDEHEADING);
  }
}

void CUGSideHdg::OnRButtonUp(UINT, CPoint pt) { Press(3, 1, 0, pt); }

BOOL CUGSideHdg::OnSetCursor(CWnd*, UINT, UINT) {
  HCURSOR cursor = m_GI->m_arrowCursor;
  if (m_canSize || m_sizing) cursor = m_sizingKind ? m_GI->m_NSResizseCursor : m_GI->m_WEResizseCursor;
  ::SetCursor(cursor);
  // TRUE ends the handling here, so the default does not replace the sizing cursor.
  return TRUE;
}

LRESULT CUGSideHdg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (message == WM_NOTIFY && m_tips.OnNotify(m_ctrl, UG_SIDEHEADING, lParam, &result)) return result;
  if (message == WM_HELPHITTEST) {
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    int col = -1;
    long row = -1;
    // Off any cell, help is still asked for, with column and row at -1.
    GetCellFromPoint(&pt, &col, &row, nullptr);
    return m_ctrl->OnGetContextHelpID(col, row, UG_SIDEHEADING);
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
