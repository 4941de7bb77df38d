// The quote-board sample screen of the installation, every part a real process on 127.0.0.1: the
// form host opens the screen as the browser does and starts the channel manager, whose socket
// channel asks the test trading server; the board fills the screen's JSON data source and the grid
// bound to it, rising prices red and falling ones blue, and the screen's timer keeps asking.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "child_process.h"
#include "platform/surface.h"
#include "support/NoProcessLeftBehind.h"

namespace fs = std::filesystem;

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

class BoardScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::absolute(fs::path("e2e_board") / ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    fs::copy(fs::path(ORVEX_SOURCE_DIR) / "dist", m_folder / "inst", fs::copy_options::recursive);
    ASSERT_TRUE(m_server.Start({"/usr/bin/python3", std::string(ORVEX_SOURCE_DIR) + "/tools/trading-server/trading_server.py",
                                "--port", "0", "--keys-from", (m_folder / "inst" / "config.xml").string(),
                                "--exit-on-eof", "-q"}));
    const std::string port = m_server.WaitLine([](const std::string&) { return true; });
    ASSERT_FALSE(port.empty()) << "the trading server did not start";
    std::string config = ReadText(m_folder / "inst" / "config.xml");
    config = std::regex_replace(config, std::regex(R"(<Value Key="Brevant">[^<]*<)"),
                                "<Value Key=\"Brevant\">Board screen test " + std::to_string(getpid()) + "<");
    config = std::regex_replace(config, std::regex(R"(<Value Key="Port">9100<)"), "<Value Key=\"Port\">" + port + "<");
    std::ofstream(m_folder / "inst" / "config.xml", std::ios::trunc) << config;
  }

  void TearDown() override {
    m_server.WriteLine("quit");
    m_server.WaitExit(5000);
    // A failed run keeps its folder (picture, logs) to look at.
    if (!HasFailure()) fs::remove_all(m_folder.parent_path());
  }

  fs::path m_folder;
  e2e::ChildProcess m_server;
};

}  // namespace

TEST_F(BoardScreen, FillsTheGridFromTheServerAndStaysLive) {
  // The screen asks as it opens, then every two seconds; the third reply proves the timer's
  // requests reach the grid too. Unticking Live stops the asking.
  std::ofstream(m_folder / "board.events") << "await Status Text \"Live, 3 updates\" 30000\n"
                                              "await Quotes Rows 10 1000\n"
                                              "click 100 20\nidle\n";
  e2e::ChildProcess host;
  ASSERT_TRUE(host.Start({std::string(ORVEX_BIN_DIR) + "/formhost", "Form/Board.xml", "--config", "config.xml",
                          "--events", (m_folder / "board.events").string(), "--png", (m_folder / "Board.png").string(),
                          "--log", (m_folder / "formhost.log").string()},
                         (m_folder / "inst").string()));
  ASSERT_EQ(host.WaitExit(60000), 0) << ReadText(m_folder / "formhost.log");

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
  const std::string log = ReadText(m_folder / "formhost.log");
  EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
}
