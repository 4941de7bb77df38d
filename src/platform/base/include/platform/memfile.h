// CMemFile: a file held in memory. It grows by growBytes steps; with growBytes 0 it cannot
// grow and a write past its end fails. Attach lends a buffer to the file and Detach hands the
// current buffer back (a buffer the file allocated is freed by the caller with free()).
#pragma once

#include "platform/file.h"

class CMemFile : public CFile {
 public:
  explicit CMemFile(UINT growBytes = 1024);
  // The buffer's bytes are the file's contents when growBytes is 0; otherwise the file starts empty.
  CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  ~CMemFile() override;

  void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  BYTE* Detach();

  BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
  BOOL Close() override;
  void Abort() override { Close(); }
  UINT Read(void* buffer, UINT count) override;
  // Fails (ERROR_DISK_FULL) when the file would have to grow and may not.
  BOOL Write(const void* buffer, UINT count) override;
  // Positions past the end are allowed; a later write fills the gap with zeros.
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetLength() const override { return m_nFileSize; }
  BOOL SetLength(ULONGLONG length) override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  BOOL Flush() override { return TRUE; }

 private:
  bool Grow(std::size_t needed);

  BYTE* m_lpBuffer = nullptr;
  std::size_t m_nBufferSize = 0;
  std::size_t m_nFileSize = 0;
  std::size_t m_nPosition = 0;
  UINT m_nGrowBytes = 1024;
  bool m_bOwnsBuffer = true;  // false while the buffer is the caller's
};
