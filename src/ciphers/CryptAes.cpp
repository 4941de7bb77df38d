#include "ciphers/CryptAes.h"

#include "CipherLog.h"
#include "CryptFrame.h"

CCryptAes::CCryptAes() : m_bBase64(TRUE) {}

CCryptAes::~CCryptAes() = default;

// The frame has already checked the key and the block multiple, so the engine cannot refuse.
void CCryptAes::EncipherBlocks(const void* self, BYTE* data, size_t n) {
  static_cast<const CCryptAes*>(self)->Encipher(data, data, n);
}

void CCryptAes::DecipherBlocks(const void* self, BYTE* data, size_t n) {
  static_cast<const CCryptAes*>(self)->Decipher(data, data, n);
}

BOOL CCryptAes::Encrypt(const char* src, int len, char** out, int* outLen) {
  const cryptframe::Cipher cipher{this, EncipherBlocks, DecipherBlocks, IsKeySet(), true};
  return cryptframe::Encrypt(cipher, m_bBase64, src, len, out, outLen);
}

BOOL CCryptAes::Decrypt(const char* src, int len, char** out, int* outLen) {
  const cryptframe::Cipher cipher{this, EncipherBlocks, DecipherBlocks, IsKeySet(), true};
  return cryptframe::Decrypt(cipher, m_bBase64, src, len, out, outLen);
}

int CCryptAes::SetKey(const char* key) {
  const Error error = MakeKey(key, 16, 16);
  if (error == kOk) return 1;
  LogCipherError("SetKey", ErrorText(error));
  return 0;
}

void CCryptAes::SetBase64(BOOL base64) { m_bBase64 = base64; }
