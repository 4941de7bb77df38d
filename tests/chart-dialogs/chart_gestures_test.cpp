// Dialogs opened from the chart by a double click, as a trader opens them: values a chart cannot
// draw are refused at the dialog with a message and leave the chart as it was, and editing or
// deleting a graph keeps the bars of the longest graph on the shared X axis.
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "chart_dialog_fixture.h"
#include "graphs/GraphBase.h"
#include "indicators/VantrelData.h"
#include "platform/display.h"
#include "platform/edit.h"
#include "screen_helpers.h"

using namespace chartdlg_test;
namespace display = orvex::display;

namespace {

enum { IDC_RANGE_TYPE = 21282, IDC_MIN = 21283, IDC_MAX = 21284, IDC_PERIOD = 21102 };

// Replaces an edit's text as typed (an empty text by the Delete key).
void TypeInto(HWND dialog, int id, const char* text) {
  HWND edit = ::GetDlgItem(dialog, id);
  ::SetFocus(edit);
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  if (*text) display::Text(text);
  else display::KeyPress(VK_DELETE);
}

// Two clicks at a point of the chart window: the chart sees a double click.
void DoubleClick(CShChart* chart, CPoint pt) {
  display::Click(chart->GetSafeHwnd(), pt.x, pt.y);
  display::Click(chart->GetSafeHwnd(), pt.x, pt.y);
  display::PumpUntilIdle();
}

// Paints the chart, so the legends have their places.
void Paint(CShChart* chart) {
  chart->Invalidate();
  display::Capture(chart->GetSafeHwnd(), true);
}

CPoint LegendOf(CShChart* chart, CGraphBase* graph) {
  Paint(chart);
  EXPECT_FALSE(graph->GetRemarkItems().IsEmpty());
  const CRect r = graph->GetRemarkItems().IsEmpty() ? CRect() : graph->GetRemarkItems()[0].m_rcItem;
  return CPoint(r.left + 4, (r.top + r.bottom) / 2 + 1);
}

// OK pressed on a value the dialog refuses: the message is answered, the dialog stays open and
// `then` runs in it once it is idle again.
void OkRefused(HWND dialog, std::function<void(HWND)> then) {
  orvex::test::PushAnswer(CString("IDOK"));
  OnceShown(std::move(then));
  ClickControl(dialog, IDOK);
}

class ChartGestureTest : public DialogTest {
 protected:
  ShippedFiles files;
  ChartScreen screen;
};

}  // namespace

TEST_F(ChartGestureTest, AYAxisRangeThatCannotBeDrawnIsRefusedAndTheAxisKeepsItsRange) {
  struct Case {
    const char *maximum, *minimum, *message;
  } const cases[] = {
      {"1e999", "90", "The maximum \"1e999\" is not a number a chart can draw (from -1E15 to 1E15)."},
      {"150", "-1e999", "The minimum \"-1e999\" is not a number a chart can draw (from -1E15 to 1E15)."},
      {"nan", "90", "The maximum \"nan\" is not a number a chart can draw (from -1E15 to 1E15)."},
      {"120", "120", "The minimum must be below the maximum."},
      {"90", "150", "The minimum must be below the maximum."},
  };
  CYAxis* axis = screen.frame->GetYAxis();
  const CRect column = screen.frame->GetRightAxisRect();
  for (const Case& c : cases) {
    const std::string before = SaveChart(screen.chart);
    const double low = axis->GetMinValue(), high = axis->GetMaxValue();
    std::vector<CString> boxes;
    bool stayed = false;
    OnceShown([&](HWND dialog) {
      ::SetFocus(::GetDlgItem(dialog, IDC_RANGE_TYPE));
      display::KeyPress(VK_HOME);
      display::KeyPress(VK_DOWN);  // "Manual"
    });
    OnceShown([&](HWND dialog) { TypeInto(dialog, IDC_MAX, c.maximum); });
    OnceShown([&](HWND dialog) { TypeInto(dialog, IDC_MIN, c.minimum); });
    OnceShown([&](HWND dialog) {
      OkRefused(dialog, [&](HWND open) {
        stayed = ::IsWindowVisible(open) != 0;
        boxes = orvex::test::TakeMessageBoxTexts();
        display::KeyPress(VK_ESCAPE);
      });
    });
    DoubleClick(screen.chart, column.CenterPoint());
    EXPECT_TRUE(stayed) << c.maximum << " " << c.minimum;
    ASSERT_EQ(boxes.size(), 1u) << c.maximum << " " << c.minimum;
    EXPECT_EQ(boxes[0], CString(c.message));
    EXPECT_EQ(axis->GetRangeType(), 0);
    EXPECT_EQ(axis->GetMinValue(), low);
    EXPECT_EQ(axis->GetMaxValue(), high);
    EXPECT_EQ(SaveChart(screen.chart), before) << "the chart as it was";
  }
  EXPECT_EQ(screen.app.LiveChartDialogs(), 0);
}

TEST_F(ChartGestureTest, AnIndicatorPeriodThatCountsNoBarsIsRefusedAndTheGraphKeepsItsOwn) {
  CChartPropData average = *CVantrelData::GetPropData("MA");
  ASSERT_TRUE(screen.frame->ProcessAppendGraphCurFrame(&average, 1));
  CGraphBase* graph = screen.frame->GetGraphByInsertOrder(1);
  ASSERT_NE(graph, nullptr);
  const int period = graph->GetPropData().m_nArg[0];
  const std::string before = SaveChart(screen.chart);
  for (const char* text : {"-9999", "-1", "abc", ""}) {
    std::vector<CString> boxes;
    OnceShown([&](HWND dialog) { TypeInto(dialog, IDC_PERIOD, text); });
    OnceShown([&](HWND dialog) {
      OkRefused(dialog, [&](HWND) {
        boxes = orvex::test::TakeMessageBoxTexts();
        display::KeyPress(VK_ESCAPE);
      });
    });
    DoubleClick(screen.chart, LegendOf(screen.chart, graph));
    ASSERT_EQ(boxes.size(), 1u) << text;
    EXPECT_EQ(boxes[0], CString("Period: \"") + text + "\" is not a whole number from 0 to 99999.");
    EXPECT_EQ(graph->GetPropData().m_nArg[0], period) << text;
    EXPECT_EQ(SaveChart(screen.chart), before) << text;
  }
  EXPECT_EQ(screen.app.LiveChartDialogs(), 0);
}

// A moving average in a pane of its own has fewer bars than the candles: editing it and then
// deleting it leave the X axis with every bar, as adding it did.
TEST_F(ChartGestureTest, EditingAndDeletingAShorterGraphKeepTheBarsOfTheLongest) {
  CXAxis* axis = screen.frame->GetXAxis();
  const int bars = axis->GetTotalCnt();
  CChartPropData average = *CVantrelData::GetPropData("MA");
  average.m_nArg[0] = 15;
  ASSERT_TRUE(screen.frame->ProcessAppendGraphNewFrame(&average));
  ASSERT_EQ(screen.sheet->GetFrameCnt(), 2);
  CSubFrame* lower = screen.sheet->GetFrame(1);
  CGraphBase* graph = lower->GetGraphByInsertOrder(0);
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(axis->GetTotalCnt(), bars) << "adding";

  OnceShown([&](HWND dialog) { TypeInto(dialog, IDC_PERIOD, "20"); });
  OnceShown([&](HWND dialog) { ClickControl(dialog, IDOK); });
  DoubleClick(screen.chart, LegendOf(screen.chart, graph));
  ASSERT_EQ(graph->GetPropData().m_nArg[0], 20);
  EXPECT_EQ(axis->GetTotalCnt(), bars) << "editing";

  // Picked by its legend, deleted by the Delete key.
  const CPoint legend = LegendOf(screen.chart, graph);
  display::Click(screen.chart->GetSafeHwnd(), legend.x, legend.y);
  display::PumpUntilIdle();
  display::KeyPress(VK_DELETE);
  display::PumpUntilIdle();
  EXPECT_EQ(screen.GraphCount(), 1) << "the average is gone";
  EXPECT_EQ(axis->GetTotalCnt(), bars) << "deleting";
  EXPECT_EQ(screen.app.LiveChartDialogs(), 0);
}

// A double click on a candle opens the candles' properties: its style and colours. Candles draw
// no lines of their own, so neither the lines group nor the base-lines group shows; an indicator
// shows both, each with its caption.
TEST_F(ChartGestureTest, TheCandlesPropertiesShowNoEmptyLineGroups) {
  enum { IDC_LINES_GROUP = 21153, IDC_BASE_GROUP = 21154, IDC_FILL_GROUP = 21155 };
  // Every control of the two line groups: boxes, lists, captions, edits and lists of values, and
  // the box that shows the selected line's formula.
  const int lineGroups[] = {21212, 21153, 21110, 21135, 21136, 21137, 21138, 21139, 21140, 21114, 21115, 21116, 21117,
                            21119, 21118, 21154, 21104, 21141, 21142, 21143, 21144, 21145, 21120, 21124, 21121,
                            21122, 21123, 21146, 21147};
  auto shown = [](HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; };
  CGraphBase* candles = screen.frame->GetGraphByInsertOrder(0);
  ASSERT_NE(candles, nullptr);
  CXAxis* x = candles->GetXAxis();
  const CRect r = candles->GetRect();
  // The body of a bar in the middle of the view, a tall one to be sure of the hit.
  const CDataSet& data = *screen.Data();
  int slot = -1;
  double tallest = 0;
  for (int s = x->GetShowStart() + 10; s < x->GetShowEnd() - 10; ++s) {
    const int d = s - x->GetRightSpan();
    if (d < 0 || d >= data.m_arrClose.GetSize()) continue;
    const double body = std::abs(data.m_arrClose[d] - data.m_arrOpen[d]);
    if (body > tallest) tallest = body, slot = s;
  }
  ASSERT_GE(slot, 0);
  const int d = slot - x->GetRightSpan();
  const CPoint body(x->GetPos(r, slot), candles->GetYAxis()->GetPos(r, (data.m_arrOpen[d] + data.m_arrClose[d]) / 2));

  std::vector<int> hidden;
  bool fills = false;
  OnceShown([&](HWND dialog) {
    for (int id : lineGroups)
      if (!shown(dialog, id)) hidden.push_back(id);
    fills = shown(dialog, IDC_FILL_GROUP) && TextOf(::GetDlgItem(dialog, IDC_FILL_GROUP)) == "Colours";
    SavePng(dialog, "candle_properties");
    display::KeyPress(VK_ESCAPE);
  });
  DoubleClick(screen.chart, body);
  EXPECT_EQ(hidden, std::vector<int>(std::begin(lineGroups), std::end(lineGroups)));
  EXPECT_TRUE(fills) << "the candles' colours";

  CChartPropData average = *CVantrelData::GetPropData("MA");
  ASSERT_TRUE(screen.frame->ProcessAppendGraphCurFrame(&average, 1));
  CGraphBase* graph = screen.frame->GetGraphByInsertOrder(1);
  ASSERT_NE(graph, nullptr);
  std::vector<CString> captions;
  OnceShown([&](HWND dialog) {
    for (int id : {IDC_LINES_GROUP, IDC_BASE_GROUP})
      captions.push_back(shown(dialog, id) ? TextOf(::GetDlgItem(dialog, id)) : CString("(hidden)"));
    display::KeyPress(VK_ESCAPE);
  });
  DoubleClick(screen.chart, LegendOf(screen.chart, graph));
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_FALSE(captions[0].IsEmpty());
  EXPECT_NE(captions[0], "(hidden)");
  EXPECT_EQ(captions[1], "Base Lines") << "a group the catalog gives no caption keeps its own";
  EXPECT_EQ(screen.app.LiveChartDialogs(), 0);
}
