// Drawing tools: anchors written as the dates of their bars and found again after bars arrive,
// the TRENDLINE properties, cloning, shifting, and the interaction every kind shares.
#include <gtest/gtest.h>

#include <cstdio>

#include "XAxis.h"
#include "YAxis.h"
#include "tools/TrendLineBase.h"
#include "vantrel_test_util.h"

using vantrel_test::Pane;

namespace {

const char* kCandles = "<GRAPH IDX='0' DATATYPE='Candle' XAXIS='0' YAXIS='0'/>";

// A pane of candles with a tool of a kind attached to it.
struct ToolPane : Pane {
  explicit ToolPane(int bars = 60) : Pane(kCandles, bars) {}
  CXAxis* X() { return frame->GetXAxis(); }
  CYAxis* Y() { return frame->GetYAxis(); }
  CTrendLineBase* Add(int type, double startIdx, double startVal, double endIdx, double endVal) {
    CTrendLineBase* tool = vantrel::NewTrendLine(type);
    tool->Attach(sheet, X(), Y(), frame);
    tool->SetStartPos(startIdx, startVal);
    tool->SetEndPos(endIdx, endVal);
    sheet->AppendTrendLine(tool, 0);
    frame->AppendProperty(tool, 1);
    return tool;
  }
  // Bars are dated 20240101 + i, oldest first; the newest of n bars is 20240101 + n - 1.
  int DateOfBar(int dataIdx) { return static_cast<int>(Data().m_arrDate[dataIdx]); }
};

struct PosText {
  int date, time;
  double offset, value;
};

PosText Scan(const CString& text) {
  PosText p{};
  EXPECT_EQ(std::sscanf(text.c_str(), "%d,%d,%lf,%lf", &p.date, &p.time, &p.offset, &p.value), 4) << text.c_str();
  return p;
}

}  // namespace

TEST(TrendLineModel, PositionTextsNameTheBarsDateTimeAndOffset) {
  ToolPane pane;
  const int right = pane.X()->GetRightSpan();
  CTrendLineBase* tool = pane.Add(704, right + 5.25, 1234.5, right - 3.0, 99.0);

  // Eight places for the date, six for the time, ten decimals.
  const CString start = tool->GetPropA("STARTPOSINFO");
  EXPECT_EQ(start, CString::Formatted("%8d,%6d,%.10lf,%.10lf", pane.DateOfBar(5), 0, 0.25, 1234.5));
  // Right of the newest bar: the newest bar's date and a negative offset.
  const PosText end = Scan(tool->GetPropA("ENDPOSINFO"));
  EXPECT_EQ(end.date, pane.DateOfBar(0));
  EXPECT_DOUBLE_EQ(end.offset, -3.0);

  // Read back into a fresh tool, both land where they were.
  CTrendLineBase* copy = pane.Add(704, 0, 0, 0, 0);
  copy->SetPropA("STARTPOSINFO", start);
  copy->SetPropA("ENDPOSINFO", tool->GetPropA("ENDPOSINFO"));
  EXPECT_TRUE(copy->IsPosValid());
  EXPECT_DOUBLE_EQ(copy->GetStartIdx(), right + 5.25);
  EXPECT_DOUBLE_EQ(copy->GetStartVal(), 1234.5);
  EXPECT_DOUBLE_EQ(copy->GetEndIdx(), right - 3.0);
}

TEST(TrendLineModel, AnchorsLeftOfTheOldestBarStayPendingUntilABarMatches) {
  ToolPane pane(30);
  const int right = pane.X()->GetRightSpan();
  CTrendLineBase* tool = pane.Add(704, right + 40, 10, right + 2, 20);
  const PosText beyond = Scan(tool->GetPropA("STARTPOSINFO"));
  EXPECT_EQ(beyond.date, 0);
  EXPECT_EQ(beyond.time, 0);

  CTrendLineBase* reader = pane.Add(704, 7, 7, 7, 7);
  reader->SetPropA("STARTPOSINFO", tool->GetPropA("STARTPOSINFO"));
  EXPECT_FALSE(reader->IsPosValid());
  EXPECT_DOUBLE_EQ(reader->GetStartIdx(), 7) << "an unresolved text leaves the anchor";
  for (const char* bad : {"", "20240101", "x,y,z,w"}) {
    reader->SetPropA("ENDPOSINFO", bad);
    EXPECT_DOUBLE_EQ(reader->GetEndIdx(), 7) << bad;
  }
  // A date that comes into the data later resolves at the next update.
  reader->SetPropA("STARTPOSINFO", CString::Formatted("%8d,%6d,%.10lf,%.10lf", 20240101 + 45, 0, 0.0, 5.0));
  EXPECT_FALSE(reader->IsPosValid());
  reader->SetPropA("ENDPOSINFO", "");
  pane.Feed(60);
  reader->Update();
  EXPECT_TRUE(reader->IsPosValid());
  EXPECT_DOUBLE_EQ(reader->GetStartIdx(), right + 14) << "bar 45 of 60 is data index 14";
  EXPECT_DOUBLE_EQ(reader->GetStartVal(), 5.0);
}

TEST(TrendLineModel, ASavedLineStandsOnTheSameDatesAfterMoreBarsArrive) {
  ToolPane pane(40);
  const int right = pane.X()->GetRightSpan();
  pane.Add(704, right + 10, 100, right + 2, 110);
  const std::string saved = pane.chart.Save();
  const std::string dates = std::to_string(pane.DateOfBar(10)) + "/" + std::to_string(pane.DateOfBar(2));

  Pane again(Pane::WholeChart{saved}, 55);
  ASSERT_EQ(again.sheet->GetTrendLineCnt(), 1);
  CTrendLineBase* tool = again.sheet->GetTrendLine(0);
  tool->Update();
  const int r = again.frame->GetXAxis()->GetRightSpan();
  EXPECT_DOUBLE_EQ(tool->GetStartIdx(), r + 25);
  EXPECT_DOUBLE_EQ(tool->GetEndIdx(), r + 17);
  EXPECT_EQ(std::to_string(static_cast<int>(again.Data().m_arrDate[25])) + "/" +
                std::to_string(static_cast<int>(again.Data().m_arrDate[17])),
            dates);
  EXPECT_DOUBLE_EQ(tool->GetStartVal(), 100);
}

TEST(TrendLineModel, PropertiesAcceptOnlyWhatTheyCanHold) {
  ToolPane pane;
  CTrendLineBase* tool = pane.Add(704, 3, 3, 4, 4);
  const std::string element = vantrel_test::WriteObject(*tool);
  EXPECT_EQ(element.rfind("<TRENDLINE IDX='0' LINETYPE='704'>\r\n\t<TERMINFO>", 0), 0u) << element;
  for (const char* name : {"<TERMINFO>", "<STARTPOSINFO>", "<ENDPOSINFO>", "<LINEWIDTH>2<", "<LINECOLOR>"})
    EXPECT_NE(element.find(name), std::string::npos) << name;

  struct Case {
    const char* width;
    const char* expected;
  };
  for (const Case& c : {Case{"7", "2"}, Case{"-1", "2"}, Case{"0", "0"}, Case{"6", "6"}}) {
    tool->SetPropA("LINEWIDTH", c.width);
    EXPECT_EQ(tool->GetPropA("LINEWIDTH"), c.expected) << c.width;
  }
  tool->SetPropA("TERMINFO", "5,3");
  EXPECT_EQ(tool->GetTermType(), 5);
  EXPECT_EQ(tool->GetTermTick(), 3);
  tool->SetPropA("TERMINFO", "8");
  EXPECT_EQ(tool->GetPropA("TERMINFO"), "5,3") << "one number changes nothing";
  tool->Update();
  EXPECT_EQ(tool->GetTermType(), pane.X()->GetTermType()) << "the axis's term info comes back at an update";
}

TEST(TrendLineModel, AnchorsFollowNewBarsAndSpanChanges) {
  ToolPane pane;
  CTrendLineBase* tool = pane.Add(704, 10, 1, 12, 2);
  pane.X()->SetPendingNewBars(2);
  tool->RTUpdate(1);
  pane.X()->SetPendingNewBars(0);
  EXPECT_DOUBLE_EQ(tool->GetStartIdx(), 12);
  EXPECT_DOUBLE_EQ(tool->GetEndIdx(), 14);
  tool->OnAxisShift(nullptr, 5);
  EXPECT_DOUBLE_EQ(tool->GetStartIdx(), 12) << "another axis";
  tool->OnAxisShift(pane.X(), -3);
  EXPECT_DOUBLE_EQ(tool->GetStartIdx(), 9);
  EXPECT_DOUBLE_EQ(tool->GetEndIdx(), 11);
}

TEST(TrendLineModel, AttachNeedsSheetAndBothAxes) {
  ToolPane pane;
  CTrendLineBase* tool = vantrel::NewTrendLine(704);
  EXPECT_FALSE(tool->Attach(pane.sheet, pane.X(), nullptr, pane.frame));
  EXPECT_EQ(tool->GetSubFrame(), nullptr);
  EXPECT_TRUE(tool->Attach(pane.sheet, pane.X(), pane.Y(), pane.frame));
  EXPECT_EQ(tool->GetSubFrame(), pane.frame);
  delete tool;
}
