// Panes: the layout of the graph area and the four axis areas, the gaps, margins and switches,
// the right span, and the repaint after a real-time update, which must look exactly like a full
// repaint.
#include <gtest/gtest.h>

#include "Feedwell.h"
#include "FeedwellImpl.h"
#include "Field.h"
#include "RecordInfo.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "vantrel_test_util.h"

using vantrel_test::Chart;

namespace {

CSubFrame* Pane(Chart& chart, const CRect& rect, const char* props = "") {
  CSheet* sheet = chart->AppendEmptySheet();
  CSubFrame* frame = chart->AppendEmptyFrame(sheet);
  vantrel_test::ReadObject(*frame, std::string("<SUBFRAME>") + props + "</SUBFRAME>");
  frame->SetRect(rect);
  return frame;
}

}  // namespace

TEST(SubFrameLayout, WithoutAxesTheGraphAreaFillsThePane) {
  Chart chart;
  CSubFrame* frame = Pane(chart, CRect(0, 0, 400, 300), "<AXISVISIBLITY>0,0,0,0</AXISVISIBLITY>");
  EXPECT_EQ(frame->GetGraphRect(), CRect(1, 1, 399, 299));
  EXPECT_EQ(frame->GetInnerGraphRect(), CRect(1, 14, 399, 293));
  EXPECT_EQ(frame->GetLeftAxisRect(), CRect(1, 14, 1, 293));
  EXPECT_EQ(frame->GetLeftAxis(), nullptr);
}

TEST(SubFrameLayout, AShortPanePlotsWithoutGaps) {
  Chart chart;
  CSubFrame* frame = Pane(chart, CRect(0, 0, 100, 23), "<AXISVISIBLITY>0,0,0,0</AXISVISIBLITY>");
  EXPECT_EQ(frame->GetGraphRect().Height(), 21);
  EXPECT_EQ(frame->GetInnerGraphRect(), frame->GetGraphRect());
}

// Margins take their room once: a pane cut to its minimum size keeps the same graph area
// whatever its margins are.
TEST(SubFrameLayout, APaneAtItsMinimumSizeKeepsTheSameGraphAreaWhateverItsMargins) {
  Chart chart;
  CSubFrame* plain = Pane(chart, CRect(0, 0, 400, 300));
  plain->SetRect(CRect(0, 0, plain->GetMinWidth(), plain->GetMinHeight()));
  const CSize least = plain->GetGraphRect().Size();
  ASSERT_GT(least.cy, 0);
  for (const char* margin : {"0,0,0,12", "0,12,0,0", "7,3,0,9", "0,0,15,0", "6,6,6,6"}) {
    SCOPED_TRACE(margin);
    CSubFrame* frame = Pane(chart, CRect(0, 0, 400, 300), (std::string("<MARGIN>") + margin + "</MARGIN>").c_str());
    frame->SetRect(CRect(0, 0, frame->GetMinWidth(), frame->GetMinHeight()));
    EXPECT_EQ(frame->GetGraphRect().Size(), least);
  }
}

TEST(SubFrameLayout, MarginNeedsFourNumbersAndTheRightSpanStaysPositive) {
  Chart chart;
  CSubFrame* frame = Pane(chart, CRect(0, 0, 400, 300), "<AXISVISIBLITY>0,0,0,0</AXISVISIBLITY>");
  frame->SetPropA("MARGIN", "5,5,5");
  EXPECT_EQ(frame->GetPropA("MARGIN"), "0,0,0,0");
  frame->SetPropA("MARGIN", "10,0,0,0");
  EXPECT_EQ(frame->GetGraphRect().left, 11);
  CXAxis* axis = chart->AppendEmptyXAxis(frame->GetSheet(), "XAxis");
  axis->SetRightSpan(30);
  frame->IncRightSpan(axis, -50);
  EXPECT_EQ(axis->GetRightSpan(), 30);
  frame->IncRightSpan(axis, -10);
  EXPECT_EQ(axis->GetRightSpan(), 20);
}

namespace {

// A live chart fed from a price source, as the chart host and a form show it.
struct LiveChart {
  vantrel_test::ChartForm host;
  CFeedwellImpl ds;
  CShChart* chart = nullptr;

  explicit LiveChart(int bars) {
    ds.SetName("Prices");
    CRecordInfo* record = ds.AddRecord("OutRec", 0, TRUE);
    for (const char* name : {"Date", "Open", "High", "Low", "Close", "Volume"}) ds.AddField(record, name, FIELD_STRING);
    host.form.Place(&ds, 1001);
    chart = vantrel_test::LoadBoundChart(host.form, vantrel_test::Fixture("live_chart.xml"));
    double price = 1000;
    for (int i = 0; i < bars; ++i) {
      const double open = price, close = price + (i * 7919 % 13) - 6;
      Push(i, 20200101 + i, open, std::max(open, close) + 3, std::min(open, close) - 3, close, 100 + i % 40, true);
      price = close;
    }
    ds.UpdateField();
  }
  ~LiveChart() { vantrel_test::UnloadChart(host.form, chart); }
  void Push(int, double date, double open, double high, double low, double close, double volume, bool insert) {
    const double values[] = {date, open, high, low, close, volume};
    const char* names[] = {"Date", "Open", "High", "Low", "Close", "Volume"};
    for (int f = 0; f < 6; ++f) {
      IField* field = ds.GetField(CString("Prices.OutRec.") + names[f]);
      const CString text = CString::Formatted("%.2f", values[f]);
      if (insert) field->InsertAt(0, text);
      else field->SetAtReal(0, text);
    }
  }
  std::unique_ptr<CSurface> Paint() {
    ::UpdateWindow(chart->GetSafeHwnd());
    return orvex::display::Capture(chart->GetSafeHwnd(), true);
  }
};

}  // namespace

TEST(SubFrameRepaint, ATickPaintsOnlyTheNewestBarsAndLooksLikeAFullRepaint) {
  LiveChart live(400);
  live.Paint();
  // The newest bar moves within the range in view: the axes stay where they are.
  IField* close = live.ds.GetField("Prices.OutRec.Close");
  const double last = close->GetAtDouble(0);
  close->SetAtReal(0, CString::Formatted("%.2f", last + 1));
  live.ds.UpdateFieldReal(1);
  CRgn dirty;
  dirty.CreateRectRgn(0, 0, 0, 0);
  ASSERT_GT(::GetUpdateRgn(live.chart->GetSafeHwnd(), dirty, FALSE), NULLREGION);
  // Old bars far from the newest lie outside it (one of two rows may hold the price line).
  EXPECT_FALSE(::PtInRegion(dirty, 50, 60) && ::PtInRegion(dirty, 50, 200)) << "not the whole chart";
  const std::unique_ptr<CSurface> partial = live.Paint();
  live.chart->Invalidate();
  const std::unique_ptr<CSurface> full = live.Paint();
  ASSERT_TRUE(partial && full);
  int differing = 0;
  for (int y = 0; y < full->Height(); ++y)
    for (int x = 0; x < full->Width(); ++x) differing += (partial->Row(y)[x] & 0xFFFFFF) != (full->Row(y)[x] & 0xFFFFFF);
  EXPECT_EQ(differing, 0);
}
