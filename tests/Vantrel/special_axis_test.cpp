// The X axes of the graphs that do not put one bar in one slot: slot widths by volume, columns of
// several bars with their date or time ranges, and the value axis of the reverse curve with its
// thousands and millions labels; mapping checked in numbers, scales on a recording DC.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "XAxisCandleVolume.h"
#include "XAxisPointAndFigure.h"
#include "XAxisReverseCurve.h"
#include "XAxisThreeLineBreak.h"
#include "data/DataSet.h"
#include "platform/dcrecord.h"
#include "platform/gdi.h"

namespace {

// Checks how three kinds of X axis turn slots, distances and values into pixels, and what they
// draw. The fixtures fill a data set newest bar first, hand the axis its address, then set spans,
// slot count and window, so slot 0 lies at the right edge and the right span comes before the
// newest bar. The reverse curve needs only a value range. Tests query the mapping in both
// directions, or draw on a recording DC and read the records back. Records pile up between
// drawings, so ClearRecords comes before each repeated one.
void Fill(CSeries& series, const std::vector<double>& values) {
  series.SetSize(static_cast<INT_PTR>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) series[static_cast<INT_PTR>(i)] = values[i];
}

// Repeats are kept, so a test can count a label drawn twice, and the reverse curve tests compare
// the whole list in drawing order.
std::vector<CString> Texts(const CRecordingDC& dc) {
  std::vector<CString> texts;
  for (const GdiRecord& text : dc.Find("Text")) texts.push_back(text.text);
  return texts;
}

// Matches the whole text: "2024" is not found in "2024.01.09 - 2024.01.10", so year marks and
// range labels stay apart.
bool Has(const std::vector<CString>& texts, const char* text) {
  return std::find(texts.begin(), texts.end(), CString(text)) != texts.end();
}

// A candle-volume axis over bars of the given volumes (newest first), dated from 2024-01-02.
struct VolumeAxis {
  // Declared before the axis that is given its address, so it is built first and destroyed last.
  CDataSet data;
  CXAxisCandleVolume axis;
  VolumeAxis(const std::vector<double>& volumes, int rightSpan, int showStart, int showEnd, double average) {
    std::vector<double> dates;
    // A plain sum, not a calendar: four bars run from 20240105 down to 20240102. Forty would reach
    // 20240141, so the date scale test writes its own dates.
    for (std::size_t i = 0; i < volumes.size(); ++i) dates.push_back(20240102 + static_cast<double>(volumes.size() - 1 - i));
    Fill(data.m_arrDate, dates);
    Fill(data.m_arrVolume, volumes);
    axis.SetDataSet(&data);
    axis.SetRightSpan(rightSpan);
    axis.SetLeftSpan(0);
    // The empty slots at the right count too: a span of 2 and four bars make slots 0 to 5.
    axis.SetTotalCnt(rightSpan + static_cast<int>(volumes.size()));
    axis.SetShowStart(showStart);
    axis.SetShowEnd(showEnd);
    double total = 0;
    for (double v : volumes) total += v;
    axis.SetVolumes(total, total, average);
  }
};

}  // namespace

TEST(CandleVolumeAxis, AnAxisWithoutVolumesMapsEverySlotToZero) {
  VolumeAxis a({}, 2, 0, 9, 0);
  const CRect r(10, 0, 410, 30);
  // Zero is the answer even though the rectangle starts at 10; it is not the left edge.
  for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(a.axis.GetPos(r, slot), 0) << slot;
}

TEST(CandleVolumeAxis, EmptySlotsAtTheRightTakeTheAverageVolume) {
  // Average 1000, two empty slots at the right: the newest bar's centre lies 2000 + V / 2 from
  // the right edge.
  VolumeAxis a({300, 500, 200, 1000}, 2, 0, 5, 1000);
  // Slots 0 and 1 take 1000 each, so slot 2 starts at 2000 and its centre is 2150; slot 3 starts
  // at 2300 and its centre is 2550.
  EXPECT_DOUBLE_EQ(a.axis.IdxToDIdx(2), 2000 + 300 / 2.0);
  EXPECT_DOUBLE_EQ(a.axis.IdxToDIdx(3), 2000 + 300 + 500 / 2.0);
  EXPECT_DOUBLE_EQ(a.axis.IdxToDIdx(6), 0) << "beyond the slots";
  // Visible: 2000 empty + 2000 of bars over 400 pixels.
  const CRect r(0, 0, 400, 30);
  EXPECT_DOUBLE_EQ(a.axis.GetFact(400), 0.1);
  EXPECT_EQ(a.axis.GetPos(r, 2), 400 - 215);
  EXPECT_EQ(a.axis.GetPos(r, 0), 400 - 50);
  // An int argument is a slot and goes to its centre; a double is a distance in volume from the
  // right edge. So slot 0 lies 500 x 0.1 = 50 pixels in, and 3000 lies 300 in.
  EXPECT_EQ(a.axis.GetPos(r, 3.0 * 1000), 400 - 300);
  EXPECT_DOUBLE_EQ(a.axis.GetSpanChange(3), 3000);

  // Pixels one to either side of each boundary. Counted from the right, the slots are 100, 100,
  // 30, 50, 20 and 100 pixels wide, which puts the boundaries at x = 300, 200, 170, 120 and 100.
  struct Case {
    int x;
    int slot;
  } const cases[] = {{399, 0}, {301, 0}, {299, 1}, {201, 1}, {199, 2}, {171, 2},
                     {169, 3}, {121, 3}, {119, 4}, {101, 4}, {99, 5},  {1, 5}};
  for (const Case& c : cases) EXPECT_EQ(a.axis.GetIdx(r, c.x), c.slot) << "x " << c.x;
  for (int slot = 2; slot <= 5; ++slot) {
    EXPECT_EQ(a.axis.DIdxToIdx(a.axis.IdxToDIdx(slot)), slot);
    EXPECT_DOUBLE_EQ(a.axis.GetDIdxOffset(a.axis.IdxToDIdx(slot)), 0);
    // Positions are whole pixels, and one pixel is worth 10 volume at 0.1 pixels a unit, so the
    // way back may be off by that much.
    EXPECT_NEAR(a.axis.GetDIdx(r, a.axis.GetPos(r, a.axis.IdxToDIdx(slot))), a.axis.IdxToDIdx(slot), 10);
  }
  EXPECT_EQ(a.axis.GetData(2000.0 + 100), "2024.01.05") << "the newest bar";
  EXPECT_EQ(a.axis.GetData(5000.0 + 1), "") << "past the oldest bar";
}

TEST(CandleVolumeAxis, ScrolledWindowCountsFromItsShowStart) {
  // Slot 0 is empty and slot 1 holds 300; the window shows slots 2 to 4. Slot 4's centre is
  // therefore 500 + 200 + 1000 / 2 = 1200 from the right edge, or 120 pixels.
  VolumeAxis a({300, 500, 200, 1000, 400}, 1, 2, 4, 480);
  const CRect r(0, 0, 170, 30);
  EXPECT_DOUBLE_EQ(a.axis.GetFact(170), 0.1) << "500 + 200 + 1000 visible";
  EXPECT_EQ(a.axis.GetPos(r, 2), 170 - 25);
  EXPECT_EQ(a.axis.GetPos(r, 4), 170 - 120);
  EXPECT_EQ(a.axis.GetIdx(r, 169), 2);
  // 100 falls in empty slot 0, which is scrolled out of the window, so the result is held at slot
  // 2.
  EXPECT_EQ(a.axis.DIdxToIdx(100), 2) << "a position right of the window belongs to its first slot";
}

TEST(CandleVolumeAxis, DateScaleMarksYearsAndMonthsWhereBarsAreWideEnough) {
  std::vector<double> volumes(40, 100.0);
  VolumeAxis a(volumes, 0, 0, 39, 100);
  std::vector<double> dates;
  // Twenty days of December, then twenty of January, give one change of year inside the window.
  // The list is built oldest first and then reversed into the order of the data set.
  for (int i = 0; i < 40; ++i) dates.push_back(i < 20 ? 20231201 + i : 20240101 + (i - 20));
  std::reverse(dates.begin(), dates.end());
  Fill(a.data.m_arrDate, dates);
  CRecordingDC dc(400, 40);
  a.axis.DrawDateAxis(&dc, CRect(0, 0, 400, 25), CRect(0, -100, 400, 25), 1);
  const std::vector<CString> texts = Texts(dc);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), CString("2024")), 2) << "a year label is drawn twice";
  a.axis.GetScaleProp().SetPropA("SCALEYEAR", "0");
  dc.ClearRecords();
  a.axis.DrawDateAxis(&dc, CRect(0, 0, 400, 25), CRect(0, -100, 400, 25), 1);
  EXPECT_FALSE(Has(Texts(dc), "2024")) << "SCALEYEAR switches the marks off";
}

// The axis keeps the room of the older bars from one push to the next: after every kind of
// change, noted or not, each slot lies where an axis given the same bars afresh puts it.
TEST(CandleVolumeAxis, PushedBarsLieWhereAFreshAxisPutsThem) {
  VolumeAxis a({300, 500, 200, 1000, 400}, 2, 0, 6, 480);
  const CRect r(0, 0, 700, 30);
  auto bars = [&] { return std::vector<double>(a.data.m_arrVolume.GetData(), a.data.m_arrVolume.GetData() + a.data.m_arrVolume.GetSize()); };
  auto checked = [&](const char* step) {
    const std::vector<double> volumes = bars();
    const int n = static_cast<int>(volumes.size());
    // The average must be the 480 that the kept axis was given, because the empty slots take it.
    // The kept axis never gets new totals, so the positions compared must come from the bars
    // themselves.
    VolumeAxis fresh(volumes, 2, 0, n + 1, 480);
    a.axis.SetTotalCnt(2 + n);
    a.axis.SetShowEnd(n + 1);
    // Valid slots are 0 to n + 1; one before them and three after check that both axes also agree
    // outside.
    for (int slot = -1; slot <= n + 4; ++slot) {
      EXPECT_DOUBLE_EQ(a.axis.IdxToDIdx(slot), fresh.axis.IdxToDIdx(slot)) << step << ", slot " << slot;
      EXPECT_EQ(a.axis.GetPos(r, slot), fresh.axis.GetPos(r, slot)) << step << ", slot " << slot;
    }
    EXPECT_DOUBLE_EQ(a.axis.GetFact(700), fresh.axis.GetFact(700)) << step;
  };
  checked("first");
  // The steps build on each other: each starts from the bars and the kept room the last one left.
  // The number noted is how many of the newest bars may differ, so two new bars and one moved make
  // 3, and -1 stands for all.
  struct Step {
    const char* name;
    void (*change)(CDataSet&);
  } const steps[] = {
      {"the newest volume moved", [](CDataSet& d) { d.m_arrVolume[0] = 900; d.SetChangedNewest(1); }},
      {"a new bar", [](CDataSet& d) { d.m_arrVolume.InsertAt(0, 70.0); d.SetChangedNewest(1); }},
      {"two new bars, the one before moved", [](CDataSet& d) {
         d.m_arrVolume[0] = 0;
         d.m_arrVolume.InsertAt(0, 50.0, 2);
         d.m_arrVolume[0] = 20;
         d.SetChangedNewest(3);
       }},
      {"two changes between looks", [](CDataSet& d) {
         d.m_arrVolume[0] = 60;
         d.SetChangedNewest(1);
         d.m_arrVolume[2] = 10;
         d.SetChangedNewest(3);
       }},
      {"every bar replaced", [](CDataSet& d) { for (INT_PTR i = 0; i < d.m_arrVolume.GetSize(); ++i) d.m_arrVolume[i] = 100 + i; d.SetChangedNewest(-1); }},
      {"the newest volume written without a note", [](CDataSet& d) { d.m_arrVolume[0] = 5; }},
      {"a bar fewer without a note", [](CDataSet& d) { d.m_arrVolume.RemoveAt(0); d.m_arrVolume[0] = 250; }},
      {"no volume at the newest", [](CDataSet& d) { d.m_arrVolume[0] = -3; d.SetChangedNewest(1); }},
  };
  for (const Step& step : steps) {
    step.change(a.data);
    checked(step.name);
  }
  // A full update may follow bars written anywhere without a note.
  a.data.m_arrVolume[3] = 777;
  // Bar 3 was changed with no note, so the full update must make the axis drop the room it kept
  // for older bars.
  a.axis.Update();
  checked("an older bar written, then a full update");
}

namespace {

// A column axis over eight daily bars, three columns: bars 7..6 rising, 5..2 falling, 1..0 falling.
template <class Axis>
struct ColumnAxis {
  CDataSet data;
  Axis axis;
  explicit ColumnAxis(int rightSpan = 1) {
    Fill(data.m_arrDate, {20240110, 20240109, 20240108, 20240105, 20240104, 20240103, 20231229, 20231228});
    Fill(data.m_arrTime, {153000, 150000, 143000, 140000, 133000, 130000, 123000, 120000});
    axis.SetDataSet(&data);
    axis.SetRightSpan(rightSpan);
    axis.SetLeftSpan(0);
    // Columns are appended oldest first, each with its direction, first bar and last bar; bar 0 is
    // the newest, so indices fall. With a right span of 1, the last column appended becomes slot
    // 1.
    axis.AppendColumn(1, 7, 6);
    axis.AppendColumn(2, 5, 2);
    axis.AppendColumn(2, 1, 0);
    axis.SetTotalCnt(rightSpan + 3);
    axis.SetShowStart(0);
    axis.SetShowEnd(rightSpan + 2);
  }
};

}  // namespace

TEST(ColumnAxes, SlotsShowColumnsNewestFirstWithTheirBarRanges) {
  ColumnAxis<CXAxisPointAndFigure> pf;
  struct Case {
    int slot;
    const char* label;
  } const cases[] = {{0, ""},
                     {1, "2024.01.09 - 2024.01.10"},
                     {2, "2024.01.03 - 2024.01.08"},
                     {3, "2023.12.28 - 2023.12.29"},
                     {4, ""}};
  for (const Case& c : cases) EXPECT_EQ(pf.axis.GetData(c.slot), c.label) << c.slot;
  pf.axis.SetPropA("SCALETYPE", "1");
  EXPECT_EQ(pf.axis.GetData(3), "12:00:00 - 12:30:00");

  ColumnAxis<CXAxisThreeLineBreak> tlb;
  EXPECT_EQ(tlb.axis.GetData(1), "2024.01.09 - 2024.01.10") << "same direction: its own first bar";
  // Slot 2 falls after a rising line, so its range opens at bar 6, 2023.12.29, and not at its own
  // bar 5. Slot 1 falls like slot 2 and keeps its own bar 1.
  EXPECT_EQ(tlb.axis.GetData(2), "2023.12.29 - 2024.01.08") << "a turn starts at the line before's last bar";
  EXPECT_EQ(tlb.axis.GetData(3), "2023.12.28 - 2023.12.29");
  // The date of a column is that of its last bar, here bar 2.
  EXPECT_EQ(tlb.axis.GetDate(2), 20240108);
  EXPECT_EQ(tlb.axis.GetDate(0), -1) << "the right span";
  EXPECT_EQ(tlb.axis.GetDate(4), -1);

  tlb.axis.RemoveAllColumns();
  EXPECT_EQ(tlb.axis.GetColumnCnt(), 0);
  EXPECT_EQ(tlb.axis.GetData(1), "");
}

TEST(ColumnAxes, PointAndFigurePositionsAreSlotRightEdges) {
  ColumnAxis<CXAxisPointAndFigure> pf;
  CXAxis plain;
  plain.SetShowStart(0);
  plain.SetShowEnd(3);
  EXPECT_EQ(pf.axis.GetPos(400, 100.0, 1), 300) << "no half slot";
  // The plain axis adds half a slot to reach the centre: 400 - 1.5 x 100 = 250. Point and figure
  // needs slot 1.5 for the same pixel.
  EXPECT_EQ(plain.GetPos(400, 100.0, 1), 250);
  EXPECT_EQ(pf.axis.GetPos(400, 100.0, 1.5), 250);
}

TEST(ColumnAxes, PointAndFigureScalesYearsOnDatesAndNothingOnTimes) {
  ColumnAxis<CXAxisPointAndFigure> pf;
  // Wide enough for both end labels (each names two dates) and the year marks between them.
  CRecordingDC dc(1220, 40);
  pf.axis.Draw(&dc, CRect(0, 0, 1200, 25), CRect(0, -100, 1200, 25), 1);
  const std::vector<CString> texts = Texts(dc);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), CString("2024")), 2);
  EXPECT_TRUE(Has(texts, "2023.12.28 - 2023.12.29")) << "the left end label";
  EXPECT_TRUE(Has(texts, "2024.01.09 - 2024.01.10")) << "the right end label";
  EXPECT_EQ(dc.Find("Rectangle").size(), 2u) << "end labels are boxed";

  // Narrower, a label that would cover another is left out; the end labels come first, the
  // newest column's before the oldest's.
  dc.ClearRecords();
  pf.axis.Draw(&dc, CRect(0, 0, 400, 25), CRect(0, -100, 400, 25), 1);
  EXPECT_TRUE(Has(Texts(dc), "2024.01.09 - 2024.01.10"));
  EXPECT_FALSE(Has(Texts(dc), "2024"));
  dc.ClearRecords();
  pf.axis.Draw(&dc, CRect(0, 0, 240, 25), CRect(0, -100, 240, 25), 1);
  EXPECT_TRUE(Has(Texts(dc), "2024.01.09 - 2024.01.10"));
  EXPECT_FALSE(Has(Texts(dc), "2023.12.28 - 2023.12.29")) << "no room for both";

  pf.axis.SetPropA("SCALETYPE", "1");
  dc.ClearRecords();
  pf.axis.Draw(&dc, CRect(0, 0, 400, 25), CRect(0, -100, 400, 25), 1);
  EXPECT_TRUE(dc.GetRecords().empty()) << "a time scale draws nothing";
}

TEST(ColumnAxes, ThreeLineBreakMarksBoundariesAndEndPosts) {
  ColumnAxis<CXAxisThreeLineBreak> tlb;
  tlb.axis.GetScaleProp().SetPropA("GRIDYEAR", "1");
  CRecordingDC dc(2020, 40);
  tlb.axis.Draw(&dc, CRect(0, 0, 2000, 25), CRect(0, -100, 2000, 25), 1);
  const std::vector<CString> texts = Texts(dc);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), CString("2024")), 2);
  EXPECT_TRUE(Has(texts, "2023.12.28 - 2023.12.29"));
  dc.ClearRecords();
  tlb.axis.Draw(&dc, CRect(0, 0, 400, 25), CRect(0, -100, 400, 25), 1);
  // Slot 2 is the first line of 2024: its left boundary at x - half a slot (slots 99.75 wide).
  const std::vector<GdiRecord> lines = dc.Find("Line");
  // Slot 2's centre is 2.5 x 99.75 = 249.375 from the right, cut to 249, and half a slot is
  // 49.875, cut to 49, so the line stands at x = 102. It runs from the top of the graph to the
  // bottom of the axis.
  const bool grid = std::any_of(lines.begin(), lines.end(), [](const GdiRecord& l) {
    return l.coords[1] == -100 && l.coords[0] == 400 - 249 - 49 && l.coords[3] == 25;
  });
  EXPECT_TRUE(grid) << "the year grid line on the boundary";
}

TEST(ReverseCurveAxis, LabelsInWholeNumbersThousandsAndMillions) {
  // The unit follows the range, not the value, so 500 on a range of 2,500,000 reads "0 K".
  // Fractions are cut towards zero without leaving "-0", yet 9.999 is near enough to 10 to read
  // "10".
  struct Case {
    double minimum, maximum, value;
    const char* label;
  } const cases[] = {
      {0, 2500000, 2000000, "2,000 K"}, {0, 2500000, 500, "0 K"},      {0, 900000, 900000, "900,000"},
      {0, 900000, -0.4, "0"},           {0, 900000, 1234.56, "1,234"}, {-5000, 5000, -1234.5, "-1,234"},
      {0, 3e9, 2.5e9, "2,500 M"},       {0, 10, 9.999, "10"},
  };
  for (const Case& c : cases) {
    CXAxisReverseCurve axis;
    axis.SetValueRange(c.minimum, c.maximum);
    EXPECT_EQ(axis.GetData(c.value), c.label) << c.minimum << ".." << c.maximum << " " << c.value;
  }
}

TEST(ReverseCurveAxis, ValuesMapLeftToRight) {
  CXAxisReverseCurve axis;
  EXPECT_EQ(axis.GetIndexing(), 0);
  axis.SetValueRange(100, 300);
  const CRect r(50, 0, 450, 30);
  EXPECT_DOUBLE_EQ(axis.GetFact(400), 2);
  EXPECT_EQ(axis.GetPos(r, 100.0), 50);
  EXPECT_EQ(axis.GetPos(r, 250.0), 350);
  // This form starts from the right edge: 450 - (300 - 250) x 2 = 350.
  EXPECT_EQ(axis.GetPos(450, 2.0, 250.0), 350);
  EXPECT_DOUBLE_EQ(axis.GetDIdx(r, 350), 250);
  // One pixel in is 100 + 1 / 2 = 100.5, cut to 100.
  EXPECT_EQ(axis.GetIdx(r, 51), 100);
  axis.SetValueRange(7, 7);
  EXPECT_DOUBLE_EQ(axis.GetFact(400), 0) << "an empty range does not divide by zero";
  EXPECT_DOUBLE_EQ(axis.GetDIdx(r, 350), 7);
}

TEST(ReverseCurveAxis, ScaleStepsAtTwoFiveOrTenTimesAPowerOfTen) {
  CXAxisReverseCurve axis;
  axis.SetValueRange(0, 2500000);
  CRecordingDC dc(420, 40);
  axis.Draw(&dc, CRect(0, 0, 400, 25), CRect(0, -100, 400, 25), 1);
  EXPECT_EQ(Texts(dc), (std::vector<CString>{"0 K", "500 K", "1,000 K", "1,500 K", "2,000 K", "2,500 K"}));
  EXPECT_TRUE(dc.Find("Line").size() == 6u) << "ticks only without grid lines";
  // Narrower, the last label kept inside the axis would cover its neighbour: it is left out.
  dc.ClearRecords();
  axis.Draw(&dc, CRect(0, 0, 300, 25), CRect(0, -100, 300, 25), 1);
  EXPECT_EQ(Texts(dc), (std::vector<CString>{"0 K", "500 K", "1,000 K", "1,500 K", "2,000 K"}));
  EXPECT_EQ(dc.Find("Line").size(), 6u) << "every tick stays";

  axis.SetValueRange(13, 187);
  axis.GetScaleProp().SetPropA("GRIDTIME", "1");
  dc.ClearRecords();
  axis.Draw(&dc, CRect(0, 0, 300, 25), CRect(0, -100, 300, 25), 1);
  // Steps of 50 start at the first multiple inside the range: 13 to 187 holds 50, 100 and 150,
  // while 0 and 200 lie outside.
  EXPECT_EQ(Texts(dc), (std::vector<CString>{"50", "100", "150"}));
  EXPECT_EQ(dc.Find("Line").size(), 6u) << "a tick and a dotted grid line each";
}
