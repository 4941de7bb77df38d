// The real-time update control end to end, every part a real process on 127.0.0.1: the channel
// manager runs first, so that the form's real-time window finds it when the form host loads the
// screen; the screen's quote reply fills a grid, its script registers the code with the control,
// and the test trading server's pushes for that code reach the grid's price through the manager
// and the socket channel. Closing the screen deletes the registration at the server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "child_process.h"
#include "installed_screen.h"
#include "running_manager.h"
#include "platform/win.h"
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
const char kScreen[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Form Name="Live" Left="0" Top="0" Width="360" Height="200" Title="Live" ScriptLanguage="0">
	<controls>
		<self >
			<Cat Name="QuoteDS" Left="300" Top="8" Width="48" Height="20" DefFile="Quote.xml" Service="CATQ">
			</Cat>
			<Livetick Name="RT" Left="300" Top="30" Width="48" Height="20" RealType="1">
				<binds>
					<bind key="KeyField" value="QuoteDS.Quote.Code" />
					<bind key="Price" value="QuoteDS.Quote.Price" />
				</binds>
			</Livetick>
			<Edit Name="Code" Left="12" Top="12" Width="120" Height="22" TabOrder="1">
				<binds>
					<bind key="TextField" value="QuoteDS.In.Code" />
				</binds>
			</Edit>
			<Button Name="Send" Left="144" Top="12" Width="60" Height="22" Text="Send" TabOrder="2">
			</Button>
			<Grid Name="Board" Left="12" Top="44" Width="336" Height="120" Cols="2" Rows="1">
				<cells>
					<column>0,1</column>
					<coldefault col="0"  row="0" width="90" />
					<coldefault col="1"  row="0" width="120" />
					<cell col="0"  row="-1" text="Code" />
					<cell col="1"  row="-1" text="Price" />
				</cells>
				<binds>
					<bind key="0;0;Text" value="QuoteDS.Quote.Code" />
					<bind key="1;0;Text" value="QuoteDS.Quote.Price" />
				</binds>
			</Grid>
			<Label Name="Status" Left="12" Top="172" Width="336" Height="22" Text="Press Send">
			</Label>
		</self>
	</controls>
	<script>
<![CDATA[
def Send_OnClick(self):
    QuoteDS.SendAndReceive(0)


def QuoteDS_OnReceived(self):
    RT.RegRealTime("S12", Board.GetText(0, 0))
    Status.Text = "Registered %s at %s" % (Board.GetText(0, 0), Board.GetText(1, 0))


def RT_OnAfterLivetick(self, strType, strKey):
    Status.Text = "%s %s pushed %s" % (strType, strKey, Board.GetText(1, 0))
]]>
	</script>
</Form>
)";

class LiveScreen : public e2e::InstalledScreenTest {
 protected:
  LiveScreen() : InstalledScreenTest("livetick") {}

  void SetUp() override {
    InstalledScreenTest::SetUp();
    if (HasFatalFailure()) return;
    const fs::path inst = m_folder / "inst";
    std::ofstream(inst / "Form" / "Live.xml") << kScreen;
    std::ofstream(inst / "Data" / "Request" / "Tick.xml") << kPushDefinition;
    // The push key "S12" (the type of registration number 12) is read with the Tick definition.
    std::string config = e2e::ReadText(inst / "config.xml");
    config = std::regex_replace(config, std::regex(R"(<Value Key="Keys">0<)"), "<Value Key=\"Keys\">0,S12<");
    config = std::regex_replace(config, std::regex(R"(<Value Key="Values">None<)"), "<Value Key=\"Values\">None,Tick<");
    config = std::regex_replace(config, std::regex(R"(<Value Key="Files"><)"), "<Value Key=\"Files\">,Tick.xml<");
    std::ofstream(inst / "config.xml", std::ios::trunc) << config;
    ASSERT_TRUE(m_manager.Start(inst.string(), m_area + " screen test " + std::to_string(getpid())))
        << "the channel manager did not start";
  }

  void TearDown() override {
    m_manager.Stop();
    InstalledScreenTest::TearDown();
  }

  e2e::RunningManager m_manager;
};

}  // namespace

TEST_F(LiveScreen, PushesForTheRegisteredCodeChangeTheGridAndClosingUnregisters) {
  std::ofstream(m_folder / "live.events") << "click 40 23\ntext 005930\nidle\nclick 174 23\n"
                                             "await Status Text \"Registered 005930 at 70000\" 15000\n"
                                             "await Status Text \"S12 005930 pushed 12346\" 30000\n";
  e2e::ChildProcess host;
  ASSERT_TRUE(host.Start({std::string(ORVEX_BIN_DIR) + "/formhost", "Form/Live.xml", "--config", "config.xml",
                          "--events", (m_folder / "live.events").string(), "--png", (m_folder / "Live.png").string(), "--log", (m_folder / "formhost.log").string()},
                         (m_folder / "inst").string()));
  // One key added at the server, then pushes for it and for a code the screen lacks.
  m_server.WriteLine("wait registrations >= 1 20");
  EXPECT_NE(m_server.WaitLineWith("ok wait", 25000).find("ok wait"), std::string::npos) << "no key registered";
  m_server.WriteLine("push S 12 000001|005930|12345|1|");
  m_server.WriteLine("push S 12 000001|000660|99999|2|");
  m_server.WriteLine("push S 12 000001|005930|12346|3|");
  ASSERT_EQ(host.WaitExit(60000), 0) << e2e::ReadText(m_folder / "formhost.log");

  // The screen closed with the form host: its control's key is deleted at the server.
  m_server.WriteLine("wait registrations == 0 30");
  EXPECT_NE(m_server.WaitLineWith("ok wait", 35000).find("ok wait"), std::string::npos);
  EXPECT_EQ(Counter("unknown_deletes"), 0);
  const std::string log = e2e::ReadText(m_folder / "formhost.log");
  EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
}
