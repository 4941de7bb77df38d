// The chart screen of the installation, every part a real process on 127.0.0.1: the form host
// opens the screen as the browser does and starts the channel manager, whose socket channel asks
// the test trading server; the server's price history fills the screen's data source and the
// chart bound to it.
#include <gtest/gtest.h>

#include <string>

#include "installed_screen.h"
#include "platform/surface.h"
#include "support/NoProcessLeftBehind.h"

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

// Pixels of exactly this colour (0xRRGGBB) inside the rectangle.
int CountColour(const CSurface& image, std::uint32_t rgb, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom && y < image.Height(); ++y)
    for (int x = left; x < right && x < image.Width(); ++x) n += (image.Row(y)[x] & 0xFFFFFF) == rgb;
  return n;
}

class ChartScreen : public e2e::InstalledScreenTest {
 protected:
  ChartScreen() : InstalledScreenTest("chart") {}
};

}  // namespace

TEST_F(ChartScreen, LoadsTheHistoryOfEachCodeFromTheServer) {
  // The screen asks as it opens; then the user asks for another code.
  e2e::ChildProcess host;
  ASSERT_TRUE(StartFormHost(host, "Form/Chart.xml", "chart",
                            "await Name Text 삼성전자 20000\n"
                            "await Status Text \"Daily, 601 bars\" 20000\n"
                            "click 92 21\nkey End Back Back Back Back Back Back\ntext 000660\n"
                            "click 266 21\nawait Name Text SK하이닉스 20000\n"));
  ASSERT_EQ(host.WaitExit(60000), 0) << e2e::ReadText(m_folder / "chart.log");
  EXPECT_GE(Counter("requests"), 2);

  auto image = CSurface::LoadPng((m_folder / "chart.png").c_str());
  ASSERT_NE(image, nullptr);
  // Rising and falling candles in the price pane (below the screen's top row, left of the axis).
  EXPECT_GT(CountColour(*image, 0xD80000, 0, 60, 690, 340), 500) << "rising candles";
  EXPECT_GT(CountColour(*image, 0x0040C8, 0, 60, 690, 340), 500) << "falling candles";
  // Volume sticks in the lower pane.
  EXPECT_GT(CountColour(*image, 0xE06060, 0, 360, 690, 480), 500) << "volume sticks";
  const std::string log = e2e::ReadText(m_folder / "chart.log");
  EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
}
