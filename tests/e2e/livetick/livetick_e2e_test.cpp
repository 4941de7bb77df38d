// The real-time controls end to end, every part a real process on 127.0.0.1: the channel manager
// runs first, so that the form's real-time window finds it when the form host loads the screen.
// The installation's quote board registers the codes of its reply and takes the test trading
// server's pushes into its price, change and volume cells, marking the changed ones; closing it
// releases the codes at the server, opening it again registers them again, and a restarted server
// gets them back from the channel. A screen of its own shows the same with a CAT data source whose
// script registers its code as well (the server still sees one registration).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "child_process.h"
#include "installed_screen.h"
#include "platform/surface.h"
#include "platform/win.h"
#include "running_manager.h"
#include "support/NoProcessLeftBehind.h"

namespace fs = std::filesystem;

namespace {

auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

// The push record of the test server's format "count|code|price|sequence|": its code is the key,
// its price is written into the bound price of the rows of that code.
const char kPushDefinition[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<definition Name="Tick" Description="a pushed price">
	<output>
		<record Name="Tick" Single="1">
			<field Name="Code" Type="1" Length="6" Binding="KeyField" />
			<field Name="Price" Type="2" Length="8" Binding="Price" />
			<field Name="Seq" Type="2" Length="8" Binding="Seq" />
		</record>
	</output>
</definition>
)";

// A code, a Send button, the quote request, the real-time control bound to the quote's code and
// price, a grid showing them and a status line the script writes.
const std::string kScreen = e2e::QuoteScreen("Live", 200, R"(			<Livetick Name="RT" Left="300" Top="30" Width="48" Height="20" RealType="1">
				<binds>
					<bind key="KeyField" value="QuoteDS.Quote.Code" />
					<bind key="Price" value="QuoteDS.Quote.Price" />
				</binds>
			</Livetick>
)",
                                             e2e::BoardAndStatus(1, "Code", "Price", "QuoteDS.Quote.Code",
                                                                 "QuoteDS.Quote.Price"),
                                             R"(def QuoteDS_OnReceived(self):
    RT.RegRealTime("S12", Board.GetText(0, 0))
    Status.Text = "Registered %s at %s" % (Board.GetText(0, 0), Board.GetText(1, 0))


def RT_OnAfterLivetick(self, strType, strKey):
    Status.Text = "%s %s pushed %s" % (strType, strKey, Board.GetText(1, 0))
)");

// A screen in the form host (the installation's quote board, Form/Board.xml, unless a test writes
// another), with the channel manager and the test trading server. Its real-time control RT takes pushes of the key S12 (Data/Request/
// BoardTick.xml), parsed as the board's JSON data source parses: {"Tick": {"Code": ...}}.
class LiveTest : public e2e::InstalledScreenTest {
 protected:
  LiveTest() : InstalledScreenTest("livetick") {}

  void SetUp() override {
    InstalledScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_manager.Start((m_folder / "inst").string(), m_area + " screen test " + std::to_string(getpid())))
        << "the channel manager did not start";
  }

  // Quote pushes (key "S12") are read with `definition` instead of the installation's own.
  void UsePushDefinition(const char* definition) {
    const fs::path inst = m_folder / "inst";
    std::ofstream(inst / "Data" / "Request" / "Tick.xml") << definition;
    std::string config = e2e::ReadText(inst / "config.xml");
    config = orvex::test::ReplaceAll(config, R"(<Value Key="Files">,BoardTick.xml,)", "<Value Key=\"Files\">,Tick.xml,");
    std::ofstream(inst / "config.xml", std::ios::trunc) << config;
  }

  void TearDown() override {
    m_manager.Stop();
    InstalledScreenTest::TearDown();
  }

  // Opens the screen in a form host that plays `events` and then closes it; its log and last
  // picture are `name`.log and `name`.png.
  void Open(e2e::ChildProcess& host, const std::string& name, const std::string& events,
            const char* screen = "Form/Board.xml") {
    ASSERT_TRUE(StartFormHost(host, screen, name, events));
  }

  void Close(e2e::ChildProcess& host, const std::string& name) {
    ASSERT_EQ(host.WaitExit(60000), 0) << e2e::ReadText(m_folder / (name + ".log"));
    const std::string log = e2e::ReadText(m_folder / (name + ".log"));
    EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
  }

  // The server's answer to `command`.
  std::string Server(const std::string& command, int ms = 35000) {
    m_server.WriteLine(command);
    return m_server.WaitLine([](const std::string& l) { return l.rfind("ok ", 0) == 0 || l.rfind("error ", 0) == 0; }, ms);
  }

  void Push(const char* code, int price, int change, int volume) {
    char text[200];
    // With the best bid and ask, as the server's quote pushes carry them.
    std::snprintf(text, sizeof text,
                  R"(push S 12 {"Tick":{"Code":"%s","Price":%d,"Change":%d,"Volume":%d,"Bid1":%d,"Ask1":%d}})", code,
                  price, change, volume, price, price + 100);
    ASSERT_EQ(Server(text).rfind("ok", 0), 0u) << text;
  }

  // The board's ten codes registered at the server (once each).
  void AwaitRegistrations() {
    ASSERT_EQ(Server("wait registrations >= 10 30").rfind("ok", 0), 0u) << "the board's codes were not registered";
    EXPECT_EQ(Counter("duplicate_adds"), 0);
  }

  e2e::RunningManager m_manager;
};

class LiveBoard : public LiveTest {};

class LiveScreen : public LiveTest {
 protected:
  void SetUp() override {
    LiveTest::SetUp();
    if (HasFatalFailure()) return;
    const fs::path inst = m_folder / "inst";
    std::ofstream(inst / "Form" / "Live.xml") << kScreen;
    // The push key "S12" (the type of registration number 12) is read with the Tick definition.
    UsePushDefinition(kPushDefinition);
  }
};

}  // namespace

TEST_F(LiveScreen, PushesForTheRegisteredCodeChangeTheGridAndClosingUnregisters) {
  e2e::ChildProcess host;
  Open(host, "live",
       e2e::TypeCodeAndSend("005930") +
       "await Status Text \"Registered 005930 at 70000\" 15000\npng registered.png\n"
       "await Status Text \"S12 005930 pushed 12346\" 30000\n",
       "Form/Live.xml");
  // One key added at the server, then pushes for it and for a code the screen lacks. The pushes
  // wait for the host to have read the registration's line: the first of them rewrites it.
  ASSERT_EQ(Server("wait registrations >= 1 20").rfind("ok", 0), 0u) << "no key registered";
  ASSERT_FALSE(host.WaitLineWith("registered.png", 35000).empty()) << e2e::ReadText(m_folder / "live.log");
  for (const char* push : {"000001|005930|12345|1|", "000001|000660|99999|2|", "000001|005930|12346|3|"})
    ASSERT_EQ(Server(std::string("push S 12 ") + push).rfind("ok", 0), 0u);
  Close(host, "live");

  // The screen closed with the form host: its control's key is deleted at the server.
  EXPECT_EQ(Server("wait registrations == 0 30").rfind("ok", 0), 0u);
  EXPECT_EQ(Counter("unknown_deletes"), 0);
}

namespace {

// The board's first reply, then Live unticked so that no later reply rewrites pushed cells; the
// picture says to the test that pushes may come.
const std::string kOpenQuietly = "await Status Text \"Live, 1 updates\" 20000\nclick 100 20\nidle\npng opened.png\n";

// The grid's body cells: columns 0 to 6 from x 9 (widths 70, 130, 90, 80, 90, 85, 85), rows of
// 20 pixels below the heading row.
struct CellBox {
  int left, top, right, bottom;
};
CellBox Cell(int col, int row) {
  static const int widths[] = {70, 130, 90, 80, 90, 85, 85};
  int left = 9;
  for (int c = 0; c < col; ++c) left += widths[c];
  return {left + 2, 62 + 20 * row, left + widths[col] - 2, 80 + 20 * row};
}

// Whether the cell shows the change mark: most of its pixels in the mark's colour.
bool Marked(const CSurface& image, int col, int row, std::uint32_t mark) {
  const CellBox box = Cell(col, row);
  int hits = 0, all = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x, ++all) hits += (image.Row(y)[x] & 0xFFFFFF) == mark;
  return hits * 2 > all;
}

}  // namespace

TEST_F(LiveBoard, PushesChangeAndMarkOnlyTheirCodesCellsAndTheCodesFollowTheScreen) {
  const auto picture = [&](const char* name) { return "png " + (m_folder / name).string() + "\n"; };
  e2e::ChildProcess host;
  Open(host, "first",
       kOpenQuietly + "await Status Text \"Pushed 005930 at 71,000 (1)\" 30000\n" + picture("pushed.png") +
           "pump 700\n" + picture("settled.png") + "await Status Text \"Pushed 005930 at 71,000 (2)\" 30000\n" +
           picture("again.png"));
  AwaitRegistrations();
  ASSERT_FALSE(host.WaitLineWith("opened.png", 35000).empty()) << e2e::ReadText(m_folder / "first.log");
  Push("005930", 71000, 1000, 999990);
  ASSERT_FALSE(host.WaitLineWith("settled.png", 35000).empty()) << e2e::ReadText(m_folder / "first.log");
  // A code the board lacks, then the board's code with its price and change as they are.
  Push("373220", 99999, 9999, 9999);
  Push("005930", 71000, 1000, 999999);
  ASSERT_FALSE(host.WaitLineWith("again.png", 35000).empty()) << e2e::ReadText(m_folder / "first.log");
  Close(host, "first");

  auto pushed = CSurface::LoadPng((m_folder / "pushed.png").c_str());
  auto settled = CSurface::LoadPng((m_folder / "settled.png").c_str());
  auto again = CSurface::LoadPng((m_folder / "again.png").c_str());
  ASSERT_TRUE(pushed && settled && again);
  // The mark's colour: the price cell of the pushed row, against the one below it.
  const CellBox price = Cell(2, 0);
  const std::uint32_t mark = pushed->Row(price.top + 1)[price.left + 1] & 0xFFFFFF;
  const std::uint32_t plain = pushed->Row(price.top + 21)[price.left + 1] & 0xFFFFFF;
  ASSERT_NE(mark, plain) << "the pushed price shows no mark";
  for (int col = 0; col < 7; ++col)
    for (int row = 0; row < 10; ++row) {
      SCOPED_TRACE("cell " + std::to_string(col) + "," + std::to_string(row));
      // Price, change, volume, bid and ask of 005930 marked after the first push, and no mark
      // three grid ticks later; after the third push only the volume, the one value that changed
      // (the push of 373220 touched nothing).
      EXPECT_EQ(Marked(*pushed, col, row, mark), row == 0 && col >= 2 && col <= 6);
      EXPECT_FALSE(Marked(*settled, col, row, mark));
      EXPECT_EQ(Marked(*again, col, row, mark), row == 0 && col == 4);
    }

  // Closed: the codes are released at the server. Opened again (the form host ends the channel
  // manager as the browser does, so a new one serves it): registered again, and pushes reach
  // the new screen.
  ASSERT_EQ(Server("wait deletes >= 10 30").rfind("ok", 0), 0u) << "the closed board's codes stay registered";
  EXPECT_EQ(Counter("unknown_deletes"), 0);
  ASSERT_EQ(Server("wait registrations == 0 30").rfind("ok", 0), 0u);
  m_manager.Stop();
  ASSERT_TRUE(m_manager.Start((m_folder / "inst").string(), m_area + " screen test " + std::to_string(getpid())));
  e2e::ChildProcess reopened;
  Open(reopened, "second", kOpenQuietly + "await Status Text \"Pushed 000660 at 121,000 (1)\" 30000\n");
  AwaitRegistrations();
  ASSERT_FALSE(reopened.WaitLineWith("opened.png", 35000).empty()) << e2e::ReadText(m_folder / "second.log");
  Push("000660", 121000, 1000, 5000);
  Close(reopened, "second");
}

TEST_F(LiveBoard, ARestartedServerGetsTheCodesBackAndTheCellsGoOnUpdating) {
  e2e::ChildProcess host;
  Open(host, "board",
       kOpenQuietly + "await Status Text \"Pushed 035420 at 211,000 (1)\" 30000\npng applied.png\n"
       "await Status Text \"Pushed 035420 at 212,000 (2)\" 60000\n");
  AwaitRegistrations();
  ASSERT_FALSE(host.WaitLineWith("opened.png", 35000).empty()) << e2e::ReadText(m_folder / "board.log");
  Push("035420", 211000, 1000, 100);
  // The restarted server knows no code; the channel reconnects and replays its table.
  ASSERT_FALSE(host.WaitLineWith("applied.png", 35000).empty()) << e2e::ReadText(m_folder / "board.log");
  ASSERT_EQ(Server("restart").rfind("ok", 0), 0u);
  ASSERT_EQ(Server("wait accepted >= 2 30").rfind("ok", 0), 0u) << "the channel did not connect again";
  AwaitRegistrations();
  Push("035420", 212000, 2000, 200);
  Close(host, "board");
}

namespace {

// Trade ticks: the insert control puts every push of the quote's code on top of the quote's tick
// list; the rolling control writes them round a ring of three rows of a second source. Pushes are
// read with the installation's board push definition, in the CAT form of the quote's source.
const std::string kTradesScreen = e2e::QuoteScreen("Trades", 260, R"(			<Cat Name="RingDS" Left="300" Top="30" Width="48" Height="20" DefFile="Quote.xml" Service="CATQ">
			</Cat>
			<LivetickInsert Name="Ins" Left="300" Top="52" Width="48" Height="20" RealType="1" RealTimer="0">
				<binds>
					<bind key="KeyField" value="QuoteDS.Quote.Code" />
					<bind key="BaseRecordField" value="QuoteDS.Ticks.Price" />
					<bind key="Price" value="QuoteDS.Ticks.Price" />
				</binds>
			</LivetickInsert>
			<LivetickRolling Name="Roll" Left="300" Top="74" Width="48" Height="20" RealType="1" RealTimer="0" RollingCount="3">
				<binds>
					<bind key="KeyField" value="QuoteDS.Quote.Code" />
					<bind key="Price" value="RingDS.Ticks.Price" />
				</binds>
			</LivetickRolling>
)", R"(			<Grid Name="Ticks" Left="12" Top="44" Width="130" Height="170" Cols="1" Rows="1">
				<binds>
					<bind key="0;0;Text" value="QuoteDS.Ticks.Price" />
				</binds>
			</Grid>
			<Grid Name="Ring" Left="150" Top="44" Width="130" Height="170" Cols="1" Rows="1">
				<binds>
					<bind key="0;0;Text" value="RingDS.Ticks.Price" />
				</binds>
			</Grid>
			<Label Name="Status" Left="12" Top="220" Width="336" Height="22" Text="Asking">
			</Label>
			<Label Name="Rolled" Left="12" Top="240" Width="336" Height="20" Text="">
			</Label>
)", R"(def QuoteDS_OnReceived(self):
    # The rolling control was hooked to the quote last: the reply registers its code for it.
    # The insert control asks for the same code itself; the server sees one registration.
    Ins.RegRealTime("S12", Code.Text)
    Status.Text = "%d ticks" % Ticks.Rows


def Ins_OnAfterLivetick(self, strType, strKey):
    Status.Text = "%d ticks, top %s" % (Ticks.Rows, Ticks.GetText(0, 0))


def Roll_OnAfterLivetick(self, strType, strKey):
    Ring.Update()
    Rolled.Text = ",".join(Ring.GetText(0, row) for row in range(Ring.Rows))
)");

}  // namespace

TEST_F(LiveTest, InsertedTradeTicksGoOnTopAndTheRollingRingKeepsTheLastThree) {
  std::ofstream(m_folder / "inst" / "Form" / "Trades.xml") << kTradesScreen;
  // Trade pushes of code, price, change and volume.
  UsePushDefinition(R"(<?xml version="1.0" encoding="UTF-8"?>
<definition Name="Tick" Description="a pushed trade">
	<output>
		<record Name="Tick" Single="1">
			<field Name="Code" Type="1" Length="6" Binding="KeyField" />
			<field Name="Price" Type="2" Length="10" Binding="Price" />
			<field Name="Change" Type="2" Length="10" Binding="Change" />
			<field Name="Volume" Type="2" Length="12" Binding="Volume" />
		</record>
	</output>
</definition>
)");
  e2e::ChildProcess host;
  Open(host, "trades",
       e2e::TypeCodeAndSend("005930") +
       "await Status Text \"3 ticks\" 20000\npng registered.png\n"
       "await Status Text \"7 ticks, top 4\" 30000\n"
       "await Rolled Text \"4,2,3\" 5000\n",
       "Form/Trades.xml");
  ASSERT_EQ(Server("wait registrations >= 1 30").rfind("ok", 0), 0u);
  ASSERT_FALSE(host.WaitLineWith("registered.png", 35000).empty()) << e2e::ReadText(m_folder / "trades.log");
  for (int price = 1; price <= 4; ++price)
    ASSERT_EQ(Server("push S 12 000001|005930|" + std::to_string(price) + "|0|0|").rfind("ok", 0), 0u);
  Close(host, "trades");

  // The tick list shows its seven rows (rows of 18 pixels below the heading), not the three the
  // reply brought: the insert's full update reached the grid.
  auto image = CSurface::LoadPng((m_folder / "trades.png").c_str());
  ASSERT_NE(image, nullptr);
  const auto darkPixels = [&](int row) {
    int n = 0;
    for (int y = 67 + 18 * row; y < 77 + 18 * row; ++y)
      for (int x = 14; x < 86; ++x) n += (image->Row(y)[x] & 0xFF) + ((image->Row(y)[x] >> 8) & 0xFF) < 200;
    return n;
  };
  for (int row = 0; row < 7; ++row) EXPECT_GT(darkPixels(row), 0) << "row " << row;
  EXPECT_EQ(darkPixels(7), 0);
}
