// The form grid's position-mask editor as a user types into it: literals stay where the mask puts
// them, input shifts on insertion and deletion, the locale's separators show, refused characters
// beep and change nothing, and the grid stores the input positions only.
#include "UGLocale.h"
#include "UTMaskedEdit.h"
#include "grid_fixture.h"
#include "support/LogCapture.h"

namespace {

using gridtest::CRecordingGrid;
using gridtest::GridTest;
namespace display = orvex::display;

// A grid that edits cells of parameter 1008 with the position-mask editor, as the form grid does.
class CMaskGrid : public CRecordingGrid {
 public:
  CUTMaskedEdit masked;
  int OnEditStart(int col, long row, CWnd** editor) override {
    CUGCell cell;
    GetCellIndirect(col, row, &cell);
    if (cell.GetParam() != 1008) return 1;
    if (!masked.m_hWnd && !masked.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this, 999)) return 0;
    *editor = &masked;
    return 1;
  }
};

class MaskedEdit : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // The fixture's grid gives way to one that knows the masked editor.
    m_grid->DestroyWindow();
    m_grid = std::make_unique<CMaskGrid>();
    ASSERT_TRUE(m_grid->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, CWnd::FromHandle(m_host), 1));
    Fill(3, 4);
    m_grid->typingEdits = true;
  }
  CUTMaskedEdit& Editor() { return static_cast<CMaskGrid*>(m_grid.get())->masked; }
  // Starts editing cell (1, 1) under the mask, its text put in from outside.
  void Edit(const char* mask, const char* text) {
    CUGCell cell;
    m_grid->GetCell(1, 1, &cell);
    cell.SetParam(1008);
    cell.SetMask(mask);
    cell.SetText(text);
    m_grid->SetCell(1, 1, &cell);
    m_grid->GotoCell(1, 1);
    ASSERT_EQ(m_grid->StartEdit(), 0);
    Pump();
    ASSERT_EQ(::GetFocus(), Editor().m_hWnd);
  }
  void Key(unsigned vk, unsigned modifiers = 0) {
    display::KeyPress(vk, modifiers);
    Pump();
  }
  void Type(const char* text) {
    display::Text(text);
    Pump();
  }
  CString Shown() {
    CString text;
    Editor().GetWindowText(text);
    return text;
  }
  int Caret() {
    int start = 0, end = 0;
    Editor().GetSel(start, end);
    return end;
  }
};

TEST_F(MaskedEdit, BracketsStayAroundTheDigitsAndTheGridStoresTheDigitsOnly) {
  Edit("[###]", "");
  EXPECT_EQ(Shown(), "[   ]");
  Key(VK_HOME);
  EXPECT_EQ(Caret(), 1) << "the caret starts after the opening bracket";
  Type("1");
  Type("2");
  Type("3");
  EXPECT_EQ(Shown(), "[123]");
  SaveShot("mask-in-cell.png");
  EXPECT_EQ(Caret(), 5) << "after the last digit the caret is past the closing bracket";
  EXPECT_EQ(Editor().GetInputData(), "123");
  Key(VK_RETURN);
  EXPECT_STREQ(m_grid->QuickGetText(1, 1), "123");

  // The stored digits come back into their places when the cell is edited again; the whole
  // text is selected, and a letter, which no position takes, beeps and changes nothing.
  Key(VK_ESCAPE);
  m_grid->GotoCell(1, 1);
  ASSERT_EQ(m_grid->StartEdit(), 0);
  Pump();
  EXPECT_EQ(Shown(), "[123]");
  const int bells = display::BellsAsked();
  Type("x");
  EXPECT_EQ(display::BellsAsked(), bells + 1);
  EXPECT_EQ(Shown(), "[123]");
  Key(VK_RETURN);
  EXPECT_STREQ(m_grid->QuickGetText(1, 1), "123");
}

TEST_F(MaskedEdit, InsertModeShiftsInputRightAndDeleteShiftsItLeft) {
  Edit("###", "123");
  Key(VK_HOME);
  Type("9");
  EXPECT_EQ(Shown(), "912") << "the 3 falls off";
  Key(VK_INSERT);  // overwrite
  Type("8");
  EXPECT_EQ(Shown(), "982");
  Key(VK_HOME);
  Key(VK_DELETE);
  EXPECT_EQ(Shown(), "82 ");
  Key(VK_END);
  Key(VK_LEFT);
  display::KeyPress(VK_BACK);
  Pump();
  EXPECT_EQ(Shown(), "8  ") << "backspace takes the input before the caret";
  EXPECT_EQ(Caret(), 1);
  Key(VK_ESCAPE);

  // A letter does not fit the digit position it would move into: it is dropped.
  Edit("#A", "1x");
  Key(VK_HOME);
  Key(VK_DELETE);
  EXPECT_EQ(Shown(), "  ");
  Key(VK_ESCAPE);
}

TEST_F(MaskedEdit, DeleteReachesPastLiteralsAndAnOverlongMaskIsCut) {
  Edit("#---#", "12");
  Editor().SetSel(1, 1);
  Key(VK_DELETE);
  EXPECT_EQ(Shown(), "1--- ") << "the first input after the dashes goes";
  Key(VK_ESCAPE);

  LogCapture log;
  Edit(std::string(300, '#').c_str(), "");
  EXPECT_EQ(Shown().GetLength(), 256);
  EXPECT_TRUE(log.Contains("longer than 256 positions")) << log.Text();
  Key(VK_ESCAPE);
}

TEST_F(MaskedEdit, MaskKindsConvertOrRefuseAndSeparatorsFollowTheLocale) {
  // Parentheses are input positions here: "(" takes a letter or digit in lower case, ")" in
  // upper case; the nines are literals.
  Edit("(999)", "");
  EXPECT_EQ(Shown(), " 999 ");
  Key(VK_HOME);
  Type("A");
  Type("b");
  EXPECT_EQ(Shown(), "a999B");
  EXPECT_EQ(Editor().GetInputData(), "aB");
  Key(VK_ESCAPE);

  Edit(">>>", "");
  Key(VK_HOME);
  const int bells = display::BellsAsked();
  Type("a1b");
  EXPECT_EQ(Shown(), "AB ");
  EXPECT_EQ(display::BellsAsked(), bells + 1) << "the digit was refused";
  Key(VK_ESCAPE);

  Edit("##/##", "");
  EXPECT_EQ(Shown(), "  " + CString(mirrow::UserLocale().date.c_str()) + "  ");
  Key(VK_HOME);
  Type("0");
  Type("q");
  Type("3");
  Type("1");
  Type("5");
  EXPECT_EQ(Shown(), "03" + CString(mirrow::UserLocale().date.c_str()) + "15");
  Key(VK_ESCAPE);
}

TEST_F(MaskedEdit, AFormattedTextSetFromOutsideStoresWhatTypingWould) {
  CUTMaskedEdit edit("\\A[###]-##\\");
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 20}, CWnd::FromHandle(m_host), 5));
  EXPECT_EQ(edit.GetFormattedText(), "A[   ]-  ") << "a backslash makes the A a literal; a lone one at the end goes";
  edit.SetWindowText("A[123]-45");
  EXPECT_EQ(edit.GetInputData(), "12345");
  edit.SetWindowText("12345");
  EXPECT_EQ(edit.GetInputData(), "12345") << "the bare input goes in too";
  EXPECT_EQ(edit.SetInputData("9z8", 2, 0), 0) << "the z found no place";
  EXPECT_EQ(edit.GetInputData(), "1298 ");
  EXPECT_EQ(edit.HasNoInput(), 0);
  EXPECT_EQ(edit.GetNextInputLocation(0), 2);
  EXPECT_EQ(edit.GetPreviousInputLocation(6), 5);
  EXPECT_EQ(edit.GetNextInputLocation(9), 9);
  edit.DestroyWindow();
}

}  // namespace
