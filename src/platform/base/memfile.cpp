#include "platform/memfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/error.h"

CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes) { Attach(buffer, bufferSize, growBytes); }

CMemFile::~CMemFile() { Close(); }

void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes) {
  Close();
  m_lpBuffer = buffer;
  m_nBufferSize = buffer ? bufferSize : 0;
  m_nFileSize = growBytes == 0 ? m_nBufferSize : 0;
  m_nPosition = 0;
  m_nGrowBytes = growBytes;
  m_bOwnsBuffer = false;
}

BYTE* CMemFile::Detach() {
  BYTE* buffer = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bOwnsBuffer = true;
  return buffer;
}

BOOL CMemFile::Open(LPCSTR, UINT, CFileException* error) {
  // A memory file has no name to open.
  if (error) *error = CFileException(CFileException::genericException, ERROR_NOT_SUPPORTED);
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

BOOL CMemFile::Close() {
  if (m_bOwnsBuffer) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bOwnsBuffer = true;
  return TRUE;
}

// A lent buffer is never reallocated: it may not come from malloc. It is copied into one of
// our own, which Detach then returns.
bool CMemFile::Grow(std::size_t needed) {
  if (needed <= m_nBufferSize) return true;
  if (m_nGrowBytes == 0) {
    SetLastError(ERROR_DISK_FULL);
    return false;
  }
  // By half again at least, so that writing a large file piece by piece is not quadratic.
  const std::size_t wanted = std::max(needed, m_nBufferSize + m_nBufferSize / 2);
  const std::size_t size = (wanted + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
  BYTE* grown = nullptr;
  if (m_bOwnsBuffer) {
    grown = static_cast<BYTE*>(std::realloc(m_lpBuffer, size));
  } else {
    grown = static_cast<BYTE*>(std::malloc(size));
    if (grown && m_nFileSize > 0) std::memcpy(grown, m_lpBuffer, m_nFileSize);
  }
  if (!grown) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  m_lpBuffer = grown;
  m_nBufferSize = size;
  m_bOwnsBuffer = true;
  return true;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  if (m_nPosition >= m_nFileSize || count == 0) return 0;
  const std::size_t n = std::min<std::size_t>(count, m_nFileSize - m_nPosition);
  std::memcpy(buffer, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return static_cast<UINT>(n);
}

BOOL CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return TRUE;
  const std::size_t end = m_nPosition + count;
  if (!Grow(end)) return FALSE;
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, buffer, count);
  m_nPosition = end;
  if (end > m_nFileSize) m_nFileSize = end;
  return TRUE;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = 0;
  if (from == current) base = static_cast<LONGLONG>(m_nPosition);
  if (from == end) base = static_cast<LONGLONG>(m_nFileSize);
  if (from > end || base + offset < 0) {
    SetLastError(from > end ? ERROR_INVALID_PARAMETER : ERROR_NEGATIVE_SEEK);
    return static_cast<ULONGLONG>(-1);
  }
  m_nPosition = static_cast<std::size_t>(base + offset);
  return m_nPosition;
}

BOOL CMemFile::SetLength(ULONGLONG length) {
  if (length > m_nFileSize) {
    if (!Grow(length)) return FALSE;
    std::memset(m_lpBuffer + m_nFileSize, 0, length - m_nFileSize);
  }
  m_nFileSize = static_cast<std::size_t>(length);
  if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
  return TRUE;
}
