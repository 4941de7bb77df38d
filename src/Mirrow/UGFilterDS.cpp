/*
 * Stores a grid's rows in three sections: body, heading and tail. Cell calls pick the section by
 * the sign of the row, so heading row -1 is stored at index 0, -2 at index 1; the tail has calls
 * of its own. m_numRows is the logical length of the body and may exceed what the body stores.
 * Single-row inserts and deletes in the body, and sorts, read Version() before and after the
 * change, so a watcher can tie its own state to that exact step. Searches read their text through
 * the grid, so they need m_ctrl.
 */
#include "UGFilterDS.h"

#include <utility>
#include <vector>

#include "UGCell.h"
#include "UGCtrl.h"

// The sections lay out their rows for the grid's column count, so they learn the grid late:
// the engine hands it to this store only when the store is registered.
CUGMem& CUGFilterDS::Body() {
  m_body.SetGridCtrl(m_ctrl);
  m_heading.SetGridCtrl(m_ctrl);
  m_tail.SetGridCtrl(m_ctrl);
  return m_body;
}

// Inverts the grid's column translation by scanning for the position whose translation equals col.
// Without a grid, or when no position matches, col comes back unchanged.
int CUGFilterDS::GridPosition(int col) const {
  if (!m_ctrl) return col;
  for (int c = 0; c < m_ctrl->GetNumberCols(); ++c)
    if (m_ctrl->GetColTranslation(c) == col) return c;
  return col;
}

long CUGFilterDS::LastRow() const { return m_ctrl ? m_ctrl->GetNumberRows() - 1 : m_numRows - 1; }

int CUGFilterDS::LastCol() const { return m_ctrl ? m_ctrl->GetNumberCols() - 1 : -1; }

// ---- rows and columns ------------------------------------------------------------------------------

int CUGFilterDS::AppendRow() {
  // Only the count grows; the body stores nothing for the new row until SetCell writes to it.
  ++m_numRows;
  return 0;
}

int CUGFilterDS::InsertRow(long row) {
  if (row < 0) return 0;
  const std::uint64_t before = Version();
  Body().InsertRow(row);
  // Inserting past the end also counts the gap: with 3 rows, inserting at 1 gives 4, inserting at
  // 7 gives 8.
  m_numRows = row < m_numRows ? m_numRows + 1 : row + 1;
  if (m_watcher) m_watcher->RowInserted(before, Version(), row, m_numRows);
  return 0;
}

int CUGFilterDS::DeleteRow(long row) {
  if (row < 0) {
    m_heading.DeleteRow(-row - 1);
    return 0;
  }
  if (row >= m_numRows) return 0;
  const std::uint64_t before = Version();
  m_body.DeleteRow(row);
  --m_numRows;
  if (m_watcher) m_watcher->RowDeleted(before, Version(), row, m_numRows);
  return 0;
}

int CUGFilterDS::DeleteRowTail(long row) {
  if (row >= 0) m_tail.DeleteRow(row);
  return 0;
}

int CUGFilterDS::SetSize(int rows) {
  const long wanted = rows < 0 ? 0 : rows;
  // Deletes from the bottom up, so the indexes still to be visited stay valid. Growing only raises
  // the count.
  for (long row = m_body.GetNumRows() - 1; row >= wanted; --row) m_body.DeleteRow(row);
  m_numRows = wanted;
  return 0;
}

// A row that stores nothing from the column on has nothing to move; every other row of each
// section moves its cells, so no section is left half shifted.
int CUGFilterDS::InsertCol(int col) {
  const int position = GridPosition(col);
  // Body() stands first in the list because it gives all three sections the grid before any of
  // them shifts.
  for (CUGMem* section : {&Body(), &m_heading, &m_tail}) section->ShiftColsRight(position);
  return 0;
}

int CUGFilterDS::DeleteCol(int col) {
  const int position = GridPosition(col);
  for (CUGMem* section : {&Body(), &m_heading, &m_tail}) section->RemoveCol(position);
  return 0;
}

int CUGFilterDS::Empty() {
  m_body.Empty();
  m_heading.Empty();
  m_tail.Empty();
  m_numRows = 0;
  return 0;
}

// ---- cells -------------------------------------------------------------------------------------------

int CUGFilterDS::GetCell(int col, long row, CUGCell* cell) {
  if (!cell) return 1;
  if (row < 0) return m_heading.GetCell(col, -row - 1, cell);
  return row < m_numRows ? m_body.GetCell(col, row, cell) : 1;
}

int CUGFilterDS::SetCell(int col, long row, CUGCell* cell) {
  if (!cell) return 1;
  CUGMem& body = Body();
  if (row < 0) return m_heading.SetCell(col, -row - 1, cell);
  if (body.SetCell(col, row, cell) != 0) return 1;
  // Writing beyond the end extends the body: a cell set in row 9 of a 4-row store makes it 10 rows
  // long. A failed write leaves the count alone.
  if (row >= m_numRows) m_numRows = row + 1;
  return 0;
}

int CUGFilterDS::GetCellTail(int col, long row, CUGCell* cell) {
  if (!cell || row < 0) return 1;
  return m_tail.GetCell(col, row, cell);
}

int CUGFilterDS::SetCellTail(int col, long row, CUGCell* cell) {
  if (!cell || row < 0) return 1;
  Body();
  return m_tail.SetCell(col, row, cell);
}

// ---- find --------------------------------------------------------------------------------------------

CString CUGFilterDS::TextAt(int col, long row) {
  CString text;
  // Dereferences m_ctrl unchecked; FindNext has already returned when there is no grid.
  m_ctrl->QuickGetText(GridPosition(col), row, &text);
  return text;
}

// The search starts just before the first cell it may hit (just after the last going up).
int CUGFilterDS::FindFirst(CString* text, int* col, long* row, long flags) {
  if (!col || !row) return 1;
  const bool up = flags & UG_FIND_UP;
  if (flags & UG_FIND_ALLCOLUMNS) {
    *col = up ? LastCol() + 1 : -1;
    *row = up ? LastRow() : 0;
  } else {
    *row = up ? LastRow() + 1 : -1;
  }
  return FindNext(text, col, row, static_cast<int>(flags));
}

// Upward searches mirror the forward one: the step goes back and the scan runs to row 0.
int CUGFilterDS::FindNext(CString* text, int* col, long* row, int flags) {
  if (!text || !col || !row || !m_ctrl) return 1;
  m_findCol = *col;
  m_findRow = *row;
  const bool partial = flags & UG_FIND_PARTIAL;
  const bool noCase = flags & UG_FIND_CASEINSENSITIVE;
  const bool up = flags & UG_FIND_UP;
  const bool allCols = flags & UG_FIND_ALLCOLUMNS;
  // Upper-cases the caller's own string, which stays that way after the call; each cell text is
  // folded to match.
  if (noCase) text->MakeUpper();
  const int lastCol = LastCol();
  const long lastRow = LastRow();
  const int step = up ? -1 : 1;
  int c = *col;
  long r = *row;
  if (allCols) {
    // Steps off the starting cell first, so repeated calls move on from the last hit. With columns
    // 0 to 4, going forward from column 4 of row 2 continues at column 0 of row 3.
    c += step;
    if (c > lastCol || c < 0) {
      c = up ? lastCol : 0;
      r += step;
    }
  } else {
    r += step;
  }
  for (; up ? r >= 0 : r <= lastRow; r += step) {
    const int fromCol = allCols ? c : *col;
    const int toCol = allCols ? (up ? 0 : lastCol) : *col;
    for (int k = fromCol; up ? k >= toCol : k <= toCol; k += step) {
      CString value = TextAt(k, r);
      if (noCase) value.MakeUpper();
      const bool hit = partial ? value.Find(*text) >= 0 : value == *text;
      if (!hit) continue;
      *col = m_findCol = k;
      *row = m_findRow = r;
      return 0;
    }
    if (allCols) c = up ? lastCol : 0;
  }
  return 1;
}

// ---- sort --------------------------------------------------------------------------------------------

int CUGFilterDS::SortBy(int* cols, int count, int flags) {
  if (!m_ctrl) return 0;
  return SortBy(m_ctrl->m_GI->m_numLockRows, -1, cols, count, flags);
}

int CUGFilterDS::SortBy(long firstRow, long lastRow, int* cols, int count, int flags) {
  if (!cols || count <= 0) return 0;
  if (lastRow == -1) lastRow = LastRow();
  if (firstRow >= lastRow) return 0;
  // Rows of their own heights take them along; the moves are listed only for them.
  std::vector<int>* heights = m_ctrl ? &m_ctrl->m_GI->m_rowHeights : nullptr;
  if (heights && heights->empty()) heights = nullptr;
  std::vector<std::pair<long, long>> moves;
  const std::uint64_t before = Version();
  Body().SortBy(firstRow, lastRow, cols, 1, flags, heights || m_watcher ? &moves : nullptr);
  if (m_watcher) m_watcher->RowsMoved(before, Version(), moves);
  if (heights && !moves.empty()) {
    // Reads from a copy, since one move may overwrite a height that a later move still needs. Rows
    // beyond the end of the list are passed over.
    const std::vector<int> before = *heights;
    const long size = static_cast<long>(before.size());
    for (const auto& [to, from] : moves)
      if (to < size && from < size) (*heights)[to] = before[from];
  }
  return 1;
}
