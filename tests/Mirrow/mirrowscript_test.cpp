// The grid as the form's Python script sees it: methods and properties, the cell object
// "Mirrow.Cell.1" with its combo lists and files, events raised by clicks, cell types and
// heading sorts (OnSort deciding), and keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Memory/MemoryImpl.h"
#include "MirrowCell.h"
#include "UGCTDateTimePicker.h"
#include "UGGrid.h"
#include "UGTopHdg.h"
#include "UTMaskedEdit.h"
#include "mirrow_ctrl_fixture.h"
#include "platform/display.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using mirrowtest::Grid;

std::string Text(CMirrowCtrl* grid, int col, long row, int tail = 0) {
  CString text;
  grid->QuickGetText(col, row, &text, tail);
  return text.str();
}

// A run-time grid of 3 columns and 4 rows on a form whose Python script is `code`.
struct ScriptedGrid : Grid {
  // Attributes given here follow Cols and Rows in the tag and may repeat them, as Rows="5" does in
  // the merge test. Grid's second argument is left at its default, which makes a run-time grid.
  explicit ScriptedGrid(const std::string& attributes = "")
      : Grid("<Grid Name=\"Grid1\" Width=\"300\" Height=\"160\" Cols=\"3\" Rows=\"4\" " + attributes + "/>") {
    grid->ShowWindow(SW_SHOW);
  }
  // False when the script does not load or its top level fails. Functions named after the grid,
  // such as Grid1_OnSort, are afterwards called as its event handlers.
  bool Run(const std::string& code) { return host.engine->LoadScript(code.c_str()) && host.engine->Run(nullptr); }
  // The Tooltip property serves as the channel from script to test: handlers write into it and the
  // test reads it here.
  std::string Log() const { return grid->GetTypeInfo("Tooltip")->GetPropText(grid).str(); }
  HWND Area() const { return grid->m_CUGGrid->GetSafeHwnd(); }
  HWND Heading() const { return grid->m_CUGTopHdg->GetSafeHwnd(); }
  // Relative to the cell area's window, which is what Click on Area() takes; no screen coordinates
  // here.
  CPoint CellCentre(int col, long row) const {
    RECT rect{};
    grid->GetCellRect(col, row, &rect);
    return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  // Each click lands a few pixels from the last, so that two make no double click.
  void ClickHeading(int col) {
    RECT rect{};
    grid->m_CUGTopHdg->GetCellRect(col, -1, &rect);
    // Offsets run 10, 18, 26, 34 and then 10 again, so the position changes between clicks but
    // stays near the left edge of the heading.
    orvex::display::Click(Heading(), rect.left + 10 + 8 * (m_clicks++ % 4), (rect.top + rect.bottom) / 2);
    orvex::display::PumpUntilIdle();
  }
  int m_clicks = 0;
};

// Logs every event into the grid's Tooltip, which the test reads back.
const char kLogger[] = R"(
def note(grid, text):
    grid.Tooltip = (grid.Tooltip or '') + text + ';'
def Grid1_OnCellEvent(self, col, row, msg, param):
    note(self, '%s %d %d %d' % (msg, col, row, param))
def Grid1_OnBodyDoubleClicked(self, col, row):
    note(self, 'dbl %d %d' % (col, row))
    cell = self.GetCell(col, row)
    cell.BackColor = 'res:3'
    cell.Align = 2
    self.SetText(col, row, 'picked')
def Grid1_OnSort(self, col, row):
    note(self, 'sort %d %d' % (col, row))
    return self.GetText(2, 0) == 'locked'
def Grid1_OnHeadLButtonUp(self, col, row):
    note(self, 'head %d' % col)
def Grid1_OnKeyDown(self, key):
    note(self, 'key %d' % key)
)";

TEST(MirrowScript, MethodsReachCellsTextsAndSizes) {
  ScriptedGrid grid;
  ASSERT_TRUE(grid.Run(
      "Grid1.SetText(1, 2, 'one')\n"
      "Grid1.SetText(0, 0, 'sum', True)\n"  // no tail rows: nothing happens
      "Grid1.SetText(0, -1, 'Code')\n"
      "Grid1.SetColWidth(2, 90)\n"
      "Grid1.Merge(1, 1, 0, 0)\n"
      "Grid1.Tooltip = '%s|%s|%d|%s' % (Grid1.GetText(1, 2), Grid1.GetText(0, -1), Grid1.GetColWidth(2),"
      " Grid1.GetColTranslation())\n"));
  // The four parts are the cell text, the heading text, the new width and the column order, which
  // is still the natural one.
  EXPECT_EQ(grid.Log(), "one|Code|90|0,1,2");
  int col = 1;
  long row = 1;
  // col and row go in as a cell of the join and come back as its first cell. The script named
  // (1,1) before (0,0), so a join that kept the given order would not start at column 0.
  grid->GetJoinStartCell(&col, &row);
  EXPECT_EQ(col, 0) << "Merge orders its corners";
  EXPECT_EQ(Text(grid.grid, 0, 0, 1), "");
  // The order is taken, its first number being the answer for position 0. The print widths are
  // refused as a whole because their number does not match the columns; none of them is kept.
  ASSERT_TRUE(grid.Run("Grid1.SetColTranslation('2,0,1')\nGrid1.SetColWidthPrint('30,40')\n"));
  EXPECT_EQ(grid->GetColTranslation(0), 2);
  EXPECT_TRUE(grid->GetPrintColWidths().empty()) << "two widths for three columns";
}

TEST(MirrowScript, RowsRefuseZeroAndSetCellMaskTogglesTheMaskedEditor) {
  ScriptedGrid grid;
  // A row count of 0 is ignored and the four rows stay, whereas Cols further down does accept 0.
  // The mask also gives the cell the parameter that makes it edit through the masked editor.
  ASSERT_TRUE(grid.Run("Grid1.Rows = 0\nGrid1.SetCellMask(1, 2, '##-##')\n"));
  EXPECT_EQ(grid->GetRows(), 4);
  CUGCell cell;
  grid->GetCell(1, 2, &cell);
  EXPECT_EQ(cell.GetParam(), CMirrowCtrl::kMaskedParam);
  // An empty mask must remove the parameter itself, or the cell would go on opening the masked
  // editor.
  ASSERT_TRUE(grid.Run("Grid1.SetCellMask(1, 2, '')\n"));
  grid->GetCell(1, 2, &cell);
  EXPECT_FALSE(cell.IsPropertySet(UGCELL_PARAM_SET));
  ASSERT_TRUE(grid.Run("Grid1.Cols = 0\n"));
  EXPECT_EQ(grid->GetNumberCols(), 0) << "no columns is a grid too";
}

TEST(MirrowScript, MergeIfSameValueJoinsRunsOfEqualTexts) {
  ScriptedGrid grid("Rows=\"5\"");
  // Two runs, rows 0-1 and 2-4. Asking from row 4, the end of the second, must lead back to row 2;
  // a join that mixed the runs would start at 0.
  const char* texts[] = {"a", "a", "b", "b", "b"};
  for (int row = 0; row < 5; ++row) grid->QuickSetText(1, row, texts[row]);
  ASSERT_TRUE(grid.Run("Grid1.MergeIfSameValue(1, False)\n"));
  int col = 1, endCol = 0;
  long row = 4, endRow = 0;
  grid->GetJoinRange(&col, &row, &endCol, &endRow);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(endRow, 4);
}

TEST(MirrowCellObject, ComboDataFillsKeysAndLabelsOfADropList) {
  ScriptedGrid grid;
  // SetComboData is meant for a drop list, so the type is set before the script fetches the cell.
  grid->QuickSetCellType(2, 1, 1);
  ASSERT_TRUE(grid.Run("c = Grid1.GetCell(2, 1)\nc.SetComboData('1=Buy,2=Sell')\n"));
  CUGCell cell;
  grid->GetCell(2, 1, &cell);
  // Each label is followed by a comma, the last one too. An empty label keeps its comma, so
  // "1=Buy,2=" gives "Buy,,", and labels and codes still match by position.
  EXPECT_EQ(std::string(cell.GetLabelText()), "Buy,Sell,");
  EXPECT_EQ(cell.GetComboKeys().size(), 2u);
  EXPECT_EQ(CCellType::ComboLabels("1=Buy,2="), "Buy,,");
}

TEST(MirrowCellObject, ColoursAlignAndFieldNameGoThroughTheCell) {
  ScriptedGrid grid;
  // Align 1 centres the cell and gives 36; 3 is not taken and leaves that value. The cell is not
  // bound to a field, so its FieldName is empty and the log has nothing between its two bars.
  ASSERT_TRUE(grid.Run(
      "c = Grid1.GetCell(0, 1)\nc.ForeColor = 'res:5'\nc.Align = 1\nc.Align = 3\nc.SignMark = '+'\n"
      "Grid1.Tooltip = c.ForeColor + '|' + c.FieldName + '|' + str(c.CurIndex)\n"
      "c.BackColor = 'res:7'\nc.BackColor = ''\n"));
  EXPECT_EQ(grid.Log(), "res:5||0");
  CUGCell cell;
  grid->GetCell(0, 1, &cell);
  EXPECT_EQ(cell.GetAlignment(), 36) << "Align 3 leaves what Align 1 set";
  EXPECT_EQ(std::string(cell.GetSignMark()), "+");
  EXPECT_FALSE(cell.IsPropertySetEx(UGCELLEX_BACKCOLORRES_SET)) << "an empty colour gives the cell's back colour up";
}

TEST(MirrowCellObject, ComboFilesComeFromTheUsersIniFolderOnly) {
  TempFolder scratch;
  const std::filesystem::path folder = scratch.path();
  // The folder for SetComboFile is looked up under this name, so the value must be in place before
  // the script runs.
  CMemoryImpl::NewNameSpace("Directory", FALSE);
  CMemoryImpl::SetValue("Directory", "UserData", folder.string().c_str());
  std::filesystem::create_directories(folder / "ini");
  // Written in binary, so the line ends stay as given. The label ends at 0x7F and the "x" behind
  // it is ignored. With -1 skipped, the codes 1, 2 and 10 give "Buy,Sell,,", the last label empty
  // because its line has no 0x7F.
  std::ofstream(folder / "ini" / "side.cmb", std::ios::binary)
      << "1=Buy\x7Fx\r\n2=Sell\x7F\r\n-1=Hidden\x7F\r\n10=Ten\n";
  // This file does exist one folder above ini, so the third call fails because of its path, not
  // for want of a file.
  std::ofstream(folder / "outside.cmb") << "9=No\x7F\n";
  ScriptedGrid grid;
  grid->QuickSetCellType(1, 0, 1);
  LogCapture log;
  // The first call fills the list, the second meets a cell that is no drop list, the third names a
  // path outside the folder. The labels read below are still those of the first. The capture has
  // to exist before this line to see the two messages.
  ASSERT_TRUE(grid.Run("Grid1.GetCell(1, 0).SetComboFile('side.cmb')\n"
                       "Grid1.GetCell(1, 1).SetComboFile('side.cmb')\n"
                       "Grid1.GetCell(1, 0).SetComboFile('../outside.cmb')\n"));
  CUGCell cell;
  grid->GetCell(1, 0, &cell);
  EXPECT_EQ(std::string(cell.GetLabelText()), "Buy,Sell,,") << "a line without 0x7F has no text";
  EXPECT_EQ(cell.GetComboKeys().count("2"), 1u);
  EXPECT_EQ(cell.GetComboKeys().count("-1"), 0u) << "negative codes are skipped";
  EXPECT_TRUE(log.Contains("cell type mismatch"));
  EXPECT_TRUE(log.Contains("File Open Error("));
}

TEST(MirrowEvents, DoubleClickRaisesTheEventAndTheScriptSetsTheCell) {
  ScriptedGrid grid;
  ASSERT_TRUE(grid.Run(kLogger));
  // Both clicks land on the same point, which makes them a double click; ClickHeading moves its
  // point to avoid just that.
  const CPoint centre = grid.CellCentre(1, 2);
  orvex::display::Click(grid.Area(), centre.x, centre.y);
  orvex::display::Click(grid.Area(), centre.x, centre.y);
  orvex::display::PumpUntilIdle();
  // A search and not a comparison, as the clicks may log other events besides this one.
  EXPECT_NE(grid.Log().find("dbl 1 2;"), std::string::npos) << grid.Log();
  EXPECT_EQ(Text(grid.grid, 1, 2), "picked");
  CUGCell cell;
  grid->GetCell(1, 2, &cell);
  ASSERT_NE(cell.GetBackColorRes(), nullptr);
  EXPECT_EQ(cell.GetBackColorRes()->ToPropertyString(), "res:3");
  EXPECT_EQ(cell.GetAlignment(), 34);
}

TEST(MirrowEvents, CellTypesReportThroughOnCellEvent) {
  ScriptedGrid grid;
  ASSERT_TRUE(grid.Run(kLogger));
  CUGCell box;
  // Cells of a run-time grid are read-only, so the box is made editable first, and the changed
  // cell has to be written back with SetCell. Starting from "0", one click reports the new state
  // 1.
  grid->GetCell(0, 1, &box);
  box.SetCellType(2);
  box.SetReadOnly(0);
  box.SetText("0");
  grid->SetCell(0, 1, &box);
  RECT rect{};
  grid->GetCellRect(0, 1, &rect);
  orvex::display::Click(grid.Area(), rect.left + 8, (rect.top + rect.bottom) / 2);
  orvex::display::PumpUntilIdle();
  // These notifications are sent by hand, with no picker open. The first must fill in the text
  // form of the date, 2024-03-09 as "20240309". Both together leave a single DateTimeChanged in
  // the log, carrying the date as a number.
  UGCTCONVERTDATE picked;
  picked.date = COleDateTime(2024, 3, 9, 0, 0, 0);
  grid->OnCellTypeNotify(6, 2, 3, 200, reinterpret_cast<long>(&picked));
  EXPECT_EQ(picked.text, "20240309");
  grid->OnCellTypeNotify(6, 2, 3, 201, 0);
  EXPECT_EQ(grid.Log(), "CheckBoxClick 0 1 1;DateTimeChanged 2 3 20240309;");
}

TEST(MirrowEvents, TheCheckBoxHeadingChecksTheWholeColumn) {
  ScriptedGrid grid("CheckBoxColumn=\"0\"");
  // Row -1 is the heading, and the last argument is the state of its box: 1 writes "1" into each
  // row of column 0, 0 writes "0".
  grid->OnCellTypeNotify(2, 0, -1, 53, 1);
  for (long row = 0; row < 4; ++row) EXPECT_EQ(Text(grid.grid, 0, row), "1");
  grid->OnCellTypeNotify(2, 0, -1, 53, 0);
  EXPECT_EQ(Text(grid.grid, 0, 3), "0");
}

TEST(MirrowEvents, HeadingClicksSortUpThenDownUnlessOnSortSaysSo) {
  ScriptedGrid grid;
  ASSERT_TRUE(grid.Run(kLogger));
  const char* prices[] = {"30", "10", "40", "20"};
  for (int row = 0; row < 4; ++row) grid->QuickSetText(1, row, prices[row]);
  // The first click sorts upwards, 10 to 40, and the second turns the order round. The type of the
  // heading cell follows: 16 in its extended part after sorting up, 32 after sorting down.
  grid.ClickHeading(1);
  EXPECT_EQ(Text(grid.grid, 1, 0), "10");
  EXPECT_EQ(Text(grid.grid, 1, 3), "40");
  CUGCell heading;
  grid->GetCell(1, -1, &heading);
  EXPECT_EQ(heading.GetCellType(), 4);
  EXPECT_EQ(heading.GetCellTypeEx(), 16);
  grid.ClickHeading(1);
  EXPECT_EQ(Text(grid.grid, 1, 0), "40");
  grid->GetCell(1, -1, &heading);
  EXPECT_EQ(heading.GetCellTypeEx(), 32);
  // For each click OnSort is asked before OnHeadLButtonUp is raised. "sort" must stay in front,
  // because its answer decides whether the rows move.
  EXPECT_EQ(grid.Log(), "sort 1 -1;head 1;sort 1 -1;head 1;");

  // The handler answers True: the grid leaves its rows alone.
  grid->QuickSetText(2, 0, "locked");
  // A third sort would go up again and bring 10 to the top. 40 staying there, and the direction
  // still being down, show that neither the rows nor the state changed.
  grid.ClickHeading(1);
  EXPECT_EQ(Text(grid.grid, 1, 0), "40");
  EXPECT_TRUE(grid->IsSortAscending() == false);
}

TEST(MirrowEvents, DraggingAHeadingNeitherSortsNorAsks) {
  ScriptedGrid grid;
  ASSERT_TRUE(grid.Run(kLogger));
  // "b" above "a" is out of order on purpose: an upward sort would swap them, and the last check
  // would see it.
  grid->QuickSetText(1, 0, "b");
  grid->QuickSetText(1, 1, "a");
  RECT from{}, to{};
  grid->m_CUGTopHdg->GetCellRect(1, -1, &from);
  grid->m_CUGTopHdg->GetCellRect(2, -1, &to);
  // Pressed in heading 1 and released in heading 2, the move in between making it a drag. The same
  // release without that move could not be told from a click by this test.
  orvex::display::MouseButton(grid.Heading(), from.left + 5, 5, 1, true);
  orvex::display::MouseMove(grid.Heading(), to.left + 5, 5);
  orvex::display::MouseButton(grid.Heading(), to.left + 5, 5, 1, false);
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(grid.Log().find("sort"), std::string::npos);
  EXPECT_EQ(Text(grid.grid, 1, 0), "b");
}

TEST(MirrowEvents, KeysReachTheScriptAndCtrlArrowsSizeColumnsInTheDesigner) {
  ScriptedGrid grid;
  ASSERT_TRUE(grid.Run(kLogger));
  UINT key = 'A';
  // The key goes in by pointer because the handler can change it; 'A' is 65 in the log.
  grid->OnKeyDown(&key, 0);
  EXPECT_EQ(grid.Log(), "key 65;");

  Grid designer("<Grid Name=\"Grid1\" Width=\"300\" Height=\"160\" Cols=\"3\"/>", false);
  designer->SelectRange(1, 0, 2, 1);
  const int before = designer->GetRealColWidth(1);
  // OnKeyDown is not told about Ctrl, so the key is really held down on the display, and pumping
  // lets that state arrive before the call. It is released afterwards, or later tests would run
  // with Ctrl down.
  orvex::display::Key(VK_CONTROL, true);
  orvex::display::PumpUntilIdle();
  key = VK_RIGHT;
  designer->OnKeyDown(&key, 0);
  orvex::display::Key(VK_CONTROL, false);
  orvex::display::PumpUntilIdle();
  // A key set to 0 has been used up. One press widens each selected column by one pixel; column 2
  // is compared with the old width of column 1, as both start out equal.
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(designer->GetRealColWidth(1), before + 1);
  EXPECT_EQ(designer->GetRealColWidth(2), before + 1);
}

}  // namespace

namespace {

TEST(MirrowInput, CellsOfParameter1008EditThroughTheMaskedEditor) {
  Grid grid("<Grid Name=\"Grid1\" Width=\"300\" Height=\"160\" Cols=\"3\" Rows=\"4\"/>", false);
  grid->ShowWindow(SW_SHOW);
  CUGCell cell;
  grid->GetCell(1, 1, &cell);
  // The mask and the parameter are both needed here, since the cell is filled by hand; from a
  // script, SetCellMask sets the parameter itself.
  cell.SetMask("##-##");
  cell.SetParam(CMirrowCtrl::kMaskedParam);
  grid->SetCell(1, 1, &cell);
  grid->GotoCell(1, 1);
  ASSERT_EQ(grid->StartEdit(), 0);
  orvex::display::PumpUntilIdle();
  CWnd* editor = CWnd::FromHandle(::GetFocus());
  // FromHandlePermanent gives the object that is attached to the window, so dynamic_cast can tell
  // its class; a temporary wrapper from FromHandle would not do.
  ASSERT_NE(dynamic_cast<CUTMaskedEdit*>(CWnd::FromHandlePermanent(::GetFocus())), nullptr);
  EXPECT_EQ(::GetDlgCtrlID(editor->GetSafeHwnd()), static_cast<int>(CMirrowCtrl::kMaskedEditId));
  orvex::display::Text("1234");
  orvex::display::KeyPress(VK_RETURN);
  orvex::display::PumpUntilIdle();
  // The editor shows the dash of "##-##", but the cell receives the four digits alone.
  EXPECT_EQ(Text(grid.grid, 1, 1), "1234") << "the grid keeps the input positions";

  // A plain cell edits through the grid's own editor.
  grid->EditCancel();
  grid->GotoCell(2, 2);
  ASSERT_EQ(grid->StartEdit(), 0);
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(dynamic_cast<CUTMaskedEdit*>(CWnd::FromHandlePermanent(::GetFocus())), nullptr);
  grid->EditCancel();
}

TEST(MirrowInput, TypingStartsAnEditOnlyInEditableTextCells) {
  Grid grid("<Grid Name=\"Grid1\" Width=\"300\" Height=\"160\" Cols=\"3\" Rows=\"4\"/>", false);
  grid->ShowWindow(SW_SHOW);
  // Column 1 becomes a drop list, column 0 stays plain text, so the same key must start an edit in
  // one and not in the other.
  grid->QuickSetCellType(1, 1, 1);
  const struct {
    int col;
    bool edits;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    grid->GotoCell(c.col, 1);
    // Set anew for each cell, as OnCharDown takes it by pointer and may change it.
    UINT key = 'x';
    grid->OnCharDown(&key, 0);
    EXPECT_EQ(grid->m_editInProgress != 0, c.edits) << c.col;
    grid->EditCancel();
  }
  Grid runTime("<Grid Name=\"Grid1\" Width=\"300\" Height=\"160\" Cols=\"3\" Rows=\"4\"/>");
  runTime->GotoCell(0, 1);
  UINT key = 'x';
  runTime->OnCharDown(&key, 0);
  EXPECT_EQ(runTime->m_editInProgress, 0) << "run-time cells are read-only";
}

TEST(MirrowInput, TabWrapsAroundTheRow) {
  ScriptedGrid grid;
  ::SetFocus(grid.Area());
  // Column 2 is the last, so Tab has to go round to column 0 and stay in row 1.
  grid->GotoCell(2, 1);
  UINT key = VK_TAB;
  grid->OnKeyDown(&key, 0);
  EXPECT_EQ(grid->GetCurrentCol(), 0);
  EXPECT_EQ(grid->GetCurrentRow(), 1);
  // The handler reads Shift from the keyboard state, so it is held down on the display around the
  // call and released before the checks.
  orvex::display::Key(VK_SHIFT, true);
  orvex::display::PumpUntilIdle();
  key = VK_TAB;
  grid->OnKeyDown(&key, 0);
  orvex::display::Key(VK_SHIFT, false);
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(grid->m_GI->m_dragCol, 2) << "Shift+Tab goes back round to the last column";
}

TEST(MirrowInput, TooltipsFieldClicksAndDropsGoToTheScript) {
  ScriptedGrid grid;
  ASSERT_TRUE(grid.Run(
      "def Grid1_OnTooltip(self, col, row, tail):\n"
      "    return 'tip %d %d %d' % (col, row, tail) if col == 1 else ''\n"
      "def Grid1_DragDrop(self, text, col, row):\n"
      "    self.Tooltip = 'drop %s %d %d' % (text, col, row)\n"));
  CString tip;
  // The script's text becomes the tip and OnHint answers 1; an empty text gives 0. The cell area
  // passes 0 for tail.
  EXPECT_EQ(grid->OnHint(1, 2, UG_GRID, &tip), 1);
  EXPECT_EQ(tip, "tip 1 2 0");
  EXPECT_EQ(grid->OnHint(0, 2, UG_GRID, &tip), 0) << "an empty answer shows no tip";

  const CPoint centre = grid.CellCentre(2, 3);
  CPoint point = centre;
  ::MapWindowPoints(grid.Area(), grid->GetSafeHwnd(), &point, 1);
  // CallDragDrop takes a point in the grid's own window, while the cell's centre was measured in
  // the cell area, so it is mapped first. Without that the headings would shift the drop to
  // another cell.
  grid->CallDragDrop("005930=Samsung", point);
  EXPECT_EQ(grid.Log(), "drop 005930=Samsung 2 3");
}

}  // namespace
