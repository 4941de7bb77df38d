// The SEED block cipher: key schedule into 32 round-key words and one-block encipher and
// decipher. Block bytes are read into words big-endian, as the published vectors expect.
#pragma once

#include "platform/types.h"

class CSeedCipher {
 public:
  static constexpr int kBlockSize = 16;
  static constexpr int kRoundKeys = 32;

  static void KeySchedule(const BYTE* key, DWORD* roundKeys);
  static void EncipherBlock(const DWORD* roundKeys, const BYTE* in, BYTE* out);
  static void DecipherBlock(const DWORD* roundKeys, const BYTE* in, BYTE* out);
};
