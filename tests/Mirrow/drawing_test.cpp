// How the normal cell type draws text: alignment, text running on into empty neighbours,
// Korean text, number and date formats, line breaks, odd-row shading and borders.
#include "grid_fixture.h"

namespace {

using gridtest::GridTest;

// Pixels dark enough to be text.
int Ink(const CSurface& s, const RECT& r) {
  // The right and bottom edges are exclusive, as usual for a RECT.
  int ink = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = s.GetPixel(x, y);
      // The limit is an average of 110 per channel, or 330 in all. Black text adds up to 0 and
      // counts; a grid line of 220, 220, 220 adds up to 660 and does not.
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110) ++ink;
    }
  return ink;
}

// The left and right edges of the ink in a cell (-1 when there is none).
std::pair<int, int> InkSpan(const CSurface& s, const RECT& r) {
  int left = -1, right = -1;
  for (int x = r.left; x < r.right; ++x) {
    // Tests one column of pixels at a time, leaving out two at the top and bottom so that lines
    // along the cell's edges are not taken for text.
    RECT column{x, r.top + 2, x + 1, r.bottom - 2};
    if (Ink(s, column) == 0) continue;
    if (left < 0) left = x;
    // Overwritten by each later column with ink, so it ends as the last one that has any, not one
    // past it.
    right = x;
  }
  return {left, right};
}

// The grid starts without columns or rows here, and each test gives it the size it needs.
class CellText : public GridTest {
 protected:
  RECT Rect(int col, long row) {
    RECT r;
    m_grid->GetCellRect(col, row, &r);
    return r;
  }
  void Set(int col, long row, const char* text, short alignment) {
    CUGCell cell;
    // Read first, so that only the text and the alignment change.
    m_grid->GetCell(col, row, &cell);
    cell.SetText(text);
    cell.SetAlignment(alignment);
    m_grid->SetCell(col, row, &cell);
  }
};

TEST_F(CellText, AlignmentPlacesTheTextInTheCell) {
  m_grid->SetNumberCols(3);
  m_grid->SetNumberRows(3);
  for (int c = 0; c < 3; ++c) m_grid->SetColWidth(c, 150);
  Set(0, 0, "left", UG_ALIGNLEFT | UG_ALIGNVCENTER);
  Set(1, 0, "right", UG_ALIGNRIGHT | UG_ALIGNVCENTER);
  Set(2, 0, "centre", UG_ALIGNCENTER | UG_ALIGNVCENTER);
  m_grid->RedrawAll();
  const auto shot = Shot();
  const RECT l = Rect(0, 0), r = Rect(1, 0), c = Rect(2, 0);
  const int margin = m_grid->m_GI->m_margin;
  EXPECT_LE(InkSpan(*shot, l).first - l.left, margin + 2);
  // The same slack as on the left: the last pixel column is right - 1, so the gap may be at most
  // margin + 2 on either side.
  EXPECT_GE(InkSpan(*shot, r).second, r.right - margin - 3);
  const auto [cl, cr] = InkSpan(*shot, c);
  // Compares the free columns on both sides: 50 against 53 passes, 50 against 54 does not.
  // Whole-pixel rounding and the shape of the letters need that much.
  EXPECT_LE(std::abs((cl - c.left) - (c.right - 1 - cr)), 3) << "as much room on both sides";
  SaveShot("alignment.png");
}

TEST_F(CellText, LongTextRunsOnIntoEmptyNeighboursAndStopsAtAFullOne) {
  m_grid->SetNumberCols(5);
  m_grid->SetNumberRows(6);
  const char* text = "a text much wider than its column runs on";
  Set(0, 3, text, UG_ALIGNLEFT | UG_ALIGNVCENTER);
  Set(0, 4, text, UG_ALIGNLEFT | UG_ALIGNVCENTER);
  // Aligned right, so its own ink stays out of the left 40 pixels that are checked below for text
  // running in from column 0.
  Set(2, 4, "x", UG_ALIGNRIGHT | UG_ALIGNVCENTER);
  m_grid->RedrawAll();
  const auto shot = Shot();
  EXPECT_GT(Ink(*shot, Rect(1, 3)), 20) << "the empty neighbour shows the rest";
  EXPECT_GT(Ink(*shot, Rect(2, 3)), 20);
  RECT blockedLeft = Rect(2, 4);
  blockedLeft.right = blockedLeft.left + 40;
  EXPECT_EQ(Ink(*shot, blockedLeft), 0) << "a cell with text of its own stops it";
  // The text still fills column 1, so it is the full cell that stops it and not the end of its own
  // column.
  EXPECT_GT(Ink(*shot, Rect(1, 4)), 20);
  m_grid->EnableCellOverLap(0);
  m_grid->RedrawAll();
  EXPECT_EQ(Ink(*Shot(), Rect(1, 3)), 0);
  SaveShot("overlap-off.png");
}

TEST_F(CellText, KoreanNumbersDatesAndLineBreaks) {
  m_grid->SetNumberCols(4);
  m_grid->SetNumberRows(4);
  // With a uniform height the default set next applies to all rows, and 40 pixels leave room for
  // two lines.
  m_grid->SetUniformRowHeight(1);
  m_grid->SetDefRowHeight(40);
  for (int c = 0; c < 4; ++c) m_grid->SetColWidth(c, 140);
  m_grid->QuickSetText(0, 0, "삼성전자 우선주");
  CUGCell cell;
  m_grid->GetCell(1, 0, &cell);
  cell.SetNumber(1234567.891);
  // Two decimals turn .891 into .89, and the expected text also has the thousands grouped.
  cell.SetNumberDecimals(2);
  cell.SetAlignment(UG_ALIGNRIGHT | UG_ALIGNVCENTER);
  m_grid->SetCell(1, 0, &cell);
  m_grid->GetCell(2, 0, &cell);
  // The arguments run from the smallest unit up: second 0, minute 30, hour 9, day 31, month 1,
  // year 2024.
  cell.SetTime(0, 30, 9, 31, 1, 2024);
  m_grid->SetCell(2, 0, &cell);
  // The doubled backslash puts a backslash and the letter n into the cell, not a newline
  // character; the drawing turns that pair into a line break.
  Set(3, 0, "first\\nsecond", UG_ALIGNCENTER | UG_ALIGNVCENTER);
  m_grid->QuickSetNumber(1, 1, -0.25);
  EXPECT_STREQ(m_grid->QuickGetText(1, 0), "1,234,567.89");
  EXPECT_STREQ(m_grid->QuickGetText(2, 0), "2024-01-31 09:30:00");
  EXPECT_STREQ(m_grid->QuickGetText(1, 1), "-0.25");
  m_grid->RedrawAll();
  const auto shot = Shot();
  EXPECT_GT(Ink(*shot, Rect(0, 0)), 40) << "Hangul drawn";
  const RECT two = Rect(3, 0);
  const int mid = (two.top + two.bottom) / 2;
  EXPECT_GT(Ink(*shot, RECT{two.left, two.top, two.right, mid}), 10) << "a line above the middle";
  EXPECT_GT(Ink(*shot, RECT{two.left, mid, two.right, two.bottom}), 10) << "and one below";
  SaveShot("texts.png");
}

TEST_F(CellText, OddRowsAreShadedByBandAndBordersDrawOnTheirSides) {
  m_grid->SetNumberCols(2);
  m_grid->SetNumberRows(8);
  m_grid->m_useOddColor = 1;
  m_grid->m_oddRowColor = RGB(240, 240, 240);
  m_grid->m_oddInterval = 2;
  CUGCell cell;
  m_grid->GetCell(1, 6, &cell);
  cell.SetBorder(UG_BDR_LTHICK | UG_BDR_TTHIN);
  // With no pen given, the border is expected in the default line colour, 220 in each channel.
  cell.SetBorderColor(nullptr);
  m_grid->SetCell(1, 6, &cell);
  m_grid->RedrawAll();
  const auto shot = Shot();
  for (long row = 0; row < 8; ++row) {
    const RECT r = Rect(0, row);
    // Bands of two rows alternate, starting unshaded: row 5 gives 5 / 2 = 2, even and white; row 6
    // gives 3, odd and shaded.
    const bool shaded = (row / 2) % 2 == 1;
    EXPECT_EQ(shot->GetPixel(r.left + 3, r.top + 3), shaded ? RGB(240, 240, 240) : RGB(255, 255, 255)) << row;
  }
  const RECT b = Rect(1, 6);
  const COLORREF line = RGB(220, 220, 220);
  // A thick line is three pixels wide, so x 0 to 2 carry its colour and x 3 no longer does.
  for (int x = 0; x < 3; ++x) EXPECT_EQ(shot->GetPixel(b.left + x, b.top + 5), line) << "thick left line, x " << x;
  // Ten pixels in is clear of the thick left line, so only the top border can colour this point.
  EXPECT_EQ(shot->GetPixel(b.left + 10, b.top), line) << "thin top line";
  EXPECT_NE(shot->GetPixel(b.left + 3, b.top + 5), line);
  EXPECT_EQ(CUGCellType::MakeOddColor(RGB(255, 255, 255), RGB(240, 240, 240)), RGB(240, 240, 240));
  // The shade is a distance from white, here 255 - 240 = 15. White is darkened by it to 240, and
  // black, which cannot go darker, is lightened to 15.
  EXPECT_EQ(CUGCellType::MakeOddColor(RGB(0, 0, 0), RGB(240, 240, 240)), RGB(15, 15, 15));
}

}  // namespace
