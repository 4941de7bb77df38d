// The form grid's context menu and what it does: the entries of the designer and of run time,
// cell and column commands answered through the application's dialogs, joins of heading cells,
// hidden columns, bind keys that follow moved rows and columns, Copy All, Print Grid, the
// workbook export, printing with the form and report pages with their event.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ContextMenu.h"
#include "Field.h"
#include "UGGrid.h"
#include "UGTopHdg.h"
#include "grid_fixture.h"
#include "mirrow_ctrl_fixture.h"
#include "platform/display.h"
#include "platform/printdc.h"
#include "platform/printinfo.h"
#include "platform/testhook.h"
#include "support/ScratchDesktop.h"

namespace {

using mirrowtest::Grid;

// A grid of 5 columns and 10 rows, shown, in the designer or at run time.
struct MenuGrid : Grid {
  // The attributes come after Cols and Rows in the tag, so a test can give either one again: the
  // report test passes Rows="100" and counts on 100 rows. The cell area takes the focus because
  // the menu stays empty while an in-cell editor holds it. Answers left queued by an earlier test
  // are dropped before this one starts.
  explicit MenuGrid(bool runTime = false, const std::string& attributes = "")
      : Grid("<Grid Name=\"Grid1\" Width=\"400\" Height=\"220\" Cols=\"5\" Rows=\"10\" " + attributes + "/>", runTime) {
    grid->ShowWindow(SW_SHOW);
    grid->m_CUGGrid->SetFocus();
    orvex::display::PumpUntilIdle();
    orvex::test::ClearAnswers();
  }
  // Answers that a test queued and did not use must not reach the dialogs of the next one.
  ~MenuGrid() { orvex::test::ClearAnswers(); }

  // Centre of the cell in screen coordinates, the form in which OnContextMenu takes its point.
  // GetCellRect answers relative to the cell area's window, so the conversion goes through that
  // same window.
  CPoint CellPoint(int col, long row) const {
    RECT rect{};
    grid->GetCellRect(col, row, &rect);
    CPoint point((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    grid->m_CUGGrid->ClientToScreen(&point);
    return point;
  }
  // The headings are a window of their own, so both the rectangle and the conversion come from
  // m_CUGTopHdg. Heading rows count upwards from -1; -2 needs a grid with HeadRows="2".
  CPoint HeadingPoint(int col, long row = -1) const {
    RECT rect{};
    grid->m_CUGTopHdg->GetCellRect(col, row, &rect);
    CPoint point((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    grid->m_CUGTopHdg->ClientToScreen(&point);
    return point;
  }

  // The entries shown at the point as "Group>Entry" paths.
  std::vector<std::string> Entries(CPoint point, bool run) {
    // Filled anew at each call, so the list reflects the selection, binds and focus of that
    // moment. A group's own path stands before those of its entries, an order the run-time test
    // compares in full.
    CContextMenu menu;
    grid->OnContextMenu(&menu, point);
    std::vector<std::string> paths;
    Walk(menu, menu.GetShownItems(run), "", [&](const CContextMenu::Item&, const std::string& path) { paths.push_back(path); });
    return paths;
  }
  // Picks the entry with that path at the point: false when it is not shown.
  bool Pick(CPoint point, const std::string& wanted, bool run = false) {
    CContextMenu menu;
    grid->OnContextMenu(&menu, point);
    const auto items = menu.GetShownItems(run);
    // 0 means "not found". An item whose command is not positive is passed over even if its path
    // matches, so the name of a mere group makes Pick return false.
    int command = 0;
    Walk(menu, items, "", [&](const CContextMenu::Item& item, const std::string& path) {
      if (path == wanted && item.command > 0) command = item.command;
    });
    if (command == 0) return false;
    // Execute gets the same item list in which the command was found. Pumping afterwards lets
    // queued messages run before the test looks at the grid.
    menu.Execute(items, command, point);
    orvex::display::PumpUntilIdle();
    return true;
  }
  // The next prompt answers `text`; colour dialogs answer `colour`.
  void Answer(const char* text) {
    // The handler keeps its own copy of the text, because it runs later, when a command opens the
    // prompt. It stays registered until another Answer replaces it, so set it before the Pick that
    // needs it. An empty text still returns 1, which lets a test tell an empty answer from a
    // cancelled dialog.
    host.app.SetDialogHandler("Thessal.PromptDialog.1", [answer = std::string(text)](FakeComDialog& dialog) {
      dialog.m_strResult = answer.c_str();
      return 1;
    });
  }
  // The colour travels through SetValueString, where the prompt uses m_strResult, hence a helper
  // of its own.
  void AnswerColour(const char* colour) {
    host.app.SetDialogHandler("Pemberth.SelectColor.1", [answer = std::string(colour)](FakeComDialog& dialog) {
      dialog.SetValueString("", answer.c_str());
      return 1;
    });
  }
  // Holds the cell as it was at the time of the call. After another command a test has to fetch it
  // again, as the Button and Edit steps below do.
  std::unique_ptr<CUGCell> Cell(int col, long row, int tail = 0) {
    auto cell = std::make_unique<CUGCell>();
    grid->GetCell(col, row, cell.get(), tail);
    return cell;
  }
  void Unbind(const char* key) { static_cast<CCtrlBindableBase*>(grid)->DeleteBind(key); }
  // Keys in the order of the grid's bind list. Tests compare the whole vector, so a reordered list
  // fails them as much as a wrong key does.
  std::vector<std::string> BindKeys() const {
    std::vector<std::string> keys;
    for (INT_PTR i = 0; i < grid->GetBindableItems().GetSize(); ++i) keys.push_back(grid->GetBindableItems()[i].str());
    return keys;
  }

 private:
  // Depth first, the parent before its children: "Cells" is reported, then "Cells>Align", then
  // "Cells>Align>Right". Separators are left out. f is passed by value at each level, so it must
  // write through references, as the lambdas above do, or its results are lost with the copy.
  template <typename F>
  static void Walk(const CContextMenu& menu, const std::vector<CContextMenu::Item>& items, const std::string& prefix, F f) {
    for (const auto& item : items) {
      const auto& entry = menu.GetEntry(item.entry);
      if (entry.IsSeparator()) continue;
      const std::string path = prefix + entry.text.str();
      f(item, path);
      Walk(menu, item.children, path + ">", f);
    }
  }
};

// Both lists are compared whole, so an entry of the designer that slips into run time fails here.
// Grid Data belongs to the cells, Hide and Show Column to the headings.
TEST(MirrowMenu, RunTimeKeepsTheDataCommandsOnly) {
  MenuGrid grid(true);
  EXPECT_EQ(grid.Entries(grid.CellPoint(1, 1), true),
            (std::vector<std::string>{"Export to Excel", "Print Grid", "Grid Data", "Grid Data>Copy Selected",
                                      "Grid Data>Select All", "Grid Data>Copy All"}));
  EXPECT_EQ(grid.Entries(grid.HeadingPoint(1), true),
            (std::vector<std::string>{"Export to Excel", "Print Grid", "Hide Column", "Show Column"}));
}

TEST(MirrowMenu, TheDesignerGetsTheLayoutEditor) {
  MenuGrid grid;
  const auto cell = grid.Entries(grid.CellPoint(1, 1), false);
  for (const char* path : {"Make Simple Print Script", "Merge Cells", "Cells>Align>Center", "Cells>Cell Type>Marquee",
                           "Cells>Font>Other...", "ColDefault>Width>Width by pixel", "Grid Data>Paste Into Grid",
                           "Insert Row", "Delete Row"})
    EXPECT_NE(std::find(cell.begin(), cell.end(), path), cell.end()) << path;
  // The key reads column;row;property. FieldIndex appears once "1;1;Text" is bound, which the
  // second listing shows.
  EXPECT_EQ(std::find(cell.begin(), cell.end(), "Cells>FieldIndex"), cell.end()) << "the cell's Text is not bound";
  CField field;
  field.SetFieldName("Price");
  grid->SetBind("1;1;Text", &field);
  const auto bound = grid.Entries(grid.CellPoint(1, 1), false);
  EXPECT_NE(std::find(bound.begin(), bound.end(), "Cells>FieldIndex>StartIndex..."), bound.end());
  // field is declared after grid and so is destroyed before it. Unbinding first ends the grid's
  // use of its address.
  grid.Unbind("1;1;Text");

  // An in-cell editor holds the focus in a window of its own: the grid adds nothing.
  grid->StartEdit(1, 1, 0);
  orvex::display::PumpUntilIdle();
  CContextMenu menu;
  CPoint point = grid.CellPoint(1, 1);
  grid->OnContextMenu(&menu, point);
  EXPECT_EQ(menu.GetCount(), 0);
  grid->EditCancel();
}

TEST(MirrowMenu, CellCommandsChangeTheSelectedCells) {
  MenuGrid grid;
  grid->ClearSelections();
  // The menu is opened over (1,1), yet the checks look at other cells of the 2 by 2 block: the
  // commands work on the selection, not just on the cell under the mouse.
  grid->SelectRange(1, 1, 2, 2);
  const CPoint at = grid.CellPoint(1, 1);
  ASSERT_TRUE(grid.Pick(at, "Cells>Align>Right"));
  EXPECT_EQ(grid.Cell(2, 2)->GetAlignment(), 34);
  ASSERT_TRUE(grid.Pick(at, "Cells>Border>BottomOnly"));
  EXPECT_EQ(grid.Cell(1, 2)->GetBorder(), 8);
  // Both borders are the default, so the command takes the cell's own border setting away and
  // stores no value for it.
  ASSERT_TRUE(grid.Pick(at, "Cells>Border>Both"));
  EXPECT_FALSE(grid.Cell(1, 2)->IsPropertySet(UGCELL_BORDER_SET));
  // The text names red first, while a COLORREF keeps red in its lowest byte: "#FF0000" has to
  // become 0x0000FF, not 0xFF0000.
  grid.AnswerColour("#FF0000");
  ASSERT_TRUE(grid.Pick(at, "Cells>Back Color"));
  EXPECT_EQ(grid.Cell(2, 1)->GetBackColor(), RGB(255, 0, 0));

  grid.Answer("##-##");
  // The type comes before the mask, since choosing a type drops the mask; the other way round
  // nothing would be left to read.
  ASSERT_TRUE(grid.Pick(at, "Cells>Cell Type>Edit"));
  ASSERT_TRUE(grid.Pick(at, "Cells>Cell Param>Mask"));
  EXPECT_STREQ(grid.Cell(2, 2)->GetMask(), "##-##");
  ASSERT_TRUE(grid.Pick(at, "Cells>Cell Type>Button"));
  const auto button = grid.Cell(2, 2);
  EXPECT_EQ(button->GetCellType(), grid->GetCellTypeId(CMirrowCtrl::kButton));
  EXPECT_TRUE(button->GetReadOnly());
  EXPECT_FALSE(button->IsPropertySet(UGCELL_MASK_SET)) << "a new type drops the mask";
  // Going back to Edit must also undo the read-only state that Button brought, or the cells could
  // not be typed into.
  ASSERT_TRUE(grid.Pick(at, "Cells>Cell Type>Edit"));
  EXPECT_FALSE(grid.Cell(2, 2)->GetReadOnly());

  grid.Answer("");
  // Written directly, because the type change just before took the mask away and an unchanged
  // empty mask would prove nothing.
  grid->QuickSetMask(1, 1, "keep");
  ASSERT_TRUE(grid.Pick(at, "Cells>Cell Param>Mask"));
  EXPECT_STREQ(grid.Cell(1, 1)->GetMask(), "keep") << "an empty answer changes nothing";

  // ColDefault commands write to the defaults of the selected columns, so the result is read with
  // GetColDefault. Column 4 lay outside the earlier selection and shows that the new one counts.
  grid->SelectRange(0, 0, 4, 9);
  ASSERT_TRUE(grid.Pick(at, "ColDefault>Align>Center"));
  CUGCell column;
  grid->GetColDefault(4, &column);
  EXPECT_EQ(column.GetAlignment(), 36);
}

TEST(MirrowMenu, WidthsFollowTheAnswers) {
  MenuGrid grid;
  // Widths 40, 60, 80, 100 and 120. Of the selected columns 1 to 4 the last is hidden next, which
  // leaves (60 + 80 + 100) / 3 = 80. Counting the hidden one as 100 would give 85.
  for (int col = 0; col < 5; ++col) grid->SetColWidth(col, 40 + 20 * col);
  grid->SetColWidth(4, -100);  // hidden: not counted in the average
  grid->ClearSelections();
  grid->SelectRange(1, 0, 4, 0);
  ASSERT_TRUE(grid.Pick(grid.CellPoint(1, 0), "ColDefault>Width>Make Same Width"));
  EXPECT_EQ(grid->GetColWidth(1), 80);
  EXPECT_EQ(grid->GetColWidth(3), 80);
  // Hidden again, so that the next check does not depend on what the first command did to this
  // column.
  grid->SetColWidth(4, -100);
  grid.Answer("55");
  ASSERT_TRUE(grid.Pick(grid.CellPoint(1, 0), "ColDefault>Width>Width by pixel"));
  EXPECT_EQ(grid->GetColWidth(2), 55);
  EXPECT_EQ(grid->m_GI->m_colInfo[4].width, -100) << "hidden columns stay hidden";
  grid.Answer("wide");
  ASSERT_TRUE(grid.Pick(grid.CellPoint(1, 0), "ColDefault>Width>Width by pixel"));
  EXPECT_EQ(grid->GetColWidth(2), 55) << "not a number";
  grid->ClearSelections();
  // The selection now holds the hidden column alone. The average has nothing to divide by, and the
  // command must leave the width as it is.
  grid->SelectRange(4, 0, 4, 0);
  ASSERT_TRUE(grid.Pick(grid.CellPoint(1, 0), "ColDefault>Width>Make Same Width"));
  EXPECT_EQ(grid->m_GI->m_colInfo[4].width, -100) << "no visible column: nothing changes";
}

TEST(MirrowMenu, HeadingMergeTakesColumnsAndRows) {
  // The answer is "columns,rows", counted from the clicked heading (1,-2). "3,2" ends at column
  // 1+3-1 = 3 and row -2+2-1 = -1; without a second number one row is taken. A zero or missing
  // column count joins nothing, marked by endCol -1, and endRow is then not looked at.
  const struct {
    const char* answer;
    int endCol;
    long endRow;
  } cases[] = {{"3,2", 3, -1}, {"3", 3, -2}, {"0", -1, 0}, {",5", -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    MenuGrid grid(false, "HeadRows=\"2\"");
    grid.Answer(c.answer);
    ASSERT_TRUE(grid.Pick(grid.HeadingPoint(1, -2), "Merge Cells"));
    int col = 1, endCol = 0;
    long row = -2, endRow = 0;
    // GetJoinRange takes the cell in col and row and gives the range back through all four
    // variables. A range that ends where it starts counts as no join.
    const bool joined = grid->GetJoinRange(&col, &row, &endCol, &endRow) == 0 && (endCol != 1 || endRow != -2);
    EXPECT_EQ(joined, c.endCol >= 0);
    if (c.endCol >= 0) {
      EXPECT_EQ(endCol, c.endCol);
      EXPECT_EQ(endRow, c.endRow);
    }
  }
}

TEST(MirrowMenu, HiddenColumnsComeBackFromTheirNeighbours) {
  // A hidden column has no heading left to click, so Show Column must find it from the left
  // neighbour as well as from the right one. Hiding negates the width, 80 to -80, so the old width
  // is there when the column returns.
  for (int neighbour : {2, 4}) {
    MenuGrid grid(true);
    grid->SetColWidth(3, 80);
    ASSERT_TRUE(grid.Pick(grid.HeadingPoint(3), "Hide Column", true));
    EXPECT_EQ(grid->m_GI->m_colInfo[3].width, -80);
    ASSERT_TRUE(grid.Pick(grid.HeadingPoint(neighbour), "Show Column", true));
    EXPECT_EQ(grid->m_GI->m_colInfo[3].width, 80) << neighbour;
  }
}

TEST(MirrowMenu, HeadingTextsFillCellsToTheRight) {
  MenuGrid grid;
  // The prompt receives a backslash and an n, two characters, and the command makes a line break
  // of them. Starting at column 2, Code, Name and Price fill columns 2 to 4; x, y and z have no
  // column.
  grid.Answer("Code,Name\\nfull,Price,x,y,z");
  ASSERT_TRUE(grid.Pick(grid.HeadingPoint(2), "Text"));
  CString text;
  grid->QuickGetText(2, -1, &text);
  EXPECT_EQ(text, "Code");
  grid->QuickGetText(4, -1, &text);
  EXPECT_EQ(text, "Price") << "texts beyond the last column are dropped";
  EXPECT_GE(grid->GetTH_RowHeight(-1), 2 * 12) << "two lines fit";
}

TEST(MirrowMenu, BindKeysFollowMovedRowsAndColumns) {
  MenuGrid grid;
  CField fields[3];
  grid->SetBind("1;0;Text", &fields[0]);
  grid->SetBind("2;0;Text", &fields[1]);
  grid->SetBind("3;0;ForeColor", &fields[2]);
  // With column 2 gone, its key goes too and "3;0;ForeColor" becomes "2;0;ForeColor", while the
  // key of column 1, left of it, stays. GetBind then shows that the field moved along with its
  // key.
  ASSERT_TRUE(grid.Pick(grid.HeadingPoint(2), "Delete Colume"));
  EXPECT_EQ(grid.BindKeys(), (std::vector<std::string>{"1;0;Text", "2;0;ForeColor"}));
  EXPECT_EQ(grid->GetBind("2;0;ForeColor"), &fields[2]);
  EXPECT_EQ(grid->GetCols(), 4);
  // The new row goes in above the clicked one, so the binds of row 0 move to row 1 and the grid
  // grows from 10 to 11 rows.
  ASSERT_TRUE(grid.Pick(grid.CellPoint(0, 0), "Insert Row"));
  EXPECT_EQ(grid.BindKeys(), (std::vector<std::string>{"1;1;Text", "2;1;ForeColor"}));
  EXPECT_EQ(grid->GetRows(), 11);
  ASSERT_TRUE(grid.Pick(grid.CellPoint(0, 1), "Delete Row"));
  EXPECT_EQ(grid.BindKeys(), std::vector<std::string>{}) << "keys of the deleted row go";
  
}

TEST(MirrowMenu, SelectAllAndCopyAll) {
  MenuGrid grid(true);
  grid->QuickSetText(0, -1, "Code");
  grid->QuickSetText(0, 0, "100");
  ASSERT_TRUE(grid.Pick(grid.CellPoint(0, 0), "Grid Data>Select All", true));
  int startCol = -1, endCol = -1;
  long startRow = -1, endRow = -1;
  bool whole = false;
  // A selection may consist of several blocks, and the loop goes on while the calls return 0. One
  // block over the whole grid is enough, whatever others are listed.
  for (int more = grid->EnumFirstBlock(&startCol, &startRow, &endCol, &endRow); more == 0;
       more = grid->EnumNextBlock(&startCol, &startRow, &endCol, &endRow))
    whole = whole || (startCol == 0 && startRow == 0 && endCol == 4 && endRow == 9);
  EXPECT_TRUE(whole) << "(0,0)-(4,9) selected";
  ASSERT_TRUE(grid.Pick(grid.CellPoint(0, 0), "Grid Data>Copy All", true));
  CString text;
  ASSERT_EQ(grid->CopyFromClipBoard(&text), 0);
  EXPECT_EQ(text.Find("Code\t\t\t\t\n100\t\t\t\t\n\t\t\t\t\n"), 0) << text.c_str();
  // Eleven lines of four tabs and a line feed make 55 characters, "Code" and "100" add 7, together
  // 62. The last line therefore ends with a line feed too.
  EXPECT_EQ(text.GetLength(), 11 * 5 + 4 + 3) << "the heading and ten rows of five cells";
}

class MirrowOutput : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return m_dir.Path(name); }
  // Declared before m_desktop, whose folder is made from it. Members are built in this order and
  // destroyed in reverse, so the desktop goes before the folder it lies in.
  gridtest::OutputFolder m_dir{"mirrowout"};
  // A desktop without a spreadsheet program, unless a test registers one.
  orvex::test::ScratchDesktop m_desktop{m_dir / "desktop"};
};

TEST_F(MirrowOutput, PrintGridAndExportGoToTheFilesTheUserNames) {
  MenuGrid grid(true);
  // R9 stands in the last row. Finding it in the output shows that the print and the export did
  // not stop early.
  for (long row = 0; row < 10; ++row) grid->QuickSetText(1, row, CString::Formatted("R%ld", row));
  const std::string pdf = Path("grid.pdf"), xlsx = Path("grid.xlsx");
  orvex::test::PushAnswer(("file=" + pdf + "; dpi=150; paper=A4").c_str());
  ASSERT_TRUE(grid.Pick(grid.CellPoint(0, 0), "Print Grid", true));
  EXPECT_NE(gridtest::CommandOutput("pdftotext '" + pdf + "' -").find("R9"), std::string::npos);
  // No spreadsheet program on the desktop: the user names the file, told why he is asked.
  orvex::test::TakeQuestions();
  orvex::test::PushAnswer(xlsx.c_str());
  ASSERT_TRUE(grid.Pick(grid.CellPoint(0, 0), "Export to Excel", true));
  // An xlsx file is a zip archive that keeps its cell texts in xl/sharedStrings.xml, so Python's
  // zipfile can look for R9 without a spreadsheet program.
  EXPECT_EQ(gridtest::CommandOutput("python3 -c \"import zipfile; print(b'R9' in zipfile.ZipFile('" + xlsx +
                  "').read('xl/sharedStrings.xml'))\""),
            "True\n");
  const auto questions = orvex::test::TakeQuestions();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].kind, "FileSave");
  EXPECT_NE(questions[0].caption.Find("no spreadsheet program is registered"), -1) << questions[0].caption.c_str();
  orvex::test::PushAnswer("cancel");
  grid.Pick(grid.CellPoint(0, 0), "Export to Excel", true);
}

// The desktop's spreadsheet program is registered, but the opener cannot show it (no display):
// the user learns where the workbook is and why it did not open.
TEST_F(MirrowOutput, ExportThatTheDesktopCannotOpenSaysWhereTheWorkbookIs) {
  m_desktop.RegisterSpreadsheet();
  m_desktop.WithoutDisplay();
  MenuGrid grid(true);
  grid->QuickSetText(1, 3, "R3");
  // Both queues are emptied first, so that what is counted below comes from this export.
  orvex::test::TakeMessageBoxTexts();
  orvex::test::TakeQuestions();
  ASSERT_TRUE(grid.Pick(grid.CellPoint(0, 0), "Export to Excel", true));
  for (const auto& question : orvex::test::TakeQuestions())
    EXPECT_NE(question.kind, "FileSave") << "no file dialog while a program is registered";
  std::vector<CString> boxes;
  // The message box comes after Pick has returned, once the opener has failed, so messages are
  // pumped until one arrives. Texts are gathered across the rounds, as each call takes away what
  // it returns.
  ASSERT_TRUE(orvex::display::PumpUntil(
      [&] {
        for (const CString& text : orvex::test::TakeMessageBoxTexts()) boxes.push_back(text);
        return !boxes.empty();
      },
      60000));
  ASSERT_EQ(boxes.size(), 1u);
  const std::string text = boxes[0].GetString();
  EXPECT_NE(text.find("did not open it"), std::string::npos) << text;
  const auto at = text.find("saved as "), end = text.find(".xlsx");
  ASSERT_NE(at, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // 9 is the length of "saved as " and 5 that of ".xlsx". With at = 10 and end = 40 the path
  // starts at 19 and has 26 characters, up to and including the extension. The asserts above keep
  // npos out of this sum.
  const std::string workbook = text.substr(at + 9, end + 5 - at - 9);
  EXPECT_TRUE(std::filesystem::exists(workbook)) << workbook;
  EXPECT_NE(workbook.find("Grid1 "), std::string::npos) << "named after the grid: " << workbook;
  // The export chose this place itself, so the test has to remove the file.
  std::filesystem::remove(workbook);
  EXPECT_EQ(grid->GetWorkbookOpener(), nullptr) << "the opener is let go once it ended";
}

TEST_F(MirrowOutput, PrintWidthsHoldWhileTheFormPrints) {
  MenuGrid grid(true, "Cols=\"4\"");
  for (int col = 0; col < 4; ++col) grid->SetColWidth(col, 70);
  // One print width for each column, where 0 keeps the width on the screen: column 0 prints at 120
  // and column 1 stays at 70. PreparePrinting puts the widths in and EndPrinting has to restore
  // them.
  ASSERT_TRUE(grid.host.engine->LoadScript("Grid1.SetColWidthPrint('120,0,0,0')\n") && grid.host.engine->Run(nullptr));
  CPrintInfo info;
  grid->PreparePrinting(&info);
  EXPECT_EQ(grid->GetColWidth(0), 120);
  EXPECT_EQ(grid->GetColWidth(1), 70);
  grid->EndPrinting(nullptr, &info);
  EXPECT_EQ(grid->GetColWidth(0), 70);
}

// The grid lies 100 pixels down its form; pages of 1000 with rows of 20 hold 45 rows each.
TEST_F(MirrowOutput, ReportPagesRaiseOnReportPrint) {
  MenuGrid grid(true, "Top=\"100\" Rows=\"100\" Cols=\"2\"");
  grid->SetDefRowHeight(20);
  for (long row = 0; row < 100; ++row) grid->QuickSetText(0, row, CString::Formatted("row %ld", row));
  ASSERT_TRUE(grid.host.engine->LoadScript(
                  "def Grid1_OnReportPrint(self, start, end, page):\n"
                  "    self.Tooltip = self.Tooltip + '%d..%d@%d ' % (start, end, page)\n") &&
              grid.host.engine->Run(nullptr));
  // The heading row and 100 rows make 101 lines. At (1000 - 100) / 20 = 45 lines a page that is
  // two full pages and 11 lines on a third.
  EXPECT_EQ(grid->ReportGetMaxPage(1000), 3);
  const std::string pdf = Path("report.pdf");
  CDC dc;
  ASSERT_TRUE(gridtest::StartPdf(dc, pdf, 96));
  CPrintInfo info;
  info.m_rectDraw.SetRect(20, 20, 700, 1100);
  for (UINT page = 1; page <= 3; ++page) {
    info.m_nCurPage = page;
    dc.StartPage();
    grid->ReportPrint(&dc, &info, 1000, 1.0, 0, 0);
    dc.EndPage();
  }
  info.m_nCurPage = 2;
  grid->ReportPrint(&dc, &info, 1000, 1.0, 0, -1);  // a head pane: no event
  ASSERT_GT(dc.EndDoc(), 0);
  dc.DeleteDC();
  // Page 1 counts the heading as row -1, so -1..43 is 45 lines, as is 44..88; the last page has
  // 11. The text ends there, which shows that the head pane's call added nothing.
  EXPECT_EQ(grid->GetTypeInfo("Tooltip")->GetPropText(grid.grid), "-1..43@1 44..88@2 89..99@3 ");
  // Only page 2 is extracted. Row 43 closes page 1 and row 44 opens page 2, so the two checks
  // catch a break that is off by one either way.
  const std::string second = gridtest::CommandOutput("pdftotext -f 2 -l 2 '" + pdf + "' -");
  EXPECT_NE(second.find("row 44"), std::string::npos);
  EXPECT_EQ(second.find("row 43"), std::string::npos);
}

}  // namespace
