// The "Ticker" bar: the form "File" "DialogBar" names sits across the bottom of the browser, as
// wide as the frame whatever its size, and its marquee scrolls the prices pushed into it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "CtrlBase.h"
#include "Feedwell.h"
#include "Field.h"
#include "StdMarqueeCtrl.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "platform/display.h"

namespace {

// The installation and the stand-alone channel window are both set up with this title, so the two
// calls must keep sharing one constant.
constexpr char kChannelTitle[] = "Castimer ticker test channel manager";

using castimer_test::CloseBrowser;
using castimer_test::Pump;
using castimer_test::StartOffline;

// Swaps the text of the "DialogBar" value in the config.xml of the current folder and leaves the
// rest of the file as it was. Both tests call it before StartOffline, so the browser starts with
// the new name in place.
void NameTickerForm(const char* file) {
  std::ifstream in("config.xml");
  std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string key = "<Value Key=\"DialogBar\">";
  const size_t at = config.find(key);
  ASSERT_NE(at, std::string::npos);
  const size_t end = config.find("</Value>", at);
  // Only the text between the tags is replaced: the key is 23 characters long, so with "Old.xml"
  // inside, end - at is 30 and 7 characters are swapped.
  config.replace(at + key.size(), end - at - key.size(), file);
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete when the helper returns.
  std::ofstream("config.xml", std::ios::trunc) << config;
}

// The installation and channel window last for the whole suite, while the browser is closed after
// each test so that the next one can start it with another setting.
class TickerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(castimer_test::UseFreshInstallation("ticker-install", kChannelTitle));
    s_channel = castimer_test::MakeLastingChannelWindow("CastimerTickerTestChannel", kChannelTitle);
  }
  static void TearDownTestSuite() {
    if (::IsWindow(s_channel)) ::DestroyWindow(s_channel);
  }
  void TearDown() override { CloseBrowser(); }
  static HWND s_channel;
};
HWND TickerTest::s_channel = nullptr;

TEST_F(TickerTest, TheTickerBarSpansTheFrameAndScrollsPushedPrices) {
  NameTickerForm("Ticker.xml");
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  main->SetWindowPos(nullptr, 0, 0, 1000, 600, SWP_NOZORDER);
  Pump();
  CMyXTPDialogBar* bar = main->GetTickerBar();
  IFormCtrl* form = main->GetTickerForm();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(form, nullptr);

  // Across the bottom, above the status bar, as high as the form.
  CRect client, barRect, status, shown;
  main->GetClientRect(&client);
  bar->GetWindowRect(&barRect);
  // GetWindowRect gives screen coordinates; both rectangles are moved into the frame's client
  // coordinates before their edges are compared.
  main->ScreenToClient(&barRect);
  main->GetStatusBar().GetWindowRect(&status);
  main->ScreenToClient(&status);
  EXPECT_EQ(barRect.Width(), client.Width());
  EXPECT_EQ(barRect.Height(), 24);
  EXPECT_EQ(barRect.bottom, status.top);
  ::GetWindowRect(form->GetFormHwnd(), &shown);
  EXPECT_EQ(shown.Width(), client.Width());

  // Prices pushed into the bound field scroll in from the right.
  CArray<IFeedwell*, IFeedwell*> sources;
  form->GetFeedwell(sources);
  ASSERT_EQ(sources.GetSize(), 1);
  IField* texts = sources[0]->GetField("Ticks.Text");
  ASSERT_NE(texts, nullptr);
  for (const char* price : {"KOSPI 2,512.44 +0.8%", "KOSDAQ 845.12 -0.3%", "005930 71,300 +1,200"}) texts->Add(price);
  sources[0]->UpdateFieldReal(1);
  auto* marquee = dynamic_cast<CStdMarqueeCtrl*>(form->FindControl("Prices"));
  ASSERT_NE(marquee, nullptr);
  EXPECT_EQ(marquee->GetTexts().size(), 3u);
  const int start = marquee->GetOffset();
  // Progress is measured from the offset just read, as the marquee may already have moved: from 40
  // it must reach 340.
  ASSERT_TRUE(orvex::display::PumpUntil([&] { Pump(); return marquee->GetOffset() >= start + 300; }, 10000));
  orvex::display::CapturePng(main->m_hWnd, "ticker.png");

  // A wider frame, a wider ticker.
  main->SetWindowPos(nullptr, 0, 0, 1200, 600, SWP_NOZORDER);
  Pump();
  // The rectangles still hold the sizes from the 1000 wide frame and must be read again. Only
  // widths are compared here, so screen coordinates will do.
  main->GetClientRect(&client);
  bar->GetWindowRect(&barRect);
  ::GetWindowRect(form->GetFormHwnd(), &shown);
  EXPECT_EQ(barRect.Width(), client.Width());
  EXPECT_EQ(shown.Width(), client.Width());
  NameTickerForm("");
}

TEST_F(TickerTest, AFormThatCannotOpenLeavesNoBar) {
  NameTickerForm("Missing.xml");
  // A missing form must not stop the start itself; it shows only in the two null getters below.
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GetTickerBar(), nullptr);
  EXPECT_EQ(main->GetTickerForm(), nullptr);
  NameTickerForm("");
}

}  // namespace
