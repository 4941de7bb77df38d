// CArchive: stores and loads numbers and strings in the MFC binary layout (little-endian;
// a CString as a length prefix of 1, 3 or 7 bytes, then its bytes) over a CFile. Nothing
// throws: a short read or a failed write sets HasError() and loads leave zeros or empty text.
#pragma once

#include <string>

#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/types.h"

class CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

  CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return m_loading; }
  BOOL IsStoring() const { return !m_loading; }
  CFile* GetFile() const { return m_pFile; }
  // True once a load ran past the end of the data or a store could not be written.
  bool HasError() const { return m_error; }

  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);
  void Flush();
  void Close();

  CArchive& operator<<(BYTE value) { return Put(value); }
  CArchive& operator<<(char value) { return Put(value); }
  CArchive& operator<<(WORD value) { return Put(value); }
  CArchive& operator<<(SHORT value) { return Put(value); }
  CArchive& operator<<(int value) { return Put(static_cast<std::int32_t>(value)); }
  CArchive& operator<<(UINT value) { return Put(value); }
  CArchive& operator<<(LONGLONG value) { return Put(value); }
  CArchive& operator<<(ULONGLONG value) { return Put(value); }
  CArchive& operator<<(float value) { return Put(value); }
  CArchive& operator<<(double value) { return Put(value); }
  CArchive& operator<<(const CString& value);
  CArchive& operator<<(const char* value) { return *this << CString(value); }

  CArchive& operator>>(BYTE& value) { return Get(value); }
  CArchive& operator>>(char& value) { return Get(value); }
  CArchive& operator>>(WORD& value) { return Get(value); }
  CArchive& operator>>(SHORT& value) { return Get(value); }
  CArchive& operator>>(int& value) { return Get(value); }
  CArchive& operator>>(UINT& value) { return Get(value); }
  CArchive& operator>>(LONGLONG& value) { return Get(value); }
  CArchive& operator>>(ULONGLONG& value) { return Get(value); }
  CArchive& operator>>(float& value) { return Get(value); }
  CArchive& operator>>(double& value) { return Get(value); }
  // Also reads strings stored as UTF-16 (marker 0xFF 0xFFFE), converting them to UTF-8.
  CArchive& operator>>(CString& value);

 private:
  // LONG and DWORD are the 32-bit types above (int and UINT on this platform).
  template <typename T>
  CArchive& Put(T value) {
    Write(&value, sizeof value);
    return *this;
  }
  template <typename T>
  CArchive& Get(T& value) {
    value = T();
    T read{};
    if (Read(&read, sizeof read) == sizeof read) value = read;
    return *this;
  }
  bool ReadLength(ULONGLONG& length, bool& utf16);
  bool Fits(ULONGLONG bytes) const;

  CFile* m_pFile;
  bool m_loading;
  bool m_error = false;
  std::string m_pending;  // stored bytes not yet written to the file
  std::size_t m_bufferSize;
};
