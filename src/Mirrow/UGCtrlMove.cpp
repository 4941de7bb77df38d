// The grid engine's moves: the current cell and the view, the change notifications after every
// move, the selection and the redraw requests.
#include <algorithm>

#include "CellType.h"
#include "UGBottomHdg.h"
#include "UGCnrBtn.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGHScroll.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"
#include "UGVScroll.h"

namespace {

// Keeps the grid's current cell, visible area and selection in step. A move to a row, column or
// cell fits the target to the bounds, hidden cells and joins, asks the veto callbacks, writes
// m_dragCol and m_dragRow, adjusts the view origin in m_leftCol and m_topRow, and ends in Moved.
// Moved derives the current cell, compares it and the view with the m_last fields, sends the
// notifications, repaints and only then records the new position. The m_last fields must therefore
// still hold the old position when Moved starts. Scrolling changes just the view origin and ends
// in Moved too.
bool ShiftHeld() { return ::GetKeyState(VK_SHIFT) < 0; }
bool CtrlHeld() { return ::GetKeyState(VK_CONTROL) < 0; }

}  // namespace

// ---- the current cell -------------------------------------------------------------------------------

int CUGCtrl::GotoRow(long row) {
  // Returns 0 when the row was reached or already held, 1 when VerifyCurrentRow finds no row to go
  // to, and 2 when a callback refuses. Nothing is written to the drag cell or the view until the
  // callbacks have agreed.
  CUGGridInfo* gi = m_GI;
  if (gi->m_moveType == UG_SELKIND_KEY && !ShiftHeld() && !CtrlHeld() && gi->m_multiSelectFlag)
    gi->m_multiSelect->GetOrigCell(&gi->m_currentCol, &gi->m_currentRow);
  if (row == gi->m_dragRow) return 0;
  if (VerifyCurrentRow(&row) != 0) return 1;
  // Verification can lead back to the start. Line up from row 0 asks for row -1, which becomes 0
  // again, and the move must end here without notifications.
  if (row == gi->m_dragRow) return 0;
  if (!OnCanMove(gi->m_dragCol, gi->m_dragRow, gi->m_dragCol, row)) return 2;
  // The bottom row itself counts as outside, so moving onto it also asks for leave to scroll.
  if ((row >= gi->m_bottomRow || row < gi->m_topRow) && !OnCanViewMove(gi->m_leftCol, gi->m_topRow, gi->m_leftCol, row))
    return 2;
  gi->m_dragRow = row;
  // After HideCurrentCell both drag coordinates are -1. A row move alone would leave the column at
  // -1 and so no complete cell, hence column 0.
  if (gi->m_dragCol < 0 && gi->m_numberCols > 0) gi->m_dragCol = 0;
  // The view is adjusted before Moved, which detects a scroll by comparing m_topRow with
  // m_lastTopRow.
  AdjustTopRow();
  Moved();
  return 0;
}

int CUGCtrl::GotoCol(int col) {
  CUGGridInfo* gi = m_GI;
  if (gi->m_moveType == UG_SELKIND_KEY && !ShiftHeld() && !CtrlHeld() && gi->m_multiSelectFlag)
    gi->m_multiSelect->GetOrigCell(&gi->m_currentCol, &gi->m_currentRow);
  if (col == gi->m_dragCol) return 0;
  if (VerifyCurrentCol(&col) != 0) return 1;
  if (col == gi->m_dragCol) return 0;
  // The data source is asked before the grid's own OnCanMove, and any answer other than 1 refuses
  // the move.
  if (CUGFeedwell* source = gi->m_defDataSource; source && source->OnCanMove(gi->m_dragCol, gi->m_dragRow, col, gi->m_dragRow) != 1)
    return 2;
  if (!OnCanMove(gi->m_dragCol, gi->m_dragRow, col, gi->m_dragRow)) return 2;
  if ((col >= gi->m_rightCol || col < gi->m_leftCol) && !OnCanViewMove(gi->m_leftCol, gi->m_topRow, col, gi->m_topRow))
    return 2;
  gi->m_dragCol = col;
  if (gi->m_dragRow < 0 && gi->m_numberRows > 0) gi->m_dragRow = 0;
  AdjustLeftCol();
  Moved();
  return 0;
}

int CUGCtrl::GotoCell(int col, long row) {
  CUGGridInfo* gi = m_GI;
  // Unlike GotoRow and GotoCol, which pull a target back into the grid, this rejects a cell
  // outside it.
  if (col < 0 || col >= gi->m_numberCols || row < 0 || row >= gi->m_numberRows) return 1;
  // A hidden column or row is no place for the current cell: what the user sees there is its
  // neighbour, and typing would edit the hidden cell under the neighbour's look.
  col = NearestShownCol(col, gi->m_dragCol);
  row = NearestShownRow(row, gi->m_dragRow);
  // A result below 0 means that all columns or all rows are hidden, so there is no cell to stand
  // on.
  if (col < 0 || row < 0) return 1;
  if (col != gi->m_dragCol || row != gi->m_dragRow) {
    // The target becomes the start cell of its join before the callbacks are asked, so they judge
    // the cell that will really be entered.
    if (gi->m_enableJoins) GetJoinStartCell(&col, &row);
    if (CUGFeedwell* source = gi->m_defDataSource; source && source->OnCanMove(gi->m_currentCol, gi->m_currentRow, col, row) != 1)
      return 2;
    if (!OnCanMove(gi->m_currentCol, gi->m_currentRow, col, row)) return 2;
    const bool outside = col >= gi->m_rightCol || col < gi->m_leftCol || row >= gi->m_bottomRow || row < gi->m_topRow;
    if (outside && !OnCanViewMove(gi->m_leftCol, gi->m_topRow, col, row)) return 2;
    gi->m_dragCol = col;
    gi->m_dragRow = row;
    AdjustLeftCol();
    AdjustTopRow();
    Moved();
  } else if (ShiftHeld() && gi->m_multiSelectFlag > 0) {
    gi->m_multiSelect->OnLClick(col, row, gi->m_moveFlags);
    RedrawAll();
  }
  return 0;
}

// Turns a wanted row into one that can be entered, in this order: room at the bottom, bounds,
// hidden rows, joins. Returns 1 when there is nowhere to go; the caller must still compare the
// result with the row it came from.
int CUGCtrl::VerifyCurrentRow(long* row) {
  CUGGridInfo* gi = m_GI;
  if (*row >= gi->m_numberRows) {
    const long rows = gi->m_numberRows;
    long found = 0;
    // Running past the end gives the data source a chance to supply more rows. With 100 rows and a
    // target of 102, it is told 100 and 3, the number of rows needed to reach the target. What it
    // reports in found goes on to the grid's own OnHitBottom.
    if (gi->m_defDataSource) gi->m_defDataSource->OnHitBottom(rows, *row - rows + 1, &found);
    OnHitBottom(rows, *row - rows + 1, found);
    // The row count is read again because the callbacks may have raised it. If it is still too
    // small, the target falls back to the last row, or the move fails when the drag cell is
    // already there.
    if (*row >= gi->m_numberRows) {
      if (gi->m_dragRow == gi->m_numberRows - 1) return 1;
      *row = gi->m_numberRows - 1;
    }
  }
  if (*row < 0) *row = 0;
  if (gi->m_numberRows <= 0) return 0;
  const long shown = NearestShownRow(*row, gi->m_dragRow);
  if (shown < 0) return 1;
  *row = shown;
  if (!gi->m_enableJoins) return 0;
  int startCol = std::max(gi->m_dragCol, 0), endCol = 0;
  long startRow = *row, endRow = 0;
  if (GetJoinRange(&startCol, &startRow, &endCol, &endRow) != 0) return 0;
  // A join is crossed as one cell. With rows 3 to 5 joined, going down from 2 stops at 3, while
  // going down from 3 to 4 continues to 6. Going up from 5 to 4 continues to 2. At the edge of the
  // grid the target is left as it was.
  if (*row > gi->m_dragRow) {
    if (gi->m_dragRow < startRow)
      *row = startRow;
    else if (endRow + 1 < gi->m_numberRows)
      *row = endRow + 1;
  } else if (gi->m_dragRow >= startRow && gi->m_dragRow <= endRow && startRow >= 1) {
    *row = startRow - 1;
  }
  return 0;
}

// The column counterpart of VerifyCurrentRow, but with a fixed column count: a target past the end
// becomes the last column, or fails with 1 when the drag cell is already there.
int CUGCtrl::VerifyCurrentCol(int* col) {
  CUGGridInfo* gi = m_GI;
  if (*col >= gi->m_numberCols) {
    if (gi->m_dragCol == gi->m_numberCols - 1) return 1;
    *col = gi->m_numberCols - 1;
  }
  if (*col == gi->m_dragCol) return 0;
  if (*col < 0) *col = 0;
  if (gi->m_numberCols <= 0) return 0;
  const int shown = NearestShownCol(*col, gi->m_dragCol);
  if (shown < 0) return 1;
  *col = shown;
  if (!gi->m_enableJoins || gi->m_numberRows <= 0) return 0;
  int startCol = *col, endCol = 0;
  long startRow = std::max(gi->m_dragRow, 0L), endRow = 0;
  if (GetJoinRange(&startCol, &startRow, &endCol, &endRow) != 0) return 0;
  // Joined columns are stepped over in the same way. With columns 2 to 4 joined, going right from
  // 2 to 3 lands on 5, and going left from 4 to 3 lands on 1.
  if (*col > gi->m_dragCol) {
    if (gi->m_dragCol < startCol)
      *col = startCol;
    else if (endCol + 1 < gi->m_numberCols)
      *col = endCol + 1;
  } else if (gi->m_dragCol >= startCol && gi->m_dragCol <= endCol && startCol >= 1) {
    *col = startCol - 1;
  }
  return 0;
}

// Walks from the given column in steps of direction, which must be 1 or -1, to the first one with
// a width above 0. Returns -1 when the walk leaves the grid, also when it starts outside.
int CUGCtrl::ShownCol(int from, int direction) {
  for (int col = from; col >= 0 && col < m_GI->m_numberCols; col += direction)
    if (GetColWidth(col) > 0) return col;
  return -1;
}

long CUGCtrl::ShownRow(long from, int direction) {
  for (long row = from; row >= 0 && row < m_GI->m_numberRows; row += direction)
    if (GetRowHeight(row) > 0) return row;
  return -1;
}

// Looks on in the direction of travel first, so that a hidden column does not block the way. With
// columns 3 and 4 hidden, going from 2 to 3 gives 5, and going from 5 to 4 gives 2. Only when
// nothing is shown that way does it turn back, possibly to the column it came from; -1 means none
// is shown.
int CUGCtrl::NearestShownCol(int target, int from) {
  const int direction = target >= from ? 1 : -1;
  const int shown = ShownCol(target, direction);
  return shown >= 0 ? shown : ShownCol(target, -direction);
}

long CUGCtrl::NearestShownRow(long target, long from) {
  const int direction = target >= from ? 1 : -1;
  const long shown = ShownRow(target, direction);
  return shown >= 0 ? shown : ShownRow(target, -direction);
}

// Rows a page moves from `from`: as many as fit the grid's height less the locked rows.
int CUGCtrl::PageRows(long from, int direction, bool fromTop) const {
  CUGGridInfo* gi = m_GI;
  auto* self = const_cast<CUGCtrl*>(this);
  long space = gi->m_gridHeight - gi->m_lockRowHeight;
  const int outside = fromTop ? gi->m_defRowHeight * m_zoom / 100 : gi->m_defRowHeight;
  long row = from;
  int moved = 0;
  while (true) {
    const long next = row + direction;
    // Rows beyond the grid are counted with the default height, so a page near the end is still a
    // full one. The callers or the methods they call bring the target back into range.
    const int height = (next < 0 || next >= gi->m_numberRows) ? outside : self->GetRowHeight(next);
    if (space < height || height <= 0) break;
    space -= height;
    row = next;
    ++moved;
    if (moved > gi->m_numberRows + 1) break;
  }
  // At least one row, so that paging still advances when the next row is taller than the whole
  // space.
  return std::max(moved, 1);
}

// Counts the columns that fit the width beside the locked ones, with the default width for those
// outside the grid. A space of 250 and columns of 100 give 2.
int CUGCtrl::PageCols(int from, int direction) const {
  CUGGridInfo* gi = m_GI;
  auto* self = const_cast<CUGCtrl*>(this);
  long space = gi->m_gridWidth - gi->m_lockColWidth;
  int col = from, moved = 0;
  while (true) {
    const int next = col + direction;
    const int width = (next < 0 || next >= gi->m_numberCols) ? gi->m_defColWidth : self->GetColWidth(next);
    space -= width;
    // The cap on moved ends the loop when the widths are 0 and the space never runs out.
    if (space < 0 || moved > gi->m_numberCols) break;
    col = next;
    ++moved;
  }
  return std::max(moved, 1);
}

int CUGCtrl::MoveCurrentRow(int how) {
  CUGGridInfo* gi = m_GI;
  switch (how) {
    case UG_LINEUP:
      return GotoRow(gi->m_dragRow - 1);
    case UG_LINEDOWN:
      return GotoRow(gi->m_dragRow + 1);
    case UG_PAGEUP:
      return GotoRow(std::max(0L, gi->m_dragRow - PageRows(gi->m_dragRow, -1, false)));
    case UG_PAGEDOWN:
      // The target may lie past the end on purpose, since VerifyCurrentRow then asks for more
      // rows. From row 98 of 100, a page of 10 gives 108, and 9 more rows are asked for.
      return GotoRow(gi->m_dragRow + PageRows(gi->m_dragRow, 1, false));
    case UG_TOP:
      return GotoRow(0);
    case UG_BOTTOM:
      return GotoRow(gi->m_numberRows - 1);
  }
  return 0;
}

int CUGCtrl::MoveCurrentCol(int how) {
  CUGGridInfo* gi = m_GI;
  switch (how) {
    case UG_LINEUP:
      return GotoCol(gi->m_dragCol - 1);
    case UG_LINEDOWN:
      return GotoCol(gi->m_dragCol + 1);
    case UG_PAGEUP:
      return GotoCol(std::max(0, gi->m_dragCol - PageCols(gi->m_dragCol, -1)));
    case UG_PAGEDOWN:
      return GotoCol(gi->m_dragCol + PageCols(gi->m_dragCol, 1));
    case UG_TOP:
      return GotoCol(0);
    case UG_BOTTOM:
      return GotoCol(gi->m_numberCols - 1);
  }
  return 0;
}

// ---- the view ---------------------------------------------------------------------------------------------

int CUGCtrl::SetTopRow(long row) {
  CUGGridInfo* gi = m_GI;
  // The locked rows stay in place, so the first scrolling row can't be above them. The inner max
  // keeps the upper limit from falling below the lower one, which std::clamp does not allow.
  row = std::clamp(row, static_cast<long>(gi->m_numLockRows), std::max<long>(gi->m_numLockRows, gi->m_maxTopRow));
  if (row == gi->m_topRow) return 0;
  if (!OnCanViewMove(gi->m_leftCol, gi->m_topRow, gi->m_leftCol, row)) return 2;
  gi->m_topRow = row;
  // The drag cell is unchanged here; Moved is needed to report the new top row and to repaint.
  Moved();
  return 0;
}

int CUGCtrl::SetLeftCol(int col) {
  CUGGridInfo* gi = m_GI;
  col = std::clamp(col, gi->m_numLockCols, std::max(gi->m_numLockCols, gi->m_maxLeftCol));
  if (col == gi->m_leftCol) return 0;
  if (!OnCanViewMove(gi->m_leftCol, gi->m_topRow, col, gi->m_topRow)) return 2;
  gi->m_leftCol = col;
  Moved();
  return 0;
}

int CUGCtrl::MoveTopRow(int how) {
  CUGGridInfo* gi = m_GI;
  if (gi->m_numberRows <= 0) return 1;
  long row = gi->m_topRow;
  switch (how) {
    case UG_LINEUP:
      if (row <= 0) return 0;
      // Rows of height 0 are passed over, because stopping on one would leave the picture
      // unchanged.
      do --row;
      while (row > 0 && GetRowHeight(row) == 0);
      break;
    case UG_LINEDOWN:
      if (row >= gi->m_numberRows - 1) return 0;
      do ++row;
      while (row < gi->m_numberRows - 1 && GetRowHeight(row) == 0);
      break;
    case UG_PAGEUP:
      row -= PageRows(row, -1, true);
      break;
    case UG_PAGEDOWN:
      row += PageRows(row, 1, true);
      break;
    case UG_TOP:
      row = 0;
      break;
    case UG_BOTTOM:
      row = gi->m_numberRows - 1;
      break;
    default:
      return 0;
  }
  // The page, top and bottom targets may be out of range; SetTopRow clamps them. Top, for
  // instance, asks for row 0 and gets the first row after the locked ones.
  return SetTopRow(row);
}

int CUGCtrl::MoveLeftCol(int how) {
  CUGGridInfo* gi = m_GI;
  if (gi->m_numberCols <= 0) return 1;
  int col = gi->m_leftCol;
  switch (how) {
    case UG_LINEUP:
      col -= 1;
      break;
    case UG_LINEDOWN:
      col += 1;
      break;
    case UG_PAGEUP:
      col -= PageCols(col, -1);
      break;
    case UG_PAGEDOWN:
      col += PageCols(col, 1);
      break;
    case UG_TOP:
      col = 0;
      break;
    case UG_BOTTOM:
      col = gi->m_numberCols - 1;
      break;
    default:
      return 0;
  }
  return SetLeftCol(col);
}

// Finds the highest useful top row by filling the space from the last row upwards. With 100 rows
// of height 20 and a space of 90, rows 99 to 96 fit and 95 does not, so the limit is 96. If all
// rows fit, it is 0 or the number of locked rows.
void CUGCtrl::CalcTopRow() {
  CUGGridInfo* gi = m_GI;
  const long oldMax = gi->m_maxTopRow;
  long space = gi->m_gridHeight - gi->m_lockRowHeight;
  long highest = 0;
  for (long row = gi->m_numberRows - 1; row >= 0; --row) {
    space -= GetRowHeight(row);
    if (space < 0) {
      // When even the last row is too tall for the space, row + 1 would be past the end; the last
      // row itself is then the limit.
      highest = std::min(row + 1, gi->m_numberRows - 1);
      break;
    }
  }
  gi->m_maxTopRow = std::max(highest, static_cast<long>(gi->m_numLockRows));
  // A smaller grid or taller window can lower the limit below the present top row, so that is
  // pulled back as well.
  gi->m_topRow = std::clamp(gi->m_topRow, static_cast<long>(gi->m_numLockRows), gi->m_maxTopRow);
  // The vertical scroll bar comes or goes with the first row that does not fit.
  if ((oldMax == 0) != (gi->m_maxTopRow == 0)) AdjustComponentSizes();
}

// Works like CalcTopRow, from the last column to the left, but does not rearrange the components.
void CUGCtrl::CalcLeftCol() {
  CUGGridInfo* gi = m_GI;
  long space = gi->m_gridWidth - gi->m_lockColWidth;
  int highest = 0;
  for (int col = gi->m_numberCols - 1; col >= 0; --col) {
    space -= GetColWidth(col);
    if (space < 0) {
      highest = std::min(col + 1, gi->m_numberCols - 1);
      break;
    }
  }
  gi->m_maxLeftCol = std::max(highest, gi->m_numLockCols);
  gi->m_leftCol = std::clamp(gi->m_leftCol, gi->m_numLockCols, gi->m_maxLeftCol);
}

// Scrolls just far enough to show the drag row and changes nothing when it is visible already. It
// only sets m_topRow; the caller must run Moved to announce it.
void CUGCtrl::AdjustTopRow() {
  CUGGridInfo* gi = m_GI;
  const long drag = gi->m_dragRow;
  if (drag < 0) return;
  // A row above the view becomes the top row. Locked rows are exempt, as they are not part of the
  // scrolling area.
  if (drag < gi->m_topRow && drag >= gi->m_numLockRows) {
    gi->m_topRow = drag;
    return;
  }
  const long space = gi->m_gridHeight - gi->m_lockRowHeight;
  long top;
  if (gi->m_uniformRowHeightFlag) {
    // The height is at least 1 because it is the divisor below. With height 20 and space 90, 4
    // whole rows fit, so drag row 10 gives top row 7 and rows 7 to 10 are shown.
    const int height = std::max(1, gi->m_defRowHeight * m_zoom / 100);
    top = drag - space / height + 1;
  } else {
    long used = 0;
    top = drag;
    while (top > gi->m_numLockRows) {
      used += GetRowHeight(top);
      if (used > space) break;
      --top;
    }
    // The loop stopped on the row that no longer fits, so the top is the one after it. The min
    // below matters when the drag row alone is taller than the space: the step would go past it
    // and scroll it out of view.
    if (used > space) ++top;
    top = std::min(top, drag);
  }
  // Here the view only moves down, and not past the limit from CalcTopRow, which would leave empty
  // space under the last row.
  if (top > gi->m_topRow) gi->m_topRow = std::min(top, std::max<long>(gi->m_maxTopRow, gi->m_numLockRows));
}

// The column counterpart of AdjustTopRow. It adds up the real widths from the drag column to the
// left, so columns of differing width need no separate case.
void CUGCtrl::AdjustLeftCol() {
  CUGGridInfo* gi = m_GI;
  const int drag = gi->m_dragCol;
  if (drag < 0) return;
  if (drag < gi->m_leftCol && drag >= gi->m_numLockCols) {
    gi->m_leftCol = drag;
    return;
  }
  const long space = gi->m_gridWidth - gi->m_lockColWidth;
  long used = 0;
  int left = drag;
  while (left > gi->m_numLockCols) {
    used += GetColWidth(left);
    if (used > space) break;
    --left;
  }
  if (used > space) ++left;
  left = std::min(left, drag);
  if (left > gi->m_leftCol) gi->m_leftCol = std::min(left, std::max(gi->m_maxLeftCol, gi->m_numLockCols));
}

// ---- after every move --------------------------------------------------------------------------------------

void CUGCtrl::Moved() {
  CUGGridInfo* gi = m_GI;
  // Without multiple selection, or while a cell is being edited, the current cell simply follows
  // the drag cell and the selection is not told.
  if (!gi->m_multiSelectFlag || m_editInProgress) {
    gi->m_currentCol = gi->m_dragCol;
    gi->m_currentRow = gi->m_dragRow;
  } else {
    CUGMultiSelect* select = gi->m_multiSelect.get();
    switch (gi->m_moveType) {
      case UG_SELKIND_KEY:
        select->OnKeyMove(gi->m_dragCol, gi->m_dragRow);
        break;
      case UG_SELKIND_LCLICK:
        select->OnLClick(gi->m_dragCol, gi->m_dragRow, gi->m_moveFlags);
        break;
      case UG_SELKIND_RCLICK:
        select->OnRClick(gi->m_dragCol, gi->m_dragRow, gi->m_moveFlags);
        break;
      case UG_SELKIND_MOVE:
        select->OnMouseMove(gi->m_dragCol, gi->m_dragRow, gi->m_moveFlags);
        break;
    }
    // The selection decides which cell is current, so that one can differ from the drag cell. The
    // drag cell is used when the selection reports none.
    if (select->GetOrigCell(&gi->m_currentCol, &gi->m_currentRow) != 0) {
      gi->m_currentCol = gi->m_dragCol;
      gi->m_currentRow = gi->m_dragRow;
    }
  }
  // The old cell is held in locals so that the notifications below agree on it. For columns and
  // rows alike, the data source hears of the change before the grid's own method.
  const int lastCol = gi->m_lastCol;
  const long lastRow = gi->m_lastRow;
  const bool colChanged = gi->m_currentCol != lastCol;
  const bool rowChanged = gi->m_currentRow != lastRow;
  CUGFeedwell* source = gi->m_defDataSource;
  if (colChanged) {
    if (source) source->OnColChange(lastCol, gi->m_currentCol);
    OnColChange(lastCol, gi->m_currentCol);
  }
  if (rowChanged) {
    if (source) source->OnRowChange(lastRow, gi->m_currentRow);
    OnRowChange(lastRow, gi->m_currentRow);
  }
  if (colChanged || rowChanged) OnCellChange(lastCol, gi->m_currentCol, lastRow, gi->m_currentRow);
  if (gi->m_leftCol != gi->m_lastLeftCol) OnLeftColChange(gi->m_lastLeftCol, gi->m_leftCol);
  if (gi->m_topRow != gi->m_lastTopRow) OnTopRowChange(gi->m_lastTopRow, gi->m_topRow);
  MoveTrackingWindow();
  if (colChanged || rowChanged) {
    CUGCell cell;
    // The old cell's type loses the focus before the new one gets it. A coordinate of -1, as left
    // by HideCurrentCell, means there is no cell to notify.
    if (lastCol >= 0 && lastRow >= 0) {
      GetCellIndirect(lastCol, lastRow, &cell);
      GetCellType(lastCol, lastRow, 0)->OnKillFocus(lastCol, lastRow, &cell);
    }
    if (gi->m_currentCol >= 0 && gi->m_currentRow >= 0) {
      // The same cell object is used twice; clearing it keeps the old cell's properties from
      // showing through in the new one.
      cell.ClearAll();
      GetCellIndirect(gi->m_currentCol, gi->m_currentRow, &cell);
      GetCellType(gi->m_currentCol, gi->m_currentRow, 0)->OnSetFocus(gi->m_currentCol, gi->m_currentRow, &cell);
    }
  }
  // Taken before the windows' Moved calls and before the m_last fields are overwritten, since
  // ScrolledCells needs the old edges to compare with the new ones.
  const long oldBottom = gi->m_bottomRow, oldTop = gi->m_lastTopRow;
  const int oldRight = gi->m_rightCol, oldLeft = gi->m_lastLeftCol;
  if (gi->m_paintMode == 1 && m_hWnd) {
    m_CUGGrid->Moved();
    m_CUGSideHdg->Moved();
    m_CUGTopHdg->Moved();
    m_CUGBottomHdg->Moved();
    m_CUGVScroll->Moved();
    m_CUGHScroll->Moved();
    m_CUGCnrBtn->Moved();
  }
  // Recorded only after the windows have been told, so their Moved still finds the previous
  // position. This also happens when painting is off; otherwise the next move would report the
  // same change again.
  gi->m_lastCol = gi->m_currentCol;
  gi->m_lastRow = gi->m_currentRow;
  gi->m_lastLeftCol = gi->m_leftCol;
  gi->m_lastTopRow = gi->m_topRow;
  ScrolledCells(oldBottom, oldRight, oldTop, oldLeft);
}

// Cell types of cells that came into view or left it learn of the scroll, then the current
// cell's type.
void CUGCtrl::ScrolledCells(long oldBottom, int oldRight, long oldTop, int oldLeft) {
  CUGGridInfo* gi = m_GI;
  CUGCell cell;
  auto scrolled = [&](int col, long row) {
    // The loops below run up to and including the bottom row and right column, which can lie past
    // the last cell, and the current cell may be -1.
    if (col < 0 || row < 0 || col >= gi->m_numberCols || row >= gi->m_numberRows) return;
    cell.ClearAll();
    GetCellIndirect(col, row, &cell);
    GetCellType(col, row, 0)->OnScrolled(col, row, &cell);
  };
  if (gi->m_bottomRow == oldBottom && gi->m_rightCol != oldRight) {
    // When the view goes left the new right column is taken, otherwise the old one. If left goes
    // from 2 to 3 and right from 7 to 8, the cells in columns 3 and 7 are notified.
    const int right = gi->m_leftCol < oldLeft ? gi->m_rightCol : oldRight;
    for (long row = gi->m_topRow; row <= gi->m_bottomRow; ++row) {
      scrolled(gi->m_leftCol, row);
      scrolled(right, row);
    }
  } else if (gi->m_topRow != oldTop) {
    for (int col = gi->m_leftCol; col <= gi->m_rightCol; ++col) {
      scrolled(col, gi->m_topRow);
      if (gi->m_topRow > oldTop) scrolled(col, oldBottom);
    }
  }
  // The current cell's type is told after every Moved, even if nothing scrolled.
  scrolled(gi->m_currentCol, gi->m_currentRow);
}

int CUGCtrl::HideCurrentCell() {
  m_GI->m_multiSelect->ClearAll();
  // The last cell is cleared as well, so the next Moved sends no OnKillFocus for the hidden cell
  // and treats any real cell as a change. Moved is not called here, so no notifications go out.
  m_GI->m_currentCol = m_GI->m_dragCol = m_GI->m_lastCol = -1;
  m_GI->m_currentRow = m_GI->m_dragRow = m_GI->m_lastRow = -1;
  return 0;
}

// ---- selection -------------------------------------------------------------------------------------------------

int CUGCtrl::SetMultiSelectMode(int mode) {
  // The flag only switches multiple selection on or off for the moves; whether cells or whole rows
  // are selected comes from m_highlightRowFlag.
  m_GI->m_multiSelectFlag = mode;
  if (!mode) return m_GI->m_multiSelect->SelectMode(0);
  return m_GI->m_multiSelect->SelectMode(m_GI->m_highlightRowFlag ? UG_MULTISELECT_ROW : UG_MULTISELECT_CELL);
}

int CUGCtrl::SetHighlightRow(int on, int extent) {
  CUGMultiSelect* select = m_GI->m_multiSelect.get();
  const int mode = select->GetSelectMode();
  if (on) {
    m_GI->m_highlightRowFlag = 1;
    m_GI->m_highlightRowStyle = extent;
    // Only the cell and row bits are exchanged; other bits of the mode are kept.
    select->SelectMode((mode & ~UG_MULTISELECT_CELL) | UG_MULTISELECT_ROW);
  } else {
    m_GI->m_highlightRowFlag = 0;
    select->SelectMode((mode & ~UG_MULTISELECT_ROW) | UG_MULTISELECT_CELL);
  }
  return 0;
}

int CUGCtrl::ClearSelections() {
  m_GI->m_multiSelect->ClearAll();
  // The drag cell may be away from the current one after a selection was extended. Bringing it
  // back makes the next move start at the current cell.
  m_GI->m_dragCol = m_GI->m_currentCol;
  m_GI->m_dragRow = m_GI->m_currentRow;
  return 0;
}

int CUGCtrl::Select(int col, long row) {
  m_GI->m_multiSelect->StartBlock(col, row);
  m_GI->m_multiSelect->EndBlock(col, row);
  RedrawCell(col, row);
  return 0;
}

int CUGCtrl::SelectRange(int startCol, long startRow, int endCol, long endRow) {
  CUGMultiSelect* select = m_GI->m_multiSelect.get();
  // Without cell or row selection no block is made, but the drag cell still goes to the end of the
  // range. Moved is not called, so the current cell stays and nothing is announced.
  if (select->GetSelectMode() & (UG_MULTISELECT_CELL | UG_MULTISELECT_ROW)) {
    select->StartBlock(startCol, startRow);
    select->EndBlock(endCol, endRow);
  }
  m_GI->m_dragCol = endCol;
  m_GI->m_dragRow = endRow;
  // The range may have been given from any corner, so the corners are put in order for the redraw.
  RedrawRange(std::min(startCol, endCol), std::min(startRow, endRow), std::max(startCol, endCol),
              std::max(startRow, endRow));
  return 0;
}

int CUGCtrl::IsSelected(int col, long row, int* block) { return m_GI->m_multiSelect->IsSelected(col, row, block); }
int CUGCtrl::EnumFirstSelected(int* col, long* row) { return m_GI->m_multiSelect->EnumFirstSelected(col, row); }
int CUGCtrl::EnumNextSelected(int* col, long* row) { return m_GI->m_multiSelect->EnumNextSelected(col, row); }

int CUGCtrl::EnumFirstBlock(int* startCol, long* startRow, int* endCol, long* endRow) {
  return m_GI->m_multiSelect->EnumFirstBlock(startCol, startRow, endCol, endRow);
}

int CUGCtrl::EnumNextBlock(int* startCol, long* startRow, int* endCol, long* endRow) {
  return m_GI->m_multiSelect->EnumNextBlock(startCol, startRow, endCol, endRow);
}

// ---- redrawing ---------------------------------------------------------------------------------------------------

int CUGCtrl::RedrawCell(int col, long row, int tail) {
  if (!m_hWnd) return 0;
  // The order of the tests matters: tail wins over the coordinates, and a cell with both
  // coordinates negative goes to the side heading.
  if (tail)
    m_CUGBottomHdg->Update();
  else if (col < 0)
    m_CUGSideHdg->Update();
  else if (row < 0)
    m_CUGTopHdg->Update();
  else
    m_CUGGrid->RedrawCell(col, row);
  return 0;
}

int CUGCtrl::RedrawRow(long row) {
  if (m_hWnd) m_CUGGrid->RedrawRow(row);
  return 0;
}

int CUGCtrl::RedrawCol(int col) {
  if (m_hWnd) m_CUGGrid->RedrawCol(col);
  return 0;
}

int CUGCtrl::RedrawRange(int startCol, long startRow, int endCol, long endRow) {
  if (m_hWnd) m_CUGGrid->RedrawRange(startCol, startRow, endCol, endRow);
  return 0;
}

void CUGCtrl::TempDisableFocusRect() { m_CUGGrid->TempDisableFocusRect(); }

void CUGCtrl::OnDrawFocusRect(CDC* dc, RECT* rect) {
  // The current cell's type may draw its own focus mark; a nonzero result leaves out the standard
  // one.
  if (GetCellType(m_GI->m_currentCol, m_GI->m_currentRow, 0)->OnDrawFocusRect(dc, rect, m_GI->m_currentCol, m_GI->m_currentRow))
    return;
  RECT focus = *rect;
  focus.right -= 1;
  focus.bottom -= 1;
  dc->DrawFocusRect(&focus);
}

int CUGCtrl::DrawExcelFocusRect(CDC* dc, RECT* rect) {
  // The saved state is restored at the end, which also takes the local pens out of the device
  // context before they are destroyed.
  const int saved = dc->SaveDC();
  RECT r = *rect;
  r.right -= 1;
  r.bottom -= 1;
  CUGMultiSelect* select = m_GI->m_multiSelect.get();
  const int blocks = select->GetNumberBlocks();
  // A single block larger than one cell gets the frame around the whole range instead of around
  // the given cell.
  if (m_GI->m_multiSelectFlag && blocks == 1) {
    int c1 = 0, c2 = 0;
    long r1 = 0, r2 = 0;
    select->EnumFirstBlock(&c1, &r1, &c2, &r2);
    if (c1 != c2 || r1 != r2) {
      GetRangeRect(c1, r1, c2, r2, &r);
      r.right -= 1;
      r.bottom -= 1;
    }
  }
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  // With no brush, Rectangle draws just the outline and the cell contents stay visible.
  dc->SelectStockObject(NULL_BRUSH);
  dc->SelectObject(&black);
  // Rectangle leaves out its right and bottom edge, hence the + 1: with r.right at 99, passing 100
  // draws the line at 99. The white frame lies one pixel inside.
  dc->Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
  dc->SelectObject(&white);
  dc->Rectangle(r.left + 1, r.top + 1, r.right, r.bottom);
  // With several blocks just the two inner frames are drawn, without the outer frame and the
  // corner handle.
  if (blocks <= 1) {
    dc->SelectObject(&black);
    dc->Rectangle(r.left - 2, r.top - 2, r.right + 3, r.bottom + 3);
    // A square of 5 by 5 pixels centred on the bottom right corner, from 2 before it to 2 after
    // it; the white outline sets it off from the frame.
    RECT handle{r.right - 2, r.bottom - 2, r.right + 3, r.bottom + 3};
    dc->FillSolidRect(&handle, RGB(0x78, 0x78, 0x78));
    dc->SelectObject(&white);
    dc->Rectangle(handle.left - 1, handle.top - 1, handle.right + 1, handle.bottom + 1);
  }
  dc->RestoreDC(saved);
  return 0;
}
