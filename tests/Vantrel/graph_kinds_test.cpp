// The special graph kinds: point and figure, three-line break, tower and volume at price (and,
// below, the other kinds of the chart's gallery): their builds on the vectors traders check them
// by, their drawing on a recording DC, their saved elements and their real-time updates.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "XAxisPointAndFigure.h"
#include "XAxisThreeLineBreak.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "ChartFunc.h"
#include "XAxisCandleVolume.h"
#include "XAxisReverseCurve.h"
#include "graphs/GraphCandle.h"
#include "graphs/GraphCandlePattern.h"
#include "graphs/GraphCandleVolume.h"
#include "graphs/GraphEventSignal.h"
#include "graphs/GraphIchimokuLine.h"
#include "graphs/GraphIndustryUpDown.h"
#include "graphs/GraphPointAndFigure.h"
#include "graphs/GraphReverseCurve.h"
#include "graphs/GraphThreeLineBreak.h"
#include "graphs/GraphTower.h"
#include "graphs/GraphVolumeAtPrice.h"
#include "platform/dcrecord.h"
#include "platform/gdi.h"
#include "FeedwellImpl.h"
#include "Field.h"
#include "RecordInfo.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "platform/messagebox.h"
#include "vantrel_test_util.h"

namespace {

using vantrel_test::Fill;
using vantrel_test::Pane;

struct Col {
  int direction, first, last;
  bool operator==(const Col&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Col& c) {
  return out << "(" << c.direction << "," << c.first << "," << c.last << ")";
}

std::vector<Col> Columns(const CXAxisColumns& axis) {
  std::vector<Col> out;
  for (int i = 0; i < axis.GetColumnCnt(); ++i)
    out.push_back(Col{axis.GetColumn(i).direction, axis.GetColumn(i).firstBar, axis.GetColumn(i).lastBar});
  return out;
}

// Prices given oldest first become the data set's close (and open, high, low) series.
void SetCloses(Pane& pane, std::vector<double> oldestFirst) {
  std::reverse(oldestFirst.begin(), oldestFirst.end());
  CDataSet& data = pane.Data();
  std::vector<double> dates, opens;
  for (std::size_t i = 0; i < oldestFirst.size(); ++i) {
    dates.push_back(20240228 - static_cast<double>(i));
    opens.push_back(oldestFirst[i] - 0.5);
  }
  Fill(data.m_arrDate, dates);
  Fill(data.m_arrOpen, opens);
  Fill(data.m_arrHigh, oldestFirst);
  Fill(data.m_arrLow, opens);
  Fill(data.m_arrClose, oldestFirst);
  Fill(data.m_arrVolume, std::vector<double>(oldestFirst.size(), 100));
  data.SetChangedNewest(-1);
  pane.sheet->UpdateThis();
  pane.sheet->UpdateAxis(nullptr);
}

}  // namespace

TEST(PointAndFigure, ColumnsTurnOnReversalPlusOneBoxes) {
  struct Case {
    const char* name;
    std::vector<double> closes;
    std::vector<Col> columns;
  };
  const Case cases[] = {
      {"a fall of three boxes waits, four turn", {100, 110, 120, 90, 80}, {{1, 4, 2}, {0, 2, 0}}},
      {"a turn exactly at the threshold", {100, 110, 120, 80}, {{1, 3, 1}, {0, 1, 0}}},
      {"two bars on two levels", {100, 70}, {{0, 1, 0}}},
      {"one bar", {100}, {}},
      {"all bars on one level", {100, 101, 99, 104}, {}},
      {"a newer bar decides the direction", {100, 100, 130, 80}, {{1, 3, 1}, {0, 1, 0}}},
      {"bars without a price take no part", {CHART_NODATA, 100, 110, CHART_NODATA, 120, 90, 80}, {{1, 5, 2}, {0, 2, 0}}},
  };
  Pane pane("<GRAPH IDX='0' DATATYPE=\"PointAndFigure\" XAXIS='0' YAXIS='0'/>");
  auto* pnf = dynamic_cast<CGraphPointAndFigure*>(pane.Graph(0));
  ASSERT_NE(pnf, nullptr);
  ASSERT_NE(pnf->GetColumnAxis(), nullptr) << "the catalog names the point-and-figure axis";
  for (const Case& c : cases) {
    pnf->GetPropData().m_dArg[1] = 10;
    pnf->GetPropData().m_nArg[0] = 3;
    pnf->UpdateProp();
    SetCloses(pane, c.closes);
    EXPECT_EQ(pnf->GetBoxSize(), 10) << c.name;
    EXPECT_EQ(Columns(*pnf->GetColumnAxis()), c.columns) << c.name;
    int first, last, count;
    EXPECT_EQ(pnf->GetAxisInfo(first, last, count), c.columns.empty() ? 0 : 1) << c.name;
  }
}

TEST(PointAndFigure, DrawsCrossesFromOneBoxPastTheTurnAndSizesBoxesFromTheRange) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"PointAndFigure\" XAXIS='0' YAXIS='0'/>");
  auto* pnf = dynamic_cast<CGraphPointAndFigure*>(pane.Graph(0));
  pnf->GetPropData().m_dArg[1] = 10;
  pnf->UpdateProp();
  SetCloses(pane, {100, 110, 120, 90, 80});
  CXAxisPointAndFigure* axis = pnf->GetColumnAxis();
  double low, high;
  ASSERT_TRUE(pnf->GetMinMax(low, high));
  EXPECT_EQ(low, 80);
  EXPECT_EQ(high, 130) << "the top box reaches one box above the highest level";
  CRecordingDC dc(420, 320);
  pnf->Draw(&dc);
  EXPECT_EQ(dc.Find("Ellipse").size(), 4u) << "circles at 110, 100, 90 and 80";
  EXPECT_EQ(dc.Find("Line").size(), 4u) << "crosses at 110 and 120; the turning level 100 is not drawn";
  EXPECT_EQ(dc.Find("Line")[0].penColor, RGB(0xD8, 0, 0));
  // The newest column next to the right span; its tooltip gives the first and last prices.
  pnf->SetMouseOverIdx(axis->GetRightSpan());
  EXPECT_NE(pnf->GetRemarkString(0).Find("(120.00~80.00)"), -1) << pnf->GetRemarkString(0).str();
  pnf->SetMouseOverIdx(axis->GetRightSpan() + 5);
  EXPECT_EQ(pnf->GetToolTipText(), "") << "an empty slot";
  // Square boxes: few columns widen the axis until a column is as wide as a box is high; the
  // slots they leave empty stand left of the oldest column, and the newest stays next to the
  // chart's own right span, at the right edge.
  pnf->GetPropData().m_strMaType = "Free";
  pnf->UpdateProp();
  pane.sheet->SetXAxisSpan(axis, 0, 3);
  axis->SetPropA("LEFTSPAN", "0");
  pnf->UpdateProp();
  pane.sheet->UpdateThis();
  EXPECT_EQ(axis->GetRightSpan(), 3);
  EXPECT_EQ(axis->GetLeftSpan(), 0) << "free boxes leave the spans alone";
  pnf->GetPropData().m_strMaType = "Square";
  pnf->UpdateProp();
  pane.sheet->UpdateThis();
  const CRect r = pnf->GetRect();
  const int slots = static_cast<int>(r.Width() / (r.Height() / 4.0));  // four boxes high
  EXPECT_EQ(axis->GetRightSpan(), 1) << "one empty slot right of the newest column";
  EXPECT_EQ(axis->GetLeftSpan(), slots - 2 - 1) << "two columns and the right span";
  EXPECT_EQ(axis->GetShowStart(), 0);
  EXPECT_EQ(axis->GetShowEnd(), slots - 1) << "the axis's window over every slot";
  const double w = axis->GetFact(r.Width());
  EXPECT_GE(w, r.Height() / 4.0) << "square boxes, as near as whole slots make them";
  EXPECT_LT(w, r.Height() / 4.0 * (slots + 1) / slots);
  EXPECT_LE(r.right - axis->GetPos(r.right, w, axis->GetRightSpan()), static_cast<int>(w) + 1)
      << "the newest column within one slot of the right edge";
  CRecordingDC square(420, 320);
  pnf->Draw(&square);
  int rightmost = r.left;
  for (const GdiRecord& circle : square.Find("Ellipse")) rightmost = std::max(rightmost, circle.coords[2]);
  EXPECT_GE(rightmost, r.right - 2 * static_cast<int>(w)) << "drawn there";
  // Columns enough to fill the pane leave no empty slots.
  std::vector<double> zigzag;
  for (int i = 0; i < 400; ++i) zigzag.push_back(i % 2 ? 150 : 100);
  SetCloses(pane, zigzag);
  ASSERT_GT(axis->GetColumnCnt(), slots);
  EXPECT_EQ(axis->GetLeftSpan(), 0);
  EXPECT_EQ(axis->GetTotalCnt(), axis->GetColumnCnt() + axis->GetRightSpan());
  SetCloses(pane, {100, 110, 120, 90, 80});
  // A box size of 0 is replaced by 2.5 % of the series range at the next update.
  pnf->GetPropData().m_dArg[1] = 0;
  pnf->UpdateProp();
  pane.sheet->UpdateThis();
  EXPECT_DOUBLE_EQ(pnf->GetBoxSize(), (120 - 80) * 0.025);
  EXPECT_DOUBLE_EQ(pnf->GetPropData().m_dArg[1], 1.0);
}

TEST(ThreeLineBreak, BricksContinueAndTurnOnlyPastTheLastThree) {
  struct Case {
    const char* name;
    std::vector<double> closes;
    std::vector<Col> bricks;
  };
  const Case cases[] = {
      {"a fall below all three bricks turns from where the last started",
       {10, 11, 12, 13, 9, 5},
       {{1, 5, 4}, {1, 4, 3}, {1, 3, 2}, {0, 3, 1}}},
      {"a fall inside the last three adds nothing", {10, 11, 12, 13, 11.5, 5}, {{1, 5, 4}, {1, 4, 3}, {1, 3, 2}}},
      {"with two bricks a turn breaks both", {10, 11, 12, 9.5, 5}, {{1, 4, 3}, {1, 3, 2}, {0, 3, 1}}},
      {"two bricks not broken", {10, 11, 12, 10.5, 5}, {{1, 4, 3}, {1, 3, 2}}},
      {"a close equal to the last end adds nothing", {10, 11, 11, 5}, {{1, 3, 2}}},
      {"two bars give one brick", {10, 11}, {{1, 1, 0}}},
      {"three bars give the first brick only", {10, 11, 12}, {{1, 2, 1}}},
      {"bars without a price take no part", {CHART_NODATA, 10, 11, CHART_NODATA, 12, 5}, {{1, 4, 3}, {1, 3, 1}}},
      {"a flat series has none", {10, 10, 10, 10}, {}},
  };
  Pane pane("<GRAPH IDX='0' DATATYPE=\"ThreeLineBreak\" XAXIS='0' YAXIS='0'/>");
  auto* tlb = dynamic_cast<CGraphThreeLineBreak*>(pane.Graph(0));
  ASSERT_NE(tlb, nullptr);
  ASSERT_NE(tlb->GetBrickAxis(), nullptr);
  for (const Case& c : cases) {
    SetCloses(pane, c.closes);
    EXPECT_EQ(Columns(*tlb->GetBrickAxis()), c.bricks) << c.name;
  }
  double low = 1, high = 1;
  EXPECT_TRUE(tlb->GetMinMax(low, high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0) << "no brick in view";
}

TEST(ThreeLineBreak, BricksDrawInTheirDirectionsColoursAndLabelTheirDates) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"ThreeLineBreak\" XAXIS='0' YAXIS='0'/>");
  auto* tlb = dynamic_cast<CGraphThreeLineBreak*>(pane.Graph(0));
  SetCloses(pane, {10, 11, 12, 13, 9, 5});
  CRecordingDC dc(420, 320);
  tlb->Draw(&dc);
  std::vector<COLORREF> colours;
  for (const GdiRecord& r : dc.Find("Rectangle")) colours.push_back(r.brushColor);
  EXPECT_EQ(colours, (std::vector<COLORREF>{RGB(0, 0x40, 0xC8), RGB(0xD8, 0, 0), RGB(0xD8, 0, 0), RGB(0xD8, 0, 0)}))
      << "newest brick first";
  CXAxisThreeLineBreak* axis = tlb->GetBrickAxis();
  const int newest = axis->GetRightSpan();
  EXPECT_EQ(axis->GetData(newest), "2024.02.26 - 2024.02.27") << "a turning brick starts at the last bar of the one before";
  EXPECT_EQ(axis->GetData(newest + 1), "2024.02.25 - 2024.02.26");
  EXPECT_EQ(axis->GetDate(newest), 20240227);
}

TEST(Tower, KindsAToDFollowTheCloses) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Tower\" XAXIS='0' YAXIS='0'/>");
  auto* tower = dynamic_cast<CGraphTower*>(pane.Graph(0));
  ASSERT_NE(tower, nullptr);
  SetCloses(pane, {10, 12, 11, 9, 13});
  struct Want {
    int kind;
    double open, close, turn;
  };
  const Want want[] = {{4, 9, 13, 11}, {3, 12, 9, 11}, {2, 12, 11, 0}, {1, 10, 12, 0}, {0, 0, 0, 0}};
  ASSERT_EQ(tower->GetRecordCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const CGraphTower::Record* r = tower->GetRecord(i);
    EXPECT_EQ(r->kind, want[i].kind) << "bar " << i;
    EXPECT_EQ(r->open, want[i].open) << "bar " << i;
    EXPECT_EQ(r->close, want[i].close) << "bar " << i;
    EXPECT_EQ(r->turn, want[i].turn) << "bar " << i;
  }
  // The turning bars draw a rising and a falling block each.
  CRecordingDC dc(420, 320);
  tower->Draw(&dc);
  std::vector<COLORREF> blocks;
  for (const GdiRecord& r : dc.Find("Rectangle")) blocks.push_back(r.brushColor);
  const COLORREF up = RGB(0xD8, 0, 0), down = RGB(0, 0x40, 0xC8);
  EXPECT_EQ(blocks, (std::vector<COLORREF>{up, up, up, down, up, down}));
  tower->SetMouseOverIdx(tower->GetXAxis()->GetRightSpan());
  EXPECT_NE(tower->GetToolTipText().Find("D\nC:13.00\nT:11.00\nO:9.00"), -1) << tower->GetToolTipText().str();
}

TEST(VolumeAtPrice, VolumeGoesToTheBandOfItsPrice) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"VolumeAtPrice\" XAXIS='0' YAXIS='0'/>");
  auto* vap = dynamic_cast<CGraphVolumeAtPrice*>(pane.Graph(0));
  ASSERT_NE(vap, nullptr);
  SetCloses(pane, {100, 113, 106.5, 113});
  CDataSet& data = pane.Data();
  Fill(data.m_arrVolume, {30, 20, 20, 40});  // newest first
  data.SetChangedNewest(-1);
  pane.sheet->UpdateThis();
  pane.sheet->UpdateAxis(nullptr);
  double low, high;
  ASSERT_TRUE(vap->GetMinMax(low, high));
  ASSERT_EQ(vap->GetBands().size(), 13u);
  EXPECT_EQ(vap->GetBands()[12], 50) << "113 in the top band";
  EXPECT_EQ(vap->GetBands()[0], 40) << "100 in the lowest";
  EXPECT_EQ(vap->GetBands()[6], 20);
  EXPECT_EQ(vap->GetLargestBand(), 12);
  EXPECT_EQ(vap->GetSmallestBand(), 1);
  EXPECT_EQ(vap->BandLabel(12), "45.45%");
  CRecordingDC dc(420, 320);
  vap->Draw(&dc);
  const std::vector<GdiRecord> bars = dc.Find("RoundRect");
  ASSERT_EQ(bars.size(), 13u);
  EXPECT_EQ(bars[12].coords[2] - bars[12].coords[0], vap->GetRect().Width()) << "the largest band spans the graph";
  EXPECT_EQ(bars[12].brushColor, RGB(0xF0, 0xA0, 0x40));
  EXPECT_EQ(bars[0].brushColor, RGB(0xB4, 0xC4, 0xE0));
  // A band count below 1 keeps one band.
  vap->GetPropData().m_nArg[0] = 0;
  vap->UpdateProp();
  ASSERT_TRUE(vap->GetMinMax(low, high));
  EXPECT_EQ(vap->GetBands(), std::vector<double>{110});
  // A damaged file's band count takes no more memory than a pane could show.
  vap->GetPropData().m_nArg[0] = 2000000000;
  vap->UpdateProp();
  ASSERT_TRUE(vap->GetMinMax(low, high));
  EXPECT_LE(vap->GetBands().size(), 1000u);
  vap->GetPropData().m_nArg[0] = 13;
  vap->UpdateProp();
  // All prices equal: every volume in band 0.
  SetCloses(pane, {105, 105, 105});
  ASSERT_TRUE(vap->GetMinMax(low, high));
  EXPECT_EQ(vap->GetBands()[0], 300);
  EXPECT_EQ(vap->GetTotalVolume(), 300);
}

namespace {

// What a graph puts on the screen, as primitives.
std::vector<std::string> Drawing(CGraphBase* graph) {
  CRecordingDC dc(420, 320);
  graph->Draw(&dc);
  std::vector<std::string> out;
  for (const GdiRecord& r : dc.GetRecords()) {
    std::string line = r.op.str();
    for (int c : r.coords) line += " " + std::to_string(c);
    out.push_back(line + " " + std::to_string(r.penColor) + " " + std::to_string(r.brushColor) + " " + r.text.str());
  }
  return out;
}

// A push that opens a new bar and moves its close far above every bar, as the sheet runs it.
void Tick(Pane& pane) {
  CDataSet& data = pane.Data();
  for (CSeries* s :
       {&data.m_arrDate, &data.m_arrOpen, &data.m_arrHigh, &data.m_arrLow, &data.m_arrClose, &data.m_arrVolume})
    s->InsertAt(0, (*s)[0] + 1);
  // The bar that closed and the new one: the three-line break reads finished bars only.
  data.m_arrClose[0] = data.m_arrHigh[0] = data.m_arrClose[1] = data.m_arrHigh[1] = 400;
  data.m_arrVolume[0] += 500;
  data.SetChangedNewest(2);
  for (int f = 0; f < pane.sheet->GetFrameCnt(); ++f) pane.sheet->GetFrame(f)->RTUpdate(1);
  for (int a = 0; a < pane.sheet->GetXAxisCnt(); ++a) pane.sheet->GetXAxis(a)->RTUpdate(1);
  pane.sheet->UpdateAxis(nullptr);
}

struct Kind {
  const char* dataType;
  const char* chartData;  // what the graph's element changes
};

std::string GraphElement(const Kind& kind) {
  return std::string("<GRAPH IDX='0' DATATYPE=\"") + kind.dataType + "\" XAXIS='0' YAXIS='0'>" + kind.chartData +
         "</GRAPH>";
}

class EveryKind : public testing::TestWithParam<Kind> {};

}  // namespace

TEST_P(EveryKind, SavesAndReloadsIdentical) {
  Pane pane(GraphElement(GetParam()));
  ASSERT_NE(pane.Graph(0), nullptr);
  const std::string saved = pane.chart.Save();
  Pane reloaded(Pane::WholeChart{saved}, 60);
  EXPECT_EQ(reloaded.chart.Save(), saved);
  EXPECT_EQ(Drawing(reloaded.Graph(0)), Drawing(pane.Graph(0)));
}

TEST_P(EveryKind, ARealTimeTickDrawsAsAFullUpdate) {
  Pane pane(GraphElement(GetParam()));
  CGraphBase* graph = pane.Graph(0);
  const std::vector<std::string> before = Drawing(graph);
  ASSERT_FALSE(before.empty());
  Tick(pane);
  const std::vector<std::string> ticked = Drawing(graph);
  EXPECT_NE(ticked, before);
  pane.sheet->UpdateThis();
  pane.sheet->UpdateAxis(nullptr);
  EXPECT_EQ(ticked, Drawing(graph));
}

namespace {

// Every result series of a graph, bit for bit.
std::vector<std::vector<double>> Results(CGraphBase* graph) {
  std::vector<std::vector<double>> out;
  for (int k = 0; k < CGraphBase::kResults; ++k) {
    const CSeries& series = graph->GetResult(k);
    out.emplace_back(series.GetData(), series.GetData() + series.GetSize());
  }
  return out;
}

// A push as the data source's request makes it: a new bar opened at the last close (newBar), or
// the newest bar's close moved by `step` with its high and low following; one bar touched.
void Push(Pane& pane, bool newBar, double step) {
  CDataSet& data = pane.Data();
  if (newBar) {
    const double close = data.m_arrClose[0];
    for (CSeries* s : {&data.m_arrOpen, &data.m_arrHigh, &data.m_arrLow, &data.m_arrClose})
      s->InsertAt(0, close);
    data.m_arrDate.InsertAt(0, data.m_arrDate[0] + 1);
    data.m_arrVolume.InsertAt(0, 10);
  }
  data.m_arrClose[0] += step;
  data.m_arrHigh[0] = std::max(data.m_arrHigh[0], data.m_arrClose[0]);
  data.m_arrLow[0] = std::min(data.m_arrLow[0], data.m_arrClose[0]);
  data.m_arrVolume[0] += 7;
  data.SetChangedNewest(1);
  for (int f = 0; f < pane.sheet->GetFrameCnt(); ++f) pane.sheet->GetFrame(f)->RTUpdate(1);
  for (int a = 0; a < pane.sheet->GetXAxisCnt(); ++a) pane.sheet->GetXAxis(a)->RTUpdate(1);
  pane.sheet->UpdateAxis(nullptr);
}

}  // namespace

// A push recomputes only what the bars it touched reach; what the graph holds and draws is then
// what a full recompute gives. The history is long enough for formulas to be run over the newest
// bars only.
TEST_P(EveryKind, PushesGiveWhatAFullRecomputeGives) {
  const struct {
    const char* what;
    bool newBar;
    std::vector<double> steps;
  } cases[] = {
      {"the newest bar moved", false, {2}},
      {"a new bar", true, {0}},
      {"ticks on the newest bar", false, {3, -7, 1.5, 40, -80}},
      {"ticks on a new bar", true, {1, -2, 25, -60}},
  };
  for (const auto& c : cases) {
    Pane pane(GraphElement(GetParam()), 10000);
    CGraphBase* graph = pane.Graph(0);
    for (std::size_t t = 0; t < c.steps.size(); ++t) Push(pane, c.newBar && t == 0, c.steps[t]);
    const std::vector<std::vector<double>> results = Results(graph);
    const std::vector<std::string> drawing = Drawing(graph);
    // The full recompute may choose another view (a push keeps the user's); the same bars are
    // compared.
    CXAxis* axis = graph->GetXAxis();
    const int start = axis->GetShowStart(), end = axis->GetShowEnd();
    pane.sheet->UpdateThis();
    axis->SetShowStart(start);
    axis->SetShowEnd(end);
    pane.sheet->UpdateAxis(nullptr);
    EXPECT_EQ(Results(graph), results) << c.what;
    EXPECT_EQ(Drawing(graph), drawing) << c.what;
  }
}

// Formulas that reach further back than the newest bars a push runs them over, or that carry
// the whole history along, are run over every bar: a push still gives what a full recompute
// gives, line by line.
TEST(Formulas, PushesGiveWhatAFullRecomputeGivesHoweverFarTheyLookBack) {
  const char* const formulas[] = {"OBV(c, v)", "MA(c, 3000)", "SAR(h, l, c, 0.02, 0.2)", "EMA(c, 20)", "HIGHEST(h, 52)"};
  std::string lines;
  for (const char* formula : formulas)
    lines += std::string("<SUBGRAPH><PYTHON>") + formula + "</PYTHON><TITLE TEXT='Title'>" + formula + "</TITLE></SUBGRAPH>";
  Pane pane("<GRAPH IDX='0' DATATYPE=\"MA\" XAXIS='0' YAXIS='0'><CHARTDATA><CHARTPROPERTY TEXT='Lines'>" + lines +
                "</CHARTPROPERTY></CHARTDATA></GRAPH>",
            10000);
  CGraphBase* graph = pane.Graph(0);
  ASSERT_NE(graph, nullptr);
  for (double step : {3.0, -7.0}) Push(pane, false, step);
  Push(pane, true, 30);
  const std::vector<std::vector<double>> results = Results(graph);
  pane.sheet->UpdateThis();
  const std::vector<std::vector<double>> full = Results(graph);
  for (std::size_t k = 0; k < std::size(formulas); ++k) {
    EXPECT_FALSE(full[k].empty()) << formulas[k];
    EXPECT_EQ(results[k], full[k]) << formulas[k];
  }
}

namespace {

// A chart window of one kind above volume sticks, fed by a price source on its form as a screen
// holds it, so that pushes go the whole way: the source's fields, the request, the sheet's
// repaint of what changed, the window.
struct FedChart {
  vantrel_test::ChartForm host;
  CFeedwellImpl prices;
  CShChart* chart = nullptr;

  // `tag`: the current price's line and post over the price pane and the time scale under the
  // volume pane only, as the shipped chart form has them.
  FedChart(const char* dataType, int bars, bool tag = false) {
    prices.SetName("Prices");
    CRecordInfo* record = prices.AddRecord("OutRec", 0, TRUE);
    for (const char* name : {"Date", "Open", "High", "Low", "Close", "Volume"}) prices.AddField(record, name, FIELD_STRING);
    host.form.Place(&prices, 1001);
    chart = vantrel_test::LoadBoundChart(
        host.form,
        std::string("<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"600\" Height=\"400\"><SHEET IDX='0'>"
                    "<RECT>0,0,600,400</RECT><REQUEST IDX='0'><DATEVAR>Prices.OutRec.Date</DATEVAR>"
                    "<OPENVAR>Prices.OutRec.Open</OPENVAR><HIGHVAR>Prices.OutRec.High</HIGHVAR>"
                    "<LOWVAR>Prices.OutRec.Low</LOWVAR><CLOSEVAR>Prices.OutRec.Close</CLOSEVAR>"
                    "<VOLVAR>Prices.OutRec.Volume</VOLVAR></REQUEST>"
                    "<XAXIS IDX='0'><RIGHTSPAN>2</RIGHTSPAN></XAXIS><YAXIS IDX='0'><ALIGN>2</ALIGN></YAXIS>"
                    "<YAXIS IDX='1'><ALIGN>2</ALIGN></YAXIS>"
                    "<SUBFRAME IDX='0'><RECT>0,0,600,300</RECT>") +
            (tag ? "<AXISVISIBLITY>0,0,1,0</AXISVISIBLITY>" : "") + "<GRAPH IDX='0' DATATYPE=\"" +
            dataType + "\" XAXIS='0' YAXIS='0'/>" +
            (tag ? "<GRAPH IDX='1' DATATYPE=\"CurPrice\" XAXIS='0' YAXIS='0'/>" : "") +
            "</SUBFRAME><SUBFRAME IDX='1'><RECT>0,300,600,400</RECT>"
            "<GRAPH IDX='0' DATATYPE=\"Volume\" XAXIS='0' YAXIS='1'/></SUBFRAME></SHEET></Chart>");
    // A random walk, newest first in the fields.
    std::mt19937 random(11);
    std::vector<std::vector<double>> series(6);
    double price = 1000;
    for (int i = 0; i < bars; ++i) {
      const double open = price, close = price + static_cast<int>(random() % 9) - 4;
      const double values[6] = {20240101.0 + i, open, std::max(open, close) + 1, std::min(open, close) - 1, close,
                                100.0 + static_cast<int>(random() % 50)};
      for (int f = 0; f < 6; ++f) series[f].insert(series[f].begin(), values[f]);
      price = close;
    }
    const char* names[] = {"Date", "Open", "High", "Low", "Close", "Volume"};
    for (int f = 0; f < 6; ++f) {
      IField* field = Field(names[f]);
      for (double v : series[f]) field->Add(CString::Formatted("%.10g", v));
    }
    prices.UpdateField();
    orvex::display::PumpUntilIdle();
  }
  ~FedChart() { vantrel_test::UnloadChart(host.form, chart); }
  IField* Field(const char* name) { return prices.GetField(CString("Prices.OutRec.") + name); }
  std::unique_ptr<CSurface> Shot() {
    orvex::display::PumpUntilIdle();
    return orvex::display::Capture(chart->GetSafeHwnd(), true);
  }
};

// How many pixels of two pictures of one size differ.
int DifferentPixels(const CSurface& a, const CSurface& b) {
  int different = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) different += a.Row(y)[x] != b.Row(y)[x] ? 1 : 0;
  return different;
}

// How many pixels of the window as a push left it differ from a repaint of the whole chart; -1
// when a picture could not be taken.
int DifferentFromAWholeRepaint(FedChart& fed) {
  const std::unique_ptr<CSurface> pushed = fed.Shot();
  fed.chart->Invalidate();
  const std::unique_ptr<CSurface> whole = fed.Shot();
  if (!pushed || !whole || pushed->Width() != whole->Width() || pushed->Height() != whole->Height()) return -1;
  return DifferentPixels(*pushed, *whole);
}

}  // namespace

// A push repaints only what it changed (the newest bars' strip, or more when the axes moved):
// the window then shows what a repaint of the whole chart shows, with every bar in view and many
// bars to a pixel.
TEST_P(EveryKind, APushRepaintsWhatAFullRepaintShows) {
  FedChart fed(GetParam().dataType, 3000);
  const double close = fed.Field("Close")->GetAtDouble(0);
  int strips = 0;
  for (double step : {2.0, -3.0, 1.0}) {
    fed.Field("Close")->SetAtReal(0, CString::Formatted("%.10g", close + step));
    fed.prices.UpdateFieldReal(1);
    RECT dirty{};
    ::GetUpdateRect(fed.chart->GetSafeHwnd(), &dirty, FALSE);
    strips += dirty.left > 0 ? 1 : 0;
    EXPECT_EQ(DifferentFromAWholeRepaint(fed), 0) << "close moved by " << step;
  }
  // Not every push may repaint the whole chart, or the strip's repaint was never looked at.
  EXPECT_GT(strips, 0);
}

// With the current price's line over the pane a push asks for the newest bars' strip and the
// line's old and new rows across the pane, painted part by part: the window still shows what a
// repaint of the whole chart shows, new bars as well.
TEST_P(EveryKind, APushUnderTheCurrentPriceRepaintsWhatAFullRepaintShows) {
  FedChart fed(GetParam().dataType, 3000, true);
  const double close = fed.Field("Close")->GetAtDouble(0), volume = fed.Field("Volume")->GetAtDouble(0);
  int parts = 0;
  // The newest close moved (by `step`), its volume grown 40 times (`step` 100), or a new bar (0).
  for (double step : {6.0, -9.0, 1.0, 100.0, 0.0}) {
    if (step == 0.0) {
      // A new bar at the price the line shows.
      const char* names[] = {"Date", "Open", "High", "Low", "Close", "Volume"};
      const double date = fed.Field("Date")->GetAtDouble(0) + 1, at = fed.Field("Close")->GetAtDouble(0);
      const double values[6] = {date, at, at + 1, at - 1, at, 120};
      for (int f = 0; f < 6; ++f) fed.Field(names[f])->InsertAt(0, CString::Formatted("%.10g", values[f]));
    } else if (step == 100.0) {
      fed.Field("Volume")->SetAtReal(0, CString::Formatted("%.10g", volume * 40));
    } else {
      fed.Field("Close")->SetAtReal(0, CString::Formatted("%.10g", close + step));
    }
    fed.prices.UpdateFieldReal(1);
    CRgn update;
    update.CreateRectRgn(0, 0, 0, 0);
    RECT box{};
    if (::GetUpdateRgn(fed.chart->GetSafeHwnd(), update, FALSE) == COMPLEXREGION && update.GetRgnBox(&box) &&
        box.left == 0)
      ++parts;
    EXPECT_EQ(DifferentFromAWholeRepaint(fed), 0) << "close moved by " << step;
  }
  // Some push must have asked for rows across the pane beside the strip, or the parts were
  // never painted apart.
  EXPECT_GT(parts, 0);
}

// New bars and a grown newest volume with the newest bars in view, every X axis of the sheet
// scrolled there (a kind laid out by volume, bricks or columns keeps an axis of its own), and with
// every bar in view (many bars to a pixel column, each column found again from the last paint's):
// each push paints what a repaint of the whole chart paints, and what the graph computed afresh,
// as after a reload, paints. What a kind keeps from push to push (its running totals, its layout,
// its columns) must come out as a count from scratch gives it.
TEST_P(EveryKind, NewBarsPaintWhatAFreshCountPaints) {
  for (const char* view : {"120", ""}) {
    SCOPED_TRACE(*view ? "the newest 120 in view" : "every bar in view");
    FedChart fed(GetParam().dataType, 3000, true);
    CSheet* sheet = fed.chart->GetSheet(0);
    if (*view)
      for (int i = 0; i < sheet->GetXAxisCnt(); ++i) sheet->GetXAxis(i)->SetShowCount(view);
    fed.Shot();
    // The kind's graph (the current price's tag shares its pane).
    CGraphBase* graph = nullptr;
    for (int i = 0; i < sheet->GetFrame(0)->GetGraphCnt(); ++i)
      if (sheet->GetFrame(0)->GetGraph(i)->GetDataType() == GetParam().dataType) graph = sheet->GetFrame(0)->GetGraph(i);
    ASSERT_NE(graph, nullptr);
    const char* names[] = {"Date", "Open", "High", "Low", "Close", "Volume"};
    // Volumes of the new bars (-1: the newest volume grown 30 times instead; -2: the newest bar's
    // prices moved to the middle of the price scale), one far above the rest, one of nothing traded.
    for (double volume : {120.0, 9000.0, -1.0, 0.0, 133.0, -2.0, 101.0, 140.0}) {
      if (volume == -1.0) {
        fed.Field("Volume")->SetAtReal(0, CString::Formatted("%.10g", fed.Field("Volume")->GetAtDouble(0) * 30));
      } else if (volume == -2.0) {
        const CYAxis* prices = sheet->GetYAxis(0);
        const double middle = std::round((prices->GetMinValue() + prices->GetMaxValue()) / 2);
        const std::pair<const char*, double> moved[] = {{"Open", 1}, {"High", 3}, {"Low", -3}, {"Close", -1}};
        for (const auto& [name, by] : moved) fed.Field(name)->SetAtReal(0, CString::Formatted("%.10g", middle + by));
      } else {
        const double date = fed.Field("Date")->GetAtDouble(0) + 1, at = fed.Field("Close")->GetAtDouble(0) + 2;
        const double values[6] = {date, at, at + 3, at - 1, at + 1, volume};
        for (int f = 0; f < 6; ++f) fed.Field(names[f])->InsertAt(0, CString::Formatted("%.10g", values[f]));
      }
      fed.prices.UpdateFieldReal(1);
      const std::unique_ptr<CSurface> pushed = fed.Shot();
      EXPECT_EQ(DifferentFromAWholeRepaint(fed), 0) << "volume " << volume;
      // The volume total a kind laid out by volume keeps is the very sum a count afresh gives
      // (a small slip in it moves no pixel of this pane, but it grows with every push).
      auto* byVolume = dynamic_cast<CGraphCandleVolume*>(graph);
      const double total = byVolume && byVolume->GetVolumeAxis() ? byVolume->GetVolumeAxis()->GetTotalVolume() : 0.0;
      graph->Update();
      if (byVolume && byVolume->GetVolumeAxis()) EXPECT_EQ(total, byVolume->GetVolumeAxis()->GetTotalVolume()) << "volume " << volume;
      // Point and figure fits its boxes to the prices again at a full count, as a reload does.
      if (std::string(GetParam().dataType) == "PointAndFigure") continue;
      fed.chart->Invalidate();
      const std::unique_ptr<CSurface> fresh = fed.Shot();
      ASSERT_TRUE(pushed && fresh);
      EXPECT_EQ(DifferentPixels(*pushed, *fresh), 0) << "volume " << volume;
    }
  }
}

// Volume sticks narrower than a pixel keep each column's tallest stick from one repaint to the
// next while its values stay: new bars of every size (one as tall as the tallest, one that moves
// the volume scale, one with nothing traded) and a change of the newest volume, each painting
// every column again, paint what the sticks found afresh then paint.
TEST(VolumeSticks, NewBarsPaintWhatColumnsFoundAfreshPaint) {
  FedChart fed("Candle", 3000);
  CGraphBase* sticks = fed.chart->GetSheet(0)->GetFrame(1)->GetGraph(0);
  ASSERT_NE(dynamic_cast<CGraphStick*>(sticks), nullptr);
  const char* names[] = {"Date", "Open", "High", "Low", "Close", "Volume"};
  const double volumes[] = {120, 149, 5000, 0, 130, 149, -1, 101, 77, 140, 146, 3, 149};
  int wholeRepaints = 0;
  for (double volume : volumes) {
    if (volume < 0) {
      fed.Field("Volume")->SetAtReal(0, "7000");
    } else {
      const double date = fed.Field("Date")->GetAtDouble(0) + 1, close = fed.Field("Close")->GetAtDouble(0);
      const double values[6] = {date, close, close + 1, close - 1, close, volume};
      for (int f = 0; f < 6; ++f) fed.Field(names[f])->InsertAt(0, CString::Formatted("%.10g", values[f]));
    }
    fed.prices.UpdateFieldReal(1);
    RECT dirty{};
    ::GetUpdateRect(fed.chart->GetSafeHwnd(), &dirty, FALSE);
    wholeRepaints += dirty.left == 0 && dirty.right >= 600 && dirty.top == 0 && dirty.bottom >= 400 ? 1 : 0;
    const std::unique_ptr<CSurface> pushed = fed.Shot();
    // Computed again as after a reload, the sticks find every column afresh.
    sticks->Update();
    fed.chart->Invalidate();
    const std::unique_ptr<CSurface> fresh = fed.Shot();
    ASSERT_TRUE(pushed && fresh);
    EXPECT_EQ(DifferentPixels(*pushed, *fresh), 0) << "volume " << volume;
  }
  EXPECT_GE(wholeRepaints, 10) << "new bars with every bar in view move every column";
}

// Candles narrower than a pixel keep the bars holding each column's highest high and lowest low
// from one repaint to the next while their prices stay: new bars (above every high, below every
// low, inside), the newest bar's extreme taken back below a bar beside it, and an older bar's
// prices changed with the source updated as a whole, each paint what a chart given the same prices
// at once paints.
TEST(CandleColumns, PushesAndChangesPaintWhatAChartGivenThePricesAtOncePaints) {
  FedChart fed("Candle", 3000);
  const char* names[] = {"Date", "Open", "High", "Low", "Close", "Volume"};
  auto newBar = [&](double open, double high, double low, double close) {
    const double values[6] = {fed.Field("Date")->GetAtDouble(0) + 1, open, high, low, close, 120};
    for (int f = 0; f < 6; ++f) fed.Field(names[f])->InsertAt(0, CString::Formatted("%.10g", values[f]));
    fed.prices.UpdateFieldReal(1);
  };
  auto set = [&](const char* name, int bar, double value) {
    fed.Field(name)->SetAtReal(bar, CString::Formatted("%.10g", value));
  };
  const double close = fed.Field("Close")->GetAtDouble(0);
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"a new bar well above", [&] { newBar(close, close + 60, close - 1, close + 2); }},
      {"another", [&] { newBar(close, close + 60, close - 1, close + 2); }},
      {"a new bar above every high", [&] { newBar(close, close + 400, close - 1, close + 2); }},
      {"the newest bar's high taken below the bars beside it",
       [&] { set("High", 0, close + 3), fed.prices.UpdateFieldReal(1); }},
      {"a new bar below every low", [&] { newBar(close, close + 1, close - 400, close - 2); }},
      {"a new bar inside", [&] { newBar(close, close + 1, close - 1, close); }},
      {"an older bar's high lowered, the source updated", [&] {
         set("High", 40, fed.Field("Low")->GetAtDouble(40) + 1);
         fed.prices.UpdateField();
       }},
      {"a new bar inside, again", [&] { newBar(close, close + 1, close - 1, close); }},
  };
  for (const auto& [what, step] : steps) {
    step();
    const std::unique_ptr<CSurface> pushed = fed.Shot();
    // The same prices given at once to a chart that painted none before.
    FedChart fresh("Candle", 0);
    for (const char* name : names)
      for (long i = 0; i < fed.Field(name)->GetCount(); ++i)
        fresh.Field(name)->Add(CString::Formatted("%.10g", fed.Field(name)->GetAtDouble(static_cast<int>(i))));
    fresh.prices.UpdateField();
    const std::unique_ptr<CSurface> whole = fresh.Shot();
    ASSERT_TRUE(pushed && whole);
    EXPECT_EQ(DifferentPixels(*pushed, *whole), 0) << what;
  }
}

// The reverse curve repaints only where its newest point, its strokes and the labels it shows or
// hides moved; a push that moves the volume range moves every point across, and the whole chart
// is painted again. Either way the window shows what a repaint of the whole chart shows, and what
// the chart computed and painted afresh shows.
TEST(ReverseCurve, APushRepaintsWhatMovedAndEverythingWhenTheVolumeRangeMoves) {
  // As the shipped chart form shows it, the current price's line over the curve.
  FedChart fed("ReverseCurve", 3000, true);
  const RECT pane = {0, 0, 600, 300};  // the curve's
  const double close = fed.Field("Close")->GetAtDouble(0), volume = fed.Field("Volume")->GetAtDouble(0);
  // The first push gives the price's post its change: the price column takes its width.
  fed.prices.UpdateFieldReal(1);
  fed.Shot();
  struct Push {
    const char* field;  // null for a new bar
    double value;       // a new bar's volume; 0: that of the bar leaving the averages
    bool whole;         // the volume range moves (looked at for the pushes to a field)
  } pushes[] = {{"Close", close + 2, false}, {"Volume", 0, false}, {"Volume", volume * 400, true},
                {"Close", close - 3, false}, {"Volume", volume, true}, {nullptr, 0, false},
                {"Close", close + 1, false}, {nullptr, 0, false}, {nullptr, 1, false},
                {nullptr, 1, false}, {nullptr, 1, true}, {nullptr, 1, true}, {"Volume", volume * 900, true}};
  int partial = 0;
  for (const Push& push : pushes) {
    if (push.field) {
      fed.Field(push.field)->SetAtReal(0, CString::Formatted("%.10g", push.value));
    } else {
      // A new bar as the bar leaving the averages' 25 bars: the averages stay, and so do the
      // curve's scales; the time scale moves. New bars of almost nothing traded pull the newest
      // volume average down, from the third on below every other one: the volume range moves.
      const double date = fed.Field("Date")->GetAtDouble(0) + 1, c = fed.Field("Close")->GetAtDouble(24);
      const double values[6] = {date, c, c, c, c, push.value > 0 ? push.value : fed.Field("Volume")->GetAtDouble(24)};
      const char* names[] = {"Date", "Open", "High", "Low", "Close", "Volume"};
      for (int f = 0; f < 6; ++f) fed.Field(names[f])->InsertAt(0, CString::Formatted("%.10g", values[f]));
    }
    fed.prices.UpdateFieldReal(1);
    // Whether the push asked to paint all of the pane: a new bar repaints the chart around it
    // (the time scale moved), and of the pane only what its curve moved.
    CRgn update, left;
    update.CreateRectRgn(0, 0, 0, 0);
    left.CreateRectRgnIndirect(&pane);
    ::GetUpdateRgn(fed.chart->GetSafeHwnd(), update, FALSE);
    const bool wholePane = left.CombineRgn(&left, &update, RGN_DIFF) == NULLREGION;
    const std::string what = std::string(push.field ? push.field : "new bar") + " " + std::to_string(push.value);
    EXPECT_EQ(wholePane, push.whole) << what;
    partial += wholePane ? 0 : 1;
    const std::unique_ptr<CSurface> pushed = fed.Shot();
    fed.chart->Invalidate();
    const std::unique_ptr<CSurface> whole = fed.Shot();
    ASSERT_TRUE(pushed && whole);
    EXPECT_EQ(DifferentPixels(*pushed, *whole), 0) << what;
    // A window one pixel wider and back: every point placed afresh.
    const HWND window = fed.chart->GetSafeHwnd();
    for (int width : {601, 600}) {
      ::SetWindowPos(window, nullptr, 0, 0, width, 400, SWP_NOMOVE | SWP_NOZORDER);
      fed.Shot();
    }
    const std::unique_ptr<CSurface> fresh = fed.Shot();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(DifferentPixels(*pushed, *fresh), 0) << what << ", computed afresh";
  }
  EXPECT_GE(partial, 4);
}

INSTANTIATE_TEST_SUITE_P(GraphKinds, EveryKind,
                         testing::Values(
                             // Square boxes refit the view at full updates only; free boxes keep it.
                             Kind{"PointAndFigure",
                                  "<CHARTDATA><FORMULAR><MATYPE TEXT='Boxes' LIST='Square,Free' VALUE='1,0'>Free</MATYPE>"
                                  "</FORMULAR></CHARTDATA>"},
                             Kind{"ThreeLineBreak", ""}, Kind{"Tower", ""}, Kind{"VolumeAtPrice", ""},
                             Kind{"CandleVolume", ""}, Kind{"EquiVolume", ""}, Kind{"Ichimoku", ""},
                             Kind{"ReverseCurve", ""}, Kind{"EventSignal", ""}, Kind{"CandlePattern", ""}),
                         [](const testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param.dataType) + (*info.param.chartData ? "Changed" : "");
                         });

TEST(CandleVolume, BarsAreAsWideAsTheirVolumes) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"CandleVolume\" XAXIS='0' YAXIS='0'/>", 4);
  auto* graph = dynamic_cast<CGraphCandleVolume*>(pane.Graph(0));
  ASSERT_NE(graph, nullptr);
  ASSERT_NE(graph->GetVolumeAxis(), nullptr);
  CDataSet& data = pane.Data();
  Fill(data.m_arrOpen, {10, 12, 10, 9});
  Fill(data.m_arrClose, {12, 12, 11, 9});
  Fill(data.m_arrHigh, {13, 12, 12, 11});
  Fill(data.m_arrLow, {9, 12, 8, 8});
  Fill(data.m_arrVolume, {100, 0, 1234567, 200});
  data.SetChangedNewest(-1);
  pane.sheet->UpdateThis();
  CXAxisCandleVolume* axis = graph->GetVolumeAxis();
  axis->SetRightSpan(2);
  EXPECT_EQ(axis->GetTotalVolume(), 1234867);
  EXPECT_DOUBLE_EQ(axis->GetAvgVolume(), 1234867 / 4.0);
  axis->SetShowStart(0);
  axis->SetShowEnd(3 + axis->GetRightSpan());
  graph->SetRect(CRect(0, 0, 600, 100));
  double low, high;
  ASSERT_TRUE(graph->GetMinMax(low, high));
  EXPECT_EQ(low, 8);
  EXPECT_EQ(high, 13) << "the volume is not a price";
  EXPECT_EQ(axis->GetVisibleVolume(), 1234867);
  // Empty slots at either edge take the average volume's width; a bar of no volume takes none.
  const double f = 600 / (1234867 + axis->GetAvgVolume() * 2);
  const std::vector<CGraphCandleVolume::Bar> bars = graph->Layout();
  ASSERT_EQ(bars.size(), 3u);
  double xr = 600 - axis->GetAvgVolume() * 2 * f;
  const double volumes[] = {100, 0, 1234567, 200};
  for (const CGraphCandleVolume::Bar& bar : bars) {
    const double width = f * volumes[bar.g];
    EXPECT_EQ(bar.right, static_cast<int>(xr)) << bar.g;
    const int left = static_cast<int>(xr - width);
    EXPECT_EQ(bar.left, bar.right - left > 1 ? left + 1 : left) << "a pixel of gap on wide bars only";
    xr -= width;
  }
  // The oldest bar opens at its close: a black flat line and its wick (mode 1), nothing (mode 2).
  // Narrower than a pixel, it is painted with its column: the whole wick, from the high's row
  // down to the low's, is black.
  pane.sheet->GetYAxis(0)->SetMinMax(0, 20);
  CRecordingDC dc(620, 120);
  graph->Draw(&dc);
  const CGraphCandleVolume::Bar& oldest = bars.back();
  ASSERT_EQ(oldest.g, 3);
  ASSERT_LE(oldest.right - oldest.left, 1);
  CYAxis* prices = pane.sheet->GetYAxis(0);
  const int top = prices->GetPos(graph->GetRect(), 11.0), bottom = prices->GetPos(graph->GetRect(), 8.0);
  ASSERT_LT(top, bottom);
  for (int y = top; y < bottom; ++y) EXPECT_EQ(dc.GetPixel(oldest.left, y), RGB(0, 0, 0)) << "row " << y;
  EXPECT_NE(dc.GetPixel(oldest.left, bottom + 1), RGB(0, 0, 0)) << "below the low";
  graph->SetMode(2);
  dc.ClearRecords();
  graph->Draw(&dc);
  EXPECT_EQ(dc.Find("Line").size(), 0u) << "equi-volume boxes have no wicks";
  // A box narrower than a pixel goes out as its column's stroke.
  EXPECT_EQ(dc.Find("Rectangle").size() + dc.Find("PolyPolyline").size(), 2u)
      << "the rising and the falling bar; the oldest steady bar draws nothing";
  graph->SetMouseOverIdx(axis->GetRightSpan() + 2);
  EXPECT_NE(graph->GetToolTipText().Find("\nV:1,234,567"), -1) << graph->GetToolTipText().str();
}

// Equi-volume boxes, many to a pixel column, some hollow (a hollow box's outline also paints
// the column to its right, after that column's own boxes): painted a column at a time, they show
// the pixels of painting every box in turn, with the steady, the rising or every colour hollow,
// with a few boxes wider than a pixel and bars of nothing traded among the columns, and after
// pushes that open a bar and move the newest one.
TEST(EquiVolume, BoxesPaintedAColumnAtATimeShowThePixelsOfEveryBoxInTurn) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"EquiVolume\" XAXIS='0' YAXIS='0'/>", 3000);
  auto* graph = dynamic_cast<CGraphCandleVolume*>(pane.Graph(0));
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->GetMode(), 2);
  CDataSet& data = pane.Data();
  for (int g : {40, 900, 2100}) data.m_arrVolume[g] *= 600;
  // Bars of nothing traded take no room, at a column's either end or inside it.
  for (int g : {500, 1200, 1201, 1202, 1203, 1204, 1205, 1206, 2999}) data.m_arrVolume[g] = 0;
  data.SetChangedNewest(-1);
  pane.sheet->UpdateThis();
  pane.sheet->UpdateAxis(nullptr);
  auto& fill = graph->GetPropData().m_arrFillColor;
  ASSERT_EQ(fill.GetSize(), 3);
  // Every box in turn, newest first, as one-by-one painting puts them.
  auto everyBox = [&](CDC& dc) {
    const CRect r = graph->GetRect();
    CYAxis* prices = pane.sheet->GetYAxis(0);
    for (const CGraphCandleVolume::Bar& bar : graph->Layout()) {
      const int g = bar.g;
      const double O = data.m_arrOpen[g], C = data.m_arrClose[g];
      int side = O < C ? 0 : 1;
      if (O == C) {
        if (g + 1 >= data.m_arrClose.GetSize()) continue;  // the oldest steady bar has no box
        const double previous = data.m_arrClose[g + 1];
        side = O > previous ? 0 : O == previous ? 2 : 1;
      }
      const COLORREF colour = side == 2 ? RGB(0, 0, 0) : static_cast<COLORREF>(fill[side].m_clrColor);
      CPen pen(PS_SOLID, 1, colour);
      CBrush brush(colour);
      CPen* oldPen = dc.SelectObject(&pen);
      CBrush* oldBrush = dc.SelectObject(&brush);
      CRect box(bar.left, prices->GetPos(r, data.m_arrHigh[g]), bar.right, prices->GetPos(r, data.m_arrLow[g]));
      box.NormalizeRect();
      if (box.Width() < 1) box.right += 1;
      if (fill[side].m_nFill) {
        dc.Rectangle(&box);
      } else {
        const POINT outline[] = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom},
                                 {box.left, box.bottom}, {box.left, box.top}};
        dc.Polyline(outline, 5);
      }
      dc.SelectObject(oldPen);
      dc.SelectObject(oldBrush);
    }
  };
  auto compare = [&](const std::string& what) {
    CRecordingDC columns(420, 320), boxes(420, 320);
    graph->DefaultDraw(&columns);
    everyBox(boxes);
    int wrong = 0, ink = 0, hollowSeen = 0;
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 420; ++x) {
        const COLORREF want = boxes.GetPixel(x, y);
        ink += want != RGB(255, 255, 255);
        hollowSeen += want == RGB(0, 0, 0);
        if (columns.GetPixel(x, y) != want && ++wrong <= 3) ADD_FAILURE() << what << " at " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0) << what;
    EXPECT_GT(ink, 5000) << what << ": the boxes were painted";
    EXPECT_GT(hollowSeen, 0) << what << ": steady boxes show";
  };
  const int fills[][3] = {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}};
  for (const auto& f : fills) {
    for (int i = 0; i < 3; ++i) fill[i].m_nFill = f[i];
    const std::string look = "filled " + std::to_string(f[0]) + std::to_string(f[1]) + std::to_string(f[2]);
    compare(look);
    Push(pane, true, 0);
    Push(pane, false, 0.5);
    compare(look + ", pushed");
  }
}

TEST(Ichimoku, CloudTakesTheColourOfTheSpanOnTopAndSplitsAtTheCrossing) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Ichimoku\" XAXIS='0' YAXIS='0'/>", 60);
  auto* graph = dynamic_cast<CGraphIchimokuLine*>(pane.Graph(0));
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->GetShift(), 25) << "the third argument 52";
  graph->GetPropData().m_nArg[2] = 2;
  EXPECT_EQ(graph->GetShift(), 0);
  const int S = graph->GetLinePSS(), L = graph->GetLinePSL();
  ASSERT_GE(S, 0);
  ASSERT_GE(L, 0);
  Fill(graph->GetResult(S), {10, 10, 10, 10});
  Fill(graph->GetResult(L), {12, 12, 8, 8});
  CXAxis* axis = graph->GetXAxis();
  axis->SetShowStart(0);
  axis->SetShowEnd(5);
  graph->GetYAxis()->SetMinMax(0, 20);
  graph->SetRect(CRect(0, 0, 60, 200));
  CRecordingDC dc(80, 220);
  graph->DefaultDraw(&dc);
  const CChartPropData& def = graph->GetPropData();
  const COLORREF cloudS = AdjustColor(60, def.m_arrSubGraph[S].m_clrColor1);
  const COLORREF cloudL = AdjustColor(60, def.m_arrSubGraph[L].m_clrColor1);
  const std::vector<GdiRecord> fills = dc.Find("Polygon");
  std::vector<COLORREF> colours;
  for (const GdiRecord& r : fills) colours.push_back(r.brushColor);
  // Newest first: PSL above PSS, then the crossing, then PSS above.
  EXPECT_EQ(colours, (std::vector<COLORREF>{cloudL, cloudL, cloudS, cloudS}));
  ASSERT_EQ(fills.size(), 4u);
  ASSERT_EQ(fills[1].coords.size(), 6u) << "a triangle on each side of the crossing";
  const int crossX = fills[1].coords[2], crossY = fills[1].coords[3];
  EXPECT_EQ(fills[2].coords[2], crossX);
  EXPECT_EQ(fills[2].coords[3], crossY);
  EXPECT_EQ(crossY, graph->GetYAxis()->GetPos(graph->GetRect(), 10.0)) << "on the constant span";
  const int x3 = axis->GetPos(graph->GetRect(), 3), x4 = axis->GetPos(graph->GetRect(), 4);
  EXPECT_GT(crossX, x4);
  EXPECT_LT(crossX, x3);
  // A hidden span keeps its cloud and loses its line.
  dc.ClearRecords();
  graph->DefaultDraw(&dc);
  const size_t lines = dc.Find("Polyline").size() + dc.Find("Line").size();
  graph->GetPropData().m_arrSubGraph[S].m_bVisible = 0;
  dc.ClearRecords();
  graph->DefaultDraw(&dc);
  EXPECT_EQ(dc.Find("Polygon").size(), 4u);
  EXPECT_LT(dc.Find("Polyline").size() + dc.Find("Line").size(), lines);
}

TEST(Ichimoku, LinesAreFoundByExactNames) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Ichimoku\" XAXIS='0' YAXIS='0'/>", 60);
  auto* graph = dynamic_cast<CGraphIchimokuLine*>(pane.Graph(0));
  EXPECT_EQ(graph->GetLineES(), 0);
  CGraphIchimokuLine fresh;
  fresh.GetPropData() = graph->GetPropData();
  fresh.GetPropData().m_arrSubGraph[0].m_strName = "es";
  fresh.UpdateProp();
  EXPECT_EQ(fresh.GetLineES(), -1);
  double low, high;
  EXPECT_FALSE(fresh.GetMinMax(low, high)) << "no range while a line is missing";
}

TEST(ReverseCurve, ColoursChangeWithTheMonthAndTheTooltipNamesTheNearestBar) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"ReverseCurve\" XAXIS='0' YAXIS='0'/>", 6);
  auto* graph = dynamic_cast<CGraphReverseCurve*>(pane.Graph(0));
  ASSERT_NE(graph, nullptr);
  ASSERT_NE(graph->GetValueAxis(), nullptr);
  EXPECT_EQ(graph->GetDrawType(), 1);
  EXPECT_EQ(graph->GetXAxis()->GetRightSpan(), 0);
  CDataSet& data = pane.Data();
  Fill(data.m_arrDate, {20240305, 20240301, 20240215, 20240201, 20240115, 20240102});
  Fill(graph->GetResult(0), {106, 105, 104, 103, 102, 101});
  Fill(graph->GetResult(1), {1234567.8, 1100000, 1000000, 900000, 800000, 700000});
  CXAxis* axis = graph->GetXAxis();
  axis->SetShowStart(0);
  axis->SetShowEnd(5);
  axis->SetTotalCnt(6);  // six bars are too few for the catalog's averages: the test gives them
  axis->SetTermType(2);
  double low, high;
  ASSERT_TRUE(graph->GetMinMax(low, high));
  EXPECT_EQ(graph->GetValueAxis()->GetMaximum(), 1234567.8);
  graph->GetYAxis()->SetMinMax(low, high);
  graph->SetRect(CRect(0, 0, 300, 200));
  graph->SetGraphFrameRect(CRect(0, 0, 300, 200));
  // Every way the strokes go out (gathered spans, one polyline a period, stroke by stroke for a
  // wide or dashed pen) draws each period in its own colour.
  struct Look {
    const char* name;
    int type, width, rop;
  } const looks[] = {{"thin solid", PS_SOLID, 1, R2_COPYPEN},
                     {"thin solid, mixed with the pixels", PS_SOLID, 1, R2_MERGEPEN},
                     {"wide", PS_SOLID, 2, R2_COPYPEN},
                     {"dashed", PS_DASH, 1, R2_COPYPEN}};
  CGraphLineProp& line = graph->GetPropData().m_arrSubGraph[0];
  const COLORREF* c = CGraphReverseCurve::kPeriodColours;
  // The strokes' colours in drawing order, each once in a row.
  auto colours = [](const CRecordingDC& dc) {
    std::vector<COLORREF> out;
    for (const GdiRecord& r : dc.GetRecords())
      if ((r.op == "Line" || r.op == "Polyline" || r.op == "PolyPolyline") && (out.empty() || out.back() != r.penColor))
        out.push_back(r.penColor);
    return out;
  };
  const std::vector<CGraphReverseCurve::Point> placed = graph->Curve(0);
  ASSERT_EQ(placed.size(), 6u);
  ASSERT_GT(placed[3].x - placed[2].x, 14) << "February's first stroke is long enough to be painted apart";
  for (const Look& look : looks) {
    line.m_nLineType = look.type;
    line.m_nLineWidth = look.width;
    CRecordingDC dc(320, 220);
    dc.SetROP2(look.rop);
    graph->DefaultDraw(&dc);
    EXPECT_EQ(colours(dc), (std::vector<COLORREF>{c[1], c[2], c[3]})) << look.name << ": January starts with the second colour";
    // Painted from halfway along February's first stroke: the point the period began at (its
    // marker) is not repainted, its stroke is, in its colour.
    CRecordingDC part(320, 220);
    part.SetROP2(look.rop);
    part.IntersectClipRect((placed[2].x + placed[3].x) / 2, 0, 320, 220);
    graph->DefaultDraw(&part);
    const std::vector<COLORREF> shown = colours(part);
    EXPECT_TRUE(shown == (std::vector<COLORREF>{c[2], c[3]}) || shown == (std::vector<COLORREF>{c[1], c[2], c[3]}))
        << look.name << ", painted in part: " << testing::PrintToString(shown);
  }
  line.m_nLineType = PS_SOLID;
  line.m_nLineWidth = 1;
  const std::vector<CGraphReverseCurve::Point> curve = graph->Curve(0);
  ASSERT_EQ(curve.size(), 6u);
  graph->OnMouseMove(0, CPoint(curve.back().x - 1, curve.back().y));
  const CString tip = graph->GetToolTipText();
  EXPECT_NE(tip.Find("[2024.03.05]\n\nC:106.00\nV:1,234,567"), -1) << tip.str();
  graph->OnMouseMove(0, CPoint(150, 5000));
  EXPECT_EQ(graph->GetToolTipText(), graph->GetRemarkString(0)) << "far from the curve";
}

namespace {

// The arrows of a drawing: polygons, each with its tip (first point) and fill colour.
struct Arrow {
  int x, y;
  COLORREF colour;
  bool up;
};

std::vector<Arrow> Arrows(CGraphBase* graph) {
  CRecordingDC dc(420, 320);
  graph->Draw(&dc);
  std::vector<Arrow> out;
  for (const GdiRecord& r : dc.Find("Polygon"))
    out.push_back(Arrow{r.coords[0], r.coords[1], r.brushColor, r.coords[3] > r.coords[1]});
  return out;
}

}  // namespace

TEST(EventSignal, WholeValuesOfTheFirstLineMarkTheBars) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"EventSignal\" XAXIS='0' YAXIS='0'/>", 6);
  auto* graph = dynamic_cast<CGraphEventSignal*>(pane.Graph(0));
  ASSERT_NE(graph, nullptr);
  CChartPropData& def = graph->GetPropData();
  const CGraphLineProp first = def.m_arrSubGraph[0];
  def.m_arrSubGraph.Add(first);
  Fill(graph->GetResult(0), {0.4, -0.4, 0.6, -0.6, 0, CHART_NODATA});
  // Six bars are too few for the catalog's averages: the test gives the view.
  graph->GetXAxis()->SetShowEnd(7);
  graph->GetXAxis()->SetTotalCnt(8);
  Fill(graph->GetResult(1), {1, 1, 1, 1, 1, 1});
  const std::vector<Arrow> arrows = Arrows(graph);
  ASSERT_EQ(arrows.size(), 2u) << "0.4 and -0.4 are no events; only the first line is drawn";
  const CRect r = graph->GetRect();
  CYAxis* y = graph->GetYAxis();
  EXPECT_TRUE(arrows[0].up);
  EXPECT_EQ(arrows[0].y, y->GetPos(r, pane.Data().m_arrLow[2]) + 4) << "under the bar's low";
  EXPECT_EQ(arrows[0].colour, static_cast<COLORREF>(def.m_arrSubGraph[0].m_clrColor1));
  EXPECT_FALSE(arrows[1].up);
  EXPECT_EQ(arrows[1].y, y->GetPos(r, pane.Data().m_arrHigh[3]) - 4) << "over the bar's high";
  EXPECT_EQ(arrows[1].colour, static_cast<COLORREF>(def.m_arrSubGraph[0].m_clrColor2));
  EXPECT_EQ(arrows[0].x, graph->GetXAxis()->GetPos(r, 2 + graph->GetXAxis()->GetRightSpan()));
}

TEST(CandlePattern, RoundedValuesMarkBarsAndPythonNamesThePatterns) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"CandlePattern\" XAXIS='0' YAXIS='0'/>", 6);
  auto* graph = dynamic_cast<CGraphCandlePattern*>(pane.Graph(0));
  ASSERT_NE(graph, nullptr);
  CDataSet& data = pane.Data();
  Fill(data.m_arrOpen, {10234.6, 100, 100, 100, 100, 100});
  Fill(data.m_arrHigh, {10300.2, 110, 110, 110, 110, 110});
  Fill(data.m_arrLow, {10100.4, 90, 90, 90, 90, 90});
  Fill(data.m_arrClose, {10250.0, 100, 100, 100, 100, 100});
  EXPECT_EQ(graph->PatternStatement(0), "_ret_strcandle_ = getcandlename( 10235, 10100, 10300, 10250, 100, 90, 110, 100 )")
      << "the bar, then the bar before it";
  EXPECT_EQ(graph->PatternStatement(5), "_ret_strcandle_ = getcandlename( 100, 90, 110, 100 )") << "the oldest bar alone";
  for (int line = 1; line < graph->GetPropData().m_arrSubGraph.GetSize(); ++line) graph->GetResult(line).RemoveAll();
  Fill(graph->GetResult(0), {0.5, 0.49, -0.6, -1.6, 0, 0});
  graph->GetYAxis()->SetMinMax(0, 11000);
  const std::vector<Arrow> arrows = Arrows(graph);
  ASSERT_EQ(arrows.size(), 2u) << "0.5 and -1.6 round to whole numbers other than 0";
  EXPECT_TRUE(arrows[0].up);
  EXPECT_TRUE(arrows[1].up) << "a negative value is marked like a positive one";
  // Pointing at the newest arrow selects it; its tooltip names the bar's patterns from Python.
  graph->SetGraphFrameRect(graph->GetRect());
  const CPoint tip(arrows[0].x, arrows[0].y + 5);
  graph->OnMouseMove(0, tip);
  EXPECT_EQ(graph->GetHoverLine(), 0);
  EXPECT_EQ(graph->GetHitBar(), graph->GetXAxis()->GetRightSpan());
  const CString text = graph->GetToolTipText();
  EXPECT_NE(text.Find("]\n\nWhiteCandle, Doji"), -1) << text.str();
  EXPECT_EQ(text.Right(18), "\nWhiteCandle, Doji") << "the names without group digits nor the last separator";
  // The context command opens the candle pattern dialog; without the chart dialogs, nothing.
  CPoint at = tip;
  ASSERT_TRUE(graph->HitTest(at));
  EXPECT_TRUE(graph->ExecuteRMenu(ID_GRAPH_CANDLEPATTERN, at));
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
  long arrow = -1;
  CString names;
  pane.chart.host.app.SetDialogHandler("Vantrel.CandlePatternDlg.1", [&](FakeComDialog& dialog) {
    arrow = dialog.Long("ARROWIDX");
    names = *static_cast<CString*>(dialog.Ptr("PATTERNSTRING"));
    return 1;
  });
  EXPECT_TRUE(graph->ExecuteRMenu(ID_GRAPH_CANDLEPATTERN, at));
  EXPECT_EQ(arrow, graph->GetHitBar());
  EXPECT_EQ(names, "WhiteCandle1, Doji1, ") << "tokens of a name and its group digit";
}

// With the candles in the pane, the arrows under the lowest bars show whole: the pattern graph's
// range reaches far enough under the lowest low for an arrow of the largest size.
TEST(CandlePattern, ArrowsUnderTheLowestBarsStayInsideThePane) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>"
            "<GRAPH IDX='1' DATATYPE=\"CandlePattern\" XAXIS='0' YAXIS='0'/>",
            60);
  auto* graph = dynamic_cast<CGraphCandlePattern*>(pane.Graph(1));
  ASSERT_NE(graph, nullptr);
  const CSeries& lows = pane.Data().m_arrLow;
  std::vector<double> marks(static_cast<std::size_t>(lows.GetSize()), 0);
  int lowest = 0;
  for (int d = 0; d < lows.GetSize(); ++d)
    if (lows[d] < lows[lowest]) lowest = d;
  for (int d = std::max(0, lowest - 2); d <= std::min<int>(lowest + 2, lows.GetSize() - 1); ++d) marks[d] = 1;
  for (int line = 1; line < graph->GetPropData().m_arrSubGraph.GetSize(); ++line) graph->GetResult(line).RemoveAll();
  Fill(graph->GetResult(0), marks);
  pane.sheet->UpdateAxis(nullptr);
  CRecordingDC dc(420, 320);
  graph->Draw(&dc);
  const std::vector<GdiRecord> arrows = dc.Find("Polygon");
  ASSERT_EQ(arrows.size(), 5u);
  const int bottom = pane.frame->GetGraphRect().bottom;
  for (const GdiRecord& arrow : arrows)
    for (std::size_t k = 1; k < arrow.coords.size(); k += 2)
      EXPECT_LE(arrow.coords[k], bottom) << "an arrow at x " << arrow.coords[0] << " leaves the pane";
}

namespace {

// A top-down 32-bit DIB section, its pixels read in place.
struct Dib {
  Dib(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    bits = static_cast<const std::uint32_t*>(pixels);
    count = static_cast<std::size_t>(width) * height;
  }
  ~Dib() { ::DeleteObject(bitmap); }
  HBITMAP bitmap = nullptr;
  const std::uint32_t* bits = nullptr;
  std::size_t count = 0;
};

}  // namespace

// Many arrows are laid on the target as the pixels of one arrow painted off screen, and exact
// repeats in a column are left out: whatever the arrows, the clip and the mapping, the pixels are
// those of every arrow painted in turn.
TEST(SignalArrows, StampedArrowsPaintThePixelsOfArrowsPaintedOneByOne) {
  using Arrow = CGraphSignalBase::Arrow;
  constexpr int W = 160, H = 120;
  std::mt19937 random(7);
  auto scattered = [&](int count, int x0, int x1, int y0, int y1, bool oddSizes) {
    std::vector<Arrow> arrows;
    for (int k = 0; k < count; ++k) {
      const int x = std::uniform_int_distribution<int>(x0, x1)(random), y = std::uniform_int_distribution<int>(y0, y1)(random);
      const int s = oddSizes && k % 7 == 3 ? 5 : (k % 5 == 0 ? 6 : 4);
      // Up arrows in the first style or the third, down arrows in the second.
      arrows.push_back({x, y, s, k % 3 != 0, k % 3 == 0 ? 1 : (k % 2 == 0 ? 2 : 0)});
      if (k % 4 == 0) arrows.push_back(arrows.back());  // an exact repeat, left out
    }
    return arrows;
  };
  // Runs of arrows in one column, as many bars to a pixel give: repeats, and arrows that differ
  // from one another only in their row, size, direction or style.
  auto columns = [&]() {
    std::vector<Arrow> arrows;
    for (int x = 150; x >= 6; x -= 4)
      for (int k = 0; k < 8; ++k) {
        const int y = 40 + std::uniform_int_distribution<int>(0, 3)(random) + x / 4;
        const int pick = std::uniform_int_distribution<int>(0, 7)(random);
        arrows.push_back({x, y, pick & 1 ? 6 : 4, (pick & 2) != 0, pick & 4 ? 2 : (pick & 2 ? 0 : 1)});
      }
    return arrows;
  };
  struct Case {
    const char* name;
    std::vector<Arrow> arrows;
    std::vector<CRect> clip;  // none: the whole bitmap
    bool oneToOne;            // an anisotropic mapping of one to one, with moved origins
    bool stamped;             // whether the stamps are laid (an odd size is painted one by one)
  };
  const Case cases[] = {
      {"apart, both sizes and directions", scattered(40, 0, W, 0, H, false), {}, false, true},
      {"on one another", scattered(300, 10, 150, 25, 95, false), {}, false, true},
      {"columns of arrows", columns(), {}, false, true},
      {"over every edge of the bitmap", scattered(300, -12, W + 12, -30, H + 30, false), {}, false, true},
      {"clipped to a rectangle", scattered(300, -12, W + 12, -30, H + 30, false), {CRect(13, 17, 121, 88)}, false, true},
      {"clipped to two rectangles", scattered(300, 0, W, 0, H, false), {CRect(0, 0, 50, 60), CRect(70, 40, 150, 110)}, false, true},
      {"one-to-one mapping", scattered(300, -12, W + 12, -30, H + 30, false), {CRect(5, 9, 140, 100)}, true, true},
      {"an odd size among them", scattered(300, 0, W, 0, H, true), {}, false, false},
  };
  CPen upPen(PS_SOLID, 1, RGB(200, 30, 20)), downPen(PS_SOLID, 1, RGB(20, 60, 210)), shadow(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush upBrush(RGB(250, 120, 0)), downBrush(RGB(40, 160, 60));
  CPen thirdPen(PS_SOLID, 1, RGB(120, 0, 140));
  CBrush thirdBrush(RGB(240, 200, 0));
  const std::vector<CGraphSignalBase::ArrowStyle> styles{{&upPen, &upBrush}, {&downPen, &downBrush}, {&thirdPen, &thirdBrush}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Road 0: every arrow painted with DrawArrow in turn, repeats included; 1: DrawArrows one
    // by one (repeats left out); 2: DrawArrows as stamps.
    std::vector<std::uint32_t> pictures[3];
    for (int road = 0; road < 3; ++road) {
      CRecordingDC dc(W, H);
      Dib dib(W, H);
      ASSERT_NE(dib.bits, nullptr);
      const HGDIOBJ old = dc.SelectObject(static_cast<HGDIOBJ>(dib.bitmap));
      // A ground that differs pixel by pixel, so a pixel put back from the wrong place shows.
      for (int y = 0; y < H; y += 3) dc.FillSolidRect(0, y, W, 2, RGB(y * 2, 255 - y, (y * 7) % 256));
      for (int x = 0; x < W; x += 5) dc.FillSolidRect(x, 0, 1, H, RGB(x, x / 2, 90));
      if (c.oneToOne) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1000, 1000);
        dc.SetViewportExt(1000, 1000);
        dc.SetWindowOrg(-7, 5);
        dc.SetViewportOrg(3, -2);
      }
      if (!c.clip.empty()) {
        CRgn region;
        region.CreateRectRgnIndirect(&c.clip[0]);
        for (std::size_t i = 1; i < c.clip.size(); ++i) {
          CRgn more;
          more.CreateRectRgnIndirect(&c.clip[i]);
          region.CombineRgn(&region, &more, RGN_OR);
        }
        dc.SelectClipRgn(&region);
      }
      dc.ClearRecords();
      if (road == 0) {
        CPen* const pen = dc.GetCurrentPen();
        CBrush* const brush = dc.GetCurrentBrush();
        for (const Arrow& a : c.arrows) {
          dc.SelectObject(styles[a.style].pen);
          dc.SelectObject(styles[a.style].brush);
          CGraphSignalBase::DrawArrow(&dc, a.x, a.y, a.s, a.up, &shadow);
        }
        dc.SelectObject(pen);
        dc.SelectObject(brush);
      } else {
        CGraphSignalBase::DrawArrows(&dc, c.arrows, styles, &shadow, road == 1 ? SIZE_MAX : 0);
        const bool polygons = !dc.Find("Polygon").empty();
        EXPECT_EQ(polygons, road == 1 || !c.stamped) << (road == 1 ? "one by one" : "stamped");
      }
      ::GdiFlush();
      pictures[road].assign(dib.bits, dib.bits + dib.count);
      dc.SelectObject(old);
    }
    for (int road = 1; road < 3; ++road) {
      ASSERT_EQ(pictures[0].size(), pictures[road].size());
      int differ = 0;
      for (std::size_t i = 0; i < pictures[0].size(); ++i) differ += pictures[0][i] != pictures[road][i];
      EXPECT_EQ(differ, 0) << (road == 1 ? "one by one, repeats left out" : "stamped");
    }
  }
}

// A candle pattern's lines are drawn in colours of one pen width, so of the arrows at one place,
// size and direction only the last shows: the others are left out, the rest kept in order.
TEST(SignalArrows, OnlyTheLastArrowOfAPlaceSizeAndDirectionIsKept) {
  using Arrow = CGraphSignalBase::Arrow;
  std::mt19937 random(11);
  auto crowd = [&](int count) {
    std::vector<Arrow> arrows;
    for (int k = 0; k < count; ++k) {
      auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
      arrows.push_back({pick(-3, 5), pick(-40, -36), pick(0, 1) ? 6 : 4, pick(0, 3) != 0, pick(0, 3)});
    }
    return arrows;
  };
  struct Case {
    const char* name;
    std::vector<Arrow> arrows;
    bool spreadTooWide;  // then every arrow is kept
  };
  const Case cases[] = {
      {"none", {}, false},
      {"one", {{5, 7, 4, true, 0}}, false},
      {"an exact repeat", {{5, 7, 4, true, 0}, {9, 7, 4, true, 0}, {5, 7, 4, true, 0}}, false},
      {"another line at the same place", {{5, 7, 4, true, 0}, {5, 7, 4, true, 1}, {5, 8, 4, true, 2}}, false},
      {"the same place in another size or direction", {{5, 7, 4, true, 0}, {5, 7, 6, true, 1}, {5, 7, 4, false, 0}}, false},
      {"a crowd of places", crowd(400), false},
      {"spread too wide", {{0, 0, 4, true, 0}, {1 << 27, 0, 4, true, 0}, {0, 0, 4, true, 1}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Arrow> expected;
    for (std::size_t k = 0; k < c.arrows.size(); ++k) {
      bool later = false;
      for (std::size_t j = k + 1; j < c.arrows.size() && !c.spreadTooWide; ++j) {
        const Arrow &a = c.arrows[k], &b = c.arrows[j];
        later |= a.x == b.x && a.y == b.y && a.s == b.s && a.up == b.up;
      }
      if (!later) expected.push_back(c.arrows[k]);
    }
    std::vector<Arrow> arrows = c.arrows;
    std::vector<std::uint64_t> taken(3, ~std::uint64_t{0});  // room from an earlier call, not cleared
    CGraphSignalBase::KeepLastAtEachPlace(arrows, taken);
    EXPECT_EQ(arrows, expected);
  }
}

namespace {

// A chart beside a data source "Industry" of names and rates.
struct IndustryChart {
  vantrel_test::ChartForm host;
  CFeedwellImpl source;
  CShChart* chart = nullptr;
  CGraphIndustryUpDown* graph = nullptr;

  static constexpr const char* kGraph =
      "<GRAPH IDX='0' DATATYPE=\"IndustryUpDown\" XAXIS='0' YAXIS='0'><INDUSTRY_NAMEVAR>Industry.OutRec.Name"
      "</INDUSTRY_NAMEVAR><UPDOWNVAR>Industry.OutRec.Rate</UPDOWNVAR></GRAPH>";

  explicit IndustryChart(const std::string& graphElement = kGraph) {
    source.SetName("Industry");
    CRecordInfo* record = source.AddRecord("OutRec", 0, TRUE);
    source.AddField(record, "Name", FIELD_STRING);
    source.AddField(record, "Rate", FIELD_STRING);
    host.form.Place(&source, 1001);
    chart = vantrel_test::LoadBoundChart(
        host.form,
        "<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"300\"><SHEET IDX='0'><RECT>0,0,400,300</RECT>"
        "<XAXIS IDX='0'/><YAXIS IDX='0'/><SUBFRAME IDX='0'><RECT>0,0,400,300</RECT>" +
            graphElement + "</SUBFRAME></SHEET></Chart>");
    graph = dynamic_cast<CGraphIndustryUpDown*>(chart->GetSheet(0)->GetFrame(0)->GetGraphByInsertOrder(0));
  }
  ~IndustryChart() { vantrel_test::UnloadChart(host.form, chart); }
  void Set(const std::vector<const char*>& names, const std::vector<double>& rates) {
    IField* name = source.GetField("Industry.OutRec.Name");
    IField* rate = source.GetField("Industry.OutRec.Rate");
    name->RemoveAll();
    rate->RemoveAll();
    for (const char* n : names) name->Add(n);
    for (double r : rates) rate->Add(CString::Formatted("%g", r));
    graph->Update();
  }
  int TextHeight() const {
    CDC* dc = chart->GetMemDC();
    CFont* old = dc->SelectObject(chart->GetFont());
    const int h = dc->GetTextExtent("0").cy;
    dc->SelectObject(old);
    return h;
  }
};

}  // namespace

TEST(IndustryUpDown, TheValueAxisStepsInRoundUnits) {
  IndustryChart industry;
  ASSERT_NE(industry.graph, nullptr);
  CChartPropData& def = industry.graph->GetPropData();
  def.m_dArg[0] = 0.01;
  def.m_dArg[1] = 0.01;
  industry.graph->UpdateProp();
  // A plot 200 pixels high under one-letter names.
  const int h = industry.TextHeight();
  industry.graph->SetRect(CRect(0, 0, 300, 200 + 5 + 5 + h + 8));
  industry.Set({"A", "B"}, {0, 7.5});
  ASSERT_TRUE(industry.graph->IsReady());
  EXPECT_EQ(industry.graph->GetAxisRect().Height(), 200);
  std::vector<std::string> labels;
  std::vector<long long> values;
  for (const CGraphIndustryUpDown::Tick& tick : industry.graph->AxisTicks(12)) {
    labels.push_back(tick.label.str());
    values.push_back(tick.value);
  }
  EXPECT_EQ(values, (std::vector<long long>{0, 100, 200, 300, 400, 500, 600, 700}));
  EXPECT_EQ(labels.front(), "0.00%");
  EXPECT_EQ(labels.back(), "0.07%");
}

TEST(IndustryUpDown, BarsStandOnTheZeroLineUnderTheirNamesWrittenDownwards) {
  int count = 0;
  EXPECT_EQ(CGraphIndustryUpDown::VerticalText("ABC", count), "A\nB\nC\n");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(CGraphIndustryUpDown::VerticalText("\xea\xb0\x80\xeb\x82\x98", count), "\xea\xb0\x80\n\xeb\x82\x98\n");
  EXPECT_EQ(count, 2) << "a character of several bytes counts once";
  IndustryChart industry;
  industry.Set({"Steel", "Banks", "Chips"}, {2.5, -1.25, 0});
  EXPECT_EQ(industry.graph->GetMin(), -1.25);
  EXPECT_EQ(industry.graph->GetNames()[0], "S\nt\ne\ne\nl\n");
  CRecordingDC dc(420, 320);
  industry.graph->Draw(&dc);
  std::vector<COLORREF> bars;
  for (const GdiRecord& r : dc.Find("ExtText"))
    if (r.bkColor == RGB(255, 0, 0) || r.bkColor == RGB(0, 0, 255)) bars.push_back(r.bkColor);
  EXPECT_EQ(bars, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255)})) << "a rate of 0 has no bar";
  EXPECT_EQ(dc.Find("DrawText").size(), 3u);
  // All rates positive: the zero line lies at the bottom of the plot; all negative: at its top.
  industry.Set({"A", "B"}, {1, 2});
  EXPECT_EQ(industry.graph->ValueRow(0), industry.graph->GetPlotRect().bottom - 4);
  industry.Set({"A", "B"}, {-1, -2});
  EXPECT_EQ(industry.graph->ValueRow(0), industry.graph->GetPlotRect().top);
  // Rates no number can hold still give a bounded axis.
  industry.Set({"A", "B", "C"}, {1e300, -1e300, NAN});
  EXPECT_LE(industry.graph->AxisTicks(12).size(), 20u);
  // The industry under the mouse names itself and its rate in the legend.
  industry.Set({"Steel", "Banks", "Chips"}, {2.5, -1.25, 0});
  const CRect names = industry.graph->GetNamesRect();
  industry.graph->OnMouseMove(0, CPoint(names.left + (names.Width() - 4) / 3 + 2, names.top + 2));
  EXPECT_EQ(industry.graph->GetRemarkItems()[0].m_strText, "Banks(-1.25%)");
}

TEST(IndustryUpDown, SavesItsFieldsAndFollowsANewRate) {
  IndustryChart industry;
  industry.Set({"Steel", "Banks"}, {2.5, -1.25});
  const std::string saved = vantrel_test::WriteObject(*industry.graph);
  EXPECT_NE(saved.find("<INDUSTRY_NAMEVAR>Industry.OutRec.Name</INDUSTRY_NAMEVAR>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<UPDOWNVAR>Industry.OutRec.Rate</UPDOWNVAR>"), std::string::npos) << saved;
  IndustryChart reloaded(saved);
  reloaded.Set({"Steel", "Banks"}, {2.5, -1.25});
  EXPECT_EQ(vantrel_test::WriteObject(*reloaded.graph), saved);
  // A chart saved where the source is missing keeps the names of its fields.
  CGraphIndustryUpDown alone;
  vantrel_test::ReadObject(alone, "<GRAPH><INDUSTRY_NAMEVAR>Industry.OutRec.Name</INDUSTRY_NAMEVAR></GRAPH>");
  EXPECT_EQ(alone.GetPropNameVar(), "Industry.OutRec.Name");
  industry.source.GetField("Industry.OutRec.Rate")->SetAt(1, "3");
  industry.graph->RTUpdate(1);
  EXPECT_EQ(industry.graph->GetMin(), 0) << "the push is read at once";
  EXPECT_EQ(industry.graph->GetMax(), 3);
}

// The signal kinds' value range over every bar in view follows pushes as a scan of every bar
// finds it: a new bar far above the others, its high brought back down, a new bar far below.
TEST(SignalKinds, TheValueRangeFollowsPushesAsAScanOfEveryBarFindsIt) {
  for (const char* kind : {"EventSignal", "CandlePattern"}) {
    SCOPED_TRACE(kind);
    // With the first new bar the bars fill whole blocks of the range's block extremes, so the
    // newest bar moved next lies in a block kept whole.
    FedChart fed(kind, 12 * 256 - 1, true);
    CSubFrame* pane = fed.chart->GetSheet(0)->GetFrame(0);
    CGraphBase* graph = nullptr;
    for (int i = 0; i < pane->GetGraphCnt(); ++i)
      if (std::string(pane->GetGraph(i)->GetDataType()) == kind) graph = pane->GetGraph(i);
    ASSERT_NE(graph, nullptr);
    const CDataSet& data = *fed.chart->GetSheet(0)->GetDataSet(0);
    const char* names[] = {"Date", "Open", "High", "Low", "Close", "Volume"};
    auto newBar = [&](double high, double low) {
      const double date = fed.Field("Date")->GetAtDouble(0) + 1, at = fed.Field("Close")->GetAtDouble(0);
      const double values[6] = {date, at, high, low, at, 120};
      for (int f = 0; f < 6; ++f) fed.Field(names[f])->InsertAt(0, CString::Formatted("%.10g", values[f]));
    };
    const double close = fed.Field("Close")->GetAtDouble(0);
    const std::function<void()> pushes[] = {
        [&] { newBar(close + 500, close - 1); },
        [&] { fed.Field("High")->SetAtReal(0, CString::Formatted("%.10g", close + 1)); },
        [&] { newBar(close + 1, close - 500); },
        [&] { fed.Field("Low")->SetAtReal(0, CString::Formatted("%.10g", close - 1)); },
    };
    for (std::size_t p = 0; p < std::size(pushes); ++p) {
      pushes[p]();
      fed.prices.UpdateFieldReal(1);
      fed.Shot();
      double low = 0, high = 0;
      ASSERT_TRUE(graph->GetMinMax(low, high));
      // The highs (and lows) of every bar, scanned.
      const auto highs = std::minmax_element(data.m_arrHigh.GetData(), data.m_arrHigh.GetData() + data.m_arrHigh.GetSize());
      const double lowest = *std::min_element(data.m_arrLow.GetData(), data.m_arrLow.GetData() + data.m_arrLow.GetSize());
      EXPECT_EQ(high, *highs.second) << "push " << p;
      // Event signals span the highs; candle patterns reach under the lowest low for their arrows.
      if (std::string(kind) == "EventSignal") EXPECT_EQ(low, *highs.first) << "push " << p;
      else EXPECT_LT(low, lowest) << "push " << p;
    }
  }
}
