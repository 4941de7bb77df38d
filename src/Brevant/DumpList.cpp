/*
 * Turns request bytes into text lines for display and stars out what may be secret.
 * MaskCredentials returns a copy of the same length, so a dump made from it still shows the
 * request's true size and offsets. Neither function keeps state between calls.
 */
#include "DumpList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "api/Channel.h"

namespace brevant {
namespace {

constexpr int kBytesPerLine = 16;
constexpr int kHexWidth = 3 * kBytesPerLine;
constexpr int kTextAt = kHexWidth + 4;

// Written digit by digit: the manager's thread makes a line for every 16 bytes of every request.
CString DumpLine(const BYTE* bytes, int count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char line[kTextAt + kBytesPerLine];
  std::memset(line, ' ', kTextAt);
  for (int i = 0; i < count; ++i) {
    line[3 * i] = kDigits[bytes[i] >> 4];
    line[3 * i + 1] = kDigits[bytes[i] & 0x0F];
    line[kTextAt + i] = (bytes[i] >= 0x20 && bytes[i] <= 0x7E) ? static_cast<char>(bytes[i]) : '.';
  }
  // A short line keeps its hexadecimal part padded with blanks, so 4 bytes give 52 + 4 = 56
  // characters and the text column stays aligned.
  return CString(line, kTextAt + count);
}

}  // namespace

std::vector<CString> FormatDump(const BYTE* data, int length, const std::tm& time) {
  std::vector<CString> lines;
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &time);
  lines.emplace_back(stamp);
  if (!data || length < 0) length = 0;
  const int full = length / kBytesPerLine;
  for (int i = 0; i < full; ++i) lines.push_back(DumpLine(data + i * kBytesPerLine, kBytesPerLine));
  lines.push_back(DumpLine(data + full * kBytesPerLine, length % kBytesPerLine));
  return lines;
}

std::vector<BYTE> MaskCredentials(const BYTE* data, int length, bool downloadRequest) {
  std::vector<BYTE> copy;
  if (data && length > 0) copy.assign(data, data + length);
  if (downloadRequest) {
    constexpr int kAt = static_cast<int>(offsetof(FormDownloadRequest, password));
    constexpr int kSize = static_cast<int>(sizeof(FormDownloadRequest::password));
    // A request that ends inside the password field is starred up to its end; one that ends before
    // the field is copied unchanged.
    if (length > kAt) std::fill(copy.begin() + kAt, copy.begin() + std::min(length, kAt + kSize), '*');
    return copy;
  }
  constexpr int kHeader = static_cast<int>(sizeof(ChannelPacketHeader));
  constexpr int kFrameType = kHeader + 5;
  constexpr int kDataBody = kHeader + 36;  // frame head and the routing, screen and service fields
  if (length <= kHeader) return copy;
  std::int32_t kind = 0;
  std::memcpy(&kind, data + offsetof(ChannelPacketHeader, kind), sizeof kind);
  if (kind == CHANNEL_KIND_REGISTER) return copy;
  // The length is tested first, so the frame type is read only when it is there; a request no
  // longer than the fixed fields is starred from the end of the header.
  const int from = length > kDataBody && data[kFrameType] == '4' ? kDataBody : kHeader;
  std::fill(copy.begin() + from, copy.end(), '*');
  return copy;
}

}  // namespace brevant
