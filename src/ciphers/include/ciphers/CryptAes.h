// The AES-128 cipher behind ICrypt: PKCS#7-style padding, AES in electronic-code-book mode and,
// while Base64 is on, one line of Base64 text in place of the raw bytes. Deciphered output has
// its padding bytes set to zero, so it is always followed by at least one zero byte.
#pragma once

#include "ciphers/AesEngine.h"
#include "ciphers/Crypt.h"

class CCryptAes : public ICrypt, public CAesEngine {
 public:
  CCryptAes();
  ~CCryptAes() override;

  BOOL Encrypt(const char* src, int len, char** out, int* outLen) override;
  BOOL Decrypt(const char* src, int len, char** out, int* outLen) override;
  int SetKey(const char* key) override;

  virtual void SetBase64(BOOL base64);

 private:
  static void EncipherBlocks(const void* self, BYTE* data, size_t n);
  static void DecipherBlocks(const void* self, BYTE* data, size_t n);

  int m_bBase64;
};
