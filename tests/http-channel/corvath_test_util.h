// What the channel tests share: windows of the test thread that play the manager's window and
// the requesters (they keep the status texts and reply blocks they get), the manager's way of
// handing a channel a request, a web-service request's bytes, and a fixture with one channel.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/Channel.h"
#include "platform/display.h"
#include "platform/mfc.h"
#include "platform/win.h"
#include "support/NoProcessLeftBehind.h"
#include "test_servers.h"

extern "C" IChannelPlugIn* CreatePlugIn(const char* progId);
extern "C" void DestroyPlugIn(IChannelPlugIn* plugIn);

namespace corvath_test {

// The suites start the test servers.
inline auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();

namespace fs = std::filesystem;
using web_test::ClosedPort;
using web_test::ServerProcess;
using Bytes = std::vector<BYTE>;

struct Inbox {
  std::vector<std::string> texts;
  std::vector<Bytes> blocks;
  std::vector<HWND> senders;
};

inline std::map<HWND, Inbox>& Inboxes() {
  static std::map<HWND, Inbox> inboxes;
  return inboxes;
}

inline LRESULT CALLBACK RecorderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETTEXT) {
    Inboxes()[hwnd].texts.emplace_back(reinterpret_cast<const char*>(lp));
    return 1;
  }
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    const BYTE* bytes = static_cast<const BYTE*>(data->lpData);
    Inboxes()[hwnd].blocks.emplace_back(bytes, bytes + data->cbData);
    Inboxes()[hwnd].senders.push_back(reinterpret_cast<HWND>(wp));
    return 1;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

inline HWND MakeWindow(const char* title) {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecorderProc;
    wc.lpszClassName = "CorvathTestWindow";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  HWND hwnd = CreateWindowEx(0, "CorvathTestWindow", title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Inboxes()[hwnd] = Inbox{};
  return hwnd;
}

inline bool PumpUntil(const std::function<bool()>& done, int ms = 15000) { return orvex::display::PumpUntil(done, ms); }

// What the manager does with a routed request: a heap record posted to the channel window.
inline void PostRequest(IChannelPlugIn* channel, HWND requester, const void* data, std::size_t length) {
  auto* request = new ChannelRequest;
  request->length = static_cast<std::int32_t>(length);
  request->requester = requester;
  if (length) {
    request->data = static_cast<BYTE*>(std::malloc(length));
    std::memcpy(request->data, data, length);
  }
  PostMessage(channel->GetHwnd(), WM_CHANNEL_REQUEST, reinterpret_cast<WPARAM>(request), 0);
}

inline const ChannelPacketHeader& HeaderOf(const Bytes& block) {
  return *reinterpret_cast<const ChannelPacketHeader*>(block.data());
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A web-service request: header, body and zero, then the path text and the extra header text,
// each with its zero, the header's offsets naming them.
inline Bytes WebPacket(const std::string& body, const std::string& path, const std::string& headers = "") {
  Bytes packet(sizeof(ChannelPacketHeader), 0);
  auto append = [&](const std::string& text) {
    const int at = static_cast<int>(packet.size());
    packet.insert(packet.end(), text.begin(), text.end());
    packet.push_back(0);
    return at;
  };
  append(body);
  const int pathAt = append(path);
  const int headersAt = append(headers);
  auto* header = reinterpret_cast<ChannelPacketHeader*>(packet.data());
  header->pathOffset = pathAt;
  header->extra = headersAt;
  return packet;
}

// One channel of `progId`, a child of a window standing in for the manager's, and a requester.
class ChannelTest : public ::testing::Test {
 protected:
  explicit ChannelTest(const char* progId) : m_progId(progId) {}
  void SetUp() override {
    ownerWnd = MakeWindow("owner");
    owner.Attach(ownerWnd);
    requester = MakeWindow("requester");
    channel = CreatePlugIn(m_progId);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(channel->Init(&owner));
  }
  void TearDown() override {
    DestroyPlugIn(channel);
    owner.Detach();
    DestroyWindow(ownerWnd);
    DestroyWindow(requester);
    Inboxes().clear();
  }
  // Hands the channel the request and waits for the one reply (an empty header when none came).
  Bytes Ask(const Bytes& packet, IChannelPlugIn* through = nullptr) {
    Inboxes()[requester].blocks.clear();
    PostRequest(through ? through : channel, requester, packet.data(), packet.size());
    EXPECT_TRUE(PumpUntil([&] { return !Inboxes()[requester].blocks.empty(); })) << "no reply";
    return Inboxes()[requester].blocks.empty() ? Bytes(sizeof(ChannelPacketHeader), 0) : Inboxes()[requester].blocks.front();
  }

  CWnd owner;
  HWND ownerWnd = nullptr, requester = nullptr;
  IChannelPlugIn* channel = nullptr;

 private:
  const char* m_progId;
};

}  // namespace corvath_test
