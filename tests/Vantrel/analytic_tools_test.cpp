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

}  // namespace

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
