// The socket channel end to end, every part a real process on 127.0.0.1: the test trading
// server (Python), the channel manager loading this channel library, and a requester program
// that sends requests and registrations as the forms do. Waits are bounded everywhere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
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
    // A folder of this run's own: two runs of one build side by side must not share one.
    m_folder = fs::absolute(fs::path("e2e_channel-" + std::to_string(getpid())) /
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
    m_requester.WriteLine("quit");
    m_requester.WaitExit(5000);
    // The manager is closed as its clients close it: the channel must stop its threads and go.
    if (HWND manager = FindWindow(nullptr, m_title.c_str())) PostMessage(manager, WM_CLOSE, 0, 0);
    EXPECT_GE(m_manager.WaitExit(15000), 0) << "the channel manager did not end after WM_CLOSE";
    m_server.WriteLine("quit");
    m_server.WaitExit(5000);
    if (!HasFailure()) fs::remove_all(m_folder.parent_path());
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
  int LogCount(const std::string& text) {
    const std::string log = ManagerLog();
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
    return count;
  }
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

// The server's own pushes for the registered keys: a type's number goes in the registration
// ("S12" registers 12) and comes back as the push's key number, which the channel names in decimal,
// so every type below and above 10 reaches the window under its own name. Several records in one
// push frame arrive as pushes of their own.
TEST_F(ChannelEndToEnd, PushesForRegisteredKeysReachTheRegisteredWindowUnderTheirTypes) {
  EXPECT_EQ(Request("pushwindow 200"), "sent 1");
  const struct {
    int number;
    const char* key;
    const char* type;
  } keys[] = {{5, "000660", "S5"}, {10, "035420", "S10"}, {12, "005930", "S12"}, {99, "051910", "S99"}, {123, "005380", "S123"}};
  for (const auto& k : keys)
    EXPECT_EQ(Request("register 104 A " + std::to_string(k.number) + " " + k.key), "sent 1");
  ASSERT_EQ(Server("wait registrations >= 5").rfind("ok", 0), 0u);
  ASSERT_EQ(Server("batch 3").rfind("ok", 0), 0u);
  ASSERT_EQ(Server("rate 100").rfind("ok", 0), 0u);
  for (const auto& k : keys) {
    SCOPED_TRACE(k.type);
    const std::string push = m_requester.WaitLineWith("|" + std::string(k.key) + "|");
    EXPECT_EQ(push.rfind("push key=" + std::string(k.type) + " len=", 0), 0u) << push;
  }
  Server("rate 0");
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

// A server that sends its replies wrong. A bad frame followed by the reply again, compressed, is
// followed on the same connection. A reply cut off in the middle of its parts, or one whose length
// is one byte too long (its frame never completes), is answered "connection lost" with a log
// line, and the next request goes out on a new connection.
TEST_F(ChannelEndToEnd, RepliesSentWrongAreSurvivedAndAnswered) {
  ASSERT_EQ(Server(R"(reply RESEND {"kind":"echo","fault":"bad-then-compressed"})").rfind("ok", 0), 0u);
  ASSERT_EQ(Server(R"(reply CUT {"kind":"echo","fault":"close-mid","parts":3})").rfind("ok", 0), 0u);
  ASSERT_EQ(Server(R"(reply PLUS {"kind":"echo","fault":"length+1"})").rfind("ok", 0), 0u);

  EXPECT_EQ(Request("request 104 C0 RESEND resent"), "sent 1");
  EXPECT_EQ(Reply().rfind("reply result=0 len=6 msg= data=resent", 0), 0u) << m_requester.Lines().back();
  EXPECT_NE(Server("status").find("accepted=1 "), std::string::npos) << "the channel reconnected";

  int accepted = 1;
  for (const char* service : {"CUT", "PLUS"}) {
    SCOPED_TRACE(service);
    EXPECT_EQ(Request(std::string("request 104 C0 ") + service + " x"), "sent 1");
    const std::string reply = m_requester.WaitLineWith("reply ", 30000);
    EXPECT_EQ(reply.rfind("reply result=-1 len=0 msg=connection lost", 0), 0u) << reply;
    EXPECT_EQ(Request("request 104 C0 ECHO after"), "sent 1");
    EXPECT_NE(m_requester.WaitLineWith("reply ", 30000).find("data=after"), std::string::npos);
    ++accepted;
    EXPECT_NE(Server("status").find("accepted=" + std::to_string(accepted) + " "), std::string::npos);
  }
  EXPECT_TRUE(LogShows("answered: connection lost"));
  EXPECT_TRUE(LogShows("stayed incomplete"));
}

// Requests the server has taken and not answered when the connection drops are each answered.
TEST_F(ChannelEndToEnd, RequestsInFlightWhenTheServerDropsAreAnsweredConnectionLost) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Request("request 104 C0 SILENT x"), "sent 1");
  ASSERT_EQ(Server("wait requests >= 3").rfind("ok", 0), 0u);
  ASSERT_EQ(Server("drop").rfind("ok", 0), 0u);
  for (int i = 0; i < 3; ++i) {
    const std::string reply = Reply();
    EXPECT_EQ(reply.rfind("reply result=-1 len=0 msg=connection lost", 0), 0u) << reply;
  }
}

// The slow-delivery line measures how long the push window took to take its pushes, not how long
// the server stayed quiet after them: a healthy link logs no warning or error however long the
// gaps between pushes (one longer than the delivery time-out included), and a window that takes
// its time is logged as slow.
TEST_F(ChannelEndToEnd, OnlyASlowPushWindowIsLoggedAsSlow) {
  EXPECT_EQ(Request("pushwindow 200"), "sent 1");
  EXPECT_EQ(Request("register 104 A 12 005930"), "sent 1");
  ASSERT_EQ(Server("wait registrations >= 1").rfind("ok", 0), 0u);
  const auto pushAfterQuiet = [&](const std::string& text, std::chrono::milliseconds quiet) {
    const auto until = std::chrono::steady_clock::now() + quiet;
    while (std::chrono::steady_clock::now() < until) usleep(50000);
    ASSERT_EQ(Server("push S 12 " + text).rfind("ok", 0), 0u);
    EXPECT_FALSE(m_requester.WaitLineWith("data=" + text).empty()) << text;
  };
  pushAfterQuiet("first", std::chrono::milliseconds(0));
  pushAfterQuiet("second", std::chrono::milliseconds(1500));
  pushAfterQuiet("third", std::chrono::milliseconds(11000));
  // The window has taken the third push by the time it says so; its answer is in a moment later.
  usleep(500000);
  const std::string healthy = ManagerLog();
  EXPECT_EQ(healthy.find("[Warning]"), std::string::npos) << healthy;
  EXPECT_EQ(healthy.find("[Error]"), std::string::npos) << healthy;

  m_requester.WriteLine("slow 900");
  ASSERT_FALSE(m_requester.WaitLineWith("slow 900").empty());
  pushAfterQuiet("slow", std::chrono::milliseconds(0));
  EXPECT_TRUE(LogShows("too long delay1..:")) << ManagerLog();
  EXPECT_EQ(ManagerLog().find("dropped"), std::string::npos) << ManagerLog();
}

// A request that waits for the connection longer than its requester would is answered "connect
// fail" while the requester still listens, and is never sent afterwards: the requester was told
// it did not go. Each requester is answered; the log says it once for the outage.
TEST_F(ChannelEndToEnd, ARequestThatWaitsTooLongForTheConnectionIsAnsweredAndNeverSent) {
  EXPECT_EQ(Request("request 104 C0 ECHO first"), "sent 1");
  ASSERT_NE(Reply().find("data=first"), std::string::npos);
  ASSERT_EQ(Server("stop").rfind("ok", 0), 0u);
  ASSERT_TRUE(LogShows("connect failed...:127.0.0.1(" + m_port + ")"));
  EXPECT_EQ(Request("request 104 C0 ECHO never"), "sent 1");
  EXPECT_EQ(Request("request 104 C0 ECHO nor"), "sent 1");
  // Within the 30 s a data source waits.
  for (int i = 0; i < 2; ++i) {
    const std::string reply = m_requester.WaitLineWith("reply ", 25000);
    EXPECT_EQ(reply.rfind("reply result=-1 len=0 msg=connect fail", 0), 0u) << reply;
  }
  EXPECT_EQ(LogCount("not sent: waited too long for the connection"), 1) << ManagerLog();
  ASSERT_EQ(Server("start").rfind("ok", 0), 0u);
  ASSERT_EQ(Server("wait accepted >= 2 30", 35000).rfind("ok", 0), 0u) << "the channel did not connect again";
  EXPECT_EQ(Request("request 104 C0 ECHO after"), "sent 1");
  EXPECT_NE(Reply().find("data=after"), std::string::npos);
  EXPECT_NE(Server("status").find("requests=2 "), std::string::npos) << Server("status");
}
