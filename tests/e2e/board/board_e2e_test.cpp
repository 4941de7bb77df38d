// The quote-board sample screen of the installation, every part a real process on 127.0.0.1: the
// form host opens the screen as the browser does and starts the channel manager, whose socket
// channel asks the test trading server; the board fills the screen's JSON data source and the grid
// bound to it, rising prices red and falling ones blue, and the screen's timer keeps asking.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "installed_screen.h"
#include "platform/cstring.h"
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

namespace {

// The installation's quote board with one addition to its script: after each reply the grid's
// tooltip tells whether the prices shown rise from row to row and, once the user sorted by a
// heading, how many replies came since.
void WriteWatchedBoard(const std::filesystem::path& inst) {
  const std::string bytes = e2e::ReadText(inst / "Form" / "Board.xml");
  std::u16string utf16((bytes.size() - 2) / 2, u'\0');
  std::memcpy(utf16.data(), bytes.data() + 2, utf16.size() * 2);  // past the byte-order mark
  std::string xml = CString::FromUtf16(utf16).str();
  xml = orvex::test::ReplaceAll(xml, "encoding=\"UTF-16\"", "encoding=\"UTF-8\"");
  const std::string watch = R"(

_board_received = BoardDS_OnReceived
sorted_at = None


def Quotes_OnSort(self, col, row):
    global sorted_at
    sorted_at = updates
    return ""


def BoardDS_OnReceived(self):
    _board_received(self)
    prices = [int(Quotes.GetText(2, row).replace(",", "")) for row in range(Quotes.Rows) if Quotes.GetText(2, row)]
    order = "rising" if prices == sorted(prices) else "as sent"
    Quotes.Tooltip = order if sorted_at is None else "%s %d after the sort" % (order, updates - sorted_at)
)";
  const std::size_t end = xml.rfind("]]>");
  ASSERT_NE(end, std::string::npos);
  xml.insert(end, watch);
  std::ofstream(inst / "Form" / "WatchedBoard.xml", std::ios::binary) << xml;
}

}  // namespace

TEST_F(BoardScreen, TheUsersSortStaysWhileTheTimerRefreshesTheBoard) {
  WriteWatchedBoard(m_folder / "inst");
  // The trader clicks the Price heading after the first reply, waits for two of the timer's
  // refreshes, then selects three names with a click and a Shift+click.
  const std::string shots = m_folder.string() + "/";
  e2e::ChildProcess host;
  ASSERT_TRUE(StartFormHost(host, "Form/WatchedBoard.xml", "watched",
                            "await Quotes Tooltip \"as sent\" 30000\n"
                            "png " + shots + "board-as-sent.png\n"
                            "click 250 50\nidle\n"
                            "png " + shots + "board-sorted.png\n"
                            "await Quotes Tooltip \"rising 2 after the sort\" 30000\n"
                            "click 150 111\nkeydown Shift\nclick 150 151\nkeyup Shift\nidle\n"
                            "png " + shots + "board-sorted-selected.png\n"
                            "await Quotes Tooltip \"rising 3 after the sort\" 30000\n"));
  ASSERT_EQ(host.WaitExit(60000), 0) << e2e::ReadText(m_folder / "watched.log");
  const std::string log = e2e::ReadText(m_folder / "watched.log");
  EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;

  // The picture after the last refresh: the sorted, selected, live board. The selected names
  // show dark text on the light selection colour.
  auto image = CSurface::LoadPng((m_folder / "watched.png").c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_GT(CountPixels(*image, 82, 102, 200, 158, [](int r, int g, int b) { return r + g + b < 200; }), 20)
      << "readable selected names";
  if (const char* keep = std::getenv("ORVEX_TEST_SHOTS"))
    for (const char* name : {"board-as-sent.png", "board-sorted.png", "board-sorted-selected.png", "watched.png"})
      std::filesystem::copy_file(m_folder / name, std::filesystem::path(keep) / name,
                                 std::filesystem::copy_options::overwrite_existing);
}
