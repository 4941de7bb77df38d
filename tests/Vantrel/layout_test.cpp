// The layout manager: layouts 1 to 4 over objects named by index, rescaling, and scaling bars
// that join neighbours, refuse too small positions and move shared edges.
#include <gtest/gtest.h>

#include <memory>

#include "LayoutMgr.h"
#include "Sheet.h"
#include "platform/messagebox.h"
#include "vantrel_test_util.h"

namespace {

// An arranged object with a minimum size and a record of what it was told.
class Box : public CShObject {
 public:
  // The index is the name MakeLayout and the bars use for the object, and it is independent of the
  // position in the list.
  Box(int idx, CSize minimum = CSize(0, 0)) : m_min(minimum) {
    SetIdx(idx);
    SetName("BOX");
    AppendProperty(PROP_RECT, "RECT", &Box::GetPropRect, &Box::SetPropRect);
  }
  CSize GetMinSize() override { return m_min; }
  // Counts the notifications, so that a test can tell an object left alone from one that was given
  // the same rectangle again.
  void ChangeRect(CRect oldRect, CRect newRect) override {
    lastOld = oldRect;
    lastNew = newRect;
    ++changes;
  }
  void SetMin(CSize minimum) { m_min = minimum; }
  CRect lastOld, lastNew;
  int changes = 0;

 private:
  CSize m_min;
};

struct Layout {
  // The list below holds plain pointers to these boxes. Owning them through unique_ptr keeps the
  // addresses fixed when the vector grows, and the manager, declared last, is destroyed before the
  // objects it works on.
  std::vector<std::unique_ptr<Box>> boxes;
  CArray<CShObject*, CShObject*> list;
  CLayoutMgr mgr;

  // By default the original rectangle is twice the current one in both directions, so 500 original
  // units are 250 pixels.
  Layout(std::initializer_list<int> indexes, CRect org = CRect(0, 0, 1000, 600), CRect cur = CRect(0, 0, 500, 300)) {
    for (int idx : indexes) {
      boxes.push_back(std::make_unique<Box>(idx));
      list.Add(boxes.back().get());
    }
    mgr.Create(nullptr, &list);
    mgr.SetOrgRect(org.left, org.top, org.right, org.bottom);
    mgr.SetRect(cur);
  }
  Box& box(int i) { return *boxes[i]; }
  // Takes object indexes, whereas box() takes a position: in Layout({3, 5}) the object with index
  // 3 is box(0). The local list holds indexes and hides the member that holds the objects.
  void Make(int type, std::initializer_list<int> idx) {
    CArray<int, int> list;
    for (int i : idx) list.Add(i);
    mgr.MakeLayout(type, list);
  }
};

// Keeps the order in which the bar stores its entries, so the comparisons check the order as well
// as the pairs.
std::vector<std::pair<int, int>> Entries(CObjScalingBar* bar) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < bar->GetInfoCnt(); ++i) out.emplace_back(bar->GetInfo(i)->GetObjIdx(), bar->GetInfo(i)->GetFace());
  return out;
}

TEST(MakeLayout, TwoSideBySideHalvesAndOneVerticalBar) {
  Layout layout({3, 5});
  layout.Make(LAYOUT_VERT, {3, 5});
  EXPECT_EQ(layout.box(0).GetRect(), CRect(0, 0, 250, 300));
  EXPECT_EQ(layout.box(0).GetOrgRect(), CRect(0, 0, 500, 600));
  EXPECT_EQ(layout.box(1).GetRect(), CRect(250, 0, 500, 300));
  EXPECT_EQ(layout.box(1).lastNew, CRect(250, 0, 500, 300)) << "told it moved";
  ASSERT_EQ(layout.mgr.GetBarCnt(), 1);
  CObjScalingBar* bar = layout.mgr.GetBar(0);
  EXPECT_EQ(bar->GetBarType(), BAR_VERT);
  EXPECT_EQ(Entries(bar), (std::vector<std::pair<int, int>>{{3, FACE_RIGHT}, {5, FACE_LEFT}}));
  // The bar is the shared edge itself and has no width: 1000 / 2 = 500 original units, which is
  // 250 pixels on both sides.
  EXPECT_EQ(bar->GetRect(), CRect(250, 0, 250, 300));
  EXPECT_EQ(layout.mgr.GetLayoutType(), LAYOUT_VERT);
}

TEST(MakeLayout, OddWidthsAreCutTowardZero) {
  Layout layout({0, 1}, CRect(0, 0, 1001, 601), CRect(0, 0, 333, 201));
  layout.Make(LAYOUT_VERT, {0, 1});
  EXPECT_EQ(layout.box(0).GetOrgRect(), CRect(0, 0, 500, 601));
  // 500 x 333 / 1001 = 166.3: cut, not rounded.
  EXPECT_EQ(layout.box(0).GetRect(), CRect(0, 0, 166, 201));
  // The right half starts at the same cut edge, 166, so the cutting leaves neither a gap nor an
  // overlap between the two.
  EXPECT_EQ(layout.box(1).GetRect(), CRect(166, 0, 333, 201));
}

TEST(MakeLayout, StackedTwoAndCrossOfFour) {
  Layout layout({0, 1, 2, 3});
  layout.Make(LAYOUT_HORZ, {0, 1});
  EXPECT_EQ(layout.box(0).GetRect(), CRect(0, 0, 500, 150));
  EXPECT_EQ(layout.box(1).GetRect(), CRect(0, 150, 500, 300));
  EXPECT_EQ(Entries(layout.mgr.GetBar(0)), (std::vector<std::pair<int, int>>{{0, FACE_BOTTOM}, {1, FACE_TOP}}));

  // A refused cross leaves the earlier layout in force, its type and its bar included.
  layout.Make(LAYOUT_CROSS, {0, 1, 2});
  EXPECT_EQ(layout.mgr.GetLayoutType(), LAYOUT_HORZ) << "three indexes do not make a cross";
  EXPECT_EQ(layout.mgr.GetBarCnt(), 1);

  layout.Make(LAYOUT_CROSS, {0, 1, 2, 3});
  EXPECT_EQ(layout.box(3).GetRect(), CRect(250, 150, 500, 300));
  ASSERT_EQ(layout.mgr.GetBarCnt(), 2);
  EXPECT_EQ(layout.mgr.GetBar(0)->GetBarType(), BAR_VERT);
  // The objects fill the cross row by row: 0 and 1 above, 2 and 3 below. The vertical bar lists
  // the pairs it separates by row, 0|1 and 2|3, and the horizontal bar by column, 0 over 2 and 1
  // over 3.
  EXPECT_EQ(Entries(layout.mgr.GetBar(0)),
            (std::vector<std::pair<int, int>>{{0, FACE_RIGHT}, {1, FACE_LEFT}, {2, FACE_RIGHT}, {3, FACE_LEFT}}));
  EXPECT_EQ(layout.mgr.GetBar(1)->GetBarType(), BAR_HORZ);
  EXPECT_EQ(Entries(layout.mgr.GetBar(1)),
            (std::vector<std::pair<int, int>>{{0, FACE_BOTTOM}, {2, FACE_TOP}, {1, FACE_BOTTOM}, {3, FACE_TOP}}));
  EXPECT_EQ(layout.mgr.GetBar(0)->GetRect(), CRect(250, 0, 250, 300));
  EXPECT_EQ(layout.mgr.GetBar(1)->GetRect(), CRect(0, 150, 500, 150));

  // A single object takes the whole area, and the bars of the cross are removed with it.
  layout.Make(LAYOUT_BASIC, {2});
  EXPECT_EQ(layout.box(2).GetRect(), CRect(0, 0, 500, 300));
  EXPECT_EQ(layout.mgr.GetBarCnt(), 0);
}

TEST(MakeLayout, TooFewIndexesOrMissingObjectsChangeNothing) {
  Layout layout({0, 1});
  // Empties the record of earlier texts; the answer queued next is for the one box that the
  // side-by-side layout raises.
  orvex::test::TakeMessageBoxTexts();
  orvex::test::PushMessageBoxAnswer(IDOK);
  layout.Make(LAYOUT_VERT, {0});
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), (std::vector<CString>{"Size Error."}));
  layout.Make(LAYOUT_HORZ, {0});
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty()) << "only the side-by-side layout complains";
  EXPECT_EQ(layout.box(0).changes, 0);
  // The number of indexes is right, but no object has index 9. Object 0 exists and comes first,
  // yet it is not moved, so nothing is placed unless both are found.
  layout.Make(LAYOUT_VERT, {0, 9});
  EXPECT_EQ(layout.box(0).changes, 0) << "a missing object stops the layout";
  EXPECT_EQ(layout.mgr.GetLayoutType(), LAYOUT_VERT) << "only the type was stored";
}

TEST(ScalingBar, ChangeIdxInfoNeedsListsOfOneSize) {
  Layout layout({0, 1});
  layout.Make(LAYOUT_VERT, {0, 1});
  CArray<int, int> from, to;
  from.Add(0);
  from.Add(1);
  to.Add(7);
  // Two old indexes against one new one: the call is ignored as a whole, and even the pair that
  // does match up is not applied.
  layout.mgr.ChangeIdxInfo(from, to);
  EXPECT_EQ(Entries(layout.mgr.GetBar(0)).front().first, 0);
  to.Add(8);
  layout.mgr.ChangeIdxInfo(from, to);
  // Old and new indexes are paired by position, 0 to 7 and 1 to 8, while the faces stay as they
  // were.
  EXPECT_EQ(Entries(layout.mgr.GetBar(0)), (std::vector<std::pair<int, int>>{{7, FACE_RIGHT}, {8, FACE_LEFT}}));
}

TEST(ScalingBar, DragStopsAtTheMinimumSizeRuleAndMovesTheSharedEdge) {
  Layout layout({0, 1});
  layout.Make(LAYOUT_VERT, {0, 1});
  CObjScalingBar* bar = layout.mgr.GetBar(0);
  // The bar at 250 grown by two spans 248 to 252, and the right border of a rectangle does not
  // belong to it. So 252 misses and 251 hits.
  EXPECT_EQ(layout.mgr.OnLButtonDown(0, CPoint(252, 100)), 0) << "outside the hit area";
  ASSERT_EQ(layout.mgr.OnLButtonDown(0, CPoint(251, 100)), 1) << "the hit area is the bar grown by two pixels";
  EXPECT_TRUE(bar->IsDragging());
  EXPECT_EQ(bar->OnMouseMove(0, CPoint(300, 100)), 1);
  EXPECT_EQ(bar->GetLastPoint(), CPoint(300, 100));
  // The right-hand object would be 500 - 485 = 15 wide, less than its minimum 0 plus 20.
  EXPECT_EQ(bar->OnMouseMove(0, CPoint(485, 100)), 1);
  EXPECT_EQ(bar->GetLastPoint(), CPoint(300, 100));
  EXPECT_EQ(bar->OnMouseMove(0, CPoint(480, 100)), 1);
  EXPECT_EQ(bar->GetLastPoint(), CPoint(480, 100)) << "exactly 20 is enough";
  // The release at 499 would leave the right object one pixel. The bar is laid at the last
  // accepted point, 480, and the release position is not used.
  ASSERT_EQ(layout.mgr.OnLButtonUp(0, CPoint(499, 100)), 1);
  EXPECT_FALSE(bar->IsDragging());
  EXPECT_EQ(layout.box(0).GetRect(), CRect(0, 0, 480, 300));
  EXPECT_EQ(layout.box(1).GetRect(), CRect(480, 0, 500, 300));
  // 480 pixels x 1000 / 500 = 960 original units.
  EXPECT_EQ(layout.box(0).GetOrgRect().right, 960);
  EXPECT_EQ(layout.box(1).GetOrgRect().left, 960) << "one edge in original units for both";
  EXPECT_EQ(bar->GetRect(), CRect(480, 0, 480, 300));
}

TEST(ScalingBar, ObjectsWithAMinimumSizeKeepItPlusTwenty) {
  Layout layout({0, 1});
  layout.box(1).SetMin(CSize(100, 0));
  layout.Make(LAYOUT_VERT, {0, 1});
  CObjScalingBar* bar = layout.mgr.GetBar(0);
  // ChkMinScale returns 1 to refuse. The right object needs 100 + 20 = 120 pixels: 380 leaves
  // exactly that, and 381 leaves only 119.
  EXPECT_EQ(bar->ChkMinScale(CPoint(381, 0)), 1);
  EXPECT_EQ(bar->ChkMinScale(CPoint(380, 0)), 0);
  EXPECT_EQ(bar->ChkMinScale(CPoint(19, 0)), 1) << "the left object keeps 20";
}

TEST(ScalingBar, SharedEdgeAgreesWhenRatiosDiffer) {
  Layout layout({0, 1});
  layout.Make(LAYOUT_VERT, {0, 1});
  // The second object has another original-to-pixel ratio than the first.
  layout.box(1).SetOrgRect(400, 0, 1200, 600);
  // At the first object's 2 units per pixel, 200 pixels are 400 units. Working out the second
  // object's edge with its own ratio could give another number, and the two would drift apart at
  // the next rescaling.
  layout.mgr.GetBar(0)->ProcessScaling(CPoint(200, 0));
  EXPECT_EQ(layout.box(0).GetOrgRect().right, layout.box(1).GetOrgRect().left);
  EXPECT_EQ(layout.box(1).GetRect().left, 200);
}

TEST(LayoutManager, OnSizeRescalesFromOriginalRectangles) {
  Layout layout({0, 1});
  layout.Make(LAYOUT_VERT, {0, 1});
  // The manager gets its new rectangle before OnSize lays the objects out in it. Starting from the
  // original units, not from the present pixels, keeps cut fractions from adding up over many size
  // changes.
  layout.mgr.SetRect(CRect(0, 0, 1000, 200));
  layout.mgr.OnSize(1000, 200);
  EXPECT_EQ(layout.box(0).GetRect(), CRect(0, 0, 500, 200));
  EXPECT_EQ(layout.box(1).GetRect(), CRect(500, 0, 1000, 200));
  EXPECT_EQ(layout.mgr.GetBar(0)->GetRect(), CRect(500, 0, 500, 200));
}

TEST(LayoutManager, ReadsAndWritesItsBars) {
  Layout written({0, 1});
  written.Make(LAYOUT_HORZ, {0, 1});
  const std::string xml = vantrel_test::WriteObject(written.mgr);
  Layout read({0, 1});
  // This layout never calls Make, so its bar and its type can only come from the text.
  vantrel_test::ReadObject(read.mgr, xml);
  ASSERT_EQ(read.mgr.GetBarCnt(), 1);
  EXPECT_EQ(Entries(read.mgr.GetBar(0)), Entries(written.mgr.GetBar(0)));
  EXPECT_EQ(read.mgr.GetLayoutType(), LAYOUT_HORZ);
  EXPECT_EQ(vantrel_test::WriteObject(read.mgr), xml);
}

// The same drag as the user makes it: the chart window gets the mouse, the sheets' bar holds
// the capture, the release lays the sheets out.
TEST(ChartLayout, DraggingTheBarBetweenSheetsResizesThem) {
  vantrel_test::Chart chart;
  chart->MakeLayout(LAYOUT_VERT);
  ASSERT_EQ(chart->GetSheetCnt(), 2);
  ASSERT_EQ(chart->GetLayoutMgr().GetBarCnt(), 1);
  const HWND window = chart->GetSafeHwnd();
  // Puts the pointer on the bar before the button goes down.
  orvex::display::MouseMove(window, 250, 100);
  orvex::display::MouseButton(window, 250, 100, 1, true);
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(chart->GetCaptureOwnerCnt(), 1);
  EXPECT_EQ(::GetCapture(), window);
  // The refused position does not end the drag: the move to 150 that follows is accepted and
  // decides the result.
  orvex::display::MouseMove(window, 495, 100);  // too narrow for the right sheet
  orvex::display::MouseMove(window, 150, 100);
  orvex::display::MouseButton(window, 150, 100, 1, false);
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(chart->GetCaptureOwnerCnt(), 0);
  EXPECT_EQ(chart->GetSheet(0)->GetRect().right, 150);
  EXPECT_EQ(chart->GetSheet(1)->GetRect().left, 150);
  EXPECT_EQ(chart->GetLayoutMgr().GetBar(0)->GetRect().left, 150);
}

}  // namespace
