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
#include "xscreen.h"

namespace {

constexpr char kChannelTitle[] = "TR-code box test channel manager";

using castimer_test::Pump;

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  return orvex::display::PumpUntil([&] { Pump(); return done(); }, timeoutMs);
}

// The user's hand: xdotool on the X display, sending keys by XTEST.
void Hand(const std::string& actions) { ASSERT_EQ(std::system(("xdotool " + actions).c_str()), 0) << actions; }

std::string TitleOf(HWND hwnd) {
  char text[128] = "";
  ::GetWindowText(hwnd, text, sizeof text);
  return text;
}

// The middle of a window of the browser on the X screen.
POINT MiddleOnScreen(HWND hwnd) {
  const HWND top = ::GetAncestor(hwnd, GA_ROOT);
  xscreen::Box shown;
  EXPECT_TRUE(PumpUntil([&] { return xscreen::Find(TitleOf(top), &shown); }, 10000)) << TitleOf(top);
  RECT window, topWindow;
  ::GetWindowRect(hwnd, &window);
  ::GetWindowRect(top, &topWindow);
  return POINT{shown.left + (window.left + window.right) / 2 - topWindow.left,
               shown.top + (window.top + window.bottom) / 2 - topWindow.top};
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
  const POINT box = MiddleOnScreen(main->GetTrCodeBox().m_hWnd);

  // The box answered by the user once it is up: if the Enter typed with the code took it first,
  // it never stood before the user.
  std::string stood;
  orvex::test::PushAnswer([&](HWND dialog) {
    stood = TitleOf(dialog);
    orvex::display::CapturePng(dialog, "unknown-trcode.png");  // to look at
    Hand("key Return");
  });
  Hand("mousemove --sync " + std::to_string(box.x) + " " + std::to_string(box.y) + " click 1");
  Hand("type --delay 40 9999");
  Hand("key Return");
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
