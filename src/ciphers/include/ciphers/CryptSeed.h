// The SEED cipher behind ICrypt: PKCS#7-style padding, SEED in electronic-code-book mode and,
// while Base64 is on, one line of Base64 text in place of the raw bytes.
#pragma once

#include "ciphers/Crypt.h"

class CCryptSeed : public ICrypt {
 public:
  CCryptSeed();
  virtual ~CCryptSeed();
  CCryptSeed(const CCryptSeed&) = delete;
  CCryptSeed& operator=(const CCryptSeed&) = delete;

  BOOL Encrypt(const char* src, int len, char** out, int* outLen) override;
  BOOL Decrypt(const char* src, int len, char** out, int* outLen) override;
  int SetKey(const char* key) override;

  virtual void SetBase64(BOOL base64);

 private:
  static void EncipherBlocks(const void* self, BYTE* data, size_t n);
  static void DecipherBlocks(const void* self, BYTE* data, size_t n);

  DWORD m_roundKeys[32];
  // A cipher without a key refuses to work rather than run on all-zero round keys.
  bool m_bKeySet;
  int m_bBase64;
};
