// The aircraft status control: rows and flights loaded from the bound fields, the time scale,
// the picture and its printing, moving flights with the confirmation, the rights-gated context
// menu and the tooltip.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ACStatusControl.h"
#include "ContextMenu.h"
#include "FeedwellImpl.h"
#include "Field.h"
#include "RecordInfo.h"
#include "platform/display.h"
#include "platform/messagebox.h"
#include "platform/surface.h"
#include "skerrow_fixture.h"

namespace {

using Columns = std::map<std::string, std::vector<std::string>>;

// A form with the data source "DS" whose fields carry the given columns; each column is bound to
// the control's item of the same name.
struct StatusForm {
  skerrow_test::ControlForm<CACStatusControl> form;
  CFeedwellImpl ds;
  CRecordInfo* record = nullptr;
  std::map<std::string, CField*> fields;

  explicit StatusForm(const char* element = R"(<ACStatus Left="0" Top="0" Width="900" Height="400" GmtStartDate="20261215" />)",
                      bool runTime = true)
      : form("AC1", element, 1000, 500, runTime) {
    ds.SetName("DS");
    record = ds.AddRecord("Out", 0, TRUE);
    ds.SetFormCtrl(&form.host.form);
    form.host.form.AddControl(&ds);
  }
  CACStatusControl& control() { return *form.control; }
  void Fill(const Columns& columns) {
    for (const auto& [name, values] : columns) {
      CField*& field = fields[name];
      if (!field) field = ds.AddField(record, name.c_str(), FIELD_STRING);
      field->RemoveAll();
      for (const std::string& value : values) field->Add(value.c_str());
      control().SetBind(name.c_str(), field);
    }
    control().FindBindables();
  }
  bool Script(const std::string& code) { return form.Script(code); }
};

// Two aircraft and three flights on 2026-12-15 (GMT), the second loaded with an earlier start.
Columns Schedule() {
  return {
      {"AcNo", {"HL7701", "HL7702"}},
      {"AcType", {"B737", "A321"}},
      {"FCapacity", {"8", "0"}},
      {"FlightDate", {"20261215", "20261215", "20261215", "20261215"}},
      {"FlightNo", {"KE101", "KE100", "KE102", "KE900"}},
      {"FlightAcNo", {"HL7701", "HL7701", "HL7702", "HL7702"}},
      {"DepAirport", {"ICN", "GMP", "ICN", "ICN"}},
      {"ArrAirport", {"NRT", "ICN", "PVG", "HND"}},
      {"GmtStartDate", {"20261215", "20261215", "20261215", "20261215"}},
      {"GmtStart", {"1800", "1600", "1800", "1700"}},
      {"GmtEndDate", {"20261215", "20261215", "20261215", "20261215"}},
      {"GmtEnd", {"1930", "1700", "2000", "1800"}},
      {"STDDate", {"20261216", "20261216", "20261216", "20261216"}},
      {"STD", {"0300", "0100", "0300", "0200"}},
      {"IrrInd", {"", "", "", "X"}},
  };
}

std::unique_ptr<CSurface> Picture(CACStatusControl& control) {
  control.Invalidate();
  ::UpdateWindow(control.GetSafeHwnd());
  return orvex::display::Capture(control.GetSafeHwnd(), true);
}

// The schedule loaded with moving on; the script keeps each move's report in Tooltip. The first
// picture lays the bars out.
bool LoadForMoving(StatusForm& form) {
  form.Fill(Schedule());
  if (!form.Script("AC1.Enable = 1\n"
                   "def AC1_OnPosChanged(self, info):\n"
                   "    self.Tooltip = info\n"
                   "AC1.UpdateData()\n"))
    return false;
  Picture(form.control());
  return true;
}

}  // namespace

TEST(ACStatus, UpdateDataLoadsRowsFlightsInStartOrderAndTheSortedCancelList) {
  StatusForm form;
  form.Fill(Schedule());
  ASSERT_TRUE(form.Script("AC1.UpdateData()\n"));
  auto& c = form.control();
  ASSERT_EQ(c.Rows().size(), 2u);
  EXPECT_EQ(c.Rows()[0]->Label(), "HL7701\nB737\n(8/0/0)");
  EXPECT_EQ(c.Rows()[1]->Label(), "HL7702\nA321\n(0/0/0)") << "a short column leaves the default";
  ASSERT_EQ(c.Flights().size(), 3u);
  EXPECT_EQ(c.Flights()[0]->FlightNo, "KE100");
  EXPECT_EQ(c.Flights()[1]->FlightNo, "KE101") << "equal starts keep their load order";
  EXPECT_EQ(c.Flights()[2]->FlightNo, "KE102");
  EXPECT_EQ(c.Flights()[1]->previous, c.Flights()[0].get());
  EXPECT_EQ(c.Flights()[2]->previous, nullptr);
  EXPECT_EQ(c.Flights()[0]->ColorBar, RGB(255, 255, 0));
  EXPECT_EQ(c.Flights()[0]->DepSpotNo, -1);
  ASSERT_EQ(c.CancelList().GetSize(), 1);
  EXPECT_EQ(c.CancelList()[0], "2026-12-15,KE900,HL7702");
}

TEST(ACStatus, PropertiesReadBackAndTheDesignerFetchesNoFields) {
  StatusForm form;
  struct Case {
    const char* property;
    const char* set;
    const char* read;
  } cases[] = {{"ScaleFactor", "150", "150"}, {"ScaleFactor", "abc", "0"}, {"RowHeight", "60", "60"},
               {"Duration", "24", "24"},      {"AcessRight", "2", "2"}};
  for (const Case& k : cases) {
    SetProp(form.control(), k.property, k.set);
    EXPECT_EQ(GetProp(form.control(), k.property), k.read) << k.property << " " << k.set;
  }

  StatusForm design(R"(<ACStatus Left="0" Top="0" Width="900" Height="400" />)", false);
  design.Fill(Schedule());
  design.control().LoadData();
  EXPECT_TRUE(design.control().Rows().empty());
}

TEST(ACStatus, TimeScaleClampsBarsOutsideTheShownPeriod) {
  StatusForm form;
  auto& c = form.control();
  struct Case {
    int date, time, x;
  } cases[] = {
      {20261215, 1500, 85},         // the first hour line
      {20261215, 1630, 85 + 90},    // an hour and a half at 60 pixels an hour
      {20261216, 200, 85 + 11 * 60},
      {20261214, 2300, 84},         // before the start date: one pixel left of the time area
  };
  for (const Case& k : cases) EXPECT_EQ(c.TimeToX(k.date, k.time), k.x) << k.date << " " << k.time;
  CRect client;
  c.GetClientRect(&client);
  EXPECT_EQ(c.TimeToX(20261218, 0), client.Width() + c.GetScrollPos(SB_HORZ) + 1) << "after the end date";
}

TEST(ACStatus, PaintsBarsTheKstMidnightLineAndTheCancelBox) {
  StatusForm form;
  form.Fill(Schedule());
  ASSERT_TRUE(form.Script("AC1.UpdateData()\n"));
  auto picture = Picture(form.control());
  ASSERT_TRUE(picture);
  // KE100 on row 0 runs 16:00-17:00 GMT: x 145 to 205, y 45 + 20 to 45 + 60.
  EXPECT_EQ(picture->GetPixel(150, 70), RGB(255, 255, 0));
  EXPECT_NE(picture->GetPixel(150, 50), RGB(255, 255, 0)) << "bars keep 20 pixels free above";
  const CFlightItem& ke101 = *form.control().Flights()[1];
  EXPECT_EQ(ke101.barRect, CRect(85 + 180, 45 + 20, 85 + 270, 45 + 60));
  std::filesystem::create_directories("shots");
  orvex::display::CapturePng(form.control().GetSafeHwnd(), "shots/ac-status.png", true);  // for a person to look at

  // 15:00 GMT is midnight in Korea: starting at 14:00 puts it on the second hour line, thick and dark.
  SetProp(form.control(), "GmtStartTime", "14");
  picture = Picture(form.control());
  const auto dark = [&](int x) { return picture->GetPixel(x, 300) == RGB(96, 96, 96); };
  EXPECT_TRUE(dark(145) || dark(144));
  EXPECT_FALSE(dark(205) || dark(204)) << "other hours are thin grey lines";
}

TEST(ACStatus, DraggingABar35MinutesAsksAndReportsTheDelay) {
  StatusForm form;
  ASSERT_TRUE(LoadForMoving(form));
  auto& c = form.control();
  const CRect bar = c.Flights()[0]->barRect;  // KE100
  const HWND window = c.GetSafeHwnd();
  const CPoint start = bar.CenterPoint();
  orvex::display::MouseMove(window, start.x, start.y);
  orvex::display::MouseButton(window, start.x, start.y, 1, true);
  orvex::display::PumpUntilIdle();
  EXPECT_EQ(c.Selection()->Flights().size(), 1u);
  orvex::test::PushMessageBoxAnswer(IDYES);
  // The drag starts once the mouse is 5 pixels away; the bars then follow it from there.
  for (int dx = 0; dx <= 40; dx += 5) {
    orvex::display::MouseMove(window, start.x + dx, start.y);
    orvex::display::PumpUntilIdle();
  }
  EXPECT_NE(c.DragStatus().Find("[KE100-HL7701]STD-01:00->01:35"), -1) << c.DragStatus().c_str();
  orvex::display::MouseButton(window, start.x + 40, start.y, 1, false);
  orvex::display::PumpUntilIdle();
  const auto boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Find("[KE100]  AC-HL7701  STD-01:00  ETD-01:35"), -1) << boxes[0].c_str();
  EXPECT_EQ(GetProp(c, "Tooltip"), "20261215,KE100,,GMP,ICN,HL7701,35");
  EXPECT_TRUE(c.Selection()->Flights().empty()) << "every drop empties the selection";
}

// A bar dragged up or down is dropped on the aircraft whose row it is drawn in: rows are 80
// pixels, bars 40 inside them; a bar moved 78 pixels down lies wholly in the next row. A bar
// still mostly in its own row stays on its aircraft (nothing to ask); one moved past the last
// row has no aircraft and is refused.
TEST(ACStatus, ADraggedBarGoesToTheAircraftRowItIsDrawnIn) {
  const char* const refused = "\xEC\x9D\xB4\xEB\x8F\x99\xED\x95\xA0 \xEC\x88\x98 \xEC\x97\x86\xEB\x8A\x94 "
                              "\xEA\xB3\xB5\xEA\xB0\x84\xEC\x9E\x85\xEB\x8B\x88\xEB\x8B\xA4.";
  struct Case {
    int flight;        // in start order: KE100 and KE101 on HL7701 (row 0), KE102 on HL7702
    int dy;
    const char* box;   // the question's line or the refusal; "" for no box
    const char* event;  // what OnPosChanged reported; "" for nothing
  } cases[] = {
      {0, 78, "[KE100]  AC-HL7702  STD-01:00  ETD-01:00", "20261215,KE100,,GMP,ICN,HL7702,0"},
      {0, 30, "", ""},
      {2, -78, "[KE102]  AC-HL7701  STD-03:00  ETD-03:00", "20261215,KE102,,ICN,PVG,HL7701,0"},
      {2, 78, refused, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.flight) + " by " + std::to_string(k.dy));
    StatusForm form;
    ASSERT_TRUE(LoadForMoving(form));
    auto& c = form.control();
    const CPoint start = c.Flights()[static_cast<std::size_t>(k.flight)]->barRect.CenterPoint();
    const HWND window = c.GetSafeHwnd();
    orvex::display::MouseButton(window, start.x, start.y, 1, true);
    const int step = k.dy > 0 ? 6 : -6;
    for (int dy = 0; std::abs(dy) < std::abs(k.dy); dy += step) orvex::display::MouseMove(window, start.x, start.y + dy);
    orvex::display::MouseMove(window, start.x, start.y + k.dy);
    orvex::test::PushMessageBoxAnswer(IDYES);
    orvex::display::MouseButton(window, start.x, start.y + k.dy, 1, false);
    orvex::display::PumpUntilIdle();
    const auto boxes = orvex::test::TakeMessageBoxTexts();
    orvex::test::ClearMessageBoxAnswers();
    if (*k.box) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].Find(k.box), -1) << boxes[0].c_str();
    } else {
      EXPECT_TRUE(boxes.empty()) << boxes.front().c_str();
    }
    EXPECT_EQ(GetProp(c, "Tooltip"), k.event);
  }
}

TEST(ACStatus, DroppingOutsideTheTimeAreaIsRefusedWithoutAnEvent) {
  StatusForm form;
  ASSERT_TRUE(LoadForMoving(form));
  auto& c = form.control();
  const CPoint start = c.Flights()[0]->barRect.CenterPoint();
  const HWND window = c.GetSafeHwnd();
  orvex::display::MouseButton(window, start.x, start.y, 1, true);
  for (int dx = 0; dx >= -120; dx -= 10) orvex::display::MouseMove(window, start.x + dx, start.y);
  orvex::display::MouseButton(window, start.x - 120, start.y, 1, false);
  orvex::display::PumpUntilIdle();
  const auto boxes = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "\xEC\x9D\xB4\xEB\x8F\x99\xED\x95\xA0 \xEC\x88\x98 \xEC\x97\x86\xEB\x8A\x94 "
                      "\xEA\xB3\xB5\xEA\xB0\x84\xEC\x9E\x85\xEB\x8B\x88\xEB\x8B\xA4.");
  EXPECT_EQ(GetProp(c, "Tooltip"), "");
}

TEST(ACStatus, TheContextMenuNeedsTheRightAndReportsTheFlightUnderThePoint) {
  StatusForm form;
  form.Fill(Schedule());
  ASSERT_TRUE(form.Script(
      "def AC1_OnMnuClicked(self, n, date, no, suffix, dep, arr):\n"
      "    self.Tooltip = '%d %s %s %s-%s' % (n, date, no, dep, arr)\n"
      "AC1.UpdateData()\n"));
  auto& c = form.control();
  Picture(c);
  form.form.host.form.SetTrCode("7001");
  CPoint point = c.Flights()[0]->barRect.CenterPoint();
  c.ClientToScreen(&point);

  CContextMenu none;
  c.OnContextMenu(&none, point);
  EXPECT_EQ(none.GetCount(), 0) << "without the right nothing is offered";

  form.form.host.app.MenuManager().Grant(1, "7001");  // AcessRight 0 asks for right 1
  CContextMenu menu;
  c.OnContextMenu(&menu, point);
  std::vector<std::string> texts;
  for (int i = 0; i < menu.GetCount(); ++i)
    if (menu.GetEntry(i).mode == CContextMenu::kRun) texts.push_back(menu.GetEntry(i).text.str());
  EXPECT_EQ(texts, (std::vector<std::string>{"Detail Data", "OPS Data", "OPS Time", "Cancel", "Delay", "Return",
                                             "Divert", "Reinstate", "Release"}))
      << "Enable off: everything but Swap";
  for (int i = 0; i < menu.GetCount(); ++i)
    if (menu.GetEntry(i).text == "Delay") menu.GetEntry(i).handler(menu.GetEntry(i).id, "", point);
  EXPECT_EQ(GetProp(c, "Tooltip"), "15 20261215 KE100 GMP-ICN");
}

TEST(ACStatus, TheTooltipShowsTheScriptsTextAfterTheMouseRests) {
  StatusForm form;
  form.Fill(Schedule());
  ASSERT_TRUE(form.Script(
      "def AC1_OnPrepareTooltip(self, date, no, suffix, dep, arr):\n"
      "    AC1.SetTooptip(no + '\\n' + dep + ' to ' + arr)\n"
      "AC1.UpdateData()\n"));
  auto& c = form.control();
  Picture(c);
  const CPoint point = c.Flights()[0]->barRect.CenterPoint();
  orvex::display::MouseMove(c.GetSafeHwnd(), point.x, point.y);
  ASSERT_TRUE(orvex::display::PumpUntil([&] { return c.Tip()->IsWindowVisible() != FALSE; }, 3000));
  EXPECT_EQ(c.Tip()->GetText(), "KE100\nGMP to ICN");
  orvex::display::MouseMove(c.GetSafeHwnd(), 5, 300);  // off the bars
  orvex::display::PumpUntilIdle();
  EXPECT_FALSE(c.Tip()->IsWindowVisible());
}

TEST(ACStatus, PrintsTheWholeTimeAxisAcrossThePage) {
  skerrow_test::ScratchFolder folder;
  StatusForm form;
  form.Fill(Schedule());
  ASSERT_TRUE(form.Script("AC1.UpdateData()\n"));
  const std::string pdf = folder / "ac.pdf";
  ASSERT_TRUE(skerrow_test::PrintToPdf(form.control(), pdf, true));
  const std::string text = skerrow_test::CommandOutput("pdftotext -layout '" + pdf + "' -");
  for (const char* expected : {"KE100", "HL7701", "CANCEL FLIGHT(1)", "DATE(KST)", "2026-12-16(Wed)"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // The last hour label (09:00 UTC, 18 hours on) is near the right edge of the landscape page.
  const std::string bbox = skerrow_test::CommandOutput("pdftotext -bbox '" + pdf + "' -");
  const auto at = bbox.rfind(">09:00<");
  ASSERT_NE(at, std::string::npos);
  const double x = std::stod(bbox.substr(bbox.rfind("xMin=\"", at) + 6));
  EXPECT_GT(x, 700.0) << "points on an 842-point-wide page";
  if (const char* shots = ::getenv("ORVEX_TEST_SHOTS"))
    skerrow_test::CommandOutput("pdftoppm -png -r 60 -singlefile '" + pdf + "' '" + std::string(shots) + "/ac-print'");
}
