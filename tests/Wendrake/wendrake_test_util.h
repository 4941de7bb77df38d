// Builders for the byte strings the socket channel exchanges (frames, request packets,
// registration records) and a capture of the process log, shared by the suite's files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quillon/Log.h"
#include "Wendrake/Frame.h"
#include "api/Channel.h"

namespace wtest {

using Bytes = std::vector<BYTE>;

inline Bytes Frame(BYTE flags, BYTE type, const std::string& payload, std::uint32_t window = 0x01020304) {
  Bytes f(wendrake::kFrameHeadSize + payload.size(), 0);
  wendrake::WriteBE32(f.data(), static_cast<std::uint32_t>(10 + payload.size()));
  f[4] = flags;
  f[5] = type;
  wendrake::WriteBE32(f.data() + 6, window);
  if (!payload.empty()) std::memcpy(f.data() + wendrake::kFrameHeadSize, payload.data(), payload.size());
  return f;
}

// A request as a data source hands it to the channel: header, then the frame.
inline Bytes Packet(std::int32_t kind, const Bytes& frame) {
  Bytes p(wendrake::kHeaderSize + frame.size(), 0);
  wendrake::WriteLE32(p.data() + offsetof(ChannelPacketHeader, kind), static_cast<std::uint32_t>(kind));
  wendrake::WriteLE32(p.data() + offsetof(ChannelPacketHeader, extra), CHANNEL_REQUEST_EXTRA);
  if (!frame.empty()) std::memcpy(p.data() + wendrake::kHeaderSize, frame.data(), frame.size());
  return p;
}

// A data request payload: routing (8), screen (6), service (8) fields, then the body.
inline std::string DataPayload(const std::string& service, const std::string& body) {
  std::string p = std::string("ROUTE\0\0\0", 8) + std::string("SCR01\0", 6);
  std::string field = service.substr(0, 8);
  field.resize(8, '\0');
  return p + field + body;
}

inline std::string Record(char flag, const std::string& key, std::uint16_t number) {
  std::string r(1, flag);
  std::string k = key.substr(0, 22);
  k.resize(22, ' ');
  r += k;
  r += static_cast<char>(number >> 8);
  r += static_cast<char>(number & 0xFF);
  return r;
}

inline Bytes Registration(const std::vector<std::string>& records, std::uint32_t window = 0x11223344) {
  std::string payload;
  for (const auto& r : records) payload += r;
  return Packet(CHANNEL_KIND_REGISTER, Frame(0xC0, '6', payload, window));
}

inline std::string PushRecord(char code, BYTE number, const std::string& data) {
  std::string r(4, 'x');
  r += code;
  r += static_cast<char>(number);
  r += static_cast<char>(data.size() >> 8);
  r += static_cast<char>(data.size() & 0xFF);
  return r + data;
}

inline std::string Text(const Bytes& b, std::size_t from = 0) {
  return std::string(reinterpret_cast<const char*>(b.data()) + from, b.size() - from);
}

inline const ChannelPacketHeader& HeaderOf(const Bytes& block) {
  return *reinterpret_cast<const ChannelPacketHeader*>(block.data());
}

// Sends the process log to a file of its own while alive and reads back what was written since
// (the lines the log kept while it had no file land at the file's start and are skipped).
class LogCapture {
 public:
  LogCapture() : m_path(::testing::TempDir() + "wendrake_log_" + std::to_string(++Counter()) + ".log") {
    std::remove(m_path.c_str());
    CLog::SetLogFile(m_path.c_str(), FALSE);
    m_start = ReadAll().size();
  }
  ~LogCapture() {
    CLog::SetLogFile("", FALSE);
    std::remove(m_path.c_str());
  }
  std::string Read() const { return ReadAll().substr(m_start); }
  int Count(const std::string& text) const {
    const std::string log = Read();
    int n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

 private:
  std::string ReadAll() const {
    std::ifstream in(m_path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static int& Counter() {
    static int n = 0;
    return n;
  }
  std::string m_path;
  std::size_t m_start = 0;
};

}  // namespace wtest
