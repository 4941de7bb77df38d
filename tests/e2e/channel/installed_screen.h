// The fixture of the end-to-end tests of the installation's sample screens: a copy of dist/ in
// the test's folder whose configuration points the channel manager at a test trading server
// started on 127.0.0.1, with that server's counters. A failed run keeps its folder to look at.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_process.h"
#include "support/ConfigText.h"
#include "support/ShippedUserData.h"

namespace e2e {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A test screen that asks the test server for a quote: the CAT data source QuoteDS of the quote
// request, then the screen's own `sources` (controls read before the rest), a Code edit bound to
// the request's code, a Send button that sends it, the screen's own `controls` and its Python
// `script` after the Send handler.
inline std::string QuoteScreen(const std::string& name, int height, const std::string& sources,
                               const std::string& controls, const std::string& script) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<Form Name=")" + name + R"(" Left="0" Top="0" Width="360" Height=")" + std::to_string(height) + R"(" Title=")" + name +
         R"(" ScriptLanguage="0">
	<controls>
		<self >
			<Cat Name="QuoteDS" Left="300" Top="8" Width="48" Height="20" DefFile="Quote.xml" Service="CATQ">
			</Cat>
)" + sources + R"(			<Edit Name="Code" Left="12" Top="12" Width="120" Height="22" TabOrder="1">
				<binds>
					<bind key="TextField" value="QuoteDS.In.Code" />
				</binds>
			</Edit>
			<Button Name="Send" Left="144" Top="12" Width="60" Height="22" Text="Send" TabOrder="2">
			</Button>
)" + controls + R"(		</self>
	</controls>
	<script>
<![CDATA[
def Send_OnClick(self):
    QuoteDS.SendAndReceive(0)


)" + script + R"(]]>
	</script>
</Form>
)";
}

// The quote screen's usual body: a grid "Board" of two columns (90 and 120 pixels wide) and
// `rows` rows below the Code edit, with its two headings (XML-escaped) and the values bound to
// the cells of its first row, and the label "Status" below it.
inline std::string BoardAndStatus(int rows, const std::string& heading0, const std::string& heading1,
                                  const std::string& bind0, const std::string& bind1) {
  return R"(			<Grid Name="Board" Left="12" Top="44" Width="336" Height="120" Cols="2" Rows=")" + std::to_string(rows) +
         R"(">
				<cells>
					<column>0,1</column>
					<coldefault col="0"  row="0" width="90" />
					<coldefault col="1"  row="0" width="120" />
					<cell col="0"  row="-1" text=")" + heading0 + R"(" />
					<cell col="1"  row="-1" text=")" + heading1 + R"(" />
				</cells>
				<binds>
					<bind key="0;0;Text" value=")" + bind0 + R"(" />
					<bind key="1;0;Text" value=")" + bind1 + R"(" />
				</binds>
			</Grid>
			<Label Name="Status" Left="12" Top="172" Width="336" Height="22" Text="Press Send">
			</Label>
)";
}

// The form-host events that type `code` into a quote screen's Code edit and press Send.
inline std::string TypeCodeAndSend(const std::string& code) {
  return "click 40 23\ntext " + code + "\nidle\nclick 174 23\n";
}

class InstalledScreenTest : public ::testing::Test {
 protected:
  // `area` names the folder of the suite's runs and the channel manager's window.
  explicit InstalledScreenTest(std::string area) : m_area(std::move(area)) {}

  void SetUp() override {
    namespace fs = std::filesystem;
    // A folder of this run's own: two runs of one build side by side must not share one.
    m_folder = fs::absolute(fs::path("e2e_" + m_area + "-" + std::to_string(getpid())) /
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    // A copy of the installation, so that its log and user files stay in the test's folder.
    fs::copy(fs::path(ORVEX_SOURCE_DIR) / "dist", m_folder / "inst", fs::copy_options::recursive);
    orvex::test::ForgetWhatRunsWrote(m_folder / "inst" / "UserData");
    ASSERT_TRUE(m_server.Start({"/usr/bin/python3", std::string(ORVEX_SOURCE_DIR) + "/tools/trading-server/trading_server.py",
                                "--port", "0", "--keys-from", (m_folder / "inst" / "config.xml").string(),
                                "--exit-on-eof", "-q"}));
    const std::string port = m_server.WaitLine([](const std::string&) { return true; });
    ASSERT_FALSE(port.empty()) << "the trading server did not start";
    // The channel manager the form host starts reads this configuration from its working folder.
    std::string config = ReadText(m_folder / "inst" / "config.xml");
    config = orvex::test::SetConfigValue(config, "Brevant", m_area + " screen test " + std::to_string(getpid()));
    config = orvex::test::ReplaceAll(config, R"(<Value Key="Port">9100<)", "<Value Key=\"Port\">" + port + "<");
    std::ofstream(m_folder / "inst" / "config.xml", std::ios::trunc) << config;
  }

  void TearDown() override {
    m_server.WriteLine("quit");
    m_server.WaitExit(5000);
    if (!HasFailure()) std::filesystem::remove_all(m_folder.parent_path());
  }

  // Starts the form host in the installation on `screen` (a path below it), playing `events`;
  // `name` names its events file, its log (`name`.log) and its last picture (`name`.png).
  // `extra` are further arguments ("--save", path).
  bool StartFormHost(ChildProcess& host, const std::string& screen, const std::string& name, const std::string& events,
                     std::vector<std::string> extra = {}) {
    std::ofstream(m_folder / (name + ".events")) << events;
    std::vector<std::string> args = {std::string(ORVEX_BIN_DIR) + "/formhost", screen, "--config", "config.xml",
                                     "--events", (m_folder / (name + ".events")).string(),
                                     "--log", (m_folder / (name + ".log")).string(),
                                     "--png", (m_folder / (name + ".png")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return host.Start(args, (m_folder / "inst").string());
  }

  // The server's counter `name` (from its status line).
  int Counter(const std::string& name) {
    m_server.WriteLine("status");
    const std::string status = m_server.WaitLineWith("ok status");
    return orvex::test::NumberAfter(status, name);
  }

  std::string m_area;
  std::filesystem::path m_folder;
  ChildProcess m_server;
};

}  // namespace e2e
