// The AES-128 block cipher (16-byte key, 16-byte block, 10 rounds) with its key schedule and
// electronic-code-book runs over whole blocks. Misuse is reported as an Error value whose
// text ErrorText gives; nothing is thrown.
#pragma once

#include <cstddef>

#include "platform/types.h"

class CAesEngine {
 public:
  enum Error {
    kOk = 0,
    kEmptyKey,
    kIncorrectKeyLength,
    kIncorrectBlockLength,
    kNotMultipleOfBlockSize,
    kNotInitialized,
  };
  static constexpr int kBlockSize = 16;
  static constexpr int kRounds = 10;

  CAesEngine() = default;
  virtual ~CAesEngine();
  CAesEngine(const CAesEngine&) = delete;
  CAesEngine& operator=(const CAesEngine&) = delete;

  // Builds the round keys. Only 16-byte keys and blocks are offered.
  Error MakeKey(const char* key, int keyLength = 16, int blockSize = 16);
  bool IsKeySet() const { return m_bKeySet; }

  // Each 16-byte block on its own, in order; in and out may be the same buffer.
  Error Encipher(const BYTE* in, BYTE* out, size_t n) const;
  Error Decipher(const BYTE* in, BYTE* out, size_t n) const;

  Error EncipherBlock(const BYTE* in, BYTE* out) const { return Encipher(in, out, kBlockSize); }
  Error DecipherBlock(const BYTE* in, BYTE* out) const { return Decipher(in, out, kBlockSize); }

  static const char* ErrorText(Error error);

 private:
  Error CheckRun(size_t n) const;
  void EncipherOne(const BYTE* in, BYTE* out) const;
  void DecipherOne(const BYTE* in, BYTE* out) const;
  void Forget();

  bool m_bKeySet = false;
  DWORD m_encryptKeys[4 * (kRounds + 1)] = {};
  DWORD m_decryptKeys[4 * (kRounds + 1)] = {};
  int m_keyLength = 16;
  int m_blockSize = kBlockSize;
};
