#include "platform/archive.h"

#include <cstring>

static_assert(sizeof(LONG) == sizeof(int) && sizeof(DWORD) == sizeof(UINT),
              "CArchive writes LONG and DWORD through the int and UINT operators");

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*)
    : m_pFile(file), m_loading((mode & load) != 0), m_bufferSize(bufferSize > 0 ? bufferSize : 4096) {}

CArchive::~CArchive() { Close(); }

UINT CArchive::Read(void* buffer, UINT count) {
  if (!m_loading || !m_pFile || count == 0) return 0;
  const UINT n = m_pFile->Read(buffer, count);
  if (n < count) m_error = true;
  return n;
}

void CArchive::Write(const void* buffer, UINT count) {
  if (m_loading || !m_pFile) {
    m_error = true;
    return;
  }
  m_pending.append(static_cast<const char*>(buffer), count);
  if (m_pending.size() >= m_bufferSize) Flush();
}

void CArchive::Flush() {
  if (m_loading || !m_pFile || m_pending.empty()) return;
  if (!m_pFile->Write(m_pending.data(), static_cast<UINT>(m_pending.size()))) m_error = true;
  m_pending.clear();
}

void CArchive::Close() {
  Flush();
  m_pFile = nullptr;
}

CArchive& CArchive::operator<<(const CString& value) {
  const auto length = static_cast<ULONGLONG>(value.GetLength());
  if (length < 0xFF) {
    *this << static_cast<BYTE>(length);
  } else if (length < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
  } else if (length < 0xFFFFFFFF) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<UINT>(length);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<UINT>(0xFFFFFFFF) << length;
  }
  Write(value.GetString(), static_cast<UINT>(length));
  return *this;
}

bool CArchive::ReadLength(ULONGLONG& length, bool& utf16) {
  BYTE b = 0;
  WORD w = 0;
  UINT d = 0;
  *this >> b;
  length = b;
  if (b < 0xFF) return !m_error;
  *this >> w;
  if (w == 0xFFFE) {
    // UTF-16 marker: the real length (in characters) follows. It comes once only.
    if (utf16) {
      m_error = true;
      return false;
    }
    utf16 = true;
    return ReadLength(length, utf16);
  }
  length = w;
  if (w < 0xFFFF) return !m_error;
  *this >> d;
  length = d;
  if (d < 0xFFFFFFFF) return !m_error;
  *this >> length;
  return !m_error;
}

// A stored length can never exceed what is left of the file: checking it first keeps a
// damaged length from allocating gigabytes.
bool CArchive::Fits(ULONGLONG bytes) const {
  const ULONGLONG size = m_pFile->GetLength();
  const ULONGLONG position = m_pFile->GetPosition();
  return position <= size && bytes <= size - position;
}

CArchive& CArchive::operator>>(CString& value) {
  value.Empty();
  bool utf16 = false;
  ULONGLONG length = 0;
  if (!m_pFile || !ReadLength(length, utf16)) return *this;
  const ULONGLONG bytes = utf16 ? length * 2 : length;
  if (length > 0x7FFFFFFF || !Fits(bytes)) {
    m_error = true;
    return *this;
  }
  std::string raw(static_cast<std::size_t>(bytes), '\0');
  if (Read(raw.data(), static_cast<UINT>(bytes)) != bytes) return *this;
  if (!utf16) {
    value = CString(std::move(raw));
    return *this;
  }
  std::u16string wide(static_cast<std::size_t>(length), u'\0');
  std::memcpy(wide.data(), raw.data(), raw.size());
  value = CString::FromUtf16(wide);
  return *this;
}
