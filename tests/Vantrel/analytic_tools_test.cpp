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
const int kKinds[] = {707, 708, 709, 710, 711, 714, 717, 718, 719, 720, 722, 723, 724, 725, 726, 727, 728};

struct ToolPane : Pane {
  explicit ToolPane(int bars = 60) : Pane(kCandles, bars) {}
  CXAxis* X() { return frame->GetXAxis(); }
  CYAxis* Y() { return frame->GetYAxis(); }
  // A tool whose anchors stand on two pixels of the pane.
  CTrendLineBase* Add(int type, CPoint start, CPoint end) {
    CTrendLineBase* tool = vantrel::NewTrendLine(type);
    tool->Attach(sheet, X(), Y(), frame);
    tool->SetStartPos(frame->GetDIdx(X(), start.x), frame->GetVal(Y(), start.y));
    tool->SetEndPos(frame->GetDIdx(X(), end.x), frame->GetVal(Y(), end.y));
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
    // The end anchor is grabbed by its handle (the regression and range tools by their range end).
    const CPoint end = pane.EndPx(tool);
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
  pane.chart->Invalidate();
  orvex::display::PumpUntilIdle();
  std::filesystem::create_directories("shots");
  EXPECT_TRUE(orvex::display::CapturePng(pane.chart->GetSafeHwnd(), "shots/analytic_tools.png", true));
  // The retracement's 38.2 % level reaches the right border in the line colour.
  const auto shot = orvex::display::Capture(pane.chart->GetSafeHwnd(), true);
  const int row = vantrel::FiboRetraceRows(pane.StartPx(retrace).y, pane.EndPx(retrace).y)[2];
  EXPECT_EQ(shot->GetPixel(g.right - 2, row), RGB(255, 0, 0));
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
