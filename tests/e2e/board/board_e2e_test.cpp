// The quote-board sample screen of the installation, every part a real process on 127.0.0.1: the
// form host opens the screen as the browser does and starts the channel manager, whose socket
// channel asks the test trading server; the board fills the screen's JSON data source and the grid
// bound to it, rising prices red and falling ones blue, and the screen's timer keeps asking.
#include <gtest/gtest.h>

#include <string>

#include "installed_screen.h"
#include "platform/surface.h"
#include "support/NoProcessLeftBehind.h"

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

// Pixels inside the rectangle that `is` (given red, green and blue) picks out.
template <typename Is>
int CountPixels(const CSurface& image, int left, int top, int right, int bottom, Is is) {
  int n = 0;
  for (int y = top; y < bottom && y < image.Height(); ++y)
    for (int x = left; x < right && x < image.Width(); ++x) {
      const std::uint32_t p = image.Row(y)[x];
      n += is(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
    }
  return n;
}

class BoardScreen : public e2e::InstalledScreenTest {
 protected:
  BoardScreen() : InstalledScreenTest("board") {}
};

}  // namespace

TEST_F(BoardScreen, FillsTheGridFromTheServerAndStaysLive) {
  // The screen asks as it opens, then every two seconds; the third reply proves the timer's
  // requests reach the grid too. Then the user unticks Live.
  std::ofstream(m_folder / "board.events") << "await Status Text \"Live, 3 updates\" 30000\n"
                                              "await Quotes Rows 10 1000\n"
                                              "click 100 20\nidle\n";
  e2e::ChildProcess host;
  ASSERT_TRUE(host.Start({std::string(ORVEX_BIN_DIR) + "/formhost", "Form/Board.xml", "--config", "config.xml",
                          "--events", (m_folder / "board.events").string(), "--png", (m_folder / "Board.png").string(),
                          "--log", (m_folder / "formhost.log").string()},
                         (m_folder / "inst").string()));
  ASSERT_EQ(host.WaitExit(60000), 0) << e2e::ReadText(m_folder / "formhost.log");
  EXPECT_GE(Counter("requests"), 3);

  auto image = CSurface::LoadPng((m_folder / "Board.png").c_str());
  ASSERT_NE(image, nullptr);
  // Prices and changes in red or blue: the grid's price and change columns below its heading.
  const int red = CountPixels(*image, 210, 62, 400, 250, [](int r, int g, int b) { return r > 150 && g < 90 && b < 90; });
  const int blue = CountPixels(*image, 210, 62, 400, 250, [](int r, int g, int b) { return b > 150 && r < 90; });
  EXPECT_GT(red + blue, 200) << "coloured prices";
  // Every row of the names column holds text: dark pixels in each of the ten rows.
  for (int row = 0; row < 10; ++row)
    EXPECT_GT(CountPixels(*image, 82, 62 + 20 * row, 200, 80 + 20 * row, [](int r, int g, int b) { return r + g + b < 200; }), 10)
        << "row " << row;
  const std::string log = e2e::ReadText(m_folder / "formhost.log");
  EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
}
