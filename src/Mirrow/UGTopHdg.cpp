/*
 * Draws the heading rows of a grid and turns mouse actions on them into clicks, column sizing and
 * column dragging; the bottom heading reuses this code with its own row range, heights and click
 * calls. Painting and hit testing walk rows from FirstRow up to but not including EndRow, and jump
 * from the locked columns to m_leftCol, so these walks must stay in step. A left press either
 * starts sizing, when an edge is under the pointer, or notes a column that may be dragged. Mouse
 * moves carry that on, and the release finishes it.
 */
#include "UGTopHdg.h"

#include <algorithm>

#include "CellType.h"
#include "UGBottomHdg.h"
#include "UGCellPaint.h"
#include "UGCtrl.h"
#include "UGGrid.h"

IMPLEMENT_DYNAMIC(CUGTopHdg, CWnd)
IMPLEMENT_DYNAMIC(CUGBottomHdg, CUGTopHdg)

namespace {

constexpr UINT_PTR kSwapScrollTimer = 0x5548;  // scrolls while a dragged column is held outside
constexpr UINT kSwapScrollInterval = 60;
constexpr int kSizingZone = 3;

// ReadCell is given this function to find the block of a joined cell; window is the heading passed
// along with it. It works on copies, so the caller's numbers change only when the block was found.
bool JoinedHeadingBlock(CUGCtrl*, void* window, int* col, long* row, RECT* rect) {
  auto* heading = static_cast<CUGTopHdg*>(window);
  int c = *col;
  long r = *row;
  if (heading->GetCellRect(&c, &r, rect) != 0) return false;
  *col = c;
  *row = r;
  return true;
}

}  // namespace

CUGTopHdg::CUGTopHdg() : m_cell(std::make_unique<CUGCell>()) {}
CUGTopHdg::~CUGTopHdg() = default;

BOOL CUGTopHdg::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  return CWnd::PreCreateWindow(cs);
}

// Top heading rows have negative numbers: three rows run from -3 to -1, with 0 as the end that is
// not reached.
long CUGTopHdg::FirstRow() const { return -m_GI->m_numberTopHdgRows; }
long CUGTopHdg::EndRow() const { return 0; }
int CUGTopHdg::RowHeight(long row) { return GetTHRowHeight(static_cast<int>(row)); }
int CUGTopHdg::GetTHRowHeight(int row) { return m_ctrl->GetTH_RowHeight(row); }

long CUGBottomHdg::EndRow() const { return m_GI->m_numberBottomHdgRows; }
int CUGBottomHdg::RowHeight(long row) { return m_ctrl->GetTT_RowHeight(static_cast<int>(row)); }

// Takes the cell by value, so a caller gets the joined block's rectangle but not its first cell.
int CUGTopHdg::GetCellRect(int col, long row, RECT* rect) { return GetCellRect(&col, &row, rect); }

// For a joined cell, col and row are changed to the block's first cell and the rectangle covers
// the whole block. Returns 1 only for null arguments.
int CUGTopHdg::GetCellRect(int* col, long* row, RECT* rect) {
  if (!rect || !col || !row) return 1;
  int startCol = *col, endCol = *col;
  long startRow = *row, endRow = *row;
  if (m_GI->m_enableJoins) {
    int c = *col, ec = 0;
    long r = *row, er = 0;
    if (m_ctrl->GetJoinRange(&c, &r, &ec, &er, Tail()) == 0) {
      startCol = *col = c;
      startRow = *row = r;
      endCol = ec;
      endRow = er;
    }
  }
  int left = 0, right = 0;
  m_ctrl->GetColumnSpan(startCol, endCol, &left, &right);
  long top = 0, bottom = 0;
  long y = 0;
  // With row -2 at 20 pixels and row -1 at 15, row -1 gets top 20 and bottom 35. A row outside the
  // range leaves its edge at 0.
  for (long r = FirstRow(); r < EndRow(); ++r) {
    if (r == startRow) top = y;
    y += RowHeight(r);
    if (r == endRow) bottom = y;
  }
  *rect = RECT{left, static_cast<LONG>(top), right, static_cast<LONG>(bottom)};
  return 0;
}

// Returns 0 on a hit. Otherwise it returns 1 with col and row at -1, and the rectangle is left
// alone.
int CUGTopHdg::GetCellFromPoint(CPoint* point, int* col, int* row, RECT* rect) {
  *col = -1;
  *row = -1;
  int foundCol = -1, left = 0, right = 0;
  for (int c = 0, x = 0; c < m_GI->m_numberCols; ++c) {
    // With 2 locked columns and m_leftCol at 5, the walk visits 0, 1, 5, 6 and so on. The next
    // test is needed because the jump may land past the last column.
    if (c == m_GI->m_numLockCols && m_GI->m_leftCol > c) c = m_GI->m_leftCol;
    if (c >= m_GI->m_numberCols) break;
    const int w = m_ctrl->GetColWidth(c);
    // Hidden columns have width 0 and can't be hit.
    if (x + w > point->x && w > 0) {
      foundCol = c;
      left = x;
      right = x + w;
      break;
    }
    x += w;
  }
  long foundRow = 0;
  // A separate flag is needed, since 0 is a real row number in the bottom heading.
  bool rowFound = false;
  int top = 0, bottom = 0;
  for (long r = FirstRow(), y = 0; r < EndRow(); ++r) {
    const int h = RowHeight(r);
    if (y + h > point->y && h > 0) {
      foundRow = r;
      rowFound = true;
      top = static_cast<int>(y);
      bottom = static_cast<int>(y + h);
      break;
    }
    y += h;
  }
  // A negative position would pass the tests above and match the first column or row, so it is
  // turned away here.
  if (foundCol < 0 || !rowFound || point->x < 0 || point->y < 0) return 1;
  *col = foundCol;
  *row = static_cast<int>(foundRow);
  RECT cell{left, top, right, bottom};
  long r = foundRow;
  int c = foundCol;
  CUGCell probe;
  // The join lookup runs only for a cell marked as joined; it moves col, row and the rectangle to
  // the whole block.
  if (m_GI->m_enableJoins && m_ctrl->GetCell(c, r, &probe, Tail()) == 0 && probe.IsPropertySet(UGCELL_JOIN_SET)) {
    GetCellRect(&c, &r, &cell);
    *col = c;
    *row = static_cast<int>(r);
  }
  if (rect) *rect = cell;
  return 0;
}

// ---- painting -------------------------------------------------------------------------------------

void CUGTopHdg::Update() {
  // The top-most row (-count, the last entry) takes what the other rows leave of the height.
  const int count = m_GI->m_numberTopHdgRows;
  int others = 0;
  // Entry i belongs to row -(i + 1), and the loop leaves out the last entry. With a heading of 60
  // and lower rows of 20 and 15, row -3 gets 25. If the others already take more than the height,
  // it gets 0.
  for (int i = 0; i + 1 < count; ++i) others += m_GI->m_topHdgHeights[i];
  m_ctrl->SetTH_RowHeight(-count, std::max(0, m_GI->m_topHdgHeight - others));
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CUGBottomHdg::Update() {
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CUGTopHdg::Moved() {
  // Vertical scrolling does not move this heading, so it is redrawn only when the first scrolled
  // column has changed.
  if (!m_hWnd || m_GI->m_leftCol == m_GI->m_lastLeftCol) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CUGTopHdg::OnPaint() {
  PAINTSTRUCT ps;
  CDC* dc = BeginPaint(&ps);
  if (!dc) return;
  if (m_GI && m_GI->m_paintMode) {
    // The hint covers the whole heading, so each paint draws all visible cells. It is cleared
    // afterwards so that nothing carries over to the next paint.
    m_drawHint.AddHint(0, FirstRow(), m_GI->m_numberCols, EndRow());
    DrawCellsIntern(dc);
    m_drawHint.ClearHints();
  }
  EndPaint(&ps);
}

void CUGTopHdg::DrawCellsIntern(CDC* dc) {
  m_ctrl->OnScreenDCSetup(dc, nullptr, Section());
  if (m_GI->m_defFont) dc->SelectObject(m_GI->m_defFont);
  const int width = m_GI->m_gridWidth;
  int widest = 0;
  long y = 0;
  for (long row = FirstRow(); row < EndRow(); ++row) {
    const int h = RowHeight(row);
    const long top = y;
    y += h;
    // The row's height has been added to y before this skip, which keeps the positions of later
    // rows right.
    if (h <= 0) continue;
    int x = 0;
    for (int col = 0; col < m_GI->m_numberCols; ++col) {
      if (col == m_GI->m_numLockCols && m_GI->m_leftCol > col) col = m_GI->m_leftCol;
      if (col >= m_GI->m_numberCols) break;
      const int w = m_ctrl->GetColWidth(col);
      RECT rect{x, static_cast<LONG>(top), x + w, static_cast<LONG>(y)};
      x += w;
      if (w > 0 && m_drawHint.IsInvalid(col, row)) {
        // ReadCell works on copies of the cell's numbers, because a joined cell may lead to its
        // first cell and the loop must go on from its own column.
        int drawCol = col;
        long drawRow = row;
        if (mirrow::ReadCell(m_ctrl, m_drawHint, *m_cell, rect, drawCol, drawRow, Tail(), &JoinedHeadingBlock, this)) {
          // The dragged column is drawn as selected once it has a target, so a plain press does
          // not change its look.
          const int selected = (drawCol == m_swapStartCol && m_swapEndCol >= 0) ? 1 : 0;
          mirrow::DrawCell(m_ctrl, dc, *m_cell, rect, drawCol, drawRow, selected, 0);
        }
      }
      // The test follows the drawing, so a column that is partly visible at the right end is still
      // drawn.
      if (x > width) break;
    }
    widest = std::max(widest, x);
  }
  // When the columns end before the grid does, the space to their right gets the default
  // background. With no visible row, widest is 0 and the whole heading is filled.
  if (widest < width) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(widest, 0, client.right - widest, client.Height(), m_ctrl->OnGetDefBackColor(Section()));
  }
}

// ---- sizing columns ---------------------------------------------------------------------------------

int CUGTopHdg::EdgeAt(int x, int* edge) {
  // Finds the column whose right edge is near x and gives the edge's position, or returns -1. It
  // adds up the visible columns just as GetCellFromPoint does.
  for (int c = 0, right = 0; c < m_GI->m_numberCols; ++c) {
    if (c == m_GI->m_numLockCols && m_GI->m_leftCol > c) c = m_GI->m_leftCol;
    if (c >= m_GI->m_numberCols) break;
    right += m_ctrl->GetColWidth(c);
    if (right > m_GI->m_gridWidth + kSizingZone) break;
    // Both limits are left out: an edge at 100 is caught from 98 to 102.
    if (x > right - kSizingZone && x < right + kSizingZone) {
      *edge = right;
      // A hidden column right of the edge is pulled open by it.
      if (c + 1 < m_GI->m_numberCols && m_ctrl->GetColWidth(c + 1) == 0 && m_ctrl->GetRealColWidth(c + 1) >= 0) return c + 1;
      return c;
    }
  }
  return -1;
}

void CUGTopHdg::CheckForUserResize(CPoint* point) {
  int edge = 0;
  const int col = EdgeAt(point->x, &edge);
  // A column with a negative stored width can't be sized, and OnCanSizeCol may refuse any other.
  if (col >= 0 && m_ctrl->GetRealColWidth(col) >= 0 && m_ctrl->OnCanSizeCol(col)) {
    m_canSize = 1;
    m_sizingCol = col;
    m_startWidth = m_ctrl->GetColWidth(col);
    m_startX = point->x;
    ::SetCursor(m_GI->m_WEResizseCursor);
    return;
  }
  // The arrow comes back only after a sizing cursor was set, so ordinary moves leave the cursor
  // alone.
  if (m_canSize) {
    m_canSize = 0;
    ::SetCursor(m_GI->m_arrowCursor);
  }
}

// The line in the cell area that shows where a column edge or a dragged column goes, drawn by
// inverting pixels so that drawing it again takes it away.
void CUGTopHdg::MoveMarker(int x, int width) {
  CUGGrid* area = m_ctrl->m_CUGGrid;
  if (!area || !area->m_hWnd) return;
  // The line belongs over the cells, which are another window, so it is drawn on that window's own
  // device context.
  CDC* dc = area->GetDC();
  if (!dc) return;
  if (m_dropMarker.left != -1)
    dc->PatBlt(m_dropMarker.left, m_dropMarker.top, m_dropMarker.right - m_dropMarker.left,
               m_dropMarker.bottom - m_dropMarker.top, DSTINVERT);
  m_dropMarker = RECT{-1, -1, -1, -1};
  if (x >= 0) {
    m_dropMarker = RECT{x - width / 2, 0, x - width / 2 + width, m_GI->m_gridHeight};
    dc->PatBlt(m_dropMarker.left, 0, width, m_GI->m_gridHeight, DSTINVERT);
  }
  area->ReleaseDC(dc);
}

void CUGTopHdg::SizeTo(int x) {
  // The edge can't pass the column's left side. For a column of 50 pressed at x = 150, x stops at
  // 100, which makes the width 0.
  x = std::max(x, m_startX - m_startWidth);
  int width = m_startWidth + x - m_startX;
  // The cell types of the visible rows may change the width first, and OnColSizing has the last
  // word before it is stored.
  for (long row = m_GI->m_topRow; row < m_GI->m_bottomRow; ++row)
    m_ctrl->GetCellType(m_sizingCol, row, 0)->OnChangingCellWidth(m_sizingCol, row, &width);
  m_ctrl->OnColSizing(m_sizingCol, &width);
  // The width is stored before zooming, whichever way the grid follows the drag.
  m_ctrl->SetColWidth(m_sizingCol, std::max(0, width) * 100 / std::max(1, m_ctrl->m_zoom));
  // Mode 1 redraws just the heading and shows the new edge as a line over the cells; FinishSizing
  // repaints the cells later. Any other mode redraws the whole grid at each move.
  if (m_GI->m_userSizingMode == 1) {
    Invalidate(FALSE);
    UpdateWindow();
    MoveMarker(x, 2);
  } else {
    m_ctrl->RedrawAll();
  }
}

void CUGTopHdg::FinishSizing() {
  m_sizing = 0;
  MoveMarker(-1, 0);
  const int col = m_sizingCol;
  const int before = m_ctrl->GetColWidth(col);
  int width = before;
  for (long row = m_GI->m_topRow; row < m_GI->m_bottomRow; ++row)
    m_ctrl->GetCellType(col, row, 0)->OnChangedCellWidth(col, row, &width);
  m_ctrl->OnColSized(col, &width);
  // The width is stored again only when a callback changed it. At zoom 150 a shown width of 60 is
  // stored as 60 * 100 / 150 = 40, and the lower limit of 1 keeps a zoom of 0 from dividing by
  // zero.
  if (width != before) m_ctrl->SetColWidth(col, std::max(0, width) * 100 / std::max(1, m_ctrl->m_zoom));
  if (m_ctrl->m_CUGGrid->m_hWnd) m_ctrl->m_CUGGrid->Invalidate(FALSE);
  m_ctrl->AdjustComponentSizes();
}

// ---- dragging columns --------------------------------------------------------------------------------

void CUGTopHdg::DragColumn(CPoint pt) {
  // Outside the grid's width no place can be chosen, so the line goes away and a timer scrolls
  // until the pointer returns. Setting the timer again under the same id restarts it and adds no
  // second one.
  if (pt.x < 0 || pt.x > m_GI->m_gridWidth) {
    MoveMarker(-1, 0);
    m_scrollStep = pt.x < 0 ? -1 : 1;
    SetTimer(kSwapScrollTimer, kSwapScrollInterval);
    return;
  }
  if (m_scrollStep) KillTimer(kSwapScrollTimer);
  m_scrollStep = 0;
  CRect client;
  GetClientRect(&client);
  // The pointer may drift above or below the heading during a drag, so y is brought back inside
  // for the hit test.
  CPoint inside(pt.x, std::clamp<LONG>(pt.y, 0, std::max<LONG>(0, client.bottom - 1)));
  int col = -1, row = -1;
  RECT cell{};
  int target = 0, edge = 0;
  if (GetCellFromPoint(&inside, &col, &row, &cell) == 0) {
    // Until the pointer has left its own column there is no target, and a click with a slight
    // movement stays a click.
    if (col == m_swapStartCol && m_swapEndCol < 0) return;
    target = col;
    edge = cell.left;
    // The half of the cell decides the side. In a cell from 100 to 160, x = 120 puts the column
    // before it at edge 100, while x = 131 puts it after it at edge 160.
    if (pt.x > (cell.left + cell.right) / 2) {
      target = col + 1;
      edge = cell.right;
    }
  } else {
    // Right of the last column the column goes to the end.
    int left = 0, right = 0;
    m_ctrl->GetColumnSpan(m_GI->m_numberCols - 1, m_GI->m_numberCols - 1, &left, &right);
    if (m_GI->m_numberCols <= 0 || pt.x < right) return;
    target = m_GI->m_numberCols;
    edge = right;
  }
  const bool first = m_swapEndCol < 0;
  // m_swapEndCol names the gap the column goes into, counted before the column is taken out; the
  // number of columns stands for the very end.
  m_swapEndCol = std::min(target, m_GI->m_numberCols);
  if (first) {
    Invalidate(FALSE);
    UpdateWindow();
  }
  MoveMarker(edge, 2);
}

void CUGTopHdg::OnTimer(UINT_PTR id) {
  if (id != kSwapScrollTimer) {
    CWnd::OnTimer(id);
    return;
  }
  // The drag may have ended or lost the capture since the timer was set, so the timer then stops
  // itself.
  if (m_swapStartCol < 0 || ::GetCapture() != m_hWnd || !m_scrollStep) {
    KillTimer(kSwapScrollTimer);
    m_scrollStep = 0;
    return;
  }
  m_ctrl->MoveLeftCol(m_scrollStep < 0 ? UG_LINEUP : UG_LINEDOWN);
  Invalidate(FALSE);
  UpdateWindow();
}

void CUGTopHdg::ResetSwap() {
  if (m_scrollStep) KillTimer(kSwapScrollTimer);
  m_scrollStep = 0;
  MoveMarker(-1, 0);
  m_swapStartCol = -1;
  m_swapEndCol = -1;
}

void CUGTopHdg::FinishSwap() {
  // Both values are copied first because ResetSwap clears them.
  const int from = m_swapStartCol, end = m_swapEndCol;
  ResetSwap();
  // Taking the column out moves those to its right down by one: from 2 to gap 5 it ends at 4, from
  // 5 to gap 2 it ends at 2. MoveColPosition gets the gap, while the callbacks get the final
  // place.
  const int target = (end >= 0 && from < end) ? end - 1 : end;
  if (!m_ctrl->OnCanColSwap(from, target)) {
    m_ctrl->RedrawAll();
    return;
  }
  m_ctrl->MoveColPosition(from, end, 1);
  m_ctrl->OnColSwapped(from, target);
  // After a press without a drag the end is still -1, and repainting the heading is enough.
  if (end >= 0) {
    m_ctrl->AdjustComponentSizes();
    m_ctrl->RedrawAll();
  } else {
    Invalidate(FALSE);
    UpdateWindow();
  }
}

// ---- mouse ---------------------------------------------------------------------------------------------

void CUGTopHdg::Clicked(int button, int col, long row, int updn, RECT* rect, POINT* point, int processed) {
  if (button == 1)
    m_ctrl->OnTH_LClicked(col, row, updn, rect, point, processed);
  else
    m_ctrl->OnTH_RClicked(col, row, updn, rect, point, processed);
}

void CUGBottomHdg::Clicked(int button, int col, long row, int updn, RECT* rect, POINT* point, int processed) {
  if (button == 1)
    m_ctrl->OnBH_LClicked(col, row, updn, rect, point, processed);
  else
    m_ctrl->OnBH_RClicked(col, row, updn, rect, point, processed);
}

void CUGTopHdg::DoubleClicked(int col, long row, RECT* rect, POINT* point, int processed) {
  m_ctrl->OnTH_DClicked(col, row, rect, point, processed);
}

void CUGBottomHdg::DoubleClicked(int col, long row, RECT* rect, POINT* point, int processed) {
  m_ctrl->OnBH_DClicked(col, row, rect, point, processed);
}

void CUGTopHdg::OnMouseMove(UINT flags, CPoint pt) {
  int col = -1, row = -1;
  const bool hit = GetCellFromPoint(&pt, &col, &row, nullptr) == 0;
  m_tips.Relay(this, m_ctrl, WM_MOUSEMOVE, flags, MAKELPARAM(pt.x, pt.y), hit, col, row);
  if (m_sizing) {
    SizeTo(pt.x);
    return;
  }
  if ((flags & MK_LBUTTON) && m_swapStartCol >= 0) {
    if (m_GI->m_enableColSwapping) DragColumn(pt);
    return;
  }
  // Edges are looked for only with no button down, so that a press can't change the sizing column
  // halfway.
  if (!(flags & (MK_LBUTTON | MK_RBUTTON)) && m_GI->m_userSizingMode > 0) CheckForUserResize(&pt);
}

void CUGTopHdg::OnLButtonDown(UINT flags, CPoint pt) {
  if (m_ctrl->m_CUGGrid->m_hWnd && ::GetFocus() != m_ctrl->m_CUGGrid->m_hWnd) m_ctrl->m_CUGGrid->SetFocus();
  // The capture is taken before the hit test, so the release arrives here wherever the button
  // comes up.
  SetCapture();
  // Looks again at the press itself, since the state from the last move may no longer fit the
  // pointer's position.
  if (m_GI->m_userSizingMode > 0) CheckForUserResize(&pt);
  if (m_canSize && m_GI->m_userSizingMode > 0) {
    m_sizing = 1;
    m_startWidth = m_ctrl->GetColWidth(m_sizingCol);
    m_startX = pt.x;
    return;
  }
  int col = -1, row = -1;
  RECT rect{};
  if (GetCellFromPoint(&pt, &col, &row, &rect) != 0) return;
  if (m_ctrl->OnColSwapStart(col)) m_swapStartCol = col;
  // The cell type sees the click first, and its answer goes to the control as processed. The 1
  // means pressed; OnLButtonUp sends 0.
  const int processed = m_ctrl->GetCellType(col, row, Tail())->OnLClicked(col, row, 1, &rect, &pt);
  Clicked(1, col, row, 1, &rect, &pt, processed);
}

void CUGTopHdg::OnLButtonUp(UINT flags, CPoint pt) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  // A release that ends sizing is not reported as a click.
  if (m_sizing) {
    FinishSizing();
    return;
  }
  int col = -1, row = -1;
  RECT rect{};
  if (GetCellFromPoint(&pt, &col, &row, &rect) == 0) {
    const int processed = m_ctrl->GetCellType(col, row, Tail())->OnLClicked(col, row, 0, &rect, &pt);
    Clicked(1, col, row, 0, &rect, &pt, processed);
  }
  if (m_swapStartCol >= 0 && m_GI->m_enableColSwapping)
    FinishSwap();
  else
    ResetSwap();
}

void CUGTopHdg::OnLButtonDblClk(UINT flags, CPoint pt) {
  if (m_canSize && m_GI->m_userSizingMode > 0 && m_GI->m_dblClickBestFit) {
    m_ctrl->BestFit(m_sizingCol, m_sizingCol, 20, 1);
    // The best fit has moved the edge, so whether the pointer is still on one is worked out again.
    CheckForUserResize(&pt);
    FinishSizing();
    return;
  }
  int col = -1, row = -1;
  RECT rect{};
  if (GetCellFromPoint(&pt, &col, &row, &rect) != 0) return;
  const int processed = m_ctrl->GetCellType(col, row, Tail())->OnDClicked(col, row, &rect, &pt);
  DoubleClicked(col, row, &rect, &pt, processed);
}

void CUGTopHdg::OnRButtonDown(UINT, CPoint pt) {
  if (m_ctrl->m_CUGGrid->m_hWnd && ::GetFocus() != m_ctrl->m_CUGGrid->m_hWnd) m_ctrl->m_CUGGrid->SetFocus();
  int col = -1, row = -1;
  RECT rect{};
  if (GetCellFromPoint(&pt, &col, &row, &rect) == 0) {
    const int processed = m_ctrl->GetCellType(col, row, Tail())->OnRClicked(col, row, 0, &rect, &pt);
    Clicked(3, col, row, 1, &rect, &pt, processed);
  }
  // The menu also opens off the cells, with col and row at -1.
  if (m_GI->m_enablePopupMenu) {
    CPoint screen = pt;
    ClientToScreen(&screen);
    m_ctrl->StartMenu(col, row, &screen, Section());
  }
}

void CUGTopHdg::OnRButtonUp(UINT, CPoint pt) {
  int col = -1, row = -1;
  RECT rect{};
  if (GetCellFromPoint(&pt, &col, &row, &rect) != 0) return;
  const int processed = m_ctrl->GetCellType(col, row, Tail())->OnRClicked(col, row, 0, &rect, &pt);
  Clicked(3, col, row, 0, &rect, &pt, processed);
}

BOOL CUGTopHdg::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(m_canSize || m_sizing ? m_GI->m_WEResizseCursor : m_GI->m_arrowCursor);
  return TRUE;
}

LRESULT CUGTopHdg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Text requests from the tooltip are answered first; other notifications take the normal way.
  if (message == WM_NOTIFY && m_tips.OnNotify(m_ctrl, Section(), lParam, &result)) return result;
  if (message == WM_HELPHITTEST) {
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    int col = -1, row = -1;
    // The return value isn't needed: off the cells, col and row are -1 and the help id is asked
    // for with those.
    GetCellFromPoint(&pt, &col, &row, nullptr);
    return m_ctrl->OnGetContextHelpID(col, row, Section());
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
