// The string format dialog: the stored format becomes rows of the right grid, the steps are
// added, removed and ordered with the buttons and double clicks, the try formats a sample, and
// "fmt" is what the right grid holds after OK and what was set after Cancel.
#include <vector>

#include "UGCtrl.h"
#include "UGGrid.h"
#include "pemberth_fixture.h"

using namespace pemberth_test;

namespace {

constexpr int kLeftGrid = 1023;
constexpr int kRightGrid = 1008;

CUGCtrl& Grid(HWND dialog, int id) { return *dynamic_cast<CUGCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, id))); }

// Each row as "name=parameter".
std::vector<CString> Rows(CUGCtrl& grid) {
  std::vector<CString> rows;
  for (long row = 0; row < grid.GetNumberRows(); ++row) {
    CString name, parameter;
    grid.QuickGetText(0, row, &name);
    grid.QuickGetText(1, row, &parameter);
    rows.push_back(name + "=" + parameter);
  }
  return rows;
}

void ClickCell(CUGCtrl& grid, int col, long row, bool twice = false) {
  RECT rect{};
  grid.GetCellRect(col, row, &rect);
  const HWND cells = grid.m_CUGGrid->m_hWnd;
  orvex::display::Click(cells, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  if (twice) orvex::display::Click(cells, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  orvex::display::PumpUntilIdle();
}

class StringFormatTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_NE(Make("Pemberth.StrFormat.1"), nullptr);
  }
  CString Format() {
    CString value = "unread";
    EXPECT_EQ(m_pDialog->GetValueString("fmt", value), 1);
    return value;
  }
};

TEST_F(StringFormatTest, StoredFormatBecomesRowsAndIsTriedOnTheSample) {
  ASSERT_EQ(m_pDialog->SetValueString("fmt", "comma(3),trim(LEFT),NUMBER,FOO(1),,"), 1);
  std::vector<CString> right;
  CString whileOpen, tried;
  long leftRows = 0;
  OnceShown([&](HWND dialog) {
    leftRows = Grid(dialog, kLeftGrid).GetNumberRows();
    right = Rows(Grid(dialog, kRightGrid));
    whileOpen = Format();
    TypeInto(dialog, 1024, "1234567");
    ClickItem(dialog, 1020);
    tried = TextOf(::GetDlgItem(dialog, 1025));
    Capture(dialog, "string-format-comma-trim");
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(leftRows, 15);
  EXPECT_EQ(right, (std::vector<CString>{"COMMA=3", "TRIM=LEFT"}));
  EXPECT_EQ(whileOpen, "COMMA(3),TRIM(LEFT)");
  EXPECT_EQ(tried, "1,234,567");
  EXPECT_EQ(Format(), "COMMA(3),TRIM(LEFT)");
}

TEST_F(StringFormatTest, StepsAreAddedOnceRemovedAndReordered) {
  std::vector<std::vector<CString>> seen;
  CUGCell trimParameter;
  OnceShown([&](HWND dialog) {
    CUGCtrl& left = Grid(dialog, kLeftGrid);
    CUGCtrl& right = Grid(dialog, kRightGrid);
    ClickCell(left, 0, 14, true);  // NUMBER by a double click
    ClickCell(left, 0, 14);
    ClickItem(dialog, 1015);  // a second NUMBER is refused
    ClickCell(left, 0, 0);
    ClickItem(dialog, 1015);  // TRIM
    ClickCell(left, 0, 2);
    ClickItem(dialog, 1015);  // COMMA
    right.GetCell(1, 1, &trimParameter);
    seen.push_back(Rows(right));
    ClickCell(right, 0, 0);
    ClickItem(dialog, 1018);  // up on the first row: nothing
    seen.push_back(Rows(right));
    ClickItem(dialog, 1019);  // down: NUMBER below TRIM
    seen.push_back(Rows(right));
    ClickCell(right, 0, 2);
    ClickItem(dialog, 1019);  // down on the last row: nothing
    ClickItem(dialog, 1018);  // up: COMMA above NUMBER
    seen.push_back(Rows(right));
    ClickCell(right, 0, 0, true);  // a double click removes TRIM
    seen.push_back(Rows(right));
    ClickItem(dialog, 1017);
    seen.push_back(Rows(right));
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  const std::vector<std::vector<CString>> expected = {
      {"NUMBER=", "TRIM=RIGHT", "COMMA=3"}, {"NUMBER=", "TRIM=RIGHT", "COMMA=3"},
      {"TRIM=RIGHT", "NUMBER=", "COMMA=3"}, {"TRIM=RIGHT", "COMMA=3", "NUMBER="},
      {"COMMA=3", "NUMBER="},               {}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(trimParameter.GetCellType(), UGCT_DROPLIST);
  EXPECT_EQ(CString(trimParameter.GetLabelText()), "RIGHT,LEFT,ALL,WHOLE,");
  EXPECT_EQ(Format(), "");
}

TEST_F(StringFormatTest, CancelKeepsTheFormatSetBeforeOpening) {
  m_pDialog->SetValueString("fmt", "DIV(100)");
  OnceShown([](HWND dialog) {
    ClickItem(dialog, 1017);
    ClickItem(dialog, IDCANCEL);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(Format(), "DIV(100)");
}

TEST_F(StringFormatTest, AFormatLongerThanTheFieldLibraryTakesIsRefused) {
  // 74 bytes: every step the library could cut would silently change the format.
  const char* longFormat = "DATELONG(yyyy-MM-dd),DATESHORT(yy/MM/dd),TIMELONG(HH:mm:ss),COMMA(3),ZERO()";
  m_pDialog->SetValueString("fmt", longFormat);
  CString tried;
  OnceShown([&](HWND dialog) {
    TypeInto(dialog, 1024, "20260101");
    ClickItem(dialog, 1020);
    tried = TextOf(::GetDlgItem(dialog, 1025));
    orvex::test::PushMessageBoxAnswer(IDOK);
    ClickItem(dialog, IDOK);  // refused: the dialog stays
    ClickItem(dialog, IDCANCEL);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(tried, "(format longer than 63 bytes)");
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Find("63 bytes"), -1);
  EXPECT_EQ(Format(), longFormat);
}

TEST_F(StringFormatTest, OnlyTheNameFmtIsAnswered) {
  CString value = "kept";
  EXPECT_EQ(m_pDialog->GetValueString("FMT", value), 0);
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(m_pDialog->SetValueString("format", "ABS(T)"), 0);
  EXPECT_EQ(Format(), "");
}

}  // namespace
