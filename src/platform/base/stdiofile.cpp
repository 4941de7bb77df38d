#include "platform/stdiofile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"

CStdioFile::CStdioFile(LPCSTR fileName, UINT openFlags) { Open(fileName, openFlags); }

CStdioFile::~CStdioFile() {
  if (m_pStream || m_hFile != hFileNull) Close();
}

BOOL CStdioFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
  if (m_pStream) Close();
  if (!CFile::Open(fileName, openFlags, error)) return FALSE;
  static const char* const kModes[] = {"rb", "wb", "r+b"};
  const int copy = dup(m_fd);
  m_pStream = copy < 0 ? nullptr : fdopen(copy, kModes[(openFlags & 3) > 2 ? 0 : (openFlags & 3)]);
  if (!m_pStream) {
    orvex::SetLastErrorFromErrno();
    if (copy >= 0) close(copy);
    const DWORD code = GetLastError();
    CFile::Abort();
    if (error) *error = CFileException(CFileException::OsErrorToException(code), code, fileName);
    return FALSE;
  }
  m_text = !(openFlags & typeBinary);
  m_lastOp = LastOp::None;
  return TRUE;
}

BOOL CStdioFile::Close() {
  bool ok = true;
  if (m_pStream) {
    ok = fclose(m_pStream) == 0;
    if (!ok) orvex::SetLastErrorFromErrno();
    m_pStream = nullptr;
  }
  const BOOL closed = CFile::Close();
  return ok && closed ? TRUE : FALSE;
}

void CStdioFile::Abort() {
  if (m_pStream) fclose(m_pStream);
  m_pStream = nullptr;
  CFile::Abort();
}

void CStdioFile::Switch(LastOp next) {
  if (m_lastOp != LastOp::None && m_lastOp != next) fseeko(m_pStream, 0, SEEK_CUR);
  m_lastOp = next;
}

// One character of text: "\r\n" comes back as '\n'.
int CStdioFile::GetTextChar() {
  int c = getc(m_pStream);
  if (c == '\r' && m_text) {
    const int next = getc(m_pStream);
    if (next == '\n') return '\n';
    if (next != EOF) ungetc(next, m_pStream);
  }
  return c;
}

UINT CStdioFile::Read(void* buffer, UINT count) {
  if (!m_pStream) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  Switch(LastOp::Read);
  if (!m_text) return static_cast<UINT>(fread(buffer, 1, count, m_pStream));
  auto* out = static_cast<char*>(buffer);
  UINT n = 0;
  for (int c; n < count && (c = GetTextChar()) != EOF;) out[n++] = static_cast<char>(c);
  return n;
}

BOOL CStdioFile::Write(const void* buffer, UINT count) {
  if (!m_pStream) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Switch(LastOp::Write);
  const auto* in = static_cast<const char*>(buffer);
  bool ok = true;
  if (!m_text) {
    ok = fwrite(in, 1, count, m_pStream) == count;
  } else {
    UINT start = 0;
    for (UINT i = 0; i < count && ok; ++i) {
      if (in[i] != '\n') continue;
      ok = fwrite(in + start, 1, i - start, m_pStream) == i - start && fputs("\r\n", m_pStream) != EOF;
      start = i + 1;
    }
    ok = ok && fwrite(in + start, 1, count - start, m_pStream) == count - start;
  }
  if (!ok) orvex::SetLastErrorFromErrno();
  return ok ? TRUE : FALSE;
}

BOOL CStdioFile::ReadString(CString& line) {
  line.Empty();
  if (!m_pStream) return FALSE;
  Switch(LastOp::Read);
  bool any = false;
  for (int c; (c = getc(m_pStream)) != EOF;) {
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!line.IsEmpty() && line[line.GetLength() - 1] == '\r') line.Delete(line.GetLength() - 1);
  return any ? TRUE : FALSE;
}

LPSTR CStdioFile::ReadString(LPSTR buffer, UINT maxChars) {
  if (!m_pStream || !buffer || maxChars == 0) return nullptr;
  Switch(LastOp::Read);
  UINT n = 0;
  for (int c; n + 1 < maxChars && (c = GetTextChar()) != EOF;) {
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return n > 0 ? buffer : nullptr;
}

BOOL CStdioFile::WriteString(LPCSTR text) {
  if (!text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Write(text, static_cast<UINT>(std::strlen(text)));
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (!m_pStream || from > end) {
    SetLastError(m_pStream ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return static_cast<ULONGLONG>(-1);
  }
  m_lastOp = LastOp::None;
  if (fseeko(m_pStream, static_cast<off_t>(offset), kWhence[from]) != 0) {
    SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : orvex::ErrnoToWin32Error(errno));
    return static_cast<ULONGLONG>(-1);
  }
  return GetPosition();
}

ULONGLONG CStdioFile::GetLength() const {
  if (m_pStream) fflush(m_pStream);
  return CFile::GetLength();
}

BOOL CStdioFile::SetLength(ULONGLONG length) {
  if (m_pStream) fflush(m_pStream);
  return CFile::SetLength(length);
}

ULONGLONG CStdioFile::GetPosition() const {
  if (!m_pStream) return 0;
  const off_t position = ftello(m_pStream);
  return position < 0 ? 0 : static_cast<ULONGLONG>(position);
}

BOOL CStdioFile::Flush() {
  if (m_pStream && fflush(m_pStream) != 0) {
    orvex::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}
