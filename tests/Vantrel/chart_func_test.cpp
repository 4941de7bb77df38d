// The chart's shared formatting and drawing functions against the worked values of their
// definitions.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ChartFunc.h"
#include "data/DataSet.h"
#include "graphs/StrokeSpans.h"
#include "platform/dcrecord.h"
#include "platform/surface.h"

namespace {

// The rows cover what a group-by-group formatter can lose. 1005 splits into 1 and 5, and the lower
// group must be padded to three digits, giving "1,005" and not "1,5". The last row is the smallest
// int, whose magnitude does not fit in an int, so the sign cannot be dropped by negating n in int.
// It is written as a subtraction because the literal 2147483648 is itself too large for an int.
TEST(ChartFunc, FormatThousandsKeepsLeadingZerosOfLowerGroups) {
  const struct {
    int n;
    const char* text;
  } cases[] = {{0, "0"},         {999, "999"},     {1000, "1,000"},       {1005, "1,005"},
               {1234567, "1,234,567"}, {-1000, "-1,000"}, {-7, "-7"}, {2147483647, "2,147,483,647"},
               {-2147483647 - 1, "-2,147,483,648"}};
  for (const auto& c : cases) EXPECT_EQ(FormatThousands(c.n), c.text) << c.n;
}

// Percentages work per channel and fractions are cut off, not rounded. A positive AdjustColor
// moves toward white: 0 + 255 * 80 / 100 = 204. A negative one scales down: 255 * 70 / 100 =
// 178.5, kept as 178. BlendColor's percentage is the share of the second colour, so 70 from white
// to black leaves 30 percent of 255, which is 76.5 and becomes 76. Grey is the plain mean of the
// channels, 255 / 3 = 85, with no weighting by brightness.
TEST(ChartFunc, ColourArithmetic) {
  const struct {
    const char* what;
    COLORREF got, want;
  } cases[] = {
      {"AdjustColor 80 of black", AdjustColor(80, RGB(0, 0, 0)), RGB(204, 204, 204)},
      {"AdjustColor -30 of white", AdjustColor(-30, RGB(255, 255, 255)), RGB(178, 178, 178)},
      {"DarkenColor of white", DarkenColor(RGB(255, 255, 255)), RGB(178, 178, 178)},
      {"AdjustColor 0 keeps", AdjustColor(0, RGB(12, 34, 56)), RGB(12, 34, 56)},
      {"AdjustColor 100 of a colour", AdjustColor(100, RGB(12, 34, 56)), RGB(255, 255, 255)},
      {"BlendColor 70 black to white", BlendColor(70, RGB(0, 0, 0), RGB(255, 255, 255)), RGB(178, 178, 178)},
      {"BlendColor 70 white to black", BlendColor(70, RGB(255, 255, 255), RGB(0, 0, 0)), RGB(76, 76, 76)},
      {"GetGrayColor of red", GetGrayColor(RGB(255, 0, 0)), RGB(85, 85, 85)},
      {"InvertColor", InvertColor(RGB(0, 100, 255)), RGB(255, 155, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The decimals follow the size of the unit, not the digits it is written with: 0.01 gives two and
// 0.001 three, but 0.05 gives one, so 1234.5 prints as "1,234.5". A unit of 1 rounds to a whole
// number, 1234.6 to "1,235". The no-data value gives empty text whatever the unit is.
TEST(ChartFunc, FormatValueByUnitUsesTheUnitsDecimals) {
  const struct {
    double v, unit;
    const char* text;
  } cases[] = {{1234.5, 0.01, "1,234.50"}, {1234.5, 0.05, "1,234.5"}, {1234.6, 1, "1,235"},
               {-98765.4321, 0.001, "-98,765.432"}, {CHART_NODATA, 0.01, ""}, {CHART_NODATA, 100, ""}};
  for (const auto& c : cases) EXPECT_EQ(FormatValueByUnit(c.v, c.unit), c.text) << c.v << " " << c.unit;
}

// The bounds are not treated alike. A clipped end may lie on the right or bottom bound, as (110,
// 20) and (60, 60) do, yet a line running wholly along the bottom or left edge counts as outside.
// Sloped and horizontal lines keep the order of their ends, while a vertical line comes back with
// its upper end first, so a caller must not rely on the direction after clipping.
TEST(ChartFunc, ClipLineToRect) {
  const CRect r(10, 10, 110, 60);
  const struct {
    const char* what;
    CPoint p1, p2;
    BOOL inside;
    CPoint c1, c2;
  } cases[] = {
      {"both inside stay", {20, 20}, {80, 50}, TRUE, {20, 20}, {80, 50}},
      {"crossing from left to right", {0, 20}, {200, 20}, TRUE, {10, 20}, {110, 20}},
      {"crossing right to left keeps the order", {200, 20}, {0, 20}, TRUE, {110, 20}, {10, 20}},
      {"diagonal through both sides", {0, 0}, {120, 120}, TRUE, {10, 10}, {60, 60}},
      {"entirely left", {0, 0}, {5, 50}, FALSE, {0, 0}, {5, 50}},
      {"entirely above", {20, 0}, {90, 5}, FALSE, {20, 0}, {90, 5}},
      {"horizontal on the bottom edge is out", {0, 60}, {200, 60}, FALSE, {0, 60}, {200, 60}},
      {"vertical clipped, upper end first", {50, 100}, {50, 0}, TRUE, {50, 10}, {50, 60}},
      {"vertical on the left edge is out", {10, 0}, {10, 100}, FALSE, {10, 0}, {10, 100}},
  };
  for (const auto& c : cases) {
    // The clip writes into the points it is given, so it gets copies and the table stays constant.
    CPoint p1 = c.p1, p2 = c.p2;
    EXPECT_EQ(ClipLineToRect(p1, p2, r), c.inside) << c.what;
    // The c1 and c2 of an outside row are not compared; nothing is promised here about the points
    // after a refusal.
    if (!c.inside) continue;
    EXPECT_EQ(p1, c.c1) << c.what;
    EXPECT_EQ(p2, c.c2) << c.what;
  }
}

TEST(ChartFunc, MakeReportPriceArg) {
  // Index 0 is the newest bar in each series, so 5 January stands before 4 January.
  CDataSet data;
  for (double v : {20240105.0, 20240104.0}) data.m_arrDate.Add(v);
  for (double v : {153000.0, 150000.0}) data.m_arrTime.Add(v);
  for (double v : {1000.0, 990.0}) data.m_arrOpen.Add(v);
  for (double v : {1100.0, 1000.0}) data.m_arrHigh.Add(v);
  for (double v : {950.0, 980.0}) data.m_arrLow.Add(v);
  for (double v : {1050.0, 995.0}) data.m_arrClose.Add(v);
  for (double v : {12345.4, 1.0}) data.m_arrVolume.Add(v);
  data.m_arrMoney.Add(5000.0);
  // The second argument divides the prices and the money but not the volume: 1000 / 10 = 100 and
  // 5000 / 10 = 500, while 12345.4 merely loses its fraction. The third argument is the bar index.
  EXPECT_EQ(MakeReportPriceArg(&data, 10, 0), "20240105,153000,100,110,95,105,12345,500");
  // A negative index is treated as the newest bar, not refused.
  EXPECT_EQ(MakeReportPriceArg(&data, 10, -5), MakeReportPriceArg(&data, 10, 0));
  // The money series has one bar: the second bar's money is empty.
  EXPECT_EQ(MakeReportPriceArg(&data, 1, 1), "20240104,150000,990,1000,980,995,1,");
  // Past the oldest bar the oldest bar is named.
  EXPECT_EQ(MakeReportPriceArg(&data, 1, 2), MakeReportPriceArg(&data, 1, 1));
  EXPECT_EQ(MakeReportPriceArg(&data, 1, 9), MakeReportPriceArg(&data, 1, 1));
  // A divisor of zero gives empty text in place of a division by zero.
  EXPECT_EQ(MakeReportPriceArg(&data, 0, 0), "");
}

// Comma, tab and line feed all separate, and a run of them counts as one break. The doubled comma,
// the doubled line feed and the trailing comma would otherwise add three empty parts to the four
// expected.
TEST(ChartFunc, SplitTextSkipsEmptyTokens) {
  CStringArray parts;
  SplitText("a,,b\tc\n\nd,", parts);
  ASSERT_EQ(parts.GetSize(), 4);
  EXPECT_EQ(parts[0], "a");
  EXPECT_EQ(parts[1], "b");
  EXPECT_EQ(parts[2], "c");
  EXPECT_EQ(parts[3], "d");
}

TEST(ChartFunc, RoundBoxSoftensItsCornersAndTextIsCentred) {
  CRecordingDC dc(100, 40);
  DrawRoundBox(&dc, CRect(10, 5, 50, 25), RGB(128, 128, 128));
  DrawLowerShade(&dc, CRect(10, 5, 50, 29), RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3));
  TextOutCenter(&dc, "x", 10, 5, 50, 25, 12);
  const auto boxes = dc.Find("Rectangle");
  ASSERT_EQ(boxes.size(), 1u);
  // GDI leaves out the right and bottom bounds of a rectangle, so passing 51 makes column 50 part
  // of the box, while row 24 is its last row.
  EXPECT_EQ(boxes[0].coords, (std::vector<int>{10, 5, 51, 25}));
  std::vector<int> corners;
  for (const GdiRecord& pixel : dc.Find("Pixel")) corners.insert(corners.end(), pixel.coords.begin(), pixel.coords.end());
  // The softening pixels sit one pixel inside the outline, clockwise from the upper left corner.
  EXPECT_EQ(corners, (std::vector<int>{11, 6, 49, 6, 49, 23, 11, 23}));
  const auto bands = dc.Find("ExtText");
  ASSERT_EQ(bands.size(), 3u);
  // Each band is a sixth of the height, from the middle down: (x, y, x + width - 3, y + f).
  EXPECT_EQ(bands[0].coords, (std::vector<int>{0, 0, 12, 16, 49, 20}));
  EXPECT_EQ(bands[2].coords, (std::vector<int>{0, 0, 12, 24, 49, 28}));
  const auto texts = dc.Find("Text");
  ASSERT_EQ(texts.size(), 1u);
  // The x is the middle of the box, (10 + 50) / 2 = 30, not the left end of the text. The y
  // centres a text 12 high in 20 rows: 5 + (20 - 12) / 2 = 9.
  EXPECT_EQ(texts[0].coords, (std::vector<int>{30, 9}));
}

// Labels are left out when they would meet one kept before, come nearer than the gap beside
// one, or leave the area; boxes above one another may meet at an edge; which are kept does not
// depend on how the area is cut up to find them.
TEST(LabelBoxes, KeepTheBoxesThatMeetNoneKeptBefore) {
  constexpr int gap = 4;
  CLabelBoxes boxes(CRect(0, 0, 300, 200));
  EXPECT_TRUE(boxes.Take(CRect(10, 20, 60, 32)));
  EXPECT_TRUE(boxes.Take(CRect(10, 32, 60, 45))) << "below, edge to edge";
  EXPECT_FALSE(boxes.Take(CRect(60, 20, 90, 64))) << "beside, edge to edge: the texts would run together";
  // This box and the one before it are refused, and a refusal must leave nothing behind: the next
  // box covers nearly the same place and is still taken.
  EXPECT_FALSE(boxes.Take(CRect(60 + gap - 1, 20, 90, 64))) << "beside, a pixel short of the gap";
  EXPECT_TRUE(boxes.Take(CRect(60 + gap, 20, 90, 64))) << "beside, the gap apart";
  EXPECT_FALSE(boxes.Take(CRect(59, 44, 70, 50))) << "one pixel over two kept";
  EXPECT_FALSE(boxes.Take(CRect(280, 190, 310, 199))) << "leaves the area";
  EXPECT_FALSE(boxes.Take(CRect(5, 5, 5, 9))) << "empty";
  // Against the plain rule, over many boxes of every height in a tall area.
  std::mt19937 random(7);
  CLabelBoxes many(CRect(-50, -40, 700, 900));
  std::vector<CRect> kept;
  for (int n = 0; n < 3000; ++n) {
    // The origins reach five pixels beyond the area on the left and top and a little past it on
    // the right and bottom, so the bounds test is exercised too. The cast comes before the
    // subtraction because the random value is unsigned and would wrap below zero.
    const int x = static_cast<int>(random() % 760) - 55, y = static_cast<int>(random() % 950) - 45;
    const CRect box(x, y, x + 1 + static_cast<int>(random() % 60), y + 1 + static_cast<int>(random() % 90));
    bool fits = box.left >= -50 && box.right <= 700 && box.top >= -40 && box.bottom <= 900;
    for (const CRect& k : kept)
      fits = fits && !(box.left - gap < k.right && k.left < box.right + gap && box.top < k.bottom && k.top < box.bottom);
    // A fatal check, since after one disagreement the two sides hold different boxes and later
    // results would mean nothing.
    ASSERT_EQ(many.Take(box), fits) << n;
    if (fits) kept.push_back(box);
  }
  // Guards against a run in which nearly everything was refused and the comparison proved little.
  EXPECT_GT(kept.size(), 50u);
}

// Strokes gathered in one pen draw the pixels each would draw on its own (its last point left
// out), those along one row or column that overlap or touch as one stroke.
TEST(StrokeSpans, DrawWhatEachStrokeDrawsOnItsOwn) {
  struct Case {
    const char* what;
    std::vector<POINT> strokes;  // pairs of ends
    std::size_t drawn;           // strokes drawn once gathered
  } cases[] = {
      {"back and forth along a row", {{5, 5}, {20, 5}, {20, 5}, {8, 5}, {8, 5}, {30, 5}, {30, 5}, {2, 5}}, 1},
      {"touching on a row, not one after the other", {{1, 3}, {4, 3}, {0, 8}, {5, 8}, {4, 3}, {9, 3}}, 2},
      {"a pixel apart", {{1, 3}, {4, 3}, {5, 3}, {9, 3}}, 2},
      {"a column both ways", {{7, 2}, {7, 12}, {7, 20}, {7, 9}}, 1},
      {"one pixel each way", {{6, 6}, {5, 6}, {6, 6}, {7, 6}}, 1},
      {"sloped strokes among them", {{0, 0}, {10, 7}, {10, 7}, {10, 2}, {10, 2}, {3, 2}, {3, 2}, {12, 11}}, 4},
  };
  for (const Case& c : cases) {
    CSurface alone(40, 30), gathered(40, 30);
    HDC one = CreateSurfaceDC(&alone, POINT{0, 0}, nullptr), all = CreateSurfaceDC(&gathered, POINT{0, 0}, nullptr);
    for (HDC dc : {one, all}) {
      RECT area{0, 0, 40, 30};
      FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      SelectObject(dc, GetStockObject(BLACK_PEN));
    }
    vantrel::CStrokeSpans spans;
    for (std::size_t i = 0; i < c.strokes.size(); i += 2) {
      MoveToEx(one, c.strokes[i].x, c.strokes[i].y, nullptr);
      LineTo(one, c.strokes[i + 1].x, c.strokes[i + 1].y);
      spans.Add(c.strokes[i], c.strokes[i + 1]);
    }
    std::vector<POINT> pairs;
    // Taking the strokes also empties the collector, so it can be filled again.
    spans.Take(pairs);
    EXPECT_TRUE(spans.Empty()) << c.what;
    EXPECT_EQ(pairs.size(), 2 * c.drawn) << c.what;
    // PolyPolyline wants a point count per line, and here each line is one pair of ends.
    const std::vector<DWORD> counts(pairs.size() / 2, 2);
    PolyPolyline(all, pairs.data(), counts.data(), static_cast<DWORD>(counts.size()));
    int different = 0, ink = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        different += alone.Row(y)[x] != gathered.Row(y)[x] ? 1 : 0;
        ink += alone.GetPixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
      }
    EXPECT_EQ(different, 0) << c.what;
    // Two blank surfaces would match as well, so something must have been drawn.
    EXPECT_GT(ink, 0) << c.what;
    DeleteDC(one);
    DeleteDC(all);
  }
}

}  // namespace
