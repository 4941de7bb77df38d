// PacketCipher: the cipher of request payloads sent to the trading server. AES-128 in
// electronic-code-book mode with PKCS#7 padding, and Base64 text while Base64 is on (it is on
// when made; the channel switches it off). Result buffers come from malloc; the caller frees them.
#pragma once

#include "ciphers/CryptAes.h"
#include "platform/types.h"

class PacketCipher {
 public:
  PacketCipher();
  virtual ~PacketCipher();
  PacketCipher(const PacketCipher&) = delete;
  PacketCipher& operator=(const PacketCipher&) = delete;

  // TRUE when the output is not empty.
  virtual BOOL Encrypt(const char* in, int length, char** out, int* outLength);
  // FALSE for a missing key, input that is not whole blocks, or padding that does not check out.
  virtual BOOL Decrypt(const char* in, int length, char** out, int* outLength);
  // Installs a 16-byte key; FALSE (and no key) for a null key.
  virtual BOOL SetKey(const BYTE* key);
  virtual void SetBase64(BOOL base64);

 private:
  CCryptAes m_aes;
};
