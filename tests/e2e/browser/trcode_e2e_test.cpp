// The tool bar's TR-code box typed into by the X server's own keyboard under a window manager
// (run_under_xvfb.sh): the keys of a code and its Enter come at a typist's pace, all of them
// before the browser has taken the first. A code that names nothing is said so in a box that
// stays until the user answers it; the Enter typed with the code does not answer it unseen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "MainFrm.h"
#include "browser_rig.h"
#include "platform/display.h"
#include "platform/messagebox.h"
#include "platform/win.h"
#include "xhand.h"
#include "xscreen.h"

namespace {

constexpr char kChannelTitle[] = "TR-code box test channel manager";

using castimer_test::Pump;

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  return orvex::display::PumpUntil([&] { Pump(); return done(); }, timeoutMs);
}

}  // namespace

TEST(TrCodeBox, AnUnknownCodeTypedAndEnteredIsSaidSoInABoxThatStays) {
  ASSERT_STREQ(orvex::display::DriverName(), "x11") << "run under run_under_xvfb.sh";
  ASSERT_TRUE(xscreen::Open());
  ASSERT_TRUE(castimer_test::UseFreshInstallation("trcode-install", kChannelTitle));
  const HWND channel = castimer_test::MakeChannelWindow("TrCodeTestChannel", kChannelTitle);
  orvex::test::ClearAnswers();
  orvex::test::TakeMessageBoxTexts();
  ASSERT_TRUE(castimer_test::StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  Pump();
  const POINT box = xhand::MiddleOnScreen(main->GetTrCodeBox().m_hWnd, Pump);

  // The box answered by the user once it is up: if the Enter typed with the code took it first,
  // it never stood before the user.
  std::string stood;
  orvex::test::PushAnswer([&](HWND dialog) {
    stood = xhand::TitleOf(dialog);
    orvex::display::CapturePng(dialog, "unknown-trcode.png");  // to look at
    xhand::Hand("key Return");
  });
  xhand::Hand("mousemove --sync " + std::to_string(box.x) + " " + std::to_string(box.y) + " click 1");
  xhand::Hand("type --delay 40 9999");
  xhand::Hand("key Return");
  std::vector<CString> said;
  EXPECT_TRUE(PumpUntil(
      [&] {
        for (const CString& text : orvex::test::TakeMessageBoxTexts()) said.push_back(text);
        return !said.empty() && !stood.empty();
      },
      10000));
  EXPECT_EQ(said, std::vector<CString>{"Unknown TR code"});
  EXPECT_EQ(stood, AfxGetAppName());
  orvex::test::ClearAnswers();
  castimer_test::CloseBrowser();
  ::DestroyWindow(channel);
}
