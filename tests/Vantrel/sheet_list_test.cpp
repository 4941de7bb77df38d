// The chart's sheet list with its pager: order of appending, selecting and the visible window,
// deleting with hand-over of places, making layouts, and the building blocks of the dialogs.
#include <gtest/gtest.h>

#include "ShSheetPager.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxisPointAndFigure.h"
#include "XAxisScrollBarEx.h"
#include "data/FormInterface.h"
#include "vantrel_test_util.h"

namespace {

using vantrel_test::Chart;

// These tests change a chart's sheets by appending, selecting, deleting and making layouts, and
// then check that the sheet list, the pager's tabs, the visible window and the order in the file
// still agree. A sheet has a position in the list, which moves as others come and go, and an index
// of its own, by which layout bars refer to it. The pager holds a window of consecutive tabs, and
// the sheets in that window are the visible ones. Layouts set how many are shown, and deleting is
// refused unless there are more sheets than that.
std::vector<CSheet*> Sheets(CShChart* chart) {
  std::vector<CSheet*> out;
  for (int i = 0; i < chart->GetSheetCnt(); ++i) out.push_back(chart->GetSheet(i));
  return out;
}

// Reads the order from the pager's tabs rather than from the chart, so that comparing it with
// Sheets shows whether the two lists have drifted apart.
std::vector<CSheet*> Tabs(CShChart* chart) {
  std::vector<CSheet*> out;
  for (int i = 0; i < chart->GetPager()->GetTabCount(); ++i) out.push_back(chart->GetPager()->GetTab(i)->m_pSheet);
  return out;
}

// Gives positions in the sheet list, not the sheets' own indexes.
std::vector<int> Visible(CShChart* chart) {
  std::vector<int> out;
  for (int i = 0; i < chart->GetSheetCnt(); ++i)
    if (chart->GetSheet(i)->IsVisible()) out.push_back(i);
  return out;
}

TEST(SheetList, AppendingAfterASheetKeepsListPagerAndFileInStep) {
  Chart chart;
  EXPECT_EQ(chart->GetSheet(), nullptr) << "no sheet, no current sheet";
  CSheet* a = chart->AppendEmptySheet();
  CSheet* b = chart->AppendEmptySheet();
  CSheet* c = chart->AppendEmptySheet();
  CSheet* d = chart->AppendEmptySheetNext(b);
  EXPECT_EQ(Sheets(chart.chart), (std::vector<CSheet*>{a, b, d, c}));
  CSheet* e = chart->AppendEmptySheetNext(c);
  // Without a sheet to follow, the new one goes to the end of the list.
  CSheet* f = chart->AppendEmptySheetNext(nullptr);
  EXPECT_EQ(Sheets(chart.chart), (std::vector<CSheet*>{a, b, d, c, e, f}));
  EXPECT_EQ(Tabs(chart.chart), Sheets(chart.chart));
  EXPECT_LT(chart->FindPos(b), chart->FindPos(d));
  EXPECT_LT(chart->FindPos(d), chart->FindPos(c)) << "the file keeps the list order";
  // The index follows the order of creation, not the place: d is third in the list but was made
  // fourth, so its index is 3.
  EXPECT_EQ(d->GetIdx(), 3);
}

TEST(SheetList, PagerWindowFollowsTheSelectedTab) {
  Chart chart;
  for (int i = 0; i < 5; ++i) chart->AppendEmptySheet();
  chart->MakeVisibleSheet(2);
  // The window is two tabs wide, so tabs 2 and 3 fit with the start at 2.
  chart->SelectSheet(3);
  EXPECT_EQ(chart->GetPager()->GetVisibleStart(), 2);
  EXPECT_EQ(Visible(chart.chart), (std::vector<int>{2, 3}));
  EXPECT_EQ(chart->GetSheet(), chart->GetSheet(3));
  // Tab 4 lies just past the window, which moves only as far as needed: it starts at 3 and shows 3
  // and 4.
  chart->SelectSheet(4);
  EXPECT_EQ(chart->GetPager()->GetVisibleStart(), 3);
  chart->SelectSheet(0);
  EXPECT_EQ(chart->GetPager()->GetVisibleStart(), 0);
  EXPECT_EQ(Visible(chart.chart), (std::vector<int>{0, 1}));
  chart->SelectSheet(9);  // outside the list: ignored
  EXPECT_EQ(chart->GetSheet(), chart->GetSheet(0));
}

TEST(SheetList, FewerSheetsThanShownStayVisible) {
  Chart chart;
  chart->AppendEmptySheet();
  chart->AppendEmptySheet();
  chart->GetPager()->SetPropA("VISIBLECNT", 4);
  // A window of four ending at tab 1 would start at 1 - 4 + 1 = -2; the start has to stay at 0.
  chart->GetPager()->SelectTab(1);
  EXPECT_EQ(chart->GetPager()->GetVisibleStart(), 0);
  EXPECT_EQ(Visible(chart.chart), (std::vector<int>{0, 1}));
}

TEST(SheetList, DeletingNeedsMoreSheetsThanShownAndHandsThePlacesOver) {
  Chart chart;
  chart->MakeLayout(LAYOUT_VERT);
  ASSERT_EQ(chart->GetSheetCnt(), 2);
  EXPECT_EQ(chart->DeleteSheet(chart->GetSheet(0)), 0) << "two sheets, two shown";
  CSheet* third = chart->AppendEmptySheet();
  // Rectangles and index are copied before the deletion, since the first sheet can't be asked
  // afterwards.
  const CRect left = chart->GetSheet(0)->GetRect(), right = chart->GetSheet(1)->GetRect();
  const int leftIdx = chart->GetSheet(0)->GetIdx();
  // Three sheets with two shown allow one to go. The old right sheet moves up to the left place
  // and the third, hidden until now, gets the right one.
  EXPECT_EQ(chart->DeleteSheet(chart->GetSheet(0)), 1);
  ASSERT_EQ(chart->GetSheetCnt(), 2);
  EXPECT_EQ(chart->GetSheet(0)->GetRect(), left);
  EXPECT_EQ(third->GetRect(), right) << "the sheets shown next take the two places in order";
  EXPECT_EQ(Visible(chart.chart), (std::vector<int>{0, 1}));
  // The bar finds its sheets by index. An entry left for the deleted sheet would have it resize
  // something that no longer exists.
  CObjScalingBar* bar = chart->GetLayoutMgr().GetBar(0);
  EXPECT_EQ(bar->FindInfo(leftIdx), nullptr) << "the bar names the sheets now shown";
  EXPECT_NE(bar->FindInfo(third->GetIdx()), nullptr);
  CShChart* other = chart.chart;
  Chart elsewhere;
  EXPECT_EQ(other->DeleteSheet(elsewhere->AppendEmptySheet()), 0) << "not a sheet of this chart";
}

TEST(SheetList, FourSheetsAreCopiedFromTheOneThere) {
  Chart chart;
  CSheet* model = chart->AppendEmptySheetSet(nullptr);
  model->SetPropA("NAME", "Model");
  model->SetPropA("FRAMEALIGN", "2");
  model->GetFormInterface(0)->SetPropA("TICK", "15");
  model->GetFrame(0)->SetPropA("GRAPHBGCOLOR", "#102030");
  // One sheet is there already, so the layout makes three more; the model keeps position 0, and
  // the loop below starts at 1.
  chart->MakeLayout(LAYOUT_CROSS);
  ASSERT_EQ(chart->GetSheetCnt(), 4);
  EXPECT_EQ(Visible(chart.chart), (std::vector<int>{0, 1, 2, 3}));
  for (int i = 1; i < 4; ++i) {
    CSheet* copy = chart->GetSheet(i);
    EXPECT_EQ(copy->GetPropA("NAME"), "Model") << i;
    EXPECT_EQ(copy->GetFrameAlign(), 2) << i;
    EXPECT_EQ(copy->GetFormInterface(0)->GetTick(), 15) << i;
    // Must hold before the next line, which goes through frame 0.
    ASSERT_EQ(copy->GetFrameCnt(), 1) << i;
    EXPECT_EQ(copy->GetFrame(0)->GetPropA("GRAPHBGCOLOR"), "#102030") << i;
    EXPECT_NE(copy->GetScaleBar(), nullptr) << i;
  }
  const CRect area = chart->GetSheetArea();
  EXPECT_EQ(chart->GetSheet(0)->GetRect(), CRect(0, 0, area.right / 2, area.bottom / 2));
  // The right column ends exactly at the edge of the area, so a pixel lost in halving an odd width
  // is not left blank.
  EXPECT_EQ(chart->GetSheet(3)->GetRect().right, area.right);
}

TEST(SheetList, HorizontalLayoutStacksTwoSheets) {
  Chart chart;
  chart->MakeLayout(LAYOUT_HORZ);
  ASSERT_EQ(chart->GetSheetCnt(), 2);
  const CRect top = chart->GetSheet(0)->GetRect(), bottom = chart->GetSheet(1)->GetRect();
  // The two sheets share an edge: no gap and no overlap.
  EXPECT_EQ(top.bottom, bottom.top);
  EXPECT_EQ(top.left, bottom.left);
  EXPECT_EQ(chart->GetLayoutMgr().GetBar(0)->GetBarType(), BAR_HORZ);
  chart->MakeLayout(7);  // any other value is the basic layout
  EXPECT_EQ(Visible(chart.chart).size(), 1u);
  // With a single sheet shown there is nothing to divide, so the bars of the former layout are
  // gone.
  EXPECT_EQ(chart->GetLayoutMgr().GetBarCnt(), 0);
}

TEST(SheetList, AnXAxisOfAKindRebindsTheScrollBar) {
  Chart chart;
  CSheet* sheet = chart->AppendEmptySheetSet(nullptr);
  CXAxis* axis = chart->AppendEmptyXAxis(sheet, "XAxisPointAndFigure");
  // The kind is chosen by a class name given as text; the cast proves that the derived axis was
  // built and not a plain CXAxis.
  ASSERT_NE(dynamic_cast<CXAxisPointAndFigure*>(axis), nullptr);
  EXPECT_EQ(axis->GetObjType(), SHOBJ_XAXIS_POINTANDFIGURE);
  // The scroll bar came with the sheet set and must now drive the new axis, not the one it was
  // made with.
  EXPECT_EQ(sheet->GetScaleBar()->GetXAxis(), axis);
  EXPECT_LT(sheet->FindPos(axis), sheet->FindPos(sheet->GetFrame(0))) << "axes are written before the panes";
  CYAxis* y = chart->AppendEmptyYAxis(sheet);
  EXPECT_LT(sheet->FindPos(y), sheet->FindPos(sheet->GetFrame(0)));
  // An axis can't exist without a sheet to hold it, so a null sheet gives null.
  EXPECT_EQ(chart->AppendEmptyXAxis(nullptr, "XAxis"), nullptr);
}

}  // namespace
