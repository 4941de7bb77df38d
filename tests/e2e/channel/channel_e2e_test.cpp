// The socket channel end to end, every part a real process on 127.0.0.1: the test trading
// server (Python), the channel manager loading this channel library, and a requester program
// that sends requests and registrations as the forms do. Waits are bounded everywhere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "child_process.h"
#include "support/NoProcessLeftBehind.h"
#include "manager_setup.h"
#include "platform/win.h"

namespace fs = std::filesystem;

namespace {

// The key the channel makes from KeyNumbers (number i minus i is byte i, then a zero byte).
const std::string kKey = std::string("e2e-channel-key") + '\0';

// 16 rows of 32 characters; a QK whose fifth character is '7' picks column 7 read downwards.
std::string KeyTableRow(int row) {
  std::string text;
  for (int column = 0; column < 32; ++column) text += static_cast<char>('A' + (row * 5 + column * 3) % 26);
  return text;
}

std::string TableKey(int column) {
  std::string key;
  for (int row = 0; row < 16; ++row) key += KeyTableRow(row)[column];
  return key;
}

std::string ReadFolder(const fs::path& folder) {
  std::string all;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::ifstream in(entry.path());
    std::stringstream s;
    s << in.rdbuf();
    all += s.str();
  }
  return all;
}

// The servers, managers and hosts of these tests all end with them.
auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

class ChannelEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::absolute(fs::path("e2e_channel") / ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
    fs::create_directories(m_folder / "Log");
    m_title = "BrevantE2E-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();

    // The requester looks the manager up when it first sends, so it starts while the others do.
    ASSERT_TRUE(m_requester.Start({std::string(ORVEX_BIN_DIR) + "/channel_requester", m_title}));
    ASSERT_TRUE(m_server.Start({"/usr/bin/python3", std::string(ORVEX_SOURCE_DIR) + "/tools/trading-server/trading_server.py",
                                "--port", "0", "--key", e2e::Hex(m_serverKey), "--exit-on-eof", "-q"}));
    const std::string port = m_server.WaitLine([](const std::string&) { return true; });
    ASSERT_FALSE(port.empty()) << "the trading server did not start";
    m_port = port;
    WriteConfiguration();

    ASSERT_TRUE(m_manager.Start({std::string(ORVEX_BIN_DIR) + "/Brevant", "-main", "-run"}, m_folder.string()));
    for (int i = 0; i < 1000 && !FindWindow(nullptr, m_title.c_str()); ++i) usleep(10000);
    ASSERT_NE(FindWindow(nullptr, m_title.c_str()), nullptr) << "the channel manager did not start";
    ASSERT_FALSE(m_requester.WaitLineWith("ready").empty());
  }

  void TearDown() override {
    g_noProcessLeftBehind->NoteTest();
    m_requester.WriteLine("quit");
    m_requester.WaitExit(5000);
    // The manager is closed as its clients close it: the channel must stop its threads and go.
    if (HWND manager = FindWindow(nullptr, m_title.c_str())) PostMessage(manager, WM_CLOSE, 0, 0);
    EXPECT_GE(m_manager.WaitExit(15000), 0) << "the channel manager did not end after WM_CLOSE";
    m_server.WriteLine("quit");
    m_server.WaitExit(5000);
  }

  static std::string KeyTable() {
    std::string table;
    for (int row = 0; row < 16; ++row) table += "\n      " + KeyTableRow(row);
    return table + "\n    ";
  }

  void WriteConfiguration() {
    e2e::WriteManagerConfiguration(m_folder, m_title, m_port, e2e::KeyNumbers(kKey),
                                   "    <Value Key=\"KeyTable\">" + KeyTable() + "</Value>\n");
  }

  // Sends a server command and returns its answer line.
  std::string Server(const std::string& command, int ms = 20000) {
    m_server.WriteLine(command);
    const std::string verb = command.substr(0, command.find(' '));
    return m_server.WaitLine(
        [&](const std::string& l) { return l.rfind("ok " + verb, 0) == 0 || l.rfind("error " + verb, 0) == 0; }, ms);
  }
  std::string Request(const std::string& line) {
    m_requester.WriteLine(line);
    return m_requester.WaitLine([](const std::string& l) { return l.rfind("sent ", 0) == 0; });
  }
  std::string Reply() { return m_requester.WaitLineWith("reply ", 15000); }
  std::string ManagerLog() { return ReadFolder(m_folder / "Log"); }
  // Waits until the manager's log holds `text` (the channel's log lines land there).
  bool LogShows(const std::string& text, int ms = 20000) {
    for (int waited = 0; waited < ms; waited += 50) {
      if (ManagerLog().find(text) != std::string::npos) return true;
      usleep(50000);
    }
    return false;
  }

  std::string m_serverKey = kKey;  // the one key the server deciphers with
  fs::path m_folder;
  std::string m_title;
  std::string m_port;
  e2e::ChildProcess m_server;
  e2e::ChildProcess m_manager;
  e2e::ChildProcess m_requester;
};

}  // namespace

TEST_F(ChannelEndToEnd, RequestsGetTheirRepliesAndAnUnknownChannelIsRefused) {
  struct Case {
    const char* request;
    const char* reply;
  } cases[] = {
      {"request 104 C0 ECHO hello", "reply result=0 len=5 msg= data=hello"},
      {"request 104 C4 ECHO enciphered", "reply result=0 len=10 msg= data=enciphered"},
      {"request 104 C0 ECHOZ zipped", "reply result=0 len=6 msg= data=zipped"},
      {"request 104 C0 ECHO3 three-parts", "reply result=0 len=11 msg= data=three-parts"},
      {"request 104 C0 ERROR x", "reply result=-1 len=0 msg=server error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(Request(c.request), "sent 1");
    EXPECT_EQ(Reply().rfind(c.reply, 0), 0u) << m_requester.Lines().back();
  }
  EXPECT_TRUE(LogShows("TRAY:Connected>127.0.0.1:" + m_port));


  // No channel 103: the manager refuses the request ("Invalid Channel") and answers 0.
  EXPECT_EQ(Request("request 103 C0 ECHO nobody"), "sent 0");
  EXPECT_NE(Server("status").find("bad_frames=0"), std::string::npos) << "the server found a frame it could not read";
}

class ChannelEndToEndTableKey : public ChannelEndToEnd {
 protected:
  ChannelEndToEndTableKey() { m_serverKey = TableKey(7); }
};

// The login's configuration command sets the key selector: later requests use the table's key.
TEST_F(ChannelEndToEndTableKey, KeySelectorFromTheConfigurationCommandPicksTheTableKey) {
  EXPECT_EQ(Request(R"(request 104 C0 config {"qk":"abcd7efghijklm"})"), "sent 1");
  EXPECT_EQ(Reply().rfind("reply result=0 len=0 msg=config changed", 0), 0u) << m_requester.Lines().back();
  EXPECT_EQ(Request("request 104 C4 ECHO table-key"), "sent 1");
  EXPECT_EQ(Reply().rfind("reply result=0 len=9 msg= data=table-key", 0), 0u) << m_requester.Lines().back();
  EXPECT_NE(Server("status").find("bad_frames=0"), std::string::npos) << "the server could not read the request";
}

// The server's own pushes for the registered key: type "S12" registers number 12, and its
// pushes arrive under the push key "S12" (the server sends the number so that "%c%x" reads it).
TEST_F(ChannelEndToEnd, PushForARegisteredKeyReachesTheRegisteredWindow) {
  EXPECT_EQ(Request("pushwindow 200"), "sent 1");
  EXPECT_EQ(Request("register 104 A 12 005930"), "sent 1");
  ASSERT_EQ(Server("wait registrations >= 1").rfind("ok", 0), 0u);
  ASSERT_EQ(Server("rate 50").rfind("ok", 0), 0u);
  const std::string push = m_requester.WaitLineWith("push key=");
  Server("rate 0");
  EXPECT_EQ(push.rfind("push key=S12 len=", 0), 0u) << push;
  EXPECT_NE(push.find("|005930|"), std::string::npos) << push;
}

TEST_F(ChannelEndToEnd, ServerRestartReconnectsAndReplaysTheRegistrations) {
  EXPECT_EQ(Request("pushwindow 200"), "sent 1");
  EXPECT_EQ(Request("register 104 A 2 000660"), "sent 1");
  EXPECT_EQ(Request("register 104 A 2 *"), "sent 1");
  ASSERT_EQ(Server("wait registrations >= 2").rfind("ok", 0), 0u);

  // The restarted server knows no registration; the channel sees the connection end, reconnects
  // and replays its table after its 2 s delay.
  ASSERT_EQ(Server("restart").rfind("ok", 0), 0u);
  EXPECT_TRUE(LogShows("status TRAY:Reconnect>127.0.0.1:" + m_port));
  ASSERT_EQ(Server("wait registrations >= 2 30", 35000).rfind("ok", 0), 0u) << "registrations were not replayed";
  const std::string regs = Server("regs");
  EXPECT_NE(regs.find("2,000660"), std::string::npos) << regs;
  EXPECT_NE(regs.find("2,*"), std::string::npos) << regs;
  EXPECT_NE(Server("status").find("duplicate_adds=0"), std::string::npos) << "a key was registered twice";
  ASSERT_EQ(Server("push S 2 after-restart").rfind("ok", 0), 0u);
  EXPECT_FALSE(m_requester.WaitLineWith("push key=S2 len=").empty());
  EXPECT_EQ(Request("request 104 C0 ECHO again"), "sent 1");
  EXPECT_NE(Reply().find("data=again"), std::string::npos);
}

// Whatever the server sends, the channel keeps running: it drops the connection it cannot
// follow, connects again, and the next request is answered.
TEST_F(ChannelEndToEnd, BadInputFromTheServerIsSurvived) {
  EXPECT_EQ(Request("request 104 C0 ECHO first"), "sent 1");
  ASSERT_NE(Reply().find("data=first"), std::string::npos);
  int accepted = 1;
  for (const char* misbehaviour : {"garbage 64", "truncate", "huge", "huge 9", "raw 00100001C0340000000000000000"}) {
    SCOPED_TRACE(misbehaviour);
    ASSERT_EQ(Server(misbehaviour).rfind("ok", 0), 0u);
    ++accepted;
    ASSERT_EQ(Server("wait accepted >= " + std::to_string(accepted) + " 30", 35000).rfind("ok", 0), 0u)
        << "the channel did not connect again";
    EXPECT_EQ(Request("request 104 C0 ECHO after"), "sent 1");
    EXPECT_NE(Reply().find("data=after"), std::string::npos);
  }
  EXPECT_TRUE(m_manager.Running());
}

// A request that reaches the channel while it has no connection waits for the reconnect; it is
// neither sent on nothing nor dropped. (The same wait covers the moment between the server
// accepting a reconnect and the channel counting itself connected.)
TEST_F(ChannelEndToEnd, ARequestWhileTheServerIsDownWaitsForTheReconnect) {
  EXPECT_EQ(Request("request 104 C0 ECHO first"), "sent 1");
  ASSERT_NE(Reply().find("data=first"), std::string::npos);
  ASSERT_EQ(Server("stop").rfind("ok", 0), 0u);
  ASSERT_TRUE(LogShows("connect failed...:127.0.0.1(" + m_port + ")"));
  EXPECT_EQ(Request("request 104 C0 ECHO waited"), "sent 1");
  ASSERT_TRUE(LogShows("waits for the connection")) << "the request did not wait for the connection";
  ASSERT_EQ(Server("start").rfind("ok", 0), 0u);
  EXPECT_NE(Reply().find("data=waited"), std::string::npos) << m_requester.Lines().back();
}
