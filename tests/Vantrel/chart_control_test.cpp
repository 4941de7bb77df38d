// The chart control on a form: made by its ProgID, its window, strip and painting, updates from
// bound data, and its element in the form file.
#include <gtest/gtest.h>

#include "ShSheetPager.h"
#include "ShToolBar.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "XAxisScrollBarEx.h"
#include "platform/dcrecord.h"
#include "vantrel_test_util.h"

namespace {

using vantrel_test::Chart;

TEST(ChartEntryPoints, MakeTheChartByItsExactProgIdOnly) {
  ITypeImpl* chart = CreateFormControl("Diviri.Vantrel.1");
  ASSERT_NE(chart, nullptr);
  EXPECT_NE(dynamic_cast<CShChart*>(chart), nullptr);
  EXPECT_EQ(chart->GetClassName(), "Diviri.Vantrel.1");
  EXPECT_EQ(CreateFormControl("diviri.vantrel.1"), nullptr);
  EXPECT_EQ(CreateFormControl("Standard.ButtonCtrl.1"), nullptr);
  EXPECT_EQ(CreateFormControl(nullptr), nullptr);
  DestroyFormControl("Standard.ButtonCtrl.1", chart);  // another ProgID: nothing happens
  DestroyFormControl("Diviri.Vantrel.1", nullptr);
  DestroyFormControl("Diviri.Vantrel.1", chart);
}

TEST(ChartWindow, IsAChildOfTheFormWithTheClassOfItsProgId) {
  Chart chart;
  const HWND window = chart->GetSafeHwnd();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(::GetParent(window), chart.host.form.GetWindow());
  char name[64] = {};
  ::GetClassName(window, name, sizeof name);
  EXPECT_STREQ(name, "Diviri.Vantrel.1");
  CRect client;
  ::GetClientRect(window, &client);
  EXPECT_EQ(client, CRect(0, 0, 500, 300));
  EXPECT_EQ(chart->GetSheetCnt(), 0) << "a chart loaded from a form without SHEET has no sheet";
}

TEST(ChartWindow, AnEmptyRectangleMakesAHundredByHundred) {
  Chart chart("<Chart Name=\"Chart1\"/>");
  CRect client;
  ::GetClientRect(chart->GetSafeHwnd(), &client);
  EXPECT_EQ(client, CRect(0, 0, 100, 100));
}

TEST(ChartWindow, ToolbarSitsAtTheBottomRightOfTheStrip) {
  Chart chart;
  ASSERT_EQ(chart->GetToolBar()->GetButtonCnt(), 7);
  ::MoveWindow(chart->GetSafeHwnd(), 0, 0, 500, 300, TRUE);
  EXPECT_EQ(chart->GetToolBar()->GetRect(), CRect(367, 280, 500, 300)) << "also while hidden";
  EXPECT_EQ(chart->GetSheetArea(), CRect(0, 0, 500, 300)) << "nothing in the strip";
  chart->ShowToolBar();
  EXPECT_EQ(chart->GetSheetArea(), CRect(0, 0, 500, 280));
  chart->HideToolBar();
  chart->ShowPager();
  EXPECT_EQ(chart->GetSheetArea(), CRect(0, 0, 500, 280));
}

TEST(ChartWindow, DroppedInTheDesignerItShowsOneSheet) {
  Chart chart("<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"500\" Height=\"300\"/>", false, false);
  ASSERT_EQ(chart->GetSheetCnt(), 1);
  CSheet* sheet = chart->GetSheet(0);
  EXPECT_EQ(sheet->GetFrameCnt(), 1);
  ASSERT_NE(sheet->GetScaleBar(), nullptr);
  EXPECT_EQ(sheet->GetFormInterfaceCnt(), 1);
  EXPECT_EQ(sheet->GetFrame(0)->GetAxisVisiblity(), CRect(1, 0, 1, 1));
  EXPECT_EQ(chart->GetSheetArea(), CRect(0, 0, 500, 280)) << "the scroll bar takes the strip";
}

TEST(ChartWindow, PaintsThroughTheMemoryBitmap) {
  Chart chart("<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"120\"/>", false, false);
  ASSERT_NE(chart->GetMemDC(), nullptr);
  ::UpdateWindow(chart->GetSafeHwnd());
  auto shot = orvex::display::Capture(chart->GetSafeHwnd(), true);
  ASSERT_NE(shot, nullptr);
  // The pane's floor is white inside a border of the frame colour; the sheet border runs along
  // the top edge.
  EXPECT_EQ(shot->GetPixel(100, 50), RGB(255, 255, 255));
  EXPECT_NE(shot->GetPixel(100, 0), RGB(255, 255, 255));
}

TEST(ChartUpdates, UpdateRefreshesSheetsAndRepaints) {
  Chart empty;
  EXPECT_EQ(empty->Update(), 0) << "nothing without sheets";
  Chart chart("<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"120\"/>", false, false);
  ::ValidateRect(chart->GetSafeHwnd(), nullptr);
  chart->Update();
  EXPECT_EQ(chart->GetSheet(0)->GetDataReady(), 1);
  RECT dirty;
  EXPECT_TRUE(::GetUpdateRect(chart->GetSafeHwnd(), &dirty, FALSE));
}

TEST(ChartXml, TwoSheetsWithPanesAndAxesReadAndWriteBackByteForByte) {
  const std::string xml = vantrel_test::Fixture("two_sheets.xml");
  ASSERT_FALSE(xml.empty());
  Chart chart(xml);
  ASSERT_EQ(chart->GetSheetCnt(), 2);
  CSheet* second = chart->GetSheet(1);
  EXPECT_EQ(second->GetIdx(), 3) << "a sheet keeps its saved index";
  EXPECT_EQ(chart->GetSheet(0)->GetPropName(), "Daily & <weekly>");
  EXPECT_EQ(second->GetFrameCnt(), 2);
  EXPECT_EQ(second->GetYAxisCnt(), 2);
  EXPECT_EQ(second->GetFrame(1)->GetRect(), CRect(250, 180, 500, 280));
  EXPECT_TRUE(chart->GetToolBar()->IsVisible());
  EXPECT_EQ(chart->GetPager()->GetVisibleCnt(), 2);
  EXPECT_TRUE(chart->GetSheet(0)->IsVisible() && second->IsVisible());
  EXPECT_EQ(chart.Save(), xml);
}

TEST(ChartXml, PathsReachEveryObjectOfTheChart) {
  Chart chart(vantrel_test::Fixture("two_sheets.xml"));
  CSheet* sheet = chart->GetSheet(0);
  EXPECT_EQ(chart->GetPropA("SHEET[0].SUBFRAME[1].RECT"), "0,180,250,280");
  EXPECT_EQ(sheet->GetPropA("YAXIS[*].GRID"), "1") << "reading a star reads index 0";
  EXPECT_EQ(chart->SetPropA("SHEET[3].YAXIS[*].GRID", "1"), 1);
  EXPECT_EQ(chart->GetSheet(1)->GetPropA("YAXIS[1].GRID"), "1");
  EXPECT_EQ(chart->SetPropA("SHEET[0].SUBFRAME[1].RECT", "0,200,250,280"), 1);
  EXPECT_EQ(sheet->GetFrame(1)->GetRect(), CRect(0, 200, 250, 280));
  EXPECT_EQ(chart->SetPropA("SHEET[0].XAXIS[0].SCALEPROP[0].SCALEWEEK", "1"), 1);
  EXPECT_EQ(sheet->GetXAxis(0)->GetScaleProp().GetLevel(CXScalePropNode::kWeek).scale, 1);
  EXPECT_EQ(chart->SetPropA("SHEET[1].NAME", "x"), 0) << "no sheet has index 1";
  EXPECT_EQ(chart->SetPropA("SHEET(1).NAME", "by position"), 1);
  EXPECT_EQ(chart->GetSheet(1)->GetPropName(), "by position");
}

TEST(ChartSheets, TheLastSheetIsNeverDeleted) {
  Chart chart("<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"500\" Height=\"300\"/>", false, false);
  ASSERT_EQ(chart->GetSheetCnt(), 1);
  EXPECT_EQ(chart->DeleteSheet(chart->GetSheet(0)), 0);
  EXPECT_EQ(chart->GetSheetCnt(), 1);
}

}  // namespace
