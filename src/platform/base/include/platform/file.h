// CFile: a binary file on a kernel handle, with the MFC open flags and calls. Nothing here
// throws: Open reports failure by its result and, when given one, a CFileException; Write,
// Flush and Close return FALSE on failure and set the last error. Share flags are accepted
// and not enforced (POSIX has no share modes). Names may mix "\\" and "/".
#pragma once

#include "platform/cstring.h"
#include "platform/time.h"
#include "platform/types.h"

class CFileException {
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
  };

  explicit CFileException(int cause = none, LONG osError = -1, LPCSTR fileName = nullptr)
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

  // The cause for a Windows error code (genericException when none fits).
  static int OsErrorToException(LONG osError);
  // A one-line English description naming the file; FALSE when there is no error.
  BOOL GetErrorMessage(LPSTR buffer, UINT maxLength, PUINT helpContext = nullptr) const;

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

struct CFileStatus {
  CTime m_ctime;  // last status change (there is no creation time)
  CTime m_mtime;
  CTime m_atime;
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;  // CFile::Attribute bits
  CString m_szFullName;
};

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  static inline const HANDLE hFileNull = INVALID_HANDLE_VALUE;

  CFile() = default;
  // Opens at once; check m_hFile != hFileNull for success.
  CFile(LPCSTR fileName, UINT openFlags);
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
  virtual BOOL Close();
  virtual void Abort();

  // Bytes read; fewer than asked only at the end of the file or on an error.
  virtual UINT Read(void* buffer, UINT count);
  virtual BOOL Write(const void* buffer, UINT count);
  // The new position, or (ULONGLONG)-1 when the seek fails (before the start, closed file).
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetLength() const;
  virtual BOOL SetLength(ULONGLONG length);
  virtual ULONGLONG GetPosition() const;
  virtual BOOL Flush();

  CString GetFilePath() const { return m_strFileName; }
  CString GetFileName() const;
  CString GetFileTitle() const;
  void SetFilePath(LPCSTR path);
  BOOL GetStatus(CFileStatus& status) const;
  static BOOL GetStatus(LPCSTR fileName, CFileStatus& status);
  static BOOL Remove(LPCSTR fileName);
  // Fails when the new name already exists.
  static BOOL Rename(LPCSTR oldName, LPCSTR newName);

  HANDLE m_hFile = hFileNull;

 protected:
  int m_fd = -1;  // the descriptor behind m_hFile
  CString m_strFileName;
};
