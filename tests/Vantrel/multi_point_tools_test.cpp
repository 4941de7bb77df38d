// The tools drawn through several points: the triangle and the pitchfork placed with three
// clicks, the pen stroke drawn with one drag; their POSINFO lists, which keep each point on its
// bar through new bars, saving and reloading, and points whose bars are not loaded yet.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ChartMessages.h"
#include "XAxis.h"
#include "YAxis.h"
#include "platform/dcrecord.h"
#include "platform/display.h"
#include "platform/win.h"
#include "tools/TrendLineAndrewsPF.h"
#include "tools/TrendLinePen.h"
#include "tools/TrendLineTriangle.h"
#include "vantrel_test_util.h"

using vantrel_test::Pane;

namespace {

const char* kCandles = "<GRAPH IDX='0' DATATYPE='Candle' XAXIS='0' YAXIS='0'/>";

void Pump() { orvex::display::PumpUntilIdle(); }

// SendMessage returns only after the window has handled the message, so a test can look at the
// tool at once; painting and posted messages wait for Pump.
void Send(CShChart* chart, UINT message, WPARAM flags, CPoint pt) {
  ::SendMessage(chart->GetSafeHwnd(), message, flags, MAKELPARAM(pt.x, pt.y));
}

// The release carries no MK_LBUTTON, since the button is no longer held when that message is sent.
void Click(CShChart* chart, CPoint pt) {
  Send(chart, WM_LBUTTONDOWN, MK_LBUTTON, pt);
  Send(chart, WM_LBUTTONUP, 0, pt);
  Pump();
}

// Does nothing unless ORVEX_SHOTS names a folder, so the pictures are for looking at and have no
// part in the result of a test.
void Shot(CShChart* chart, const char* name) {
  if (const char* dir = std::getenv("ORVEX_SHOTS"))
    orvex::display::CapturePng(chart->GetSafeHwnd(), (std::string(dir) + "/" + name).c_str());
}

// Pixels compared within one: a row read back from a value may land one row off.
#define EXPECT_NEAR_PX(actual, expected)            \
  do {                                              \
    const CPoint a_ = (actual), e_ = (expected);    \
    EXPECT_LE(std::abs(a_.x - e_.x), 1) << #actual; \
    EXPECT_LE(std::abs(a_.y - e_.y), 1) << #actual; \
  } while (0)

struct ToolPane : Pane {
  explicit ToolPane(int bars = 60) : Pane(kCandles, bars) {
    // Starts from the selection tool, brush 0, so that a test sees the brush change only through
    // what it chooses.
    chart->SetChartBrush(0);
    Pump();
  }
  // Builds the pane from a saved chart. With bars = 0 no history is loaded yet, and the test then
  // calls Feed itself to decide which bars arrive.
  ToolPane(const std::string& saved, int bars) : Pane(Pane::WholeChart{saved}, bars) { Pump(); }
  CShChart* Chart() { return chart.chart; }
  CXAxis* X() { return frame->GetXAxis(); }
  CYAxis* Y() { return frame->GetYAxis(); }
  CRect Area() { return frame->GetGraphRect(); }
  // The way back from the GetDIdx and GetVal calls in AddTriangle. Pixels are whole numbers, so a
  // point taken there and back can be one off, which is what EXPECT_NEAR_PX allows.
  CPoint Pixel(double idx, double val) { return CPoint(frame->GetXPos(X(), idx), frame->GetYPos(Y(), val)); }
  void Choose(int type) { ::SendMessage(Chart()->GetSafeHwnd(), WM_CHART_SETTRENDLINEBRUSH, 0, type); }
  // Compares addresses only and never looks into the tool, so it may be asked about a tool that
  // has already been deleted.
  int Has(CTrendLineBase* tool) {
    for (int i = 0; i < sheet->GetTrendLineCnt(); ++i)
      if (sheet->GetTrendLine(i) == tool) return 1;
    return 0;
  }
  // A three-click tool with its points at the pixels, made as the sub-frame makes it.
  CTrendLineTriangle* AddTriangle(int type, std::vector<CPoint> at) {
    // The cast is unchecked: type has to be one of the three-click tools, 729 or 730.
    auto* tool = static_cast<CTrendLineTriangle*>(vantrel::NewTrendLine(type));
    tool->Attach(sheet, X(), Y(), frame);
    // Each call adds the next point, in the order of the clicks. An empty list leaves a tool
    // without points, which a test then fills itself or reads from text.
    for (CPoint p : at) tool->SetStartPos(frame->GetDIdx(X(), p.x), frame->GetVal(Y(), p.y));
    sheet->AppendTrendLine(tool, 0);
    frame->AppendProperty(tool, 1);
    return tool;
  }
  // A pen stroke through points at bar positions and values, as read from a file.
  CTrendLinePen* AddPen(const std::vector<std::pair<double, double>>& at) {
    auto* pen = static_cast<CTrendLinePen*>(vantrel::NewTrendLine(731));
    pen->Attach(sheet, X(), Y(), frame);
    for (const auto& [idx, val] : at) pen->SetStartPos(idx, val);
    // There is no mouse release here to end the stroke, so it is marked complete by hand.
    pen->SetComplete(1);
    sheet->AppendTrendLine(pen, 0);
    frame->AppendProperty(pen, 1);
    return pen;
  }
  // A template because it serves both the three-click tools and the pen, and needs nothing from
  // them but GetPtIdx and GetPtVal.
  template <class Tool>
  CPoint PointPx(Tool* t, int i) { return Pixel(t->GetPtIdx(i), t->GetPtVal(i)); }
  // Draws the tool alone into a recording device context and returns the calls of one kind. The
  // test can thus count lines, outlines or handles without comparing pixels, and candles and axes
  // do not get in the way.
  std::vector<GdiRecord> Drawn(CTrendLineBase* tool, int mode, const char* op) {
    CRecordingDC dc(Area().right + 10, Area().bottom + 10);
    tool->DrawAll(&dc, mode);
    return dc.Find(op);
  }
};

// The date of the bar a position text names.
int DateOf(const CString& text) {
  int date = 0;
  // The date comes first in the text and %d stops at the comma after it. A text without a leading
  // number gives 0.
  std::sscanf(text.c_str(), "%d", &date);
  return date;
}

std::vector<std::string> PosInfos(const std::string& xml) {
  std::vector<std::string> texts;
  // Returns the texts in the order of the file, which is the order of the points. The 9 added
  // below is the length of the opening tag.
  for (std::size_t at = xml.find("<POSINFO>"); at != std::string::npos; at = xml.find("<POSINFO>", at + 1)) {
    const std::size_t from = at + 9;
    texts.push_back(xml.substr(from, xml.find("</POSINFO>", from) - from));
  }
  return texts;
}

}  // namespace

// ---- triangle and pitchfork ----

TEST(ThreeClickTools, ThreeClicksPlaceTheToolAndFewerShowOnlyHandles) {
  // The pitchfork goes through the same steps as the triangle, because both gather their points in
  // the class the cast below asks for.
  for (int type : {729, 730}) {
    SCOPED_TRACE(type);
    ToolPane pane;
    const CRect g = pane.Area();
    const CPoint clicks[] = {{g.left + 40, g.top + 120}, {g.left + 200, g.top + 40}, {g.left + 220, g.top + 200}};
    pane.Choose(type);
    CTrendLineTriangle* tool = nullptr;
    for (int n = 1; n <= 3; ++n) {
      Click(pane.Chart(), clicks[n - 1]);
      ASSERT_EQ(pane.sheet->GetTrendLineCnt(), 1) << "one tool gathers the clicks";
      tool = dynamic_cast<CTrendLineTriangle*>(pane.sheet->GetTrendLine(0));
      ASSERT_NE(tool, nullptr);
      EXPECT_EQ(tool->GetObjType(), type);
      EXPECT_EQ(tool->GetPointCnt(), n);
      EXPECT_NEAR_PX(pane.PointPx(tool, n - 1), clicks[n - 1]);
      // The third click completes the tool, so the checks that follow in the loop, which describe
      // an unfinished one, no longer apply.
      if (n == 3) break;
      EXPECT_EQ(pane.chart->GetChartBrush(), 1) << "still placing";
      EXPECT_EQ(pane.Drawn(tool, TL_DRAW_NORMAL, "Rectangle").size(), std::size_t(n)) << "a handle per point";
      EXPECT_TRUE(pane.Drawn(tool, TL_DRAW_NORMAL, "Line").empty());
      EXPECT_TRUE(pane.Drawn(tool, TL_DRAW_NORMAL, "Polyline").empty());
      for (int i = 0; i < n; ++i) EXPECT_FALSE(tool->HitTest(clicks[i].x, clicks[i].y)) << "not grabbed while placed";
      if (n == 2 && type == 729) Shot(pane.Chart(), "triangle-two-clicks.png");
    }
    EXPECT_EQ(pane.chart->GetChartBrush(), 0) << "the selection tool is back";
    EXPECT_TRUE(pane.Drawn(tool, TL_DRAW_NORMAL, "Rectangle").empty()) << "a placed tool has no handles";
    EXPECT_EQ(pane.Drawn(tool, TL_DRAW_SELECTED, "Rectangle").size(), 3u);
    // The first and the last point answer as the start and end anchors known from other tools; the
    // middle point has a part number of its own.
    const int parts[] = {TL_HIT_START, 4, TL_HIT_END};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(tool->HitTest(clicks[i].x, clicks[i].y)) << i;
      EXPECT_EQ(tool->GetHitPart(), parts[i]);
    }
    pane.chart->Invalidate();
    Pump();
    Shot(pane.Chart(), type == 729 ? "triangle-placed.png" : "pitchfork-placed.png");
  }
}

TEST(ThreeClickTools, TheTriangleIsTheClosedOutlineOfItsPoints) {
  ToolPane pane;
  const CRect g = pane.Area();
  CTrendLineTriangle* tool = pane.AddTriangle(729, {{g.left + 40, g.top + 120}, {g.left + 200, g.top + 40}, {g.left + 220, g.top + 200}});
  const std::vector<GdiRecord> outline = pane.Drawn(tool, TL_DRAW_NORMAL, "Polyline");
  ASSERT_EQ(outline.size(), 1u);
  std::vector<int> expected;
  // The first point is repeated at the end to close the outline, so three points give four pairs,
  // that is eight numbers.
  for (int i : {0, 1, 2, 0}) expected.insert(expected.end(), {pane.PointPx(tool, i).x, pane.PointPx(tool, i).y});
  EXPECT_EQ(outline[0].coords, expected);

  // A side is the whole tool; inside the triangle nothing is grabbed.
  const CPoint p0 = pane.PointPx(tool, 0), p2 = pane.PointPx(tool, 2);
  ASSERT_TRUE(tool->HitTest((p0.x + p2.x) / 2, (p0.y + p2.y) / 2));
  EXPECT_EQ(tool->GetHitPart(), TL_HIT_BODY);
  // At 160 from the left the upper side runs at about 60 and the lower one at about 173 from the
  // top. A point at 120 is thus well inside and more than 50 pixels above or below either side.
  EXPECT_FALSE(tool->HitTest(g.left + 160, g.top + 120));
}

TEST(ThreeClickTools, ChoosingAnotherToolOrClickingElsewhereDropsAnUnfinishedOne) {
  struct Case {
    const char* what;
    int chosen;  // a tool chosen after two clicks; 0: a click outside the graph area instead
    bool kept;
  };
  const Case cases[] = {
      {"another tool", 704, false},
      {"the pitchfork", 730, false},
      {"the same tool again", 729, true},
      {"the selection tool", -1, false},
      {"a click outside the graph area", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolPane pane;
    const CRect g = pane.Area();
    pane.Choose(729);
    Click(pane.Chart(), CPoint(g.left + 30, g.top + 30));
    Click(pane.Chart(), CPoint(g.left + 90, g.top + 60));
    ASSERT_EQ(pane.sheet->GetTrendLineCnt(), 1);
    // Kept only as an address for Has, because in the cases where the tool is dropped it may no
    // longer exist after the next step.
    CTrendLineBase* unfinished = pane.sheet->GetTrendLine(0);
    // A positive number chooses that tool, a negative one goes back to the selection tool, and 0
    // clicks five pixels to the right of the graph area.
    if (c.chosen > 0) pane.Choose(c.chosen);
    else if (c.chosen < 0) ::SendMessage(pane.Chart()->GetSafeHwnd(), WM_CHART_RESTOREDEFAULTBRUSH, 0, 0);
    else Click(pane.Chart(), CPoint(g.right + 5, g.top + 30));
    Pump();
    EXPECT_EQ(pane.Has(unfinished), c.kept ? 1 : 0);
  }
}

TEST(ThreeClickTools, ReadingKeepsAsManyPointsAsItFindsUpToThree) {
  struct Case {
    int posInfos, points;
  };
  // Covers a list that is too short, one that fits and one that is too long; of four positions the
  // fourth is ignored.
  for (const Case& c : {Case{2, 2}, Case{3, 3}, Case{4, 3}}) {
    SCOPED_TRACE(c.posInfos);
    ToolPane pane;
    // The tool starts without points, so the count afterwards comes from the text alone.
    CTrendLineTriangle* tool = pane.AddTriangle(729, {});
    std::string xml = "<TRENDLINE>";
    for (int i = 0; i < c.posInfos; ++i)
      xml += CString::Formatted("<POSINFO>%8d,%6d,%.10lf,%.10lf</POSINFO>", 20240110 + 5 * i, 0, 0.0, 100.0 + i).str();
    vantrel_test::ReadObject(*tool, xml + "</TRENDLINE>");
    EXPECT_EQ(tool->GetPointCnt(), c.points);
    EXPECT_TRUE(tool->IsPosValid());
    EXPECT_EQ(PosInfos(vantrel_test::WriteObject(*tool)).size(), std::size_t(c.points));
    // With two points the read tool behaves like one still being placed: handles but no outline,
    // and nothing to grab.
    if (c.points == 2) {
      EXPECT_EQ(pane.Drawn(tool, TL_DRAW_NORMAL, "Rectangle").size(), 2u) << "two handle squares";
      EXPECT_TRUE(pane.Drawn(tool, TL_DRAW_NORMAL, "Polyline").empty());
      const CPoint p = pane.PointPx(tool, 0);
      EXPECT_FALSE(tool->HitTest(p.x, p.y));
    }
  }
}

TEST(ThreeClickTools, PointsStayOnTheirBarsAsBarsArriveAndAfterAReload) {
  ToolPane pane(40);
  const CRect g = pane.Area();
  // The points are given as pixels and may fall between two bars, so the saved texts have to carry
  // the offset from the bar as well as its date.
  CTrendLineTriangle* tool = pane.AddTriangle(729, {{g.left + 60, g.top + 100}, {g.left + 150, g.top + 50}, {g.left + 250, g.top + 150}});
  auto texts = [](CTrendLineBase* t) { return PosInfos(vantrel_test::WriteObject(*t)); };
  const std::vector<std::string> before = texts(tool);
  ASSERT_EQ(before.size(), 3u);
  // With true each push starts a new bar, which shifts the bar positions of the older points while
  // their dates stay the same.
  for (int bar = 0; bar < 3; ++bar) vantrel_test::Push(pane, 100, true);
  EXPECT_EQ(texts(tool), before) << "the same dates and offsets after three new bars";

  // Saved with 43 bars and read back with 70, so the points can only match if they are found again
  // by date and not by position.
  const std::string saved = pane.chart.Save();
  ToolPane again(saved, 70);
  ASSERT_EQ(again.sheet->GetTrendLineCnt(), 1);
  auto* read = dynamic_cast<CTrendLineTriangle*>(again.sheet->GetTrendLine(0));
  ASSERT_NE(read, nullptr);
  // Update puts the points read from the file on the bars that are loaded now; the tests call it
  // before they look at positions.
  read->Update();
  EXPECT_EQ(read->GetPointCnt(), 3);
  EXPECT_EQ(texts(read), before);
}

TEST(ThreeClickTools, APointWhoseBarIsNotLoadedLeavesOnlyTheSideBetweenTheOthers) {
  ToolPane pane(60);
  const CRect g = pane.Area();
  // Point 0 stands 50 bars back: the next load misses its bar.
  const int r = pane.X()->GetRightSpan();
  CTrendLineTriangle* tool = pane.AddTriangle(729, {});
  tool->SetStartPos(r + 50, 105);
  tool->SetStartPos(pane.frame->GetDIdx(pane.X(), g.left + 200), pane.frame->GetVal(pane.Y(), g.top + 40));
  tool->SetStartPos(pane.frame->GetDIdx(pane.X(), g.left + 240), pane.frame->GetVal(pane.Y(), g.top + 200));
  const std::vector<std::string> original = PosInfos(vantrel_test::WriteObject(*tool));

  ToolPane later(pane.chart.Save(), 0);
  // Leaves out the first 25 bars, 0 to 24. Bar 9, on which point 0 stands, is among them.
  later.Feed(60, 25);
  auto* read = dynamic_cast<CTrendLineTriangle*>(later.sheet->GetTrendLine(0));
  ASSERT_NE(read, nullptr);
  read->Update();
  // The waiting point keeps its text unchanged. This is what makes the saving below give the
  // original list again, though the point has no position on screen.
  EXPECT_EQ(read->GetPendingPos(0).str(), original[0]);
  const std::vector<GdiRecord> sides = later.Drawn(read, TL_DRAW_NORMAL, "Line");
  ASSERT_EQ(sides.size(), 1u) << "no side runs to a point that is not on screen";
  const CPoint p1 = later.PointPx(read, 1), p2 = later.PointPx(read, 2);
  EXPECT_EQ(sides[0].coords, (std::vector<int>{p1.x, p1.y, p2.x, p2.y}));
  // A quarter of the way from point 1: inside the graph area, which point 2 may lie below.
  const CPoint onSide((3 * p1.x + p2.x) / 4, (3 * p1.y + p2.y) / 4);
  ASSERT_TRUE(later.Area().PtInRect(onSide));
  ASSERT_TRUE(read->HitTest(onSide.x, onSide.y)) << "still grabbed, so it can be moved or deleted";
  EXPECT_EQ(PosInfos(vantrel_test::WriteObject(*read)), original);

  // Loads the history from its first bar, so the date of the waiting point can now be found.
  later.Feed(60);
  read->Update();
  EXPECT_TRUE(read->GetPendingPos(0).IsEmpty());
  EXPECT_EQ(later.Drawn(read, TL_DRAW_NORMAL, "Polyline").size(), 1u) << "the whole outline again";
}

TEST(ThreeClickTools, PointsAreDraggedOneByOneOrAllTogetherAndByKeys) {
  ToolPane pane;
  const CRect g = pane.Area();
  CTrendLineTriangle* tool = pane.AddTriangle(729, {{g.left + 40, g.top + 120}, {g.left + 200, g.top + 40}, {g.left + 220, g.top + 200}});
  const CPoint p0 = pane.PointPx(tool, 0), p1 = pane.PointPx(tool, 1), p2 = pane.PointPx(tool, 2);
  Send(pane.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, p1);
  Pump();
  Send(pane.Chart(), WM_MOUSEMOVE, MK_LBUTTON, p1 + CPoint(10, 10));
  // The point follows the pointer from where it was pressed: it ends at (-30, 20) from there, not
  // at the sum of both moves, (-20, 30).
  Send(pane.Chart(), WM_MOUSEMOVE, MK_LBUTTON, p1 + CPoint(-30, 20));
  Shot(pane.Chart(), "triangle-drag.png");
  Send(pane.Chart(), WM_LBUTTONUP, 0, p1 + CPoint(-30, 20));
  Pump();
  EXPECT_NEAR_PX(pane.PointPx(tool, 1), p1 + CPoint(-30, 20));
  EXPECT_NEAR_PX(pane.PointPx(tool, 0), p0);
  EXPECT_NEAR_PX(pane.PointPx(tool, 2), p2);
  Shot(pane.Chart(), "triangle-selected.png");

  // By a side: all three points move.
  const CPoint side((p0.x + p2.x) / 2, (p0.y + p2.y) / 2);
  // The midpoint of the side from point 0 to point 2 is still valid here, because the drag before
  // moved point 1 only.
  Send(pane.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, side);
  Pump();
  Send(pane.Chart(), WM_MOUSEMOVE, MK_LBUTTON, side + CPoint(20, -10));
  Send(pane.Chart(), WM_LBUTTONUP, 0, side + CPoint(20, -10));
  Pump();
  EXPECT_NEAR_PX(pane.PointPx(tool, 0), p0 + CPoint(20, -10));
  EXPECT_NEAR_PX(pane.PointPx(tool, 2), p2 + CPoint(20, -10));

  // The arrow keys move the points, not only the anchors.
  const double idx[] = {tool->GetPtIdx(0), tool->GetPtIdx(1), tool->GetPtIdx(2)};
  // The tool gets the focus and the chart is told which object has it before the key goes to the
  // chart window.
  tool->SetFocus();
  pane.chart->SetFocusedObj(tool);
  ::SendMessage(pane.Chart()->GetSafeHwnd(), WM_KEYDOWN, VK_LEFT, 0);
  // Positions grow to the left, so the left arrow adds one bar to each point.
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(tool->GetPtIdx(i), idx[i] + 1) << i;
}

TEST(ThreeClickTools, PitchforkRaysRunFromEachPointAlongTheMedian) {
  ToolPane pane;
  const CRect g = pane.Area();
  // Point 0 left of the midpoint of points 1 and 2, on its row: three rays to the right border.
  auto* fork = static_cast<CTrendLineAndrewsPF*>(
      pane.AddTriangle(730, {{g.left + 40, g.top + 110}, {g.left + 150, g.top + 60}, {g.left + 150, g.top + 160}}));
  CTrendLineAndrewsPF::Rays rays;
  ASSERT_TRUE(fork->GetRays(rays));
  const std::vector<GdiRecord> lines = pane.Drawn(fork, TL_DRAW_NORMAL, "Line");
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const CPoint from = pane.PointPx(fork, i);
    // The slope is taken from the median ray itself, and the other two rays are checked against
    // it. Equal rows give 0; the divisor is not zero, because point 0 lies 110 pixels to the left
    // of the other two.
    const double slope = rays[0].to.y == rays[0].from.y ? 0.0 : double(rays[0].to.y - rays[0].from.y) / (rays[0].to.x - rays[0].from.x);
    EXPECT_EQ(lines[i].coords[0], from.x);
    EXPECT_EQ(lines[i].coords[1], from.y);
    EXPECT_EQ(lines[i].coords[2], g.right) << "each ray reaches the right border";
    EXPECT_NEAR(lines[i].coords[3], from.y + slope * (g.right - from.x), 1.5) << "with the median's slope";
  }
  // The median passes through the midpoint of points 1 and 2.
  const CPoint p0 = pane.PointPx(fork, 0), p1 = pane.PointPx(fork, 1), p2 = pane.PointPx(fork, 2);
  const CPoint mid((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
  // Follows the median to a place 60 pixels beyond the midpoint, which shows that the ray can be
  // grabbed past the points that define it.
  ASSERT_TRUE(fork->HitTest(mid.x + 60, p0.y + (mid.y - p0.y) * (mid.x + 60 - p0.x) / (mid.x - p0.x)));
  EXPECT_EQ(fork->GetHitPart(), TL_HIT_BODY);
  // Lies on the straight line between points 1 and 2, about 25 pixels from the median and as far
  // from point 2. A hit here would mean that the two points are joined.
  EXPECT_FALSE(fork->HitTest(p1.x, mid.y + 25)) << "P1 and P2 are not joined";

  // Vertical medians go straight toward the midpoint, down or up.
  struct Case {
    CPoint p0, p1, p2;
    bool down;
  };
  // Point 0 is in the same column as the midpoint, so the median has no finite slope. In the first
  // case the midpoint is 100 pixels below it and the rays run to the bottom border; in the second
  // it is 120 above and they run to the top.
  for (const Case& c : {Case{{150, 50}, {100, 150}, {200, 150}, true}, Case{{150, 200}, {100, 80}, {200, 80}, false}}) {
    SCOPED_TRACE(c.down ? "down" : "up");
    auto* upright = static_cast<CTrendLineAndrewsPF*>(
        pane.AddTriangle(730, {g.TopLeft() + c.p0, g.TopLeft() + c.p1, g.TopLeft() + c.p2}));
    const std::vector<GdiRecord> rays3 = pane.Drawn(upright, TL_DRAW_NORMAL, "Line");
    ASSERT_EQ(rays3.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const CPoint from = pane.PointPx(upright, i);
      EXPECT_EQ(rays3[i].coords, (std::vector<int>{from.x, from.y, from.x, c.down ? g.bottom : g.top}));
    }
  }
  // Repaints the window so that the picture shows the two upright forks, which were added without
  // any mouse input.
  pane.chart->Invalidate();
  Pump();
  Shot(pane.Chart(), "pitchforks.png");

  // Dragged by point 1, the fork turns about point 0.
  Send(pane.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, p1);
  Pump();
  Send(pane.Chart(), WM_MOUSEMOVE, MK_LBUTTON, p1 + CPoint(10, -10));
  Send(pane.Chart(), WM_MOUSEMOVE, MK_LBUTTON, p1 + CPoint(40, -30));
  Shot(pane.Chart(), "pitchfork-drag.png");
  Send(pane.Chart(), WM_LBUTTONUP, 0, p1 + CPoint(40, -30));
  Pump();
  // The medians of the upright forks run in the same column, 150 from the left, and pass through
  // the pressed point too. The check therefore also needs the press to have gone to the first
  // fork.
  EXPECT_NEAR_PX(pane.PointPx(fork, 1), p1 + CPoint(40, -30));
  EXPECT_NEAR_PX(pane.PointPx(fork, 0), p0);
  Shot(pane.Chart(), "pitchfork-selected.png");
}

TEST(ThreeClickTools, ClonesLieFifteenPixelsOffWithEveryPoint) {
  ToolPane pane;
  const CRect g = pane.Area();
  for (int type : {729, 730}) {
    SCOPED_TRACE(type);
    CTrendLineTriangle* tool = pane.AddTriangle(type, {{g.left + 40, g.top + 120}, {g.left + 200, g.top + 40}, {g.left + 220, g.top + 200}});
    // Clone returns a tool that belongs to the caller. It is not appended to the sheet, so the
    // unique_ptr deletes it at the end of each round, while the pane still exists.
    std::unique_ptr<CTrendLineBase> copy(tool->Clone());
    auto* clone = dynamic_cast<CTrendLineTriangle*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetObjType(), type);
    EXPECT_EQ(clone->GetPointCnt(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR_PX(pane.PointPx(clone, i), pane.PointPx(tool, i) + CPoint(15, 15));
  }
}

// ---- pen ----

TEST(PenTool, OneDragDrawsAStrokeThroughEveryMove) {
  ToolPane pane;
  const CRect g = pane.Area();
  const CPoint press(g.left + 40, g.top + 150);
  // The first move is only (2, 1) from the press and lies within the 3 pixels that count as no
  // movement; the others are all further away.
  const CPoint moves[] = {press + CPoint(2, 1), press + CPoint(20, -10), press + CPoint(45, -30), press + CPoint(80, 5),
                          press + CPoint(120, -40)};
  pane.Choose(731);
  Send(pane.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, press);
  Pump();
  // The press alone puts the stroke on the sheet, before there is any move, and the moves then add
  // to that one tool.
  ASSERT_EQ(pane.sheet->GetTrendLineCnt(), 1);
  auto* pen = dynamic_cast<CTrendLinePen*>(pane.sheet->GetTrendLine(0));
  ASSERT_NE(pen, nullptr);
  for (CPoint m : moves) Send(pane.Chart(), WM_MOUSEMOVE, MK_LBUTTON, m);
  Shot(pane.Chart(), "pen-drawing.png");
  Send(pane.Chart(), WM_LBUTTONUP, 0, moves[4]);
  Pump();

  // The press, then every move past the first 3 pixels; the release adds no second last point.
  const std::vector<CPoint> expected = {press, moves[1], moves[2], moves[3], moves[4]};
  ASSERT_EQ(pen->GetPointCnt(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR_PX(pane.PointPx(pen, i), expected[i]);
  EXPECT_TRUE(pen->IsComplete());
  EXPECT_EQ(pane.chart->GetChartBrush(), 0);
  const std::vector<GdiRecord> stroke = pane.Drawn(pen, TL_DRAW_SELECTED, "PolyPolyline");
  ASSERT_EQ(stroke.size(), 1u);
  // Five points with two coordinates each, in a single record, so the stroke is one unbroken run.
  EXPECT_EQ(stroke[0].coords.size(), 10u);
  EXPECT_TRUE(pane.Drawn(pen, TL_DRAW_SELECTED, "Rectangle").empty()) << "no handles";
  Shot(pane.Chart(), "pen-placed.png");

  // Placed, it is grabbed only on the stroke, and moved whole.
  EXPECT_FALSE(pen->HitTest(press.x + 60, press.y + 40));
  // Halfway along the straight piece between two recorded points, so the hit is on the line and
  // not on a point.
  const CPoint on((moves[2].x + moves[3].x) / 2, (moves[2].y + moves[3].y) / 2);
  ASSERT_TRUE(pen->HitTest(on.x, on.y));
  EXPECT_EQ(pen->GetHitPart(), TL_HIT_BODY);
  Send(pane.Chart(), WM_LBUTTONDOWN, MK_LBUTTON, on);
  Pump();
  Send(pane.Chart(), WM_MOUSEMOVE, MK_LBUTTON, on + CPoint(10, 10));
  Send(pane.Chart(), WM_MOUSEMOVE, MK_LBUTTON, on + CPoint(30, 20));
  Shot(pane.Chart(), "pen-drag.png");
  Send(pane.Chart(), WM_LBUTTONUP, 0, on + CPoint(30, 20));
  Pump();
  ASSERT_EQ(pen->GetPointCnt(), 5);
  // The stroke moves as a whole by the last offset, (30, 20), and the moves of this drag add no
  // points to it.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR_PX(pane.PointPx(pen, i), expected[i] + CPoint(30, 20));

  std::unique_ptr<CTrendLineBase> copy(pen->Clone());
  auto* clone = dynamic_cast<CTrendLinePen*>(copy.get());
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(clone->GetPointCnt(), 5) << "no extra point from the clone's set-up";
  for (int i = 0; i < 5; ++i) EXPECT_NEAR_PX(pane.PointPx(clone, i), pane.PointPx(pen, i) + CPoint(15, 15));
}

TEST(PenTool, AClickThatDrawsNothingLeavesNoStroke) {
  ToolPane pane;
  pane.Choose(731);
  // As the drag test shows, the press already adds a stroke to the sheet. An empty sheet here
  // means that the release took it away again.
  Click(pane.Chart(), pane.Area().TopLeft() + CPoint(50, 50));
  EXPECT_EQ(pane.sheet->GetTrendLineCnt(), 0);
}

TEST(PenTool, AStrokeSavedAndReloadedHasItsPointsOnTheSameBars) {
  ToolPane pane(40);
  const int r = pane.X()->GetRightSpan();
  // Positions such as 22.5 and 3.25 lie between bars, so the fraction has to survive saving as
  // well as the date.
  CTrendLinePen* pen = pane.AddPen({{r + 30.0, 101}, {r + 22.5, 104}, {r + 12.0, 99.5}, {r + 3.25, 103}, {r + 0.0, 100}});
  const std::vector<std::string> before = PosInfos(vantrel_test::WriteObject(*pen));
  ASSERT_EQ(before.size(), 5u);
  // The bars are numbered from 20240101 upward. The newest of 40 has 39 added, and 30 bars back
  // from it is 20240110.
  EXPECT_EQ(DateOf(before[0].c_str()), 20240101 + 40 - 1 - 30);

  ToolPane again(pane.chart.Save(), 65);
  ASSERT_EQ(again.sheet->GetTrendLineCnt(), 1);
  auto* read = dynamic_cast<CTrendLinePen*>(again.sheet->GetTrendLine(0));
  ASSERT_NE(read, nullptr);
  read->Update();
  ASSERT_EQ(read->GetPointCnt(), 5);
  EXPECT_TRUE(read->IsComplete());
  EXPECT_EQ(PosInfos(vantrel_test::WriteObject(*read)), before);
  // The position is measured from the newest bar: with 65 bars instead of 40 the point at 22.5
  // back is now 47.5 back, on the same bar and fraction.
  EXPECT_DOUBLE_EQ(read->GetPtIdx(1), again.X()->GetRightSpan() + 25 + 22.5) << "25 newer bars push it left";
}

TEST(PenTool, PointsBeforeTheOldestLoadedBarWaitInPlaceUntilTheirBarsArrive) {
  ToolPane pane(60);
  const int r = pane.X()->GetRightSpan();
  // Bars 50 and 40 back are the oldest; 25 older bars are missing from the next load.
  CTrendLinePen* pen = pane.AddPen({{r + 50.0, 101}, {r + 40.0, 104}, {r + 20.0, 99.5}, {r + 5.0, 103}, {r + 45.0, 102}});
  // Counted from the oldest as 0, the points stand on bars 9, 19, 39, 54 and 14. The load below
  // leaves out bars 0 to 24, so the first, the second and the last have to wait.
  const std::vector<std::string> original = PosInfos(vantrel_test::WriteObject(*pen));

  ToolPane later(pane.chart.Save(), 0);
  later.Feed(60, 25);
  auto* read = dynamic_cast<CTrendLinePen*>(later.sheet->GetTrendLine(0));
  ASSERT_NE(read, nullptr);
  read->Update();
  // Waiting points count too, so the numbering of the points does not change while some bars are
  // missing.
  ASSERT_EQ(read->GetPointCnt(), 5);
  for (int i : {0, 1, 4}) EXPECT_EQ(read->GetPendingPos(i).str(), original[i]) << "point " << i << " waits as it was";
  for (int i : {2, 3}) EXPECT_TRUE(read->GetPendingPos(i).IsEmpty()) << "point " << i << " is on its bar";
  // Two points on their bars are enough for the stroke as a whole to count as valid.
  EXPECT_TRUE(read->IsPosValid());
  EXPECT_EQ(PosInfos(vantrel_test::WriteObject(*read)), original) << "saved again, nothing is lost";
  const std::vector<GdiRecord> drawn = later.Drawn(read, TL_DRAW_NORMAL, "PolyPolyline");
  ASSERT_EQ(drawn.size(), 1u);
  // Points 2 and 3 give two pairs of coordinates. Point 4 follows them in the stroke, but no line
  // is drawn toward it while it waits.
  EXPECT_EQ(drawn[0].coords.size(), 4u) << "only the run of points on their bars";

  // The rest of the history arrives: every point finds its bar, though one had resolved before.
  later.Feed(60);
  read->Update();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(read->GetPendingPos(i).IsEmpty()) << i;
  // With its bar loaded, point 0 is back at 50 bars before the newest, the position it was given
  // at the start.
  EXPECT_DOUBLE_EQ(read->GetPtIdx(0), later.X()->GetRightSpan() + 50);
  EXPECT_EQ(PosInfos(vantrel_test::WriteObject(*read)), original);
}
