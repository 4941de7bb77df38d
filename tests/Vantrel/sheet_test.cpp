// Sheets: their parts after creation, the update cycle's axis ranges and sizes, resizing their
// panes, the right span, and reading their element.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "data/FormInterface.h"
#include "tools/TrendLineBase.h"
#include "vantrel_test_util.h"

namespace {

using vantrel_test::Chart;
using vantrel_test::RangeGraph;

// A sheet of the chart with panes of the given heights stacked over (0, 0, 300, total).
CSheet* StackedSheet(CShChart* chart, std::initializer_list<int> heights) {
  CSheet* sheet = chart->AppendEmptySheet();
  int top = 0;
  for (int h : heights) {
    CSubFrame* frame = chart->AppendEmptyFrame(sheet);
    // Original and current rectangles start out equal, a scale of 1. Heights 200, 100, 100 give
    // panes at 0-200, 200-300 and 300-400, with each top at the previous bottom.
    frame->SetOrgRect(0, top, 300, top + h);
    frame->SetRect(CRect(0, top, 300, top + h));
    top += h;
  }
  // By now top is the sum of the heights, so the sheet encloses its panes exactly.
  sheet->SetOrgRect(0, 0, 300, top);
  sheet->SetRect(CRect(0, 0, 300, top));
  return sheet;
}

TEST(Sheet, FreshSheetHasItsFirstRequestAndLayoutManager) {
  Chart chart;
  CSheet* sheet = chart->AppendEmptySheet();
  ASSERT_EQ(sheet->GetFormInterfaceCnt(), 1);
  EXPECT_EQ(sheet->GetFormInterface(0)->GetIdx(), 0);
  EXPECT_EQ(sheet->GetFrameCnt(), 0);
  // Counts can't be negative, so a sum of 0 means neither kind of axis is there.
  EXPECT_EQ(sheet->GetXAxisCnt() + sheet->GetYAxisCnt(), 0);
  const std::string xml = vantrel_test::WriteObject(*sheet);
  EXPECT_NE(xml.find("<FRAMEALIGN>1</FRAMEALIGN>"), std::string::npos);
  EXPECT_NE(xml.find("<REQUEST IDX='0'>"), std::string::npos);
  EXPECT_LT(xml.find("<REQUEST IDX='0'>"), xml.find("<LAYOUTMGR IDX='0'>"));
  // A property that only triggers an update is not part of the saved sheet.
  EXPECT_EQ(xml.find("UPDATETHIS"), std::string::npos);
}

TEST(Sheet, XRangeFollowsTheGraphWithFewestBars) {
  Chart chart;
  CSheet* sheet = chart->AppendEmptySheet();
  auto* axis = new CXAxis;
  sheet->AppendXAxis(axis);
  CDataSet longer, shorter;
  // RangeGraph takes a number of bars, a minimum and a maximum. The graphs are declared after the
  // data sets and the chart, so they are destroyed before what they point to.
  RangeGraph many(500, 0, 1), few(300, 0, 1);
  many.SetDataSet(&longer);
  few.SetDataSet(&shorter);
  many.SetAxes(axis, nullptr);
  few.SetAxes(axis, nullptr);
  // The range 10 to 400 fits 500 bars but not 300, whose last index is 299. The update therefore
  // has to replace it by 0 to 299.
  axis->SetShowStart(10);
  axis->SetShowEnd(400);
  // The first argument asks for the X axes, the second for the Y axes.
  sheet->UpdateAxisRange(1, 0);
  EXPECT_EQ(axis->GetDataSet(), &shorter);
  EXPECT_EQ(axis->GetShowStart(), 0);
  EXPECT_EQ(axis->GetShowEnd(), 299);
  EXPECT_EQ(axis->GetTotalCnt(), 300);
}

TEST(Sheet, YRangeSpansItsGraphs) {
  Chart chart;
  CSheet* sheet = chart->AppendEmptySheet();
  auto* axis = new CYAxis;
  sheet->AppendYAxis(axis);
  // The ranges 5 to 20 and -3 to 12 overlap; the axis takes the lowest minimum and the highest
  // maximum, -3 and 20.
  RangeGraph a(10, 5, 20), b(10, -3, 12);
  a.SetAxes(nullptr, axis);
  b.SetAxes(nullptr, axis);
  sheet->UpdateAxisRange(0, 1);
  EXPECT_EQ(axis->GetMinValue(), -3);
  EXPECT_EQ(axis->GetMaxValue(), 20);
}

// A Y axis whose column keeps the width it was given.
class FixedYAxis : public CYAxis {
 public:
  explicit FixedYAxis(int width, int align) {
    SetWidth(width);
    SetAlign(align);
  }
  // Left empty so that CalcAxis cannot replace the width given in the constructor by one worked
  // out from labels.
  void CalcRect() override {}
};

TEST(Sheet, CommonAxisSizesAreTheWidestVisibleAxes) {
  Chart chart;
  CSheet* sheet = chart->AppendEmptySheet();
  sheet->AppendYAxis(new FixedYAxis(40, YALIGN_LEFT));
  sheet->AppendYAxis(new FixedYAxis(55, YALIGN_LEFT));
  sheet->AppendYAxis(new FixedYAxis(60, YALIGN_RIGHT));
  auto* hidden = new FixedYAxis(90, YALIGN_RIGHT);
  // At 90 this would be the widest axis on the right; the expected 60 shows that hidden axes don't
  // count.
  hidden->SetVisible(0);
  sheet->AppendYAxis(hidden);
  sheet->CalcAxis();
  // The widest column counts, not the sum: 55, not 40 + 55 = 95.
  EXPECT_EQ(sheet->GetLeftAxisWidth(), 55);
  EXPECT_EQ(sheet->GetRightAxisWidth(), 60);
  EXPECT_EQ(sheet->GetBottomAxisHeight(), 0);
  sheet->AppendXAxis(new CXAxis);
  EXPECT_EQ(sheet->GetBottomAxisHeight(), 25) << "an X axis is at least 25 high";
}

TEST(Sheet, GrowingAStackedSheetKeepsItsPanesTiled) {
  Chart chart;
  CSheet* sheet = StackedSheet(chart.chart, {200, 100, 100});
  // A copy, because ChangeRect needs the old rectangle after the sheet has already been given the
  // new one.
  const CRect old = sheet->GetRect();
  sheet->SetRect(CRect(0, 0, 300, 800));
  // The sheet's own rectangles are set before ChangeRect, as their ratio turns the panes' pixels
  // back into original units. Here it is 800 / 400 = 2.
  sheet->SetOrgRect(0, 0, 300, 400);
  sheet->ChangeRect(old, CRect(0, 0, 300, 800));
  EXPECT_EQ(sheet->GetFrame(0)->GetRect(), CRect(0, 0, 300, 400));
  EXPECT_EQ(sheet->GetFrame(1)->GetRect(), CRect(0, 400, 300, 600));
  EXPECT_EQ(sheet->GetFrame(2)->GetRect(), CRect(0, 600, 300, 800));
  // The middle pane now covers 400 to 600; divided by 2 that is 200 to 300, the same original
  // place as before.
  EXPECT_EQ(sheet->GetFrame(1)->GetOrgRect(), CRect(0, 200, 300, 300)) << "original units by the sheet's ratio";
  EXPECT_EQ(sheet->GetFrame(2)->GetOrgRect().bottom, 400);
}

TEST(Sheet, WideningPanesSideBySideKeepsOriginalUnitsOnTheSheetsScale) {
  Chart chart;
  CSheet* sheet = chart->AppendEmptySheet();
  // With this alignment the panes stand side by side, so a change of width is shared out among
  // them.
  sheet->SetPropA("FRAMEALIGN", "2");
  for (int i = 0; i < 2; ++i) {
    CSubFrame* frame = chart->AppendEmptyFrame(sheet);
    frame->SetOrgRect(i * 100, 0, i * 100 + 100, 200);
    frame->SetRect(CRect(i * 100, 0, i * 100 + 100, 200));
  }
  sheet->SetOrgRect(0, 0, 200, 200);
  sheet->SetRect(CRect(0, 0, 400, 200));
  sheet->ChangeRect(CRect(0, 0, 200, 200), CRect(0, 0, 400, 200));
  EXPECT_EQ(sheet->GetFrame(0)->GetRect(), CRect(0, 0, 200, 200));
  EXPECT_EQ(sheet->GetFrame(1)->GetRect(), CRect(200, 0, 400, 200));
  EXPECT_EQ(sheet->GetFrame(0)->GetOrgRect(), CRect(0, 0, 100, 200));
  // The ratio is 400 / 200 = 2, so pixels 200 to 400 come back as 100 to 200.
  EXPECT_EQ(sheet->GetFrame(1)->GetOrgRect(), CRect(100, 0, 200, 200));
}

// Notes each shift it is told of, so a test can check both the distance and the number of calls.
class ShiftRecorder : public CTrendLineBase {
 public:
  void OnAxisShift(CXAxis*, int n) override { shifts.push_back(n); }
  std::vector<int> shifts;
};

TEST(Sheet, RightSpanChangeGrowsTheTotalAndShiftsTools) {
  Chart chart;
  CSheet* sheet = chart->AppendEmptySheet();
  auto* axis = new CXAxis;
  sheet->AppendXAxis(axis);
  // The total includes the right span, so changing the span has to change it too.
  axis->SetTotalCnt(120);
  auto* tool = new ShiftRecorder;
  sheet->AppendTrendLine(tool, 0);
  sheet->SetXAxisSpan(axis, 0, 30);
  EXPECT_EQ(axis->GetRightSpan(), 30);
  // The total grows by the difference between the spans, not by the new span: 130 - 120 = 10,
  // which puts the former span at 20.
  EXPECT_EQ(axis->GetTotalCnt(), 130);
  // One entry: the tool is told once, with the same 10 bars by which the total grew.
  EXPECT_EQ(tool->shifts, std::vector<int>{10});
  EXPECT_EQ(axis->GetPropA("RIGHTSPAN"), "30");
}

TEST(Sheet, DeletingTheOnlyGraphOfAPaneClosesThePane) {
  // In the designer: at run time the default disable flags keep graphs from being deleted.
  Chart chart("<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"500\" Height=\"300\"/>", false);
  CSheet* sheet = StackedSheet(chart.chart, {200, 100});
  auto* graph = new RangeGraph(10, 0, 1);
  CSubFrame* pane = sheet->GetFrame(1);
  pane->AppendGraph(graph);
  ASSERT_EQ(pane->GetGraphCnt(), 1);
  // The pane loses its last graph here and is closed with it, so neither pointer is used
  // afterwards.
  sheet->ProcessDeleteGraph(graph);
  ASSERT_EQ(sheet->GetFrameCnt(), 1);
  // The first pane ended at 200 and now reaches 300, so the sheet has no hole where the second one
  // was.
  EXPECT_EQ(sheet->GetFrame(0)->GetRect(), CRect(0, 0, 300, 300)) << "the first pane took the space";
}

TEST(Sheet, ReadingTwoRequestsOfOneIndexKeepsOneWithTheSecondsContent) {
  Chart chart;
  CSheet* sheet = chart->AppendEmptySheet();
  vantrel_test::ReadObject(*sheet,
                           "<SHEET><REQUEST IDX='0'><TICK>3</TICK></REQUEST><REQUEST IDX='0'><TICK>7</TICK>"
                           "</REQUEST><REQUEST IDX='2'><TICK>9</TICK></REQUEST><YAXIS IDX='4'><GRID>1</GRID></YAXIS>"
                           "<SUBFRAME IDX='1'><MARGIN>1,2,3,4</MARGIN></SUBFRAME></SHEET>");
  ASSERT_EQ(sheet->GetFormInterfaceCnt(), 2);
  // GetFormInterface counts by position and FindRequest looks for the IDX value: request 2 stands
  // at position 1. Index 0 came twice, and the later tick, 7, replaced the 3.
  EXPECT_EQ(sheet->GetFormInterface(0)->GetTick(), 7);
  EXPECT_EQ(sheet->FindRequest(2)->GetTick(), 9);
  ASSERT_EQ(sheet->GetYAxisCnt(), 1);
  EXPECT_EQ(sheet->GetYAxis(0)->GetIdx(), 4);
  // The number in brackets is the IDX value as well: this axis is at position 0 but is addressed
  // as 4.
  EXPECT_EQ(sheet->GetPropA("YAXIS[4].GRID"), "1");
  ASSERT_EQ(sheet->GetFrameCnt(), 1);
  EXPECT_EQ(sheet->GetPropA("SUBFRAME[1].MARGIN"), "1,2,3,4");
}

TEST(Sheet, PanesLayOutTheirGraphAreaInsideTheirAxes) {
  Chart chart;
  CSheet* sheet = chart->AppendEmptySheet();
  CSubFrame* pane = chart->AppendEmptyFrame(sheet);
  // No axis is shown on any side, so no column or row is taken off and just the border of one
  // pixel remains.
  pane->SetAxisVisiblity(CRect(0, 0, 0, 0));
  pane->SetRect(CRect(0, 0, 400, 300));
  EXPECT_EQ(pane->GetGraphRect(), CRect(1, 1, 399, 299));
  // The inner area leaves a gap of 13 pixels above and 6 below: 1 + 13 = 14 and 299 - 6 = 293.
  EXPECT_EQ(pane->GetInnerGraphRect(), CRect(1, 14, 399, 293));
  // A hidden axis still gets a rectangle, of zero width at the left edge and as high as the inner
  // area.
  EXPECT_EQ(pane->GetLeftAxisRect(), CRect(1, 14, 1, 293));
  pane->SetRect(CRect(0, 0, 400, 23));
  EXPECT_EQ(pane->GetInnerGraphRect(), pane->GetGraphRect()) << "21 pixels leave no room for the gaps";
  // A margin needs four numbers; a list of three is not taken in part but reads back as all zeros.
  pane->SetPropA("MARGIN", "1,2,3");
  EXPECT_EQ(pane->GetPropA("MARGIN"), "0,0,0,0");
}

}  // namespace

namespace {

// A request deleted from the property tree takes its data set along: no graph or time scale may
// go on reading it, candles that showed its prices as they are included.
TEST(Sheet, ADeletedRequestLeavesNoGraphOrScaleReadingItsData) {
  vantrel_test::Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>", 40);
  CGraphBase* candles = pane.Graph(0);
  ASSERT_NE(candles, nullptr);
  CDataSet* gone = &pane.Data();
  ASSERT_EQ(candles->GetDataSet(), gone);
  // The addresses are noted while the series exist. After the deletion they are compared but not
  // read through.
  const std::vector<const double*> goneValues = {gone->m_arrDate.GetData(), gone->m_arrOpen.GetData(),
                                                 gone->m_arrHigh.GetData(), gone->m_arrLow.GetData(),
                                                 gone->m_arrClose.GetData(), gone->m_arrVolume.GetData()};
  // The candles' result points straight at the request's series, so deleting the request without
  // resetting it would leave it pointing at freed storage.
  ASSERT_TRUE(candles->ResultSeries(0).Shows()) << "candles show their prices without a copy";

  CFormInterface* other = pane.sheet->AppendEmptyInterface();
  CDataSet* kept = other->GetDataSet();
  for (CSeries* series : {&kept->m_arrDate, &kept->m_arrOpen, &kept->m_arrHigh, &kept->m_arrLow, &kept->m_arrClose,
                          &kept->m_arrVolume})
    vantrel_test::Fill(*series, {3, 2, 1});
  // The series were filled by hand, so the data set is marked as changed throughout and not just
  // in its newest bars.
  kept->SetChangedNewest(-1);

  // The request to delete is named by its index, not by its position.
  pane.sheet->DeleteRequest(pane.sheet->GetFormInterface(0)->GetIdx());
  EXPECT_EQ(candles->GetDataSet(), kept);
  EXPECT_EQ(pane.sheet->GetXAxis(0)->GetDataSet(), kept);
  for (int r = 0; r < CGraphBase::kResults; ++r) {
    const double* values = candles->Result(r).GetData();
    // A null pointer is fine: that result shows nothing, so it can't show the old series.
    EXPECT_TRUE(!values || std::find(goneValues.begin(), goneValues.end(), values) == goneValues.end())
        << "result " << r << " still shows the deleted request's series";
  }
  // Three values instead of 40 prove that the results were worked out again from the remaining
  // request, not merely cleared.
  EXPECT_EQ(candles->Result(0).GetSize(), 3) << "the candles show the request left";

  // The last request gone: nothing to read at all.
  pane.sheet->DeleteRequest(other->GetIdx());
  EXPECT_EQ(candles->GetDataSet(), nullptr);
  EXPECT_EQ(pane.sheet->GetXAxis(0)->GetDataSet(), nullptr);
  // The results must be detached as well as the data set pointer, since they hold addresses of
  // their own.
  for (int r = 0; r < CGraphBase::kResults; ++r) EXPECT_FALSE(candles->ResultSeries(r).Shows()) << r;
}

}  // namespace
