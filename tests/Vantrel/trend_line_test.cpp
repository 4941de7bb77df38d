// Drawing tools: anchors written as the dates of their bars and found again after bars arrive,
// the TRENDLINE properties, cloning, shifting, and the interaction every kind shares.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <functional>

#include "XAxis.h"
#include "YAxis.h"
#include "ChartFunc.h"
#include "ChartMessages.h"
#include "tools/ToolGeometry.h"
#include "tools/TrendLineBuy.h"
#include "tools/TrendLineText.h"
#include "platform/memfile.h"
#include "platform/win.h"
#include "vantrel_test_util.h"

using vantrel_test::Pane;

namespace {

// One candle graph on X axis 0 and Y axis 0, the layout every ToolPane starts from. Panes rebuilt
// from a saved chart take their layout from the saved text instead.
const char* kCandles = "<GRAPH IDX='0' DATATYPE='Candle' XAXIS='0' YAXIS='0'/>";

// A pane of candles with a tool of a kind attached to it.
struct ToolPane : Pane {
  explicit ToolPane(int bars = 60) : Pane(kCandles, bars) {}
  CXAxis* X() { return frame->GetXAxis(); }
  CYAxis* Y() { return frame->GetYAxis(); }
  // Builds a tool of the given kind without any mouse input. It is attached to the axes before its
  // anchors are set, then listed in both the sheet and the frame. Positions are axis indices, not
  // data indices, so callers add the right span themselves. Tests never delete the tool returned
  // here, unlike one they make with NewTrendLine alone or get from Clone.
  CTrendLineBase* Add(int type, double startIdx, double startVal, double endIdx, double endVal) {
    CTrendLineBase* tool = vantrel::NewTrendLine(type);
    tool->Attach(sheet, X(), Y(), frame);
    tool->SetStartPos(startIdx, startVal);
    tool->SetEndPos(endIdx, endVal);
    sheet->AppendTrendLine(tool, 0);
    frame->AppendProperty(tool, 1);
    return tool;
  }
  // Bars are dated 20240101 + i, oldest first; the newest of n bars is 20240101 + n - 1.
  int DateOfBar(int dataIdx) { return static_cast<int>(Data().m_arrDate[dataIdx]); }
};

// The four fields of a STARTPOSINFO or ENDPOSINFO text, in their written order.
struct PosText {
  int date, time;
  double offset, value;
};

// Splits a position text into numbers so that a test can check one field at a time. ASSERT macros
// cannot be used in a function that returns a value, so a malformed text is reported through
// EXPECT and the fields it did not fill stay zero.
PosText Scan(const CString& text) {
  PosText p{};
  EXPECT_EQ(std::sscanf(text.c_str(), "%d,%d,%lf,%lf", &p.date, &p.time, &p.offset, &p.value), 4) << text.c_str();
  return p;
}

}  // namespace

TEST(TrendLineModel, PositionTextsNameTheBarsDateTimeAndOffset) {
  ToolPane pane;
  // An axis index is the right span plus the data index, so right + 5.25 lies a quarter bar past
  // data bar 5. Indices grow towards older bars, and anything below right is the empty room beside
  // the newest bar.
  const int right = pane.X()->GetRightSpan();
  CTrendLineBase* tool = pane.Add(704, right + 5.25, 1234.5, right - 3.0, 99.0);

  // Eight places for the date, six for the time, ten decimals.
  const CString start = tool->GetPropA("STARTPOSINFO");
  // For this anchor the text is "20240155,     0,0.2500000000,1234.5000000000". The widths are
  // part of the saved format, so the whole string is compared and not just its numbers.
  EXPECT_EQ(start, CString::Formatted("%8d,%6d,%.10lf,%.10lf", pane.DateOfBar(5), 0, 0.25, 1234.5));
  // Right of the newest bar: the newest bar's date and a negative offset.
  const PosText end = Scan(tool->GetPropA("ENDPOSINFO"));
  EXPECT_EQ(end.date, pane.DateOfBar(0));
  EXPECT_DOUBLE_EQ(end.offset, -3.0);

  // Read back into a fresh tool, both land where they were.
  CTrendLineBase* copy = pane.Add(704, 0, 0, 0, 0);
  copy->SetPropA("STARTPOSINFO", start);
  copy->SetPropA("ENDPOSINFO", tool->GetPropA("ENDPOSINFO"));
  EXPECT_TRUE(copy->IsPosValid());
  EXPECT_DOUBLE_EQ(copy->GetStartIdx(), right + 5.25);
  EXPECT_DOUBLE_EQ(copy->GetStartVal(), 1234.5);
  EXPECT_DOUBLE_EQ(copy->GetEndIdx(), right - 3.0);
}

TEST(TrendLineModel, AnchorsLeftOfTheOldestBarKeepTheirDistanceFromIt) {
  ToolPane pane(30);
  const int right = pane.X()->GetRightSpan();
  // With 30 bars the oldest is data index 29, so the start at data index 40.5 has no bar of its
  // own, and 40.5 - 29 gives the offset of 11.5.
  CTrendLineBase* tool = pane.Add(704, right + 40.5, 10, right + 2, 20);
  // Written against the oldest bar, eleven and a half bars to its left.
  const PosText beyond = Scan(tool->GetPropA("STARTPOSINFO"));
  EXPECT_EQ(beyond.date, pane.DateOfBar(29));
  EXPECT_DOUBLE_EQ(beyond.offset, 11.5);

  // Reading the text back must undo the same sum: index 29 of the oldest bar plus 11.5 gives 40.5
  // again.
  CTrendLineBase* reader = pane.Add(704, 7, 7, 7, 7);
  reader->SetPropA("STARTPOSINFO", tool->GetPropA("STARTPOSINFO"));
  EXPECT_TRUE(reader->IsPosValid());
  EXPECT_DOUBLE_EQ(reader->GetStartIdx(), right + 40.5);
  EXPECT_DOUBLE_EQ(reader->GetStartVal(), 10);
}

TEST(TrendLineModel, ALineReachingLeftOfTheHistoryLandsOnItsBarWhenOlderBarsLoad) {
  ToolPane pane(60);
  pane.Feed(60, 20);  // the history starts at bar 20
  // Bars 20 to 59 are loaded, so the oldest is data index 39. The start at data index 44 is
  // written as bar 20 with an offset of 5.
  const int right = pane.X()->GetRightSpan();
  // Five bars left of the oldest loaded bar, where bar 15 is once the history reaches it.
  pane.Add(704, right + 44, 100, right + 10, 110);
  const std::string saved = pane.chart.Save();

  // The reloaded chart holds all 60 bars. Bar 20 is still data index 39 because the newest bar is
  // the same, so the offset of 5 leads to index 44, which is now the real bar 59 - 44 = 15.
  Pane again(Pane::WholeChart{saved}, 60);
  ASSERT_EQ(again.sheet->GetTrendLineCnt(), 1);
  CTrendLineBase* tool = again.sheet->GetTrendLine(0);
  tool->Update();
  EXPECT_TRUE(tool->IsPosValid());
  const int r = again.frame->GetXAxis()->GetRightSpan();
  EXPECT_DOUBLE_EQ(tool->GetStartIdx(), r + 44);
  EXPECT_EQ(static_cast<int>(again.Data().m_arrDate[44]), 20240101 + 15);
  EXPECT_DOUBLE_EQ(tool->GetEndIdx(), r + 10);
  // Now on a loaded bar, it is written as that bar.
  EXPECT_EQ(Scan(tool->GetPropA("STARTPOSINFO")).date, 20240101 + 15);
  EXPECT_DOUBLE_EQ(Scan(tool->GetPropA("STARTPOSINFO")).offset, 0.0);
}

TEST(TrendLineModel, TextsWithoutTheirBarStayPendingUntilABarMatches) {
  ToolPane pane(30);
  const int right = pane.X()->GetRightSpan();
  // The anchors start at 7, a value none of the texts below would give, so a change made by an
  // unresolved text would show.
  CTrendLineBase* reader = pane.Add(704, 7, 7, 7, 7);
  // Files written before kept anchors beyond the history as date and time 0: nothing to find.
  reader->SetPropA("STARTPOSINFO", "       0,     0,0.0000000000,10.0000000000");
  EXPECT_FALSE(reader->IsPosValid());
  EXPECT_DOUBLE_EQ(reader->GetStartIdx(), 7) << "an unresolved text leaves the anchor";
  // An empty text, a text with too few fields and one without numbers must each leave the end
  // anchor as it was.
  for (const char* bad : {"", "20240101", "x,y,z,w"}) {
    reader->SetPropA("ENDPOSINFO", bad);
    EXPECT_DOUBLE_EQ(reader->GetEndIdx(), 7) << bad;
  }
  // A date that comes into the data later resolves at the next update.
  reader->SetPropA("STARTPOSINFO", CString::Formatted("%8d,%6d,%.10lf,%.10lf", 20240101 + 45, 0, 0.0, 5.0));
  EXPECT_FALSE(reader->IsPosValid());
  // The end is left without a usable text, so only the start can resolve when the data grows.
  reader->SetPropA("ENDPOSINFO", "");
  pane.Feed(60);
  // Feeding bars alone is not what the test relies on: Update makes the tool look for its waiting
  // dates again. Bar 45 of 60 is then found at data index 59 - 45 = 14.
  reader->Update();
  EXPECT_TRUE(reader->IsPosValid());
  EXPECT_DOUBLE_EQ(reader->GetStartIdx(), right + 14) << "bar 45 of 60 is data index 14";
  EXPECT_DOUBLE_EQ(reader->GetStartVal(), 5.0);
}

// A line whose start stands on bar 9 of 60, saved, and read into a chart whose history starts at
// bar 25: the end finds its bar, the start waits with its text.
struct WaitingStart {
  // The start's text as written while its bar was loaded; the tests compare later texts with it.
  std::string original;
  std::unique_ptr<Pane> later;
  // Belongs to the sheet in `later` and is valid only as long as that pane lives.
  CTrendLineBase* tool = nullptr;
  WaitingStart() {
    ToolPane pane(60);
    const int r = pane.X()->GetRightSpan();
    CTrendLineBase* line = pane.Add(704, r + 50.25, 101, r + 5, 104);
    original = line->GetPropA("STARTPOSINFO").str();
    // Loaded with no bars at all, so the first data the tool meets is the shortened history. With
    // the full history present the start would resolve at once and there would be nothing to wait
    // for.
    later = std::make_unique<Pane>(Pane::WholeChart{pane.chart.Save()}, 0);
    later->Feed(60, 25);
    tool = later->sheet->GetTrendLine(0);
    tool->Update();
  }
  // Read anew from the later chart at each call, since the right span belongs to the axis and not
  // to the saved line.
  int Right() { return later->frame->GetXAxis()->GetRightSpan(); }
};

TEST(TrendLineModel, EachAnchorWaitsForItsOwnBarAndIsSavedAsItWasRead) {
  WaitingStart w;
  CTrendLineBase* tool = w.tool;
  // The position counts as valid here although the start is still waiting, so IsPosValid must not
  // be read as "both anchors are resolved".
  EXPECT_TRUE(tool->IsPosValid());
  EXPECT_DOUBLE_EQ(tool->GetEndIdx(), w.Right() + 5);
  // While an anchor waits, the tool hands back the text it was given. Writing the current index
  // instead would tie the start to some other bar and lose its date for good.
  EXPECT_EQ(tool->GetPropA("STARTPOSINFO").str(), w.original) << "written back unchanged, nothing lost";
  // Saved and read once more while the bar is still missing: the text survives a second round.
  Pane again(Pane::WholeChart{w.later->chart.Save()}, 0);
  again.Feed(60, 25);
  again.sheet->GetTrendLine(0)->Update();
  EXPECT_EQ(again.sheet->GetTrendLine(0)->GetPropA("STARTPOSINFO").str(), w.original);

  // More updates with the end resolved keep trying the start; its bar arrives and it lands.
  tool->Update();
  w.later->Feed(60);
  tool->Update();
  // Bar 9 of 60 is data index 50, and the offset of 0.25 kept in the text is added to it.
  EXPECT_DOUBLE_EQ(tool->GetStartIdx(), w.Right() + 50.25);
  EXPECT_DOUBLE_EQ(tool->GetStartVal(), 101);
  EXPECT_EQ(tool->GetPropA("STARTPOSINFO").str(), w.original);
}

// Moves a tool whose start is unresolved, reads the shift off its resolved end, and expects the
// same shift first in the waiting text and then in the position once the bar has loaded.
TEST(TrendLineModel, AWaitingAnchorMovesWithTheTool) {
  // Each move: the end's change in bars and value, which the waiting start takes as well.
  struct Case {
    const char* name;
    std::function<CTrendLineBase*(CTrendLineBase*)> move;
  };
  const Case cases[] = {
      {"left arrow", [](CTrendLineBase* t) { t->MoveByKey(VK_LEFT); return t; }},
      {"up arrow", [](CTrendLineBase* t) { t->MoveByKey(VK_UP); return t; }},
      {"clone", [](CTrendLineBase* t) { return t->Clone(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaitingStart w;
    // Taken before the move, because the arrow keys change this same tool in place.
    const double endIdx = w.tool->GetEndIdx(), endVal = w.tool->GetEndVal();
    CTrendLineBase* moved = c.move(w.tool);
    ASSERT_NE(moved, nullptr);
    // Only a clone is owned here; the arrow keys return the chart's own tool, which must not be
    // deleted. Declared after `w`, it is also destroyed before the chart it is attached to.
    std::unique_ptr<CTrendLineBase> owned(moved == w.tool ? nullptr : moved);
    const double di = moved->GetEndIdx() - endIdx, dv = moved->GetEndVal() - endVal;
    // Guards against a move that does nothing, which would satisfy the comparisons below with zero
    // shifts.
    EXPECT_TRUE(di != 0 || dv != 0);
    const PosText was = Scan(CString(w.original.c_str())), now = Scan(moved->GetPropA("STARTPOSINFO"));
    // The move goes into the offset and the value, not the date. After a left arrow the text still
    // names bar 9 but the offset is 1.25, so an offset may exceed one bar.
    EXPECT_EQ(now.date, was.date);
    // The text carries ten decimals, so the numbers read from it are compared with a small
    // tolerance.
    EXPECT_NEAR(now.offset, was.offset + di, 1e-9);
    EXPECT_NEAR(now.value, was.value + dv, 1e-9);

    w.later->Feed(60);
    // A clone is not in the sheet, so its update is called directly. After a left arrow the start
    // then lands on 50 + 1.25 = 51.25.
    moved->Update();
    EXPECT_NEAR(moved->GetStartIdx(), w.Right() + 50.25 + di, 1e-9);
    EXPECT_NEAR(moved->GetStartVal(), 101 + dv, 1e-9);
  }
}

TEST(TrendLineModel, ASavedLineStandsOnTheSameDatesAfterMoreBarsArrive) {
  ToolPane pane(40);
  const int right = pane.X()->GetRightSpan();
  pane.Add(704, right + 10, 100, right + 2, 110);
  const std::string saved = pane.chart.Save();
  // Noted from the first pane, as data indices 10 and 2 name other bars once the history is
  // longer: here they are bars 29 and 37 of 40.
  const std::string dates = std::to_string(pane.DateOfBar(10)) + "/" + std::to_string(pane.DateOfBar(2));

  Pane again(Pane::WholeChart{saved}, 55);
  ASSERT_EQ(again.sheet->GetTrendLineCnt(), 1);
  CTrendLineBase* tool = again.sheet->GetTrendLine(0);
  tool->Update();
  const int r = again.frame->GetXAxis()->GetRightSpan();
  // Fifteen more bars push every older bar up by 15 places, so 10 becomes 25 and 2 becomes 17,
  // while the dates stay the same.
  EXPECT_DOUBLE_EQ(tool->GetStartIdx(), r + 25);
  EXPECT_DOUBLE_EQ(tool->GetEndIdx(), r + 17);
  EXPECT_EQ(std::to_string(static_cast<int>(again.Data().m_arrDate[25])) + "/" +
                std::to_string(static_cast<int>(again.Data().m_arrDate[17])),
            dates);
  EXPECT_DOUBLE_EQ(tool->GetStartVal(), 100);
}

TEST(TrendLineModel, AToolOnTheOldestBarComesBackResolved) {
  ToolPane pane(40);
  const int right = pane.X()->GetRightSpan();
  // Data index 39 is the oldest of 40 bars, and the extra quarter puts the start slightly left of
  // it, at the very edge of what can be matched to a bar.
  pane.Add(704, right + 39.25, 100, right + 5, 110);
  const std::string saved = pane.chart.Save();
  // Once with the same history and once with 12 newer bars, where 39.25 becomes 51.25.
  for (int bars : {40, 52}) {
    SCOPED_TRACE(bars);
    Pane again(Pane::WholeChart{saved}, bars);
    ASSERT_EQ(again.sheet->GetTrendLineCnt(), 1);
    CTrendLineBase* tool = again.sheet->GetTrendLine(0);
    tool->Update();
    EXPECT_TRUE(tool->IsPosValid());
    const int r = again.frame->GetXAxis()->GetRightSpan();
    EXPECT_DOUBLE_EQ(tool->GetStartIdx(), r + 39.25 + (bars - 40));
    EXPECT_DOUBLE_EQ(tool->GetEndIdx(), r + 5 + (bars - 40));
  }
}

TEST(TrendLineModel, PropertiesAcceptOnlyWhatTheyCanHold) {
  ToolPane pane;
  CTrendLineBase* tool = pane.Add(704, 3, 3, 4, 4);
  const std::string element = vantrel_test::WriteObject(*tool);
  // A search from position 0 only, so the element has to begin with this text. The opening tag
  // with its index and line type comes first, then TERMINFO as the first child.
  EXPECT_EQ(element.rfind("<TRENDLINE IDX='0' LINETYPE='704'>\r\n\t<TERMINFO>", 0), 0u) << element;
  for (const char* name : {"<TERMINFO>", "<STARTPOSINFO>", "<ENDPOSINFO>", "<LINEWIDTH>2<", "<LINECOLOR>"})
    EXPECT_NE(element.find(name), std::string::npos) << name;

  struct Case {
    const char* width;
    const char* expected;
  };
  // Widths 0 to 6 are accepted and a value outside leaves the old one in place. The refused values
  // come first, while the width is still the initial 2; after "0" they would have to expect
  // something else.
  for (const Case& c : {Case{"7", "2"}, Case{"-1", "2"}, Case{"0", "0"}, Case{"6", "6"}}) {
    tool->SetPropA("LINEWIDTH", c.width);
    EXPECT_EQ(tool->GetPropA("LINEWIDTH"), c.expected) << c.width;
  }
  tool->SetPropA("TERMINFO", "5,3");
  EXPECT_EQ(tool->GetTermType(), 5);
  EXPECT_EQ(tool->GetTermTick(), 3);
  tool->SetPropA("TERMINFO", "8");
  EXPECT_EQ(tool->GetPropA("TERMINFO"), "5,3") << "one number changes nothing";
  // TERMINFO set by hand lasts only until the next update, which takes the term info from the
  // tool's X axis.
  tool->Update();
  EXPECT_EQ(tool->GetTermType(), pane.X()->GetTermType()) << "the axis's term info comes back at an update";
}

TEST(TrendLineModel, AnchorsFollowNewBarsAndSpanChanges) {
  ToolPane pane;
  CTrendLineBase* tool = pane.Add(704, 10, 1, 12, 2);
  // The shift comes from the axis's count of pending bars, 2, and not from the argument 1 of
  // RTUpdate: the anchors go from 10 and 12 to 12 and 14. The count is cleared afterwards so
  // nothing later applies it again.
  pane.X()->SetPendingNewBars(2);
  tool->RTUpdate(1);
  pane.X()->SetPendingNewBars(0);
  EXPECT_DOUBLE_EQ(tool->GetStartIdx(), 12);
  EXPECT_DOUBLE_EQ(tool->GetEndIdx(), 14);
  tool->OnAxisShift(nullptr, 5);
  EXPECT_DOUBLE_EQ(tool->GetStartIdx(), 12) << "another axis";
  // For its own axis the tool adds the signed change to both anchors: 12 - 3 = 9 and 14 - 3 = 11.
  tool->OnAxisShift(pane.X(), -3);
  EXPECT_DOUBLE_EQ(tool->GetStartIdx(), 9);
  EXPECT_DOUBLE_EQ(tool->GetEndIdx(), 11);
}

TEST(TrendLineModel, AttachNeedsSheetAndBothAxes) {
  ToolPane pane;
  CTrendLineBase* tool = vantrel::NewTrendLine(704);
  // A refused Attach must leave the tool wholly unattached, so the frame is still null although a
  // valid one was passed in. The same tool can then be attached properly.
  EXPECT_FALSE(tool->Attach(pane.sheet, pane.X(), nullptr, pane.frame));
  EXPECT_EQ(tool->GetSubFrame(), nullptr);
  EXPECT_TRUE(tool->Attach(pane.sheet, pane.X(), pane.Y(), pane.frame));
  EXPECT_EQ(tool->GetSubFrame(), pane.frame);
  // This tool was never appended to a sheet, so the test has to delete it itself.
  delete tool;
}

// ---- on screen ----

namespace {

// Delivers the message synchronously. MAKELPARAM keeps 16 bits per coordinate, so the negative
// points some tests use to leave the chart arrive correctly only if the receiver reads them as
// signed.
void Send(CShChart* chart, UINT message, WPARAM flags, CPoint pt) {
  ::SendMessage(chart->GetSafeHwnd(), message, flags, MAKELPARAM(pt.x, pt.y));
}

void Pump() { orvex::display::PumpUntilIdle(); }

// Pixels compared within one: a row read back from a value may truncate one row off.
#define EXPECT_PIXEL(actual, expected)                    \
  do {                                                    \
    const CPoint a_ = (actual), e_ = (expected);          \
    EXPECT_LE(std::abs(a_.x - e_.x), 1) << #actual;       \
    EXPECT_LE(std::abs(a_.y - e_.y), 1) << #actual;       \
  } while (0)

// Press, moves through the middle to `to`, release; the chart paints between the steps.
void Drag(CShChart* chart, CPoint from, CPoint to) {
  Send(chart, WM_LBUTTONDOWN, MK_LBUTTON, from);
  Pump();
  // Integer halves of the way. The tool therefore sees one move on the way and one at the target
  // before the release.
  Send(chart, WM_MOUSEMOVE, MK_LBUTTON, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
  Send(chart, WM_MOUSEMOVE, MK_LBUTTON, to);
  Send(chart, WM_LBUTTONUP, 0, to);
  Pump();
}

void Key(CShChart* chart, UINT key, bool ctrl = false) {
  if (ctrl) {
    // WM_KEYDOWN itself does not carry the state of Ctrl, so the key is pressed on the display
    // first and pumped through. It is let go again below, or every later key would count as a Ctrl
    // combination.
    orvex::display::Key(VK_CONTROL, true);
    Pump();
  }
  ::SendMessage(chart->GetSafeHwnd(), WM_KEYDOWN, key, 0);
  if (ctrl) orvex::display::Key(VK_CONTROL, false);
  Pump();
}

// A pane whose X axis shows its 60 bars with room on the right.
struct ScreenPane : ToolPane {
  // Starts with brush 0, the same state a finished placement returns to, and lets pending painting
  // finish before a test asks for pixels.
  ScreenPane() {
    chart->SetChartBrush(0);
    Pump();
  }
  CShChart* Chart() { return chart.chart; }
  // Takes an axis index with the right span already in it, and a price value. Comparing pixels
  // lets a test check a mouse drag without knowing the scale of either axis.
  CPoint Pixel(double idx, double val) { return CPoint(frame->GetXPos(X(), idx), frame->GetYPos(Y(), val)); }
  // Places a tool of the kind with a press at `at` and a drag to `to`, as the user does.
  CTrendLineBase* Place(int type, CPoint at, CPoint to) {
    ::SendMessage(Chart()->GetSafeHwnd(), WM_CHART_SETTRENDLINEBRUSH, 0, type);
    // The count tells a placed tool from a failed placement. Without it the last tool already on
    // the sheet would be returned as if it were new; with it the caller gets null and can stop.
    const int before = sheet->GetTrendLineCnt();
    Drag(Chart(), at, to);
    Pump();
    return sheet->GetTrendLineCnt() > before ? sheet->GetTrendLine(sheet->GetTrendLineCnt() - 1) : nullptr;
  }
  // Compares addresses and never follows the pointer, so it may be asked about a tool that has
  // already been deleted.
  int Has(CTrendLineBase* tool) {
    for (int i = 0; i < sheet->GetTrendLineCnt(); ++i)
      if (sheet->GetTrendLine(i) == tool) return 1;
    return 0;
  }
};

}  // namespace

TEST(TrendLineScreen, APlacedLineIsDraggedByItsEndsAndBodyAndDeletedOffTheChart) {
  ScreenPane pane;
  const CRect g = pane.frame->GetGraphRect();
  const CPoint a(g.left + 60, g.top + 60), b(g.left + 200, g.top + 150);
  CTrendLineBase* line = pane.Place(704, a, b);
  ASSERT_NE(line, nullptr);
  EXPECT_PIXEL(pane.Pixel(line->GetStartIdx(), line->GetStartVal()), a);
  EXPECT_PIXEL(pane.Pixel(line->GetEndIdx(), line->GetEndVal()), b);
  EXPECT_EQ(pane.chart->GetChartBrush(), 0);

  // A press and release within 3 pixels selects and moves nothing; 4 pixels move the end.
  const double endIdx = line->GetEndIdx();
  Drag(pane.Chart(), b, b + CPoint(3, 0));
  // Compared exactly rather than by pixel: a move below the threshold must not even write back a
  // slightly rounded index.
  EXPECT_EQ(line->GetEndIdx(), endIdx);
  EXPECT_TRUE(line->IsFocused());
  Drag(pane.Chart(), b, b + CPoint(0, 4));
  EXPECT_PIXEL(pane.Pixel(line->GetEndIdx(), line->GetEndVal()), b + CPoint(0, 4));

  // The start handle, then the body.
  Drag(pane.Chart(), a, a + CPoint(-20, 10));
  EXPECT_PIXEL(pane.Pixel(line->GetStartIdx(), line->GetStartVal()), a + CPoint(-20, 10));
  // The ends are read again instead of being computed from the earlier drags, since each drag may
  // be a pixel off and the body must be hit where it really is.
  const CPoint s = pane.Pixel(line->GetStartIdx(), line->GetStartVal());
  const CPoint e = pane.Pixel(line->GetEndIdx(), line->GetEndVal());
  const CPoint mid((s.x + e.x) / 2, (s.y + e.y) / 2);
  Drag(pane.Chart(), mid, mid + CPoint(30, -20));
  // A body drag shifts both anchors by the same pixels, so the start's x and the end's y together
  // show that each anchor followed.
  EXPECT_NEAR(pane.Pixel(line->GetStartIdx(), line->GetStartVal()).x, s.x + 30, 1);
  EXPECT_NEAR(pane.Pixel(line->GetEndIdx(), line->GetEndVal()).y, e.y - 20, 1);
  EXPECT_FALSE(line->IsDragging());
  // Each finished drag must give the mouse capture back, otherwise the next press would still go
  // to the old owner.
  EXPECT_EQ(pane.chart->GetCaptureOwnerCnt(), 0);

  // An end released outside the chart stays; the body released outside goes.
  const CPoint end = pane.Pixel(line->GetEndIdx(), line->GetEndVal());
  Drag(pane.Chart(), end, CPoint(-30, end.y));
  ASSERT_TRUE(pane.Has(line));
  const CPoint s2 = pane.Pixel(line->GetStartIdx(), line->GetStartVal());
  Drag(pane.Chart(), s2, CPoint(g.left + 10, -40));
  ASSERT_TRUE(pane.Has(line)) << "the start handle is no body either";

  // A level line, so that its middle has the same y as its ends and is easy to hit.
  CTrendLineBase* other = pane.Add(704, 30, 100, 10, 100);
  const CPoint body((pane.Pixel(30, 100).x + pane.Pixel(10, 100).x) / 2, pane.Pixel(30, 100).y);
  ASSERT_TRUE(other->HitTest(body.x, body.y));
  // HitTest records which part was hit, so the part is asked for only after a successful test. A
  // handle here would mean the drag below resizes the line instead of throwing it off the chart.
  EXPECT_EQ(other->GetHitPart(), TL_HIT_BODY);
  Drag(pane.Chart(), body, CPoint(body.x, pane.chart->GetRect().bottom + 30));
  EXPECT_FALSE(pane.Has(other));
}

TEST(TrendLineScreen, APressThatArrivesAsADoubleClickStillDragsTheLine) {
  ScreenPane pane;
  CTrendLineBase* line = pane.Add(704, 40, 100, 20, 104);
  const CPoint b = pane.Pixel(20, 104);
  // Pressed again at once where the last press was: the window reports a double click.
  Send(pane.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, b);
  Send(pane.Chart(), WM_LBUTTONUP, 0, b);
  // Windows sends this message in place of the second WM_LBUTTONDOWN, so a tool that only listened
  // for button-down would miss the press.
  Send(pane.Chart(), WM_LBUTTONDBLCLK, MK_LBUTTON, b);
  EXPECT_TRUE(line->IsDragging());
  Send(pane.Chart(), WM_MOUSEMOVE, MK_LBUTTON, b + CPoint(20, 10));
  Send(pane.Chart(), WM_MOUSEMOVE, MK_LBUTTON, b + CPoint(40, 20));
  Send(pane.Chart(), WM_LBUTTONUP, 0, b + CPoint(40, 20));
  Pump();
  EXPECT_PIXEL(pane.Pixel(line->GetEndIdx(), line->GetEndVal()), b + CPoint(40, 20));
  EXPECT_EQ(pane.chart->GetCaptureOwnerCnt(), 0);
}

TEST(TrendLineScreen, ArrowKeysMoveByWholeBarsAndCtrlSnapsToBars) {
  ScreenPane pane;
  const int right = pane.X()->GetRightSpan();
  CTrendLineBase* line = pane.Add(704, right + 3.25, 100, right - 1.5, 104);
  // The line has to know it is focused and the chart has to know which object gets its keys, so
  // both are set.
  line->SetFocus();
  pane.chart->SetFocusedObj(line);
  Key(pane.Chart(), VK_LEFT);
  EXPECT_DOUBLE_EQ(line->GetStartIdx(), right + 4.25);
  EXPECT_DOUBLE_EQ(line->GetEndIdx(), right - 0.5);
  Key(pane.Chart(), VK_RIGHT);
  Key(pane.Chart(), VK_RIGHT);
  EXPECT_DOUBLE_EQ(line->GetStartIdx(), right + 2.25);
  EXPECT_DOUBLE_EQ(line->GetEndIdx(), right - 2.5) << "right of the newest bar it keeps its offset";
  // From 2.25 the snap goes to bar 2 and the step adds one, giving 3. The end lies halfway between
  // two indices, so the test asks the axis which way it rounds rather than assuming it.
  Key(pane.Chart(), VK_LEFT, true);
  EXPECT_DOUBLE_EQ(line->GetStartIdx(), right + 3);
  EXPECT_DOUBLE_EQ(line->GetEndIdx(), pane.X()->DIdxToIdx(right - 2.5) + 1);

  // Up moves both values by the value one pixel up; Delete removes the focused tool only.
  const double before = line->GetStartVal(), gap = line->GetEndVal() - line->GetStartVal();
  Key(pane.Chart(), VK_UP);
  EXPECT_GT(line->GetStartVal(), before);
  EXPECT_DOUBLE_EQ(line->GetEndVal() - line->GetStartVal(), gap);
  CTrendLineBase* other = pane.Add(704, 5, 100, 8, 101);
  // Called directly, bypassing the chart's choice of target: a tool without the focus has to
  // refuse the key by itself and returns 0.
  EXPECT_EQ(other->OnKeyDown(VK_DELETE), 0) << "without the focus";
  Key(pane.Chart(), VK_DELETE);
  EXPECT_FALSE(pane.Has(line));
  EXPECT_TRUE(pane.Has(other));
}

TEST(TrendLineScreen, ClonesLieFifteenPixelsOffAndKeepTheirKind) {
  ScreenPane pane;
  const int right = pane.X()->GetRightSpan();
  // One pass for each kind, because a clone has to be made as its own class and not as a plain
  // line.
  for (int type : {701, 702, 703, 704, 705, 706, 715, 716, 732, 733, 734}) {
    SCOPED_TRACE(type);
    CTrendLineBase* tool = pane.Add(type, right + 20, 100, right + 8, 102);
    const CPoint s = pane.Pixel(tool->GetStartIdx(), tool->GetStartVal());
    // The clone is attached to the frame but not added to the sheet, so the test owns it.
    std::unique_ptr<CTrendLineBase> copy(tool->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetObjType(), type);
    EXPECT_PIXEL(pane.Pixel(copy->GetStartIdx(), copy->GetStartVal()), s + CPoint(15, 15));
    EXPECT_EQ(copy->GetSubFrame(), pane.frame);
  }
}

TEST(TrendLineScreen, ContextMenuClonesOnlyTheLineUnderThePoint) {
  ScreenPane pane;
  CTrendLineBase* line = pane.Add(704, 30, 100, 10, 102);
  line->SetFocus();
  const CPoint s = pane.Pixel(30, 100), e = pane.Pixel(10, 102);
  CPoint mid((s.x + e.x) / 2, (s.y + e.y) / 2), beside = mid + CPoint(0, 40);
  // The line has the focus, yet the command is refused because the point, 40 pixels below the
  // middle, misses it. The return value tells whether the command was carried out.
  EXPECT_EQ(line->ExecuteRMenu(TL_CMD_CLONE, beside), 0);
  EXPECT_EQ(pane.sheet->GetTrendLineCnt(), 1);
  EXPECT_EQ(line->ExecuteRMenu(TL_CMD_CLONE, mid), 1);
  EXPECT_EQ(pane.sheet->GetTrendLineCnt(), 2);
}

TEST(TrendLineGeometry, SegmentEllipseAndRayTests) {
  const POINT a{0, 0}, b{100, 0};
  struct Case {
    POINT p;
    int on;
  };
  // Two pixels beside the segment still count and three do not. Along the line there is no such
  // margin past the ends: (-2, 0) is already off.
  for (const Case& c : {Case{{50, 2}, 1}, Case{{50, 3}, 0}, Case{{-2, 0}, 0}, Case{{-3, 1}, 0}, Case{{103, 0}, 0}}) {
    EXPECT_EQ(PtOnSegment(&a, &b, &c.p) != 0, c.on != 0) << c.p.x << "," << c.p.y;
  }
  const POINT c1{0, 0}, c2{100, 50};
  const POINT top{50, 0}, centre{50, 25};
  EXPECT_TRUE(PtOnEllipse(&c1, &c2, &top));
  // Only the outline of the ellipse inscribed in the two corners counts, so its centre is a miss.
  EXPECT_FALSE(PtOnEllipse(&c1, &c2, &centre));
  const RECT r{0, 0, 200, 100};
  const POINT o{100, 50};
  POINT out{-1, -1};
  // From (100, 50) the right edge is 100 pixels away, and a slope of 0.1 gives y = 50 + 10 = 60.
  EXPECT_TRUE(ExtendToRect(&o, 0.1, &out, TRUE, &r));
  EXPECT_EQ(out.x, 200);
  EXPECT_EQ(out.y, 60);
  // With slope -1 the ray would be at y = -50 on the right edge. It leaves through the top first,
  // at y = 0, after 50 pixels, so x is 150.
  EXPECT_TRUE(ExtendToRect(&o, -1.0, &out, TRUE, &r));
  EXPECT_EQ(out.x, 150);
  EXPECT_EQ(out.y, 0);
}

// ---- order lines ----

TEST(OrderLine, ABuyLineSignalsOnceWhenTheCloseCrossesItAndTurnsGrey) {
  ToolPane pane;
  vantrel_test::SignalLog log(pane.chart.host.engine);
  auto* buy = static_cast<CTrendLineBuy*>(pane.Add(733, 5, 100, 5, 100));
  CChartOrderInfo order;
  order.m_strAccount = "123-45";
  order.m_strPassword = "secret";
  order.m_nVolume = 10;
  buy->SetOrderInfo(order);
  // The starting close, below the line at 100. A crossing is judged between two closes, so the
  // first push needs a known one to be compared with.
  pane.Data().m_arrClose[0] = 98;
  vantrel_test::Push(pane, 99, true);
  EXPECT_EQ(log.Take(), "");
  EXPECT_FALSE(buy->IsSignalled());
  // The close goes from 99 to 101 within the same bar, which is enough to cross; no new bar is
  // needed.
  vantrel_test::Push(pane, 101, false);
  EXPECT_EQ(log.Take(), "buy 123-45,,10,0,0,0,0,0") << "the password stays out of the event";
  EXPECT_TRUE(buy->IsSignalled());
  vantrel_test::Push(pane, 99, false);
  EXPECT_EQ(log.Take(), "") << "once in its life";
  CMemFile file;
  CDC* dc = pane.chart->GetMemDC();
  ASSERT_NE(dc, nullptr);
  // The colour is checked after a draw of the signalled line.
  buy->Draw(dc);
  EXPECT_EQ(buy->GetLineColor(), GetGrayColor(RGB(255, 0, 0)));
}

TEST(OrderLine, CrossingsAreStrictAndNeedAVolume) {
  struct Case {
    const char* what;
    int type, volume, time;
    // Each push is a close and whether it opens a new bar.
    std::vector<std::pair<double, bool>> pushes;
    const char* events;
  };
  // The line lies at 100 and the closes before it at 98. Touching fails twice: 98 to 100 does not
  // pass the line, and 100 to 101 starts on it. In the next-candle cases the pushes 99, 101 and 50
  // leave 99 and 101 as the two bars before the newest, so the signal comes with the third push.
  const Case cases[] = {
      {"a sell line signals upward crossings too", 734, 3, 0, {{101, true}}, "sell acc,,0,3,IOK"},
      {"touching is no crossing", 733, 3, 0, {{100, true}, {101, true}}, ""},
      {"no volume, no signal", 733, 0, 0, {{99, true}, {101, true}}, ""},
      {"a volume below one share arms nothing", 733, -5, 0, {{99, true}, {101, true}}, ""},
      {"next candle looks at the bars before", 733, 3, 1, {{99, true}, {101, true}}, ""},
      {"next candle signals on the new bar", 733, 3, 1, {{99, true}, {101, true}, {50, true}}, "buy acc,,3,0,0,0,1,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolPane pane;
    vantrel_test::SignalLog log(pane.chart.host.engine);
    auto* line = static_cast<CTrendLineBuy*>(pane.Add(c.type, 5, 100, 5, 100));
    CChartOrderInfo order;
    order.m_strAccount = "acc";
    order.m_nVolume = c.volume;
    order.m_nOrderTime = c.time;
    line->SetOrderInfo(order);
    // Both of the last two closes are set, since an order for the next candle compares the two
    // bars before the newest and would otherwise read generated prices.
    pane.Data().m_arrClose[0] = pane.Data().m_arrClose[1] = 98;
    std::string events;
    // The log is emptied after every push and the pieces are joined, so a signal given too often,
    // or by the wrong kind of line, changes the result.
    for (const auto& [close, newBar] : c.pushes) {
      vantrel_test::Push(pane, close, newBar);
      events += log.Take();
    }
    EXPECT_EQ(events, c.events);
  }
}

// ---- shapes ----

TEST(ShapeTools, RectangleIsGrabbedAtItsOutlineAndCornersOnly) {
  ScreenPane pane;
  // The start has the older index and the lower value, so it is the bottom left corner on screen
  // and the end is the top right one.
  CTrendLineBase* rect = pane.Add(706, 40, 95, 20, 105);
  const CPoint a = pane.Pixel(40, 95), b = pane.Pixel(20, 105);
  const CPoint centre((a.x + b.x) / 2, (a.y + b.y) / 2);
  EXPECT_FALSE(rect->HitTest(centre.x, centre.y)) << "not in its middle";
  ASSERT_TRUE(rect->HitTest(a.x, (a.y + b.y) / 2));
  EXPECT_EQ(rect->GetHitPart(), TL_HIT_BODY);
  // The start's x with the end's y is a corner that belongs to neither anchor alone, and so has a
  // hit part of its own.
  ASSERT_TRUE(rect->HitTest(a.x, b.y));
  EXPECT_EQ(rect->GetHitPart(), 6);
  // Corner 6 moves the start index and the end value: the corner (x2, y1) stays.
  Drag(pane.Chart(), CPoint(a.x, b.y), CPoint(a.x - 20, b.y - 10));
  EXPECT_PIXEL(pane.Pixel(rect->GetStartIdx(), rect->GetEndVal()), CPoint(a.x - 20, b.y - 10));
  EXPECT_PIXEL(pane.Pixel(rect->GetEndIdx(), rect->GetStartVal()), CPoint(b.x, a.y));
}

TEST(ShapeTools, SpeedFanIsPlacedByADragAndReshapedByItsCorners) {
  ScreenPane pane;
  const CRect g = pane.frame->GetGraphRect();
  const CPoint a(g.left + 80, g.top + 60), b(g.left + 200, g.top + 150);
  // Pressed at `a` and released at `b`: the end stays where the press was and the start is carried
  // to `b`.
  CTrendLineBase* fan = pane.Place(712, a, b);
  ASSERT_NE(fan, nullptr);
  ASSERT_EQ(fan->GetObjType(), 712);
  // The press lands on the corner of the start anchor, so the start follows the drag.
  EXPECT_PIXEL(pane.Pixel(fan->GetStartIdx(), fan->GetStartVal()), b);
  EXPECT_PIXEL(pane.Pixel(fan->GetEndIdx(), fan->GetEndVal()), a);

  // The corner (x2, y1) moves the end index and the start value only.
  const CPoint p1 = pane.Pixel(fan->GetStartIdx(), fan->GetStartVal()), p2 = pane.Pixel(fan->GetEndIdx(), fan->GetEndVal());
  const CPoint corner(p2.x, p1.y), to = corner + CPoint(-30, 20);
  ASSERT_TRUE(fan->HitTest(corner.x, corner.y));
  EXPECT_EQ(fan->GetHitPart(), 7);
  Drag(pane.Chart(), corner, to);
  EXPECT_PIXEL(pane.Pixel(fan->GetEndIdx(), fan->GetStartVal()), to);
  EXPECT_PIXEL(pane.Pixel(fan->GetStartIdx(), fan->GetEndVal()), CPoint(p1.x, p2.y));

  // A press on a third's line moves the whole box.
  const CPoint s = pane.Pixel(fan->GetStartIdx(), fan->GetStartVal()), e = pane.Pixel(fan->GetEndIdx(), fan->GetEndVal());
  // A third of the width in from the start anchor, at half the height: about 50 pixels left of the
  // start and 55 above it, well away from the corners that would reshape the box.
  const CPoint third(s.x - (s.x - e.x) / 3, (s.y + e.y) / 2);
  Drag(pane.Chart(), third, third + CPoint(25, -15));
  EXPECT_PIXEL(pane.Pixel(fan->GetStartIdx(), fan->GetStartVal()), s + CPoint(25, -15));
  EXPECT_PIXEL(pane.Pixel(fan->GetEndIdx(), fan->GetEndVal()), e + CPoint(25, -15));
}

TEST(TrendLineScreen, TimeZonesArePlacedOnABarAndMovedWhole) {
  ScreenPane pane;
  const CRect g = pane.frame->GetGraphRect();
  const int placed = pane.X()->GetRightSpan() + 45, moved = placed - 6;
  const int y = g.top + 100;
  // The placing press stands on the anchor's own zone line, so the drag carries the tool.
  CTrendLineBase* zones = pane.Place(713, CPoint(pane.frame->GetXPos(pane.X(), placed), y),
                                     CPoint(pane.frame->GetXPos(pane.X(), moved), y + 40));
  ASSERT_NE(zones, nullptr);
  ASSERT_EQ(zones->GetObjType(), 713);
  // The pixel under the mouse need not convert back to a whole index, so the anchor is rounded to
  // its bar before comparing.
  EXPECT_EQ(vantrel::RoundIdx(zones->GetStartIdx()), moved);
  // Dragged by a later zone line, anywhere in its height, it moves as a whole.
  const int line = pane.frame->GetXPos(pane.X(), moved - 6);
  Drag(pane.Chart(), CPoint(line, g.bottom - 5), CPoint(pane.frame->GetXPos(pane.X(), moved - 10), g.top + 5));
  // The press was six bars right of the anchor and the drag went four bars further right, so the
  // anchor moves by four too and does not jump to the mouse.
  EXPECT_EQ(vantrel::RoundIdx(zones->GetStartIdx()), moved - 4);
  EXPECT_FALSE(zones->IsDragging());
}

TEST(ShapeTools, ATextBoxKeepsMarkupCharactersThroughSaveAndLoad) {
  ToolPane pane;
  auto* text = static_cast<CTrendLineText*>(pane.Add(732, 30, 95, 20, 105));
  text->SetText("a&<b>");
  const std::string saved = pane.chart.Save();
  EXPECT_NE(saved.find("<TEXT>a&amp;&lt;b&gt;</TEXT>"), std::string::npos) << saved;
  Pane again(Pane::WholeChart{saved}, 60);
  ASSERT_EQ(again.sheet->GetTrendLineCnt(), 1);
  // A dynamic cast, because loading has to create the text class from the saved line type; a plain
  // line would pass the count above but have no text.
  auto* read = dynamic_cast<CTrendLineText*>(again.sheet->GetTrendLine(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetText(), "a&<b>");
  std::unique_ptr<CTrendLineBase> copy(read->Clone());
  EXPECT_EQ(static_cast<CTrendLineText*>(copy.get())->GetText(), "a&<b>");
}

TEST(TrendLineScreen, EveryToolDrawsOnThePaneAndADragShowsItsOutline) {
  ScreenPane pane;
  const int r = pane.X()->GetRightSpan();
  // The tools are spread over the pane so that the pixels sampled below belong to the line being
  // checked and not to a neighbour.
  pane.Add(701, r + 50, 103, r + 50, 103);
  pane.Add(702, r + 45, 100, r + 45, 100);
  pane.Add(703, r + 10, 96, r + 10, 96);
  CTrendLineBase* line = pane.Add(704, r + 40, 95, r + 20, 105);
  pane.Add(706, r + 35, 108, r + 25, 104);
  pane.Add(705, r + 18, 108, r + 8, 104);
  auto* text = static_cast<CTrendLineText*>(pane.Add(732, r + 55, 92, r + 48, 95));
  text->SetText("&<");
  pane.Add(715, r + 30, 92, r + 30, 92);
  pane.Add(716, r + 26, 92, r + 26, 92);
  auto* buy = static_cast<CTrendLineBuy*>(pane.Add(733, 0, 99, 0, 99));
  pane.Add(734, 0, 110, 0, 110);
  CChartOrderInfo order;
  order.m_nVolume = 10;
  buy->SetOrderInfo(order);
  pane.chart->Invalidate();
  Pump();
  const CRect g = pane.frame->GetGraphRect();
  const int hy = pane.frame->GetYPos(pane.Y(), 103.0);
  // Five pixels in from the left edge, far from the anchor at data index 50, so the colour also
  // shows that the line spans the pane.
  EXPECT_EQ(pane.chart->GetPixelAt(CPoint(g.left + 5, hy)), RGB(255, 0, 0)) << "the horizontal line";
  const int vx = pane.frame->GetXPos(pane.X(), double(r + 45));
  EXPECT_EQ(pane.chart->GetPixelAt(CPoint(vx, g.top + 5)), RGB(255, 0, 0)) << "the vertical line";
  EXPECT_EQ(pane.chart->GetPixelAt(CPoint(g.left + 5, pane.frame->GetYPos(pane.Y(), 110.0))), RGB(0, 0, 255))
      << "the sell line is blue";
  // Pictures are written only when this variable names a directory; the checks do not depend on
  // them.
  if (const char* dir = std::getenv("ORVEX_SHOTS")) {
    orvex::display::CapturePng(pane.Chart()->GetSafeHwnd(), (std::string(dir) + "/tools.png").c_str());
  }

  // Mid-drag the line's outline is on the window; the release repaints it at its new place.
  const CPoint s = pane.Pixel(line->GetStartIdx(), line->GetStartVal());
  const CPoint e = pane.Pixel(line->GetEndIdx(), line->GetEndVal());
  const CPoint mid((s.x + e.x) / 2, (s.y + e.y) / 2);
  // The drag is sent step by step instead of through Drag, so that the window can be captured
  // while the button is still down.
  Send(pane.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, mid);
  Pump();
  // Released inside the chart: a line dropped off the chart would be deleted.
  Send(pane.Chart(), WM_MOUSEMOVE, MK_LBUTTON, mid + CPoint(20, 15));
  Send(pane.Chart(), WM_MOUSEMOVE, MK_LBUTTON, mid + CPoint(40, 30));
  if (const char* dir = std::getenv("ORVEX_SHOTS"))
    orvex::display::CapturePng(pane.Chart()->GetSafeHwnd(), (std::string(dir) + "/tools-drag.png").c_str());
  Send(pane.Chart(), WM_LBUTTONUP, 0, mid + CPoint(40, 30));
  Pump();
  ASSERT_TRUE(pane.Has(line));
  EXPECT_PIXEL(pane.Pixel(line->GetStartIdx(), line->GetStartVal()), s + CPoint(40, 30));
  if (const char* dir = std::getenv("ORVEX_SHOTS"))
    orvex::display::CapturePng(pane.Chart()->GetSafeHwnd(), (std::string(dir) + "/tools-dropped.png").c_str());
}
