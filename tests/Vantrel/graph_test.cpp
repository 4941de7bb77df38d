// Graphs: creation from GRAPH elements, the saved difference from the catalog, which-data masks,
// analysis runs (full and after pushes), the expression stand-in, the legend texts and layout,
// and the geometry of candles, sticks and lines on a recording DC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "data/FormInterface.h"
#include "graphs/CandleColumn.h"
#include "graphs/GraphCandle.h"
#include "graphs/GraphKinds.h"
#include "graphs/GraphLine.h"
#include "platform/dcrecord.h"
#include "platform/gdi.h"
#include "platform/messagebox.h"
#include "platform/win.h"
#include "vantrel_test_util.h"

namespace {

std::vector<double> Values(const CSeries& series) {
  return std::vector<double>(series.GetData(), series.GetData() + series.GetSize());
}

using vantrel_test::Fill;
using vantrel_test::Pane;

}  // namespace

TEST(GraphElement, MadeByCatalogNameAndSavedAsItsDifference) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>");
  CGraphBase* candle = pane.Graph(0);
  ASSERT_NE(candle, nullptr);
  EXPECT_EQ(candle->GetGraphType(), "GraphCandle");
  EXPECT_EQ(candle->GetXAxis(), pane.sheet->GetXAxis(0));
  EXPECT_EQ(candle->GetResult(3).GetSize(), 60);
  const std::string xml = vantrel_test::WriteObject(*candle);
  EXPECT_EQ(xml,
            "<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'>\r\n"
            "\t<VISIBLE>1</VISIBLE>\r\n\t<REQUESTIDX>0</REQUESTIDX>\r\n\t<USERREMARK></USERREMARK>\r\n"
            "\t<REMARKVAR></REMARKVAR>\r\n"
            "\t<CHARTDATA>\r\n"
            "\t\t<FORMULAR TEXT='Style'>\r\n\t\t</FORMULAR>\r\n"
            "\t\t<CHARTPROPERTY TEXT=''>\r\n\t\t</CHARTPROPERTY>\r\n"
            "\t\t<FILLCOLOR TEXT='Colours'>\r\n\t\t</FILLCOLOR>\r\n"
            "\t\t<BASELINES TEXT=''>\r\n\t\t</BASELINES>\r\n"
            "\t</CHARTDATA>\r\n"
            "</GRAPH>\r\n");
}

TEST(GraphElement, ChangedDefinitionReadsBackIdentical) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'/>");
  CGraphBase* ma = pane.Graph(0);
  CChartPropData& def = ma->GetPropData();
  def.m_nArg[0] = 7;
  def.m_arrSubGraph[0].m_clrColor1 = RGB(1, 2, 3);
  def.m_arrSubGraph[0].m_strTitle = "A & <B>";
  def.m_arrSubGraph[0].m_strPython = "MA(c, __nArg1) ]]> + 0";
  const std::string first = vantrel_test::WriteObject(*ma);
  EXPECT_NE(first.find("<ARG TEXT='Period'>7</ARG>"), std::string::npos) << first;
  EXPECT_NE(first.find("<TITLE TEXT='Title'>A &amp; &lt;B&gt;</TITLE>"), std::string::npos) << first;
  Pane reloaded("<GRAPH IDX='0' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'>" +
                first.substr(first.find("<CHARTDATA>"), first.find("</GRAPH>") - first.find("<CHARTDATA>")) +
                "</GRAPH>");
  const std::string second = vantrel_test::WriteObject(*reloaded.Graph(0));
  EXPECT_EQ(second, first);
  EXPECT_EQ(reloaded.Graph(0)->GetPropData().m_arrSubGraph[0].m_strPython, "MA(c, __nArg1) ]]> + 0");
  // Read from a file, that text is no formula: the chart refuses to run it and says so.
  const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].str().find("it does not parse: unmatched ']'"), std::string::npos) << boxes[0].str();
}

TEST(GraphElement, KindsThisChartCannotDrawAreKeptAsRead) {
  orvex::test::PushMessageBoxAnswer(IDOK);
  Pane pane("<GRAPH IDX='4' TYPE='GraphHologram' DATATYPE='Tower' XAXIS='0' YAXIS='0'><VISIBLE>1</VISIBLE>"
            "<CHARTDATA><PYTHON><![CDATA[a<b]]></PYTHON></CHARTDATA></GRAPH>"
            "<GRAPH IDX='5' DATATYPE='NotInTheCatalog'/>");
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), std::vector<CString>{"CreateGraphHologram Load Fail."});
  EXPECT_EQ(pane.frame->GetGraphCnt(), 0);
  const std::string xml = vantrel_test::WriteObject(*pane.frame);
  EXPECT_NE(xml.find("<GRAPH IDX=\"4\" TYPE=\"GraphHologram\" DATATYPE=\"Tower\" XAXIS=\"0\" YAXIS=\"0\">"), std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<PYTHON>a&lt;b</PYTHON>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<GRAPH IDX=\"5\" DATATYPE=\"NotInTheCatalog\">"), std::string::npos) << xml;
}

TEST(GraphModel, WhichDataMasks) {
  struct Case {
    const char* whichData;
    std::vector<const char*> priceValues;
    const char* mask;
  };
  const Case cases[] = {{"close,open", {}, "0x9"},
                        {"OHLC", {}, "0xf"},
                        {"", {}, "0xff"},
                        {"", {"C", "O", "(O+H+L)/3"}, "0xf"},
                        {"", {"OHLC"}, "0xf"},
                        {",close", {}, "0x0"}};
  for (const Case& c : cases) {
    CChartPropData def;
    def.m_strWhichData = c.whichData;
    for (const char* v : c.priceValues) def.m_arrPriceTypeValue.Add(v);
    EXPECT_EQ(CGraphBase::GetWhichDataFromProp(&def), c.mask) << c.whichData;
  }
  CChartPropData def;
  def.m_arrPriceTypeList.Add("Close");
  def.m_arrPriceTypeValue.Add("C");
  def.m_strPriceType = "Open";
  EXPECT_EQ(CGraphBase::GetWhichYDataFromProp(&def), "0x8");
}

namespace {

// A graph of a given which-data mask and analysis function, without a pane.
struct MaskedGraph : CGraphBase {
  MaskedGraph(int mask, const char* analysis) {
    m_nWhichData = mask;
    LinkMinMaxCaches();
    SetAnalFunc(analysis, vantrel::FindAnalysis(analysis));
  }
};

}  // namespace

TEST(GraphModel, SimpleCopyFollowsTheMaskAndAxisInfoTheFirstSeries) {
  CDataSet data;
  Fill(data.m_arrClose, {1, 2, 3});
  Fill(data.m_arrDate, {30, 20, 10});
  MaskedGraph graph(0x48, "Anal_SimpleCopy");
  graph.SetDataSet(&data);
  CXAxis axis;
  axis.SetRightSpan(2);
  axis.SetLeftSpan(1);
  graph.SetAxes(&axis, nullptr);
  graph.Update();
  EXPECT_EQ(Values(graph.Result(0)), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Values(graph.Result(1)), (std::vector<double>{30, 20, 10}));
  // The results are the data set's series themselves, not copies, until something writes them.
  EXPECT_EQ(graph.Result(0).GetData(), data.m_arrClose.GetData());
  data.m_arrClose[0] = 4;
  data.SetChangedNewest(1);
  graph.RTUpdate(1);
  EXPECT_EQ(graph.GetResultChanged(), 1) << "a push changes the newest value only";
  graph.GetResult(0)[1] = 7;
  EXPECT_EQ(Values(graph.Result(0)), (std::vector<double>{4, 7, 3}));
  EXPECT_EQ(Values(data.m_arrClose), (std::vector<double>{4, 2, 3})) << "a write goes to the graph's own copy";
  int first, last, count;
  ASSERT_TRUE(graph.GetAxisInfo(first, last, count));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3 + 2 + 1 - 1);
  EXPECT_EQ(count, last + 1);
  EXPECT_EQ(vantrel::FindAnalysis("Anal_Nothing"), nullptr);
  EXPECT_EQ(vantrel::FindGraphKind("FormControl"), nullptr) << "only graph kinds can be made by name";
}

TEST(GraphModel, ResultsAfterPushesEqualAFullRecompute) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>"
            "<GRAPH IDX='1' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'/>"
            "<GRAPH IDX='2' DATATYPE=\"Oscillator\" XAXIS='0' YAXIS='0'/>"
            "<GRAPH IDX='3' DATATYPE=\"CurPrice\" XAXIS='0' YAXIS='0'/>", 300);
  std::mt19937 random(5);
  CDataSet& data = pane.Data();
  for (int push = 0; push < 60; ++push) {
    int changed = 1;
    if (push % 10 == 9) {
      changed = 2;
      for (CSeries* s : {&data.m_arrDate, &data.m_arrOpen, &data.m_arrHigh, &data.m_arrLow,
                                        &data.m_arrClose, &data.m_arrVolume})
        s->InsertAt(0, (*s)[0] + 1, 2);
    }
    data.m_arrClose[0] += static_cast<int>(random() % 9) - 4;
    data.m_arrHigh[0] = std::max(data.m_arrHigh[0], data.m_arrClose[0]);
    data.SetChangedNewest(changed);
    for (int g = 0; g < pane.frame->GetGraphCnt(); ++g) pane.frame->GetGraph(g)->RTUpdate(1);
  }
  for (int g = 0; g < pane.frame->GetGraphCnt(); ++g) {
    CGraphBase* graph = pane.frame->GetGraph(g);
    std::vector<std::vector<double>> incremental;
    for (int i = 0; i < CGraphBase::kResults; ++i) incremental.push_back(Values(graph->GetResult(i)));
    double low1, high1, low2, high2;
    const int found1 = graph->GetMinMax(low1, high1);
    graph->Update();
    for (int i = 0; i < CGraphBase::kResults; ++i)
      ASSERT_EQ(incremental[i], Values(graph->GetResult(i))) << graph->GetDataType().str() << " series " << i;
    const int found2 = graph->GetMinMax(low2, high2);
    ASSERT_EQ(found1, found2);
    if (found1) {
      EXPECT_EQ(low1, low2);
      EXPECT_EQ(high1, high2);
    }
  }
}

TEST(GraphLegend, MacrosTitlesAndRowsAndColumns) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'/>");
  CGraphBase* ma = pane.Graph(0);
  ASSERT_EQ(ma->GetRemarkItems().GetSize(), 1);
  EXPECT_EQ(ma->GetRemarkItems()[0].m_strText, "MA(20)");
  CChartPropData& def = ma->GetPropData();
  def.m_nArgType = 1;
  def.m_dArg[0] = 20.5;
  def.m_arrRemark[0].m_strText = "__dArg1 __title0 __title1";
  ma->UpdateRemark();
  EXPECT_EQ(ma->GetRemarkItems()[0].m_strText, "20.50 MA __nArg1 __title1");
  EXPECT_EQ(ma->GetRemarkItems()[0].m_clrColor, static_cast<COLORREF>(def.m_arrSubGraph[0].m_clrColor1));
  // Rows (mode 1): an entry that does not fit in the frame's width starts a new row.
  CRecordingDC dc(400, 300);
  def.m_arrRemark[0].m_strText = "AAAAAAAA";
  CRemarkProp second = def.m_arrRemark[0];
  def.m_arrRemark.Add(second);
  ma->UpdateRemark();
  const int w = dc.GetTextExtent("AAAAAAAA").cx + 10;
  ma->SetGraphFrameRect(CRect(0, 0, 2 * w - 5, 300));
  int x = 0, y = 0, extent = 0;
  EXPECT_EQ(ma->DrawRemark(&dc, x, y, extent, 1), 1);
  const int h = dc.GetTextExtent("AAAAAAAA").cy;
  EXPECT_EQ(ma->GetRemarkItems()[1].m_rcItem, CRect(0, h + 2, w, 2 * h + 2));
  x = y = extent = 0;
  EXPECT_EQ(ma->DrawRemark(&dc, x, y, extent, 1), 0) << "unchanged places";
}

TEST(GraphGeometry, CandleBodiesWicksAndSteadyColours) {
  // Four bars, 5 pixels a slot: bodies 4 wide around their centre (h = 2).
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>", 4);
  CDataSet& data = pane.Data();
  Fill(data.m_arrOpen, {10, 12, 10, 9});
  Fill(data.m_arrClose, {12, 12, 10, 9});
  Fill(data.m_arrHigh, {13, 12, 11, 11});
  Fill(data.m_arrLow, {9, 12, 8, 8});
  pane.sheet->UpdateThis();
  CGraphBase* candle = pane.Graph(0);
  CXAxis* axis = candle->GetXAxis();
  axis->SetShowStart(0);
  axis->SetShowEnd(5);
  candle->SetRect(CRect(0, 0, 30, 100));
  candle->GetYAxis()->SetMinMax(0, 20);
  CRecordingDC dc(40, 110);
  candle->Draw(&dc);
  const std::vector<GdiRecord> bodies = dc.Find("Rectangle");
  ASSERT_EQ(bodies.size(), 1u) << "one rising body; the others have open equal to close";
  // Bar 0 sits in slot 2 (right span 2): centre 30 - trunc(2.5 * 5) = 18.
  EXPECT_EQ(bodies[0].coords, (std::vector<int>{16, 40, 20, 50}));
  EXPECT_EQ(bodies[0].penColor, RGB(0xD8, 0, 0));
  const std::vector<GdiRecord> lines = dc.Find("Line");
  // Bars 1 and 2 open as they close, above the older bar's close: flat, in the up colour; the
  // oldest bar is always steady.
  std::vector<COLORREF> flat;
  for (const GdiRecord& line : lines)
    if (line.coords[1] == line.coords[3] && line.coords[0] != line.coords[2]) flat.push_back(line.penColor);
  EXPECT_EQ(flat, (std::vector<COLORREF>{RGB(0xD8, 0, 0), RGB(0xD8, 0, 0), RGB(0, 0, 0)}));
}

TEST(GraphGeometry, ZeroCrossingAndLineHits) {
  POINT out;
  const POINT a{10, 0}, b{0, 20};
  GetZeroCrossPoint(&out, &a, &b, 10);
  EXPECT_EQ(out.x, 6);
  EXPECT_EQ(out.y, 10);
  const POINT flat{3, 5};
  GetZeroCrossPoint(&out, &flat, &flat, 9);
  EXPECT_EQ(out.x, 3);
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Line\" XAXIS='0' YAXIS='0'/>", 10);
  auto* line = dynamic_cast<CGraphLine*>(pane.Graph(0));
  ASSERT_NE(line, nullptr);
  const CRect r = line->GetRect();
  CXAxis* axis = line->GetXAxis();
  const int slot = axis->GetRightSpan() + 2;
  const int x = axis->GetPos(r, slot);
  const int y = line->GetYAxis()->GetPos(r, pane.Data().m_arrClose[2]);
  EXPECT_TRUE(line->HitTestSubGraph(x, y + 3, line->GetSeries()));
  EXPECT_FALSE(line->HitTestSubGraph(x, y + 12, line->GetSeries()));
}

// A pixel column of line values, mixed with no-data marks, not-a-numbers and infinities at every
// place (the folds run four values at a time, so every length and offset up to a few blocks),
// gives what a plain walk over its values gives.
TEST(GraphGeometry, ColumnScanMatchesAPlainWalk) {
  std::mt19937 random(7);
  const double specials[] = {CHART_NODATA, std::nan(""), HUGE_VAL, -HUGE_VAL, 0.0, -0.0};
  for (int round = 0; round < 4000; ++round) {
    const int n = 1 + static_cast<int>(random() % 19);
    std::vector<double> x(static_cast<std::size_t>(n));
    const unsigned specialShare = random() % 4;  // none, some, most or all of the values
    for (double& v : x)
      v = random() % 4 < specialShare ? specials[random() % std::size(specials)]
                                      : std::round(std::uniform_real_distribution<double>(-50, 50)(random)) / 4;
    int head = -1, tail = -1;
    double largest = -HUGE_VAL, smallest = HUGE_VAL;
    bool nan = false, any = false;
    for (int k = 0; k < n; ++k) {
      if (IsNoData(x[k])) continue;
      if (!any) head = k;
      tail = k;
      any = true;
      if (std::isnan(x[k])) nan = true;
      else largest = std::max(largest, x[k]), smallest = std::min(smallest, x[k]);
    }
    int gotHead = -1, gotTail = -1;
    double gotLargest = 0, gotSmallest = 0;
    bool gotNan = false;
    const bool found = vantrel::ScanColumn(x.data(), n, gotHead, gotTail, gotLargest, gotSmallest, gotNan);
    ASSERT_EQ(found, any) << "round " << round;
    if (!any) continue;
    EXPECT_EQ(gotHead, head) << "round " << round;
    EXPECT_EQ(gotTail, tail) << "round " << round;
    EXPECT_EQ(gotLargest, largest) << "round " << round;
    EXPECT_EQ(gotSmallest, smallest) << "round " << round;
    EXPECT_EQ(gotNan, nan) << "round " << round;
  }
}

// A pixel column of candles, with bars missing a price (the no-data mark in any of the four),
// not-a-numbers, infinities and signed zeros at every place (the fold takes two bars at a time,
// so every length and offset up to a few blocks), gives what the walk over its bars gives: the
// same open, high, low and close, bit for bit where a not-a-number decides.
TEST(GraphGeometry, CandleColumnFoldMatchesThePlainWalk) {
  std::mt19937 random(11);
  const double specials[] = {CHART_NODATA, std::nan(""), HUGE_VAL, -HUGE_VAL, 0.0, -0.0};
  for (int round = 0; round < 6000; ++round) {
    const int n = 1 + static_cast<int>(random() % 23);
    std::vector<double> prices[4];
    const unsigned specialShare = random() % 5;  // none up to nearly all of the prices
    for (std::vector<double>& series : prices) {
      series.resize(static_cast<std::size_t>(n));
      for (double& v : series)
        v = random() % 8 < specialShare ? specials[random() % std::size(specials)]
                                        : std::round(std::uniform_real_distribution<double>(-50, 50)(random)) / 4;
    }
    const int from = static_cast<int>(random() % static_cast<unsigned>(n));
    const int to = from + static_cast<int>(random() % static_cast<unsigned>(n - from));
    const double *o = prices[0].data(), *h = prices[1].data(), *l = prices[2].data(), *c = prices[3].data();
    vantrel::CandleColumn walked, folded;
    const bool any = vantrel::CandleColumnByWalk(o, h, l, c, from, to, walked);
    ASSERT_EQ(vantrel::FoldCandleColumn(o, h, l, c, from, to, folded), any) << "round " << round;
    if (!any) continue;
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    EXPECT_TRUE(same(folded.open, walked.open)) << "round " << round;
    EXPECT_TRUE(same(folded.high, walked.high)) << "round " << round << ": " << folded.high << " " << walked.high;
    EXPECT_TRUE(same(folded.low, walked.low)) << "round " << round << ": " << folded.low << " " << walked.low;
    EXPECT_TRUE(same(folded.close, walked.close)) << "round " << round;
  }
  // Bars without all four prices are left out; the newest counted bar gives the close, the oldest
  // the open, and a high that is not a number counts only on the first counted bar.
  const double N = CHART_NODATA, nan = std::nan("");
  struct Case {
    std::vector<double> o, h, l, c;
    bool any;
    double open, high, low, close;
  };
  const Case cases[] = {
      {{1, 2, 3}, {5, 9, 7}, {0, -1, 2}, {4, 4, 4}, true, 3, 9, -1, 4},
      {{N, 2, 3, 4}, {9, 5, 6, N}, {-9, 1, 2, 3}, {1, 2, 3, 4}, true, 3, 6, 1, 2},
      {{N, 1}, {1, N}, {1, 1}, {1, 1}, false, 0, 0, 0, 0},
      {{1, 2, 3}, {5, nan, 7}, {0, 0, 0}, {1, 1, 1}, true, 3, 7, 0, 1},
      {{1, 2, 3}, {nan, 9, 7}, {0, 0, 0}, {1, 1, 1}, true, 3, nan, 0, 1},
  };
  for (const Case& k : cases) {
    vantrel::CandleColumn column;
    const int last = static_cast<int>(k.o.size()) - 1;
    ASSERT_EQ(vantrel::FoldCandleColumn(k.o.data(), k.h.data(), k.l.data(), k.c.data(), 0, last, column), k.any);
    if (!k.any) continue;
    EXPECT_EQ(column.open, k.open);
    EXPECT_TRUE(column.high == k.high || (std::isnan(column.high) && std::isnan(k.high)));
    EXPECT_EQ(column.low, k.low);
    EXPECT_EQ(column.close, k.close);
  }
}

// A column found again from the last paint's column (a few bars off at either end, or any other
// overlap, as a zoom gives) over the same prices gives what folding it afresh gives, with bars
// missing a price, not-a-numbers and infinities at every place; the bars it gives for the
// extremes hold them (or none is given).
TEST(GraphGeometry, CandleColumnFoundAgainMatchesAFreshFold) {
  std::mt19937 random(23);
  const double specials[] = {CHART_NODATA, std::nan(""), HUGE_VAL, -HUGE_VAL, 0.0, -0.0};
  auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  int foundAgain = 0;
  for (int round = 0; round < 20000; ++round) {
    const int n = 40;
    std::vector<double> prices[4];
    const unsigned specialShare = random() % 3 ? 0 : 1 + random() % 4;  // mostly none
    // A walk, so that a column's extremes lie at its ends as often as a chart's do.
    double at = 0;
    for (int u = 0; u < n; ++u) {
      at += static_cast<double>(static_cast<int>(random() % 9) - 4) / 4;
      for (std::vector<double>& series : prices)
        series.push_back(random() % 16 < specialShare ? specials[random() % std::size(specials)]
                                                      : at + static_cast<double>(random() % 5) / 4);
    }
    const double *o = prices[0].data(), *h = prices[1].data(), *l = prices[2].data(), *c = prices[3].data();
    const int oldFrom = static_cast<int>(random() % 30), oldTo = oldFrom + static_cast<int>(random() % 9);
    int highAt = -1, lowAt = -1;
    vantrel::CandleColumn column;
    vantrel::FoldCandleColumnAgain(o, h, l, c, oldFrom, oldTo, 0, -1, highAt, lowAt, column);
    // Mostly the column a new bar makes of it: a bar on or off at either end.
    int from = oldFrom + static_cast<int>(random() % 3) - 1, to = oldTo + static_cast<int>(random() % 3) - 1;
    if (random() % 4 == 0) from = static_cast<int>(random() % 30), to = from + static_cast<int>(random() % 9);
    from = std::clamp(from, 0, n - 1), to = std::clamp(to, from, n - 1);
    const int keptHigh = highAt;
    vantrel::CandleColumn again, fresh;
    const bool any = vantrel::FoldCandleColumn(o, h, l, c, from, to, fresh);
    ASSERT_EQ(vantrel::FoldCandleColumnAgain(o, h, l, c, from, to, oldFrom, oldTo, highAt, lowAt, again), any)
        << "round " << round;
    foundAgain += keptHigh >= 0 && highAt >= 0 ? 1 : 0;
    if (!any) continue;
    EXPECT_TRUE(same(again.open, fresh.open)) << "round " << round;
    EXPECT_TRUE(same(again.high, fresh.high)) << "round " << round << ": " << again.high << " " << fresh.high;
    EXPECT_TRUE(same(again.low, fresh.low)) << "round " << round << ": " << again.low << " " << fresh.low;
    EXPECT_TRUE(same(again.close, fresh.close)) << "round " << round;
    ASSERT_EQ(highAt < 0, lowAt < 0) << "round " << round;
    if (highAt < 0) continue;
    ASSERT_TRUE(highAt >= from && highAt <= to && lowAt >= from && lowAt <= to) << "round " << round;
    EXPECT_TRUE(vantrel::CandleBar(o, h, l, c, highAt) && h[highAt] == fresh.high) << "round " << round;
    EXPECT_TRUE(vantrel::CandleBar(o, h, l, c, lowAt) && l[lowAt] == fresh.low) << "round " << round;
  }
  // Most columns were found from the last one's extremes, not folded afresh.
  EXPECT_GT(foundAgain, 10000);
}
