#include "ciphers/CryptSeed.h"

#include <cstring>

#include "CipherLog.h"
#include "CryptFrame.h"
#include "SeedCipher.h"

CCryptSeed::CCryptSeed() : m_roundKeys{}, m_bKeySet(false), m_bBase64(TRUE) {}

CCryptSeed::~CCryptSeed() { explicit_bzero(m_roundKeys, sizeof m_roundKeys); }

void CCryptSeed::EncipherBlocks(const void* self, BYTE* data, size_t n) {
  const DWORD* keys = static_cast<const CCryptSeed*>(self)->m_roundKeys;
  for (size_t i = 0; i < n; i += CSeedCipher::kBlockSize)
    CSeedCipher::EncipherBlock(keys, data + i, data + i);
}

void CCryptSeed::DecipherBlocks(const void* self, BYTE* data, size_t n) {
  const DWORD* keys = static_cast<const CCryptSeed*>(self)->m_roundKeys;
  for (size_t i = 0; i < n; i += CSeedCipher::kBlockSize)
    CSeedCipher::DecipherBlock(keys, data + i, data + i);
}

BOOL CCryptSeed::Encrypt(const char* src, int len, char** out, int* outLen) {
  const cryptframe::Cipher cipher{this, EncipherBlocks, DecipherBlocks, m_bKeySet, false};
  return cryptframe::Encrypt(cipher, m_bBase64, src, len, out, outLen);
}

BOOL CCryptSeed::Decrypt(const char* src, int len, char** out, int* outLen) {
  const cryptframe::Cipher cipher{this, EncipherBlocks, DecipherBlocks, m_bKeySet, false};
  return cryptframe::Decrypt(cipher, m_bBase64, src, len, out, outLen);
}

int CCryptSeed::SetKey(const char* key) {
  if (key == nullptr) {
    explicit_bzero(m_roundKeys, sizeof m_roundKeys);
    m_bKeySet = false;
    LogCipherError("SetKey", "Empty key");
    return 0;
  }
  CSeedCipher::KeySchedule(reinterpret_cast<const BYTE*>(key), m_roundKeys);
  m_bKeySet = true;
  return 1;
}

void CCryptSeed::SetBase64(BOOL base64) { m_bBase64 = base64; }
