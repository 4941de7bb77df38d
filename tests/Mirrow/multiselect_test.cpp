// Multiple selection: blocks made by clicks with Shift and Ctrl, toggling, and enumeration.
#include <gtest/gtest.h>

#include "UGMultiSelect.h"
#include "platform/messages.h"

namespace {

using Cells = std::vector<std::pair<int, long>>;

// Cells come back in the order the enumeration gives them. Both calls return 0 while they deliver
// a cell, and the selection object itself keeps the position between calls.
Cells Enumerate(CUGMultiSelect& select) {
  Cells cells;
  int col = 0;
  long row = 0;
  for (int more = select.EnumFirstSelected(&col, &row); more == 0; more = select.EnumNextSelected(&col, &row))
    cells.emplace_back(col, row);
  return cells;
}

TEST(MultiSelect, ShiftClickSpansABlockFromTheAnchor) {
  CUGMultiSelect select;
  select.SelectMode(UG_MULTISELECT_CELL);
  select.OnLClick(2, 3, 0);
  // The second click lies up and left of the anchor (2,3), so the block's corners have to be put
  // in order: columns 0 to 2, rows 1 to 3, 3 x 3 = 9 cells. The anchor itself stays the clicked
  // cell.
  select.OnLClick(0, 1, MK_SHIFT);
  EXPECT_EQ(select.GetNumberBlocks(), 1);
  int l = -1, r = -1, col = -1;
  long t = -1, b = -1, row = -1;
  ASSERT_EQ(select.GetCurrentBlock(&l, &t, &r, &b), 0);
  EXPECT_EQ(std::vector<long>({l, t, r, b}), std::vector<long>({0, 1, 2, 3}));
  ASSERT_EQ(select.GetOrigCell(&col, &row), 0);
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(2, 3L));
  EXPECT_EQ(Enumerate(select).size(), 9u);
}

TEST(MultiSelect, CtrlClickAddsBlocksAndToggleDeselectsWithoutSplitting) {
  CUGMultiSelect select;
  select.SelectMode(UG_MULTISELECT_CELL);
  select.OnLClick(1, 1, 0);
  // Ctrl on a cell that is already selected still adds a block; the two equal blocks are not
  // merged.
  select.OnLClick(1, 1, MK_CONTROL);
  EXPECT_EQ(select.GetNumberBlocks(), 2);
  EXPECT_EQ(select.IsSelected(1, 1), 1);
  select.ToggleCell(1, 1);
  EXPECT_EQ(select.IsSelected(1, 1), 0);
  select.OnLClick(3, 0, MK_CONTROL);
  select.OnMouseMove(4, 2, MK_CONTROL);  // dragging extends the block just started
  int block = -1;
  EXPECT_EQ(select.IsSelected(4, 2, &block), 1);
  EXPECT_EQ(block, 2);
  // Cells come row by row. Cell (1,1) is missing because it was toggled off, yet its two blocks
  // are still listed below.
  EXPECT_EQ(Enumerate(select), (Cells{{3, 0}, {4, 0}, {3, 1}, {4, 1}, {3, 2}, {4, 2}}));
  int l = 0, r = 0;
  long t = 0, b = 0;
  std::vector<long> blocks;
  for (int more = select.EnumFirstBlock(&l, &t, &r, &b); more == 0; more = select.EnumNextBlock(&l, &t, &r, &b))
    blocks.insert(blocks.end(), {l, t, r, b});
  EXPECT_EQ(blocks, (std::vector<long>{1, 1, 1, 1, 1, 1, 1, 1, 3, 0, 4, 2}));
  select.OnLClick(0, 0, 0);
  EXPECT_EQ(select.GetNumberBlocks(), 1);
}

TEST(MultiSelect, FirstBlockDecidesWithModeBit16) {
  CUGMultiSelect select;
  select.SelectMode(UG_MULTISELECT_CELL | UG_MULTISELECT_FIRSTDECIDES);
  select.StartBlock(0, 0);
  select.EndBlock(2, 2);
  // The toggle has no effect here: the block (0,0)-(2,2) covers the cell first and decides. In
  // plain cell mode the same call deselects.
  select.ToggleCell(1, 1);
  EXPECT_EQ(select.IsSelected(1, 1), 1);
  EXPECT_EQ(select.IsCellInRowSelected(1), 1);
  EXPECT_EQ(select.IsCellInColSelected(5), 0);
}

TEST(MultiSelect, WholeRowModeEnumeratesOneCellPerRow) {
  CUGMultiSelect select;
  select.SelectMode(UG_MULTISELECT_ROW);
  select.OnLClick(2, 4, 0);
  select.OnLClick(1, 6, MK_SHIFT);
  // The clicked columns 2 and 1 don't matter: rows 4 to 6 give one cell each, reported in column
  // 0.
  EXPECT_EQ(Enumerate(select), (Cells{{0, 4}, {0, 5}, {0, 6}}));
}

TEST(MultiSelect, WithoutBlocksEnumerationGivesTheCurrentCellOnce) {
  CUGMultiSelect select;
  int col = 9;
  long row = 9;
  EXPECT_EQ(select.EnumFirstSelected(&col, &row), 0);
  EXPECT_EQ(select.EnumNextSelected(&col, &row), 1);
  EXPECT_EQ(select.GetTotalRange(nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(select.GetOrigCell(&col, &row), 1);
}

TEST(MultiSelect, AKeyMoveToTheLastCellChangesNothingAndKeysMoveTheBlock) {
  CUGMultiSelect select;
  select.SelectMode(UG_MULTISELECT_CELL);
  select.OnLClick(1, 1, 0);
  select.OnKeyMove(1, 1);
  EXPECT_EQ(select.GetNumberBlocks(), 1);
  select.OnKeyMove(1, 2);
  // The last cell is now (1,2), so this move counts and replaces the block.
  select.OnKeyMove(1, 1);
  EXPECT_EQ(Enumerate(select), (Cells{{1, 1}})) << "moving back starts at the cell again";
}

}  // namespace
