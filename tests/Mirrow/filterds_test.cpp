// The form grid's cell store: sparse body, heading and tail sections, row and column moves in
// every section, the sort below the locked rows, and the text search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UGCell.h"
#include "UGFilterDS.h"
#include "grid_fixture.h"

namespace {

using gridtest::GridTest;

// A cell that carries nothing but a text. The property flags are cleared before the text is set,
// so that setting it marks the text alone.
struct Text : CUGCell {
  explicit Text(const char* text) {
    SetPropertyFlags(0);
    _SetText(text);
  }
};

std::string Read(CUGFilterDS& store, int col, long row, bool tail = false) {
  CUGCell cell;
  cell.SetPropertyFlags(0);
  const int result = tail ? store.GetCellTail(col, row, &cell) : store.GetCell(col, row, &cell);
  if (result != 0) return "<none>";
  const char* text = cell.GetText();
  // GetText can give null, and a std::string must not be built from a null pointer.
  return text ? text : "";
}

// ASSERT_EQ needs a function returning void, and on failure it leaves this helper alone. The
// calling test goes on.
void Put(CUGFilterDS& store, int col, long row, const char* text, bool tail = false) {
  Text cell(text);
  ASSERT_EQ(tail ? store.SetCellTail(col, row, &cell) : store.SetCell(col, row, &cell), 0);
}

TEST(FilterStore, StoringACellMakesTheRowsBeforeItEmpty) {
  CUGFilterDS store;
  // Storing at row 5 makes six rows, 0 to 5, although the first five hold nothing.
  Put(store, 2, 5, "x");
  EXPECT_EQ(store.GetNumRows(), 6);
  CUGCell untouched;
  untouched.SetPropertyFlags(0);
  // The cell gets a text beforehand because an untouched cell and an emptied one would otherwise
  // look the same.
  untouched._SetText("mine");
  EXPECT_EQ(store.GetCell(0, 3, &untouched), 1);
  EXPECT_STREQ(untouched.GetText(), "mine") << "a read of nothing leaves the caller's cell alone";
  EXPECT_EQ(Read(store, 2, 5), "x");
  EXPECT_EQ(Read(store, 2, 9), "<none>") << "beyond the rows";
}

TEST(FilterStore, SectionsAndSideColumnsKeepTheirCellsApart) {
  CUGFilterDS store;
  // Body and tail both use column 1, row 0, so cells kept in one shared place would overwrite each
  // other.
  Put(store, 1, 0, "body");
  Put(store, -1, 0, "side");
  Put(store, 1, -1, "heading");
  Put(store, 1, -2, "heading 2");
  Put(store, 1, 0, "tail", true);
  EXPECT_EQ(Read(store, 1, 0), "body");
  EXPECT_EQ(Read(store, -1, 0), "side");
  EXPECT_EQ(Read(store, 1, -1), "heading");
  EXPECT_EQ(Read(store, 1, -2), "heading 2");
  EXPECT_EQ(Read(store, 1, 0, true), "tail");
  EXPECT_EQ(store.GetNumRows(), 1) << "heading and tail rows are not body rows";
  Text cell("x");
  EXPECT_EQ(store.SetCellTail(0, -1, &cell), 1) << "tail rows start at 0";
  EXPECT_EQ(store.GetCellTail(0, -1, &cell), 1);
}

struct RowCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*apply)(CUGFilterDS&);
  long rows;
  std::vector<std::string> column0;  // rows 0.. of column 0
};

TEST(FilterStore, RowOperations) {
  // Inserting at row 7 of five rows leaves rows 5 and 6 empty and gives 8 rows. Shrinking to 3 and
  // growing to 5 does not bring the cut rows back. Deleting a heading row leaves the body and its
  // count alone.
  const RowCase cases[] = {
      {"delete row 2", [](CUGFilterDS& s) { s.DeleteRow(2); }, 4, {"0", "1", "3", "4"}},
      {"delete row 9 beyond the rows", [](CUGFilterDS& s) { s.DeleteRow(9); }, 5, {"0", "1", "2", "3", "4"}},
      {"insert row 1", [](CUGFilterDS& s) { s.InsertRow(1); }, 6, {"0", "<none>", "1", "2", "3", "4"}},
      {"insert beyond the end", [](CUGFilterDS& s) { s.InsertRow(7); }, 8, {"0", "1", "2", "3", "4", "<none>"}},
      {"append", [](CUGFilterDS& s) { s.AppendRow(); }, 6, {"0", "1", "2", "3", "4", "<none>"}},
      {"size 3", [](CUGFilterDS& s) { s.SetSize(3); }, 3, {"0", "1", "2", "<none>"}},
      {"size 3 then 5", [](CUGFilterDS& s) { s.SetSize(3), s.SetSize(5); }, 5, {"0", "1", "2", "<none>", "<none>"}},
      {"delete heading row -1", [](CUGFilterDS& s) { s.DeleteRow(-1); }, 5, {"0", "1", "2", "3", "4"}},
      {"empty", [](CUGFilterDS& s) { s.Empty(); }, 0, {"<none>"}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each case, so no case depends on what an earlier one did.
    CUGFilterDS store;
    // The text is the row's original number, so the expected lists show directly where each row
    // went.
    for (long r = 0; r < 5; ++r) Put(store, 0, r, std::to_string(r).c_str());
    Put(store, 0, -1, "h1");
    Put(store, 0, -2, "h2");
    c.apply(store);
    EXPECT_EQ(store.GetNumRows(), c.rows);
    for (std::size_t r = 0; r < c.column0.size(); ++r) EXPECT_EQ(Read(store, 0, static_cast<long>(r)), c.column0[r]) << r;
  }
  CUGFilterDS store;
  Put(store, 0, -1, "h1");
  Put(store, 0, -2, "h2");
  Put(store, 0, 0, "t0", true);
  Put(store, 0, 1, "t1", true);
  // Heading rows close up towards the body: "h1" goes and "h2" moves from -2 to -1. Tail rows
  // close up towards 0.
  store.DeleteRow(-1);
  store.DeleteRowTail(0);
  EXPECT_EQ(Read(store, 0, -1), "h2") << "the heading row above moves down";
  EXPECT_EQ(Read(store, 0, 0, true), "t1");
}

TEST(FilterStore, ColumnsMoveInEverySection) {
  CUGFilterDS store;
  // The letter names the section and the digit the original column, so a text in the wrong place
  // shows where it came from.
  for (int c = 0; c < 3; ++c) {
    const std::string name = std::to_string(c);
    Put(store, c, 0, ("b" + name).c_str());
    Put(store, c, -1, ("h" + name).c_str());
    Put(store, c, 0, ("t" + name).c_str(), true);
  }
  Put(store, 0, 1, "short row");  // stores nothing from column 1 on
  // The body row b0, b1, b2 becomes b0, nothing, b1, b2. Heading and tail shift the same way,
  // while the short row ends before column 1 and stays as it is.
  store.InsertCol(1);
  EXPECT_EQ(Read(store, 1, 0), "<none>");
  EXPECT_EQ(Read(store, 2, 0), "b1");
  EXPECT_EQ(Read(store, 3, -1), "h2");
  EXPECT_EQ(Read(store, 2, 0, true), "t1");
  EXPECT_EQ(Read(store, 0, 1), "short row");
  // This removes b0, so the empty column moves to 0 and b1 to 1. The short row loses its single
  // cell.
  store.DeleteCol(0);
  EXPECT_EQ(Read(store, 0, 0), "<none>");
  EXPECT_EQ(Read(store, 1, 0), "b1");
  EXPECT_EQ(Read(store, 2, -1), "h2");
  EXPECT_EQ(Read(store, 1, 0, true), "t1");
  EXPECT_EQ(Read(store, 0, 1), "<none>");
}

class FilterGrid : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    const int id = m_grid->AddFeedwell(&m_store);
    // The grid's own source has id 0 and a failed registration gives -1, so a new source must have
    // an id above 0.
    ASSERT_GT(id, 0);
    m_grid->SetDefFeedwell(id);
  }
  // Reads through the grid and not from the store, so the result shows the order the grid presents
  // after a sort.
  std::vector<std::string> Column(int col) {
    std::vector<std::string> texts;
    for (long r = 0; r < m_grid->GetNumberRows(); ++r) texts.emplace_back(m_grid->QuickGetText(col, r));
    return texts;
  }
  CUGFilterDS m_store;
};

TEST_F(FilterGrid, SortMovesTheUnlockedBodyRowsAndTheirHeights) {
  m_grid->SetNumberCols(2, 0);
  m_grid->SetNumberRows(5, 0);
  // Needed for rows to have heights of their own, which the sort must carry along.
  m_grid->SetUniformRowHeight(0);
  const char* keys[] = {"top", "30", "10", "20", "10"};
  for (long r = 0; r < 5; ++r) {
    // The second column and the height, 20 plus the row, both record where a row started. After
    // the sort they tell the two rows with key "10" apart.
    m_grid->QuickSetText(0, r, keys[r]);
    m_grid->QuickSetText(1, r, std::to_string(r).c_str());
    m_grid->SetRowHeight(r, 20 + static_cast<int>(r));
  }
  m_grid->QuickSetText(0, -1, "Key");
  // Locks row 0, so "top" stays in place and the sort covers rows 1 to 4.
  m_grid->LockRows(1);
  // The keys 30, 10, 20, 10 of rows 1 to 4 come out as original rows 2, 4, 3, 1. Row 1 therefore
  // has height 22 and row 4 has 21.
  EXPECT_EQ(m_store.SortBy(0, UG_SORT_ASCENDING), 1);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"top", "10", "10", "20", "30"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"0", "2", "4", "3", "1"})) << "equal keys keep their order";
  EXPECT_EQ(m_grid->GetRowHeight(1), 22);
  EXPECT_EQ(m_grid->GetRowHeight(4), 21);
  EXPECT_STREQ(m_grid->QuickGetText(0, -1), "Key") << "heading rows never move";
  // No sort columns are given, so nothing is sorted and the result is 0.
  EXPECT_EQ(m_store.SortBy(0, 0, nullptr, 0, 0), 0);
  int col = 0;
  EXPECT_EQ(m_store.SortBy(3, 3, &col, 1, UG_SORT_ASCENDING), 0) << "one row: nothing to sort";
  // The same sort asked for through the grid. The locked row stays on top in descending order too.
  m_grid->SortBy(0, UG_SORT_DESCENDING);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"top", "30", "20", "10", "10"}));
}

TEST_F(FilterGrid, FindWalksTheCellsForwardAndBack) {
  m_grid->SetNumberCols(4, 0);
  m_grid->SetNumberRows(3, 0);
  // The search goes along a row before it goes to the next, so the partial hits come in the order
  // (3,0), (2,1), (0,2), (1,2). "xAby" matches only when case is ignored.
  m_grid->QuickSetText(2, 1, "xAby");
  m_grid->QuickSetText(0, 2, "ab");
  m_grid->QuickSetText(3, 0, "zab");
  m_grid->QuickSetText(1, 2, "ab");
  CString text = "ab";
  int col = 0;
  long row = 0;
  ASSERT_EQ(m_store.FindFirst(&text, &col, &row, UG_FIND_PARTIAL | UG_FIND_CASEINSENSITIVE | UG_FIND_ALLCOLUMNS), 0);
  EXPECT_EQ(col, 3);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(text, "AB") << "the search text itself is upper-cased";
  // Goes on from the hit in col and row, so (3,0) itself is not found again.
  ASSERT_EQ(m_store.FindNext(&text, &col, &row, UG_FIND_PARTIAL | UG_FIND_CASEINSENSITIVE | UG_FIND_ALLCOLUMNS), 0);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 1);

  struct Case {
    int flags;
    int col;
    long row;
  } const cases[] = {
      {0, 0, 2},                                     // whole text, column 0
      {UG_FIND_ALLCOLUMNS, 0, 2},                    // whole text "ab" first at (0, 2)
      {UG_FIND_UP | UG_FIND_ALLCOLUMNS, 1, 2},       // from the last cell back
      {UG_FIND_UP | UG_FIND_PARTIAL | UG_FIND_ALLCOLUMNS, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The text and the position are passed by pointer and can be changed by a search, so each case
    // starts with fresh ones.
    text = "ab";
    col = 0, row = 0;
    ASSERT_EQ(m_store.FindFirst(&text, &col, &row, c.flags), 0);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(row, c.row);
  }
  text = "ab";
  // The search starts after (1,2), the last hit. Just two empty cells follow, and it does not
  // start over at the top.
  col = 1, row = 2;
  EXPECT_EQ(m_store.FindNext(&text, &col, &row, UG_FIND_ALLCOLUMNS), 1) << "no wrap past the last cell";
  // Going up from (3,0) leaves the empty cells 2, 1 and 0 of the first row.
  col = 3, row = 0;
  EXPECT_EQ(m_store.FindNext(&text, &col, &row, UG_FIND_UP | UG_FIND_PARTIAL | UG_FIND_ALLCOLUMNS), 1)
      << "nothing before the first hit going up";
}

TEST_F(FilterGrid, TheGridReadsAndWritesTailCellsThroughIt) {
  m_grid->SetNumberCols(3, 0);
  m_grid->SetTT_NumberRows(2);
  // The last argument selects the tail section. Read fetches the same cell from the store
  // directly, and the body still has no rows afterwards.
  m_grid->QuickSetText(1, 1, "total", 1);
  EXPECT_STREQ(m_grid->QuickGetText(1, 1, 1), "total");
  EXPECT_EQ(Read(m_store, 1, 1, true), "total");
  EXPECT_EQ(m_store.GetNumRows(), 0);
}

}  // namespace
