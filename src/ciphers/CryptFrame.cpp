#include "CryptFrame.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "CipherLog.h"
#include "ciphers/Base64.h"

namespace cryptframe {
namespace {

constexpr int kBlock = 16;

BOOL Fail(const char* operation, const char* text) {
  LogCipherError(operation, text);
  return FALSE;
}

// Clears the results first so that no failure path leaves a stale pointer behind.
bool Prepare(const char* operation, const Cipher& cipher, const char* src, int len, char** out,
             int* outLen) {
  if (out == nullptr || outLen == nullptr) return Fail(operation, "No output given");
  *out = nullptr;
  *outLen = 0;
  if (len < 0 || (src == nullptr && len > 0)) return Fail(operation, "Invalid input");
  if (!cipher.keySet) return Fail(operation, "Object not Initialized");
  return true;
}

BOOL ToBase64(BYTE* data, int size, char** out, int* outLen) {
  const int length = CBase64::EncodedLength(size);
  if (length < 0) {
    std::free(data);
    return Fail("Encrypt", "Data too long");
  }
  auto* text = static_cast<char*>(std::malloc(size_t(length) + 1));
  const bool done = text != nullptr && CBase64::Encode(data, size, text, length + 1);
  std::free(data);
  if (!done) {
    std::free(text);
    return Fail("Encrypt", "Out of memory");
  }
  *out = text;
  *outLen = length;
  return TRUE;
}

// The raw cipher bytes: a copy of src, or its Base64 text decoded. Null, logged, on failure.
BYTE* Gather(BOOL base64, const char* src, int len, int* size) {
  int capacity = base64 ? CBase64::DecodedCapacity(len) : len;
  auto* data = static_cast<BYTE*>(std::malloc(capacity > 0 ? size_t(capacity) : 1));
  if (data == nullptr) {
    Fail("Decrypt", "Out of memory");
    return nullptr;
  }
  if (!base64) {
    if (len > 0) std::memcpy(data, src, size_t(len));
  } else if (src == nullptr || !CBase64::Decode(src, len, data, &capacity)) {
    std::free(data);
    Fail("Decrypt", "Invalid Base64 text");
    return nullptr;
  }
  *size = capacity;
  return data;
}

// The padding is p bytes of value p, 1 <= p <= 16; anything else means a wrong key or
// damaged data.
int PaddingLength(const BYTE* data, int size) {
  const int p = data[size - 1];
  if (p < 1 || p > kBlock || p > size) return 0;
  for (int i = size - p; i < size; ++i)
    if (data[i] != p) return 0;
  return p;
}

}  // namespace

BOOL Encrypt(const Cipher& cipher, BOOL base64, const char* src, int len, char** out, int* outLen) {
  if (!Prepare("Encrypt", cipher, src, len, out, outLen)) return FALSE;
  const long long padded = (static_cast<long long>(len) / kBlock + 1) * kBlock;
  if (padded > INT_MAX) return Fail("Encrypt", "Data too long");
  auto* data = static_cast<BYTE*>(std::malloc(size_t(padded)));
  if (data == nullptr) return Fail("Encrypt", "Out of memory");
  if (len > 0) std::memcpy(data, src, size_t(len));
  const int p = int(padded - len);
  std::memset(data + len, p, size_t(p));
  cipher.encipher(cipher.self, data, size_t(padded));
  if (base64) return ToBase64(data, int(padded), out, outLen);
  *out = reinterpret_cast<char*>(data);
  *outLen = int(padded);
  return TRUE;
}

BOOL Decrypt(const Cipher& cipher, BOOL base64, const char* src, int len, char** out, int* outLen) {
  if (!Prepare("Decrypt", cipher, src, len, out, outLen)) return FALSE;
  int size = 0;
  BYTE* data = Gather(base64, src, len, &size);
  if (data == nullptr) return FALSE;
  if (size == 0 || size % kBlock != 0) {
    std::free(data);
    return Fail("Decrypt", "Data not multiple of Block Size");
  }
  cipher.decipher(cipher.self, data, size_t(size));
  const int p = PaddingLength(data, size);
  if (p == 0 || p == size) {
    explicit_bzero(data, size_t(size));
    std::free(data);
    return p == 0 ? Fail("Decrypt", "Invalid padding") : FALSE;
  }
  if (cipher.zeroPadding) std::memset(data + size - p, 0, size_t(p));
  *out = reinterpret_cast<char*>(data);
  *outLen = size - p;
  return TRUE;
}

}  // namespace cryptframe
