#include "ciphers/Base64.h"

#include <climits>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';

struct DecodeTable {
  signed char value[256];
};

constexpr DecodeTable MakeDecodeTable() {
  DecodeTable t{};
  for (int c = 0; c < 256; ++c) t.value[c] = -1;
  for (int i = 0; i < 64; ++i)
    t.value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
  return t;
}

constexpr DecodeTable kDecode = MakeDecodeTable();

int Value(char c) { return kDecode.value[static_cast<unsigned char>(c)]; }

int TextLength(const char* text, int length) {
  int n = 0;
  while (n < length && text[n] != '\0') ++n;
  return n;
}

// Bytes one group of four characters stands for; 0 when the group is malformed. "=" may only
// close the last group, as its fourth character or as its third and fourth.
int GroupBytes(const char* group, bool last) {
  const bool pad3 = group[2] == kPad, pad4 = group[3] == kPad;
  if (Value(group[0]) < 0 || Value(group[1]) < 0) return 0;
  if ((pad3 || pad4) && !last) return 0;
  if (pad3) return pad4 ? 1 : 0;
  if (Value(group[2]) < 0) return 0;
  if (pad4) return 2;
  return Value(group[3]) < 0 ? 0 : 3;
}

}  // namespace

int CBase64::EncodedLength(int size) {
  if (size < 0) return -1;
  const long long length = 4LL * ((static_cast<long long>(size) + 2) / 3);
  return length < INT_MAX ? static_cast<int>(length) : -1;
}

int CBase64::DecodedCapacity(int textLength) { return textLength <= 0 ? 0 : textLength / 4 * 3; }

BOOL CBase64::Encode(const BYTE* data, int size, char* text, int capacity) {
  const int length = EncodedLength(size);
  if (length < 0 || text == nullptr || (data == nullptr && size > 0) || capacity <= length)
    return FALSE;
  char* out = text;
  int i = 0;
  for (; i + 3 <= size; i += 3) {
    const DWORD v = (DWORD(data[i]) << 16) | (DWORD(data[i + 1]) << 8) | data[i + 2];
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = kAlphabet[(v >> 6) & 63];
    *out++ = kAlphabet[v & 63];
  }
  if (const int rest = size - i; rest > 0) {
    const DWORD v = (DWORD(data[i]) << 16) | (rest == 2 ? DWORD(data[i + 1]) << 8 : 0);
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : kPad;
    *out++ = kPad;
  }
  *out = '\0';
  return TRUE;
}

BOOL CBase64::Decode(const char* text, int length, BYTE* data, int* capacity) {
  if (text == nullptr || capacity == nullptr || length < 0) return FALSE;
  const int n = TextLength(text, length);
  if (n % 4 != 0) return FALSE;
  int written = 0;
  for (int i = 0; i < n; i += 4) {
    const char* group = text + i;
    const int bytes = GroupBytes(group, i + 4 == n);
    if (bytes == 0 || data == nullptr || written + bytes > *capacity) return FALSE;
    const DWORD v = (DWORD(Value(group[0])) << 18) | (DWORD(Value(group[1])) << 12) |
                    (bytes > 1 ? DWORD(Value(group[2])) << 6 : 0) |
                    (bytes > 2 ? DWORD(Value(group[3])) : 0);
    data[written++] = BYTE(v >> 16);
    if (bytes > 1) data[written++] = BYTE(v >> 8);
    if (bytes > 2) data[written++] = BYTE(v);
  }
  *capacity = written;
  return TRUE;
}
