// The web-service channel in this process against the test web server: the POST it makes, the
// replies it gives for answers, errors, redirections and an unreachable server, and the
// configuration command that moves every web-service channel to another server.
#include <gtest/gtest.h>

#include "Corvath/HttpChannel.h"
#include "Memory/MemoryImpl.h"
#include "corvath_test_util.h"

using namespace corvath_test;

namespace {

// Returns everything after the header, with the terminating zero the channel adds. The block must
// be at least as long as a header, since the subtraction is unsigned and would wrap round on a
// shorter one.
std::string Body(const Bytes& block) {
  return std::string(reinterpret_cast<const char*>(block.data()) + sizeof(ChannelPacketHeader),
                     block.size() - sizeof(ChannelPacketHeader));
}

// One server runs for the whole suite, with fixed answers for three paths; the other paths the
// tests use, such as /echo, are left to the server itself.
class HttpChannelTest : public ChannelTest {
 protected:
  HttpChannelTest() : ChannelTest("Channel.HTTP.1") {}

  static void SetUpTestSuite() {
    s_folder = fs::absolute("http_channel");
    fs::remove_all(s_folder);
    fs::create_directories(s_folder);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the server is started with it.
    std::ofstream(s_folder / "replies.json") << R"({
      "/missing": {"kind": "fixed", "status": 404, "body": "<html>no such service</html>"},
      "/moved": {"kind": "fixed", "status": 302, "body": "", "headers": {"Location": "/elsewhere"}},
      "/empty": {"kind": "fixed", "status": 200, "body": ""}
    })";
    s_server = new ServerProcess;
    ASSERT_TRUE(s_server->Start({"/usr/bin/python3", web_test::WebServerScript(), "--port", "0", "--root", s_folder.string(),
                                 "--replies", (s_folder / "replies.json").string(), "-q"}));
  }
  static void TearDownTestSuite() {
    delete s_server;
    s_server = nullptr;
    fs::remove_all(s_folder);
  }

  void SetUp() override {
    // The server setting is shared by all web-service channels and outlives a test.
    // ConfigCommandMovesEveryWebServiceChannel leaves it pointing at a server that is gone, so it
    // is set again each time.
    HttpChannel::SetServer({"127.0.0.1", s_server->Port()});
    ChannelTest::SetUp();
  }

  static fs::path s_folder;
  static ServerProcess* s_server;
};

fs::path HttpChannelTest::s_folder;
ServerProcess* HttpChannelTest::s_server = nullptr;

}  // namespace

TEST(CorvathPlugIn, MakesAndDestroysOnlyItsOwnKinds) {
  // The name has to match exactly: another case, another number at the end or an empty name gives
  // null, as does a null pointer.
  for (const char* other : {"Channel.ProtoBuf.1", "channel.http.1", "Channel.FTP.2", ""}) EXPECT_EQ(CreatePlugIn(other), nullptr);
  EXPECT_EQ(CreatePlugIn(nullptr), nullptr);
  for (const char* progId : {"Channel.HTTP.1", "Channel.FTP.1"}) {
    IChannelPlugIn* plugIn = CreatePlugIn(progId);
    ASSERT_NE(plugIn, nullptr);
    EXPECT_STREQ(plugIn->GetProgID(), progId);
    DestroyPlugIn(plugIn);
  }
}

TEST_F(HttpChannelTest, PostsTheBodyWithItsHeadersAndAnswersTheResponse) {
  EXPECT_EQ(GetWindowTextLength(channel->GetHwnd()), 4);
  const Bytes reply = Ask(WebPacket("<q>삼성</q>", "/echo", "SOAPAction: \"urn:quote\"\r\nX-Extra: 1"));
  EXPECT_EQ(HeaderOf(reply).result, 200);
  EXPECT_STREQ(HeaderOf(reply).message, "");
  // The size counts bytes and one terminating zero. In UTF-8 the two Korean letters take three
  // bytes each, so the body is 3 + 6 + 4 = 13 bytes and 14 follow the header.
  ASSERT_EQ(reply.size(), sizeof(ChannelPacketHeader) + std::string("<q>삼성</q>").size() + 1);
  EXPECT_EQ(Body(reply), std::string("<q>삼성</q>") + '\0');
  EXPECT_EQ(Inboxes()[requester].senders.front(), channel->GetHwnd());
  const std::string post = s_server->Command("posts");
  EXPECT_NE(post.find("\"path\": \"/echo\""), std::string::npos) << post;
  // The server lists the posts with quotes escaped, so the quotes inside the header's value show
  // up with a backslash before them.
  EXPECT_NE(post.find("\"SOAPAction\": \"\\\"urn:quote\\\"\""), std::string::npos) << post;
  EXPECT_NE(post.find("\"User-Agent\": \"Web Service Client\""), std::string::npos) << post;
  EXPECT_EQ(post.find("Content-Type"), std::string::npos) << "no form type of our own: " << post;
  // The manager heard of the request and of its answer, stamped with the time.
  ASSERT_TRUE(PumpUntil([&] { return Inboxes()[ownerWnd].texts.size() >= 2; }));
  const auto& texts = Inboxes()[ownerWnd].texts;
  EXPECT_NE(texts[0].find(" Send"), std::string::npos);
  EXPECT_NE(texts[1].find(" Receive"), std::string::npos);
  // Only the length of the stamp can be checked, as the time differs on each run: 19 characters
  // and the five of " Send" make 24.
  EXPECT_EQ(texts[0].size(), std::string("2026-01-01 00:00:00 Send").size()) << texts[0];
}

TEST_F(HttpChannelTest, HttpStatusesComeBackAsTheResult) {
  // An error status is still an answer: the result carries the status and the server's page comes
  // back as the body. Only a request that gets no answer ends in -1.
  const Bytes missing = Ask(WebPacket("x", "/missing"));
  EXPECT_EQ(HeaderOf(missing).result, 404);
  EXPECT_EQ(Body(missing), std::string("<html>no such service</html>") + '\0');
  // A redirection is not followed.
  EXPECT_EQ(HeaderOf(Ask(WebPacket("x", "/moved"))).result, 302);
  const Bytes empty = Ask(WebPacket("x", "/empty"));
  EXPECT_EQ(HeaderOf(empty).result, 200);
  // An empty body still brings its terminating zero, so a reply is never just a header here.
  EXPECT_EQ(empty.size(), sizeof(ChannelPacketHeader) + 1);
}

TEST_F(HttpChannelTest, UnreachableServerAnswersMinusOneWithTheReason) {
  // A full URL in the path text overrides the configured server, which is running, so the failure
  // can only come from the closed port.
  const Bytes reply = Ask(WebPacket("x", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/svc"));
  EXPECT_EQ(HeaderOf(reply).result, -1);
  EXPECT_NE(std::string(HeaderOf(reply).message).find("onnect"), std::string::npos) << HeaderOf(reply).message;
  EXPECT_EQ(reply.size(), sizeof(ChannelPacketHeader) + 1);
}

TEST_F(HttpChannelTest, RequestWithOffsetsOutsideItIsRefused) {
  Bytes packet = WebPacket("x", "/echo");
  // The offset points far beyond the end of this small packet; the request of ten bytes below does
  // not even hold a header.
  reinterpret_cast<ChannelPacketHeader*>(packet.data())->pathOffset = 100000;
  const Bytes reply = Ask(packet);
  EXPECT_EQ(HeaderOf(reply).result, -1);
  EXPECT_NE(std::string(HeaderOf(reply).message).find("invalid request"), std::string::npos);
  EXPECT_EQ(HeaderOf(Ask(Bytes(10, 0))).result, -1);
  EXPECT_EQ(s_server->Command("status").find("posts=1"), std::string::npos) << "nothing was posted";
}

TEST_F(HttpChannelTest, ConfigCommandMovesEveryWebServiceChannel) {
  ServerProcess other;
  ASSERT_TRUE(other.Start({"/usr/bin/python3", web_test::WebServerScript(), "--port", "0", "--root", s_folder.string(), "-q"}));
  // The configured server is first made unreachable. The 200 for the command then shows that the
  // channel answers it without any server, and the later 200 shows that the new setting is in use.
  HttpChannel::SetServer({"127.0.0.1", ClosedPort()});
  const Bytes configured = Ask(WebPacket("", "config:Host=127.0.0.1:" + std::to_string(other.Port())));
  EXPECT_EQ(HeaderOf(configured).result, 200);
  EXPECT_STREQ(HeaderOf(configured).message, "config");
  EXPECT_EQ(configured.size(), sizeof(ChannelPacketHeader) + 1);

  // This channel is made after the command and was never told of the new server itself, so it must
  // read the shared setting. The fixture does not know it, so the test has to initialise and
  // destroy it.
  IChannelPlugIn* second = CreatePlugIn("Channel.HTTP.1");
  ASSERT_TRUE(second->Init(&owner));
  EXPECT_EQ(HeaderOf(Ask(WebPacket("hello", "/again"), second)).result, 200);
  DestroyPlugIn(second);
  // The count is one because only "hello" was posted; the command itself never reached this
  // server.
  EXPECT_NE(other.Command("status").find("posts=1"), std::string::npos);
  // "Host" alone keeps the port.
  Ask(WebPacket("", "config:Host=localhost"));
  EXPECT_EQ(HttpChannel::GetServer().host, "localhost");
  EXPECT_EQ(HttpChannel::GetServer().port, other.Port());
}

TEST_F(HttpChannelTest, ManyRequestsAtOnceAreAllAnswered) {
  constexpr int kRequests = 40;
  const Bytes packet = WebPacket("same", "/echo");
  // All forty are posted before the test pumps any messages, so they are pending together. The
  // replies are only counted and checked for status, not for their order.
  for (int i = 0; i < kRequests; ++i) PostRequest(channel, requester, packet.data(), packet.size());
  ASSERT_TRUE(PumpUntil([&] { return Inboxes()[requester].blocks.size() == kRequests; }));
  for (const Bytes& reply : Inboxes()[requester].blocks) EXPECT_EQ(HeaderOf(reply).result, 200);
}
