// CPacketData: builds a byte packet for a peer. Numbers go in network byte order; texts are
// written in the 8-bit code page of the peers, cut or padded to a field width. The write
// position can be set back to overwrite a field (a length known only at the end).
#pragma once

#include <string>

#include "platform/cstring.h"
#include "platform/types.h"

class CPacketData {
 public:
  CPacketData() = default;

  void Clear();
  // Each writes at the current position (overwriting what lies there, growing the packet at
  // its end) and moves the position past what it wrote.
  void AppendInt32(LONG value);
  void AppendInt16(SHORT value);
  void AppendBytes(const void* bytes, int length);
  // The UTF-8 text in the active code page, at exactly `width` bytes: cut (never inside a
  // character) or padded with `pad`; width -1 writes the whole text.
  void AppendText(const char* text, int width = -1, char pad = '\0');

  int GetLength() const { return static_cast<int>(m_bytes.size()); }
  const BYTE* GetData() const { return reinterpret_cast<const BYTE*>(m_bytes.data()); }
  int GetPosition() const { return static_cast<int>(m_position); }
  // Moves the write position; a position past the end is refused (FALSE).
  BOOL SetPosition(int position);
  BOOL SeekToEnd() { return SetPosition(GetLength()); }

 private:
  void Put(const char* bytes, std::size_t length);

  std::string m_bytes;
  std::size_t m_position = 0;
};
