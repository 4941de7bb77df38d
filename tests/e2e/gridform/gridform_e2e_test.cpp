// A screen with a form grid, every part a real process on 127.0.0.1: the form host opens it as
// the browser does and starts the channel manager, whose socket channel asks the test trading
// server. The reply fills the CAT data source and the grid bound to it by "col;row;Name" keys;
// the screen's Python script hears the grid's double clicks and heading sorts and sets cells
// through the cell object; the grid's <cells> block survives the form being saved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "child_process.h"
#include "installed_screen.h"
#include "running_manager.h"
#include "platform/surface.h"
#include "support/NoProcessLeftBehind.h"

namespace fs = std::filesystem;

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

using e2e::ReadText;

// The UTF-16LE text of a saved form as UTF-8 (the form's texts here are ASCII and Korean).
std::string FromUtf16(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned code = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

// The screen: a code, a Send button, the CAT data source of the quote request, a status line and
// a grid of two columns whose first column runs down the ticks and whose second shows the name.
const std::string kScreen = e2e::QuoteScreen("Ticks", 200, "",
                                              e2e::BoardAndStatus(2, "Tick &amp; &lt;price&gt;", "&quot;Name&quot;",
                                                                  "QuoteDS.Ticks.Price", "QuoteDS.Quote.Name"),
                                              R"(def QuoteDS_OnReceived(self):
    Status.Text = "Received"


def Board_OnBodyDoubleClicked(self, col, row):
    cell = self.GetCell(col, row)
    cell.BackColor = "#FFD700"
    Status.Text = "Picked %s" % self.GetText(col, row)


def Board_OnSort(self, col, row):
    Status.Text = "Sorted %d" % col
    return False
)");

class GridScreen : public e2e::InstalledScreenTest {
 protected:
  GridScreen() : InstalledScreenTest("gridform") {}

  void SetUp() override {
    InstalledScreenTest::SetUp();
    if (HasFatalFailure()) return;
    std::ofstream(m_folder / "inst" / "Form" / "Ticks.xml") << kScreen;
    ASSERT_TRUE(m_manager.Start((m_folder / "inst").string(), m_area + " screen test " + std::to_string(getpid())))
        << "the channel manager did not start";
  }

  void TearDown() override {
    EXPECT_GE(m_manager.Stop(), 0) << "the channel manager did not end";
    InstalledScreenTest::TearDown();
  }

  e2e::RunningManager m_manager;
};

}  // namespace

TEST_F(GridScreen, TheReplyFillsTheBoundGridAndTheScriptHearsIt) {
  // Grid rows are 18 pixels high under an 18-pixel heading; the grid starts at (12, 44) inside
  // its one-pixel border. The ticks arrive as 70100, 70000, 69900. The first column starts as the
  // sort column, ascending: its first heading click sorts it down, the second up.
  e2e::ChildProcess host;
  ASSERT_TRUE(StartFormHost(host, "Form/Ticks.xml", "ticks",
                            e2e::TypeCodeAndSend("005930") +
                                "await Status Text Received 15000\n"
                                "await Board Rows 3\n"
                                "dblclick 50 91\n"
                                "await Status Text \"Picked 70000\"\n"
                                "click 40 54\n"
                                "await Status Text \"Sorted 0\"\n"
                                "click 60 54\n"
                                "dblclick 50 73\n"
                                "await Status Text \"Picked 69900\"\n",
                            {"--save", (m_folder / "Saved.xml").string()}));
  ASSERT_EQ(host.WaitExit(60000), 0) << ReadText(m_folder / "ticks.log");

  auto image = CSurface::LoadPng((m_folder / "ticks.png").c_str());
  ASSERT_NE(image, nullptr);
  // The cell double-clicked first took the colour its handler gave it (the one clicked last is
  // the current cell, drawn as selected); the third row kept its own.
  EXPECT_EQ(image->GetPixel(90, 93), RGB(0xFF, 0xD7, 0x00));
  EXPECT_NE(image->GetPixel(90, 111), RGB(0xFF, 0xD7, 0x00));

  // The saved screen keeps the grid's block, its texts escaped as they were.
  const std::string saved = FromUtf16(ReadText(m_folder / "Saved.xml"));
  // The heading keeps the sort arrow of the last sort.
  EXPECT_NE(saved.find("<cell col=\"0\"  row=\"-1\" text=\"Tick &amp; &lt;price&gt;\" celltype=\"4\" />"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<cell col=\"0\"  row=\"0\" backcolor=\"#FFD700\" />"), std::string::npos);
  EXPECT_NE(saved.find("<cell col=\"1\"  row=\"-1\" text=\"&quot;Name&quot;\" />"), std::string::npos);
  EXPECT_NE(saved.find("<bind key=\"0;0;Text\" value=\"QuoteDS.Ticks.Price\" />"), std::string::npos);
  const std::string log = ReadText(m_folder / "ticks.log");
  EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
}
