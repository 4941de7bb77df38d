// Cell texts in and out of the grid as a user moves them: copy and cut a block to the clipboard
// in the form spreadsheets read, paste it back, drag it into another grid; find and replace
// through the find dialog in both directions, whole cells and parts of them; sorting by columns;
// the popup menu and the commands it reports.
#include <cstdio>
#include <cstring>

#include "DragDrop.h"
#include "grid_fixture.h"
#include "platform/clipboard.h"
#include "platform/dialogtemplate.h"
#include "platform/findreplace.h"
#include "platform/stdcontrols.h"
#include "platform/testhook.h"

namespace {

using gridtest::CRecordingGrid;
using gridtest::GridTest;
namespace display = orvex::display;

class Transfer : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    Fill(4, 6);
    m_grid->SetMultiSelectMode(UG_MULTISELECT_CELL);
    orvex::test::ClearAnswers();
    orvex::test::TakeQuestions();
  }
  void TearDown() override {
    EXPECT_EQ(orvex::test::PendingAnswers(), 0u);
    orvex::test::ClearAnswers();
    GridTest::TearDown();
  }
  CString Text(int col, long row) const { return m_grid->QuickGetText(col, row); }
  void Select(int c1, long r1, int c2, long r2) {
    m_grid->GotoCell(c1, r1);
    m_grid->SelectRange(c1, r1, c2, r2);
  }
};

// ---- clipboard ------------------------------------------------------------------------------------------

TEST_F(Transfer, CopyingABlockGivesTabsBetweenCellsAndLineFeedsBetweenRows) {
  Select(1, 2, 2, 3);
  ASSERT_EQ(m_grid->CopySelected(), 0);
  EXPECT_EQ(orvex::GetClipboardText(), "1,2\t2,2\n1,3\t2,3");
  // A sign mark goes in front of its cell's text with a blank.
  CUGCell cell;
  m_grid->GetCell(2, 3, &cell);
  cell.SetSignMark("+");
  cell.SetText("5");
  m_grid->SetCell(2, 3, &cell);
  CString text;
  m_grid->CreateSelectedString(text, 0);
  EXPECT_EQ(text, "1,2\t2,2\n1,3\t+ 5");
  EXPECT_EQ(Text(1, 2), "1,2") << "copying changes nothing";
}

TEST_F(Transfer, ASpreadsheetReadsTheCopyAsTheSameTable) {
  m_grid->QuickSetText(0, 1, "Hanil \"Steel\", Ltd");
  m_grid->QuickSetText(2, 2, "");
  Select(0, 0, 3, 2);
  ASSERT_EQ(m_grid->CopySelected(), 0);
  char path[] = "/tmp/gridcopyXXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  const CString copied = orvex::GetClipboardText();
  ASSERT_EQ(::write(fd, copied.GetString(), static_cast<size_t>(copied.GetLength())), copied.GetLength());
  ::close(fd);
  // A reader of tab-separated tables, as spreadsheets read pasted text, sees the cells as they are.
  const std::string command = std::string("/usr/bin/python3 -c \"import csv,sys;rows=list(csv.reader(open(sys.argv[1]),"
                                          "delimiter='\\t',quoting=csv.QUOTE_NONE));print(len(rows),max(map(len,rows)));"
                                          "print(rows[1][0]);print(repr(rows[2][2]))\" ") + path;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  char out[256] = "";
  const size_t read = std::fread(out, 1, sizeof out - 1, pipe);
  out[read] = '\0';
  ::pclose(pipe);
  std::remove(path);
  EXPECT_STREQ(out, "3 4\nHanil \"Steel\", Ltd\n''\n");
}

TEST_F(Transfer, CutClearsWhatItCopiedButLeavesReadOnlyCells) {
  CUGCell cell;
  m_grid->GetCell(1, 1, &cell);
  cell.SetReadOnly(1);
  m_grid->SetCell(1, 1, &cell);
  Select(0, 1, 1, 2);
  ASSERT_EQ(m_grid->CutSelected(), 0);
  EXPECT_EQ(orvex::GetClipboardText(), "0,1\t1,1\n0,2\t1,2");
  EXPECT_EQ(Text(0, 1), "");
  EXPECT_EQ(Text(1, 1), "1,1") << "a read-only cell is copied and kept";
  EXPECT_EQ(Text(0, 2), "");
  EXPECT_EQ(Text(1, 2), "");
  int startCol = 0, endCol = 0;
  long startRow = 0, endRow = 0;
  EXPECT_NE(m_grid->EnumFirstBlock(&startCol, &startRow, &endCol, &endRow), 0) << "the selection is gone";
}

TEST_F(Transfer, PastedTextFillsCellsFromTheCurrentOneAndSelectsWhatItWrote) {
  struct Case {
    const char* text;
    int col;
    long row;
    std::vector<std::pair<std::pair<int, long>, const char*>> expected;
  };
  const Case cases[] = {
      {"a\t\tb", 0, 0, {{{0, 0}, "a"}, {{1, 0}, ""}, {{2, 0}, "b"}, {{3, 0}, "3,0"}}},
      {"x\r\ny\rz\nw", 1, 1, {{{1, 1}, "x"}, {{1, 2}, "y"}, {{1, 3}, "z"}, {{1, 4}, "w"}, {{2, 1}, "2,1"}}},
      {"p\tq\tr\ts\tt\n1\n2\n3\n4\n5\n6", 2, 4, {{{2, 4}, "p"}, {{3, 4}, "q"}, {{2, 5}, "1"}}},
  };
  for (const Case& c : cases) {
    Fill(4, 6);
    m_grid->GotoCell(c.col, c.row);
    CString text = c.text;
    EXPECT_EQ(m_grid->Paste(text), 0);
    for (const auto& [at, want] : c.expected) EXPECT_EQ(Text(at.first, at.second), want) << c.text;
  }
  // The last case ran past the last column and the last row: those parts were dropped quietly.
  int startCol = 0, endCol = 0;
  long startRow = 0, endRow = 0;
  ASSERT_EQ(m_grid->EnumFirstBlock(&startCol, &startRow, &endCol, &endRow), 0);
  EXPECT_EQ(std::vector<long>({startCol, startRow, endCol, endRow}), std::vector<long>({2, 4, 3, 5}));
}

TEST_F(Transfer, PasteTakesTheClipboardSkipsReadOnlyCellsAndSaysWhenThereIsNoText) {
  CUGCell cell;
  m_grid->GetCell(2, 0, &cell);
  cell.SetReadOnly(1);
  m_grid->SetCell(2, 0, &cell);
  ASSERT_TRUE(orvex::SetClipboardText("k\tl\tm"));
  m_grid->GotoCell(1, 0);
  EXPECT_EQ(m_grid->Paste(), 0);
  EXPECT_EQ(Text(1, 0), "k");
  EXPECT_EQ(Text(2, 0), "2,0");
  EXPECT_EQ(Text(3, 0), "m");
  ASSERT_TRUE(::OpenClipboard(m_grid->m_hWnd));
  ::EmptyClipboard();
  ::CloseClipboard();
  EXPECT_EQ(m_grid->Paste(), 1);
}

// ---- dragging out ---------------------------------------------------------------------------------------

TEST_F(Transfer, ABlockDraggedOutLandsInAnotherGridUnderTheDrop) {
  CRecordingGrid other;
  ASSERT_TRUE(other.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{340, 0, kWidth, kHeight}, CWnd::FromHandle(m_host), 2));
  m_grid->MoveWindow(0, 0, 330, kHeight);
  other.SetNumberCols(3, 0);
  other.SetNumberRows(8, 0);
  other.acceptDrops = true;
  other.DragDropTarget(1);
  Pump();
  Select(0, 1, 1, 2);
  RECT target;
  other.GetCellRect(1, 3, &target);
  const int x = target.left + 5, y = target.top + 5;
  // The pointer travels to the other grid and lets go there while the drag runs.
  display::MouseMove(other.m_CUGGrid->m_hWnd, x, y);
  display::MouseButton(other.m_CUGGrid->m_hWnd, x, y, 1, false);
  EXPECT_EQ(m_grid->StartDragDrop(), 0);
  Pump();
  EXPECT_EQ(other.Lines("OnDragDrop"), std::vector<std::string>{"OnDragDrop 1 3"});
  EXPECT_STREQ(other.QuickGetText(1, 3), "0,1");
  EXPECT_STREQ(other.QuickGetText(2, 3), "1,1");
  EXPECT_STREQ(other.QuickGetText(1, 4), "0,2");
  EXPECT_STREQ(other.QuickGetText(2, 4), "1,2");
  EXPECT_EQ(Text(0, 1), "0,1") << "a drag copies";
  other.DestroyWindow();
}

// ---- find and replace ------------------------------------------------------------------------------------

class FindReplace : public Transfer {
 protected:
  void SetUp() override {
    Transfer::SetUp();
    const char* names[] = {"Lot 7", "lot 8", "Batch", "LOT", "Lot"};
    for (long r = 0; r < 5; ++r) m_grid->QuickSetText(1, r, names[r]);
    m_grid->SetMultiSelectMode(UG_MULTISELECT_OFF);
    m_grid->GotoCell(1, 0);
  }
  void TearDown() override {
    if (HWND dialog = Dialog()) ::DestroyWindow(dialog);
    Transfer::TearDown();
  }
  HWND Dialog() const {
    HWND found = ::FindWindow(WC_DIALOG, "Replace");
    return found ? found : ::FindWindow(WC_DIALOG, "Find");
  }
  void Click(int id) {
    HWND item = ::GetDlgItem(Dialog(), id);
    ASSERT_TRUE(item);
    RECT r;
    ::GetClientRect(item, &r);
    display::Click(item, r.right / 2, r.bottom / 2);
    Pump();
  }
  void Type(int id, const char* text) {
    ::SetDlgItemText(Dialog(), id, "");
    Click(id);
    display::Text(text);
    Pump();
  }
  std::pair<int, long> At() const { return {m_grid->GetCurrentCol(), m_grid->GetCurrentRow()}; }
};

TEST_F(FindReplace, FindNextWalksPartialMatchesDownAndUpWithoutCaseUnlessAsked) {
  ASSERT_EQ(m_grid->FindDialog(), 0);
  EXPECT_EQ(m_grid->FindDialog(), 1) << "one dialog at a time";
  ASSERT_TRUE(Dialog());
  CString retitled;
  CWnd::FromHandle(::GetDlgItem(Dialog(), chx1))->GetWindowText(retitled);
  EXPECT_EQ(retitled, "Match &entire cell text");
  Type(edt1, "lot");
  Click(IDOK);
  EXPECT_EQ(At(), (std::pair<int, long>{1, 1}));
  Click(IDOK);
  EXPECT_EQ(At(), (std::pair<int, long>{1, 3}));
  Click(rad1);  // up
  Click(IDOK);
  EXPECT_EQ(At(), (std::pair<int, long>{1, 1}));
  Click(chx2);  // match case: only "lot 8" has the lower-case text, so the search comes round to it
  Click(IDOK);
  EXPECT_EQ(At(), (std::pair<int, long>{1, 1}));
  Click(chx1);  // the entire cell: "lot" is in no cell as a whole
  orvex::test::PushAnswer("IDOK");
  Click(IDOK);
  auto asked = orvex::test::TakeQuestions();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "Not Found");
  EXPECT_EQ(asked[0].text, "Item not found");
  EXPECT_EQ(At(), (std::pair<int, long>{1, 1}));
  Click(IDCANCEL);
  EXPECT_FALSE(Dialog());
  EXPECT_EQ(m_grid->m_findDialogRunning, 0);
  EXPECT_EQ(m_grid->FindDialog(), 0) << "closed, it opens again";
}

TEST_F(FindReplace, ReplaceChangesThePartFoundOrTheWholeCellAndReplaceAllGoesRoundOnce) {
  ASSERT_EQ(m_grid->ReplaceDialog(), 0);
  Type(edt1, "Lot");
  Type(edt2, "Batch");
  m_grid->GotoCell(1, 0);
  Click(psh1);  // replaces "Lot" in "Lot 7", then finds the next match
  EXPECT_EQ(Text(1, 0), "Batch 7");
  EXPECT_EQ(At(), (std::pair<int, long>{1, 1}));
  Click(psh2);  // every other cell holding "lot" in any case
  EXPECT_EQ(Text(1, 1), "Batch 8");
  EXPECT_EQ(Text(1, 3), "Batch");
  EXPECT_EQ(Text(1, 4), "Batch");
  EXPECT_EQ(Text(1, 2), "Batch");

  Click(chx1);  // entire cell text, with case
  Click(chx2);
  Type(edt1, "Batch");
  Type(edt2, "B");
  CUGCell cell;
  m_grid->GetCell(1, 3, &cell);
  cell.SetReadOnly(1);
  m_grid->SetCell(1, 3, &cell);
  m_grid->GotoCell(1, 4);
  Click(psh2);
  EXPECT_EQ(Text(1, 0), "Batch 7") << "only whole cells match";
  EXPECT_EQ(Text(1, 2), "B");
  EXPECT_EQ(Text(1, 3), "Batch") << "read-only cells are not replaced";
  EXPECT_EQ(Text(1, 4), "B");
}

TEST_F(FindReplace, AllColumnsSearchesEveryCellOfTheRowsInTurn) {
  m_grid->FindInAllCols(1);
  m_grid->GotoCell(0, 0);
  CString text = "3,";
  int col = 0;
  long row = 0;
  ASSERT_EQ(m_grid->FindNext(&text, &col, &row, UG_FIND_PARTIAL | UG_FIND_ALLCOLUMNS), 0);
  EXPECT_EQ(col, 3);
  EXPECT_EQ(row, 0);
  m_grid->SetColTranslation(3, 0);
  m_grid->SetColTranslation(0, 3);
  col = 3, row = 0;
  text = "0,4";
  ASSERT_EQ(m_grid->FindNext(&text, &col, &row, 0), 0) << "column 3 shows the data source's column 0";
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 4);
}

// ---- sorting --------------------------------------------------------------------------------------------

TEST_F(Transfer, SortingAsksTheDataSourceByTheColumnsShown) {
  const char* keys[] = {"30", "10", "20", "10", "5", "40"};
  for (long r = 0; r < 6; ++r) m_grid->QuickSetNumber(2, r, std::atof(keys[r]));
  m_grid->SetColTranslation(0, 2);
  m_grid->SetColTranslation(2, 0);
  EXPECT_EQ(m_grid->SortBy(0, UG_SORT_DESCENDING), 0);
  std::vector<std::string> order;
  for (long r = 0; r < 6; ++r) order.emplace_back(m_grid->QuickGetText(1, r));
  EXPECT_EQ(order, (std::vector<std::string>{"1,5", "1,0", "1,2", "1,1", "1,3", "1,4"}))
      << "descending, rows with equal keys keep their order";
  int cols[] = {0, 1};
  m_grid->SortBy(cols, 2, UG_SORT_ASCENDING);
  EXPECT_EQ(cols[0], 2) << "the columns were translated in place";
  EXPECT_STREQ(m_grid->QuickGetText(1, 0), "1,4");
}

// ---- popup menu ------------------------------------------------------------------------------------------

TEST_F(Transfer, PopupMenuReportsCommandsFromAThousandOnWithTheCellItOpenedOn) {
  m_grid->EnableMenu(1);
  EXPECT_EQ(m_grid->AddMenuItem(1000, "Copy"), 0);
  EXPECT_EQ(m_grid->AddMenuItem(-1, "ignored"), 0);
  EXPECT_EQ(m_grid->AddMenuItem(1001, "Paste"), 0);
  EXPECT_EQ(m_grid->AddMenuItem(999, "Low"), 0);
  CMenu* menu = m_grid->GetPopupMenu();
  ASSERT_EQ(menu->GetMenuItemCount(), 4u);
  EXPECT_TRUE(menu->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(m_grid->RemoveMenuItem(1001), 0);
  EXPECT_EQ(m_grid->RemoveMenuItem(1001), 1);
  EXPECT_EQ(menu->GetMenuItemCount(), 3u);

  // A right click on a cell opens the menu there; the item picked comes back with that cell.
  const POINT p = CellPoint(2, 3);
  orvex::test::PushAnswer("Copy");
  display::Click(Area(), p.x, p.y, 3);
  Pump();
  EXPECT_EQ(m_grid->Lines("OnMenu"), (std::vector<std::string>{"OnMenuStart 2 3 1", "OnMenuCommand 2 3 1 1000"}));
  m_grid->Clear();
  orvex::test::PushAnswer("Low");
  POINT screen = p;
  ::ClientToScreen(Area(), &screen);
  EXPECT_EQ(m_grid->StartMenu(1, 1, &screen, UG_GRID), 0);
  Pump();
  EXPECT_EQ(m_grid->Lines("OnMenuCommand"), std::vector<std::string>{}) << "ids below 1000 are not reported";

  m_grid->refuseMenu = true;
  EXPECT_EQ(m_grid->StartMenu(1, 1, &screen, UG_GRID), 2);
  m_grid->EnableMenu(0);
  EXPECT_EQ(m_grid->StartMenu(1, 1, &screen, UG_GRID), 1);
  EXPECT_EQ(m_grid->EmptyMenu(), 0);
  EXPECT_EQ(menu->GetMenuItemCount(), 0u);
}

}  // namespace
