// The analytic drawing tools on a chart: each kind made by its number, drawn, hit, cloned, saved
// and read back on the same dates; the lines they draw where their figures put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "XAxis.h"
#include "YAxis.h"
#include "platform/dcrecord.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "tools/ToolGeometry.h"
#include "tools/TrendLineBase.h"
#include "tools/TrendLineEquidistant.h"
#include "vantrel_test_util.h"

using vantrel_test::Pane;

namespace {

const char* kCandles = "<GRAPH IDX='0' DATATYPE='Candle' XAXIS='0' YAXIS='0'/>";
const int kKinds[] = {707, 708, 709, 710, 711, 712, 713, 714, 717, 718, 719, 720, 722, 723, 724, 725, 726, 727, 728};

struct ToolPane : Pane {
  explicit ToolPane(int bars = 60) : Pane(kCandles, bars) {}
  CXAxis* X() { return frame->GetXAxis(); }
  CYAxis* Y() { return frame->GetYAxis(); }
  // A tool whose anchors stand on two pixels of the pane.
  CTrendLineBase* Add(int type, CPoint start, CPoint end) {
    return AddAt(type, IdxAt(start.x), ValAt(start.y), IdxAt(end.x), ValAt(end.y));
  }
  // The index and value in the middle of a pixel, which map back to that pixel.
  double IdxAt(int x) { return (frame->GetDIdx(X(), x) + frame->GetDIdx(X(), x + 1)) / 2; }
  double ValAt(int y) { return (frame->GetVal(Y(), y) + frame->GetVal(Y(), y + 1)) / 2; }
  CTrendLineBase* AddAt(int type, double startIdx, double startVal, double endIdx, double endVal) {
    CTrendLineBase* tool = vantrel::NewTrendLine(type);
    tool->Attach(sheet, X(), Y(), frame);
    tool->SetStartPos(startIdx, startVal);
    tool->SetEndPos(endIdx, endVal);
    sheet->AppendTrendLine(tool, 0);
    frame->AppendProperty(tool, 1);
    return tool;
  }
  CPoint StartPx(CTrendLineBase* t) { return CPoint(frame->GetXPos(X(), t->GetStartIdx()), frame->GetYPos(Y(), t->GetStartVal())); }
  CPoint EndPx(CTrendLineBase* t) { return CPoint(frame->GetXPos(X(), t->GetEndIdx()), frame->GetYPos(Y(), t->GetEndVal())); }
  std::vector<GdiRecord> Lines(CTrendLineBase* tool, int mode = 0) {
    CRecordingDC dc(400, 300);
    tool->DrawAll(&dc, mode);
    return dc.Find("Line");
  }
};

bool HasHorizontal(const std::vector<GdiRecord>& lines, int x1, int x2, int y) {
  return std::any_of(lines.begin(), lines.end(), [&](const GdiRecord& r) {
    return r.coords == std::vector<int>{x1, y, x2, y};
  });
}

}  // namespace

TEST(AnalyticTools, EveryKindDrawsHitsClonesAndComesBackOnItsDates) {
  ToolPane pane;
  const CRect g = pane.frame->GetGraphRect();
  const CPoint a(g.left + g.Width() / 3, g.top + g.Height() * 2 / 3), b(g.left + g.Width() * 2 / 3, g.top + g.Height() / 3);
  std::vector<std::pair<CString, CString>> anchors;
  for (int type : kKinds) {
    SCOPED_TRACE(type);
    CTrendLineBase* tool = pane.Add(type, a, b);
    ASSERT_EQ(tool->GetObjType(), type);
    EXPECT_FALSE(pane.Lines(tool).empty());
    std::unique_ptr<CTrendLineBase> clone(tool->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetObjType(), type);
    const CSize offset = pane.StartPx(clone.get()) - pane.StartPx(tool);
    EXPECT_NEAR(offset.cx, 15, 1);
    EXPECT_NEAR(offset.cy, 15, 1);
    // The end anchor is grabbed by its handle (the regression and range tools by their range end,
    // the time zones, which have one anchor, by the line on its bar).
    const CPoint end = type == 713 ? pane.StartPx(tool) : pane.EndPx(tool);
    EXPECT_TRUE(tool->HitTest(end.x, end.y));
    anchors.emplace_back(tool->GetPropA("STARTPOSINFO"), tool->GetPropA("ENDPOSINFO"));
  }
  const std::string saved = pane.chart.Save();
  for (int type : kKinds) EXPECT_NE(saved.find("LINETYPE='" + std::to_string(type) + "'"), std::string::npos) << type;

  // Read back into a chart that got more bars: the same kinds on the same dates.
  Pane reloaded(Pane::WholeChart{saved}, 80);
  CSheet* sheet = reloaded.sheet;
  sheet->Update();
  ASSERT_EQ(sheet->GetTrendLineCnt(), static_cast<int>(std::size(kKinds)));
  for (int i = 0; i < sheet->GetTrendLineCnt(); ++i) {
    CTrendLineBase* tool = sheet->GetTrendLine(i);
    EXPECT_EQ(tool->GetObjType(), kKinds[i]);
    EXPECT_EQ(tool->GetPropA("STARTPOSINFO"), anchors[i].first) << kKinds[i];
    EXPECT_EQ(tool->GetPropA("ENDPOSINFO"), anchors[i].second) << kKinds[i];
  }
}

TEST(AnalyticTools, RetracementLevelsRunFromTheLeftAnchorToTheRightBorder) {
  ToolPane pane;
  const CRect g = pane.frame->GetGraphRect();
  CTrendLineBase* tool = pane.Add(709, CPoint(g.left + 150, g.bottom - 20), CPoint(g.left + 60, g.top + 20));
  const CPoint p1 = pane.StartPx(tool), p2 = pane.EndPx(tool);
  const auto lines = pane.Lines(tool);
  for (int row : vantrel::FiboRetraceRows(p1.y, p2.y)) EXPECT_TRUE(HasHorizontal(lines, p2.x, g.right, row)) << row;
  CRecordingDC dc(400, 300);
  tool->DrawAll(&dc, 0);
  std::vector<std::string> labels;
  for (const GdiRecord& r : dc.Find("Text")) labels.push_back(r.text.str());
  EXPECT_EQ(labels, (std::vector<std::string>{"23.6%", "38.2%", "50.0%", "61.8%"}));
  dc.ClearRecords();
  tool->DrawAll(&dc, 2);
  EXPECT_TRUE(dc.Find("Text").empty()) << "no labels while dragging";
  // A press on a level grabs the whole tool.
  const int middle = vantrel::FiboRetraceRows(p1.y, p2.y)[3];
  ASSERT_TRUE(tool->HitTest(g.right - 5, middle + 2));
  EXPECT_EQ(tool->GetHitPart(), 3);
  EXPECT_FALSE(tool->HitTest(p2.x - 10, middle));
}

TEST(AnalyticTools, RegressionChannelFollowsTheClosesBetweenItsBars) {
  ToolPane pane;
  const int right = pane.X()->GetRightSpan();
  CTrendLineBase* tool = vantrel::NewTrendLine(718);
  tool->Attach(pane.sheet, pane.X(), pane.Y(), pane.frame);
  tool->SetStartPos(right + 10, 0);
  tool->SetEndPos(right + 2, 0);
  pane.sheet->AppendTrendLine(tool, 0);
  const vantrel::RegressionFit fit = vantrel::FitRegression(pane.Data(), {right + 2, right + 10}, right, vantrel::Channel::StdDev);
  ASSERT_EQ(fit.n, 9);
  const auto lines = pane.Lines(tool);
  ASSERT_EQ(lines.size(), 3u);
  const int xLo = pane.frame->GetXPos(pane.X(), right + 2), xHi = pane.frame->GetXPos(pane.X(), right + 10);
  const double offsets[] = {0.0, fit.width, -fit.width};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(lines[i].coords, (std::vector<int>{xLo, pane.frame->GetYPos(pane.Y(), fit.vLo + offsets[i]), xHi,
                                                 pane.frame->GetYPos(pane.Y(), fit.vHi + offsets[i])}));
  // Selected, the range ends show over the whole height; the newer end drags the end anchor.
  EXPECT_EQ(pane.Lines(tool, 1).size(), 5u);
  const CRect g = pane.frame->GetGraphRect();
  ASSERT_TRUE(tool->HitTest(xLo + 2, g.top + 3));
  EXPECT_EQ(tool->GetHitPart(), 2);
  ASSERT_TRUE(tool->HitTest(xHi - 2, g.bottom - 3));
  EXPECT_EQ(tool->GetHitPart(), 1);
}

TEST(AnalyticTools, ACycleOnOneBarIsGrabbedOnlyThere) {
  ToolPane pane;
  const CRect g = pane.frame->GetGraphRect();
  const CPoint at(g.left + 200, g.top + 100);
  CTrendLineBase* tool = pane.Add(710, at, at);
  EXPECT_TRUE(pane.Lines(tool).empty());
  ASSERT_TRUE(tool->HitTest(at.x, at.y));
  EXPECT_EQ(tool->GetHitPart(), 2);
  EXPECT_FALSE(tool->HitTest(at.x - 60, at.y)) << "the rest of the chart stays free";
}

TEST(AnalyticTools, GalleryOnTheChart) {
  ToolPane pane;
  const CRect g = pane.frame->GetGraphRect();
  auto at = [&](int fx, int fy) { return CPoint(g.left + g.Width() * fx / 100, g.top + g.Height() * fy / 100); };
  CTrendLineBase* retrace = pane.Add(709, at(10, 90), at(35, 15));
  pane.Add(720, at(45, 80), at(55, 70));
  pane.Add(718, at(60, 50), at(95, 50));
  pane.Add(723, at(5, 50), at(30, 50));
  pane.Add(711, at(70, 90), at(90, 70));
  pane.Add(712, at(60, 5), at(95, 40));
  CTrendLineBase* zones = pane.AddAt(713, 30, 100, 30, 100);
  zones->SetColor(RGB(0, 128, 0));
  pane.chart->Invalidate();
  orvex::display::PumpUntilIdle();
  std::filesystem::create_directories("shots");
  EXPECT_TRUE(orvex::display::CapturePng(pane.chart->GetSafeHwnd(), "shots/analytic_tools.png", true));
  // The retracement's 38.2 % level reaches the right border in the line colour.
  const auto shot = orvex::display::Capture(pane.chart->GetSafeHwnd(), true);
  const int row = vantrel::FiboRetraceRows(pane.StartPx(retrace).y, pane.EndPx(retrace).y)[2];
  EXPECT_EQ(shot->GetPixel(g.right - 2, row), RGB(255, 0, 0));
  // The zone line closing the zone of width 8 reaches the bottom of the graph area.
  EXPECT_EQ(shot->GetPixel(pane.frame->GetXPos(pane.X(), 30 - 19), g.bottom - 2), RGB(0, 128, 0));
}

TEST(AnalyticTools, EquidistantChannelOpensTwentyPixelsAboveAndKeepsItsWidth) {
  ToolPane pane;
  const CRect g = pane.frame->GetGraphRect();
  auto* tool = static_cast<CTrendLineEquidistant*>(pane.Add(728, CPoint(g.left + 80, g.top + 150), CPoint(g.left + 200, g.top + 120)));
  EXPECT_FALSE(tool->IsDiffSet());
  const CPoint p1 = pane.StartPx(tool), p2 = pane.EndPx(tool);
  ASSERT_TRUE(tool->HitTest(p2.x, p2.y));
  ASSERT_TRUE(tool->IsDiffSet());
  const int parallel = pane.frame->GetYPos(pane.Y(), tool->GetStartVal() + tool->GetDiff());
  EXPECT_NEAR(parallel, p1.y - 20, 1);
  // A press on the parallel line widens the channel only.
  const CPoint mid((p1.x + p2.x) / 2, parallel + (p2.y - p1.y) / 2);
  ASSERT_TRUE(tool->HitTest(mid.x, mid.y));
  EXPECT_EQ(tool->GetHitPart(), 4);

  const std::string saved = pane.chart.Save();
  EXPECT_NE(saved.find(CString::Formatted("<DIFF>%.10lf</DIFF>", tool->GetDiff()).str()), std::string::npos);
  Pane reloaded(Pane::WholeChart{saved}, 60);
  auto* copy = dynamic_cast<CTrendLineEquidistant*>(reloaded.sheet->GetTrendLine(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsDiffSet());
  EXPECT_NEAR(copy->GetDiff(), tool->GetDiff(), 1e-9) << "written with ten decimals";
}

TEST(AnalyticTools, SpeedFanDividesTheBoxBetweenItsAnchorsInThirds) {
  ToolPane pane;
  const CRect g = pane.frame->GetGraphRect();
  struct Case {
    CSize size;       // end anchor from the start anchor
    int cols[4];      // from the start's column
    int rows[4];      // from the start's row
  };
  // Drawn from the left, and from the right with sides that do not split evenly.
  const Case cases[] = {{{90, 60}, {0, 30, 60, 90}, {0, 20, 40, 60}}, {{-91, -61}, {0, -30, -60, -91}, {0, -20, -40, -61}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.cx);
    const CPoint at = c.size.cx > 0 ? CPoint(g.left + 60, g.top + 40) : CPoint(g.left + 250, g.top + 200);
    CTrendLineBase* tool = pane.Add(712, at, at + c.size);
    const CPoint p1 = pane.StartPx(tool), p2 = pane.EndPx(tool);
    ASSERT_EQ(p2 - p1, c.size);
    auto col = [&](int k) { return p1.x + c.cols[k]; };
    auto row = [&](int k) { return p1.y + c.rows[k]; };
    auto line = [](CPoint a, CPoint b) { return std::vector<int>{a.x, a.y, b.x, b.y}; };
    // The diagonal, the verticals with the lines from the end anchor to the start's row, the
    // horizontals with the lines to the start's column.
    std::vector<std::vector<int>> expected{line(p1, p2)};
    for (int k = 0; k < 4; ++k) {
      expected.push_back(line(CPoint(col(k), p1.y), CPoint(col(k), p2.y)));
      if (k == 1 || k == 2) expected.push_back(line(p2, CPoint(col(k), p1.y)));
    }
    for (int k = 0; k < 4; ++k) {
      expected.push_back(line(CPoint(p1.x, row(k)), CPoint(p2.x, row(k))));
      if (k == 1 || k == 2) expected.push_back(line(p2, CPoint(p1.x, row(k))));
    }
    std::vector<std::vector<int>> drawn;
    for (const GdiRecord& r : pane.Lines(tool)) drawn.push_back(r.coords);
    EXPECT_EQ(drawn, expected);
    CRecordingDC dc(400, 300);
    tool->DrawAll(&dc, 0);
    EXPECT_TRUE(dc.Find("Rectangle").empty()) << "no handles when not selected";
    dc.ClearRecords();
    tool->DrawAll(&dc, 1);
    EXPECT_EQ(dc.Find("Rectangle").size(), 4u) << "a handle at each corner";
  }
}

TEST(AnalyticTools, SpeedFanIsGrabbedByItsCornersAndLinesInsideItsBox) {
  ToolPane pane;
  const CRect g = pane.frame->GetGraphRect();
  CTrendLineBase* tool = pane.Add(712, CPoint(g.left + 60, g.top + 40), CPoint(g.left + 150, g.top + 100));
  const CPoint p1 = pane.StartPx(tool), p2 = pane.EndPx(tool);
  ::SetFocus(pane.chart->GetSafeHwnd());
  struct Case {
    CPoint pt;
    int part;
  };
  const Case cases[] = {
      {p1, 4},
      {p2, 5},
      {CPoint(p1.x, p2.y), 6},
      {CPoint(p2.x, p1.y), 7},
      {CPoint(p1.x + 30, p1.y + 35), 3},                          // the second vertical
      {CPoint(p1.x + 10, p1.y + 20), 3},                          // the first horizontal
      {CPoint((p2.x + p1.x + 30) / 2, (p2.y + p1.y) / 2), 3},     // the line to the first third
      {CPoint(p1.x + 45, p1.y + 30), 3},                          // the diagonal's middle
      {CPoint(p1.x + 75, p1.y + 10), 0},                          // inside, on no line
      {CPoint(p1.x + 30, p2.y + 10), 0},                          // a vertical's column below the box
      {CPoint(p2.x + 10, p1.y + 20), 0},                          // a horizontal's row right of it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tool->HitTest(c.pt.x, c.pt.y) != 0, c.part != 0) << c.pt.x - p1.x << "," << c.pt.y - p1.y;
    EXPECT_EQ(tool->GetHitPart(), c.part) << c.pt.x - p1.x << "," << c.pt.y - p1.y;
  }
}

namespace {

// The time zones' lines as drawn (their columns) and their labels with the column each stands on.
struct Zones {
  std::vector<int> lines;
  std::vector<std::pair<int, std::string>> labels;
};

Zones DrawZones(CTrendLineBase* tool, int mode) {
  CRecordingDC dc(400, 300);
  tool->DrawAll(&dc, mode);
  Zones zones;
  int notch = 0;
  for (const GdiRecord& r : dc.GetRecords()) {
    if (r.op == "Line") zones.lines.push_back(r.coords[0]);
    // A value box is a polygon whose third point is the notch over its column.
    if (r.op == "Polygon") notch = r.coords[4];
    if (r.op == "Text" && !r.text.IsEmpty()) zones.labels.emplace_back(notch, r.text.str());
  }
  return zones;
}

}  // namespace

TEST(AnalyticTools, TimeZonesStandAtFibonacciDistancesFromTheirBar) {
  ToolPane pane;
  CTrendLineBase* tool = pane.AddAt(713, 40, 100, 40, 100);
  const int left = pane.frame->GetGraphRect().left;
  auto x = [&](int idx) { return pane.frame->GetXPos(pane.X(), idx); };
  ASSERT_GT(x(40), left) << "the anchor bar is shown";
  const Zones zones = DrawZones(tool, 0);
  EXPECT_EQ(zones.lines, (std::vector<int>{x(40), x(39), x(37), x(34), x(29), x(21), x(8)}));
  const std::vector<std::pair<int, std::string>> labels{{x(34), "3"}, {x(29), "5"}, {x(21), "8"}, {x(8), "13"}};
  EXPECT_EQ(zones.labels, labels);
  EXPECT_TRUE(DrawZones(tool, 2).labels.empty()) << "no labels while dragging";
  const CRect g = pane.frame->GetGraphRect();
  CRecordingDC dc(400, 300);
  tool->DrawAll(&dc, 0);
  EXPECT_EQ(dc.Find("Line")[0].coords, (std::vector<int>{x(40), g.top, x(40), g.bottom + 1}));

  // Any height on a line grabs the whole tool; beside it nothing.
  for (int idx : {40, 34, 8}) {
    ASSERT_TRUE(tool->HitTest(x(idx) + 2, g.top + 7)) << idx;
    EXPECT_EQ(tool->GetHitPart(), TL_HIT_BODY);
  }
  EXPECT_FALSE(tool->HitTest((x(21) + x(8)) / 2, g.top + 7));
  // Scrolled so that its anchor bar is off the left edge, the tool draws what still shows.
  tool->SetStartPos(pane.X()->GetShowEnd() + 5, 100);
  EXPECT_FALSE(DrawZones(tool, 0).lines.empty());
}

TEST(AnalyticTools, TimeZonesShowInEveryPaneOfTheirXAxis) {
  Pane pane(Pane::WholeChart{
                "<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"300\"><SHEET IDX='0'>"
                "<RECT>0,0,400,300</RECT><XAXIS IDX='0'><RIGHTSPAN>2</RIGHTSPAN></XAXIS>"
                "<YAXIS IDX='0'><ALIGN>2</ALIGN></YAXIS><YAXIS IDX='1'><ALIGN>2</ALIGN></YAXIS>"
                "<SUBFRAME IDX='0'><RECT>0,0,400,200</RECT><GRAPH IDX='0' DATATYPE='Candle' XAXIS='0' YAXIS='0'/></SUBFRAME>"
                "<SUBFRAME IDX='1'><RECT>0,200,400,300</RECT><GRAPH IDX='0' DATATYPE='Volume' XAXIS='0' YAXIS='1'/></SUBFRAME>"
                "</SHEET></Chart>"},
            60);
  ASSERT_EQ(pane.sheet->GetFrameCnt(), 2);
  CSubFrame* lower = pane.sheet->GetFrame(1);
  ASSERT_EQ(lower->GetXAxis(), pane.frame->GetXAxis());
  CTrendLineBase* tool = vantrel::NewTrendLine(713);
  tool->Attach(pane.sheet, pane.frame->GetXAxis(), pane.frame->GetYAxis(), pane.frame);
  tool->SetStartPos(30, 100);
  pane.sheet->AppendTrendLine(tool, 0);
  CRecordingDC dc(400, 300);
  tool->DrawAll(&dc, 0);
  const CRect upper = pane.frame->GetGraphRect(), below = lower->GetGraphRect();
  const int x = pane.frame->GetXPos(pane.frame->GetXAxis(), 30);
  const auto lines = dc.Find("Line");
  auto has = [&](const CRect& g) {
    return std::any_of(lines.begin(), lines.end(), [&](const GdiRecord& r) {
      return r.coords == std::vector<int>{x, g.top, x, g.bottom + 1};
    });
  };
  EXPECT_TRUE(has(upper));
  EXPECT_TRUE(has(below));
  // Grabbed on its line in the lower pane too, and on its label strip; not outside the panes.
  for (int y : {below.CenterPoint().y, lower->GetBottomAxisRect().CenterPoint().y}) {
    ASSERT_TRUE(tool->HitTest(x + 1, y)) << y;
    EXPECT_EQ(tool->GetHitPart(), TL_HIT_BODY);
  }
  EXPECT_FALSE(tool->HitTest(x, lower->GetRect().bottom + 5));
}
