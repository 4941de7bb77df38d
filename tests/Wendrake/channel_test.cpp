// The channel objects in this process, against a stand-in server on 127.0.0.1: the windows of
// the test thread play the manager's window, requesters and the push window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "Memory/MemoryImpl.h"
#include "Wendrake/ChannelProtoBuf.h"
#include "Wendrake/ChannelProtoBufDual.h"
#include "Wendrake/PacketCipher.h"
#include "fake_server.h"
#include "platform/win.h"

extern "C" IChannelPlugIn* CreatePlugIn(const char* progId);
extern "C" void DestroyPlugIn(IChannelPlugIn* plugIn);

using namespace wtest;

namespace {

// What a test window was sent: status texts (WM_SETTEXT) and tag-100 blocks (WM_COPYDATA).
struct Inbox {
  std::vector<std::string> texts;
  std::vector<Bytes> blocks;
};
std::map<HWND, Inbox> g_inboxes;

LRESULT CALLBACK RecorderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETTEXT) {
    g_inboxes[hwnd].texts.emplace_back(reinterpret_cast<const char*>(lp));
    return 1;
  }
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (data->dwData != COPYDATA_CHANNEL_REPLY) return 0;
    const BYTE* bytes = static_cast<const BYTE*>(data->lpData);
    g_inboxes[hwnd].blocks.emplace_back(bytes, bytes + data->cbData);
    return 1;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND MakeWindow(const char* title) {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecorderProc;
    wc.lpszClassName = "WendrakeTestWindow";
    RegisterClass(&wc);
    // The channel window's class comes with the control library in the manager; a plain class
    // of that name stands in for it here.
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, "STATIC", &existing)) {
      WNDCLASS stand{};
      stand.lpfnWndProc = DefWindowProc;
      stand.lpszClassName = "STATIC";
      RegisterClass(&stand);
    }
    return true;
  }();
  (void)registered;
  HWND hwnd = CreateWindowEx(0, "WendrakeTestWindow", title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_inboxes[hwnd] = Inbox{};
  return hwnd;
}

bool PumpUntil(const std::function<bool()>& done, int ms = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  return true;
}

// The manager's record of a routed request, on the heap: the channel frees it.
ChannelRequest* NewRequest(HWND requester, const Bytes& packet) {
  auto* request = new ChannelRequest;
  request->length = static_cast<std::int32_t>(packet.size());
  request->requester = requester;
  request->data = static_cast<BYTE*>(std::malloc(packet.size()));
  std::memcpy(request->data, packet.data(), packet.size());
  return request;
}

// What the manager does with a routed request: the record posted to the channel window.
void PostRequest(IChannelPlugIn* channel, HWND requester, const Bytes& packet) {
  PostMessage(channel->GetHwnd(), WM_CHANNEL_REQUEST, reinterpret_cast<WPARAM>(NewRequest(requester, packet)), 0);
}

Bytes DataRequest(HWND requester, BYTE flags, const std::string& service, const std::string& body) {
  return Packet(CHANNEL_KIND_REQUEST, Frame(flags, '4', DataPayload(service, body), HandleToULong(requester)));
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CMemoryImpl::SetValue("OrvexService", "Host", "127.0.0.1");
    CMemoryImpl::SetValue("OrvexService", "Port", std::to_string(server.Port()).c_str());
    CMemoryImpl::SetValue("OrvexService", "Enc", "");
    CMemoryImpl::SetValue("OrvexService", "QK", "");
    CMemoryImpl::SetValue("OrvexService", "KeyNumbers", "65 67 69 71 73 75 77 79 81 83 85 87 89 91 93");
    ownerWnd = MakeWindow("owner");
    owner.Attach(ownerWnd);
    requester = MakeWindow("requester");
    bystander = MakeWindow("bystander");
    pushWnd = MakeWindow("push");
  }
  void TearDown() override {
    if (channel) DestroyPlugIn(channel);
    owner.Detach();
    for (HWND w : {ownerWnd, requester, bystander, pushWnd}) DestroyWindow(w);
    g_inboxes.clear();
  }
  std::vector<std::string>& Status() { return g_inboxes[ownerWnd].texts; }
  std::vector<Bytes>& Blocks(HWND w) { return g_inboxes[w].blocks; }

  FakeServer server;
  CWnd owner;
  HWND ownerWnd = nullptr, requester = nullptr, bystander = nullptr, pushWnd = nullptr;
  IChannelPlugIn* channel = nullptr;
};

}  // namespace

TEST(PlugIn, MakesAndDestroysOnlyItsOwnKinds) {
  EXPECT_EQ(CreatePlugIn("Channel.HTTP.1"), nullptr);
  EXPECT_EQ(CreatePlugIn("channel.protobuf.1"), nullptr);
  EXPECT_EQ(CreatePlugIn(nullptr), nullptr);
  for (const char* progId : {"Channel.ProtoBuf.1", "Channel.ProtoBufDual.1"}) {
    IChannelPlugIn* plugIn = CreatePlugIn(progId);
    ASSERT_NE(plugIn, nullptr);
    EXPECT_STREQ(plugIn->GetProgID(), progId);
    DestroyPlugIn(plugIn);
  }
}

// One channel of this kind per process connects on its first request (the library remembers
// that it has connected), so the single-connection kind is exercised in one scenario.
TEST_F(ChannelTest, SingleConnectionCarriesRequestsRepliesPushesAndRegistrations) {
  channel = CreatePlugIn("Channel.ProtoBuf.1");
  ASSERT_TRUE(channel->Init(&owner));
  channel->SetRealHandle(pushWnd);
  EXPECT_TRUE(Contains(Status(), "SetRealHandle"));

  // Inside a requester's send the channel takes only what leaves at once: with no connection
  // yet (the first connect may take seconds) the record stays the manager's, to be posted.
  const Bytes request = DataRequest(requester, 0xC4, "QUOTE", "body");
  ChannelRequest* notNow = NewRequest(requester, request);
  EXPECT_EQ(::SendMessage(channel->GetHwnd(), WM_CHANNEL_REQUEST_NOW, reinterpret_cast<WPARAM>(notNow), 0), 0);
  EXPECT_EQ(server.Connections(), 0u);
  FreeChannelRequest(notNow);

  // The request leaves enciphered as asked, after the connection is made.
  PostRequest(channel, requester, request);
  ASSERT_TRUE(PumpUntil([&] { return server.FrameCount() >= 1; }));
  const Bytes sent = server.Frames()[0].frame;
  EXPECT_EQ(sent[4], 0xC2);
  EXPECT_EQ(sent.size(), 14u + 32);
  EXPECT_TRUE(Contains(Status(), "TRAY:Connected>127.0.0.1:" + std::to_string(server.Port())));
  EXPECT_TRUE(Contains(Status(), "OnRequest (" + std::to_string(request.size()) + " Byte)"));

  // A reply naming a window that made no request reaches nobody; the requester's reply arrives.
  server.Write(1, Frame(0xC0, '4', "not yours", HandleToULong(bystander)));
  server.Write(1, Frame(0xC0, '4', "reply", HandleToULong(requester)));
  ASSERT_TRUE(PumpUntil([&] { return !Blocks(requester).empty(); }));
  EXPECT_EQ(Text(Blocks(requester)[0], 276), std::string("reply\0", 6));
  EXPECT_TRUE(Blocks(bystander).empty());

  // On a connection, a request is written while the channel handles it, not a message later.
  auto* socketChannel = dynamic_cast<ChannelProtoBuf*>(channel);
  ::SendMessage(channel->GetHwnd(), WM_CHANNEL_REQUEST,
                reinterpret_cast<WPARAM>(NewRequest(bystander, DataRequest(bystander, 0xC0, "QUOTE", "at once"))), 0);
  EXPECT_EQ(socketChannel->GetSocket()->QueueSize(), 0u);
  ASSERT_TRUE(PumpUntil([&] { return server.FrameCount() >= 2; }));
  EXPECT_EQ(server.Frames()[1].frame, Frame(0xC0, '4', DataPayload("QUOTE", "at once"), HandleToULong(bystander)));

  // Inside a requester's send, on the connection that is up: taken and written before the answer,
  // with no message loop turned.
  const auto now = [&](ChannelRequest* record) {
    return ::SendMessage(channel->GetHwnd(), WM_CHANNEL_REQUEST_NOW, reinterpret_cast<WPARAM>(record), 0);
  };
  EXPECT_EQ(now(NewRequest(bystander, DataRequest(bystander, 0xC0, "QUOTE", "now"))), 1);
  EXPECT_EQ(socketChannel->GetSocket()->QueueSize(), 0u);
  ASSERT_TRUE(PumpUntil([&] { return server.FrameCount() >= 3; }));
  EXPECT_EQ(server.Frames()[2].frame, Frame(0xC0, '4', DataPayload("QUOTE", "now"), HandleToULong(bystander)));
  // What the channel answers itself (the configuration command, a frame whose length is wrong)
  // is left to the manager's post, and until that post is handled no request overtakes it.
  Bytes cut = DataRequest(bystander, 0xC0, "QUOTE", "cut");
  cut.pop_back();
  ChannelRequest* config = NewRequest(nullptr, DataRequest(bystander, 0xC0, "config", "{}"));
  ChannelRequest* unsendable = NewRequest(nullptr, cut);
  ChannelRequest* after = NewRequest(bystander, DataRequest(bystander, 0xC0, "QUOTE", "after"));
  for (ChannelRequest* left : {config, unsendable, after}) {
    EXPECT_EQ(now(left), 0);
    PostMessage(channel->GetHwnd(), WM_CHANNEL_REQUEST, reinterpret_cast<WPARAM>(left), 0);
  }
  ASSERT_TRUE(PumpUntil([&] { return server.FrameCount() >= 4; }));
  EXPECT_EQ(server.Frames()[3].frame, Frame(0xC0, '4', DataPayload("QUOTE", "after"), HandleToULong(bystander)));
  // Once the posts are handled, requests go at once again.
  EXPECT_EQ(now(NewRequest(bystander, DataRequest(bystander, 0xC0, "QUOTE", "again"))), 1);
  ASSERT_TRUE(PumpUntil([&] { return server.FrameCount() >= 5; }));

  server.Write(1, Frame(0xC0, '5', PushRecord('S', 1, "tick")));
  ASSERT_TRUE(PumpUntil([&] { return !Blocks(pushWnd).empty(); }));
  EXPECT_STREQ(HeaderOf(Blocks(pushWnd)[0]).pushKey, "S1");

  // The second registration of a key goes no further than the table.
  const Bytes registration = Registration({Record('A', "005930", 1)});
  PostRequest(channel, pushWnd, registration);
  PostRequest(channel, pushWnd, registration);
  ASSERT_TRUE(PumpUntil([&] { return Contains(Status(), "1,005930" + std::string(16, ' ') + " Already Reg"); }));
  ASSERT_TRUE(PumpUntil([&] { return server.FrameCount() >= 6; }));
  EXPECT_EQ(server.Frames()[5].frame[5], '6');

  // The configuration command is the channel's own: answered here, never sent.
  PostRequest(channel, requester, DataRequest(requester, 0xC0, "config", R"({"ip":"127.0.0.1:1","qk":"Q"})"));
  ASSERT_TRUE(PumpUntil([&] { return Blocks(requester).size() >= 2; }));
  EXPECT_EQ(HeaderOf(Blocks(requester)[1]).result, 0);
  EXPECT_STREQ(HeaderOf(Blocks(requester)[1]).message, "config changed");
  EXPECT_STREQ(CMemoryImpl::GetValue("OrvexService", "IP2"), "127.0.0.1:1");
  EXPECT_STREQ(CMemoryImpl::GetValue("OrvexService", "QK"), "Q");
  EXPECT_EQ(socketChannel->GetPort(), 1);
  EXPECT_EQ(server.FrameCount(), 6u);

  // With the connection lost and the reconnect refused (port 1), a request waits for the
  // connection instead of being lost; it leaves once the reconnect gets through.
  server.Close(1);
  ASSERT_TRUE(PumpUntil([&] {
    return !socketChannel->GetSocket()->IsConnected() && Contains(Status(), "TRAY:Reconnect>127.0.0.1:1");
  }));
  const Bytes waiting = DataRequest(requester, 0xC0, "QUOTE", "waits for the connection");
  PostRequest(channel, requester, waiting);
  ASSERT_TRUE(PumpUntil([&] { return Contains(Status(), "OnRequest (" + std::to_string(waiting.size()) + " Byte)"); }));
  // Nor does a request jump the one waiting for the connection.
  ChannelRequest* behind = NewRequest(requester, DataRequest(requester, 0xC0, "QUOTE", "behind"));
  EXPECT_EQ(::SendMessage(channel->GetHwnd(), WM_CHANNEL_REQUEST_NOW, reinterpret_cast<WPARAM>(behind), 0), 0);
  FreeChannelRequest(behind);
  // Posted after the channel's own send message, so the send has found no connection by the
  // time the address is set back.
  PostRequest(channel, requester,
              DataRequest(requester, 0xC0, "config", R"({"ip":"127.0.0.1:)" + std::to_string(server.Port()) + R"("})"));
  ASSERT_TRUE(PumpUntil([&] { return Blocks(requester).size() >= 3; }));
  EXPECT_STREQ(HeaderOf(Blocks(requester)[2]).message, "config changed");
  const auto sentAgain = [&] {
    for (const auto& received : server.Frames())
      if (received.connection == 2 && received.frame == Frame(0xC0, '4', DataPayload("QUOTE", "waits for the connection"),
                                                              HandleToULong(requester)))
        return true;
    return false;
  };
  EXPECT_TRUE(PumpUntil(sentAgain, 15000)) << "the request made during the reconnect was lost";
}

// A send that fails for good closes the connection it failed on: a caller that closed "the"
// connection afterwards could close the one a reconnect has made meanwhile.
TEST(WSClient, AFatalSendErrorClosesTheConnectionItFailedOn) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t size = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  listen(listener, 1);
  CUT_WSClient client;
  ASSERT_EQ(client.Connect(ntohs(address.sin_port), "127.0.0.1", 5), 0);
  const int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  // The peer resets the connection; the client's read sees the reset, its next send fails.
  const linger reset{1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(peer);
  close(listener);
  char byte;
  ASSERT_EQ(client.Receive(&byte, 1), -1);
  EXPECT_EQ(client.Send("x", 1), -1);
  EXPECT_TRUE(CUT_WSClient::IsFatal(CUT_WSClient::GetLastSocketError()));
  EXPECT_FALSE(client.IsConnected());
}

TEST_F(ChannelTest, DualChannelKeepsRegistrationsAndPushesOnTheSecondConnection) {
  channel = CreatePlugIn("Channel.ProtoBufDual.1");
  ASSERT_TRUE(channel->Init(&owner));
  channel->SetRealHandle(pushWnd);
  PostRequest(channel, requester, DataRequest(requester, 0xC0, "QUOTE", "a"));
  PostRequest(channel, pushWnd, Registration({Record('A', "KEY", 3)}));
  ASSERT_TRUE(PumpUntil([&] { return server.FrameCount() >= 2; }));
  for (const auto& received : server.Frames()) EXPECT_EQ(received.connection, received.frame[5] == '4' ? 1 : 2);

  server.Write(2, Frame(0xC0, '5', PushRecord('S', 3, "on B")));
  server.Write(1, Frame(0xC0, '4', "on A", HandleToULong(requester)));
  ASSERT_TRUE(PumpUntil([&] { return !Blocks(pushWnd).empty() && !Blocks(requester).empty(); }));
  EXPECT_EQ(Text(Blocks(pushWnd)[0], 276), std::string("on B\0", 5));
  EXPECT_EQ(Text(Blocks(requester)[0], 276), std::string("on A\0", 5));

  // A lost push connection comes back with the next request, and with it the registrations.
  server.Close(2);
  auto* dual = dynamic_cast<ChannelProtoBufDual*>(channel);
  ASSERT_TRUE(PumpUntil([&] { return !dual->GetSocketB()->IsConnected(); }));
  PostRequest(channel, requester, DataRequest(requester, 0xC0, "QUOTE", "b"));
  ASSERT_TRUE(PumpUntil([&] { return server.FrameCount() >= 4; }));
  std::vector<std::pair<int, BYTE>> later;
  for (std::size_t i = 2; i < server.Frames().size(); ++i)
    later.emplace_back(server.Frames()[i].connection, server.Frames()[i].frame[5]);
  std::sort(later.begin(), later.end());
  EXPECT_EQ(later, (std::vector<std::pair<int, BYTE>>{{3, '4'}, {4, '6'}}));
}

TEST_F(ChannelTest, UnreachableServerAnswersConnectFail) {
  CMemoryImpl::SetValue("OrvexService", "Port", "1");
  channel = CreatePlugIn("Channel.ProtoBufDual.1");
  ASSERT_TRUE(channel->Init(&owner));
  PostRequest(channel, requester, DataRequest(requester, 0xC0, "QUOTE", "a"));
  ASSERT_TRUE(PumpUntil([&] { return !Blocks(requester).empty(); }));
  EXPECT_EQ(Blocks(requester)[0].size(), 277u);
  EXPECT_EQ(HeaderOf(Blocks(requester)[0]).result, -1);
  EXPECT_STREQ(HeaderOf(Blocks(requester)[0]).message, "connect fail");
}

// Requests sent on a connection that ends are each answered "connection lost"; one that was
// answered before is not answered twice.
TEST_F(ChannelTest, RequestsInFlightWhenTheConnectionDropsAreAnsweredConnectionLost) {
  channel = CreatePlugIn("Channel.ProtoBufDual.1");
  ASSERT_TRUE(channel->Init(&owner));
  HWND third = MakeWindow("third");
  for (HWND w : {requester, bystander, third}) PostRequest(channel, w, DataRequest(w, 0xC0, "QUOTE", "x"));
  ASSERT_TRUE(PumpUntil([&] { return server.FrameCount() >= 3; }));
  server.Write(1, Frame(0xC0, '4', "answered", HandleToULong(bystander)));
  ASSERT_TRUE(PumpUntil([&] { return !Blocks(bystander).empty(); }));
  LogCapture log;
  server.Close(1);
  ASSERT_TRUE(PumpUntil([&] { return !Blocks(requester).empty() && !Blocks(third).empty(); }));
  for (HWND w : {requester, third}) {
    ASSERT_EQ(Blocks(w).size(), 1u);
    EXPECT_EQ(HeaderOf(Blocks(w)[0]).result, -1);
    EXPECT_STREQ(HeaderOf(Blocks(w)[0]).message, "connection lost");
  }
  // Lines of other tests' channels may still come into the log: only these windows' count.
  const auto lost = [&](HWND w) {
    char line[64];
    std::snprintf(line, sizeof line, "window %08x answered: connection lost", static_cast<unsigned>(HandleToULong(w)));
    return log.Count(line);
  };
  EXPECT_EQ(lost(requester), 1) << log.Read();
  EXPECT_EQ(lost(third), 1) << log.Read();
  EXPECT_EQ(lost(bystander), 0) << log.Read();
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(Blocks(bystander).size(), 1u);
  DestroyWindow(third);
}

// A frame that stays incomplete (a server that wrote its length one too long) ends the
// connection after the time bound: logged, the request answered, and the next one goes out on a
// new connection.
TEST_F(ChannelTest, AFrameThatStaysIncompleteEndsTheConnectionAndAnswersTheRequest) {
  channel = CreatePlugIn("Channel.ProtoBufDual.1");
  ASSERT_TRUE(channel->Init(&owner));
  auto* dual = dynamic_cast<ChannelProtoBufDual*>(channel);
  dual->GetSocketA()->SetFrameTimeout(std::chrono::milliseconds(200));
  LogCapture log;
  PostRequest(channel, requester, DataRequest(requester, 0xC0, "QUOTE", "x"));
  ASSERT_TRUE(PumpUntil([&] { return server.FrameCount() >= 1; }));
  Bytes tooLong = Frame(0xC0, '4', "one byte short", HandleToULong(requester));
  wendrake::WriteBE32(tooLong.data(), static_cast<std::uint32_t>(tooLong.size() - 4 + 1));
  server.Write(1, tooLong);
  ASSERT_TRUE(PumpUntil([&] { return !Blocks(requester).empty(); }));
  EXPECT_STREQ(HeaderOf(Blocks(requester)[0]).message, "connection lost");
  EXPECT_EQ(log.Count("a frame stayed incomplete"), 1);

  PostRequest(channel, requester, DataRequest(requester, 0xC0, "QUOTE", "again"));
  ASSERT_TRUE(PumpUntil([&] { return server.Connections() >= 3 && server.FrameCount() >= 2; }));
  server.Write(3, Frame(0xC0, '4', "fine", HandleToULong(requester)));
  ASSERT_TRUE(PumpUntil([&] { return Blocks(requester).size() >= 2; }));
  EXPECT_EQ(Text(Blocks(requester)[1], 276), std::string("fine\0", 5));
}

TEST_F(ChannelTest, ARequestThatCannotBeEncipheredIsAnswered) {
  CMemoryImpl::SetValue("OrvexService", "KeyNumbers", "");
  channel = CreatePlugIn("Channel.ProtoBufDual.1");
  ASSERT_TRUE(channel->Init(&owner));
  PostRequest(channel, requester, DataRequest(requester, 0xC4, "QUOTE", "secret"));
  ASSERT_TRUE(PumpUntil([&] { return !Blocks(requester).empty(); }));
  EXPECT_EQ(HeaderOf(Blocks(requester)[0]).result, -1);
  EXPECT_STREQ(HeaderOf(Blocks(requester)[0]).message, "encrypt fail");
  EXPECT_EQ(server.FrameCount(), 0u) << "nothing leaves in the clear";
}

// A registration that makes the first connection is sent once: the table is registered again
// only on a new connection after a lost one.
TEST_F(ChannelTest, DualChannelSendsTheFirstRegistrationOnce) {
  channel = CreatePlugIn("Channel.ProtoBufDual.1");
  ASSERT_TRUE(channel->Init(&owner));
  PostRequest(channel, pushWnd, Registration({Record('A', "KEY", 3), Record('A', "OTHER", 4)}));
  ASSERT_TRUE(PumpUntil([&] { return server.FrameCount() >= 1; }));
  PumpUntil([] { return false; }, 200);
  ASSERT_EQ(server.FrameCount(), 1u);
  EXPECT_EQ(server.Frames()[0].frame.size(), 14u + 50);
}

// The pushes of one read go to the push window together, in the order the server sent them.
TEST_F(ChannelTest, ManyPushesArriveWholeAndInOrder) {
  channel = CreatePlugIn("Channel.ProtoBufDual.1");
  ASSERT_TRUE(channel->Init(&owner));
  channel->SetRealHandle(pushWnd);
  PostRequest(channel, pushWnd, Registration({Record('A', "KEY", 3)}));
  ASSERT_TRUE(PumpUntil([&] { return server.FrameCount() >= 1; }));
  Bytes stream;
  for (int i = 0; i < 2000; ++i) {
    const Bytes frame = Frame(0xC0, '5', PushRecord('S', 3, std::to_string(i)));
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  server.Write(2, stream);
  ASSERT_TRUE(PumpUntil([&] { return Blocks(pushWnd).size() >= 2000; }));
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(Text(Blocks(pushWnd)[i], 276), std::to_string(i) + '\0') << i;
}

// Pushes that come after the program taking them has ended (its registrations still on their way
// to the server) have nowhere to go: dropped, said once in the log as information, and said again
// only after a push window has come and gone.
TEST_F(ChannelTest, PushesWithNoPushWindowAreDroppedAndSaidOnce) {
  LogCapture log;
  channel = CreatePlugIn("Channel.ProtoBufDual.1");
  ASSERT_TRUE(channel->Init(&owner));
  HWND ended = MakeWindow("ended");
  channel->SetRealHandle(ended);
  PostRequest(channel, ended, Registration({Record('A', "KEY", 3)}));
  ASSERT_TRUE(PumpUntil([&] { return server.FrameCount() >= 1; }));
  auto pushes = [&](int from, int count) {
    Bytes stream;
    for (int i = from; i < from + count; ++i) {
      const Bytes frame = Frame(0xC0, '5', PushRecord('S', 3, std::to_string(i)));
      stream.insert(stream.end(), frame.begin(), frame.end());
    }
    server.Write(2, stream);
  };
  // A stray part after the pushes is said in the log once it is read: every push before it was.
  int strays = 0;
  auto allRead = [&] {
    server.Write(2, Frame(0x00, '4', "stray"));
    ++strays;
    return PumpUntil([&] { return log.Count("without a first part dropped") >= strays; });
  };
  pushes(0, 1);
  ASSERT_TRUE(PumpUntil([&] { return Blocks(ended).size() >= 1; }));
  DestroyWindow(ended);
  // Batches of pushes, several in a read of this many: the first finds the window gone, the
  // others find no window.
  pushes(1, 3000);
  ASSERT_TRUE(allRead()) << log.Read();
  EXPECT_EQ(log.Count("is gone"), 1) << log.Read();
  EXPECT_EQ(log.Count("no push window"), 1) << log.Read();
  EXPECT_EQ(log.Count("[Warning] OrvexSocket") + log.Count("[Error] OrvexSocket"), 0) << log.Read();
  // A push window set afterwards takes the pushes; gone again, the dropping is said again.
  channel->SetRealHandle(pushWnd);
  pushes(3001, 1);
  ASSERT_TRUE(PumpUntil([&] { return !Blocks(pushWnd).empty(); }));
  EXPECT_EQ(Text(Blocks(pushWnd)[0], 276), std::string("3001") + '\0');
  DestroyWindow(pushWnd);
  pushes(3002, 3000);
  ASSERT_TRUE(allRead()) << log.Read();
  EXPECT_EQ(log.Count("no push window"), 2) << log.Read();
  EXPECT_EQ(log.Count("[Warning] OrvexSocket") + log.Count("[Error] OrvexSocket"), 0) << log.Read();
}
