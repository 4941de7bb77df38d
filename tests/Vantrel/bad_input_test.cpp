// Chart elements that are damaged or hostile load what they can, log what they leave out, and
// leave a chart that draws and saves.
#include <gtest/gtest.h>

#include "ShSheetPager.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "support/LogCapture.h"
#include "platform/messagebox.h"
#include "vantrel_test_util.h"

namespace {

using vantrel_test::Chart;

// The element is left open: each test appends its own children and must add the closing Chart tag
// itself.
const char kOpen[] = "<Chart Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"300\">";

// The chart still paints and writes an element that reads back the same.
void ExpectUsable(Chart& chart) {
  ::UpdateWindow(chart->GetSafeHwnd());
  EXPECT_NE(orvex::display::Capture(chart->GetSafeHwnd(), true), nullptr);
  // Compares two saves, not a save with the damaged input. The first load may correct or drop
  // values, but what it then writes must load and save unchanged, so a value that shifts on each
  // round trip fails here.
  const std::string saved = chart.Save();
  Chart again(saved);
  EXPECT_EQ(again.Save(), saved);
}

TEST(ChartBadInput, UnknownElementsAndMissingPartsAreSkipped) {
  // Each fragment breaks one thing: unknown elements at two depths, a pane nested in a pane, a
  // rectangle of three numbers, scaling info that is empty or names object 7, words where numbers
  // belong, a negative count and a size too large for an int.
  Chart chart(std::string(kOpen) +
              "<WHATEVER><SHEET/></WHATEVER>"
              "<SHEET><NOSUCH IDX='1'>x</NOSUCH><SUBFRAME><SUBFRAME><RECT>1,2,3,4</RECT></SUBFRAME>"
              "<RECT>0,0,200</RECT><GRAPH TYPE='FormControl'/><TRENDLINE/></SUBFRAME>"
              "<LAYOUTMGR><SCALINGBAR><SCALINGINFO/><SCALINGINFO><OBJIDX>7</OBJIDX></SCALINGINFO></SCALINGBAR>"
              "</LAYOUTMGR><XAXIS><SCALEPROP><SCALEWEEK>yes</SCALEWEEK></SCALEPROP></XAXIS>"
              "<REQUEST IDX='x'><TICK>abc</TICK></REQUEST></SHEET>"
              "<SHEETPAGER><VISIBLECNT>-3</VISIBLECNT><TABSIZE>99999999999</TABSIZE></SHEETPAGER></Chart>");
  ASSERT_EQ(chart->GetSheetCnt(), 1);
  CSheet* sheet = chart->GetSheet(0);
  ASSERT_EQ(sheet->GetFrameCnt(), 1) << "a pane inside a pane is not a pane";
  EXPECT_EQ(sheet->GetFrame(0)->GetGraphCnt(), 0);
  EXPECT_EQ(sheet->GetXAxisCnt(), 1);
  EXPECT_EQ(sheet->GetXAxis(0)->GetScaleProp().GetLevel(CXScalePropNode::kWeek).scale, 0);
  // A visible count of -3 comes out as 1, not as 0 or the number given.
  EXPECT_EQ(chart->GetPager()->GetVisibleCnt(), 1);
  // This loads the saved text into a second chart, and that text still holds the FormControl
  // graph. The loop below therefore checks the wording of each message and not how many there are.
  ExpectUsable(chart);
  // A graph kind the library does not make is reported, and its element kept.
  for (const CString& text : orvex::test::TakeMessageBoxTexts()) EXPECT_EQ(text, "CreateFormControl Load Fail.");
  // The pane counts no graph, yet its element must survive a save. The input used single quotes;
  // the search uses the double quotes of the saved form.
  EXPECT_NE(chart.Save().find("<GRAPH TYPE=\"FormControl\">"), std::string::npos);
}

TEST(ChartBadInput, NegativeAndHugeSizesDoNotBreakTheLayout) {
  // The rectangles are inverted, empty or at the int limits. In the second pane the height alone
  // would be 1 - (-2147483648) = 2147483649, which no int holds.
  Chart chart(std::string(kOpen) +
              "<LAYOUTMGR><RECT>-500,-500,-10,-10</RECT><TYPE>4</TYPE></LAYOUTMGR>"
              "<SHEET><RECT>100,100,-100,-100</RECT><SUBFRAME><RECT>0,0,0,0</RECT><MARGIN>-99999,99999,5,5</MARGIN>"
              "<TOPGAP>-2147483648</TOPGAP><BOTTOMGAP>2147483647</BOTTOMGAP></SUBFRAME>"
              "<SUBFRAME><RECT>2147483647,-2147483648,1,1</RECT></SUBFRAME></SHEET>"
              "<SHEET><RECT>0,0,0,0</RECT></SHEET></Chart>");
  ASSERT_EQ(chart->GetSheetCnt(), 2);
  // No resulting position is checked. The bad sizes only have to get through two layouts, a shrink
  // to 3 by 2 pixels and the return to full size with the chart still usable.
  chart->MakeLayout(LAYOUT_CROSS);
  chart->MakeLayout(LAYOUT_VERT);
  ::MoveWindow(chart->GetSafeHwnd(), 0, 0, 3, 2, TRUE);
  ::MoveWindow(chart->GetSafeHwnd(), 0, 0, 400, 300, TRUE);
  ExpectUsable(chart);
}

// Spans are counts of blank slots and rectangles are places: values at the int limits are kept
// within bounds that slot and pixel arithmetic cannot overflow.
TEST(ChartBadInput, SpansShowCountsAndRectanglesAtTheIntLimitsAreBounded) {
  Chart chart(std::string(kOpen) +
              "<SHEET><RECT>-2147483648,0,2147483647,1</RECT><XAXIS><RIGHTSPAN>2147483647</RIGHTSPAN>"
              "<LEFTSPAN>-2147483648</LEFTSPAN><SHOWCOUNT>99999999999</SHOWCOUNT></XAXIS></SHEET></Chart>");
  ASSERT_EQ(chart->GetSheetCnt(), 1);
  CXAxis* axis = chart->GetSheet(0)->GetXAxis(0);
  EXPECT_EQ(axis->GetPropA("LEFTSPAN"), "0");
  // The limit is 2 to the power of 20. A span above it is cut to it, while the negative left span
  // becomes 0.
  EXPECT_EQ(axis->GetPropA("RIGHTSPAN"), "1048576");
  // Only the coordinates beyond the limit change; 0 and 1 stay. The width is then at most 2097152,
  // far inside an int.
  EXPECT_EQ(chart->GetSheet(0)->GetPropA("RECT"), "-1048576,0,1048576,1");
  ExpectUsable(chart);
}

TEST(ChartBadInput, TenThousandSheetsLoadUpToTheLimitWithALogLine) {
  // Declared before the chart, because the lines to catch are logged while the chart loads.
  LogCapture log;
  std::string xml = kOpen;
  for (int i = 0; i < 10000; ++i) xml += "<SHEET IDX='" + std::to_string(i) + "'><NAME>s</NAME></SHEET>";
  xml += "<SHEETPAGER/></Chart>";
  Chart chart(xml);
  EXPECT_EQ(chart->GetSheetCnt(), 256);
  EXPECT_TRUE(log.Contains("more than 256 sheets")) << log.Text();
  // The pager has a tab for each sheet kept, not for each of the 10000 in the text.
  EXPECT_EQ(chart->GetPager()->GetTabCount(), 256);
}

TEST(ChartBadInput, ManyPanesAndBarsInASheetAreBounded) {
  LogCapture log;
  std::string xml = std::string(kOpen) + "<SHEET><LAYOUTMGR>";
  for (int i = 0; i < 400; ++i) xml += "<SCALINGBAR IDX='" + std::to_string(i) + "'><BARTYPE>2</BARTYPE></SCALINGBAR>";
  xml += "</LAYOUTMGR>";
  // Panes and Y axes alternate, so each kind needs a count of its own: one shared limit of 64
  // would stop at 32 of each.
  for (int i = 0; i < 200; ++i) xml += "<SUBFRAME IDX='" + std::to_string(i) + "'/><YAXIS IDX='" + std::to_string(i) + "'/>";
  xml += "</SHEET></Chart>";
  Chart chart(xml);
  CSheet* sheet = chart->GetSheet(0);
  EXPECT_EQ(sheet->GetFrameCnt(), 64);
  EXPECT_EQ(sheet->GetYAxisCnt(), 64);
  EXPECT_EQ(sheet->GetLayoutMgr().GetBarCnt(), 256);
  EXPECT_TRUE(log.Contains("SUBFRAME elements")) << log.Text();
}

}  // namespace
