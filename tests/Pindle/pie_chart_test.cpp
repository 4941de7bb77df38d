// The pie chart: the designer's sample slices with their percentages and legend, the layout of
// the pie, slices refused, a click selecting the slice under it, and slices from bound fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FeedwellImpl.h"
#include "Field.h"
#include "PieChartCtrl.h"
#include "RecordInfo.h"
#include "balsor_test_util.h"
#include "platform/display.h"
#include "platform/surface.h"

extern "C" ITypeImpl* CreateFormControl(const char* progId);
extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object);

namespace {

struct PieForm {
  ScriptedForm host;
  std::unique_ptr<CPieChartCtrl> pie;

  explicit PieForm(bool runTime, const char* element = R"(<Pie Left="0" Top="0" Width="400" Height="300" />)")
      : host(runTime, 500, 400) {
    pie = std::make_unique<CPieChartCtrl>();
    pie->SetName("Pie1");
    pie->SetFormCtrl(&host.form);
    pie->LoadFastXML(element);
    EXPECT_TRUE(host.form.Place(pie.get()));
  }
  ~PieForm() { host.form.RemoveControl(pie.get()); }
  std::unique_ptr<CSurface> Picture() {
    pie->Invalidate(FALSE);
    ::UpdateWindow(pie->GetSafeHwnd());
    return orvex::display::Capture(pie->GetSafeHwnd(), true);
  }
};

}  // namespace

TEST(PieChart, TheDesignerShowsFiveSampleSlicesWithTheirShares) {
  PieForm form(false);
  const auto& slices = form.pie->Slices();
  ASSERT_EQ(slices.size(), 5u);
  const char* legend[] = {"18.75%", "25.00%", "18.75%", "18.75%", "18.75%"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(CPieChartWnd::LegendLabel(slices[i].fraction), legend[i]);
    EXPECT_EQ(slices[i].text, ("Test" + std::to_string(i + 1)).c_str());
  }
  EXPECT_EQ(CPieChartWnd::LegendLabel(0.05f), "05.00%");
  EXPECT_EQ(CPieChartWnd::PieLabel(0.05f), "5.00%");
  auto picture = form.Picture();
  ASSERT_TRUE(picture);
  std::filesystem::create_directories("shots");
  orvex::display::CapturePng(form.pie->GetSafeHwnd(), "shots/pie-designer.png", true);  // for a person to look at

  // Refused: a repeated key, no key, a value that is not positive.
  EXPECT_EQ(form.pie->AddSlice("Test1", "again", 10, 0), nullptr);
  EXPECT_EQ(form.pie->AddSlice("", "none", 10, 0), nullptr);
  EXPECT_EQ(form.pie->AddSlice("Zero", "zero", 0, 0), nullptr);
  EXPECT_EQ(form.pie->Slices().size(), 5u);
}

TEST(PieChart, AtRunTimeOnlyTheTitleAndTheBoundRowsShow) {
  PieForm form(true, R"(<Pie Left="0" Top="0" Width="400" Height="300" Text="Sectors" />)");
  EXPECT_TRUE(form.pie->Slices().empty());
  // Sizing a 400 x 300 chart: the pie takes two thirds and becomes a square centred vertically.
  EXPECT_EQ(form.pie->PieAreaRight(), 266);
  EXPECT_EQ(form.pie->LayoutRect(true), CRect(10, 37, 256, 283));

  CFeedwellImpl ds;
  ds.SetName("DS");
  CRecordInfo* record = ds.AddRecord("Out", 0, TRUE);
  CField* text = ds.AddField(record, "Name", FIELD_STRING);
  CField* value = ds.AddField(record, "Weight", FIELD_STRING);
  for (const char* t : {"Tech", "Energy", "Banks", "Retail"}) text->Add(t);
  for (const char* v : {"40", "30", "20", "10"}) value->Add(v);
  form.pie->SetBind("Text", text);
  form.pie->SetBind("Value", value);
  form.pie->FindBindables();
  form.pie->UpdateBinded();
  ASSERT_EQ(form.pie->Slices().size(), 4u);
  EXPECT_EQ(form.pie->Slices()[1].text, "Energy");
  EXPECT_EQ(CPieChartWnd::LegendLabel(form.pie->Slices()[3].fraction), "10.00%");
  form.Picture();
  std::filesystem::create_directories("shots");
  orvex::display::CapturePng(form.pie->GetSafeHwnd(), "shots/pie-bound.png", true);  // for a person to look at
}

TEST(PieChart, AClickSelectsTheSliceUnderItAndTheBackgroundClearsIt) {
  PieForm form(false);
  form.Picture();
  const CRect pie = form.pie->LayoutRect(true);
  // Test2 (the second slice, 25 %) spans 67.5 to 157.5 degrees: straight below the centre.
  const CPoint inside(pie.CenterPoint().x, pie.CenterPoint().y + pie.Height() / 5);
  orvex::display::Click(form.pie->GetSafeHwnd(), inside.x, inside.y);
  orvex::display::PumpUntilIdle();
  int selected = -1;
  for (std::size_t i = 0; i < form.pie->Slices().size(); ++i)
    if (form.pie->Slices()[i].selected) selected = static_cast<int>(i);
  EXPECT_EQ(selected, 1);
  auto picture = form.Picture();
  EXPECT_EQ(CPieChartWnd::LegendLabel(0.1875f), "18.75%");
  std::filesystem::create_directories("shots");
  orvex::display::CapturePng(form.pie->GetSafeHwnd(), "shots/pie-selected.png", true);  // for a person to look at

  orvex::display::Click(form.pie->GetSafeHwnd(), 5, 295);
  orvex::display::PumpUntilIdle();
  for (const PieSlice& slice : form.pie->Slices()) EXPECT_EQ(slice.selected, 0);
}

TEST(PieChart, ThePlugInMakesOnlyThePieChart) {
  ITypeImpl* made = CreateFormControl("Diviri.PieChartCtrl.1");
  ASSERT_NE(made, nullptr);
  DestroyFormControl("Diviri.PieChartCtrl.1", made);
  EXPECT_EQ(CreateFormControl("Standard.LabelCtrl.1"), nullptr);
}
