#include "PacketData.h"

#include "platform/codepage.h"

void CPacketData::Clear() {
  m_bytes.clear();
  m_position = 0;
}

void CPacketData::Put(const char* bytes, std::size_t length) {
  if (!bytes || length == 0) return;
  if (m_position + length > m_bytes.size()) m_bytes.resize(m_position + length);
  m_bytes.replace(m_position, length, bytes, length);
  m_position += length;
}

void CPacketData::AppendInt32(LONG value) {
  const auto v = static_cast<DWORD>(value);
  const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                         static_cast<char>(v)};
  Put(bytes, 4);
}

void CPacketData::AppendInt16(SHORT value) {
  const auto v = static_cast<WORD>(value);
  const char bytes[2] = {static_cast<char>(v >> 8), static_cast<char>(v)};
  Put(bytes, 2);
}

void CPacketData::AppendBytes(const void* bytes, int length) {
  if (length > 0) Put(static_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

void CPacketData::AppendText(const char* text, int width, char pad) {
  const std::string_view utf8(text ? text : "");
  if (width < 0) {
    const std::string bytes = orvex::Utf8ToCodePage(utf8);
    Put(bytes.data(), bytes.size());
    return;
  }
  std::string bytes = orvex::Utf8ToCodePage(orvex::TruncateToCodePageBytes(utf8, width).view());
  bytes.resize(static_cast<std::size_t>(width), pad);
  Put(bytes.data(), bytes.size());
}

BOOL CPacketData::SetPosition(int position) {
  if (position < 0 || position > GetLength()) return FALSE;
  m_position = static_cast<std::size_t>(position);
  return TRUE;
}
