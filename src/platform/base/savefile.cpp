#include "platform/savefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fileobject.h"
#include "platform/error.h"
#include "platform/handle.h"
#include "platform/path.h"

namespace {

std::atomic<orvex::files::SaveWriteHook> g_writeHook{nullptr};

CString FolderOf(const CString& path) {
  const CString folder = orvex::path::Folder(path);
  return folder.IsEmpty() ? CString(".") : folder;
}

// A hidden name beside the target that no other save of this or another process uses; the
// target's own name is cut so that the whole stays within the 255 bytes a name may have.
CString TemporaryName(const CString& target) {
  static std::atomic<unsigned> counter{0};
  CString name = orvex::path::FileName(target);
  if (name.GetLength() > 200) name = name.Left(200);
  return orvex::path::Join(FolderOf(target), CString::Formatted(".%s.%d-%u.saving", name.GetString(),
                                                                static_cast<int>(getpid()), ++counter));
}

// An unnamed file in the folder, so that a process killed while it writes leaves nothing behind.
// -1 with errno set; EOPNOTSUPP and kin mean the file system cannot, not that the folder is wrong.
int OpenUnnamed(const CString& folder) {
  int fd;
  do {
    fd = open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A file whose owner took the write permission away is kept as the user marked it. The mode bits
// decide, not a trial write: a process of the superuser could write it all the same.
bool MarkedReadOnly(const struct stat& st) { return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR); }

bool UnnamedUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

int OpenNamed(const CString& target, CString& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryName(target);
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives the unnamed file a name beside the target. Through /proc first, which needs no
// privilege; AT_EMPTY_PATH where /proc is missing.
bool NameUnnamed(int fd, const CString& target, CString& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryName(target);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == ENOENT && linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) return true;
    if (errno != EEXIST) break;
  }
  name.Empty();
  return false;
}

// The rename reaches the disk with the folder's entry; a folder that cannot be synced is no
// failure of the save (some file systems refuse fsync on folders).
void SyncFolder(const CString& folder) {
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

CSaveFile::~CSaveFile() {
  if (m_hFile != hFileNull || !m_strTemporary.IsEmpty()) Discard();
}

BOOL CSaveFile::Open(LPCSTR fileName, UINT, CFileException* error) {
  if (m_hFile != hFileNull || !m_strTemporary.IsEmpty()) Discard();
  m_errno = 0;
  m_bCommitted = false;
  m_bUnnamed = false;
  m_strFileName = orvex::path::Normalize(fileName);
  int fd = -1;
  struct stat st;
  const bool exists = !m_strFileName.IsEmpty() && stat(m_strFileName, &st) == 0;
  if (m_strFileName.IsEmpty()) {
    errno = ENOENT;
  } else if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
  } else if (exists && MarkedReadOnly(st)) {
    errno = EACCES;
  } else {
    fd = OpenUnnamed(FolderOf(m_strFileName));
    m_bUnnamed = fd >= 0;
    if (fd < 0 && UnnamedUnsupported(errno)) fd = OpenNamed(m_strFileName, m_strTemporary);
  }
  if (fd < 0) {
    m_errno = errno;
    orvex::files::SetLastErrorForPath(m_strFileName, m_errno);
  }
  m_hFile = orvex::files::AdoptDescriptor(fd, fileName, error);
  if (m_hFile == hFileNull) return FALSE;
  m_fd = fd;
  return TRUE;
}

bool CSaveFile::Fail(int error) {
  if (m_errno == 0) m_errno = error ? error : EIO;
  SetLastError(orvex::ErrnoToWin32Error(m_errno));
  return false;
}

BOOL CSaveFile::Write(const void* buffer, UINT count) {
  if (m_errno) return FALSE;
  if (m_fd < 0 || (!buffer && count > 0)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (const auto hook = g_writeHook.load()) {
    if (const int injected = hook(m_strFileName, GetPosition(), count)) return Fail(injected);
  }
  if (orvex::files::WriteAll(m_fd, buffer, count)) return TRUE;
  return Fail(errno);
}

BOOL CSaveFile::Commit() {
  if (m_fd < 0 && !m_errno) Fail(EBADF);
  if (m_errno) {
    Discard();
    return FALSE;
  }
  // The old file's permissions stay with the name; a file made new gets the umask's.
  struct stat old;
  const bool replaces = stat(m_strFileName, &old) == 0;
  if (replaces && MarkedReadOnly(old)) Fail(EACCES);
  if (replaces) fchmod(m_fd, old.st_mode & 07777);
  bool ok = !m_errno && (fsync(m_fd) == 0 || Fail(errno));
  if (ok && m_bUnnamed && !NameUnnamed(m_fd, m_strFileName, m_strTemporary)) ok = Fail(errno);
  // close(2) is where some file systems report writes that failed late.
  const bool closed = orvex::files::CloseDescriptor(m_hFile);
  if (ok && !closed) ok = Fail(errno ? errno : EIO);
  CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_fd = -1;
  if (ok && std::rename(m_strTemporary, m_strFileName) != 0) ok = Fail(errno);
  if (!ok) {
    Discard();
    return FALSE;
  }
  m_strTemporary.Empty();
  m_bCommitted = true;
  SyncFolder(FolderOf(m_strFileName));
  return TRUE;
}

void CSaveFile::Discard() {
  CFile::Abort();
  if (!m_strTemporary.IsEmpty()) unlink(m_strTemporary);
  m_strTemporary.Empty();
}

BOOL CSaveFile::Close() {
  if (m_hFile == hFileNull && m_strTemporary.IsEmpty()) return m_bCommitted ? TRUE : FALSE;
  Discard();
  return FALSE;
}

void CSaveFile::Abort() { Discard(); }

CString CSaveFile::GetErrorReason() const { return m_errno ? CString(std::strerror(m_errno)) : CString(); }

namespace orvex {

bool SaveFileReplacing(const char* path, std::string_view bytes, CString* reason) {
  CSaveFile file;
  bool ok = file.Open(path);
  // Written in pieces that fit the UINT count of CFile::Write.
  constexpr std::size_t kPiece = 1u << 30;
  for (std::size_t at = 0; ok && at < bytes.size(); at += kPiece)
    ok = file.Write(bytes.data() + at, static_cast<UINT>(std::min(kPiece, bytes.size() - at)));
  ok = ok && file.Commit();
  if (!ok && reason) *reason = file.GetErrorReason();
  return ok;
}

namespace files {

void SetSaveWriteHook(SaveWriteHook hook) { g_writeHook = hook; }

}  // namespace files
}  // namespace orvex
