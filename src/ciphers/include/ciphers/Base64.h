// Base64 text with the standard alphabet and "=" padding, on one line without breaks.
// Both directions check the caller's buffer before writing and report shortage as FALSE.
#pragma once

#include "platform/types.h"

class CBase64 {
 public:
  // Characters Encode writes for size bytes, the terminator not counted; -1 when too large.
  static int EncodedLength(int size);
  // Bytes Decode may write for a text of textLength characters.
  static int DecodedCapacity(int textLength);

  // Writes the text of size bytes and a terminating zero; FALSE when capacity (counting the
  // terminator) is too small.
  static BOOL Encode(const BYTE* data, int size, char* text, int capacity);
  // Reads up to length characters of text, stopping early at a zero byte. On success
  // *capacity becomes the number of bytes written. FALSE, *capacity unchanged, when the text
  // is not whole groups of four alphabet characters with "=" only as the final padding, or
  // when the bytes would not fit.
  static BOOL Decode(const char* text, int length, BYTE* data, int* capacity);
};
