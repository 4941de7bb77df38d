// The chart control on a form: made by its ProgID, its window, strip and painting, updates from
// bound data, and its element in the form file.
#include <gtest/gtest.h>

#include "DragDrop.h"
#include "DragPayload.h"
#include "FeedwellImpl.h"
#include "data/FormInterface.h"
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

// Lookup compares the ProgID exactly, so a different letter case, another control's ProgID and
// null each give back null instead of a chart.
TEST(ChartEntryPoints, MakeTheChartByItsExactProgIdOnly) {
  ITypeImpl* chart = CreateFormControl("Diviri.Vantrel.1");
  ASSERT_NE(chart, nullptr);
  EXPECT_NE(dynamic_cast<CShChart*>(chart), nullptr);
  EXPECT_EQ(chart->GetClassName(), "Diviri.Vantrel.1");
  EXPECT_EQ(CreateFormControl("diviri.vantrel.1"), nullptr);
  EXPECT_EQ(CreateFormControl("Standard.ButtonCtrl.1"), nullptr);
  EXPECT_EQ(CreateFormControl(nullptr), nullptr);
  // The chart has to survive this mismatched call, because the last line passes the same pointer
  // under its own ProgID to destroy it.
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

// The strip is the bottom 20 pixels of the window. With seven buttons the bar is 133 wide, so in a
// 500 by 300 window it runs from 367 to 500 and from 280 to 300.
TEST(ChartWindow, ToolbarSitsAtTheBottomRightOfTheStrip) {
  Chart chart;
  ASSERT_EQ(chart->GetToolBar()->GetButtonCnt(), 7);
  ::MoveWindow(chart->GetSafeHwnd(), 0, 0, 500, 300, TRUE);
  EXPECT_EQ(chart->GetToolBar()->GetRect(), CRect(367, 280, 500, 300)) << "also while hidden";
  EXPECT_EQ(chart->GetSheetArea(), CRect(0, 0, 500, 300)) << "nothing in the strip";
  // Either bar alone reserves the strip, which moves the bottom of the sheet area from 300 to 280.
  // The toolbar is hidden again before the pager is shown, so the last check measures the pager by
  // itself.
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
  // The rectangle carries four flags, one a side, in the order left, top, right, bottom. Here the
  // top axis is the only one switched off.
  EXPECT_EQ(sheet->GetFrame(0)->GetAxisVisiblity(), CRect(1, 0, 1, 1));
  EXPECT_EQ(chart->GetSheetArea(), CRect(0, 0, 500, 280)) << "the scroll bar takes the strip";
}

// A field of the form's data source, dragged in the form designer from outside the chart and
// dropped on a sheet of it, as the designer's lists drag a field: the user is offered the request
// variables of the sheet under the drop, and the one picked names the field.
struct DesignerDrop {
  CFeedwellImpl source;
  IField* close = nullptr;
  CStringArray offered;
  int asked = 0;

  // The names set here make up the path "Prices.OutRec.Close", which the tests expect to find in
  // the bound property. The source must be placed on the form before a drop, since the binding is
  // resolved by that path.
  explicit DesignerDrop(Chart& chart) {
    source.SetName("Prices");
    CRecordInfo* record = source.AddRecord("OutRec", 0, TRUE);
    close = source.AddField(record, "Close", FIELD_LONG);
    chart.host.form.Place(&source, 1001);
    // What the form designer does for every bindable control it shows.
    chart->RegisterDnd();
  }
  // Drags the field from the form's lower right corner onto the chart's point; `pick` is what the
  // user chooses from the offered list.
  void DropAt(Chart& chart, CPoint at, const char* pick) {
    // The handler stands in for the user and has to be installed before the drag starts, because
    // the list dialog opens inside DoDragDrop. It copies the offered entries out of the dialog so
    // that the test can inspect them after the dialog is gone.
    chart.host.app.SetDialogHandler("Pemberth.ListBoxSelDlg.1", [this, pick](FakeComDialog& dialog) {
      ++asked;
      offered.Copy(dialog.m_entries);
      dialog.m_strResult = pick;
      return 1;
    });
    const HWND form = chart.host.form.GetWindow(), window = chart->GetSafeHwnd();
    // DoDragDrop runs its own input loop until the button is released, so the whole gesture is
    // prepared first. The press is pumped through at once, while the moves and the release stay
    // queued for that loop to consume.
    orvex::display::MouseButton(form, 630, 470, 1, true);
    orvex::display::PumpUntilIdle();
    orvex::display::MouseMove(window, at.x - 20, at.y);
    orvex::display::MouseMove(window, at.x, at.y);
    orvex::display::MouseButton(window, at.x, at.y, 1, false);
    // The press was given in the form's client coordinates, but the drag source expects its
    // starting point on the screen.
    POINT start{630, 470};
    ::ClientToScreen(form, &start);
    CDropSource drag;
    EXPECT_NE(drag.DoDragDrop(CDragPayload::MakeField(close), nullptr, start), static_cast<DROPEFFECT>(DROPEFFECT_NONE));
  }
};

TEST(ChartDesigner, AFieldDroppedOnANewChartBindsTheRequestVariableTheUserPicks) {
  Chart chart("<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"500\" Height=\"300\"/>", false, false);
  ASSERT_EQ(chart->GetSheetCnt(), 1);
  DesignerDrop drop(chart);
  drop.DropAt(chart, CPoint(200, 120), "SHEET[0].REQUEST[0].CLOSEVAR");
  ASSERT_EQ(drop.asked, 1);
  // A new chart has one sheet with one request, and a request has nine variables, offered in the
  // fixed order below.
  ASSERT_EQ(drop.offered.GetSize(), 9);
  const char* names[] = {"CODEVAR", "DATEVAR", "TIMEVAR", "OPENVAR", "HIGHVAR", "LOWVAR", "CLOSEVAR", "VOLVAR", "MONEYVAR"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(drop.offered[i], CString("SHEET[0].REQUEST[0].") + names[i]);
  // The binding is checked from both sides: the property holds the field's path as text, and
  // GetBind resolves it to the very field object that was dragged.
  EXPECT_EQ(chart->GetPropA("SHEET[0].REQUEST[0].CLOSEVAR"), "Prices.OutRec.Close");
  EXPECT_EQ(chart->GetBind("SHEET[0].REQUEST[0].CLOSEVAR"), drop.close);
}

TEST(ChartDesigner, TheSheetUnderTheDropOffersEachOfItsRequests) {
  std::string xml = vantrel_test::Fixture("two_sheets.xml");
  const std::size_t second = xml.find("<SHEET IDX='3'>");
  ASSERT_NE(second, std::string::npos);
  // The first closing tag after the start of the second sheet ends its only request, so the new
  // REQUEST goes in directly behind it, within the same sheet.
  const std::size_t end = xml.find("</REQUEST>", second) + std::string("</REQUEST>").size();
  xml.insert(end, "<REQUEST IDX='1'><TERMTYPE>2</TERMTYPE></REQUEST>");
  Chart chart(xml, false);
  ASSERT_EQ(chart->GetSheetCnt(), 2);
  ASSERT_EQ(chart->GetSheet(1)->GetFormInterfaceCnt(), 2);
  DesignerDrop drop(chart);
  // The second sheet covers the right half of the chart, x from 250 to 500, so a drop at x 375
  // lands on it and not on the first sheet.
  drop.DropAt(chart, CPoint(375, 100), "SHEET[1].REQUEST[1].DATEVAR");
  // Two requests of nine variables give 18 entries, request 0 first. The entries number the sheet
  // by its position, 1, while the property path below uses its saved index, 3.
  ASSERT_EQ(drop.offered.GetSize(), 18);
  EXPECT_EQ(drop.offered[0], "SHEET[1].REQUEST[0].CODEVAR");
  EXPECT_EQ(drop.offered[17], "SHEET[1].REQUEST[1].MONEYVAR");
  EXPECT_EQ(chart->GetPropA("SHEET[3].REQUEST[1].DATEVAR"), "Prices.OutRec.Close") << "the path of the picked item";
  EXPECT_EQ(chart->GetSheet(1)->GetFormInterface(1)->GetPropA("DATEVAR"), "Prices.OutRec.Close");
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

// A layout of the same size keeps the back buffer and paints the same picture; a new size makes
// one of that size, which then holds what the window shows.
TEST(ChartWindow, KeepsItsBackBufferUntilItsSizeChanges) {
  Chart chart("<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"120\"/>", false, false);
  const HWND window = chart->GetSafeHwnd();
  ::UpdateWindow(window);
  CDC* buffer = chart->GetMemDC();
  ASSERT_NE(buffer, nullptr);
  auto before = orvex::display::Capture(window, true);
  // The layout is calculated again with nothing changed. The buffer pointer must stay the same,
  // and the repaint after it must give the same picture.
  chart->CalcRect();
  ::UpdateWindow(window);
  EXPECT_EQ(chart->GetMemDC(), buffer);
  auto after = orvex::display::Capture(window, true);
  ASSERT_TRUE(before && after);
  // Differences are added up over all 24000 pixels, so a failure reports one total instead of a
  // line for each pixel.
  int different = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) different += before->GetPixel(x, y) != after->GetPixel(x, y) ? 1 : 0;
  EXPECT_EQ(different, 0);
  ::SetWindowPos(window, nullptr, 0, 0, 260, 150, SWP_NOMOVE | SWP_NOZORDER);
  ::UpdateWindow(window);
  auto grown = orvex::display::Capture(window, true);
  ASSERT_TRUE(grown);
  ASSERT_EQ(grown->Width(), 260);
  // Three of these points, (230,100), (259,149) and (210,140), lie outside the old 200 by 120
  // area, and (259,149) is the last pixel of the new one. A buffer left at the old size could not
  // match the window there.
  for (const CPoint at : {CPoint(5, 5), CPoint(100, 50), CPoint(230, 100), CPoint(259, 149), CPoint(210, 140)})
    EXPECT_EQ(chart->GetPixelAt(at), grown->GetPixel(at.x, at.y)) << at.x << "," << at.y;
}

TEST(ChartUpdates, UpdateRefreshesSheetsAndRepaints) {
  Chart empty;
  EXPECT_EQ(empty->Update(), 0) << "nothing without sheets";
  Chart chart("<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"120\"/>", false, false);
  ::ValidateRect(chart->GetSafeHwnd(), nullptr);
  // The window was validated just before, so an update region found afterwards can only come from
  // this call.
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
  // The saved text must equal the input exactly, so index 3 on the second sheet, the escaped
  // characters in the first sheet's name and the order of elements all have to survive reading and
  // writing.
  EXPECT_EQ(chart.Save(), xml);
}

TEST(ChartXml, PathsReachEveryObjectOfTheChart) {
  Chart chart(vantrel_test::Fixture("two_sheets.xml"));
  CSheet* sheet = chart->GetSheet(0);
  EXPECT_EQ(chart->GetPropA("SHEET[0].SUBFRAME[1].RECT"), "0,180,250,280");
  EXPECT_EQ(sheet->GetPropA("YAXIS[*].GRID"), "1") << "reading a star reads index 0";
  // Writing through a star goes beyond index 0, the one a read uses: the next line finds the value
  // on the axis with index 1. The sheet is addressed by its saved index, 3.
  EXPECT_EQ(chart->SetPropA("SHEET[3].YAXIS[*].GRID", "1"), 1);
  EXPECT_EQ(chart->GetSheet(1)->GetPropA("YAXIS[1].GRID"), "1");
  EXPECT_EQ(chart->SetPropA("SHEET[0].SUBFRAME[1].RECT", "0,200,250,280"), 1);
  EXPECT_EQ(sheet->GetFrame(1)->GetRect(), CRect(0, 200, 250, 280));
  EXPECT_EQ(chart->SetPropA("SHEET[0].XAXIS[0].SCALEPROP[0].SCALEWEEK", "1"), 1);
  EXPECT_EQ(sheet->GetXAxis(0)->GetScaleProp().GetLevel(CXScalePropNode::kWeek).scale, 1);
  // Square brackets look a sheet up by saved index and round ones by position. The sheets have
  // indexes 0 and 3, so SHEET[1] finds nothing and returns 0, while SHEET(1) reaches the sheet
  // whose index is 3.
  EXPECT_EQ(chart->SetPropA("SHEET[1].NAME", "x"), 0) << "no sheet has index 1";
  EXPECT_EQ(chart->SetPropA("SHEET(1).NAME", "by position"), 1);
  EXPECT_EQ(chart->GetSheet(1)->GetPropName(), "by position");
}

TEST(ChartSheets, TheLastSheetIsNeverDeleted) {
  Chart chart("<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"500\" Height=\"300\"/>", false, false);
  ASSERT_EQ(chart->GetSheetCnt(), 1);
  // The refusal is reported as 0 and the sheet stays, so code that deletes sheets in a loop has to
  // stop at one.
  EXPECT_EQ(chart->DeleteSheet(chart->GetSheet(0)), 0);
  EXPECT_EQ(chart->GetSheetCnt(), 1);
}

}  // namespace
