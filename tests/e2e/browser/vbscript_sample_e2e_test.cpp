// The bundled VBScript sample screen under a window manager (run_under_xvfb.sh), driven by the
// X server's own keyboard and mouse: opened by its TR code, it reads the order tickets with a
// regular expression into a dictionary of objects of its own class as it loads; its Read button
// runs a procedure reference; its Add button asks in an input box, answered by keys, and a
// ticket typed there is read in, while Escape adds nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "CastimerView.h"
#include "ChildFrm.h"
#include "CtrlBase.h"
#include "MainFrm.h"
#include "api/FormCtrl.h"
#include "browser_hand.h"
#include "browser_rig.h"
#include "platform/display.h"
#include "platform/messagebox.h"
#include "platform/win.h"
#include "xscreen.h"

namespace {

constexpr char kChannelTitle[] = "VBScript sample test channel manager";

using browser_hand::Hand;
using browser_hand::MiddleOnScreen;
using browser_hand::OnScreen;
using browser_hand::PumpUntil;
using browser_hand::TitleOf;
using castimer_test::Pump;

// The screen's answers come within this time, however busy the machine.
constexpr int kWaitMs = 20000;

void ClickOnScreen(HWND hwnd) {
  const POINT middle = MiddleOnScreen(hwnd);
  Hand("mousemove --sync " + std::to_string(middle.x) + " " + std::to_string(middle.y) + " click 1");
}

std::string Text(IFormCtrl* form, const char* name) {
  ITypeImpl* control = form->FindControl(name);
  return control ? control->GetTypeInfo("Text")->GetPropText(control).GetString() : "<no " + std::string(name) + ">";
}

int Property(IFormCtrl* form, const char* control, const char* name) {
  ITypeImpl* object = form->FindControl(control);
  return std::atoi(object->GetTypeInfo(name)->GetPropText(object).GetString());
}

// Dark pixels of text on the X screen where a control of the form stands (labels are drawn by
// the form, in its window).
int InkOnScreen(IFormCtrl* form, const char* name) {
  RECT r = OnScreen(form->GetFormHwnd());
  r.left += Property(form, name, "Left");
  r.top += Property(form, name, "Top");
  const xscreen::Image image = xscreen::Grab(
      xscreen::Box{r.left, r.top, r.left + Property(form, name, "Width"), r.top + Property(form, name, "Height")});
  int dark = 0;
  for (std::uint32_t pixel : image.pixels)
    if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 96) ++dark;
  return dark;
}

// A picture to look at, kept where ORVEX_PNG_DIR says when it is set.
void Keep(HWND hwnd, const char* name) {
  orvex::display::CapturePng(hwnd, name);
  if (const char* folder = std::getenv("ORVEX_PNG_DIR"))
    std::filesystem::copy_file(name, std::filesystem::path(folder) / name,
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

TEST(VBScriptSample, ReadsTicketsAndAddsOneTypedIntoItsInputBox) {
  ASSERT_STREQ(orvex::display::DriverName(), "x11") << "run under run_under_xvfb.sh";
  ASSERT_TRUE(xscreen::Open());
  ASSERT_TRUE(castimer_test::UseFreshInstallation("vbscript-sample-install", kChannelTitle));
  const HWND channel = castimer_test::MakeChannelWindow("VBScriptSampleChannel", kChannelTitle);
  orvex::test::ClearAnswers();
  ASSERT_TRUE(castimer_test::StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  Pump();

  // The screen by its TR code, typed into the tool bar's box.
  ClickOnScreen(main->GetTrCodeBox().m_hWnd);
  Hand("type --delay 40 0106");
  Hand("key Return");
  IFormCtrl* form = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    const auto children = castimer_test::Children(main);
    form = children.size() == 1 && children[0]->GetFormView() ? children[0]->GetFormView()->GetForm() : nullptr;
    return form && Text(form, "Summary") != "";
  }, kWaitMs)) << castimer_test::LogText();

  // What the script made of the tickets as the screen loaded, on the screen.
  EXPECT_EQ(Text(form, "Summary"), "3 orders in 2 positions");
  EXPECT_EQ(Text(form, "Line1"), "BUY 005930 x 15 at 69,533");
  EXPECT_EQ(Text(form, "Line2"), "SELL 000660 x 5 at 120,500");
  EXPECT_EQ(Text(form, "Line3"), "");
  EXPECT_EQ(Text(form, "Rejected"), "Not read: [HOLD 035420]");
  EXPECT_EQ(Text(form, "Status"), "Positions let go: 0");
  for (const char* shown : {"Summary", "Line1", "Line2", "Rejected", "Status"})
    EXPECT_TRUE(PumpUntil([&] { return InkOnScreen(form, shown) > 20; }, 10000)) << shown << " is not drawn";
  EXPECT_EQ(InkOnScreen(form, "Line3"), 0);

  // Read again by the button whose handler is a procedure reference: the positions of the first
  // reading end.
  ClickOnScreen(form->FindControl("ReadButton")->GetHwnd());
  EXPECT_TRUE(PumpUntil([&] { return Text(form, "Status") == "Positions let go: 2"; }, kWaitMs)) << Text(form, "Status");

  // A ticket typed into the input box: the box stands over the screen with its text selected,
  // the keys replace it and Enter takes it.
  std::string stood;
  RECT box{};
  orvex::test::PushAnswer([&](HWND dialog) {
    stood = TitleOf(dialog);
    ::GetWindowRect(dialog, &box);
    Keep(dialog, "vbscript-sample-inputbox.png");
    Hand("type --delay 30 'BUY 035420 2 @ 210,500'");
    Hand("key Return");
  });
  ClickOnScreen(form->FindControl("AddButton")->GetHwnd());
  EXPECT_TRUE(PumpUntil([&] { return Text(form, "Summary") == "4 orders in 3 positions"; }, kWaitMs)) << Text(form, "Summary");
  EXPECT_EQ(stood, "Add order");
  EXPECT_EQ(Text(form, "Line3"), "BUY 035420 x 2 at 210,500");
  EXPECT_EQ(Text(form, "Status"), "Added BUY 035420 2 @ 210,500; positions let go: 4");
  RECT screen;
  ::GetWindowRect(main->m_hWnd, &screen);
  EXPECT_TRUE(box.left >= screen.left && box.right <= screen.right && box.top >= screen.top && box.bottom <= screen.bottom)
      << "the box stands over the browser";
  Keep(main->m_hWnd, "vbscript-sample.png");

  // Escape cancels: nothing is added.
  orvex::test::PushAnswer([&](HWND) { Hand("key Escape"); });
  ClickOnScreen(form->FindControl("AddButton")->GetHwnd());
  EXPECT_TRUE(PumpUntil([&] { return Text(form, "Status") == "Nothing added"; }, kWaitMs)) << Text(form, "Status");
  EXPECT_EQ(Text(form, "Summary"), "4 orders in 3 positions");
  EXPECT_EQ(castimer_test::LogText().find("VBScript runtime error"), std::string::npos) << castimer_test::LogText();

  orvex::test::ClearAnswers();
  castimer_test::CloseBrowser();
  ::DestroyWindow(channel);
}
