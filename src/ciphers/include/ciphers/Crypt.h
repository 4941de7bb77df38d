// The cipher interface handed out by the cipher manager: enciphers and deciphers byte strings
// with a 16-byte key. Buffers returned through `out` come from malloc and are released by the
// caller with free. Callers never delete a cipher: the manager that handed it out owns it.
#pragma once

#include "platform/types.h"

class ICrypt {
 public:
  // Pads to whole 16-byte blocks and enciphers. TRUE with a new buffer in *out and its
  // length in *outLen; FALSE with *out null and *outLen 0.
  virtual BOOL Encrypt(const char* src, int len, char** out, int* outLen) = 0;
  // Deciphers and strips the padding. FALSE, with nothing allocated, for a missing key,
  // malformed input, a wrong key or corrupt data (the padding does not check out), and for an
  // empty result.
  virtual BOOL Decrypt(const char* src, int len, char** out, int* outLen) = 0;
  // Reads exactly 16 bytes from key (they may include zero bytes). 1, or 0 for a null key,
  // which leaves the cipher without a key.
  virtual int SetKey(const char* key) = 0;

 protected:
  ~ICrypt() = default;
};
