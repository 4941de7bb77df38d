// The crosshair of the cross tool: its begin, report and end events as the form's script gets
// them from injected mouse moves, keys and real-time updates, and its XOR lines on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChartMessages.h"
#include "XAxis.h"
#include "YAxis.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "tools/CrossIndicator.h"
#include "vantrel_test_util.h"

namespace {

namespace display = orvex::display;
using vantrel_test::Pane;

// The chart's price-report events as the script receives them, joined by "|".
class ReportLog {
 public:
  explicit ReportLog(IScript* engine) : m_engine(engine) {
    m_engine->LoadScript(
        "reports = []\n"
        "def Chart1_OnBeginReportPrice(self, arg=''):\n    reports.append('begin')\n"
        "def Chart1_OnReportPrice(self, arg):\n    reports.append(arg)\n"
        "def Chart1_OnEndReportPrice(self, arg=''):\n    reports.append('end')\n"
        "def _take_():\n    text = '|'.join(reports)\n    del reports[:]\n    return text\n");
    EXPECT_TRUE(m_engine->Run(nullptr));
  }
  std::string Take() {
    display::PumpUntilIdle();
    void* value = nullptr;
    if (!m_engine->CallFunction("_take_", nullptr, &value, "")) return "(no log)";
    const std::string text = m_engine->ValueToString(value).str();
    m_engine->DeleteValue(value);
    return text;
  }

 private:
  IScript* m_engine;
};

class CrossChart : public testing::Test {
 protected:
  CrossChart() : m_pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>") {
    m_hwnd = m_pane.chart->GetSafeHwnd();
    ::SendMessage(m_hwnd, WM_CHART_SETCROSSINDICATORBRUSH, 0, 0);
    m_cross = dynamic_cast<CCrossIndicator*>(m_pane.chart->GetFocusedObj());
    display::PumpUntilIdle();
  }
  CXAxis* XAxis() { return m_pane.frame->GetXAxis(); }
  // The pixel column of a bar by its data index.
  int Column(int index) { return m_pane.frame->GetXPos(XAxis(), XAxis()->GetRightSpan() + index); }
  void MoveTo(int x, int y) {
    display::MouseMove(m_hwnd, x, y);
    display::PumpUntilIdle();
  }
  // The report text of a bar, worked out from the price series.
  std::string Bar(int index) {
    CDataSet& d = m_pane.Data();
    auto whole = [](double v) { return static_cast<int>(v + 0.5); };
    return CString::Formatted("%d,,%d,%d,%d,%d,%d,", whole(d.m_arrDate[index]), whole(d.m_arrOpen[index]),
                              whole(d.m_arrHigh[index]), whole(d.m_arrLow[index]), whole(d.m_arrClose[index]),
                              whole(d.m_arrVolume[index]))
        .str();
  }

  Pane m_pane;
  HWND m_hwnd = nullptr;
  CCrossIndicator* m_cross = nullptr;
};

TEST_F(CrossChart, MovesOverASheetReportTheBarUnderTheCross) {
  ASSERT_NE(m_cross, nullptr);
  ReportLog log(m_pane.chart.host.engine);
  const int y = m_pane.frame->GetGraphRect().CenterPoint().y;
  MoveTo(Column(5), y);
  EXPECT_EQ(log.Take(), "begin") << "the first move only finds the sub-frame";
  MoveTo(Column(5) + 1, y);
  EXPECT_EQ(log.Take(), Bar(5));
  MoveTo(Column(5) + 1, y);
  EXPECT_EQ(log.Take(), "") << "the same point sends nothing";
  MoveTo(Column(9), y + 10);
  EXPECT_EQ(log.Take(), Bar(9));
  // Over the empty right span the newest bar is named.
  MoveTo(Column(-1), y);
  EXPECT_EQ(log.Take(), Bar(0));

  ::SendMessage(m_hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(-20, -20));
  EXPECT_EQ(log.Take(), "end");
  ::SendMessage(m_hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(-30, -20));
  EXPECT_EQ(log.Take(), "") << "off the sheets the end is sent once";
  // Back on the same sub-frame the cross reports at once.
  MoveTo(Column(3), y);
  EXPECT_EQ(log.Take(), "begin|" + Bar(3));
}

TEST_F(CrossChart, ArrowKeysStepBarsAndRealTimeUpdatesReportAgain) {
  ASSERT_NE(m_cross, nullptr);
  ReportLog log(m_pane.chart.host.engine);
  const int y = m_pane.frame->GetGraphRect().CenterPoint().y;
  MoveTo(Column(5), y);
  MoveTo(Column(5) + 1, y);
  EXPECT_EQ(log.Take(), "begin|" + Bar(5));
  ::SendMessage(m_hwnd, WM_KEYDOWN, 37, 0);
  EXPECT_EQ(log.Take(), Bar(6)) << "Left is one bar older";
  ::SendMessage(m_hwnd, WM_KEYDOWN, 39, 0);
  ::SendMessage(m_hwnd, WM_KEYDOWN, 39, 0);
  EXPECT_EQ(log.Take(), Bar(5) + "|" + Bar(4));
  for (int i = 0; i < m_pane.frame->GetGraphCnt(); ++i)
    EXPECT_EQ(m_pane.frame->GetGraph(i)->GetMouseOverIdx(), XAxis()->GetRightSpan() + 4);

  // Up moves the value even when one pixel holds less than a price step.
  const double before = m_cross->GetPosVal();
  ::SendMessage(m_hwnd, WM_KEYDOWN, 38, 0);
  EXPECT_GT(m_cross->GetPosVal(), before);
  EXPECT_EQ(log.Take(), "") << "value steps send nothing";

  m_pane.chart->Livetick(0);
  EXPECT_EQ(log.Take(), Bar(4)) << "a real-time update reports the bar again";

  // A lost capture stops the reports without an end; the next move begins again.
  m_cross->OnCaptureChanged(nullptr);
  EXPECT_EQ(log.Take(), "");
  // The move that comes back is followed by one posted at (0, 0), past the oldest bar.
  MoveTo(Column(2), y);
  EXPECT_EQ(log.Take(), "begin|" + Bar(2) + "|" + Bar(59));

  // Choosing another tool ends the report.
  ::SendMessage(m_hwnd, WM_CHART_SETDEFAULTBRUSH, 0, 0);
  ::SendMessage(m_hwnd, WM_CHART_TOOLCHANGED, 0, 0);
  EXPECT_EQ(log.Take(), "end");
}

TEST_F(CrossChart, StepsStopShortOfTheOutermostSlots) {
  ASSERT_NE(m_cross, nullptr);
  ReportLog log(m_pane.chart.host.engine);
  const int y = m_pane.frame->GetGraphRect().CenterPoint().y;
  XAxis()->SetShowStart(0);
  m_pane.sheet->UpdateAxis(nullptr);
  const int slotOne = m_pane.frame->GetXPos(XAxis(), 1);
  MoveTo(slotOne, y);
  MoveTo(slotOne + 1, y);
  log.Take();
  ASSERT_EQ(XAxis()->DIdxToIdx(m_cross->GetPosIdx()), 1);
  ::SendMessage(m_hwnd, WM_KEYDOWN, 39, 0);
  EXPECT_EQ(log.Take(), "") << "Right on slot 1 does nothing";
  EXPECT_EQ(XAxis()->DIdxToIdx(m_cross->GetPosIdx()), 1);
}

TEST_F(CrossChart, XorLinesLeaveNoTraceWhenTheCrossMoves) {
  ASSERT_NE(m_cross, nullptr);
  const CRect graph = m_pane.frame->GetGraphRect();
  const int y = graph.top + graph.Height() * 3 / 4;
  const int x1 = Column(20), x2 = Column(8);
  m_pane.chart->Invalidate();
  display::PumpUntilIdle();
  const auto before = display::Capture(m_hwnd, true);
  MoveTo(x1, y);
  MoveTo(x1 + 1, y);
  const auto crossed = display::Capture(m_hwnd, true);
  std::filesystem::create_directories("shots");
  ASSERT_TRUE(display::CapturePng(m_hwnd, "shots/cross_indicator.png", true));
  const int row = graph.top + graph.Height() / 2;
  EXPECT_NE(crossed->GetPixel(x1 + 1, row), before->GetPixel(x1 + 1, row)) << "the vertical line";
  const int lineRow = m_pane.frame->GetYPos(m_pane.frame->GetYAxis(), m_cross->GetPosVal());
  EXPECT_NE(crossed->GetPixel((x1 + x2) / 2, lineRow), before->GetPixel((x1 + x2) / 2, lineRow)) << "the horizontal line";
  EXPECT_TRUE(m_cross->IsDrawn());

  MoveTo(x2, y - 40);
  const auto moved = display::Capture(m_hwnd, true);
  int changed = 0;
  for (int r = graph.top + graph.Height() / 2; r < graph.bottom - 2; ++r)
    if (r != y - 40) changed += moved->GetPixel(x1 + 1, r) != before->GetPixel(x1 + 1, r);
  EXPECT_EQ(changed, 0) << "the old vertical line is gone";
}

}  // namespace
