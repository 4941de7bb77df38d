// The cipher manager: hands out its four ciphers by kind (SEED or AES, with or without Base64).
// Every caller that asks for the same kind gets the same object and therefore its key, so
// callers set their key right before each use. The ciphers live as long as the manager.
#pragma once

#include "ciphers/CryptAes.h"
#include "ciphers/CryptSeed.h"

class CCipherholdImpl {
 public:
  enum Kind {
    kSeed = 0,
    kAes = 3,
    kSeedNoBase64 = 100,
    kAesNoBase64 = 103,
  };

  CCipherholdImpl();
  virtual ~CCipherholdImpl();
  CCipherholdImpl(const CCipherholdImpl&) = delete;
  CCipherholdImpl& operator=(const CCipherholdImpl&) = delete;

  // Null for a kind not listed in Kind. Kinds 100 and 103 switch Base64 off on every call.
  ICrypt* GetCrypt(int kind);

 private:
  CCryptSeed m_xSeed;
  CCryptSeed m_xSeedNoBase64;
  CCryptAes m_xAes;
  CCryptAes m_xAesNoBase64;
};
