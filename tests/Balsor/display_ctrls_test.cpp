// The controls that show things on a real form: slider and progress bar, image (pictures of the
// image folder, refused names and unreadable files), colour picker, marquee, the bar chart
// following a bound field through a push, and the analog meter that shows only the button face.
// Pictures are read back from the windows' pixels.
#include <cstdio>
#include <fstream>
#include <memory>

#include "StdAnalogMeterCtrl.h"
#include "StdBarChartCtrl.h"
#include "StdColorPickerCtrl.h"
#include "StdImageCtrl.h"
#include "StdMarqueeCtrl.h"
#include "StdProgressCtrl.h"
#include "StdSliderCtrl.h"
#include "edit_form_fixture.h"
#include "platform/messagebox.h"
#include "platform/printinfo.h"
#include "support/LogCapture.h"

using namespace edit_test;

namespace {

// An 8 x 8 GIF: the left half green, the right half yellow.
const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x08, 0x00, 0x08, 0x00, 0x81, 0x00, 0x00,
                              0x00, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C,
                              0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x02, 0x0D, 0x84, 0x11,
                              0x19, 0x87, 0xCA, 0xBA, 0x0E, 0x7C, 0x4E, 0x56, 0x33, 0x6D, 0x2A, 0x00, 0x3B};

// A 24-bit BMP of one colour, w x h.
std::string Bmp(int w, int h, COLORREF color) {
  const int stride = (w * 3 + 3) & ~3;
  std::string file = "BM";
  auto put32 = [&](unsigned v) {
    for (int i = 0; i < 4; ++i) file += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&](unsigned v) {
    file += static_cast<char>(v & 0xFF);
    file += static_cast<char>(v >> 8);
  };
  put32(54 + stride * h);
  put32(0);
  put32(54);
  put32(40);
  put32(w);
  put32(h);
  put16(1);
  put16(24);
  for (int i = 0; i < 6; ++i) put32(0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      file += std::string{static_cast<char>(GetBValue(color)), static_cast<char>(GetGValue(color)),
                          static_cast<char>(GetRValue(color))};
    file += std::string(static_cast<std::size_t>(stride - w * 3), '\0');
  }
  return file;
}

class DisplayCtrls : public EditFormTest {
 protected:
  void SetUp() override {
    EditFormTest::SetUp();
    Write("red.bmp", Bmp(16, 16, RGB(255, 0, 0)));
    Write("halves.gif", std::string(reinterpret_cast<const char*>(kGif), sizeof kGif));
    Write("broken.bmp", "BM this is no picture at all");
  }
  void Write(const char* name, const std::string& bytes) {
    std::ofstream(env->dir + "/" + name, std::ios::binary) << bytes;
  }
  // Handlers that append "Event(args);" to the control's Tooltip.
  static std::string Recording(const char* name, const char* event, const char* args, const char* shown) {
    return std::string("def ") + name + "_" + event + "(self" + args + "):\n    self.Tooltip = (self.Tooltip or '') + '" +
           event + "(' + " + shown + " + ');'\n";
  }
  CString Events(const char* name) { return GetProp(*form->FindControl(name), "Tooltip"); }
  static COLORREF Pixel(HWND window, int x, int y) {
    Pump();
    std::unique_ptr<CSurface> shot = orvex::display::Capture(window, true);
    return shot ? shot->GetPixel(x, y) : CLR_INVALID;
  }
  BoundField bound;
};

TEST_F(DisplayCtrls, SliderAndProgressTakeTheirRangeAndPosition) {
  ASSERT_TRUE(Open("<Slider Name=\"S\" Top=\"10\" MinPos=\"10\" MaxPos=\"20\" CurPos=\"15\"/>"
                   "<Progress Name=\"P\" Top=\"40\" CurPos=\"30\"/>",
                   Recording("S", "OnPosChanged", ", pos", "str(pos)")));
  auto* slider = Find<CStdSliderCtrl>("S");
  auto* progress = Find<CStdProgressCtrl>("P");
  ASSERT_TRUE(slider && progress);
  EXPECT_EQ(slider->GetRangeMin(), 10);
  EXPECT_EQ(slider->GetRangeMax(), 20);
  EXPECT_EQ(slider->GetPos(), 15);
  int low = 0, high = 0;
  progress->GetRange(low, high);
  EXPECT_EQ(high, 100);
  EXPECT_EQ(progress->GetPos(), 30);
  // The user moves the thumb: the script hears each scroll notification (the step and the end
  // of the move), CurPos keeps what the script set.
  Focus(slider);
  Press(VK_RIGHT);
  EXPECT_EQ(Events("S"), "OnPosChanged(16);OnPosChanged(16);");
  EXPECT_EQ(GetProp(*slider, "CurPos"), "15");
  SetProp(*slider, "CurPos", "12");
  EXPECT_EQ(slider->GetPos(), 12);
  EXPECT_EQ(Events("S"), "OnPosChanged(16);OnPosChanged(16);");
  // A range upside down is passed on as it is.
  SetProp(*progress, "MinPos", "200");
  progress->GetRange(low, high);
  EXPECT_EQ(low, 200);
}

TEST_F(DisplayCtrls, ImagesComeFromTheImageFolderOnly) {
  LogCapture log;
  ASSERT_TRUE(Open("<Image Name=\"Bmp\" Left=\"0\" Top=\"0\" Width=\"40\" Height=\"40\" ImageFile=\"red.bmp\"/>"
                   "<Image Name=\"Gif\" Left=\"50\" Top=\"0\" Width=\"40\" Height=\"40\" ImageFile=\"halves.gif\" "
                   "Stretch=\"1\" Border=\"0\"/>"
                   "<Image Name=\"Broken\" Left=\"100\" Top=\"0\" Width=\"40\" Height=\"40\" ImageFile=\"broken.bmp\" BackColor=\"#0000FF\"/>"
                   "<Image Name=\"Outside\" Left=\"200\" Top=\"0\" Width=\"40\" Height=\"40\" ImageFile=\"../red.bmp\" BackColor=\"#0000FF\"/>"));
  auto* bmp = Find<CStdImageCtrl>("Bmp");
  auto* gif = Find<CStdImageCtrl>("Gif");
  auto* broken = Find<CStdImageCtrl>("Broken");
  auto* outside = Find<CStdImageCtrl>("Outside");
  ASSERT_TRUE(bmp && gif && broken && outside);
  EXPECT_TRUE(bmp->HasImage());
  EXPECT_EQ(Pixel(bmp->GetHwnd(), 5, 5), RGB(255, 0, 0));
  EXPECT_NE(Pixel(bmp->GetHwnd(), 30, 30), RGB(255, 0, 0));  // its own size, not stretched
  // Stretched without a frame: the halves fill the control.
  EXPECT_EQ(Pixel(gif->GetHwnd(), 2, 20), RGB(0, 128, 0));
  EXPECT_EQ(Pixel(gif->GetHwnd(), 37, 20), RGB(255, 255, 0));
  // The empty state: the background and the frame, and a line in the log.
  for (CStdImageCtrl* empty : {broken, outside}) {
    EXPECT_FALSE(empty->HasImage());
    EXPECT_EQ(Pixel(empty->GetHwnd(), 20, 20), RGB(0, 0, 255));
  }
  EXPECT_TRUE(log.Contains("Cannot read the image file"));
  EXPECT_TRUE(log.Contains("../red.bmp is not a file of the image folder"));
}

TEST_F(DisplayCtrls, AnImagePrintsOnThePageOfItsBottomEdge) {
  ASSERT_TRUE(Open("<Image Name=\"I\" Left=\"0\" Top=\"950\" Width=\"50\" Height=\"80\" ImageFile=\"red.bmp\" "
                   "Stretch=\"1\" Border=\"0\"/>"));
  auto* image = Find<CStdImageCtrl>("I");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->ReportGetMaxPage(1000), 2);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap page;
  page.CreateBitmap(100, 100, 1, 32, nullptr);
  CBitmap* old = dc.SelectObject(&page);
  dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
  CPrintInfo info;
  info.m_rectDraw.SetRect(0, 0, 100, 100);
  info.m_nCurPage = 1;
  image->ReportPrint(&dc, &info, 1000, 1.0, 0, 0);
  EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 255, 255));  // not on page 1
  info.m_nCurPage = 2;
  image->ReportPrint(&dc, &info, 1000, 1.0, 1, 0);
  EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 0, 0));  // shifted up by a page
  dc.SelectObject(old);
}

TEST_F(DisplayCtrls, TheColourPickerSetsItsFieldAndAsksTheChooser) {
  ASSERT_TRUE(Open("<ColorPicker Name=\"C\" Left=\"10\" Top=\"10\" Width=\"80\" Height=\"24\"/>",
                   Recording("C", "OnColorChange", ", text, value", "text + ',' + str(value)")));
  auto* picker = Find<CStdColorPickerCtrl>("C");
  ASSERT_NE(picker, nullptr);
  picker->SetBind("SelColorLong", bound.field);
  picker->FindBindables();
  SetProp(*picker, "ColorLong", "255");
  EXPECT_EQ(Pixel(picker->GetHwnd(), 10, 12), RGB(255, 0, 0));
  EXPECT_EQ(bound.At0(), "255");
  EXPECT_EQ(Events("C"), "OnColorChange(#FF0000,255);");
  // The field's value turns the swatch, without an event.
  bound.field->SetAt(0, "65280");
  picker->Update();
  EXPECT_EQ(Pixel(picker->GetHwnd(), 10, 12), RGB(0, 255, 0));
  EXPECT_EQ(Events("C"), "OnColorChange(#FF0000,255);");
  // Press on the control, let go anywhere: the chooser opens.
  orvex::test::PushAnswer("#0000FF");
  orvex::display::MouseButton(picker->GetHwnd(), 10, 10, 1, true);
  Pump();
  EXPECT_TRUE(picker->IsPressed());
  orvex::display::MouseButton(picker->GetHwnd(), 300, 200, 1, false);
  Pump();
  EXPECT_EQ(picker->GetColor(), RGB(0, 0, 255));
  EXPECT_EQ(bound.At0(), "16711680");
  EXPECT_EQ(Events("C"), "OnColorChange(#FF0000,255);OnColorChange(#0000FF,16711680);");
  // Disabled, it takes no click.
  SetProp(*picker, "Enable", "0");
  orvex::display::Click(picker->GetHwnd(), 10, 10);
  Pump();
  EXPECT_FALSE(picker->IsPressed());
  EXPECT_EQ(orvex::test::PendingAnswers(), 0u);
}

TEST_F(DisplayCtrls, TheMarqueeScrollsPausesUnderTheMouseAndReportsClicks) {
  ASSERT_TRUE(Open("<Marquee Name=\"M\" Left=\"10\" Top=\"10\" Width=\"200\" Height=\"24\" Speed=\"5\" Delta=\"10\"/>",
                   Recording("M", "OnClick", ", index, text", "str(index) + ':' + text") +
                       "def F_OnLoad(self, arg):\n    M.AddText('KOSPI 2,512.44')\n    M.AddText('KOSDAQ 845.12')\n"));
  auto* marquee = Find<CStdMarqueeCtrl>("M");
  ASSERT_NE(marquee, nullptr);
  ASSERT_EQ(marquee->GetTexts().size(), 2u);
  // It starts beyond the right edge and moves in.
  ASSERT_TRUE(PumpUntil([&] { return marquee->GetOffset() >= 120; }));
  const auto boxes = marquee->VisibleBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].first, 0);
  EXPECT_LT(boxes[0].second.left, 200);
  // The mouse over the control holds the row still.
  const CRect first = boxes[0].second;
  orvex::display::MouseMove(marquee->GetHwnd(), first.left + 3, first.CenterPoint().y);
  Pump();
  ASSERT_TRUE(marquee->IsHovering());
  const int held = marquee->GetOffset();
  orvex::display::Click(marquee->GetHwnd(), first.left + 3, first.CenterPoint().y);
  PumpUntil([] { return false; }, 60);
  EXPECT_EQ(marquee->GetOffset(), held);
  EXPECT_EQ(Events("M"), "OnClick(0:KOSPI 2,512.44);");
  // A bound field gives the texts; an empty one empties the row.
  marquee->SetBind("TextField", bound.field);
  marquee->FindBindables();
  for (const char* text : {"one", "two", "three"}) bound.field->Add(text);
  marquee->Update();
  EXPECT_EQ(marquee->GetTexts().size(), 3u);
  bound.field->RemoveAll();
  marquee->Update();
  EXPECT_TRUE(marquee->GetTexts().empty());
}

// A data source whose fields push new values, as real-time data does.
struct PushedFields {
  CFeedwellImpl ds;
  CField* values = nullptr;
  CField* labels = nullptr;
  CField* level = nullptr;
  PushedFields() {
    ds.SetName("Live");
    CRecordInfo* rec = ds.AddRecord("Rec", 0, TRUE);
    values = ds.AddField(rec, "Values", FIELD_STRING);
    labels = ds.AddField(rec, "Labels", FIELD_STRING);
    level = ds.AddField(rec, "Level", FIELD_STRING);
  }
  void Push(std::initializer_list<const char*> newValues, const char* newLevel) {
    values->RemoveAll();
    for (const char* v : newValues) values->Add(v);
    level->RemoveAll();
    level->Add(newLevel);
    ds.UpdateFieldReal(1);
  }
};

TEST_F(DisplayCtrls, TheBarChartFollowsItsFieldsOnAPush) {
  ASSERT_TRUE(Open("<BarChart Name=\"B\" Left=\"0\" Top=\"0\" Width=\"240\" Height=\"200\"/>"));
  auto* chart = Find<CStdBarChartCtrl>("B");
  ASSERT_NE(chart, nullptr);
  // Unbound: the three sample bars, once even when the window is made again.
  EXPECT_EQ(chart->GetSeries().GetCount(), 3);
  chart->Create(form->GetFormHwnd(), form, 1000);
  EXPECT_EQ(chart->GetSeries().GetCount(), 3);

  PushedFields live;
  live.labels->Add("Buy");
  live.labels->Add("Sell");
  chart->SetBind("Values", live.values);
  chart->SetBind("Labels", live.labels);
  chart->FindBindables();
  live.Push({"120", "60"}, "50");
  ASSERT_EQ(chart->GetSeries().GetCount(), 2);
  EXPECT_EQ(chart->GetSeries().GetAt(0).label, "Buy");
  EXPECT_DOUBLE_EQ(chart->GetSeries().GetAt(1).value, 60.0);
  live.Push({"30", "90", "45"}, "150");
  EXPECT_EQ(chart->GetSeries().GetCount(), 3);
  EXPECT_DOUBLE_EQ(chart->GetSeries().Divisor(), 90.0);
}

// The analog meter is a placeholder: the bindable base's script surface and nothing of its own,
// a plain rectangle of the button face at its place, zoomed with the form, whatever it is bound
// to and whatever the bound source pushes.
TEST_F(DisplayCtrls, TheAnalogMeterShowsOnlyTheButtonFaceWhateverItIsBoundTo) {
  ASSERT_TRUE(Open("<AnalogMeter Name=\"A\" Left=\"250\" Top=\"10\" Width=\"140\" Height=\"100\" "
                   "ForeColor=\"#FF0000\" BackColor=\"#00FF00\"/>"));
  auto* meter = Find<CStdAnalogMeterCtrl>("A");
  ASSERT_NE(meter, nullptr);
  const auto names = [](CTypeImpl& object) {
    std::vector<std::string> out;
    for (int i = 0; i < object.GetTypeCount(); ++i) out.push_back(object.GetNameOfIdx(i).str());
    return out;
  };
  TestCtrl<CCtrlBindableBase> bindable;
  EXPECT_EQ(names(*meter), names(bindable));
  EXPECT_EQ(meter->GetClassNameA(), "Standard.AnalogMeterCtrl.1");

  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const auto plain = [&](const char* when, CSize size) {
    Pump();
    const std::unique_ptr<CSurface> shown = orvex::display::Capture(meter->GetHwnd(), true);
    ASSERT_TRUE(shown) << when;
    EXPECT_EQ(CSize(shown->Width(), shown->Height()), size) << when;
    int other = 0;
    for (int y = 0; y < shown->Height(); ++y)
      for (int x = 0; x < shown->Width(); ++x) other += shown->GetPixel(x, y) != face;
    EXPECT_EQ(other, 0) << when;
  };
  plain("unbound", CSize(140, 100));

  // Bound by field names and by the loaded <binds> of an item it does not have: the form takes
  // both without a word, and a push draws nothing.
  PushedFields live;
  meter->SetFeedwell(&live.ds);
  EXPECT_EQ(meter->GetFeedwell(), static_cast<IFeedwell*>(&live.ds));
  EXPECT_TRUE(live.ds.IsSubscribed(meter->GetBindable()));
  EXPECT_EQ(meter->SetBind("Value", live.level), 0) << "no item of its own";
  live.Push({"120", "60"}, "50");
  plain("after a push", CSize(140, 100));

  form->SetZoom(150);
  CRect place;
  ::GetWindowRect(meter->GetHwnd(), &place);
  ::MapWindowPoints(nullptr, form->GetFormHwnd(), reinterpret_cast<POINT*>(&place), 2);
  EXPECT_EQ(place, CRect(375, 15, 585, 165));
  plain("zoomed", CSize(210, 150));
}

TEST_F(DisplayCtrls, TheBarUnderTheMouseIsReportedInItsTip) {
  ASSERT_TRUE(Open("<BarChart Name=\"B\" Left=\"0\" Top=\"0\" Width=\"240\" Height=\"200\"/>"));
  auto* chart = Find<CStdBarChartCtrl>("B");
  ASSERT_NE(chart, nullptr);
  Pump();
  // Three bars of 24 + 20 in 240: 54 free on each side.
  EXPECT_EQ(chart->HitTest(CPoint(60, 100)), "영어\n100.0000\n100.00%\n");
  EXPECT_EQ(chart->HitTest(CPoint(54 + 44 + 30, 100)), "국어\n80.0000\n80.00%\n");  // the gap after a bar
  EXPECT_EQ(chart->HitTest(CPoint(50, 100)), "");                                   // left of the first
  orvex::display::MouseMove(chart->GetHwnd(), 60, 100);
  Pump();
  EXPECT_TRUE(chart->GetTip().IsWindowVisible());
  EXPECT_EQ(chart->GetTip().GetText(), "영어\n100.0000\n100.00%\n");
  orvex::display::MouseMove(chart->GetHwnd(), 20, 100);
  Pump();
  EXPECT_FALSE(chart->GetTip().IsWindowVisible());
}

}  // namespace
