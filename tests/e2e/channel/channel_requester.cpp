// The requester of the channel's end-to-end tests: a window of its own that talks to the channel
// manager as a form's data source and the real-time manager do. It reads commands on standard
// input and writes one line for each answer, reply and push on standard output:
//   pushwindow <tag>                       registers this window for pushes (tag 200 and up)
//   request <tag> <flags> <service> <body> a data request (flags in hex, e.g. C0 or C4)
//   register <tag> <A|D> <number> <key>    a registration packet with one record
//   slow <ms>                              from now on each push takes this long to handle
//   quit
// Answers: "sent <result>" for each request; "reply result=.. len=.. msg=.. data=..",
// "push key=.. len=.. data=.." for what arrives. Usage: channel_requester <manager title>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/Channel.h"
#include "platform/base.h"
#include "platform/win.h"

namespace {

constexpr UINT kCommand = WM_USER + 500;
HWND g_manager = nullptr;
std::string g_title;
int g_pushMs = 0;

using Bytes = std::vector<BYTE>;

void PutBE32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (24 - 8 * i));
}

Bytes PacketFor(std::int32_t kind, BYTE flags, BYTE type, std::uint32_t window, bool bigEndianWindow,
                const std::string& payload) {
  Bytes p(276 + 14 + payload.size(), 0);
  auto* header = reinterpret_cast<ChannelPacketHeader*>(p.data());
  header->kind = kind;
  header->extra = kind == CHANNEL_KIND_REGISTER ? 0 : CHANNEL_REQUEST_EXTRA;
  PutBE32(p, 276, static_cast<std::uint32_t>(10 + payload.size()));
  p[280] = flags;
  p[281] = type;
  if (bigEndianWindow) {
    PutBE32(p, 282, window);
  } else {
    std::memcpy(p.data() + 282, &window, 4);
  }
  std::memcpy(p.data() + 276 + 14, payload.data(), payload.size());
  return p;
}

std::string Field(const std::string& text, std::size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, '\0');
  return f;
}

std::string Printable(const BYTE* data, std::size_t size, std::size_t limit = 64) {
  std::string out;
  for (std::size_t i = 0; i < size && i < limit; ++i) out += (data[i] >= 0x20 && data[i] < 0x7F) ? char(data[i]) : '.';
  return out;
}

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

HWND Manager() {
  if (!g_manager || !IsWindow(g_manager)) g_manager = FindWindow(nullptr, g_title.c_str());
  return g_manager;
}

void Send(HWND self, unsigned long tag, const Bytes& data) {
  HWND manager = Manager();
  if (!manager) {
    Say("sent none");
    return;
  }
  COPYDATASTRUCT copy{tag, static_cast<DWORD>(data.size()), data.empty() ? nullptr : const_cast<BYTE*>(data.data())};
  const LRESULT result = SendMessage(manager, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&copy));
  Say("sent " + std::to_string(result));
}

void RunCommand(HWND self, const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  unsigned long tag = 0;
  in >> verb >> tag;
  const std::uint32_t window = HandleToULong(self);
  if (verb == "pushwindow") {
    Send(self, tag, {});
  } else if (verb == "request") {
    std::string flags, service, body;
    in >> flags >> service;
    std::getline(in >> std::ws, body);
    const std::string payload = Field("ROUTE", 8) + Field("SCR001", 6) + Field(service, 8) + body;
    Send(self, tag, PacketFor(CHANNEL_KIND_REQUEST, static_cast<BYTE>(std::strtoul(flags.c_str(), nullptr, 16)), '4',
                              window, true, payload));
  } else if (verb == "register") {
    std::string flag, key;
    unsigned number = 0;
    in >> flag >> number >> key;
    std::string record = flag.substr(0, 1) + (key + std::string(22, ' ')).substr(0, 22);
    record += static_cast<char>(number >> 8);
    record += static_cast<char>(number & 0xFF);
    Send(self, tag, PacketFor(CHANNEL_KIND_REGISTER, 0xC0, '6', window, false, record));
  } else if (verb == "slow") {
    g_pushMs = static_cast<int>(tag);
    Say("slow " + std::to_string(g_pushMs));
  } else if (verb == "quit") {
    DestroyWindow(self);
  } else {
    Say("unknown " + verb);
  }
}

void OnBlock(const COPYDATASTRUCT* copy) {
  if (copy->dwData != COPYDATA_CHANNEL_REPLY || copy->cbData < 277) {
    Say("odd tag=" + std::to_string(copy->dwData) + " len=" + std::to_string(copy->cbData));
    return;
  }
  const auto* header = static_cast<const ChannelPacketHeader*>(copy->lpData);
  const BYTE* data = static_cast<const BYTE*>(copy->lpData) + 276;
  const std::size_t size = copy->cbData - 277;
  if (header->kind < 0) {
    if (g_pushMs) std::this_thread::sleep_for(std::chrono::milliseconds(g_pushMs));
    Say("push key=" + std::string(header->pushKey, strnlen(header->pushKey, 4)) + " len=" + std::to_string(size) +
        " data=" + Printable(data, size));
    return;
  }
  Say("reply result=" + std::to_string(header->result) + " len=" + std::to_string(size) +
      " msg=" + std::string(header->message, strnlen(header->message, 256)) + " data=" + Printable(data, size));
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
  wc.lpszClassName = "ChannelTestRequester";
  RegisterClass(&wc);
  HWND self = CreateWindowEx(0, wc.lpszClassName, "requester", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!self) return 3;
  // Standard input is read on a thread of its own; each line is handled on the window's thread.
  std::thread([self] {
    std::string line;
    while (std::getline(std::cin, line)) PostMessage(self, kCommand, 0, reinterpret_cast<LPARAM>(new std::string(line)));
    PostMessage(self, kCommand, 0, reinterpret_cast<LPARAM>(new std::string("quit")));
  }).detach();
  Say("ready " + std::to_string(HandleToULong(self)));
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  std::_Exit(0);
}
