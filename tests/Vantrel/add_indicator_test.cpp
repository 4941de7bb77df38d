// Adding indicators: the Y-axis groups read from ChartYAxisGrp.xml, the add-indicator and
// property dialogs as the script method AddIndicator runs them, and where the chosen indicator
// goes: the sheet whose X axis suits it, one candle graph and one graph of a special kind, the
// pane of its group or a new pane; the user's other sheets stay.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Memory/MemoryImpl.h"
#include "ShSheetPager.h"
#include "XAxisPointAndFigure.h"
#include "indicators/ChartPropData.h"
#include "indicators/VantrelData.h"
#include "support/TempFolder.h"
#include "vantrel_test_util.h"

using vantrel_test::Pane;

namespace {

// The Y-axis groups of a chart read from `xml` in place of the installation's file.
void ReadGroups(CShChart* chart, const std::string& xml) {
  // The folder object has to live until ReadYAxisGrp has read the file. Lookups made after this
  // function returns work from what the chart took in then, as the directory setting is back to
  // its old value by that time.
  TempFolder dir;
  const std::string path = dir / "ChartYAxisGrp.xml";
  FILE* f = std::fopen(path.c_str(), "wb");
  // A failed ASSERT returns from this helper only. The calling test goes on, with the groups the
  // chart had before.
  ASSERT_NE(f, nullptr);
  std::fwrite(xml.data(), 1, xml.size(), f);
  std::fclose(f);
  // The setting is shared by the whole process, so the old directory is copied before the override
  // and put back after the read. Otherwise later tests would look for their files in this test's
  // folder.
  const CString saved = CMemoryImpl::GetI18NDir();
  CMemoryImpl::SetValue("Directory", "I18N", dir.path().c_str());
  chart->ReadYAxisGrp();
  CMemoryImpl::SetValue("Directory", "I18N", saved);
}

// A catalog definition under another name (and X axis kind), drawn as volume sticks.
CChartPropData Definition(const char* name, const char* xAxisType = "", const char* kind = "GraphStick") {
  // The catalog is initialised before the lookup, whose result is dereferenced unchecked, so
  // "Volume" must be in it. The definition is copied by value, which keeps the renaming below out
  // of the shared catalog entry.
  CVantrelData::Init();
  CChartPropData definition = *CVantrelData::GetPropData("Volume");
  definition.m_strName = name;
  definition.m_strXAxisType = xAxisType;
  definition.m_strGrpType = kind;
  return definition;
}

// Sums over every pane of the sheet, so a test sees an extra graph whichever pane it landed in.
int GraphsIn(CSheet* sheet) {
  int n = 0;
  for (int f = 0; f < sheet->GetFrameCnt(); ++f) n += sheet->GetFrame(f)->GetGraphCnt();
  return n;
}

// Each oddity stands for one rule of the reader: element and attribute names in either case, an
// element in a group that is no ITEM, a group without an ID, an ITEM outside any group, and B
// listed in two groups.
const char* const kGroups =
    "<yaxisgrp><Group id=\"1\"><ITEM>A</ITEM><ITEM>B</ITEM><NOTE>x</NOTE></Group>"
    "<GROUP><ITEM>C</ITEM></GROUP><OTHER><ITEM>D</ITEM></OTHER>"
    "<GROUP ID=\"2\"><ITEM>E</ITEM><ITEM>B</ITEM></GROUP></yaxisgrp>";

}  // namespace

TEST(YAxisGroups, GroupFileNamesAPaneForEachIndicator) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>");
  CShChart* chart = pane.chart.chart;
  ReadGroups(chart, kGroups);
  // B stands in groups 1 and 2 and the later one wins. C's group has no ID and counts as "0",
  // whereas D, under OTHER, and a name found nowhere both give an empty string.
  struct Case {
    const char* name;
    const char* group;
  } const cases[] = {{"A", "1"}, {"B", "2"}, {"C", "0"}, {"D", ""}, {"E", "2"}, {"Unknown", ""}};
  for (const Case& c : cases) EXPECT_EQ(chart->GetYAxisGrp(c.name), c.group) << c.name;

  // A second read replaces the first: B moves from group 2 to group 1, which the shared pane below
  // depends on.
  ReadGroups(chart, "<YAXISGRP><GROUP ID=\"1\"><ITEM>A</ITEM><ITEM>B</ITEM></GROUP></YAXISGRP>");
  CChartPropData a = Definition("A"), b = Definition("B"), loner = Definition("Loner");
  // The group is found by the definition's name. The pane count runs from 1 to 2 for A, stays 2
  // for B and becomes 3 for the ungrouped one.
  chart->ProcessAppendIndex(&a);
  ASSERT_EQ(pane.sheet->GetFrameCnt(), 2) << "no pane of group 1 yet: a new one";
  chart->ProcessAppendIndex(&b);
  EXPECT_EQ(pane.sheet->GetFrameCnt(), 2);
  EXPECT_EQ(pane.sheet->GetFrame(1)->GetGraphCnt(), 2) << "B joins A's pane";
  // Sharing the pane is not enough: both graphs must also hang on the same Y axis object.
  EXPECT_EQ(pane.sheet->GetFrame(1)->GetGraph(0)->GetYAxis(), pane.sheet->GetFrame(1)->GetGraph(1)->GetYAxis());
  chart->ProcessAppendIndex(&loner);
  EXPECT_EQ(pane.sheet->GetFrameCnt(), 3) << "an indicator of no group gets a pane of its own";

  // The root element is never closed. A was in group 1 until now, so the empty answer shows that a
  // failed read also drops the earlier groups.
  ReadGroups(chart, "<YAXISGRP>");
  EXPECT_EQ(chart->GetYAxisGrp("A"), "") << "a broken file leaves no groups";
}

TEST(YAxisGroups, AnEmptyPaneTakesAGroupedIndicator) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>");
  CShChart* chart = pane.chart.chart;
  ReadGroups(chart, "<YAXISGRP><GROUP ID=\"7\"><ITEM>A</ITEM></GROUP></YAXISGRP>");
  // The second pane has no graph and so belongs to no group yet. A, of group 7, must fill it
  // instead of opening a third pane.
  pane.frame->ProcessAppendEmptyFrame();
  ASSERT_EQ(pane.sheet->GetFrameCnt(), 2);
  CChartPropData a = Definition("A");
  chart->ProcessAppendIndex(&a);
  EXPECT_EQ(pane.sheet->GetFrameCnt(), 2);
  EXPECT_EQ(pane.sheet->GetFrame(1)->GetGraphCnt(), 1);
}

TEST(AppendIndex, OneCandleGraphAndOneGraphOfASpecialKind) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>");
  CShChart* chart = pane.chart.chart;
  CVantrelData::Init();
  CChartPropData candle = *CVantrelData::GetPropData("Candle");
  chart->ProcessAppendIndex(&candle);
  EXPECT_EQ(pane.sheet->GetFrameCnt(), 1);
  EXPECT_EQ(GraphsIn(pane.sheet), 1) << "a second candle graph is not added";

  // A point-and-figure kind of indicator: the time sheet does not suit it, so it gets a sheet.
  CChartPropData figure = Definition("Stick", "PointAndFigure");
  chart->ProcessAppendIndex(&figure);
  ASSERT_EQ(chart->GetSheetCnt(), 2);
  CSheet* special = chart->GetSheet(1);
  EXPECT_EQ(chart->GetSheet(), special) << "and the new sheet is shown";
  ASSERT_GE(special->GetFrameCnt(), 1);
  // The last pane is looked at because the new sheet may hold more than one. The check above keeps
  // the index from becoming -1.
  CXAxis* axis = special->GetFrame(special->GetFrameCnt() - 1)->GetXAxis();
  ASSERT_NE(axis, nullptr);
  EXPECT_NE(dynamic_cast<CXAxisPointAndFigure*>(axis), nullptr);
  EXPECT_EQ(GraphsIn(special), 1);
  chart->ProcessAppendIndex(&figure);
  EXPECT_EQ(chart->GetSheetCnt(), 2);
  EXPECT_EQ(GraphsIn(special), 1) << "the special sheet shows it already";
  EXPECT_EQ(GraphsIn(pane.sheet), 1) << "the time sheet is untouched";
}

TEST(AppendIndex, OrdinaryIndicatorGoesToTheShownSheetAndKeepsTheOthers) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>");
  CShChart* chart = pane.chart.chart;
  CVantrelData::Init();
  CChartPropData* volume = CVantrelData::GetPropData("Volume");
  // Each call adds one sheet, which with the first makes three. The last one, index 2, is shown
  // before the indicator is added.
  pane.frame->ProcessAppendGraphNewSheet(volume);
  pane.frame->ProcessAppendGraphNewSheet(volume);
  ASSERT_EQ(chart->GetSheetCnt(), 3);
  chart->GetPager()->SetPropA("VISIBLECNT", "1");
  chart->SelectSheet(2);
  CSheet* shown = chart->GetSheet();
  ASSERT_EQ(shown, chart->GetSheet(2));
  // The count is taken beforehand, so the test needs no assumption about how many graphs a new
  // sheet starts with.
  const int before = GraphsIn(shown);
  CChartPropData loner = Definition("Loner");
  chart->ProcessAppendIndex(&loner);
  EXPECT_EQ(chart->GetSheetCnt(), 3) << "no sheet of the user's is deleted";
  EXPECT_EQ(chart->GetSheet(), shown);
  EXPECT_EQ(GraphsIn(shown), before + 1);
  EXPECT_EQ(GraphsIn(chart->GetSheet(0)), 1);
}

namespace {

// The add-indicator dialog of a pane's chart, played by the test.
struct Dialogs {
  // Both handlers capture this object's address, so it must stay alive and unmoved while the chart
  // can open a dialog. They read the fields when a dialog runs, so a test can change the answers
  // between calls.
  Pane& pane;
  CChartPropData chosen;
  int answer = 1;
  bool choose = true;
  // Nonzero makes AddIndicator open the property dialog after the choice. In both dialogs the
  // answer 1 means OK.
  long propertyDialog = 0;
  int propertyAnswer = 1;

  explicit Dialogs(Pane& p) : pane(p), chosen(Definition("Loner")) {
    pane.chart.host.app.SetDialogHandler("Vantrel.AppendGraph.1", [this](FakeComDialog& dialog) {
      EXPECT_EQ(dialog.Ptr("SHEET"), pane.sheet);
      EXPECT_EQ(dialog.Ptr("DATASET"), pane.sheet->GetDataSet(0));
      // This key is spelled with three Ps, unlike the property dialog's APPLICATION, and the
      // lookup must use the name the chart sets.
      EXPECT_EQ(dialog.Ptr("APPPLICATION"), static_cast<IApplication*>(&pane.chart.host.app));
      // Without this value the dialog closes with OK but names no indicator, which AddIndicator
      // answers with 0.
      if (choose) dialog.SetValuePtr("SELECTEDPROP", &chosen);
      dialog.m_longResults["MODALPROPDLG"] = propertyDialog;
      return answer;
    });
    pane.chart.host.app.SetDialogHandler("Vantrel.ChartProperty.1", [this](FakeComDialog& dialog) {
      auto* definition = static_cast<CChartPropData*>(dialog.Ptr("CHARTPROPDATA"));
      // The edit must reach the placed graph through the copy and leave the chosen definition as
      // it was. A failed EXPECT does not stop the handler, hence the null check before the write.
      EXPECT_NE(definition, &chosen) << "the dialog edits a copy";
      EXPECT_EQ(dialog.Ptr("APPLICATION"), static_cast<IApplication*>(&pane.chart.host.app));
      if (definition) definition->m_strFormularText = "Edited";
      return propertyAnswer;
    });
  }
};

}  // namespace

TEST(AddIndicator, DialogsChooseAndThePlacementPlaces) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>");
  CShChart* chart = pane.chart.chart;
  FakeApplication& app = pane.chart.host.app;
  pane.chart.host.engine->SetInitialized(0);  // the designer: no disable flags
  Dialogs dialogs(pane);
  struct Case {
    int answer;
    bool choose;
    long propertyDialog;
    int propertyAnswer;
    int result;
    int newPanes;
  } const cases[] = {
      {1, true, 0, 1, 1, 1},   // OK with an indicator: placed
      {2, true, 0, 1, 1, 0},   // closed without OK: nothing, yet 1
      {1, false, 0, 1, 0, 0},  // OK without a choice
      {1, true, 1, 2, 0, 0},   // the property dialog cancelled
      {1, true, 1, 1, 1, 1},   // the property dialog confirmed
  };
  for (const Case& c : cases) {
    dialogs.answer = c.answer;
    dialogs.choose = c.choose;
    dialogs.propertyDialog = c.propertyDialog;
    dialogs.propertyAnswer = c.propertyAnswer;
    // The cases run on one chart and their panes pile up, so each compares with the count just
    // before its own call.
    const int frames = pane.sheet->GetFrameCnt();
    EXPECT_EQ(chart->AddIndicator(), c.result) << c.answer << c.choose << c.propertyDialog;
    EXPECT_EQ(pane.sheet->GetFrameCnt(), frames + c.newPanes);
    EXPECT_EQ(app.LiveDialogs(), 0) << "every dialog is given back";
  }
  // Five add-indicator dialogs, one per case, plus the property dialogs of the last two cases make
  // seven.
  EXPECT_EQ(app.CreatedDialogs().size(), 7u);
  // The newest pane comes from the last case, the only one placed after a property dialog, so its
  // formula text carries the edit.
  EXPECT_EQ(pane.sheet->GetFrame(pane.sheet->GetFrameCnt() - 1)->GetGraph(0)->GetPropData().m_strFormularText, "Edited");
}

TEST(AddIndicator, RefusedAtRunTimeUnderTheDefaultDisableFlags) {
  Pane pane("<GRAPH IDX='0' DATATYPE=\"Candle\" XAXIS='0' YAXIS='0'/>");
  FakeApplication& app = pane.chart.host.app;
  // The default answers would choose an indicator and confirm it, so the 0 below can only come
  // from the disable flags.
  Dialogs dialogs(pane);
  EXPECT_EQ(pane.chart->AddIndicator(), 0);
  EXPECT_TRUE(app.CreatedDialogs().empty()) << "no dialog is shown";
  // Setting the flags replaces the default ones. The same call then goes through, and its new pane
  // joins the candle pane to make two.
  pane.chart->setDisableFlag(u"0x1");
  EXPECT_EQ(pane.chart->AddIndicator(), 1);
  EXPECT_EQ(pane.sheet->GetFrameCnt(), 2);
}
