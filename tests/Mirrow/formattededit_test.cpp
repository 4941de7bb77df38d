// The formatted edit controls as a user types into them: free input between fixed texts, numbers
// kept well formed with grouping and the locale's sign and currency formats, settings a program
// changes, and a number edited in a grid cell.
#include "UGLocale.h"
#include "UTEdit.h"
#include "grid_fixture.h"

namespace {

using gridtest::CRecordingGrid;
using gridtest::GridTest;
namespace display = orvex::display;

class FormattedEdit : public GridTest {
 protected:
  // The locale is set through a free function and outlives a single test, so it is put back to the
  // defaults here. Otherwise a later test would format with the one a test chose.
  void TearDown() override {
    mirrow::SetUserLocale(mirrow::LocaleInfo());
    GridTest::TearDown();
  }
  template <typename Edit>
  void Make(Edit& edit, int id = 7) {
    // The ASSERT leaves this helper alone on failure, not the test that called it.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 32}, CWnd::FromHandle(m_host), static_cast<UINT>(id)));
    // Simulated keys go to the focused window, so the edit needs the focus before anything is
    // typed.
    edit.SetFocus();
    Pump();
  }
  void Type(const char* text) {
    display::Text(text);
    // The keys must be handled before a check reads the text.
    Pump();
  }
  void Key(unsigned vk) {
    display::KeyPress(vk);
    Pump();
  }
  // Gives the whole window text with its fixed parts, where GetInputData gives just what was
  // typed.
  static CString Shown(CWnd& edit) {
    CString text;
    edit.GetWindowText(text);
    return text;
  }
};

TEST_F(FormattedEdit, InputStandsBetweenTheMasksTextsAndADoubledMarkerIsALiteral) {
  CUTEdit edit;
  Make(edit);
  // The doubled marker becomes a literal "#", and the single one after the space marks where input
  // goes. That leaves "No.# " on the left and "!" on the right.
  ASSERT_EQ(edit.SetMask("No.## #!"), 1);
  EXPECT_EQ(edit.GetLeftLiterals(), "No.# ");
  EXPECT_EQ(edit.GetRightLiterals(), "!");
  Type("12");
  EXPECT_EQ(Shown(edit), "No.# 12!");
  EXPECT_EQ(edit.GetInputData(), "12");
  Key(VK_HOME);
  Type("x");
  EXPECT_EQ(Shown(edit), "No.# x12!") << "Home goes to the first input position";
  // End stops before the right literal, so Backspace deletes the 2 and not the "!".
  Key(VK_END);
  display::KeyPress(VK_BACK);
  Pump();
  EXPECT_EQ(Shown(edit), "No.# x1!");

  // Neither text has a single marker, so there would be no place for input.
  EXPECT_EQ(edit.SetMask("plain"), 0);
  EXPECT_EQ(edit.SetMask("a##b"), 0) << "no single marker";
  EXPECT_EQ(edit.GetMask(), "No.## #!");
  EXPECT_EQ(Shown(edit), "No.# !") << "the previous mask stays, the input is gone";
  // Text set from outside replaces the fixed parts as well, so all of it counts as input.
  edit.SetWindowText("typed in");
  EXPECT_EQ(edit.GetInputData(), "typed in");
  edit.DestroyWindow();
}

TEST_F(FormattedEdit, ANumberTypedWithItsSignShowsTheNegativeFormatAndGrouping) {
  CUTNumericEdit edit;
  Make(edit);
  EXPECT_EQ(Shown(edit), "0.00");
  Type("-1234");
  EXPECT_EQ(Shown(edit), "-1,234.00");
  EXPECT_EQ(edit.GetValue(), -1234.0);
  EXPECT_EQ(edit.IsNegativeValue(), 1);
  // No second point is inserted. The caret passes the existing one, and the 5 replaces the first
  // zero: .00 becomes .50.
  Type(".5");
  EXPECT_EQ(Shown(edit), "-1,234.50") << "the point jumps into the fraction";
  // Typing a minus turns the sign around, here from negative back to positive.
  Type("-");
  EXPECT_EQ(Shown(edit), "1,234.50");
  EXPECT_EQ(edit.GetValue(), 1234.5);

  EXPECT_EQ(edit.SetNegativeFormat("neg"), 0);
  EXPECT_EQ(edit.SetNegativeFormat("(1.1)"), 1);
  edit.SetValue(-0.5);
  EXPECT_EQ(Shown(edit), "(0.50)");
  edit.SetValue(-0.001);
  EXPECT_EQ(Shown(edit), "0.00") << "a value that rounds to zero has no sign";
  EXPECT_EQ(edit.IsNegativeValue(), 0);
  edit.SetValue(-0.5);
  edit.SetShowLeadingZero(0);
  EXPECT_EQ(Shown(edit), "(.50)");
  edit.SetShowLeadingZero(1);
  edit.SetValue(9876543.21);
  // A digit is refused as separator because it could not be told from the number's own digits.
  EXPECT_EQ(edit.SetGroupSeparator('5'), 0);
  EXPECT_EQ(edit.SetGroupSeparator('.'), 0) << "the decimal separator";
  EXPECT_EQ(edit.SetGroupSeparator(' '), 1);
  EXPECT_EQ(Shown(edit), "9 876 543.21");
  edit.SetFractionalDigitCount(0);
  EXPECT_EQ(Shown(edit), "9 876 543");
  // The count runs on, so the check compares it with its value before the key.
  const int bells = display::BellsAsked();
  Type(".");
  EXPECT_EQ(display::BellsAsked(), bells + 1) << "no fraction to go to";
  // Four digits are kept, counted from the right: 9876543 becomes 6543.
  edit.SetDecimalDigitCount(4);
  EXPECT_EQ(Shown(edit), "6 543");
  edit.DestroyWindow();
}

TEST_F(FormattedEdit, CurrencyFollowsTheLocaleUnlessTheProgramChangedASetting) {
  CUTCurrencyEdit won;
  Make(won);
  Type("-1234");
  // The literal is split because a hex escape takes in all hex digits that follow. Without the
  // break, the 1 would become part of \xA9.
  EXPECT_EQ(Shown(won), "-\xE2\x82\xA9" "1,234") << "the won has no fraction digits";
  EXPECT_EQ(won.SetNegativeFormat("(1.1)"), 0) << "a currency format needs its $";
  EXPECT_EQ(won.SetCurrencyName(""), 0);
  // The trailing space belongs to the name and is what separates it from the number.
  EXPECT_EQ(won.SetCurrencyName("KRW "), 1);
  EXPECT_EQ(Shown(won), "-KRW 1,234");
  won.DestroyWindow();

  mirrow::LocaleInfo other;
  other.monDecimal = ",";
  other.monThousands = ".";
  other.currencyDigits = 2;
  other.currency = "EUR";
  other.negativeCurrency = 8;  // "-1.1 $"
  // Set before the control is constructed, so it starts out with these formats.
  mirrow::SetUserLocale(other);
  CUTCurrencyEdit euro;
  // The locale asks for two digits, but this choice of three wins, which gives "1.234,000".
  euro.SetFractionalDigitCount(3);  // the program's own choice outlives the locale
  Make(euro);
  Type("-1234");
  EXPECT_EQ(Shown(euro), "-1.234,000 EUR");
  euro.DestroyWindow();
}

// A grid that edits column 1 with a number edit.
class CNumberGrid : public CRecordingGrid {
 public:
  CUTNumericEdit number;
  int OnEditStart(int col, long row, CWnd** editor) override {
    // Other columns return 1 without setting an editor, so this override changes nothing for them.
    if (col != 1) return 1;
    // The window is created at the first edit and used again later. If that fails, 0 is returned
    // and no editor is handed over.
    if (!number.m_hWnd && !number.Create(WS_CHILD, RECT{0, 0, 0, 0}, this, 998)) return 0;
    *editor = &number;
    return 1;
  }
};

TEST_F(FormattedEdit, ANumberEditedInACellIsStoredAsShown) {
  // The fixture's grid window goes first, because its replacement takes the same place in the same
  // parent.
  m_grid->DestroyWindow();
  m_grid = std::make_unique<CNumberGrid>();
  ASSERT_TRUE(m_grid->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, CWnd::FromHandle(m_host), 1));
  Fill(3, 4);
  // Removes the "1,1" that Fill put there, so the edit does not start from it.
  m_grid->QuickSetText(1, 1, "");
  m_grid->typingEdits = true;
  // The keys go to the grid at first. Its first one, the minus, starts the edit and must also
  // reach the editor, or the number would come out positive.
  m_grid->m_CUGGrid->SetFocus();
  m_grid->GotoCell(1, 1);
  Type("-1234");
  ASSERT_TRUE(m_grid->m_editInProgress);
  EXPECT_EQ(Shown(static_cast<CNumberGrid*>(m_grid.get())->number), "-1,234.00");
  SaveShot("number-in-cell.png");
  // Return ends the edit, and the cell receives the formatted text with its grouping and fraction.
  Key(VK_RETURN);
  EXPECT_STREQ(m_grid->QuickGetText(1, 1), "-1,234.00");
}

}  // namespace
