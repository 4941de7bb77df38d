#include "platform/fileapi.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fileobject.h"
#include "platform/error.h"
#include "platform/path.h"

namespace {

using orvex::files::FoundEntry;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL FailForPath(const CString& path) {
  orvex::files::SetLastErrorForPath(path, errno);
  return FALSE;
}

bool Exists(const CString& path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

bool IsFolder(const CString& path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool CopyContents(const CString& from, const CString& to, bool failIfExists) {
  const int in = orvex::files::OpenPath(from, O_RDONLY);
  if (in < 0) return false;
  struct stat st;
  fstat(in, &st);
  struct stat target;
  if (stat(to, &target) == 0 && target.st_dev == st.st_dev && target.st_ino == st.st_ino) {
    // Truncating the target would destroy the source.
    close(in);
    SetLastError(failIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
    return false;
  }
  const int out = orvex::files::OpenPath(to, O_WRONLY | O_CREAT | (failIfExists ? O_EXCL : O_TRUNC), st.st_mode & 0777);
  if (out < 0) {
    if (GetLastError() == ERROR_ALREADY_EXISTS) SetLastError(ERROR_FILE_EXISTS);
    close(in);
    return false;
  }
  std::vector<char> buffer(64 * 1024);
  bool ok = true;
  for (;;) {
    const long long n = orvex::files::ReadAll(in, buffer.data(), buffer.size());
    if (n < 0 || (n > 0 && !orvex::files::WriteAll(out, buffer.data(), static_cast<std::size_t>(n)))) {
      ok = false;
      break;
    }
    if (static_cast<std::size_t>(n) < buffer.size()) break;
  }
  close(in);
  if (close(out) != 0 && ok) {
    orvex::SetLastErrorFromErrno();
    ok = false;
  }
  return ok;
}

// What CreateFile's disposition means as open(2) flags.
int DispositionFlags(DWORD disposition) {
  switch (disposition) {
    case CREATE_NEW: return O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return O_CREAT | O_TRUNC;
    case OPEN_EXISTING: return 0;
    case OPEN_ALWAYS: return O_CREAT;
    case TRUNCATE_EXISTING: return O_TRUNC;
    default: return -1;
  }
}

class FindObject : public orvex::kernel::Object {
 public:
  orvex::kernel::Kind GetKind() const override { return orvex::kernel::Kind::Find; }
  std::vector<FoundEntry> m_entries;
  std::size_t m_next = 0;
};

void FillFindData(const FoundEntry& entry, LPWIN32_FIND_DATA data) {
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = orvex::files::AttributesOf(entry);
  data->ftLastWriteTime =
      orvex::MakeFileTime(orvex::UnixTimeToFileTimeTicks(entry.writeTime, static_cast<int>(entry.writeNanoseconds)));
  data->ftCreationTime = data->ftLastWriteTime;
  data->ftLastAccessTime = data->ftLastWriteTime;
  data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(entry.size & 0xFFFFFFFFu);
  std::strncpy(data->cFileName, entry.name, MAX_PATH - 1);
}

}  // namespace

namespace orvex {

bool CreateFolders(const char* path) {
  const CString normal = path::Normalize(path);
  if (normal.IsEmpty()) return false;
  if (IsFolder(normal)) return true;
  const CString parent = path::Folder(normal);
  if (!parent.IsEmpty() && parent != normal && !CreateFolders(parent)) return false;
  if (mkdir(normal, 0777) == 0 || (errno == EEXIST && IsFolder(normal))) return true;
  files::SetLastErrorForPath(normal, errno);
  return false;
}

DWORD CopyToBuffer(const char* text, std::size_t length, LPSTR buffer, DWORD bufferLength) {
  if (!buffer || bufferLength <= length) return static_cast<DWORD>(length + 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<DWORD>(length);
}

}  // namespace orvex

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES) {
  const CString normal = orvex::path::Normalize(path);
  if (mkdir(normal, 0777) == 0) return TRUE;
  return FailForPath(normal);
}

BOOL RemoveDirectory(LPCSTR path) {
  const CString normal = orvex::path::Normalize(path);
  if (rmdir(normal) == 0) return TRUE;
  if (errno == ENOTEMPTY || errno == EEXIST) return Fail(ERROR_DIR_NOT_EMPTY);
  if (errno == ENOTDIR) return Fail(ERROR_DIRECTORY);
  return FailForPath(normal);
}

BOOL DeleteFile(LPCSTR path) {
  const CString normal = orvex::path::Normalize(path);
  if (IsFolder(normal)) return Fail(ERROR_ACCESS_DENIED);
  if (unlink(normal) == 0) return TRUE;
  return FailForPath(normal);
}

BOOL MoveFile(LPCSTR existing, LPCSTR target) { return MoveFileEx(existing, target, 0); }

BOOL MoveFileEx(LPCSTR existing, LPCSTR target, DWORD flags) {
  if (!existing || !target) return Fail(ERROR_INVALID_PARAMETER);
  const CString from = orvex::path::Normalize(existing);
  const CString to = orvex::path::Normalize(target);
  if (!Exists(from)) return FailForPath(from);
  const bool replace = flags & MOVEFILE_REPLACE_EXISTING;
  if (!replace) {
    // Refuse to overwrite atomically where the file system can; otherwise check first.
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return TRUE;
    if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
    if (errno != EINVAL && errno != ENOSYS && errno != EXDEV) return FailForPath(to);
    if (Exists(to)) return Fail(ERROR_ALREADY_EXISTS);
  }
  if (replace && IsFolder(to)) return Fail(ERROR_ACCESS_DENIED);
  if (rename(from, to) == 0) {
    if (flags & MOVEFILE_WRITE_THROUGH) sync();
    return TRUE;
  }
  if (errno != EXDEV) return FailForPath(to);
  if (!(flags & MOVEFILE_COPY_ALLOWED) || IsFolder(from)) return Fail(ERROR_NOT_SAME_DEVICE);
  if (!CopyContents(from, to, !replace)) return FALSE;
  if (unlink(from) != 0) return FailForPath(from);
  return TRUE;
}

BOOL CopyFile(LPCSTR existing, LPCSTR target, BOOL failIfExists) {
  if (!existing || !target) return Fail(ERROR_INVALID_PARAMETER);
  const CString from = orvex::path::Normalize(existing);
  const CString to = orvex::path::Normalize(target);
  if (IsFolder(to)) return Fail(ERROR_ACCESS_DENIED);
  return CopyContents(from, to, failIfExists) ? TRUE : FALSE;
}

DWORD GetFileAttributes(LPCSTR path) {
  const CString normal = orvex::path::Normalize(path);
  struct stat st;
  if (normal.IsEmpty() || stat(normal, &st) != 0) {
    orvex::files::SetLastErrorForPath(normal, normal.IsEmpty() ? ENOENT : errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  FoundEntry entry;
  entry.name = orvex::path::FileName(normal);
  entry.isDirectory = S_ISDIR(st.st_mode);
  entry.isReadOnly = (st.st_mode & S_IWUSR) == 0;
  entry.isHidden = entry.name.GetLength() > 1 && entry.name[0] == '.' && entry.name != "..";
  return orvex::files::AttributesOf(entry);
}

HANDLE CreateFile(LPCSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE) {
  const int dispositionFlags = DispositionFlags(disposition);
  if (!path || dispositionFlags < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const bool reading = access & GENERIC_READ;
  const bool writing = access & GENERIC_WRITE;
  const int mode = reading && writing ? O_RDWR : (writing ? O_WRONLY : O_RDONLY);
  const CString normal = orvex::path::Normalize(path);
  const bool existed = Exists(normal);
  const int fd = orvex::files::OpenPath(normal, mode | dispositionFlags);
  if (fd < 0) {
    if (disposition == CREATE_NEW && GetLastError() == ERROR_ALREADY_EXISTS) SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  // Windows tells the caller that CREATE_ALWAYS/OPEN_ALWAYS found the file already there.
  const bool reportsExisting = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return orvex::kernel::Insert(std::make_shared<orvex::files::FileObject>(fd));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, OVERLAPPED*) {
  if (read) *read = 0;
  const int fd = orvex::files::DescriptorOf(file);
  if (fd < 0) return FALSE;
  const long long n = orvex::files::ReadAll(fd, buffer, toRead);
  if (n < 0) return FALSE;
  if (read) *read = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, OVERLAPPED*) {
  if (written) *written = 0;
  const int fd = orvex::files::DescriptorOf(file);
  if (fd < 0) return FALSE;
  if (!orvex::files::WriteAll(fd, buffer, toWrite)) return FALSE;
  if (written) *written = toWrite;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  const int fd = orvex::files::DescriptorOf(file);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    if (fd >= 0) orvex::SetLastErrorFromErrno();
    return INVALID_FILE_SIZE;
  }
  const auto size = static_cast<ULONGLONG>(st.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD method) {
  const int fd = orvex::files::DescriptorOf(file);
  if (fd < 0) return INVALID_SET_FILE_POINTER;
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (method > FILE_END) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the distance is a signed 32-bit value.
  const off_t offset = distanceHigh ? static_cast<off_t>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                                         static_cast<DWORD>(distance))
                                    : static_cast<off_t>(distance);
  const off_t result = lseek(fd, offset, kWhence[method]);
  if (result < 0) {
    SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : orvex::ErrnoToWin32Error(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<ULONGLONG>(result) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<ULONGLONG>(result) & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE file) {
  const int fd = orvex::files::DescriptorOf(file);
  if (fd < 0) return FALSE;
  if (fdatasync(fd) == 0) return TRUE;
  orvex::SetLastErrorFromErrno();
  return FALSE;
}

HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data) {
  auto find = std::make_shared<FindObject>();
  CString folder;
  if (!data || !orvex::files::FindMatches(pattern, folder, find->m_entries)) return INVALID_HANDLE_VALUE;
  FillFindData(find->m_entries[0], data);
  find->m_next = 1;
  return orvex::kernel::Insert(find);
}

BOOL FindNextFile(HANDLE handle, LPWIN32_FIND_DATA data) {
  auto find = orvex::kernel::LookupAs<FindObject>(handle, orvex::kernel::Kind::Find);
  if (!find || !data) return Fail(ERROR_INVALID_HANDLE);
  if (find->m_next >= find->m_entries.size()) return Fail(ERROR_NO_MORE_FILES);
  FillFindData(find->m_entries[find->m_next++], data);
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  if (!orvex::kernel::LookupAs<FindObject>(handle, orvex::kernel::Kind::Find)) return Fail(ERROR_INVALID_HANDLE);
  return CloseHandle(handle);
}

DWORD GetTempPath(DWORD bufferLength, LPSTR buffer) {
  const char* tmp = std::getenv("TMPDIR");
  CString folder = orvex::path::Normalize(tmp && *tmp ? tmp : "/tmp");
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += '/';
  return orvex::CopyToBuffer(folder, folder.GetLength(), buffer, bufferLength);
}

DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer) {
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) {
    orvex::SetLastErrorFromErrno();
    return 0;
  }
  const DWORD result = orvex::CopyToBuffer(cwd, std::strlen(cwd), buffer, bufferLength);
  std::free(cwd);
  return result;
}

BOOL SetCurrentDirectory(LPCSTR path) {
  const CString normal = orvex::path::Normalize(path);
  if (chdir(normal) == 0) return TRUE;
  return FailForPath(normal);
}

DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size) {
  const char* value = name ? std::getenv(name) : nullptr;
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return orvex::CopyToBuffer(value, std::strlen(value), buffer, size);
}

BOOL SetEnvironmentVariable(LPCSTR name, LPCSTR value) {
  if (!name || !*name || std::strchr(name, '=')) return Fail(ERROR_INVALID_PARAMETER);
  const int rc = value ? setenv(name, value, 1) : unsetenv(name);
  if (rc == 0) return TRUE;
  orvex::SetLastErrorFromErrno();
  return FALSE;
}
