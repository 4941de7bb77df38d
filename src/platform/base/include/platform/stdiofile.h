// CStdioFile: a buffered file read and written by lines. Unless opened with typeBinary it
// is a text file as on Windows: "\n" is written as "\r\n" and "\r\n" reads back as "\n", so
// files shared with Windows peers keep their line ends. ReadString(CString&) drops the line
// end in either mode.
#pragma once

#include <cstdio>

#include "platform/file.h"

class CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  CStdioFile(LPCSTR fileName, UINT openFlags);
  ~CStdioFile() override;

  BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
  BOOL Close() override;
  void Abort() override;
  UINT Read(void* buffer, UINT count) override;
  BOOL Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetLength() const override;
  BOOL SetLength(ULONGLONG length) override;
  ULONGLONG GetPosition() const override;
  BOOL Flush() override;

  // The next line without its "\n" or "\r\n"; FALSE at the end of the file.
  BOOL ReadString(CString& line);
  // Up to maxChars - 1 bytes, stopping after a "\n" (kept); NULL at the end of the file.
  LPSTR ReadString(LPSTR buffer, UINT maxChars);
  BOOL WriteString(LPCSTR text);

  FILE* m_pStream = nullptr;

 private:
  enum class LastOp { None, Read, Write };
  // A stdio stream must be repositioned between reading and writing.
  void Switch(LastOp next);
  int GetTextChar();

  bool m_text = true;
  LastOp m_lastOp = LastOp::None;
};
