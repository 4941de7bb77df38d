// The download channel in this process against the test FTP and web servers: downloads and
// uploads by FTP, downloads by HTTP and HTTPS, and every way one can fail. A failed download
// leaves the old file as it was and answers a negative result.
#include <gtest/gtest.h>

#include "Corvath/FtpChannel.h"
#include "Memory/MemoryImpl.h"
#include "corvath_test_util.h"

using namespace corvath_test;

namespace {

constexpr char kOldForm[] = "<form>old</form>";
constexpr char kNewForm[] = "<form>new 새 화면</form>";

// One request as a test writes it. The brace lists fill the members by position, and what a list
// leaves out keeps its default, so {server, remote, local} alone means mode 1, a download, as
// tester on port 21. Mode 0 is an upload. A change in the order of the members changes the meaning
// of every list below.
struct Request {
  std::string server;
  std::string remote;
  std::string local;
  int mode = 1;
  std::string user = "tester";
  std::string password = "secret";
  int port = 21;
};

// Turns the request into the raw bytes of the record the channel reads. Each copy stops one byte
// short of its field and the record starts zeroed, so every text ends in a zero; a longer text is
// cut without notice.
Bytes Record(const Request& r) {
  FormDownloadRequest raw{};
  std::strncpy(raw.server, r.server.c_str(), sizeof raw.server - 1);
  std::strncpy(raw.user, r.user.c_str(), sizeof raw.user - 1);
  std::strncpy(raw.password, r.password.c_str(), sizeof raw.password - 1);
  raw.port = r.port;
  std::strncpy(raw.remote, r.remote.c_str(), sizeof raw.remote - 1);
  std::strncpy(raw.local, r.local.c_str(), sizeof raw.local - 1);
  raw.mode = r.mode;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&raw);
  return Bytes(bytes, bytes + sizeof raw);
}

// The three servers and the folder live for the whole suite, while the local form and the settings
// are put back before each test. A test that changes a server's behaviour must therefore undo it
// itself.
class FtpChannelTest : public ChannelTest {
 protected:
  FtpChannelTest() : ChannelTest("Channel.FTP.1") {}

  static void SetUpTestSuite() {
    s_folder = fs::absolute("ftp_channel");
    fs::remove_all(s_folder);
    // The "server" tree is what the three servers hand out and "inst" is the receiving side, so a
    // file can only get from one to the other through the channel.
    fs::create_directories(s_folder / "server" / "Form" / "Sub");
    fs::create_directories(s_folder / "inst" / "Form");
    WriteFile(s_folder / "server" / "Form" / "Sub" / "a.xml", kNewForm);
    WriteFile(s_folder / "server" / "Form" / "big.xml", std::string(300000, 'b'));
    ASSERT_TRUE(web_test::MakeCertificate(s_folder));
    // The pointer is set before the assertion, which returns from this function on failure, so
    // TearDownTestSuite can still delete a server that did not start.
    s_ftp = new ServerProcess;
    ASSERT_TRUE(s_ftp->Start({"/usr/bin/python3", web_test::FtpServerScript(), "--port", "0", "--root", (s_folder / "server").string(),
                              "--user", "tester", "--password", "secret", "-q"}));
    s_web = new ServerProcess;
    ASSERT_TRUE(s_web->Start({"/usr/bin/python3", web_test::WebServerScript(), "--port", "0", "--root", (s_folder / "server").string(), "-q"}));
    s_tls = new ServerProcess;
    ASSERT_TRUE(s_tls->Start({"/usr/bin/python3", web_test::WebServerScript(), "--port", "0", "--root", (s_folder / "server").string(),
                              "--tls-cert", (s_folder / "cert.pem").string(), "--tls-key", (s_folder / "key.pem").string(), "-q"}));
    // Requests that name no server go to the configured one.
    CMemoryImpl::SetValue("FtpService", "Host", "127.0.0.1");
    // The port is only known once the server runs, because it was started with port 0; this line
    // has to stay after Start.
    CMemoryImpl::SetValue("FtpService", "Port", std::to_string(s_ftp->Port()).c_str());
    CMemoryImpl::SetValue("FtpService", "User", "tester");
    CMemoryImpl::SetValue("FtpService", "Pass", "secret");
  }
  static void TearDownTestSuite() {
    // The servers go before the folder they serve from. Deleting a pointer that is still null,
    // after a set-up that stopped early, does nothing.
    for (ServerProcess* server : {s_ftp, s_web, s_tls}) delete server;
    fs::remove_all(s_folder);
  }

  void SetUp() override {
    CMemoryImpl::SetValue("Directory", "Form", Form().c_str());
    // HttpsWithATrustedCertificateDownloads sets this and does not put it back. Without the reset,
    // the test that expects a refusal would depend on the order in which the tests run.
    CMemoryImpl::SetValue("Application", "CAFile", "");
    WriteFile(Form() + "/Sub/a.xml", kOldForm);
    ChannelTest::SetUp();
  }
  void TearDown() override {
    ChannelTest::TearDown();
    CMemoryImpl::SetValue("Directory", "Form", "");
    // No temporary file is ever left behind.
    for (const auto& entry : fs::recursive_directory_iterator(s_folder / "inst"))
      EXPECT_NE(entry.path().extension(), ".part") << entry.path();
  }

  static std::string Form() { return (s_folder / "inst" / "Form").string(); }
  // The flag picks only the scheme, so the caller has to pair true with s_tls and false with
  // s_web.
  static std::string Url(const ServerProcess* server, bool secure) {
    return std::string(secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(server->Port());
  }

  // Hides the base class's Ask, which takes raw bytes, and goes through it. The size check does
  // not stop the test, so the copy is limited to what arrived and the rest of the header stays
  // zero.
  ChannelPacketHeader Ask(const Request& request) {
    const Bytes reply = ChannelTest::Ask(Record(request));
    EXPECT_EQ(reply.size(), sizeof(ChannelPacketHeader)) << "download replies are header only";
    ChannelPacketHeader header{};
    std::memcpy(&header, reply.data(), std::min(reply.size(), sizeof header));
    return header;
  }

  // Works only for requests whose local file is Sub/a.xml, and only while that file holds kOldForm
  // beforehand. An empty text is found in any message, so it leaves the reason open, and "onnect"
  // matches the word with a capital or a small first letter.
  void ExpectFailedAndOldKept(const ChannelPacketHeader& reply, const char* text) {
    EXPECT_LT(reply.result, 0) << reply.message;
    EXPECT_EQ(std::string(reply.message).rfind("Download server error(", 0), 0u) << reply.message;
    EXPECT_NE(std::string(reply.message).find(text), std::string::npos) << reply.message;
    EXPECT_EQ(ReadFile(Form() + "/Sub/a.xml"), kOldForm);
  }

  static fs::path s_folder;
  static ServerProcess *s_ftp, *s_web, *s_tls;
};

fs::path FtpChannelTest::s_folder;
ServerProcess* FtpChannelTest::s_ftp = nullptr;
ServerProcess* FtpChannelTest::s_web = nullptr;
ServerProcess* FtpChannelTest::s_tls = nullptr;

}  // namespace

TEST_F(FtpChannelTest, FtpDownloadReplacesTheFormAndTellsTheManager) {
  const ChannelPacketHeader reply =
      Ask({"127.0.0.1", "/Form/Sub/a.xml", Form() + "/Sub/a.xml", 1, "tester", "secret", s_ftp->Port()});
  EXPECT_EQ(reply.result, 0) << reply.message;
  EXPECT_STREQ(reply.message, "");
  EXPECT_EQ(ReadFile(Form() + "/Sub/a.xml"), kNewForm);
  EXPECT_EQ(Inboxes()[requester].senders.front(), channel->GetHwnd());
  // The notice to the manager comes apart from the reply, so messages are pumped until it is
  // there. The assertion keeps front() from being called on an empty list.
  ASSERT_TRUE(PumpUntil([&] { return !Inboxes()[ownerWnd].texts.empty(); }));
  EXPECT_EQ(Inboxes()[ownerWnd].texts.front(), "127.0.0.1/Form/Sub/a.xml");
}

TEST_F(FtpChannelTest, EmptyServerUsesTheConfiguredFtpServer) {
  // Besides the empty server, the record carries no user, no password and port 0, so the login has
  // to come from the FtpService settings made in SetUpTestSuite. The remote path also works
  // without its leading slash.
  const ChannelPacketHeader reply = Ask({"", "Form/big.xml", Form() + "/big.xml", 1, "", "", 0});
  EXPECT_EQ(reply.result, 0) << reply.message;
  EXPECT_EQ(fs::file_size(Form() + "/big.xml"), 300000u);
}

TEST_F(FtpChannelTest, FtpFailuresKeepTheOldFile) {
  ExpectFailedAndOldKept(Ask({"127.0.0.1", "/Form/Sub/none.xml", Form() + "/Sub/a.xml", 1, "tester", "secret", s_ftp->Port()}),
                         "");
  ExpectFailedAndOldKept(Ask({"127.0.0.1", "/Form/Sub/a.xml", Form() + "/Sub/a.xml", 1, "tester", "wrong", s_ftp->Port()}),
                         "error(67)");
  ExpectFailedAndOldKept(Ask({"127.0.0.1", "/Form/Sub/a.xml", Form() + "/Sub/a.xml", 1, "tester", "secret", ClosedPort()}),
                         "onnect");
  // The web test is case-sensitive: "HTTP://..." is taken for an FTP host, and refused as one.
  ExpectFailedAndOldKept(Ask({Url(s_web, false).replace(0, 4, "HTTP"), "/Form/Sub/a.xml", Form() + "/Sub/a.xml"}),
                         "no host name");
}

TEST_F(FtpChannelTest, UploadSendsOnlyFilesOfTheFormFolder) {
  WriteFile(Form() + "/up.xml", "<form>mine</form>");
  // The set-up makes only Form/Sub on the server, so this upload also shows that the missing
  // folder Up gets created.
  ChannelPacketHeader reply =
      Ask({"127.0.0.1", "/Form/Up/up.xml", Form() + "/up.xml", 0, "tester", "secret", s_ftp->Port()});
  EXPECT_EQ(reply.result, 0) << reply.message;
  EXPECT_EQ(ReadFile(s_folder / "server" / "Form" / "Up" / "up.xml"), "<form>mine</form>");

  WriteFile(s_folder / "secret.txt", "do not send");
  // Both names lead to the same existing file: from inst/Form, two steps up is s_folder. The
  // second begins with the form folder's path, so comparing the start of the text would not be
  // enough to refuse it.
  for (const std::string& local : {(s_folder / "secret.txt").string(), Form() + "/../../secret.txt"}) {
    reply = Ask({"127.0.0.1", "/stolen.txt", local, 0, "tester", "secret", s_ftp->Port()});
    EXPECT_LT(reply.result, 0);
    EXPECT_NE(std::string(reply.message).find("outside the form folder"), std::string::npos) << reply.message;
  }
  EXPECT_FALSE(fs::exists(s_folder / "server" / "stolen.txt"));
  // Nor may a download write outside it, or an upload go to a web server.
  reply = Ask({"127.0.0.1", "/Form/Sub/a.xml", (s_folder / "secret.txt").string(), 1, "tester", "secret", s_ftp->Port()});
  EXPECT_LT(reply.result, 0);
  EXPECT_EQ(ReadFile(s_folder / "secret.txt"), "do not send");
  reply = Ask({Url(s_web, false), "/Form/up.xml", Form() + "/up.xml", 0});
  EXPECT_LT(reply.result, 0);
  EXPECT_NE(std::string(reply.message).find("FTP servers only"), std::string::npos) << reply.message;
}

TEST_F(FtpChannelTest, HttpDownloadTakesOnly200AndAWholeBody) {
  // The record still says port 21 here, by default; the port in the URL is the one that is used.
  ChannelPacketHeader reply = Ask({Url(s_web, false), "/Form/Sub/a.xml", Form() + "/Sub/a.xml"});
  EXPECT_EQ(reply.result, 0) << reply.message;
  EXPECT_EQ(ReadFile(Form() + "/Sub/a.xml"), kNewForm);

  // The download above replaced the form, so the old text is put back for the check that follows.
  WriteFile(Form() + "/Sub/a.xml", kOldForm);
  reply = Ask({Url(s_web, false), "/Form/Sub/none.xml", Form() + "/Sub/a.xml"});
  ExpectFailedAndOldKept(reply, "http 404 Error");
  // Over plain HTTP the result is the status negated, 404 giving -404, while the message shows it
  // without the sign.
  EXPECT_EQ(reply.result, -404);
  EXPECT_STREQ(reply.message, "Download server error(404) : http 404 Error");

  s_web->Command("truncate /Form/Sub/a.xml");
  ExpectFailedAndOldKept(Ask({Url(s_web, false), "/Form/Sub/a.xml", Form() + "/Sub/a.xml"}), "");
  // The web server is shared by the suite, so it is set back before another test asks for this
  // file.
  s_web->Command("clear");
  ExpectFailedAndOldKept(Ask({"http://127.0.0.1:" + std::to_string(ClosedPort()), "/Form/Sub/a.xml", Form() + "/Sub/a.xml"}),
                         "onnect");
}

TEST_F(FtpChannelTest, HttpsRefusesACertificateThatFailsVerification) {
  const ChannelPacketHeader reply = Ask({Url(s_tls, true), "/Form/Sub/a.xml", Form() + "/Sub/a.xml"});
  ExpectFailedAndOldKept(reply, "HTTPS Download Error (WinInet Code: 60)");
  // Over HTTPS the result is -1 whatever the code in the message, unlike the negated status of
  // plain HTTP; the 404 in the next test gives -1 as well.
  EXPECT_EQ(reply.result, -1);
  EXPECT_NE(std::string(reply.message).find("certificate"), std::string::npos) << reply.message;
}

TEST_F(FtpChannelTest, HttpsWithATrustedCertificateDownloads) {
  // The certificate the server presents is itself named as the authority, which is what makes this
  // connection pass where the one in the test above is refused.
  CMemoryImpl::SetValue("Application", "CAFile", (s_folder / "cert.pem").c_str());
  // The port written in the URL counts and doubled slashes are one.
  ChannelPacketHeader reply = Ask({Url(s_tls, true), "//Form//Sub//a.xml", Form() + "/Sub/a.xml"});
  EXPECT_EQ(reply.result, 0) << reply.message;
  EXPECT_EQ(ReadFile(Form() + "/Sub/a.xml"), kNewForm);

  WriteFile(Form() + "/Sub/a.xml", kOldForm);
  reply = Ask({Url(s_tls, true), "/Form/Sub/none.xml", Form() + "/Sub/a.xml"});
  ExpectFailedAndOldKept(reply, "HTTPS Download Error (WinInet Code: 404)");
  EXPECT_EQ(reply.result, -1);
}

TEST_F(FtpChannelTest, ShortRequestIsAnsweredNotServed) {
  // A hundred bytes are fewer than the record needs. The base class's Ask is called directly
  // because Record could only build a full one.
  EXPECT_LT(HeaderOf(ChannelTest::Ask(Bytes(100, 0))).result, 0);
}
