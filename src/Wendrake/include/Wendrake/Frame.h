// The socket frame spoken with the trading server: a 4-byte big-endian length, a 10-byte head
// (flags, type, window, reserved) and the payload. Requests reach the channel behind a
// ChannelPacketHeader, so a frame starts at packet offset 276. Constants and byte-order helpers
// shared by the sender, the receiver and the registration table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace wendrake {

constexpr std::size_t kHeaderSize = 276;     // ChannelPacketHeader in front of every packet
constexpr std::size_t kFrameHeadSize = 14;   // length field + flags, type, window, reserved
constexpr std::size_t kPacketFrameStart = kHeaderSize;
constexpr std::size_t kPacketPayloadStart = kHeaderSize + kFrameHeadSize;  // 290
constexpr std::uint32_t kMinFrameLength = 10;
constexpr std::uint32_t kMaxFrameLength = 1048576;

// Frame offsets of the fields the channel reads in a data request
constexpr std::size_t kFrameFlags = 4;
constexpr std::size_t kFrameType = 5;
constexpr std::size_t kFrameWindow = 6;
constexpr std::size_t kFrameService = 28;  // 8 bytes
constexpr std::size_t kFrameBody = 36;

enum FrameFlag : BYTE {
  kFlagFirst = 0x80,
  kFlagLast = 0x40,
  kFlagCompressed = 0x10,
  kFlagError = 0x08,
  kFlagEncryptAsked = 0x04,  // requests: the data source asks for encryption
  kFlagAes = 0x02,           // requests: payload enciphered by the channel
  kFlagMore = 0x01,          // with kFlagLast and without kFlagFirst: not yet the last part
};

enum FrameType : BYTE {
  kTypeData = '4',
  kTypePush = '5',
  kTypeRegister = '6',
};

// A compressed payload starts with the stream head of the compressor at its largest block size.
constexpr char kCompressedMagic[] = "BZh91AY";
constexpr std::size_t kCompressedMagicSize = 7;

inline std::uint32_t ReadBE32(const BYTE* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline std::uint16_t ReadBE16(const BYTE* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline std::uint32_t ReadLE32(const BYTE* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
inline void WriteBE32(BYTE* p, std::uint32_t v) {
  p[0] = static_cast<BYTE>(v >> 24);
  p[1] = static_cast<BYTE>(v >> 16);
  p[2] = static_cast<BYTE>(v >> 8);
  p[3] = static_cast<BYTE>(v);
}
inline void WriteBE16(BYTE* p, std::uint16_t v) {
  p[0] = static_cast<BYTE>(v >> 8);
  p[1] = static_cast<BYTE>(v);
}
inline void WriteLE32(BYTE* p, std::uint32_t v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
  p[2] = static_cast<BYTE>(v >> 16);
  p[3] = static_cast<BYTE>(v >> 24);
}

}  // namespace wendrake
