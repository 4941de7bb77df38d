// The grid engine's model: registries, sheets, fonts, settings, layout, rows and columns, cells,
// joins, geometry and the current cell's moves, with the errors bad arguments get.
#include <climits>

#include "Field.h"
#include "grid_fixture.h"

namespace {

using gridtest::GridTest;

// A memory source that counts the reads and can refuse column moves.
class CountingSource : public CUGMem {
 public:
  // Tests reset this just before the call they measure, because setting up a grid can already
  // cause reads.
  int reads = 0;
  int hitBottom = 0;
  // Off by default, so the moves a test makes while setting up go through.
  bool refuseMoves = false;
  // The count rises before the memory source looks the cell up, so a read that finds nothing is
  // counted too.
  int GetCell(int col, long row, CUGCell* cell) override {
    ++reads;
    return CUGMem::GetCell(col, row, cell);
  }
  // A return of 1 allows the move and 0 refuses it. The answer does not depend on the positions,
  // so a refusing source says no to whatever it is asked.
  int OnCanMove(int, long, int, long) override { return refuseMoves ? 0 : 1; }
  // Returns 0 and leaves the long* argument unwritten, so the source itself offers no further row.
  // Where a test wants more rows, the grid adds them through hitBottomAdds.
  int OnHitBottom(long, long, long*) override {
    ++hitBottom;
    return 0;
  }
};

using Registry = GridTest;

// The grid reads its cells from a source that outlives it.
class SourceTest : public GridTest {
 protected:
  // The base SetUp comes first because m_grid is used right after it. AddFeedwell returns the id
  // that SetDefFeedwell needs to make the source the one new reads go to.
  void SetUp() override {
    GridTest::SetUp();
    m_grid->SetDefFeedwell(m_grid->AddFeedwell(&source));
  }
  // Registered by address, so it has to stay alive for as long as the grid can read from it.
  CountingSource source;
};

TEST_F(Registry, BuiltInCellTypesTakeIdsZeroToSixAndUnknownIdsDrawAsNormal) {
  auto* extra = new CUGCellType;  // RemoveCellType deletes what the caller made
  // The built-in types hold ids 0 to 6, so the first added type gets 7.
  EXPECT_EQ(m_grid->AddCellType(extra), 7);
  EXPECT_EQ(m_grid->GetCellType(7), extra);
  // An unknown id, too high or negative, gives the normal type and not null.
  EXPECT_EQ(m_grid->GetCellType(99), &m_grid->m_normalCellType);
  EXPECT_EQ(m_grid->GetCellType(-1), &m_grid->m_normalCellType);
  EXPECT_STREQ(m_grid->GetCellType(0)->GetName(), "Normal Cell Type (default)");
  // Because unknown ids fall back to the normal type, a missing built-in type would go unnoticed
  // by a null check. Comparing with the normal type's address shows that ids 1 to 6 have types of
  // their own.
  for (int id = 1; id <= 6; ++id) EXPECT_NE(m_grid->GetCellType(id), &m_grid->m_normalCellType) << id;
  EXPECT_EQ(m_grid->AddCellType(nullptr), -1);
  // This deletes the object behind extra, which must not be used from here on. That is why a
  // second object is allocated below.
  m_grid->RemoveCellType(7);
  auto* owned = new CUGCellType;
  EXPECT_EQ(m_grid->AddCellType(owned), 7) << "the freed id is taken again";
  m_grid->RemoveCellType(7);
}

// Id 0 belongs to the grid's own memory source, m_CUGMem, which is why added sources begin at 1.
TEST_F(Registry, DataSourceIdsStartAtOneAndAreReused) {
  CUGMem a, b;
  EXPECT_EQ(m_grid->AddFeedwell(&a), 1);
  // With one source added, ids 0 and 1 exist. Id 2 is refused with 1.
  EXPECT_EQ(m_grid->SetDefFeedwell(2), 1);
  // The first removal empties the slot and returns 0. The second finds nothing there and returns
  // 1.
  EXPECT_EQ(m_grid->RemoveFeedwell(1), 0);
  EXPECT_EQ(m_grid->RemoveFeedwell(1), 1);
  // The new source takes the slot that a had. An id kept across a removal can therefore name a
  // different source later.
  EXPECT_EQ(m_grid->AddFeedwell(&b), 1);
  EXPECT_EQ(m_grid->GetFeedwell(1), &b);
  EXPECT_EQ(m_grid->GetFeedwell(0), m_grid->m_GI->m_CUGMem.get());
  EXPECT_EQ(m_grid->GetFeedwell(-1), nullptr);
  EXPECT_EQ(m_grid->AddFeedwell(nullptr), -1);
  std::vector<std::unique_ptr<CUGMem>> many;
  int last = 0;
  // The loop makes more attempts than there are slots, so the last one must fail with -1. Earlier
  // results are not checked.
  for (int i = 0; i < 70; ++i) {
    many.push_back(std::make_unique<CUGMem>());
    last = m_grid->AddFeedwell(many.back().get());
  }
  EXPECT_EQ(last, -1) << "at most 63 sources";
  // Id 1 still names b, a memory source that was never given any data.
  EXPECT_EQ(m_grid->SetGridUsingFeedwell(1), 2) << "a source without columns";
}

TEST_F(GridTest, SheetsKeepTheirOwnStateAndAShrinkMovesToAnExistingOne) {
  Fill(4, 10);
  EXPECT_EQ(m_grid->SetNumberSheets(0), 1);
  EXPECT_EQ(m_grid->SetNumberSheets(1025), 1);
  ASSERT_EQ(m_grid->SetNumberSheets(3), 0);
  ASSERT_EQ(m_grid->SetSheetNumber(2, 1), 0);
  // A sheet visited for the first time starts with no columns, no current column (-1), one top
  // heading row and one side heading column. Nothing is copied from sheet 0 and its four columns.
  EXPECT_EQ(m_grid->GetNumberCols(), 0);
  EXPECT_EQ(m_grid->GetCurrentCol(), -1);
  EXPECT_EQ(m_grid->GetTH_NumberRows(), 1);
  EXPECT_EQ(m_grid->GetSH_NumberCols(), 1);
  // Sheet 2 gets a count other than sheet 0's, so reading 4 after the switch back shows that the
  // two are kept apart.
  m_grid->SetNumberCols(2);
  m_grid->SetSheetNumber(0, 1);
  EXPECT_EQ(m_grid->GetNumberCols(), 4);
  EXPECT_STREQ(m_grid->QuickGetText(3, 9), "3,9");
  // Sheet 2 is made current again so that the shrink to one sheet takes away the sheet in use. The
  // grid must then land on sheet 0 with its four columns intact.
  m_grid->SetSheetNumber(2, 1);
  ASSERT_EQ(m_grid->SetNumberSheets(1), 0);
  EXPECT_EQ(m_grid->GetSheetNumber(), 0);
  EXPECT_EQ(m_grid->GetNumberCols(), 4);
  EXPECT_EQ(m_grid->SetSheetNumber(1, 1), 1);
}

// Fonts are counted by use. Two adds with the same face, height and weight return one id, and that
// id stays valid until it has been removed twice.
TEST_F(GridTest, EqualFontsAreSharedUntilTheirLastUserRemovesThem) {
  const int a = m_grid->AddFont("DejaVu Sans", -12, FW_NORMAL);
  EXPECT_EQ(m_grid->AddFont("DejaVu Sans", -12, FW_NORMAL), a);
  EXPECT_NE(m_grid->AddFont("DejaVu Sans", -12, FW_BOLD), a);
  // Two adds gave this id two users. This removal leaves one, so the font is still found; the next
  // leaves none.
  m_grid->RemoveFont(a);
  EXPECT_NE(m_grid->GetFont(a), nullptr);
  m_grid->RemoveFont(a);
  EXPECT_EQ(m_grid->GetFont(a), nullptr);
  // The id is now free, so it can no longer become the default font.
  EXPECT_EQ(m_grid->SetDefFont(a), 1);
  EXPECT_EQ(m_grid->AddBitmap("/nonexistent/picture.bmp"), -1);
}

TEST_F(GridTest, SettingsOutsideTheirRangeAreRefusedAndKept) {
  // Each row pairs a setter with the field it writes, both as member pointers, so one loop can run
  // the same four checks on every setting.
  struct Case {
    int (CUGCtrl::*set)(int);
    int bad, good;
    int CUGGridInfo::*field;
  };
  // A new row needs a good value that differs from the field's default. Otherwise the last check
  // in the loop would pass even if the setter stored nothing.
  const Case cases[] = {{&CUGCtrl::SetBallisticDelay, 32001, 50, &CUGGridInfo::m_ballisticDelay},
                        {&CUGCtrl::SetBallisticMode, 4, 2, &CUGGridInfo::m_ballisticMode},
                        {&CUGCtrl::SetBallisticKeyMode, 1001, 2, &CUGGridInfo::m_ballisticKeyMode},
                        {&CUGCtrl::Set3DHeight, 17, 3, &CUGGridInfo::m_threeDHeight},
                        {&CUGCtrl::SetCurrentCellMode, 4, 2, &CUGGridInfo::m_currentCellMode},
                        {&CUGCtrl::SetMargin, -1, 6, &CUGGridInfo::m_margin},
                        {&CUGCtrl::SetDefRowHeight, 1025, 30, &CUGGridInfo::m_defRowHeight}};
  for (const Case& c : cases) {
    // The old value is read here and not spelled out in the table, so the check holds whatever the
    // default is.
    const int before = m_grid->m_GI->*c.field;
    // The ->* operator needs a raw pointer, as unique_ptr does not provide it, hence get(). The
    // inner parentheses are needed because a call binds tighter than ->*.
    EXPECT_EQ((m_grid.get()->*c.set)(c.bad), 1);
    EXPECT_EQ(m_grid->m_GI->*c.field, before);
    EXPECT_EQ((m_grid.get()->*c.set)(c.good), 0);
    EXPECT_EQ(m_grid->m_GI->*c.field, c.good);
  }
  EXPECT_EQ(m_grid->SetArrowCursor(nullptr), 1);
  EXPECT_EQ(m_grid->SetTrackingWindow(nullptr), 1);
}

TEST_F(GridTest, AGridThatFitsHasNoScrollBarsAndZoomScalesTheLayout) {
  Fill(3, 4);
  // Points at the grid's live info, so the checks after each later step read the layout as that
  // step left it.
  const CUGGridInfo* gi = m_grid->m_GI;
  // A scroll bar that is not needed gets an empty rectangle, while its configured width stays
  // stored for when it returns.
  EXPECT_EQ(gi->m_vScrollRect.right - gi->m_vScrollRect.left, 0);
  EXPECT_EQ(gi->m_hScrollRect.bottom - gi->m_hScrollRect.top, 0);
  EXPECT_GT(gi->m_vScrollWidth, 0) << "the stored size is kept";
  EXPECT_EQ(gi->m_gridRect.top, 20);
  Fill(30, 400);
  EXPECT_GT(gi->m_vScrollRect.right - gi->m_vScrollRect.left, 0);
  EXPECT_GT(gi->m_hScrollRect.bottom - gi->m_hScrollRect.top, 0);
  // The field is written directly, so nothing is laid out again until AdjustComponentSizes runs.
  // At 50 percent the grid's top edge goes from 20 to 10.
  m_grid->m_zoom = 50;
  m_grid->AdjustComponentSizes();
  EXPECT_EQ(gi->m_gridRect.top, 10);
  EXPECT_EQ(m_grid->GetColWidth(0), 37);
  EXPECT_EQ(m_grid->GetRowHeight(0), 10);
}

TEST_F(GridTest, RowAndColumnCounts) {
  Fill(5, 10);
  EXPECT_EQ(m_grid->SetNumberRows(-1), 1);
  // The cast must come before the addition, because INT_MAX + 1 computed as int overflows. It also
  // relies on long being wider than int.
  EXPECT_EQ(m_grid->SetNumberRows(static_cast<long>(INT_MAX) + 1), 1) << "more rows than a form can address";
  EXPECT_EQ(m_grid->SetNumberCols(32001), 1);
  EXPECT_EQ(m_grid->GetNumberCols(), 5);
  // The current row is put at 8 so that shrinking to 5 rows removes it. The grid then moves to the
  // last row left, 4.
  m_grid->GotoCell(2, 8);
  m_grid->SetNumberRows(5);
  EXPECT_EQ(m_grid->GetCurrentRow(), 4);
  // With uniform heights off, row 3 can have a height of its own.
  m_grid->SetUniformRowHeight(0);
  m_grid->SetRowHeight(3, 40);
  EXPECT_EQ(m_grid->GetRowHeight(3), 40);
  // This many rows turns uniform heights back on and empties the list of single heights. Row 3
  // loses its 40 and reads as the default again.
  m_grid->SetNumberRows(64001);
  EXPECT_TRUE(m_grid->m_GI->m_uniformRowHeightFlag);
  EXPECT_TRUE(m_grid->m_GI->m_rowHeights.empty());
  EXPECT_EQ(m_grid->GetRowHeight(3), m_grid->m_GI->m_defRowHeight);
}

TEST_F(GridTest, HiddenColumnsAreZeroWideAndBestFitKeepsThemHidden) {
  Fill(4, 3);
  // A negative width hides the column. GetColWidth reports 0 for it, while GetRealColWidth returns
  // the stored number with its sign.
  m_grid->SetColWidth(1, -5);
  EXPECT_EQ(m_grid->GetColWidth(1), 0);
  EXPECT_EQ(m_grid->GetRealColWidth(1), -5);
  // This overload returns a status and writes the width through the pointer. Starting at 9 shows
  // that the 0 was really written.
  int width = 9;
  EXPECT_EQ(m_grid->GetColWidth(1, &width), 0);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(m_grid->GetColWidth(99, &width), 1);
  int col = -1;
  long row = -1;
  // One pixel past column 0 would be column 1 if it had any width. It has none, so the hit goes to
  // column 2.
  ASSERT_EQ(m_grid->GetCellFromPoint(m_grid->GetColWidth(0) + 1, 5, &col, &row), 0);
  EXPECT_EQ(col, 2) << "the hidden column is passed over";
  m_grid->QuickSetText(0, 0, "a rather long text for a column");
  // Fits columns 0 to 1. Column 0 grows for the long text, and column 1 gets a new stored size
  // that stays negative, so it remains hidden.
  EXPECT_EQ(m_grid->BestFit(0, 1, 0, 0), 0);
  EXPECT_EQ(m_grid->GetRealColWidth(1), -3);
  EXPECT_GT(m_grid->GetRealColWidth(0), 150);
  // The codes tell the reasons apart: 1 for a bad start column, 2 for an end past the last column
  // (3 here), 3 for an end before the start.
  EXPECT_EQ(m_grid->BestFit(-2, 1, 0, 0), 1);
  EXPECT_EQ(m_grid->BestFit(0, 4, 0, 0), 2);
  EXPECT_EQ(m_grid->BestFit(2, 1, 0, 0), 3);
}

TEST_F(SourceTest, CellsPastTheRowsReadAsDefaultsWithoutAskingTheSource) {
  m_grid->SetNumberCols(2);
  m_grid->SetNumberRows(3);
  CUGCell def;
  // The default is read, changed and written back, so its other properties are kept.
  m_grid->GetColDefault(0, &def);
  def.SetTextColor(RGB(1, 2, 3));
  m_grid->SetColDefault(0, &def);
  // Reset here because the calls above may have read cells.
  source.reads = 0;
  CUGCell cell;
  // Row 5 lies past the three rows. The call still succeeds, the source is not asked, and the text
  // colour comes from the column default set above.
  EXPECT_EQ(m_grid->GetCellIndirect(0, 5, &cell), 0);
  EXPECT_EQ(source.reads, 0);
  EXPECT_EQ(cell.GetTextColor(), RGB(1, 2, 3));
  // Row -1 is the top heading and column -1 the side heading. Both get their own style although
  // nothing was stored in them.
  m_grid->GetCellIndirect(0, -1, &cell);
  EXPECT_EQ(cell.GetXPStyle(), XPCellTypeTopCol);
  EXPECT_EQ(cell.GetBorder(), UG_BDR_RAISED);
  m_grid->GetCellIndirect(-1, 1, &cell);
  EXPECT_EQ(cell.GetXPStyle(), XPCellTypeLeftCol);
}

TEST_F(GridTest, CellAccessRefusesPositionsOutsideTheGrid) {
  Fill(3, 3);
  CUGCell cell;
  // Columns run from 0 to 2, so 3 is the first one out of range.
  EXPECT_EQ(m_grid->SetCell(3, 0, &cell), 1);
  EXPECT_EQ(m_grid->SetCell(-2, 0, &cell), 1);
  EXPECT_EQ(m_grid->SetCell(0, -2, &cell), 1);
  // A write may go to row 3, just past the last row, but not to row 4. DeleteRow below allows no
  // such extra row.
  EXPECT_EQ(m_grid->SetCell(0, 4, &cell), 1);
  EXPECT_EQ(m_grid->SetCell(0, 3, &cell), 0) << "the row after the last goes to the source";
  EXPECT_EQ(m_grid->GetCell(7, 0, &cell), 1);
  EXPECT_EQ(m_grid->GetCell(0, 0, nullptr), 1);
  EXPECT_EQ(m_grid->DeleteRow(-1), 1);
  EXPECT_EQ(m_grid->DeleteRow(3), 1);
  EXPECT_EQ(m_grid->InsertRow(9), 1);
  EXPECT_EQ(m_grid->GotoCell(-1, 0), 1);
  EXPECT_EQ(m_grid->GotoCell(0, 100000), 1);
  EXPECT_EQ(m_grid->SetColWidth(9, 10), 1);
  EXPECT_EQ(m_grid->LockColumns(-1), 1);
  EXPECT_EQ(m_grid->LockRows(4), 1);
  // Heading rows count away from the body as -1, -2 and so on. There is one, so -2 is refused with
  // 1. Row -1 exists, but a height of 2000 is refused with 2.
  EXPECT_EQ(m_grid->SetTH_RowHeight(-2, 30), 1);
  EXPECT_EQ(m_grid->SetTH_RowHeight(-1, 2000), 2);
  // The arguments are start column, start row, end column, end row. A block that ends before it
  // starts is refused, and so is one that reaches column 3.
  EXPECT_EQ(m_grid->JoinCells(2, 0, 1, 0), 1);
  EXPECT_EQ(m_grid->JoinCells(0, 0, 3, 0), 1);
  EXPECT_STREQ(m_grid->QuickGetText(1, 1), "1,1");
}

TEST_F(GridTest, JoinedCellsPointAtTheirStartCell) {
  Fill(4, 4);
  ASSERT_EQ(m_grid->JoinCells(1, 1, 2, 2), 0);
  // The start cell stores how far the block extends beyond it. The other cells store the way back
  // to the start: (2,2) holds -1 and -1, which leads to (1,1).
  struct Expect {
    int col;
    long row;
    int isStart, cols;
    long rows;
  };
  for (const Expect& e : {Expect{1, 1, 1, 1, 1}, Expect{2, 1, 0, -1, 0}, Expect{1, 2, 0, 0, -1}, Expect{2, 2, 0, -1, -1}}) {
    CUGCell cell;
    m_grid->GetCell(e.col, e.row, &cell);
    // None of the expected values is -9, so an output that was not written fails the comparison.
    int isStart = -9, cols = -9;
    long rows = -9;
    ASSERT_EQ(cell.GetJoinInfo(&isStart, &cols, &rows), 0);
    EXPECT_EQ(std::make_tuple(isStart, cols, rows), std::make_tuple(e.isStart, e.cols, e.rows)) << e.col << "," << e.row;
  }
  int col = 2;
  long row = 2;
  // The position is rewritten in place: (2,2) goes in and (1,1) comes out. The result is 0 for a
  // joined cell, 2 for a cell in no join and 1 while joins are switched off.
  EXPECT_EQ(m_grid->GetJoinStartCell(&col, &row), 0);
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(1, 1L));
  col = 0, row = 0;
  EXPECT_EQ(m_grid->GetJoinStartCell(&col, &row), 2);
  RECT block, first;
  // Asking for a cell inside the block gives the rectangle of the whole block, so it starts at the
  // first cell's left edge and is two columns wide.
  m_grid->GetCellRect(2, 2, &block);
  m_grid->GetCellRect(1, 1, &first);
  EXPECT_EQ(block.left, first.left);
  EXPECT_EQ(block.right - block.left, 2 * m_grid->GetColWidth(1));
  m_grid->EnableJoins(0);
  // Set again before each lookup because the call may have changed them.
  col = 2, row = 2;
  EXPECT_EQ(m_grid->GetJoinStartCell(&col, &row), 1);
  m_grid->EnableJoins(1);
  // Any cell of the block will do: naming (2,1) dissolves it all, so (2,2) is no longer joined.
  m_grid->UnJoinCells(2, 1);
  col = 2, row = 2;
  EXPECT_EQ(m_grid->GetJoinStartCell(&col, &row), 2);
}

TEST_F(GridTest, MovingAColumnMovesItsRecord) {
  Fill(4, 2);
  // Putting column 0 before column 1 leaves the order as it is. That counts as success, not as an
  // error.
  EXPECT_EQ(m_grid->MoveColPosition(0, 1, 1), 0);
  EXPECT_EQ(m_grid->MoveColPosition(0, 0, 0), 0);
  EXPECT_STREQ(m_grid->QuickGetText(0, 0), "0,0") << "nothing moved";
  m_grid->SetColWidth(0, 33);
  // With 1 as the last argument, the column goes before the target. Moving 0 before 2 turns the
  // order 0,1,2,3 into 1,0,2,3, so the old column 0 is now at 1 and its width of 33 went with it.
  EXPECT_EQ(m_grid->MoveColPosition(0, 2, 1), 0);
  EXPECT_STREQ(m_grid->QuickGetText(1, 0), "0,0");
  EXPECT_STREQ(m_grid->QuickGetText(0, 0), "1,0");
  EXPECT_EQ(m_grid->GetRealColWidth(1), 33);
  EXPECT_EQ(m_grid->MoveColPosition(9, 0, 1), 1);
  EXPECT_EQ(m_grid->MoveColPosition(0, 5, 1), 1);
}

TEST_F(GridTest, HeadingAndTailSizes) {
  EXPECT_EQ(m_grid->SetTH_RowHeight(-1, 30), 0);
  EXPECT_EQ(m_grid->GetTH_Height(), 30);
  EXPECT_EQ(m_grid->SetTT_NumberRows(1), 0);
  // Tail rows count up from 0, unlike heading rows, which start at -1.
  EXPECT_EQ(m_grid->SetTT_RowHeight(0, 30), 0);
  EXPECT_EQ(m_grid->GetTT_Height(), 30);
  ASSERT_EQ(m_grid->SetTH_NumberRows(2), 0);
  m_grid->SetTH_RowHeight(-1, 10);
  m_grid->SetTH_RowHeight(-2, 10);
  // A new total height is shared out in proportion to the rows' heights: 10 and 10 become 20 and
  // 20. Below, 10 and 30 already add up to 40 and stay. Row -1 is at index 0 of the list.
  m_grid->SetTH_Height(40);
  EXPECT_EQ(m_grid->m_GI->m_topHdgHeights, (std::vector<int>{20, 20}));
  m_grid->SetTH_RowHeight(-1, 10);
  m_grid->SetTH_RowHeight(-2, 30);
  m_grid->SetTH_Height(40);
  EXPECT_EQ(m_grid->m_GI->m_topHdgHeights, (std::vector<int>{10, 30}));
  EXPECT_EQ(m_grid->SetTH_NumberRows(65), 1);
  EXPECT_EQ(m_grid->SetSH_Width(1025), 1);
}

TEST_F(GridTest, RangeRectanglesHaveExactEdgesInViewAndOverhangOutside) {
  Fill(30, 100);
  RECT r;
  // Columns 1 to 2 and rows 1 to 3. The right and bottom edges are those of the last cell, so they
  // come to 3 widths and 4 heights from the origin.
  m_grid->GetRangeRect(1, 1, 2, 3, &r);
  const int w = m_grid->GetColWidth(0), h = m_grid->GetRowHeight(0);
  EXPECT_EQ(std::vector<long>({r.left, r.top, r.right, r.bottom}), std::vector<long>({w, h, 3 * w, 4 * h}));
  // Columns 1 and 2 are now scrolled out. The left edge is put at -10, not at the full -2 * w,
  // while the right edge is exact because columns 3 and 4 are in view.
  m_grid->SetLeftCol(3);
  m_grid->GetRangeRect(1, 1, 4, 1, &r);
  EXPECT_EQ(r.left, -10);
  EXPECT_EQ(r.right, 2 * w);
}

// ---- moves --------------------------------------------------------------------------------------

TEST_F(GridTest, MovesRaiseTheirNotificationsInOrder) {
  Fill(30, 100);
  // A known starting cell gives the expected lines their old values of 0, and Clear then drops
  // what this move logged.
  m_grid->GotoCell(0, 0);
  m_grid->Clear();
  ASSERT_EQ(m_grid->GotoCell(25, 60), 0);
  // Column, row and cell changes come first, then the scrolling they caused. OnCellChange lists
  // old and new column, then old and new row. The scroll targets are read from the grid because
  // they depend on its size.
  EXPECT_EQ(m_grid->log, (std::vector<std::string>{"OnColChange 0 25", "OnRowChange 0 60", "OnCellChange 0 25 0 60",
                                                  "OnLeftColChange 0 " + std::to_string(m_grid->GetLeftCol()),
                                                  "OnTopRowChange 0 " + std::to_string(m_grid->GetTopRow())}));
  EXPECT_GT(m_grid->GetLeftCol(), 0);
  EXPECT_LE(m_grid->GetTopRow(), 60);
  m_grid->Clear();
  EXPECT_EQ(m_grid->MoveCurrentRow(7), 0);
  EXPECT_TRUE(m_grid->log.empty());
}

TEST_F(SourceTest, MovingPastTheLastRowAsksForMoreRows) {
  m_grid->SetNumberCols(3);
  m_grid->SetNumberRows(10);
  m_grid->GotoCell(0, 9);
  // Lets pending work finish, so that requests for rows caused by the setup are cleared away
  // before the move is measured.
  Pump();
  m_grid->Clear();
  source.hitBottom = 0;
  // No rows are added yet, so the move off row 9 fails with 1 after asking.
  EXPECT_EQ(m_grid->MoveCurrentRow(UG_LINEDOWN), 1);
  EXPECT_GE(source.hitBottom, 1);
  ASSERT_FALSE(m_grid->Lines("OnHitBottom").empty());
  EXPECT_EQ(m_grid->Lines("OnHitBottom").front(), "OnHitBottom 10 1");
  // Rows the grid adds when asked: the move goes on into them, and the view keeps asking while
  // its last row shows.
  m_grid->hitBottomAdds = 5;
  // Five added rows make at least 15, so row 10 now exists and the same move succeeds.
  EXPECT_EQ(m_grid->MoveCurrentRow(UG_LINEDOWN), 0);
  EXPECT_EQ(m_grid->GetCurrentRow(), 10);
  EXPECT_GE(m_grid->GetNumberRows(), 15);
}

TEST_F(GridTest, JoinedBlocksAreSteppedOver) {
  Fill(5, 4);
  m_grid->JoinCells(1, 1, 2, 2);
  m_grid->GotoCell(0, 1);
  // Column 2 lies inside the block, so coming from outside the move ends on the block's start,
  // column 1.
  m_grid->GotoCol(2);
  EXPECT_EQ(m_grid->GetCurrentCol(), 1);
  m_grid->GotoCell(1, 1);
  // From the start cell the same target would lead back to where the move began. The grid goes on
  // to column 3, the first one past the block.
  m_grid->GotoCol(2);
  EXPECT_EQ(m_grid->GetCurrentCol(), 3);
}

TEST_F(SourceTest, ASourceRefusingMovesStopsColumnAndCellMovesButNotRowMoves) {
  m_grid->SetNumberCols(3);
  m_grid->SetNumberRows(3);
  source.refuseMoves = true;
  // The source is asked for a column move and for a cell move, and its refusal comes back as 2.
  // GotoRow succeeds with the same source, so its answer does not stop a move by row alone.
  EXPECT_EQ(m_grid->GotoCol(2), 2);
  EXPECT_EQ(m_grid->GotoCell(2, 2), 2);
  EXPECT_EQ(m_grid->GotoRow(2), 0);
  EXPECT_EQ(m_grid->GetCurrentRow(), 2);
}

TEST(SortEvaluate, NumbersByValueTextsAfterEmptyLastAndBoundValuesPastTheFieldLast) {
  CUGCell two, ten, empty, text;
  two.SetNumber(2);
  ten.SetNumber(10);
  text.SetText("b");
  // A result of -1 puts the first cell first. As texts, "10" would sort before "2", so this pair
  // shows that numbers are compared by value.
  EXPECT_EQ(CUGCtrl::CompareCells(&two, &ten, UG_SORT_ASCENDING), -1);
  EXPECT_EQ(CUGCtrl::CompareCells(&two, &ten, UG_SORT_DESCENDING), 1);
  // A missing cell, passed as null, sorts like an empty one: after a cell with text.
  EXPECT_EQ(CUGCtrl::CompareCells(&empty, &text, 0), 1);
  EXPECT_EQ(CUGCtrl::CompareCells(&text, &empty, 0), -1);
  EXPECT_EQ(CUGCtrl::CompareCells(nullptr, &text, 0), 1);
  EXPECT_EQ(CUGCtrl::CompareCells(&text, nullptr, 0), -1);
  CField field;
  // The field holds one value, at index 0. Index 1, set on the second cell below, therefore points
  // past its end.
  field.Add("5");
  CUGCell inside, past;
  for (CUGCell* c : {&inside, &past}) c->SetFieldText(&field);
  past._SetCurIndex(1);
  // Reversing the direction swaps ordinary values but not these. The cell past the field's values
  // stays last both ways.
  for (int flags : {UG_SORT_ASCENDING, UG_SORT_DESCENDING}) {
    EXPECT_EQ(CUGCtrl::CompareCells(&past, &inside, flags), 1) << flags;
    EXPECT_EQ(CUGCtrl::CompareCells(&inside, &past, flags), -1) << flags;
  }
}

}  // namespace
