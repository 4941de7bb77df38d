// What the channel tests share: windows of the test thread that play the manager's window and
// the requesters (they keep the status texts and reply blocks they get), the manager's way of
// handing a channel a request, and the test web and FTP servers as child processes.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/Channel.h"
#include "child_process.h"
#include "platform/mfc.h"
#include "platform/win.h"

extern "C" IChannelPlugIn* CreatePlugIn(const char* progId);
extern "C" void DestroyPlugIn(IChannelPlugIn* plugIn);

namespace corvath_test {

namespace fs = std::filesystem;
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

inline bool PumpUntil(const std::function<bool()>& done, int ms = 15000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  return true;
}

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

// A port nothing listens on (taken from the system, then let go).
inline int ClosedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  close(s);
  return ntohs(address.sin_port);
}

// One of the test servers, started in the test's folder; ended (quit, then for sure) when it goes.
class ServerProcess {
 public:
  ~ServerProcess() { Stop(); }
  bool Start(const std::vector<std::string>& args) {
    if (!m_process.Start(args)) return false;
    const std::string line = m_process.WaitLine([](const std::string&) { return true; });
    m_port = line.empty() ? 0 : std::atoi(line.c_str());
    return m_port > 0;
  }
  // Sends a command and waits for its answer line ("ok <command> ...").
  std::string Command(const std::string& command) {
    m_process.WriteLine(command);
    const std::string word = command.substr(0, command.find(' '));
    return m_process.WaitLine([&](const std::string& l) { return l.rfind("ok " + word, 0) == 0 || l.rfind("error " + word, 0) == 0; });
  }
  void Stop() {
    if (m_port && m_process.Running()) {
      m_process.WriteLine("quit");
      m_process.WaitExit(5000);
    }
    m_process.Stop();
    m_port = 0;
  }
  int Port() const { return m_port; }

 private:
  e2e::ChildProcess m_process;
  int m_port = 0;
};

inline std::string WebServerScript() { return std::string(ORVEX_SOURCE_DIR) + "/tools/web-server/web_server.py"; }
inline std::string FtpServerScript() { return std::string(ORVEX_SOURCE_DIR) + "/tools/ftp-server/ftp_server.py"; }

// A self-signed certificate for 127.0.0.1 made with openssl in `folder` (cert.pem, key.pem).
inline bool MakeCertificate(const fs::path& folder) {
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                              "-addext subjectAltName=IP:127.0.0.1 -keyout '" + (folder / "key.pem").string() +
                              "' -out '" + (folder / "cert.pem").string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace corvath_test
