// What the two ciphers share around their block functions: the padding to whole blocks, the
// optional Base64 text, the malloc'd result buffers and the checks on the way back.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace cryptframe {

// Enciphers or deciphers n bytes (a multiple of 16) in place.
using BlockPass = void (*)(const void* cipher, BYTE* data, size_t n);

struct Cipher {
  const void* self;
  BlockPass encipher;
  BlockPass decipher;
  bool keySet;
  // AES clears the padding bytes of its output; SEED leaves them.
  bool zeroPadding;
};

BOOL Encrypt(const Cipher& cipher, BOOL base64, const char* src, int len, char** out, int* outLen);
BOOL Decrypt(const Cipher& cipher, BOOL base64, const char* src, int len, char** out, int* outLen);

}  // namespace cryptframe
