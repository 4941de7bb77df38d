/*
 * Keeps a grid's selection as a list of rectangular blocks in the order they were begun, and turns
 * clicks, drags and key moves into changes of that list. StartBlock appends a block and EndBlock
 * reshapes the last one around its start cell, while StartOver replaces the whole selection. Where
 * blocks overlap, DecidingBlock picks the one whose state counts, so a later block can switch off
 * part of an earlier one. Cell and block enumeration keep their positions in members, so each kind
 * supports one walk at a time.
 */
#include "UGMultiSelect.h"

#include <algorithm>

#include "UGCtrl.h"
#include "UGDrawHint.h"
#include "UGGrid.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace {

// All four bounds belong to the range, so a single cell has left equal to right and top equal to
// bottom.
bool CellIn(int left, int right, long top, long bottom, int col, long row) {
  return col >= left && col <= right && row >= top && row <= bottom;
}

}  // namespace

int CUGMultiSelect::NumberOfColumns() const { return m_ctrl ? m_ctrl->GetNumberCols() : 0; }

// Widens only left and right. The start and end columns stay as they were given, so EndBlock and
// OnMouseMove still compare against the real cells.
void CUGMultiSelect::WholeRow(Block& block) const {
  if (!(m_selectMode & UG_MULTISELECT_ROW)) return;
  block.left = 0;
  block.right = NumberOfColumns();
}

void CUGMultiSelect::Changed(const Block& block) {
  if (m_ctrl)
    m_ctrl->OnSelectionChanged(block.right, block.top, block.left, block.bottom, static_cast<int>(m_blocks.size()));
}

// Neither repaints nor reports the change. The last click goes to -1 so that a key move to the
// cell clicked before is not taken for a repeat.
int CUGMultiSelect::ClearAll() {
  m_blocks.clear();
  m_blockInProgress = 0;
  m_enumerating = 0;
  m_lastClickCol = -1;
  m_lastClickRow = -1;
  return 0;
}

// Adds a one-cell block, or a whole row in row mode, and leaves the earlier blocks alone. The
// block then stays in progress until ClearAll, so EndBlock may be called on it again and again.
int CUGMultiSelect::StartBlock(int col, long row) {
  m_origCol = m_blockStartCol = col;
  m_origRow = m_blockStartRow = row;
  Block block{col, col, row, row, col, col, row, row, 1};
  WholeRow(block);
  m_blocks.push_back(block);
  m_blockInProgress = 1;
  m_newBlock = 1;
  Changed(block);
  return 0;
}

// The start cell is the fixed corner: begun at column 3, row 5, an end at column 1, row 8 gives
// columns 1 to 3 and rows 5 to 8. A later end at column 4, row 6 gives columns 3 to 4 and rows 5
// to 6. Returns 1 when there is no block to extend.
int CUGMultiSelect::EndBlock(int col, long row) {
  if (!m_blockInProgress || m_blocks.empty()) return 1;
  Block& block = m_blocks.back();
  const Block old = block;
  block.endCol = col;
  block.endRow = row;
  block.left = std::min(block.startCol, col);
  block.right = std::max(block.startCol, col);
  block.top = std::min(block.startRow, row);
  block.bottom = std::max(block.startRow, row);
  WholeRow(block);
  block.selected = 1;
  m_newBlock = 0;
  Changed(block);
  CUGDrawHint* hints = m_ctrl && m_ctrl->m_CUGGrid ? &m_ctrl->m_CUGGrid->m_drawHint : nullptr;
  if (!hints) return 0;
  // Only the strip the end row moved across is repainted: from row 8 back to row 6 that is rows 6
  // to 8, over the columns of both the old and new block. The column case below works the same
  // way.
  if (old.endRow != row)
    hints->AddHint(std::min(old.left, block.left), std::min(old.endRow, row), std::max(old.right, block.right),
                   std::max(old.endRow, row));
  if (old.endCol != col)
    hints->AddHint(std::min(old.endCol, col), std::min(old.top, block.top), std::max(old.endCol, col),
                   std::max(old.bottom, block.bottom));
  return 0;
}

// The old selection repainted away and a new one begun at the cell.
void CUGMultiSelect::StartOver(int col, long row) {
  // Has to come before ClearAll, which empties the list the range is computed from.
  if (m_ctrl && m_ctrl->m_CUGGrid) AddTotalRangeToDrawHints(&m_ctrl->m_CUGGrid->m_drawHint);
  ClearAll();
  StartBlock(col, row);
}

// Control is tested before Shift, so with both held a new block begins. Shift without a block in
// progress selects nothing, as EndBlock refuses.
int CUGMultiSelect::OnLClick(int col, long row, unsigned flags) {
  if (flags & MK_CONTROL) {
    StartBlock(col, row);
  } else if (flags & MK_SHIFT) {
    EndBlock(col, row);
  } else {
    StartOver(col, row);
  }
  // Stored last because StartOver goes through ClearAll, which sets both to -1.
  m_lastClickCol = col;
  m_lastClickRow = row;
  return 0;
}

int CUGMultiSelect::OnRClick(int col, long row, unsigned flags) {
  // A right click inside the selection leaves it whole; elsewhere it selects the clicked cell
  // alone.
  if (!IsSelected(col, row)) StartOver(col, row);
  return 0;
}

// The cell a key moved to is remembered like a click: a further move to it changes nothing,
// and moving back to the cell before it starts there again.
int CUGMultiSelect::OnKeyMove(int col, long row) {
  if (col == m_lastClickCol && row == m_lastClickRow) return 0;
  // GetKeyState is negative while the key is down. Shift goes before Control here, the reverse of
  // OnLClick.
  if (::GetKeyState(VK_SHIFT) < 0) {
    EndBlock(col, row);
  } else if (::GetKeyState(VK_CONTROL) < 0) {
    StartBlock(col, row);
  } else {
    StartOver(col, row);
  }
  m_lastClickCol = col;
  m_lastClickRow = row;
  return 0;
}

// Dragging extends the current block to the cell under the pointer (back onto the clicked cell
// too); a move within the block's end cell changes nothing.
int CUGMultiSelect::OnMouseMove(int col, long row, unsigned flags) {
  if (!m_blockInProgress || m_blocks.empty()) return 1;
  const Block& block = m_blocks.back();
  if (col == block.endCol && row == block.endRow) return 0;
  return EndBlock(col, row);
}

int CUGMultiSelect::ToggleCell(int col, long row) {
  // The deciding block (the last one, as IsSelected reads them) is the one inverted.
  for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it)
    if (it->left == col && it->right == col && it->top == row && it->bottom == row) {
      it->selected = !it->selected;
      return 0;
    }
  // Read before StartBlock, since the new block starts out selected and could itself decide the
  // answer.
  const int state = IsSelected(col, row);
  StartBlock(col, row);
  // Toggling cell 2,2 inside a selected block of columns 1 to 3 and rows 1 to 3 adds a block with
  // selected 0, which cuts a hole when the last block decides.
  m_blocks.back().selected = state ? 0 : 1;
  return 0;
}

int CUGMultiSelect::GetOrigCell(int* col, long* row) {
  if (!m_blockInProgress) return 1;
  if (col) *col = m_origCol;
  if (row) *row = m_origRow;
  return 0;
}

int CUGMultiSelect::GetCurrentBlock(int* startCol, long* startRow, int* endCol, long* endRow) {
  if (!m_blockInProgress || m_blocks.empty()) return 1;
  const Block& b = m_blocks.back();
  if (startCol) *startCol = b.left;
  if (startRow) *startRow = b.top;
  if (endCol) *endCol = b.right;
  if (endRow) *endRow = b.bottom;
  return 0;
}

// Gives the bounding rectangle, gaps and switched-off blocks included: cell 1,1 together with cell
// 5,7 gives columns 1 to 5 and rows 1 to 7. Returns 1 and writes nothing when there are no blocks.
int CUGMultiSelect::GetTotalRange(int* startCol, long* startRow, int* endCol, long* endRow) {
  if (m_blocks.empty()) return 1;
  Block total = m_blocks.front();
  for (const Block& b : m_blocks) {
    total.left = std::min(total.left, b.left);
    total.right = std::max(total.right, b.right);
    total.top = std::min(total.top, b.top);
    total.bottom = std::max(total.bottom, b.bottom);
  }
  if (startCol) *startCol = total.left;
  if (startRow) *startRow = total.top;
  if (endCol) *endCol = total.right;
  if (endRow) *endRow = total.bottom;
  return 0;
}

int CUGMultiSelect::GetNumberBlocks() { return static_cast<int>(m_blocks.size()); }

// Searches from the newest block back, or from the oldest on under UG_MULTISELECT_FIRSTDECIDES,
// and returns the first match or -1.
int CUGMultiSelect::DecidingBlock(bool (*contains)(const Block&, int, long), int col, long row) const {
  const int n = static_cast<int>(m_blocks.size());
  if (m_selectMode & UG_MULTISELECT_FIRSTDECIDES) {
    for (int i = 0; i < n; ++i)
      if (contains(m_blocks[i], col, row)) return i;
  } else {
    for (int i = n - 1; i >= 0; --i)
      if (contains(m_blocks[i], col, row)) return i;
  }
  return -1;
}

// blockIndex is left untouched when there are no blocks and is 0 when none holds the cell, so it
// means something only with a nonzero result.
int CUGMultiSelect::IsSelected(int col, long row, int* blockIndex) {
  if (m_blocks.empty()) return 0;
  int i = DecidingBlock([](const Block& b, int c, long r) { return CellIn(b.left, b.right, b.top, b.bottom, c, r); },
                        col, row);
  if (blockIndex) *blockIndex = std::max(i, 0);
  return i < 0 ? 0 : m_blocks[i].selected;
}

int CUGMultiSelect::IsCellInColSelected(int col) {
  // Blocks span the full width in row mode, so one column stands for them all.
  if (m_selectMode & UG_MULTISELECT_ROW) col = 1;
  int i = DecidingBlock([](const Block& b, int c, long) { return c >= b.left && c <= b.right; }, col, 0);
  return i < 0 ? 0 : m_blocks[i].selected;
}

int CUGMultiSelect::IsCellInRowSelected(long row) {
  int i = DecidingBlock([](const Block& b, int, long r) { return r >= b.top && r <= b.bottom; }, 0, row);
  return i < 0 ? 0 : m_blocks[i].selected;
}

// The blocks go first because their width was fixed under the old mode.
int CUGMultiSelect::SelectMode(int mode) {
  ClearAll();
  m_selectMode = mode;
  return 0;
}

int CUGMultiSelect::GetSelectMode() { return m_selectMode; }

// Without blocks the current cell is the single result, and the next call then returns 1.
// Otherwise the walk covers the total range stretched to the current cell.
int CUGMultiSelect::EnumFirstSelected(int* col, long* row) {
  const int currentCol = m_ctrl ? m_ctrl->GetCurrentCol() : 0;
  const long currentRow = m_ctrl ? m_ctrl->GetCurrentRow() : 0;
  if (m_blocks.empty()) {
    m_enumerating = 0;
    if (col) *col = currentCol;
    if (row) *row = currentRow;
    return 0;
  }
  GetTotalRange(&m_enumLeft, &m_enumTop, &m_enumRight, &m_enumBottom);
  m_enumLeft = std::min(m_enumLeft, currentCol);
  m_enumRight = std::max(m_enumRight, currentCol);
  m_enumTop = std::min(m_enumTop, currentRow);
  m_enumBottom = std::max(m_enumBottom, currentRow);
  m_enumCol = m_enumLeft;
  m_enumRow = m_enumTop;
  m_enumerating = 1;
  return EnumNextSelected(col, row);
}

// Goes row by row from left to right and returns 0 for each selected cell, then 1 at the end. When
// the mode is exactly UG_MULTISELECT_ROW it gives one cell per row, in the leftmost column.
int CUGMultiSelect::EnumNextSelected(int* col, long* row) {
  if (!m_enumerating) return 1;
  const bool rowsOnly = m_selectMode == UG_MULTISELECT_ROW;
  while (m_enumRow <= m_enumBottom) {
    if (rowsOnly) m_enumCol = m_enumLeft;
    const int c = m_enumCol;
    const long r = m_enumRow;
    // The position moves on before the cell is tested, so the next call resumes behind the
    // returned cell.
    if (rowsOnly || ++m_enumCol > m_enumRight) {
      m_enumCol = m_enumLeft;
      ++m_enumRow;
    }
    if (IsSelected(c, r)) {
      if (col) *col = c;
      if (row) *row = r;
      return 0;
    }
  }
  m_enumerating = 0;
  return 1;
}

int CUGMultiSelect::EnumFirstBlock(int* startCol, long* startRow, int* endCol, long* endRow) {
  m_enumBlock = 0;
  return EnumNextBlock(startCol, startRow, endCol, endRow);
}

// Returns bounds only, so a switched-off block is listed like the others.
int CUGMultiSelect::EnumNextBlock(int* startCol, long* startRow, int* endCol, long* endRow) {
  if (m_enumBlock >= m_blocks.size()) return 1;
  const Block& b = m_blocks[m_enumBlock++];
  if (startCol) *startCol = b.left;
  if (startRow) *startRow = b.top;
  if (endCol) *endCol = b.right;
  if (endRow) *endRow = b.bottom;
  return 0;
}

void CUGMultiSelect::AddTotalRangeToDrawHints(CUGDrawHint* hints) {
  int left = 0, right = 0;
  long top = 0, bottom = 0;
  if (hints && GetTotalRange(&left, &top, &right, &bottom) == 0) hints->AddHint(left, top, right, bottom);
}
