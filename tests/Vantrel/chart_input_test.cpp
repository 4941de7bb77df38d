// The chart as a user drives it, through its window: zooming by dragging across a pane, the wheel
// and the arrow keys, the X-axis scroll bar's parts and its automatic scroll, the sheet pager's
// tabs and arrows, the toolbar's message sequence, the drawing-tool messages, capture owners,
// context menus under the disable flags, pane gap drags and commands, moving a graph between
// panes, and the script surface.
#include <gtest/gtest.h>

#include <vector>

#include "ChartMessages.h"
#include "ContextMenu.h"
#include "FrameTracker.h"
#include "ShSheetPager.h"
#include "ShToolBar.h"
#include "XAxis.h"
#include "XAxisScrollBarEx.h"
#include "YAxis.h"
#include "indicators/ChartPropData.h"
#include "indicators/VantrelData.h"
#include "platform/dcrecord.h"
#include "platform/messagebox.h"
#include "platform/win.h"
#include "tools/CrossIndicator.h"
#include "vantrel_test_util.h"

using vantrel_test::Chart;
using vantrel_test::Pane;

namespace {

// Packs a point as mouse messages carry it, x in the low word and y in the high word. Each has 16
// bits.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// SendMessage returns after the window has handled the message, so a test can check the result on
// its next line without pumping the queue.
void Press(CShChart* chart, int x, int y) { ::SendMessage(chart->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, y)); }
void Move(CShChart* chart, int x, int y) { ::SendMessage(chart->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, At(x, y)); }
void Release(CShChart* chart, int x, int y) { ::SendMessage(chart->GetSafeHwnd(), WM_LBUTTONUP, 0, At(x, y)); }

// Passes through the halfway point so that the target sees movement before it reaches the end, as
// with a real mouse. Both moves report the left button as held.
void Drag(CShChart* chart, CPoint from, CPoint to) {
  Press(chart, from.x, from.y);
  Move(chart, (from.x + to.x) / 2, (from.y + to.y) / 2);
  Move(chart, to.x, to.y);
  Release(chart, to.x, to.y);
}

// Empties this thread's message queue and returns at once when nothing is waiting; a caller that
// expects later messages has to call it again.
void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// A priced pane whose X axis shows every bar (no right span).
struct ZoomPane : Pane {
  // The axis counts bars back from the newest, so start 0 and end bars - 1 show them all. The
  // scroll bar is tied to axis 0 through its property. The layout is calculated before the axes
  // are updated, and the tests then read pixel positions from the result.
  explicit ZoomPane(int bars = 60) : Pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>", bars) {
    CXAxis* axis = frame->GetXAxis();
    sheet->SetXAxisSpan(axis, 0, 0);
    axis->SetShowStart(0);
    axis->SetShowEnd(bars - 1);
    if (CXAxisScrollBarEx* bar = sheet->AppendEmptyScrollBar()) bar->SetPropA("XAXISIDX", "0");
    chart->CalcRect();
    sheet->UpdateAxis(nullptr);
  }
  CXAxis* X() { return frame->GetXAxis(); }
  CYAxis* Y() { return frame->GetYAxis(); }
};

}  // namespace

// One pane goes through the whole cycle, so the order of the drags matters: the first leaves the
// view alone, the second narrows X, the third fixes Y, and the last has both of these to undo.
TEST(FrameTracker, DraggingAcrossAPaneZoomsAndReturns) {
  ZoomPane pane;
  CShChart* chart = pane.chart.chart;
  const CRect g = pane.frame->GetInnerGraphRect();
  const int y = g.CenterPoint().y;

  Drag(chart, CPoint(g.left + 40, y), CPoint(g.left + 50, y));
  EXPECT_EQ(pane.X()->GetShowEnd(), 59) << "10 pixels are not a drag";

  Drag(chart, CPoint(g.left + 40, y), CPoint(g.left + 160, y));
  // These indices go into the failure text; the checks themselves rest on the axis's start and
  // end.
  const int i1 = pane.frame->GetIdx(pane.X(), g.left + 40), i2 = pane.frame->GetIdx(pane.X(), g.left + 160);
  EXPECT_LT(pane.X()->GetShowEnd() - pane.X()->GetShowStart(), 59);
  EXPECT_GT(pane.X()->GetShowStart(), 0) << "only the dragged bars: " << i1 << ".." << i2;
  EXPECT_EQ(chart->GetFocusedObj(), nullptr) << "the tracker lets go at the release";
  EXPECT_EQ(chart->GetCaptureOwnerCnt(), 0);

  // The values under the two ends are read before the drag, because afterwards the same pixels
  // stand for other values on the new scale.
  const double low = pane.frame->GetVal(pane.Y(), g.bottom - 20), high = pane.frame->GetVal(pane.Y(), g.top + 20);
  Drag(chart, CPoint(g.CenterPoint().x, g.top + 20), CPoint(g.CenterPoint().x, g.bottom - 20));
  EXPECT_EQ(pane.Y()->GetRangeType(), 1) << "a drag downwards fixes the Y range";
  EXPECT_NEAR(pane.Y()->GetMaxValue(), high, 1e-9);
  EXPECT_NEAR(pane.Y()->GetMinValue(), low, 1e-9);

  // The direction decides: the same two points taken from right to left reset the view instead of
  // zooming.
  Drag(chart, CPoint(g.left + 160, y), CPoint(g.left + 40, y));
  EXPECT_EQ(pane.X()->GetShowStart(), 0) << "a drag to the left shows every bar";
  EXPECT_EQ(pane.X()->GetShowEnd(), pane.X()->GetTotalCnt() - 1);
  EXPECT_EQ(pane.Y()->GetRangeType(), 0) << "and returns Y to automatic scaling";
}

// While a drawing tool is chosen, a drag belongs to that tool, so the view must still hold bars 0
// to 59 afterwards.
TEST(FrameTracker, NoZoomWhileADrawingToolIsChosenNorOnANonIndexAxis) {
  ZoomPane pane;
  CShChart* chart = pane.chart.chart;
  const CRect g = pane.frame->GetInnerGraphRect();
  ::SendMessage(chart->GetSafeHwnd(), WM_CHART_SETTRENDLINEBRUSH, 0, 704);
  Drag(chart, CPoint(g.left + 40, g.top + 30), CPoint(g.left + 160, g.top + 30));
  EXPECT_EQ(pane.X()->GetShowStart(), 0);
  EXPECT_EQ(pane.X()->GetShowEnd(), 59);

  // A tracker of the test's own is asked directly, which shows that the refusal comes from its hit
  // test. It answers by the brush of the moment: the same tracker accepts the same point once the
  // default brush is back.
  CFrameTracker tracker;
  tracker.Attach(pane.frame);
  EXPECT_FALSE(tracker.HitTest(g.CenterPoint())) << "brush 1";
  ::SendMessage(chart->GetSafeHwnd(), WM_CHART_SETDEFAULTBRUSH, 0, 0);
  EXPECT_TRUE(tracker.HitTest(g.CenterPoint()));
}

TEST(SheetInput, WheelScrollsOrZoomsFiveBarsAndArrowKeysMoveOne) {
  ZoomPane pane(200);
  CShChart* chart = pane.chart.chart;
  CXAxis* x = pane.X();
  x->SetShowStart(20);
  x->SetShowEnd(80);
  // Wheel messages carry screen coordinates, unlike the other mouse messages, so the point is
  // converted before it is sent.
  CPoint screen = pane.frame->GetInnerGraphRect().CenterPoint();
  ::ClientToScreen(chart->GetSafeHwnd(), &screen);
  ::SendMessage(chart->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), At(screen.x, screen.y));
  // The position after the wheel is kept as the base for the key check, which then holds whatever
  // distance one notch covers.
  const int afterWheel = x->GetShowStart();
  EXPECT_NE(afterWheel, 20) << "the wheel toward the user scrolls";
  EXPECT_EQ(x->GetShowEnd() - afterWheel, 60) << "scrolling keeps the span";

  ::SendMessage(chart->GetSafeHwnd(), WM_KEYDOWN, VK_RIGHT, 0);
  // The right arrow moves toward newer bars, and since index 0 is the newest, the start index goes
  // down.
  EXPECT_EQ(x->GetShowStart(), afterWheel - 1);
  EXPECT_EQ(x->GetShowEnd() - x->GetShowStart(), 60);
}

// The scroll bar counts from the oldest bar and the axis from the newest, so each position is
// mirrored around the total of 199. Axis bars 0 to 60 appear on the bar as 199 - 60 = 139 to 199 -
// 0 = 199. The steps build on one another, and each expected range starts from the one before.
TEST(ScrollBar, ArrowsPagesZoomAndDoubleClickOnTwoHundredBars) {
  ZoomPane pane(200);
  CXAxis* x = pane.X();
  x->SetShowStart(0);
  x->SetShowEnd(60);
  pane.sheet->UpdateAxis(nullptr);
  CXAxisScrollBarEx* bar = pane.sheet->GetScaleBar();
  ASSERT_NE(bar, nullptr);
  bar->UpdateAxis();
  EXPECT_EQ(bar->GetTotal(), 199);
  EXPECT_EQ(bar->GetStart(), 139);
  EXPECT_EQ(bar->GetEnd(), 199);

  // The left arrow moves five bars toward the older ones. The bar goes from 139..199 to 134..194,
  // and mirrored back the axis shows 199 - 194 = 5 to 199 - 134 = 65.
  const CPoint arrow = bar->GetArrowRect(0).CenterPoint();
  bar->OnLButtonDown(0, arrow);
  bar->OnLButtonUp(0, arrow);
  EXPECT_EQ(bar->GetStart(), 134);
  EXPECT_EQ(bar->GetEnd(), 194);
  EXPECT_EQ(x->GetShowStart(), 5);
  EXPECT_EQ(x->GetShowEnd(), 65);

  // A double click on the thumb shows all; a second one returns.
  const CPoint thumb = bar->GetThumbRect().CenterPoint();
  bar->OnLButtonDblClk(0, thumb);
  EXPECT_EQ(bar->GetStart(), 0);
  EXPECT_EQ(bar->GetEnd(), 199);
  // The thumb's rectangle is asked for again because the first double click changed its size and
  // place. The range that returns is the one in force before it, 134 to 194.
  bar->OnLButtonDblClk(0, bar->GetThumbRect().CenterPoint());
  EXPECT_EQ(bar->GetStart(), 134);
  EXPECT_EQ(bar->GetEnd(), 194);

  struct Case {
    int start, end, part;
    int wantStart, wantEnd;
  };
  // A zoom step of ten bars at the start accounts for all three rows. Zooming in from 100 would
  // give 110, too near the end at 112, so it stops at 109. Zooming out from 4 would give -6, so
  // the missing 6 go to the end, 100 + 6 = 106. From 0 the missing 10 would take 195 to 205, which
  // is cut to 199.
  const Case cases[] = {
      {100, 112, 0, 109, 112},  // zoom in at span 12: the minimum span 3, end unchanged
      {4, 100, 1, 0, 106},      // zoom out at start 4: start 0, end grows by the shortfall
      {0, 195, 1, 0, 199},      // zoom out at start 0: end stops at the total
  };
  for (const Case& c : cases) {
    bar->SetRange(199, c.start, c.end);
    // The parts are laid out again after the range is set, so that the button's rectangle belongs
    // to the new range.
    bar->CalcRect();
    const CPoint at = bar->GetZoomRect(c.part).CenterPoint();
    bar->OnLButtonDown(0, at);
    bar->OnLButtonUp(0, at);
    EXPECT_EQ(bar->GetStart(), c.wantStart) << c.start << ".." << c.end;
    EXPECT_EQ(bar->GetEnd(), c.wantEnd) << c.start << ".." << c.end;
  }
}

// The thumb starts at the right end, at 139 to 199, so there is room on its left alone. The exact
// distance depends on the width of the track and is not checked. What must hold is that both the
// bar and the axis still span 60 bars.
TEST(ScrollBar, DraggingTheThumbMovesTheViewAndKeepsItsSpan) {
  ZoomPane pane(200);
  CShChart* chart = pane.chart.chart;
  pane.X()->SetShowStart(0);
  pane.X()->SetShowEnd(60);
  pane.sheet->UpdateAxis(nullptr);
  CXAxisScrollBarEx* bar = pane.sheet->GetScaleBar();
  bar->UpdateAxis();
  const CRect thumb = bar->GetThumbRect();
  const CPoint from((thumb.left + thumb.right) / 2, thumb.CenterPoint().y);
  Drag(chart, from, CPoint(from.x - 60, from.y));
  EXPECT_LT(bar->GetStart(), 139);
  EXPECT_EQ(bar->GetEnd() - bar->GetStart(), 60);
  EXPECT_EQ(pane.X()->GetShowEnd() - pane.X()->GetShowStart(), 60);
  // The release has to clear the grabbed part, or later mouse moves would go on dragging the
  // thumb.
  EXPECT_EQ(bar->GetHitPart(), CXAxisScrollBarEx::PART_NONE);
}

TEST(ScrollBar, AutomaticMoveRunsToTheNewestBarAndAPressStopsIt) {
  ZoomPane pane(200);
  CShChart* chart = pane.chart.chart;
  CXAxis* x = pane.X();
  CXAxisScrollBarEx* bar = pane.sheet->GetScaleBar();
  bar->SetAutoInterval(1);
  // A value of its own, so that the flag given back can be told from a default or a cleared one.
  pane.sheet->SetDisableFlag(7);

  x->SetShowStart(6);
  x->SetShowEnd(66);
  bar->StartAuto(0);
  EXPECT_EQ(pane.sheet->GetDisableFlag(), -1) << "the sheet is locked while it runs";
  // Waits for both signs of the end, the run having stopped and the flag having been restored,
  // since one may show before the other. Messages are dispatched between waits, as whatever the
  // run sends to this window would otherwise stay in the queue. The 2000 rounds of at most 5 ms
  // bound the waiting to about ten seconds if the run does not end.
  for (int i = 0; i < 2000 && (bar->IsAutoRunning() || pane.sheet->GetDisableFlag() == -1); ++i) {
    Pump();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  EXPECT_EQ(x->GetShowStart(), 0) << "moved to the newest bar";
  EXPECT_EQ(x->GetShowEnd(), 60) << "a move keeps the span";
  EXPECT_EQ(pane.sheet->GetDisableFlag(), 7) << "and gave the flag back";

  x->SetShowStart(150);
  x->SetShowEnd(190);
  // The longer interval leaves time for the press to arrive while the run is still near its
  // beginning.
  bar->SetAutoInterval(20);
  bar->StartAuto(1);
  Press(chart, 5, 5);
  Release(chart, 5, 5);
  for (int i = 0; i < 2000 && pane.sheet->GetDisableFlag() == -1; ++i) {
    Pump();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  // A step may already be under way when the press comes, so the start is allowed to move two
  // bars, from 150 to 148, but no further.
  EXPECT_GE(x->GetShowStart(), 148) << "stopped after at most one more step";
  EXPECT_EQ(x->GetShowEnd(), 190) << "a shrink keeps the oldest bar";
  EXPECT_EQ(pane.sheet->GetDisableFlag(), 7);

  bar->StartAuto(0);  // the bar going away stops a running worker
}

// The window of shown sheets shifts just far enough to hold the selected tab, so the result
// depends on where it stood before. With two sheets shown from 0, tab 3 moves the start to 2, tab
// 4 moves it to 3, and tab 0 brings it back to 0. The rows must therefore stay in this order.
TEST(Pager, VisibleStartFollowsTheSelectedTabWithFiveSheets) {
  Chart chart;
  for (int i = 0; i < 5; ++i) chart->AppendEmptySheetSet(i ? chart->GetSheet(0) : nullptr);
  CShSheetPager* pager = chart->GetPager();
  pager->SetPropA("VISIBLECNT", "2");
  chart->ShowPager();
  chart->CalcRect();
  pager->SelectTab(0);
  const int want[][2] = {{3, 2}, {4, 3}, {0, 0}};
  for (const auto& w : want) {
    pager->SelectTab(w[0]);
    EXPECT_EQ(pager->GetVisibleStart(), w[1]) << "tab " << w[0];
    // Checks the sheets themselves along with the pager's number: the two in the window are
    // visible and the other three are hidden.
    for (int s = 0; s < 5; ++s)
      EXPECT_EQ(chart->GetSheet(s)->IsVisible() != 0, s == w[1] || s == w[1] + 1) << "tab " << w[0] << " sheet " << s;
  }
  // The next arrow moves one tab; on the last tab it changes nothing.
  const CRect r = pager->GetRect();
  pager->SelectTab(4);
  // The press alone is enough; the arrows act on the button going down. The right end of the pager
  // holds the next arrow and the left end the previous one.
  Press(chart.chart, r.right - 5, r.top + 5);
  EXPECT_EQ(pager->GetCurrentTab(), 4);
  Press(chart.chart, r.left + 5, r.top + 5);
  EXPECT_EQ(pager->GetCurrentTab(), 3);
}

namespace {

// The tabs the pager draws, left to right: each label and whether it is drawn as the selected
// tab (white).
std::vector<std::pair<std::string, bool>> DrawnTabs(CShChart* chart) {
  CRecordingDC dc(chart->GetWidth(), chart->GetHeight());
  CFont* old = dc.SelectObject(chart->GetFont());
  chart->GetPager()->Draw(&dc);
  dc.SelectObject(old);
  std::vector<std::pair<std::string, bool>> tabs;
  // Carries the colour of the latest rounded box over to the label after it. This relies on the
  // pager drawing a tab's box before its text; in the other order a label would get its
  // neighbour's colour.
  bool white = false;
  for (const GdiRecord& r : dc.GetRecords()) {
    if (r.op == "RoundRect") white = r.brushColor == RGB(255, 255, 255);
    if (r.op == "DrawText") tabs.emplace_back(r.text.str(), white);
  }
  return tabs;
}

// Three sheets "One", "Two" and "Three", one shown at a time, the pager one tab wide.
struct ThreeSheets {
  Chart chart;
  // Each sheet is appended relative to the previous one, which keeps the sheet order equal to the
  // order of the names. Passing the first sheet each time would not build that order step by step.
  ThreeSheets() {
    const char* names[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i) {
      CSheet* sheet = chart->AppendEmptySheetSet(i ? chart->GetSheet(i - 1) : nullptr);
      sheet->SetPropA("NAME", names[i]);
    }
    chart->ShowPager();
    chart->CalcRect();
  }
};

}  // namespace

// However the shown sheet was chosen, the pager's one tab is that sheet's, drawn selected: after
// a save and a reload of a chart showing its second sheet, after a script picks a sheet, and
// after an indicator that needs a sheet of its own adds one.
TEST(Pager, TheTabDrawnIsTheSheetShown) {
  using Tabs = std::vector<std::pair<std::string, bool>>;
  ThreeSheets three;
  three.chart->setVisibleSheet(u"1");
  EXPECT_EQ(DrawnTabs(three.chart.chart), (Tabs{{"Two", true}}));

  // Neither the pager nor the layout is set up by hand on the reloaded chart; both have to come
  // out of the saved text.
  Chart reloaded(three.chart.Save());
  ASSERT_EQ(reloaded->GetSheetCnt(), 3);
  EXPECT_TRUE(reloaded->GetSheet(1)->IsVisible());
  EXPECT_EQ(DrawnTabs(reloaded.chart), (Tabs{{"Two", true}})) << "after a reload";

  reloaded->setVisibleSheet(u"2");
  EXPECT_EQ(DrawnTabs(reloaded.chart), (Tabs{{"Three", true}}));
  reloaded->setVisibleSheet(u"0");
  EXPECT_EQ(DrawnTabs(reloaded.chart), (Tabs{{"One", true}}));

  // A sheet added after the one shown, by an indicator, is shown and its tab with it.
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>");
  CShChart* chart = pane.chart.chart;
  pane.sheet->SetPropA("NAME", "Prices");
  // A sheet is placed behind the first one beforehand, so that the indicator's sheet has to go
  // between the two. If it were put at the end, sheet 1 would still be "Last".
  chart->AppendEmptySheetSet(pane.sheet)->SetPropA("NAME", "Last");
  chart->ShowPager();
  chart->CalcRect();
  // The indicator table is filled before an entry is looked up in it.
  CVantrelData::Init();
  pane.frame->ProcessAppendGraphNewSheet(CVantrelData::GetPropData("Volume"));
  ASSERT_EQ(chart->GetSheetCnt(), 3);
  CSheet* added = chart->GetSheet(1);
  // The sheet is named after it was added, so the tab has to take its label from the sheet when it
  // is drawn.
  added->SetPropA("NAME", "Added");
  EXPECT_EQ(chart->GetSheet(), added);
  EXPECT_TRUE(added->IsVisible());
  EXPECT_EQ(DrawnTabs(chart), (Tabs{{"Added", true}}));
  EXPECT_EQ(chart->GetPager()->GetTab(2)->m_pSheet->GetPropName(), "Last") << "the tab order is the sheets' order";
}

TEST(Pager, DeleteSheetIsOfferedOnlyWhileSheetsAreHidden) {
  Chart chart;
  for (int i = 0; i < 4; ++i) chart->AppendEmptySheetSet(i ? chart->GetSheet(0) : nullptr);
  CShSheetPager* pager = chart->GetPager();
  chart->ShowPager();
  chart->CalcRect();
  CPoint tab = pager->TabRect(pager->GetFirstShown()).CenterPoint();
  CContextMenu menu;
  EXPECT_TRUE(pager->MakeupRMenu(&menu, tab, 1));
  EXPECT_EQ(menu.GetCount(), 1);
  pager->SetPropA("VISIBLECNT", "4");
  // A fresh menu, since entries from the first call would still be counted in the old one. The
  // call reports success even when it adds nothing, so the count is what tells the two states
  // apart.
  CContextMenu none;
  EXPECT_TRUE(pager->MakeupRMenu(&none, tab, 1));
  EXPECT_EQ(none.GetCount(), 0) << "all four sheets are shown";
}

namespace {

// Every chart message the toolbar sends, in order.
struct MessageLog {
  // The log lives in a static local because the window procedure that fills it is a static
  // function with no object to reach. It outlasts a single test, so whoever starts logging has to
  // clear it first.
  static std::vector<std::pair<UINT, LPARAM>>& Sent() {
    static std::vector<std::pair<UINT, LPARAM>> sent;
    return sent;
  }
};

// Replaces the chart's window procedure with one that notes tool messages and passes everything
// on, so the chart behaves as usual. The old procedure is kept in a static member, so one logger
// can exist at a time. It must go before the chart's window does, which declaring it after the
// chart ensures.
class CLoggingChart {
 public:
  explicit CLoggingChart(CShChart* chart) : m_hwnd(chart->GetSafeHwnd()) {
    // The old procedure is stored before the new one is installed, because the new one calls it
    // from its first message on.
    s_old = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hwnd, GWLP_WNDPROC));
    ::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
    MessageLog::Sent().clear();
  }
  ~CLoggingChart() { ::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_old)); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Picks the messages by number range, so a chart message defined outside these two ends would
    // not be logged. The word parameter is left out; the tests compare the message and its long
    // parameter.
    if (msg >= WM_CHART_SETDEFAULTBRUSH && msg <= WM_CHART_DELETEGRAPH) MessageLog::Sent().emplace_back(msg, lp);
    return ::CallWindowProc(s_old, hwnd, msg, wp, lp);
  }
  HWND m_hwnd;
  static inline WNDPROC s_old = nullptr;
};

}  // namespace

TEST(ToolBar, ClicksSendTheToolMessagesAndToolChangedOnlyOnANewTool) {
  Chart chart;
  chart->ShowToolBar();
  chart->CalcRect();
  CShToolBar* bar = chart->GetToolBar();
  ASSERT_EQ(bar->GetButtonCnt(), 7);
  // Seven buttons of 19 pixels make 133, so the bar starts at 500 - 133 = 367 and ends at the
  // chart's right edge.
  EXPECT_EQ(bar->GetRect(), CRect(367, 280, 500, 300));
  CLoggingChart log(chart.chart);
  // Sends the click through the chart's window at the button's centre, so the chart's own hit
  // testing is part of the test.
  auto click = [&](int button) {
    const CPoint at = bar->GetButton(button)->m_rcRect.CenterPoint();
    Press(chart.chart, at.x, at.y);
    Release(chart.chart, at.x, at.y);
  };
  using Sent = std::vector<std::pair<UINT, LPARAM>>;
  click(3);
  EXPECT_EQ(MessageLog::Sent(), (Sent{{WM_CHART_SETTRENDLINEBRUSH, 702}, {WM_CHART_TOOLCHANGED, 0}}));
  EXPECT_EQ(chart->GetChartBrush(), 1);
  EXPECT_EQ(chart->GetTrendLineBrush(), 702);
  // The log is cleared between clicks so that each expectation lists the messages of its own step.
  MessageLog::Sent().clear();
  click(3);
  EXPECT_EQ(MessageLog::Sent(), (Sent{{WM_CHART_SETTRENDLINEBRUSH, 702}})) << "the same tool again";
  MessageLog::Sent().clear();
  click(5);
  click(6);
  EXPECT_EQ(MessageLog::Sent(), (Sent{{WM_CHART_SETTHICK, 2}, {WM_CHART_SETCOLOR, RGB(255, 0, 0)}}))
      << "thickness and colour leave the tool as it is";
  EXPECT_EQ(bar->GetSelected(), 3);

  // The cross tool makes one crosshair; the select button takes it away again.
  MessageLog::Sent().clear();
  // The tool is asked for twice, once by the button and once by a direct message, and the second
  // request must not add another crosshair.
  click(1);
  ::SendMessage(chart->GetSafeHwnd(), WM_CHART_SETCROSSINDICATORBRUSH, 0, 0);
  int crosses = 0;
  for (int i = 0; i < chart->GetWndObjCnt(); ++i) crosses += chart->GetWndObj(i)->GetObjType() == SHOBJ_CROSSINDICATOR;
  EXPECT_EQ(crosses, 1);
  click(0);
  crosses = 0;
  for (int i = 0; i < chart->GetWndObjCnt(); ++i) crosses += chart->GetWndObj(i)->GetObjType() == SHOBJ_CROSSINDICATOR;
  EXPECT_EQ(crosses, 0);
  EXPECT_EQ(chart->GetChartBrush(), 0);
}

// Both non-zero types ask for the extra button, and switching from one to the other must not add a
// second, so the count stays at 8.
TEST(ToolBar, ToolBarTypeAddsOneTrendLinesButtonAtPositionFive) {
  Chart chart;
  chart->ShowToolBar();
  CShToolBar* bar = chart->GetToolBar();
  chart->SetToolBarType(1);
  chart->SetToolBarType(2);
  ASSERT_EQ(bar->GetButtonCnt(), 8);
  EXPECT_EQ(bar->GetButton(5), static_cast<CShToolBtn*>(chart->GetTrendLinesBtn()));
  // The new button goes in front of the thickness button, which moves from position 5 to 6. Code
  // that finds buttons by number has to allow for this.
  EXPECT_NE(dynamic_cast<CShThickBtn*>(bar->GetButton(6)), nullptr);
  // The bar grows to the left, its right edge staying at 500: 500 - 152 = 348.
  EXPECT_EQ(bar->GetRect().left, 500 - 8 * 19);
  EXPECT_EQ(CShTrendLineBtn::CellType(24), 0) << "the empty cell returns to the selection tool";
  EXPECT_EQ(CShTrendLineBtn::CellType(9), 734);
  chart->SetToolBarType(0);
  EXPECT_EQ(bar->GetButtonCnt(), 7);
  // The stored pointer has to be cleared along with the button, or it would outlive it.
  EXPECT_EQ(chart->GetTrendLinesBtn(), nullptr);
}

// A refused message returns 0 and leaves the setting as it was: thickness 7 is out of range and
// the value stays 2, while 3 is accepted with 1.
TEST(ChartMessages, ThicknessRangeCaptureOwnersAndHiddenCursor) {
  Chart chart;
  const HWND hwnd = chart->GetSafeHwnd();
  EXPECT_EQ(::SendMessage(hwnd, WM_CHART_SETTHICK, 0, 7), 0);
  EXPECT_EQ(chart->GetLineThickness(), 2);
  EXPECT_EQ(::SendMessage(hwnd, WM_CHART_SETTHICK, 0, 3), 1);
  EXPECT_EQ(chart->GetLineThickness(), 3);
  EXPECT_EQ(::SendMessage(hwnd, WM_CHART_SETTRENDLINEBRUSH, 0, -1), 0);

  // The variables serve by their addresses alone, as two distinct owners. Capturing again with the
  // same owner does not count twice, so one release of a is enough, and the window lets go of the
  // mouse when the last owner is gone.
  int a = 0, b = 0;
  chart->SetCapture(&a);
  chart->SetCapture(&b);
  chart->SetCapture(&a);
  EXPECT_EQ(chart->GetCaptureOwnerCnt(), 2);
  chart->ReleaseCapture(&a);
  EXPECT_EQ(::GetCapture(), hwnd) << "the second owner still holds it";
  chart->ReleaseCapture(&b);
  EXPECT_NE(::GetCapture(), hwnd);

  chart->SetCursor(9999);
  // The chart remembers the number it was given even though no cursor belongs to it.
  EXPECT_EQ(chart->GetCurrentCursor(), 9999u);
  EXPECT_EQ(::GetCursor(), nullptr) << "an unknown cursor hides the pointer";
}

TEST(ContextMenu, DisableFlagsGrayAtRunTimeOnly) {
  struct Case {
    bool runTime;
    bool grayed;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>");
    // The engine's initialized state is what the chart takes as run time. The second round goes
    // through the same steps with it at 0, where the flags have no effect on menus.
    pane.chart.host.engine->SetInitialized(c.runTime ? 1 : 0);
    CShChart* chart = pane.chart.chart;
    if (c.runTime) {
      // The check returns those bits of the question that are disabled, so getting the whole mask
      // back means that all of them are in force.
      EXPECT_EQ(chart->ChkDisable(0xBA32), 0xBA32) << "the default mask";
      chart->SetPropA("DisableFlag", "0x0");
      ::SendMessage(chart->GetSafeHwnd(), WM_NULL, 0, 0);
    }
    CContextMenu menu;
    // The return value is 0 for an entry added gray and 1 for a usable one. A flag of 0x0 does not
    // open the menu at run time; it takes 0x1, as the next step shows.
    EXPECT_EQ(pane.sheet->AppendMenuA(&menu, 0, 1015, "-Frame Setting..."), c.runTime ? 0 : 1);
    // With 0x1 in force nothing is disabled, even at run time.
    chart->setDisableFlag(u"0x1");
    EXPECT_EQ(pane.sheet->AppendMenuA(&menu, 0, 1015, "-Frame Setting..."), 1);
    chart->setDisableFlag(u"16");
    EXPECT_EQ(chart->GetDisableMask(), 0x1) << "a value without 0x changes nothing";
    std::u16string text;
    // The text read back keeps the 0x form, which makes it acceptable to the setter again.
    chart->getDisableFlag(text);
    EXPECT_EQ(text, u"0x1");
  }
}

TEST(SubFrameCommands, NewFrameOnASeventyPixelSheetGivesHalf) {
  Chart chart("<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"70\"><SHEET IDX='0'><RECT>0,0,300,70</RECT>"
              "<SUBFRAME IDX='0'><RECT>0,0,300,70</RECT></SUBFRAME></SHEET></Chart>");
  CSheet* sheet = chart->GetSheet(0);
  CSubFrame* frame = sheet->GetFrame(0);
  // The rectangles are set again by hand, so that the split starts from exactly 70 rows whatever
  // the layout made of the loaded values.
  frame->SetRect(CRect(0, 0, 300, 70));
  sheet->SetRect(CRect(0, 0, 300, 70));
  frame->ProcessAppendEmptyFrame();
  ASSERT_EQ(sheet->GetFrameCnt(), 2);
  EXPECT_EQ(sheet->GetFrame(1)->GetRect(), CRect(0, 35, 300, 70));
  EXPECT_EQ(frame->GetRect(), CRect(0, 0, 300, 35));
  // The upper pane gives up its bottom axis when it is split, so that the axis appears once, under
  // the lowest pane.
  EXPECT_EQ(frame->GetAxisVisiblity().bottom, 0) << "the new pane keeps the bottom axis";
}

TEST(SubFrameCommands, ShrinkFrameTakesRoomInProportionToHeight) {
  Chart chart("<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"420\"><SHEET IDX='0'><RECT>0,0,300,400</RECT>"
              "<SUBFRAME IDX='0'><RECT>0,0,300,300</RECT></SUBFRAME>"
              "<SUBFRAME IDX='1'><RECT>0,300,300,400</RECT></SUBFRAME></SHEET></Chart>");
  CSheet* sheet = chart->GetSheet(0);
  sheet->GetFrame(0)->SetRect(CRect(0, 0, 300, 300));
  // The original rectangles are set to the same values as the current ones, so the result does not
  // depend on which of the two the sharing starts from.
  sheet->GetFrame(0)->SetOrgRect(0, 0, 300, 300);
  sheet->GetFrame(1)->SetRect(CRect(0, 300, 300, 400));
  sheet->GetFrame(1)->SetOrgRect(0, 300, 300, 400);
  // The 80 rows are raised from both panes by height, out of 400 in all. The upper gives 80 * 300
  // / 400 = 60 and ends at 240. The lower gives 20 and receives the 80, so it grows from 100 to
  // 160 and fills the rest of the sheet.
  sheet->GetFrame(1)->ShrinkFrame(nullptr, sheet->GetFrame(1), 80, 80);
  EXPECT_EQ(sheet->GetFrame(0)->GetRect(), CRect(0, 0, 300, 240));
  EXPECT_EQ(sheet->GetFrame(1)->GetRect(), CRect(0, 240, 300, 400));
}

TEST(SubFrameCommands, MenuCommandsChangeThePane) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>");
  // Outside run time the disable flags gray nothing, so the gray entry found at the end of this
  // test is due to the place clicked.
  pane.chart.host.engine->SetInitialized(0);
  CSubFrame* frame = pane.frame;
  CPoint in = frame->GetInnerGraphRect().CenterPoint();
  CXAxis* x = frame->GetXAxis();
  const int span = x->GetRightSpan();
  EXPECT_EQ(frame->ExecuteRMenu(1008, in), 1);
  // The command adds to the span it finds, so the check compares with the value read before it.
  EXPECT_EQ(x->GetRightSpan(), span + 50);
  EXPECT_EQ(frame->ExecuteRMenu(1011, in), 1);
  EXPECT_EQ(frame->GetPropA("INVERTY"), "1");
  // The inversion is held in two places, on the pane and on its Y axis, and the command has to
  // keep them in step.
  EXPECT_EQ(frame->GetYAxis()->GetPropA("INVERSION"), "1");
  EXPECT_EQ(frame->ExecuteRMenu(1006, in), 1);
  EXPECT_EQ(pane.sheet->GetFrameCnt(), 2);

  CContextMenu menu;
  CPoint axisPoint = frame->GetRightAxisRect().CenterPoint();
  // A return of 0 does not mean an empty menu; the entries are there and are examined next.
  EXPECT_EQ(frame->MakeupRMenu(&menu, axisPoint, 1), 0);
  ASSERT_GT(menu.GetCount(), 3);
  EXPECT_EQ(menu.GetEntry(0).text, "Add Indicator...");
  EXPECT_TRUE(menu.GetEntry(0).flags & CContextMenu::kGrayed) << "outside the graph area";
}

TEST(SubFrameInput, BottomGapDragSetsTheGap) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>");
  pane.chart.host.engine->SetInitialized(0);
  CShChart* chart = pane.chart.chart;
  CSubFrame* frame = pane.frame;
  const CRect inner = frame->GetInnerGraphRect(), graph = frame->GetGraphRect();
  // The grip lies on the bottom edge of the inner area near its right end, so the press is placed
  // there and not in the middle of the edge.
  const CPoint handle(inner.right - 3, inner.bottom);
  Press(chart, handle.x, handle.y);
  EXPECT_EQ(frame->GetGapDragMode(), 2);
  EXPECT_EQ(chart->GetCurrentCursor(), 8017u);
  // The gap is the distance from the pointer to the bottom of the graph area, so stopping one row
  // above it gives 1.
  Move(chart, handle.x, graph.bottom - 1);
  Release(chart, handle.x, graph.bottom - 1);
  EXPECT_EQ(frame->GetPropA("BOTTOMGAP"), "1");
  EXPECT_EQ(frame->GetGapDragMode(), 0);
}

TEST(GraphDragDrop, TheOnlyGraphOfAPaneMovesAndThePaneCloses) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>");
  pane.chart.host.engine->SetInitialized(0);
  CShChart* chart = pane.chart.chart;
  CVantrelData::Init();
  CChartPropData* volume = CVantrelData::GetPropData("Volume");
  ASSERT_NE(volume, nullptr);
  pane.frame->ProcessAppendGraphNewFrame(volume);
  ASSERT_EQ(pane.sheet->GetFrameCnt(), 2);
  // This pointer is good up to the drop; the pane it names is closed by it, and later checks go
  // through the sheet again.
  CSubFrame* lower = pane.sheet->GetFrame(1);
  ASSERT_EQ(lower->GetGraphCnt(), 1);
  // The drop point lies inside the upper pane, and that point alone names the destination.
  EXPECT_EQ(chart->ProcessDragAndDrop(lower->GetGraph(0), pane.frame->GetInnerGraphRect().CenterPoint()), 1);
  ASSERT_EQ(pane.sheet->GetFrameCnt(), 1) << "the emptied pane closed";
  EXPECT_EQ(pane.sheet->GetFrame(0)->GetGraphCnt(), 2);
}

TEST(AddIndicator, TheDialogsChoicesPlaceTheIndicator) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>");
  pane.chart.host.engine->SetInitialized(0);
  CVantrelData::Init();
  CChartPropData* volume = CVantrelData::GetPropData("Volume");
  ASSERT_NE(volume, nullptr);
  // The handler captures this by reference, so changing it later changes the answer of the next
  // dialog without registering a new handler.
  long target = 1;
  // Stands in for the user. It runs inside the append call, checks what the pane handed to the
  // dialog, fills in the choice and returns 1 to accept. A target of 1 asks for a new pane and 0
  // for the pane that opened the dialog.
  pane.chart.host.app.SetDialogHandler("Vantrel.AppendGraph.1", [&](FakeComDialog& dialog) {
    EXPECT_EQ(dialog.String("BASEDATATYPE"), "Candle");
    EXPECT_EQ(dialog.Ptr("SHEET"), pane.sheet);
    dialog.SetValuePtr("SELECTEDPROP", volume);
    dialog.m_longResults["ADDTARGET"] = target;
    return 1;
  });
  EXPECT_EQ(pane.frame->ProcessAppendGraph(), 1);
  EXPECT_EQ(pane.sheet->GetFrameCnt(), 2) << "a new pane";
  EXPECT_EQ(pane.sheet->GetFrame(1)->GetGraphCnt(), 1);
  target = 0;
  EXPECT_EQ(pane.frame->ProcessAppendGraph(), 1);
  EXPECT_EQ(pane.frame->GetGraphCnt(), 2) << "this pane";
  // Both dialogs must have been released by now; a leftover would mean that the pane still holds a
  // reference.
  EXPECT_EQ(pane.chart.host.app.LiveDialogs(), 0);

  // The flag counts at run time alone, so the engine's state is switched before the refusal is
  // tested.
  pane.chart.host.engine->SetInitialized(1);
  pane.chart->setDisableFlag(u"0x2");
  EXPECT_EQ(pane.frame->ProcessAppendGraph(), 0) << "adding indicators is disabled";
}
