// Editing cells in place as a user does: typing starts an edit, Tab, Enter and the arrows at the
// text's ends go on to the next cell, Escape takes the edit back, a grid that refuses the text
// keeps the editor, masks shape what may be typed, and Korean text comes through the display's
// text input like any other.
#include "UGEdit.h"
#include "UGMaskedEdit.h"
#include "grid_fixture.h"

namespace {

using gridtest::GridTest;
namespace display = orvex::display;

// The cells start with their column and row as text, such as "1,2", which the tests use to tell
// that nothing was stored. typingEdits lets a typed character open an edit on the current cell.
class Editing : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    Fill(4, 6);
    m_grid->typingEdits = true;
  }
  void Key(unsigned vk, unsigned modifiers = 0) {
    display::KeyPress(vk, modifiers);
    Pump();
  }
  void Type(const char* text) {
    display::Text(text);
    Pump();
  }
  // Reads what the grid has stored, not what the editor shows, so it keeps the old text until the
  // edit is accepted.
  CString Text(int col, long row) const { return m_grid->QuickGetText(col, row); }
  bool Editing_() const { return m_grid->m_editInProgress != 0; }
  // The plain editor only; a cell with a mask is edited in m_CUGMaskedEdit.
  HWND Editor() const { return m_grid->m_CUGEdit->m_hWnd; }
  void ClickCell(int col, long row) {
    const POINT p = CellPoint(col, row);
    display::Click(Area(), p.x, p.y);
    Pump();
  }
};

TEST_F(Editing, TypingStartsAnEditOverTheCellAndEnterStoresItAndGoesOnBelow) {
  m_grid->GotoCell(1, 1);
  // The first character opens the editor and the others go into it, since it has taken the focus
  // by then.
  Type("abc");
  ASSERT_TRUE(Editing_());
  SaveShot("edit-typing.png");
  EXPECT_EQ(::GetFocus(), Editor());
  EXPECT_TRUE(::IsWindowVisible(Editor()));
  RECT editor, cell;
  ::GetWindowRect(Editor(), &editor);
  ::MapWindowPoints(nullptr, Area(), reinterpret_cast<POINT*>(&editor), 2);
  m_grid->GetCellRect(1, 1, &cell);
  // The editor's rectangle was mapped from screen to cell area coordinates above, so it can be
  // compared with the cell's.
  EXPECT_EQ(editor.left, cell.left);
  EXPECT_EQ(editor.top, cell.top);
  EXPECT_EQ(Text(1, 1), "1,1") << "nothing is stored while the edit runs";
  Key(VK_RETURN);
  EXPECT_EQ(Text(1, 1), "abc");
  EXPECT_EQ(m_grid->GetCurrentRow(), 2);
  EXPECT_TRUE(Editing_()) << "Enter goes on editing the cell below";
  EXPECT_EQ(m_grid->m_editRow, 2);
  // Takes back only the edit that Enter opened on row 2; the "abc" stored in row 1 stays.
  Key(VK_ESCAPE);
  EXPECT_FALSE(Editing_());
  EXPECT_EQ(Text(1, 2), "1,2");
  EXPECT_FALSE(::IsWindowVisible(Editor()));
  EXPECT_EQ(::GetFocus(), Area());
}

TEST_F(Editing, TabAndShiftTabGoSidewaysAndWrapAroundTheRow) {
  m_grid->GotoCell(3, 2);
  Type("x");
  // Column 3 is the last of the four, so Tab stores the text and wraps to column 0 of the same
  // row. Shift with Tab wraps the other way.
  Key(VK_TAB);
  EXPECT_EQ(Text(3, 2), "x");
  EXPECT_EQ(m_grid->m_editCol, 0) << "past the last column editing goes on in column 0";
  EXPECT_EQ(m_grid->m_editRow, 2);
  Key(VK_TAB, display::kShift);
  EXPECT_EQ(m_grid->m_editCol, 3);
  // Ends the edit that is still open on column 3. The "x" was stored by the first Tab and is not
  // undone.
  Key(VK_ESCAPE);
  EXPECT_EQ(Text(3, 2), "x");
}

TEST_F(Editing, EditingGoesOnPastHiddenColumnsAndRowsAndNeverOpensOverThem) {
  m_grid->SetColWidth(1, 0);
  // Uniform height goes off so that row 3 alone can be hidden by a height of zero.
  m_grid->SetUniformRowHeight(0);
  m_grid->SetRowHeight(3, 0);
  m_grid->GotoCell(0, 2);
  Type("a");
  Key(VK_TAB);
  EXPECT_EQ(m_grid->m_editCol, 2) << "Tab passes the hidden column";
  Key(VK_TAB, display::kShift);
  EXPECT_EQ(m_grid->m_editCol, 0);
  Key(VK_RETURN);
  EXPECT_EQ(m_grid->m_editRow, 4) << "Enter passes the hidden row";
  Key(VK_ESCAPE);
  EXPECT_EQ(Text(1, 2), "1,2");
  // Asks for the hidden column directly, where Tab and Enter would have passed it. The 1 says that
  // no edit was started.
  EXPECT_EQ(m_grid->StartEdit(1, 4, 'x'), 1) << "a hidden cell has no room for an editor";
  EXPECT_FALSE(Editing_());
}

TEST_F(Editing, RightAfterTheStartLeavesWholeTextSelectedAndLeftOnlyCollapsesIt) {
  m_grid->GotoCell(1, 3);
  ASSERT_EQ(m_grid->StartEdit(), 0);
  Pump();
  Key(VK_LEFT);
  EXPECT_EQ(m_grid->m_editCol, 1) << "Left with the whole text selected only collapses the selection";
  EXPECT_TRUE(Editing_());
  // Left put the caret at the start of "1,3". Three presses take it past the three characters, and
  // only the fourth leaves the cell.
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(m_grid->m_editCol, 1) << "the caret walks the text first";
  Key(VK_RIGHT);
  EXPECT_EQ(m_grid->m_editCol, 2) << "Right at the end goes on to the next column";
  // The editor opened on column 2 with its whole text selected. Right then leaves at once, whereas
  // Left in the same state only collapses the selection.
  Key(VK_RIGHT);
  EXPECT_EQ(m_grid->m_editCol, 3) << "with the whole text selected Right goes on at once";
  Key(VK_ESCAPE);
}

TEST_F(Editing, AnEditTheGridRefusesKeepsTheEditorUntilTheTextIsGood) {
  m_grid->refusedText = "bad";
  m_grid->GotoCell(2, 2);
  Type("bad");
  // The click makes the grid try to store "bad". As that is refused, the current cell may not move
  // and the stored text stays "2,2".
  ClickCell(0, 4);
  EXPECT_TRUE(Editing_());
  EXPECT_EQ(::GetFocus(), Editor()) << "the refused edit keeps the focus";
  EXPECT_EQ(m_grid->GetCurrentCol(), 2);
  EXPECT_EQ(m_grid->GetCurrentRow(), 2);
  EXPECT_EQ(Text(2, 2), "2,2");
  Key(VK_RETURN);
  EXPECT_TRUE(Editing_());
  EXPECT_EQ(m_grid->m_editRow, 2) << "Enter is refused too";
  ::SendMessage(Editor(), EM_SETSEL, 0, -1);
  // The message above selected the whole text, so this replaces "bad" instead of adding to it.
  Type("good");
  Key(VK_RETURN);
  EXPECT_EQ(Text(2, 2), "good");
  EXPECT_EQ(m_grid->m_editRow, 3);
  Key(VK_ESCAPE);
}

TEST_F(Editing, EscapeAndAClickElsewhereInTheGridEndTheEditAsUsersExpect) {
  m_grid->GotoCell(0, 0);
  Type("gone");
  Key(VK_ESCAPE);
  EXPECT_EQ(Text(0, 0), "0,0");
  // Escape left the current cell at 0,0, so typing opens a new edit on the same cell.
  Type("kept");
  ClickCell(3, 5);
  EXPECT_FALSE(Editing_());
  EXPECT_EQ(Text(0, 0), "kept");
  EXPECT_EQ(m_grid->GetCurrentCol(), 3) << "the click also moves to its cell";
  EXPECT_EQ(m_grid->GetCurrentRow(), 5);
}

TEST_F(Editing, NumberCellsKeepTheirTypeAndReportTheChange) {
  CUGCell cell;
  m_grid->GetCell(1, 0, &cell);
  cell.SetNumber(5);
  m_grid->SetCell(1, 0, &cell);
  // Cleared after the cell is set up, so the single notification counted below comes from the
  // edit.
  m_grid->Clear();
  m_grid->GotoCell(1, 0);
  Type("12");
  Key(VK_RETURN);
  // Enter stored the 12 and went on to edit the cell below; this closes that second edit.
  Key(VK_ESCAPE);
  m_grid->GetCell(1, 0, &cell);
  // The editor deals in text, so "12" has to be turned back into a number when it is stored.
  EXPECT_EQ(cell.GetDataType(), UGCELLDATA_NUMBER);
  EXPECT_DOUBLE_EQ(cell.GetNumber(), 12);
  EXPECT_EQ(m_grid->Lines("OnCellTypeNotify -1 1 0 0").size(), 1u);
}

TEST_F(Editing, KoreanTextTypedThroughTheDisplayLandsInTheCell) {
  m_grid->GotoCell(2, 4);
  Type("한글");
  // Goes into the edit the first string opened and has to be added behind it, leading space
  // included.
  Type(" 입력 그리고 더 긴 글자");
  SaveShot("edit-korean.png");
  Key(VK_RETURN);
  EXPECT_EQ(Text(2, 4), "한글 입력 그리고 더 긴 글자");
}

TEST_F(Editing, ReadOnlyCellsAndRefusedStartsOpenNoEditor) {
  m_grid->QuickSetText(0, 1, "fixed");
  CUGCell cell;
  m_grid->GetCell(0, 1, &cell);
  cell.SetReadOnly(1);
  m_grid->SetCell(0, 1, &cell);
  EXPECT_EQ(m_grid->StartEdit(0, 1, 'a'), 1);
  EXPECT_FALSE(Editing_());
  // The columns run from 0 to 3, so 9 does not exist. The result 2 sets this apart from the 1 of a
  // cell that may not be edited.
  EXPECT_EQ(m_grid->StartEdit(9, 1, 'a'), 2) << "a cell outside the grid cannot be reached";
  EXPECT_EQ(Text(0, 1), "fixed");
}

TEST_F(Editing, WithCancelModeAClickIntoAnotherWindowCancels) {
  m_grid->SetCancelMode(1);
  // A second window under the same host gives the focus somewhere to go outside the grid.
  HWND other = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, m_host, nullptr, nullptr, nullptr);
  m_grid->GotoCell(1, 1);
  Type("lost");
  ::SetFocus(other);
  Pump();
  EXPECT_FALSE(Editing_());
  EXPECT_EQ(Text(1, 1), "1,1");
  ::SetFocus(Area());
  // The focus is back on the cell area and the current cell is still 1,1, so this starts a new
  // edit there.
  Type("kept");
  ClickCell(2, 2);
  EXPECT_EQ(Text(1, 1), "kept") << "a click on a cell of the same grid does not cancel";
  ::DestroyWindow(other);
}

TEST_F(Editing, MasksPlaceLiteralsAndRefuseWhatDoesNotFit) {
  m_grid->QuickSetMask(1, 2, "(999)");
  // Emptied so that the editor starts without text and shows just what is typed.
  m_grid->QuickSetText(1, 2, "");
  m_grid->GotoCell(1, 2);
  ASSERT_EQ(m_grid->StartEdit(), 0);
  Pump();
  EXPECT_EQ(::GetFocus(), m_grid->m_CUGMaskedEdit->m_hWnd);
  Type("1x2");
  CString text;
  m_grid->m_CUGMaskedEdit->GetWindowText(text);
  // The mask's opening parenthesis is put in before the 1, and the x does not fit a digit
  // position. GetInputData gives the digits without the literal.
  EXPECT_EQ(text, "(12") << "the parenthesis goes in first and the letter is refused";
  EXPECT_EQ(m_grid->m_CUGMaskedEdit->GetInputData(), "12");
  CString shaped = "12a3";
  EXPECT_EQ(m_grid->m_CUGMaskedEdit->MaskString(&shaped), 0);
  // Shaping a string follows the same rules: the parenthesis is added and the a dropped. The
  // closing one is not there yet, and the result is still 0.
  EXPECT_EQ(shaped, "(123");
  Key(VK_ESCAPE);

  // Has no window; shaping a string needs only the mask.
  CUGMaskedEdit loose;
  // In the source the backslash is doubled, so the mask reads \A99: a fixed A, then two digit
  // positions.
  loose.SetMask("\\A99");
  CString escaped = "A12";
  loose.MaskString(&escaped);
  EXPECT_EQ(escaped, "A12") << "a backslash makes the A a literal";
  escaped = "x 5";
  loose.MaskString(&escaped);
  // The fixed A takes the place of the x, and the space is kept in the first digit position.
  EXPECT_EQ(escaped, "A 5");
}

}  // namespace
