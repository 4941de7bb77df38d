/*
 * Collects the cell ranges that have to be repainted and answers, cell by cell, whether a cell
 * lies in one of them. A query first tests the box around all the hints, then either walks the
 * list or, with many hints and a cell inside the window, looks it up in a table with one mark per
 * window cell. That table is filled by the first query that needs it, so the const query methods
 * do change m_marks and m_marked. The set of cells reported as drawn is separate and does not
 * affect IsInvalid; ClearHints empties both.
 */
#include "UGDrawHint.h"

#include <algorithm>

// Must run before the first range is pushed: an empty list is the sign that m_bounds holds nothing
// usable and is to be replaced, not widened.
void CUGDrawHint::Widen(const Range& r) {
  if (m_hints.empty()) {
    m_bounds = r;
    return;
  }
  m_bounds.startCol = std::min(m_bounds.startCol, r.startCol);
  m_bounds.startRow = std::min(m_bounds.startRow, r.startRow);
  m_bounds.endCol = std::max(m_bounds.endCol, r.endCol);
  m_bounds.endRow = std::max(m_bounds.endRow, r.endRow);
}

namespace {
constexpr std::size_t kTableFrom = 8;
constexpr std::size_t kKeptHints = 4096;
}

void CUGDrawHint::SetWindow(int startCol, long startRow, int endCol, long endRow) {
  m_window = Range{startCol, endCol, startRow, endRow};
  // Table positions are relative to the window, so marks made for the old one no longer fit.
  m_marked = false;
}

bool CUGDrawHint::InWindow(int col, long row) const {
  return col >= m_window.startCol && col <= m_window.endCol && row >= m_window.startRow && row <= m_window.endRow;
}

// Clips the range to the window; a range outside it leaves an empty loop. Cells are stored row by
// row: in a window of columns 2 to 5 and rows 10 to 12 the width is 4, and cell (3, 11) has index
// 1 * 4 + 1 = 5.
void CUGDrawHint::Mark(const Range& r) const {
  const int c1 = std::max(r.startCol, m_window.startCol), c2 = std::min(r.endCol, m_window.endCol);
  const long r1 = std::max(r.startRow, m_window.startRow), r2 = std::min(r.endRow, m_window.endRow);
  const long width = m_window.endCol - m_window.startCol + 1;
  for (long row = r1; row <= r2; ++row)
    for (int col = c1; col <= c2; ++col) m_marks[(row - m_window.startRow) * width + (col - m_window.startCol)] = 1;
}

void CUGDrawHint::BuildMarks() const {
  const long cells = static_cast<long>(m_window.endCol - m_window.startCol + 1) * (m_window.endRow - m_window.startRow + 1);
  // A window whose end lies before its start can give a negative count, which would become a huge
  // size after the cast.
  m_marks.assign(static_cast<std::size_t>(std::max(0L, cells)), 0);
  for (const Range& r : m_hints) Mark(r);
  m_marked = true;
}

void CUGDrawHint::AddHint(int startCol, long startRow, int endCol, long endRow) {
  Range r{startCol, endCol, startRow, endRow};
  Widen(r);
  m_hints.push_back(r);
  // A table already built is kept up to date here; otherwise the next query that needs it builds
  // it from the whole list.
  if (m_marked) Mark(r);
}

// Stretches the first hint instead of adding one, so the cells in between become invalid too:
// columns 1 to 2 joined with 5 to 6 give 1 to 6.
void CUGDrawHint::AddToHint(int startCol, long startRow, int endCol, long endRow) {
  if (m_hints.empty()) {
    AddHint(startCol, startRow, endCol, endRow);
    return;
  }
  m_marked = false;
  Range& first = m_hints.front();
  first.startCol = std::min(first.startCol, startCol);
  first.startRow = std::min(first.startRow, startRow);
  first.endCol = std::max(first.endCol, endCol);
  first.endRow = std::max(first.endRow, endRow);
  Widen(first);
}

int CUGDrawHint::IsInvalid(int col, long row) const {
  if (m_hints.empty()) return 0;
  if (col < m_bounds.startCol || col > m_bounds.endCol || row < m_bounds.startRow || row > m_bounds.endRow) return 0;
  if (m_hints.size() >= kTableFrom && InWindow(col, row)) {
    if (!m_marked) BuildMarks();
    const long width = m_window.endCol - m_window.startCol + 1;
    return m_marks[(row - m_window.startRow) * width + (col - m_window.startCol)];
  }
  for (const Range& r : m_hints)
    if (col >= r.startCol && col <= r.endCol && row >= r.startRow && row <= r.endRow) return 1;
  return 0;
}

int CUGDrawHint::IsValid(int col, long row) const { return m_drawn.count({col, row}) ? 1 : 0; }

void CUGDrawHint::SetAsValid(int col, long row) { m_drawn.insert({col, row}); }

int CUGDrawHint::GetTotalRange(int* startCol, long* startRow, int* endCol, long* endRow) const {
  // ClearHints leaves the old values in m_bounds, so they must not be reported while the list is
  // empty.
  const Range r = m_hints.empty() ? Range{} : m_bounds;
  if (startCol) *startCol = r.startCol;
  if (startRow) *startRow = r.startRow;
  if (endCol) *endCol = r.endCol;
  if (endRow) *endRow = r.endRow;
  return m_hints.empty() ? 0 : 1;
}

void CUGDrawHint::ClearHints() {
  m_marked = false;
  // A burst of changes (a whole watchlist) does not keep its megabytes of hints afterwards.
  if (m_hints.capacity() > kKeptHints) std::vector<Range>().swap(m_hints);
  m_hints.clear();
  m_drawn.clear();
}
