// The kit chart: its template file, and the first series rebuilt from the bound X-AXIS and
// Series fields on every data change.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FeedwellImpl.h"
#include "Field.h"
#include "KitChartCtrl.h"
#include "Memory/MemoryImpl.h"
#include "RecordInfo.h"
#include "balsor_test_util.h"
#include "platform/display.h"
#include "platform/surface.h"
#include "support/LogCapture.h"

namespace {

// A form with one chart and a data source with one record. Members are destroyed in reverse order,
// so the chart goes before the data source whose fields it is bound to, and the form goes last.
struct ChartForm {
  ScriptedForm host;
  CFeedwellImpl ds;
  CRecordInfo* record = nullptr;
  std::unique_ptr<CKitChartCtrl> chart;

  // The Data directory is set before LoadFastXML, as the template named in the XML is looked up
  // from there. Passing false for runTime gives the designer's form.
  explicit ChartForm(const char* templateFile, bool runTime = true) : host(runTime, 420, 300) {
    // The shipped templates.
    CMemoryImpl::SetValue("Directory", "Data", (std::string(ORVEX_SOURCE_DIR) + "/dist/Data").c_str());
    ds.SetName("DS");
    record = ds.AddRecord("Out", 0, TRUE);
    chart = std::make_unique<CKitChartCtrl>();
    chart->SetName("Chart1");
    chart->SetFormCtrl(&host.form);
    chart->LoadFastXML((std::string(R"(<Chart Left="0" Top="0" Width="400" Height="280" TemplateFile=")") +
                        templateFile + "\" />")
                           .c_str());
    EXPECT_TRUE(host.form.Place(chart.get()));
  }
  // Runs before the members are destroyed, so the form lets go of the chart while it still exists.
  ~ChartForm() { host.form.RemoveControl(chart.get()); }
  // Each value becomes one row, in the order given; rows with the same index in different columns
  // belong together.
  CField* Column(const char* name, std::initializer_list<const char*> values, int type = FIELD_STRING) {
    CField* field = ds.AddField(record, name, type);
    for (const char* value : values) field->Add(value);
    return field;
  }
};

}  // namespace

// The fields are bound first, then FindBindables and UpdateBinded run, and only then are the
// points read. Row i of both fields makes point i, and the text "150" arrives as the number 150.
TEST(KitChart, BoundFieldsBecomeThreeLabelledPointsOfTheFirstSeries) {
  ChartForm form("Line.xml");
  ASSERT_EQ(form.chart->Content().series.size(), 1u);
  form.chart->SetBind("X-AXIS", form.Column("Day", {"Mon", "Tue", "Wed"}));
  form.chart->SetBind("Series1", form.Column("Volume", {"120", "80", "150"}));
  form.chart->FindBindables();
  form.chart->UpdateBinded();
  const auto& points = form.chart->Content().series[0].points;
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1].label, "Tue");
  EXPECT_EQ(points[2].value, 150);

  // Invalidate marks the window for painting and UpdateWindow paints it at once, so the capture
  // shows the new points.
  form.chart->Invalidate(FALSE);
  ::UpdateWindow(form.chart->GetSafeHwnd());
  auto picture = orvex::display::Capture(form.chart->GetSafeHwnd(), true);
  ASSERT_TRUE(picture);
  // PointPosition takes the series and the point index. Its result is used directly as a pixel of
  // the captured picture, so both must share one origin.
  for (std::size_t i = 0; i < 3; ++i) {
    const CPoint at = form.chart->PointPosition(0, i);
    EXPECT_EQ(picture->GetPixel(at.x, at.y), RGB(32, 96, 192)) << "point " << i;
  }
  // Window y grows downwards, so the smaller value has the larger y.
  EXPECT_GT(form.chart->PointPosition(0, 1).y, form.chart->PointPosition(0, 0).y) << "80 is drawn below 120";
  // An existing folder is no error here. The path is relative to the working directory.
  std::filesystem::create_directories("shots");
  orvex::display::CapturePng(form.chart->GetSafeHwnd(), "shots/kit-chart.png", true);  // for a person to look at
}

TEST(KitChart, AMissingOrOutsideTemplateKeepsTheLookAndIsLoggedAndTheDesignerReadsNoFields) {
  ChartForm form("Bar.xml");
  ASSERT_EQ(form.chart->Content().series.size(), 1u);
  LogCapture log;
  EXPECT_EQ(SetProp(*form.chart, "TemplateFile", "Missing.xml"), 0);
  EXPECT_TRUE(log.Contains("Missing.xml not loaded"));
  EXPECT_EQ(form.chart->Content().series.front().kind, KitChartSeries::kBar) << "the earlier look stays";

  // Templates come from their folder only, as images do from theirs: a path leaving it is
  // refused, said in the log, and the look stays.
  for (const char* outside : {"../ExtChart/Line.xml", "/etc/passwd", "Sub/../../Line.xml"}) {
    // The third path starts inside the folder and leaves it only at its second "..", so looking at
    // the beginning of a path would not be enough to refuse it.
    EXPECT_EQ(SetProp(*form.chart, "TemplateFile", outside), 0) << outside;
    EXPECT_TRUE(log.Contains(std::string("Chart template ") + outside + " is not a file of the folder")) << outside;
    EXPECT_EQ(form.chart->Content().series.front().kind, KitChartSeries::kBar) << outside;
  }
  // An accepted name answers 1 and changes the kind, which shows that the refusals above did not
  // merely meet a fixed look.
  EXPECT_EQ(SetProp(*form.chart, "TemplateFile", "Line.xml"), 1);
  EXPECT_NE(form.chart->Content().series.front().kind, KitChartSeries::kBar);

  // The same binding steps as at run time, but on a designer form: the series from the template is
  // there and stays without points.
  ChartForm design("Line.xml", false);
  design.chart->SetBind("X-AXIS", design.Column("Day", {"Mon"}));
  design.chart->SetBind("Series1", design.Column("Volume", {"1"}));
  design.chart->FindBindables();
  design.chart->UpdateBinded();
  EXPECT_TRUE(design.chart->Content().series[0].points.empty());
}

// Points are stored row by row: both values of "Mon" come before those of "Tue", so index 1 is
// Sell's 3 and not Buy's 2. The unbound Series2 leaves no gap: 2 rows times 2 bound fields make 4
// points.
TEST(KitChart, TwoBoundSeriesGiveEachLabelTwoPointsInOneSeries) {
  ChartForm form("Bar.xml");
  form.chart->SetBind("X-AXIS", form.Column("Day", {"Mon", "Tue"}));
  form.chart->SetBind("Series1", form.Column("Buy", {"1", "2"}));
  form.chart->SetBind("Series3", form.Column("Sell", {"3", "4"}));
  form.chart->FindBindables();
  form.chart->UpdateBinded();
  const auto& points = form.chart->Content().series[0].points;
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[1].label, "Mon");
  EXPECT_EQ(points[1].value, 3);
}
