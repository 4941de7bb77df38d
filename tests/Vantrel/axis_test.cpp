// X and Y axes: the slot model and its labels, window moves, zooms and real-time growth, the
// week ends, the Y mapping (linear, logarithmic, inverted), label steps, units and formatting,
// and the marks the X scales draw, checked on a recording DC.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ColorContrast.h"
#include "ResourceFactory.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "platform/dcrecord.h"
#include "platform/gdi.h"

namespace {

void Fill(CSeries& series, const std::vector<double>& values) {
  series.SetSize(static_cast<INT_PTR>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) series[static_cast<INT_PTR>(i)] = values[i];
}

// An axis over `bars` bars with the window and spans given.
struct Axis {
  CDataSet data;
  CXAxis axis;
  Axis(int bars, int showStart, int showEnd, int rightSpan = 0, int leftSpan = 0) {
    axis.SetDataSet(&data);
    axis.SetRightSpan(rightSpan);
    axis.SetLeftSpan(leftSpan);
    axis.SetTotalCnt(leftSpan + bars + rightSpan);
    axis.SetShowStart(showStart);
    axis.SetShowEnd(showEnd);
  }
};

// `bars` minute bars from 2024-01-02 00:00, oldest first.
void MinuteBars(int bars, std::vector<double>& dates, std::vector<double>& times) {
  for (int m = 0; m < bars; ++m) {
    dates.push_back(20240102 + m / 1440);
    times.push_back((m % 1440) / 60 * 10000 + (m % 60) * 100);
  }
}

// The axis's data set holding those bars newest first, as a data set keeps them (the vectors are
// turned round to that order too), on a time scale.
void ShowOnTimeScale(Axis& a, std::vector<double>& dates, std::vector<double>& times) {
  std::reverse(dates.begin(), dates.end());
  std::reverse(times.begin(), times.end());
  Fill(a.data.m_arrDate, dates);
  Fill(a.data.m_arrTime, times);
  a.axis.Update();
  a.axis.SetPropScaleType(CString::Formatted("%d", XSCALE_TIME));
}

}  // namespace

TEST(XAxisModel, NewAxisAndItsProperties) {
  CXAxis axis;
  EXPECT_EQ(axis.GetShowStart(), 0);
  EXPECT_EQ(axis.GetShowEnd(), 0);
  EXPECT_EQ(axis.GetTotalCnt(), 0);
  EXPECT_EQ(axis.GetRightSpan(), 20);
  EXPECT_EQ(axis.GetPropA("SCALEPROP.SCALEWEEK"), "0");
}

TEST(XAxisModel, SlotsMapToPixelsFromTheRightEdge) {
  Axis a(100, 0, 9);
  const CRect r(0, 0, 100, 50);
  EXPECT_DOUBLE_EQ(a.axis.GetFact(100), 10);
  EXPECT_EQ(a.axis.GetPos(r, 0), 95);
  EXPECT_EQ(a.axis.GetPos(r, 9), 5);
  EXPECT_EQ(a.axis.GetPos(r, 2.25), 73);
  EXPECT_EQ(a.axis.GetIdx(r, 94), 0);
  EXPECT_EQ(a.axis.GetIdx(r, 89), 1);
  EXPECT_DOUBLE_EQ(a.axis.GetDIdx(r, 95), 0);
  EXPECT_EQ(a.axis.DIdxToIdx(1.5), 2);
}

TEST(XAxisModel, LabelsOfDatesTimesAndTheRightSpan) {
  Axis a(3, 0, 10, 20);
  Fill(a.data.m_arrDate, {20240105, 20240104, 20240103});
  Fill(a.data.m_arrTime, {999999, 93000, 90015});
  EXPECT_EQ(a.axis.GetData(20), "2024.01.05");
  EXPECT_EQ(a.axis.GetData(3), "2024.01.05 +17");
  EXPECT_EQ(a.axis.GetData(23), "") << "outside the bars";
  EXPECT_EQ(a.axis.GetDate(21), 20240104);
  EXPECT_EQ(a.axis.GetDate(2), -1);
  a.axis.SetPropA("SCALETYPE", "1");
  EXPECT_EQ(a.axis.GetData(20), "Close");
  EXPECT_EQ(a.axis.GetData(22), "01.03 09:00:15");
  a.data.m_arrDate[1] = 20241304;
  EXPECT_EQ(a.axis.GetData(21), " 09:30:00") << "a month of 13 gives no month.day";
}

TEST(XAxisModel, ABarIsFoundByItsDateAndTime) {
  struct Case {
    int date, time;
    int found;  // 0 for none
    double slot;
  };
  // Daily bars, newest first, two slots of right span: the oldest bar is found as well as the
  // others; a day between two bars gives the newer bar; days outside the bars give none.
  Axis daily(3, 0, 10, 2);
  Fill(daily.data.m_arrDate, {20240105, 20240104, 20240101});
  const Case days[] = {{20240105, 0, 1, 2}, {20240104, 0, 1, 3}, {20240101, 0, 1, 4},
                       {20240102, 0, 1, 3}, {20231231, 0, 0, 0}, {20240106, 0, 0, 0}};
  for (const Case& c : days) {
    double slot = -1;
    EXPECT_EQ(daily.axis.GetDIdx(c.date, c.time, slot), c.found) << c.date;
    if (c.found) EXPECT_DOUBLE_EQ(slot, c.slot) << c.date;
  }
  // Minute bars over two days: each bar by its own date and time, the newest and the oldest too.
  Axis minutes(4, 0, 10, 2);
  Fill(minutes.data.m_arrDate, {20240105, 20240105, 20240104, 20240104});
  Fill(minutes.data.m_arrTime, {93000, 91500, 153000, 151500});
  minutes.axis.SetPropA("SCALETYPE", "1");
  const Case moments[] = {{20240105, 93000, 1, 2},  {20240105, 91500, 1, 3}, {20240104, 153000, 1, 4},
                          {20240104, 151500, 1, 5}, {20240105, 90000, 1, 3}, {20240104, 150000, 0, 0},
                          {20240105, 94500, 0, 0}};
  for (const Case& c : moments) {
    double slot = -1;
    EXPECT_EQ(minutes.axis.GetDIdx(c.date, c.time, slot), c.found) << c.date << " " << c.time;
    if (c.found) EXPECT_DOUBLE_EQ(slot, c.slot) << c.date << " " << c.time;
  }
}

TEST(XAxisModel, ZoomScrollAndShowCount) {
  {
    Axis a(100, 0, 9);
    a.axis.ShowScale(100);
    EXPECT_EQ(a.axis.GetShowStart(), 6) << "four slots stay";
    a.axis.ShowScale(-50);
    EXPECT_EQ(a.axis.GetShowStart(), 0);
  }
  {
    Axis a(98, 5, 95);
    a.axis.ShowMove(5);
    EXPECT_EQ(a.axis.GetShowEnd(), 97);
    EXPECT_EQ(a.axis.GetShowStart(), 7);
    a.axis.ShowMove(-100);
    EXPECT_EQ(a.axis.GetShowStart(), 0);
    EXPECT_EQ(a.axis.GetShowEnd(), 90);
  }
  {
    Axis a(50, 0, 40);
    a.axis.SetShowCount("2");
    EXPECT_EQ(a.axis.GetShowStart(), 0);
    EXPECT_EQ(a.axis.GetShowEnd(), 3);
  }
  {
    CXAxis loaded;  // read from a form before any data: the count waits for the first bars
    loaded.SetShowCount("120");
    loaded.UpdateAxisEx(0, 505, 506, 2);
    EXPECT_EQ(loaded.GetShowStart(), 0);
    EXPECT_EQ(loaded.GetShowEnd(), 119);
    loaded.UpdateAxisEx(0, 506, 507, 2);
    EXPECT_EQ(loaded.GetShowEnd(), 119) << "only the first data takes it";
  }
}

TEST(XAxisModel, RealTimeBarsMoveTheWindowOrJoinIt) {
  Axis moving(100, 5, 50);
  moving.axis.SetPendingNewBars(3);
  moving.axis.RTUpdate(1);
  EXPECT_EQ(moving.axis.GetShowStart(), 8);
  EXPECT_EQ(moving.axis.GetShowEnd(), 53);
  EXPECT_EQ(moving.axis.GetTotalCnt(), 103);
  EXPECT_EQ(moving.axis.GetPendingNewBars(), 0);
  Axis all(100, 0, 99);
  all.axis.SetPendingNewBars(1);
  all.axis.RTUpdate(1);
  EXPECT_EQ(all.axis.GetShowEnd(), 100) << "a window that showed every bar keeps doing so";
}

TEST(XAxisModel, UpdateAxisExClipsOrResets) {
  Axis a(100, 10, 30, 20);
  a.axis.UpdateAxisEx(0, 60, 120, 2);
  EXPECT_EQ(a.axis.GetShowStart(), 10);
  EXPECT_EQ(a.axis.GetShowEnd(), 30);
  a.axis.SetShowStart(0);
  a.axis.SetShowEnd(15);
  a.axis.UpdateAxisEx(0, 60, 120, 2);
  EXPECT_EQ(a.axis.GetShowEnd(), 60) << "a window ending inside the right span is reset";
}

TEST(XAxisModel, WeekEndIsTheSundayOfTheBarsWeek) {
  using namespace std::chrono;
  for (int offset = 0; offset < 800; offset += 3) {
    const year_month_day day = sys_days(2023y / January / 1) + days(offset);
    const int yyyymmdd = int(day.year()) * 10000 + int(unsigned(day.month())) * 100 + int(unsigned(day.day()));
    const weekday w(sys_days{day});
    const year_month_day sunday = sys_days{day} + days((7 - w.c_encoding()) % 7);
    const int expected = int(sunday.year()) * 10000 + int(unsigned(sunday.month())) * 100 + int(unsigned(sunday.day()));
    EXPECT_EQ(CXAxis::GetNextFriday(yyyymmdd), expected) << yyyymmdd;
  }
}

TEST(XAxisModel, TimeHelpers) {
  EXPECT_EQ(CXAxis::TimeToVal(10203), 3723);
  EXPECT_EQ(CXAxis::ValToTime(3723), 10203);
  int a, b, c;
  CXAxis::DateSubdivision(20240131, a, b, c);
  EXPECT_EQ(a * 10000 + b * 100 + c, 20240131);
  EXPECT_TRUE(CXAxis::ChkSpecialTime(999999));
}

TEST(YAxisModel, MappingLinearLogInverted) {
  CYAxis axis;
  axis.UpdateAxis(100, 200);
  const CRect r(0, 0, 50, 100);
  EXPECT_EQ(axis.GetPos(r, 100), 100);
  EXPECT_EQ(axis.GetPos(r, 200), 0);
  EXPECT_DOUBLE_EQ(axis.GetVal(r, 50), 150);
  axis.SetPropA("INVERSION", "1");
  EXPECT_EQ(axis.GetPos(r, 200), 100);
  EXPECT_DOUBLE_EQ(axis.GetVal(r, 100), 200);
  axis.SetPropA("INVERSION", "0");
  axis.SetPropA("APPLYLOG", "1");
  EXPECT_NEAR(axis.GetPos(r, std::sqrt(100.0 * 200.0)), 50, 1) << "the geometric middle lies halfway";
  axis.UpdateAxis(0, 200);
  EXPECT_EQ(axis.GetPropA("APPLYLOG"), "0") << "a range reaching 0 is not logarithmic";
  axis.UpdateAxis(5, 5);
  EXPECT_EQ(axis.GetPos(r, 5), 100) << "an empty range maps to the bottom";
  EXPECT_DOUBLE_EQ(axis.GetVal(r, 10), 5);

  CYAxis loaded;  // a logarithmic axis read from a form keeps the switch until its first range
  loaded.SetPropA("APPLYLOG", "1");
  EXPECT_EQ(loaded.GetPropA("APPLYLOG"), "1");
  loaded.UpdateAxis(100, 200);
  EXPECT_NEAR(loaded.GetPos(r, std::sqrt(100.0 * 200.0)), 50, 1);
}

// A point placed with the mouse keeps its value as the row's; drawn again, and moved a row by
// the arrow keys, it must come back to that row (truncation took some rows to the one below).
TEST(YAxisModel, AValueReadFromARowMapsBackToThatRow) {
  const CRect r(1, 14, 573, 253);
  for (const char* inversion : {"0", "1"})
    for (const char* log : {"0", "1"}) {
      CYAxis axis;
      axis.SetPropA("INVERSION", inversion);
      axis.SetPropA("APPLYLOG", log);
      axis.UpdateAxis(85300, 109000);
      for (int y = r.top; y <= r.bottom; ++y)
        EXPECT_EQ(axis.GetPos(r, axis.GetVal(r, y)), y) << "inversion " << inversion << " log " << log;
    }
}

TEST(YAxisModel, UnitsAndFormatting) {
  struct Case {
    double low, high;
    const char* suffix;
  };
  for (const Case& c : {Case{0, 900000, ""}, Case{1000000, 3000000, " K"}, Case{1e9, 3e9, " M"}}) {
    CYAxis axis;
    axis.UpdateAxis(c.low, c.high);
    EXPECT_EQ(axis.GetLabelSuffix(), c.suffix) << c.high;
  }
  CYAxis axis;
  axis.UpdateAxis(1000000, 3000000);
  EXPECT_EQ(axis.GetFormattedStrShort(2000000), "2,000 K");
  CYAxis price;
  price.SetPriceUnit(0.01);
  price.SetPropA("SCALETYPE", "3");
  EXPECT_EQ(price.GetFormattedStr(1234.5), "1,234.50");
  price.SetPropA("SCALETYPE", "0");
  EXPECT_EQ(price.GetFormattedStr(1234.5), "1,234");
  EXPECT_EQ(price.GetFormattedStr(CHART_NODATA), "");
}

namespace {

std::vector<int> LabelRows(CRecordingDC& dc) {
  std::vector<int> rows;
  for (const GdiRecord& text : dc.Find("Text")) rows.push_back(text.coords[1]);
  return rows;
}

}  // namespace

TEST(YAxisDrawing, LabelsAtRoundStepsInsideTheColumn) {
  CYAxis axis;
  axis.UpdateAxis(0, 10000);
  CRecordingDC dc(100, 300);
  const int h = dc.GetTextExtent("0").cy;
  // A column tall enough for exactly 7 labels: a rough step of 1428 rounds to 2000.
  const CRect column(0, 0, 60, 7 * (h + 14));
  axis.Draw(&dc, column, column, 1);
  std::vector<CString> texts;
  for (const GdiRecord& text : dc.Find("Text")) texts.push_back(text.text);
  EXPECT_EQ(texts, (std::vector<CString>{"0", "2,000", "4,000", "6,000", "8,000", "10,000"}));
  EXPECT_EQ(LabelRows(dc).size(), 6u);
  EXPECT_EQ(dc.Find("Line").size(), 6u) << "one tick a label, no grid without GRID";
}

// A short pane asks for two labels; a step that then holds one multiple of the range only (a
// weekly volume of 0 to 4,026,000 gives a rough step of 2,013,000 and the step 5,000,000) turns
// finer until two values are labelled.
TEST(YAxisDrawing, AShortColumnStillLabelsTwoValues) {
  struct Case {
    double low, high;
    std::vector<CString> labels;
  };
  const Case cases[] = {
      {0, 4026000, {"0", "2,000 K", "4,000 K"}},
      {0, 10000, {"0", "5,000", "10,000"}},
      {0, 1, {"0", "1"}},
      {-1200, 900, {"-1,000", "0"}},
  };
  for (const Case& c : cases) {
    CYAxis axis;
    axis.UpdateAxis(c.low, c.high);
    CRecordingDC dc(100, 300);
    const int h = dc.GetTextExtent("0").cy;
    // Room for two labels only, and height enough to set them apart.
    const CRect column(0, 0, 90, 3 * (h + 14) - 1);
    axis.Draw(&dc, column, column, 1);
    std::vector<CString> texts;
    for (const GdiRecord& text : dc.Find("Text")) texts.push_back(text.text);
    EXPECT_EQ(texts, c.labels) << c.low << " to " << c.high;
  }
}

TEST(XAxisDrawing, OneBarDrawsNothing) {
  Axis a(1, 0, 0);
  Fill(a.data.m_arrDate, {20240105});
  CRecordingDC dc(300, 40);
  a.axis.Draw(&dc, CRect(0, 0, 300, 25), CRect(0, -200, 300, 25), 1);
  EXPECT_TRUE(dc.GetRecords().empty());
}

namespace {

// Daily bars Monday to Friday from 2024-01-29 for `bars` bars, newest first.
void Weekdays(CDataSet& data, int bars) {
  using namespace std::chrono;
  std::vector<double> dates;
  sys_days day = sys_days(2024y / January / 29);
  while (static_cast<int>(dates.size()) < bars) {
    const weekday w(day);
    if (w != Saturday && w != Sunday) {
      const year_month_day d(day);
      dates.push_back(int(d.year()) * 10000 + int(unsigned(d.month())) * 100 + int(unsigned(d.day())));
    }
    day += days(1);
  }
  std::reverse(dates.begin(), dates.end());
  Fill(data.m_arrDate, dates);
}

// The texts the date scale writes, by their pixel width of a bar.
std::vector<CString> DateMarks(int termType, int barWidth, int bars) {
  Axis a(bars, 0, bars - 1);
  Weekdays(a.data, bars);
  a.axis.GetScaleProp().SetPropA("SCALEWEEK", "1");
  a.axis.GetScaleProp().SetPropA("BOXLEFT", "0");
  a.axis.GetScaleProp().SetPropA("BOXRIGHT", "0");
  CRecordingDC dc(bars * barWidth + 10, 40);
  // The term type comes from a request in a sheet; the week ends from Update.
  a.axis.Update();
  a.axis.SetTermType(termType);
  a.axis.Draw(&dc, CRect(0, 0, bars * barWidth, 25), CRect(0, -100, bars * barWidth, 25), 1);
  std::vector<CString> texts;
  for (const GdiRecord& text : dc.Find("Text")) texts.push_back(text.text);
  return texts;
}

}  // namespace

TEST(XAxisDrawing, MonthAndWeekMarksFollowTheBarWidthAndPeriod) {
  const auto has = [](const std::vector<CString>& texts, const char* text) {
    return std::find(texts.begin(), texts.end(), CString(text)) != texts.end();
  };
  // 60 weekdays from January 29: February, March and April begin inside.
  const std::vector<CString> narrow = DateMarks(2, 10, 60);
  EXPECT_TRUE(has(narrow, "03")) << "month marks at 10 pixels a bar";
  EXPECT_FALSE(has(narrow, "09")) << "no week marks below 13 pixels";
  const std::vector<CString> wide = DateMarks(2, 13, 60);
  EXPECT_TRUE(has(wide, "03"));
  EXPECT_TRUE(has(wide, "09")) << "Friday February 9 ends its week";
  EXPECT_FALSE(has(DateMarks(1, 10, 60), "03")) << "term 1 shows months only above 12 pixels";
  EXPECT_TRUE(has(DateMarks(1, 13, 60), "03"));
  const std::vector<CString> yearsOnly = DateMarks(0, 13, 60);
  EXPECT_FALSE(has(yearsOnly, "03"));
  EXPECT_FALSE(has(yearsOnly, "09"));
}

TEST(XAxisDrawing, ValueScaleLabelsRoundHundredths) {
  Axis a(11, 0, 10);
  std::vector<double> values;
  for (int i = 0; i <= 10; ++i) values.push_back(200.0 - i * 10.0);
  Fill(a.data.m_arrDate, values);
  a.axis.SetPropA("SCALETYPE", "3");
  CRecordingDC dc(420, 40);
  a.axis.Draw(&dc, CRect(0, 0, 400, 25), CRect(0, -100, 400, 25), 1);
  std::vector<CString> labels;
  for (const GdiRecord& text : dc.Find("Text"))
    if (text.text.Find('.') > 0 && text.text.GetLength() <= 6) labels.push_back(text.text);
  // Steps of 20 between the boxed ends; a step whose label would meet an end label is left out.
  const std::vector<CString> steps{"100.00", "120.00", "140.00", "160.00", "180.00", "200.00"};
  ASSERT_GE(labels.size(), 4u);
  for (const CString& label : labels) EXPECT_NE(std::find(steps.begin(), steps.end(), label), steps.end()) << label.str();
  EXPECT_NE(std::find(labels.begin(), labels.end(), CString("100.00")), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), CString("200.00")), labels.end());
}

// The dates at both ends of a date scale stand in boxes of the theme's scale-box colour: their
// text takes the axis's text colour, which each theme makes readable there, and black or white
// on a box colour of the chart's own that the axis colour would not read on.
TEST(XAxisDrawing, EndDatesReadOnTheirBoxesInEveryTheme) {
  const struct {
    const char* theme;
    const char* box;  // the chart's own box colour, or null for the theme's
  } cases[] = {{"Resource", nullptr}, {"Resource1", nullptr}, {"Resource2", nullptr}, {"Resource3", nullptr},
               {"Resource", "#202020"}, {"Resource1", "#F0F0F0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.theme) + " " + (c.box ? c.box : "theme box"));
    ASSERT_TRUE(CResourceFactory::OnThemeChange(c.theme));
    Axis a(20, 0, 19);
    Weekdays(a.data, 20);
    if (c.box) {
      a.axis.GetScaleProp().SetPropA("BGCOLORLEFT", c.box);
      a.axis.GetScaleProp().SetPropA("BGCOLORRIGHT", c.box);
    }
    CRecordingDC dc(420, 40);
    a.axis.Draw(&dc, CRect(0, 0, 400, 25), CRect(0, -100, 400, 25), 1);
    std::vector<GdiRecord> texts;
    for (const GdiRecord& r : dc.GetRecords())
      if ((r.op == "Text" || r.op == "ExtText") && !r.text.IsEmpty()) texts.push_back(r);
    // The end labels are drawn last, over their filled boxes.
    ASSERT_GE(texts.size(), 2u);
    for (std::size_t i = texts.size() - 2; i < texts.size(); ++i) {
      const GdiRecord& end = texts[i];
      EXPECT_EQ(end.bkColor, a.axis.GetScaleProp().GetLeftBoxColor()) << end.text.str();
      EXPECT_GE(rastwick::Contrast(end.textColor, end.bkColor), rastwick::kReadableContrast) << end.text.str();
      if (!c.box) EXPECT_EQ(end.textColor, CResourceFactory::GetColor(28)) << "the axis's text colour";
    }
  }
  CResourceFactory::OnThemeChange("Resource");
}

// Minute bars nearly three to a pixel over three days: only new days are marked, where a bar's time made
// whole falls below the one before it. A time a hair below the last one that makes the same whole
// minute (a fraction left by a price source) starts no day.
TEST(XAxisDrawing, DenseMinuteBarsMarkEachNewDayOnly) {
  const int bars = 3 * 1440;
  Axis a(bars, 0, bars - 1);
  std::vector<double> dates, times;
  MinuteBars(bars, dates, times);
  times[700] = 113959.9;  // the next bar, 114000, stays above it
  times[701] = 113959.6;  // lower, but 113960 made whole as the bar before
  ShowOnTimeScale(a, dates, times);
  a.axis.GetScaleProp().SetPropA("BOXLEFT", "0");
  a.axis.GetScaleProp().SetPropA("BOXRIGHT", "0");
  CRecordingDC dc(1610, 40);
  a.axis.Draw(&dc, CRect(0, 0, 1600, 25), CRect(0, -100, 1600, 25), 1);
  std::vector<CString> texts;
  for (const GdiRecord& text : dc.Find("Text")) texts.push_back(text.text);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), CString("01.03")), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), CString("01.04")), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), CString("01.02")), 0);
}

namespace {

// What a drawing put out, one line a record: enough to tell two drawings apart.
std::vector<std::string> Drawn(const CRecordingDC& dc) {
  std::vector<std::string> out;
  for (const GdiRecord& r : dc.GetRecords()) {
    std::string line = r.op.str() + " " + r.text.str() + " " + std::to_string(r.penColor);
    for (int v : r.coords) line += " " + std::to_string(v);
    out.push_back(line);
  }
  return out;
}

}  // namespace

// The time scale keeps the marks it found while pushes change only the newest bars, and walks
// again from the newest bar that stayed: after each push (a price only, the newest time into the
// next day and back, a newest bar without a time and back, two pushes before one paint, pushes
// it was not told of, a change of any bar) it draws what a scale that walks every bar draws,
// with minute bars many to a pixel (days marked) and a few to a pixel (hours and minutes).
TEST(XAxisDrawing, PushesToTheNewestBarsDrawWhatAWalkOfEveryBarDraws) {
  for (const int bars : {3 * 1440, 300}) {
    Axis a(bars, 0, bars - 1);
    std::vector<double> dates, times;
    MinuteBars(bars, dates, times);
    ShowOnTimeScale(a, dates, times);
    const CRect strip(0, 0, 1600, 25), frame(0, -100, 1600, 25);
    auto draw = [&] {
      CRecordingDC dc(1610, 40);
      a.axis.Draw(&dc, strip, frame, 1);
      return Drawn(dc);
    };
    draw();
    // A push: the newest bars' times set (none: unchanged) and the data set told how many changed.
    auto push = [&](std::vector<double> newest, int changed, bool told = true) {
      for (std::size_t k = 0; k < newest.size(); ++k) a.data.m_arrTime[static_cast<INT_PTR>(k)] = newest[k];
      a.data.SetChangedNewest(changed);
      if (told) a.axis.RTUpdate(1);
    };
    const double t0 = times[0], t1 = times[1];
    struct Step {
      const char* what;
      std::function<void()> change;
    };
    const Step steps[] = {
        {"a price", [&] { push({}, 1); }},
        {"the newest time into the next day", [&] { push({0}, 1); }},
        {"back", [&] { push({t0}, 1); }},
        {"the two newest times", [&] { push({0, 0}, 2); }},
        {"back, two pushes before a paint", [&] { push({t0}, 1), push({t0, t1}, 2); }},
        {"the newest bar without a time", [&] { push({CHART_NODATA}, 1); }},
        {"back", [&] { push({t0}, 1); }},
        {"pushes not told of", [&] { push({0}, 1, false), push({0}, 1, false); }},
        {"back, any bar", [&] { push({t0}, -1); }},
    };
    for (const Step& step : steps) {
      step.change();
      const std::vector<std::string> pushed = draw();
      a.axis.Update();  // a full update: every bar walked
      const std::vector<std::string> whole = draw();
      EXPECT_EQ(pushed, whole) << bars << " bars, after " << step.what;
      EXPECT_FALSE(pushed.empty());
    }
  }
}
