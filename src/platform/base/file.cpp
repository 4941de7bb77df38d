#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fileobject.h"
#include "platform/error.h"
#include "platform/fileapi.h"
#include "platform/handle.h"
#include "platform/path.h"

namespace {

struct CauseOfError {
  LONG osError;
  int cause;
};

constexpr CauseOfError kCauses[] = {
    {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
    {ERROR_PATH_NOT_FOUND, CFileException::badPath},
    {ERROR_INVALID_NAME, CFileException::badPath},
    {ERROR_FILENAME_EXCED_RANGE, CFileException::badPath},
    {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
    {ERROR_ACCESS_DENIED, CFileException::accessDenied},
    {ERROR_WRITE_PROTECT, CFileException::accessDenied},
    {ERROR_INVALID_HANDLE, CFileException::invalidFile},
    {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
    {ERROR_SEEK, CFileException::badSeek},
    {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
    {ERROR_WRITE_FAULT, CFileException::hardIO},
    {ERROR_READ_FAULT, CFileException::hardIO},
    {ERROR_GEN_FAILURE, CFileException::hardIO},
    {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
    {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
    {ERROR_DISK_FULL, CFileException::diskFull},
    {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
    {ERROR_HANDLE_EOF, CFileException::endOfFile},
};

const char* const kCauseTexts[] = {
    "No error occurred",          "An unspecified error occurred", "The file could not be found",
    "The path is not valid",      "Too many files are open",       "Access to the file was denied",
    "The file is not valid",      "The current folder cannot be removed", "The folder is full",
    "The seek failed",            "A hardware I/O error occurred", "The file is in use",
    "The file is locked",         "The disk is full",              "The end of the file was reached",
};

int OpenFlagsFor(UINT flags) {
  int mode = O_RDONLY;
  if ((flags & 3) == CFile::modeWrite) mode = O_WRONLY;
  if ((flags & 3) == CFile::modeReadWrite) mode = O_RDWR;
  if (flags & CFile::modeCreate) mode |= O_CREAT | ((flags & CFile::modeNoTruncate) ? 0 : O_TRUNC);
  return mode;
}

void FillStatus(const struct stat& st, const CString& name, CFileStatus& status) {
  status.m_ctime = CTime(st.st_ctim.tv_sec);
  status.m_mtime = CTime(st.st_mtim.tv_sec);
  status.m_atime = CTime(st.st_atim.tv_sec);
  status.m_size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
  BYTE attributes = CFile::normal;
  if (S_ISDIR(st.st_mode)) attributes |= CFile::directory;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= CFile::readOnly;
  const CString fileName = orvex::path::FileName(name);
  if (fileName.GetLength() > 1 && fileName[0] == '.' && fileName != "..") attributes |= CFile::hidden;
  status.m_attribute = attributes;
  status.m_szFullName = name;
}

}  // namespace

int CFileException::OsErrorToException(LONG osError) {
  for (const auto& entry : kCauses) {
    if (entry.osError == osError) return entry.cause;
  }
  return osError == ERROR_SUCCESS ? none : genericException;
}

BOOL CFileException::GetErrorMessage(LPSTR buffer, UINT maxLength, PUINT helpContext) const {
  if (helpContext) *helpContext = 0;
  if (!buffer || maxLength == 0) return FALSE;
  buffer[0] = '\0';
  if (m_cause == none) return FALSE;
  const bool known = m_cause > none && m_cause <= endOfFile;
  CString text = known ? kCauseTexts[m_cause] : kCauseTexts[genericException];
  if (!m_strFileName.IsEmpty()) text.AppendFormat(": %s", m_strFileName.GetString());
  orvex::CopyTextToBuffer(text.view(), buffer, maxLength);
  return TRUE;
}

CFile::CFile(LPCSTR fileName, UINT openFlags) { Open(fileName, openFlags); }

CFile::~CFile() {
  if (m_hFile != hFileNull) Close();
}

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
  if (m_hFile != hFileNull) Close();
  m_strFileName = orvex::path::Normalize(fileName);
  const int fd = m_strFileName.IsEmpty() ? -1 : orvex::files::OpenPath(m_strFileName, OpenFlagsFor(openFlags));
  if (fd < 0 && m_strFileName.IsEmpty()) SetLastError(ERROR_FILE_NOT_FOUND);
  m_hFile = orvex::files::AdoptDescriptor(fd, fileName, error);
  if (m_hFile == hFileNull) return FALSE;
  m_fd = fd;
  return TRUE;
}

BOOL CFile::Close() {
  if (m_hFile == hFileNull) return TRUE;
  // close(2) is where some file systems report delayed write errors: look at its result.
  const bool closed = orvex::files::CloseDescriptor(m_hFile);
  CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_fd = -1;
  return closed ? TRUE : FALSE;
}

void CFile::Abort() {
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_fd = -1;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (m_fd < 0 || (!buffer && count > 0)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const long long n = orvex::files::ReadAll(m_fd, buffer, count);
  return n < 0 ? 0 : static_cast<UINT>(n);
}

BOOL CFile::Write(const void* buffer, UINT count) {
  if (m_fd < 0 || (!buffer && count > 0)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return orvex::files::WriteAll(m_fd, buffer, count) ? TRUE : FALSE;
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (m_fd < 0 || from > end) {
    SetLastError(m_fd < 0 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return static_cast<ULONGLONG>(-1);
  }
  const off_t result = lseek(m_fd, static_cast<off_t>(offset), kWhence[from]);
  if (result < 0) {
    SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : orvex::ErrnoToWin32Error(errno));
    return static_cast<ULONGLONG>(-1);
  }
  return static_cast<ULONGLONG>(result);
}

ULONGLONG CFile::GetLength() const {
  struct stat st;
  if (m_fd < 0 || fstat(m_fd, &st) != 0) return 0;
  return static_cast<ULONGLONG>(st.st_size);
}

BOOL CFile::SetLength(ULONGLONG length) {
  if (m_fd >= 0 && ftruncate(m_fd, static_cast<off_t>(length)) == 0) return TRUE;
  if (m_fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
  } else {
    orvex::SetLastErrorFromErrno();
  }
  return FALSE;
}

ULONGLONG CFile::GetPosition() const {
  if (m_fd < 0) return 0;
  const off_t position = lseek(m_fd, 0, SEEK_CUR);
  return position < 0 ? 0 : static_cast<ULONGLONG>(position);
}

BOOL CFile::Flush() {
  if (m_hFile == hFileNull) return TRUE;
  return FlushFileBuffers(m_hFile);
}

CString CFile::GetFileName() const { return orvex::path::FileName(m_strFileName); }

CString CFile::GetFileTitle() const { return orvex::path::FileTitle(m_strFileName); }

void CFile::SetFilePath(LPCSTR path) { m_strFileName = orvex::path::Normalize(path); }

BOOL CFile::GetStatus(CFileStatus& status) const {
  struct stat st;
  if (m_fd < 0 || fstat(m_fd, &st) != 0) return FALSE;
  FillStatus(st, m_strFileName, status);
  return TRUE;
}

BOOL CFile::GetStatus(LPCSTR fileName, CFileStatus& status) {
  const CString name = orvex::path::Normalize(fileName);
  struct stat st;
  if (name.IsEmpty() || stat(name, &st) != 0) {
    orvex::files::SetLastErrorForPath(name, name.IsEmpty() ? ENOENT : errno);
    return FALSE;
  }
  FillStatus(st, name, status);
  return TRUE;
}

BOOL CFile::Remove(LPCSTR fileName) { return DeleteFile(fileName); }

BOOL CFile::Rename(LPCSTR oldName, LPCSTR newName) { return MoveFile(oldName, newName); }
