// The requester of the web end-to-end tests: a program of its own that talks to the channel
// manager as a data source or the form download dialog does, and can play a stranger that sends
// a forged reply. Commands on standard input, one line out per answer:
//   web <path> <body>                                  a web-service request on channel 104
//   download <mode> <port> <server> <user> <password> <remote> <local>
//                                                      a download request on channel 102 ("-": empty)
//   spoof <window> <result> <body>                     a tag-100 reply sent to that window
//   quit
// Answers: "sent <result>", "spoofed <result>", "reply result=.. len=.. msg=.. data=..".
// Usage: web_requester <manager title>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/Channel.h"
#include "platform/base.h"
#include "platform/win.h"

namespace {

constexpr UINT kCommand = WM_USER + 500;
std::string g_title;
using Bytes = std::vector<BYTE>;

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Word(const std::string& w) { return w == "-" ? std::string() : w; }

void Send(HWND self, unsigned long tag, const void* data, std::size_t size) {
  const HWND manager = FindWindow(nullptr, g_title.c_str());
  if (!manager) {
    Say("sent none");
    return;
  }
  COPYDATASTRUCT copy{tag, static_cast<DWORD>(size), const_cast<void*>(data)};
  Say("sent " + std::to_string(SendMessage(manager, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&copy))));
}

Bytes WebPacket(const std::string& path, const std::string& body) {
  Bytes p(sizeof(ChannelPacketHeader), 0);
  p.insert(p.end(), body.begin(), body.end());
  p.push_back(0);
  const auto pathAt = static_cast<std::int32_t>(p.size());
  p.insert(p.end(), path.begin(), path.end());
  p.push_back(0);
  const auto headersAt = static_cast<std::int32_t>(p.size());
  p.push_back(0);
  auto* header = reinterpret_cast<ChannelPacketHeader*>(p.data());
  header->pathOffset = pathAt;
  header->extra = headersAt;
  return p;
}

template <std::size_t N>
void Put(char (&field)[N], const std::string& text) {
  std::strncpy(field, text.c_str(), N - 1);
}

void RunCommand(HWND self, const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  if (verb == "web") {
    std::string path, body;
    in >> path;
    std::getline(in >> std::ws, body);
    const Bytes packet = WebPacket(path, body);
    Send(self, CHANNEL_DATA, packet.data(), packet.size());
  } else if (verb == "download") {
    FormDownloadRequest request{};
    std::string server, user, password, remote, local;
    in >> request.mode >> request.port >> server >> user >> password >> remote >> local;
    Put(request.server, Word(server));
    Put(request.user, Word(user));
    Put(request.password, Word(password));
    Put(request.remote, remote);
    Put(request.local, local);
    Send(self, CHANNEL_DOWNLOAD, &request, sizeof request);
  } else if (verb == "spoof") {
    unsigned long window = 0;
    int result = 0;
    std::string body;
    in >> std::hex >> window >> std::dec >> result;
    std::getline(in >> std::ws, body);
    Bytes block(sizeof(ChannelPacketHeader) + body.size() + 1, 0);
    reinterpret_cast<ChannelPacketHeader*>(block.data())->result = result;
    std::memcpy(block.data() + sizeof(ChannelPacketHeader), body.data(), body.size());
    COPYDATASTRUCT copy{COPYDATA_CHANNEL_REPLY, static_cast<DWORD>(block.size()), block.data()};
    Say("spoofed " + std::to_string(SendMessage(ULongToHwnd(window), WM_COPYDATA, reinterpret_cast<WPARAM>(self),
                                                reinterpret_cast<LPARAM>(&copy))));
  } else if (verb == "quit") {
    DestroyWindow(self);
  } else {
    Say("unknown " + verb);
  }
}

void OnBlock(const COPYDATASTRUCT* copy) {
  if (copy->dwData != COPYDATA_CHANNEL_REPLY || copy->cbData < sizeof(ChannelPacketHeader)) {
    Say("odd tag=" + std::to_string(copy->dwData) + " len=" + std::to_string(copy->cbData));
    return;
  }
  const auto* header = static_cast<const ChannelPacketHeader*>(copy->lpData);
  const char* data = static_cast<const char*>(copy->lpData) + sizeof(ChannelPacketHeader);
  const std::size_t size = copy->cbData - sizeof(ChannelPacketHeader);
  Say("reply result=" + std::to_string(header->result) + " len=" + std::to_string(copy->cbData) +
      " msg=" + std::string(header->message, strnlen(header->message, 256)) + " data=" + std::string(data, strnlen(data, size)));
}

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA: OnBlock(reinterpret_cast<const COPYDATASTRUCT*>(lParam)); return 1;
    case kCommand: {
      std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(lParam));
      RunCommand(hwnd, *line);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  g_title = argv[1];
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "WebTestRequester";
  RegisterClass(&wc);
  HWND self = CreateWindowEx(0, wc.lpszClassName, "web requester", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!self) return 3;
  // Standard input is read on a thread of its own; each line is handled on the window's thread.
  std::thread([self] {
    std::string line;
    while (std::getline(std::cin, line)) PostMessage(self, kCommand, 0, reinterpret_cast<LPARAM>(new std::string(line)));
    PostMessage(self, kCommand, 0, reinterpret_cast<LPARAM>(new std::string("quit")));
  }).detach();
  Say("ready");
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  std::_Exit(0);
}
