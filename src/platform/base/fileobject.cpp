#include "fileobject.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/path.h"

namespace orvex::files {

FileObject::~FileObject() {
  if (m_fd >= 0) close(m_fd);
}

int DescriptorOf(HANDLE file) {
  auto object = kernel::LookupAs<FileObject>(file, kernel::Kind::File);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  return object->m_fd;
}

bool CloseDescriptor(HANDLE file) {
  auto object = kernel::LookupAs<FileObject>(file, kernel::Kind::File);
  if (!object || object->m_fd < 0) return true;
  const int fd = object->m_fd;
  object->m_fd = -1;
  if (close(fd) == 0 || errno == EINTR) return true;
  SetLastErrorFromErrno();
  return false;
}

HANDLE AdoptDescriptor(int fd, LPCSTR fileName, CFileException* error) {
  if (fd < 0) {
    const DWORD code = GetLastError();
    if (error) *error = CFileException(CFileException::OsErrorToException(code), code, fileName);
    return INVALID_HANDLE_VALUE;
  }
  if (error) *error = CFileException();
  return kernel::Insert(std::make_shared<FileObject>(fd));
}

DWORD SetLastErrorForPath(const CString& path, int errnoValue) {
  DWORD code = ErrnoToWin32Error(errnoValue);
  if (errnoValue == ENOENT) {
    const CString folder = path::Folder(path);
    struct stat st;
    if (!folder.IsEmpty() && (stat(folder, &st) != 0 || !S_ISDIR(st.st_mode))) code = ERROR_PATH_NOT_FOUND;
  }
  SetLastError(code);
  return code;
}

int OpenPath(const CString& path, int openFlags, mode_t mode) {
  int fd;
  do {
    fd = open(path, openFlags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    SetLastErrorForPath(path, errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  return fd;
}

long long ReadAll(int fd, void* buffer, std::size_t count) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = read(fd, out + done, count - done);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastErrorFromErrno();
      return done > 0 ? static_cast<long long>(done) : -1;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

bool WriteAll(int fd, const void* buffer, std::size_t count) {
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastErrorFromErrno();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Match(const char* mask, const char* name) {
  // Iterative '*' matching with one backtrack point: linear in practice, never exponential.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*mask == '*') {
      star = mask++;
      resume = name;
    } else if (*mask == '?' || Lower(*mask) == Lower(*name)) {
      ++mask;
      ++name;
    } else if (star) {
      mask = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return *mask == '\0';
}

}  // namespace

bool MatchesWildcard(const char* mask, const char* name) {
  const std::string_view m(mask ? mask : "");
  if (m == "*.*" || m == "*") return true;
  // "name." asks for names without an extension.
  if (m.size() > 1 && m.back() == '.' && m[m.size() - 2] == '*') {
    const std::string_view n(name);
    if (n.find('.') != std::string_view::npos && n != "." && n != "..") return false;
    const std::string trimmed(m.substr(0, m.size() - 1));
    return Match(trimmed.c_str(), name);
  }
  return Match(mask, name);
}

bool FindMatches(const char* pattern, CString& folder, std::vector<FoundEntry>& entries) {
  entries.clear();
  const CString normal = path::Normalize(pattern && *pattern ? pattern : "*.*");
  const int slash = normal.ReverseFind('/');
  folder = slash < 0 ? CString() : (slash == 0 ? CString("/") : normal.Left(slash));
  const CString mask = normal.Mid(slash + 1);
  const CString listed = folder.IsEmpty() ? CString(".") : folder;
  DIR* dir = mask.IsEmpty() ? nullptr : opendir(listed);
  if (!dir) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  while (const dirent* item = readdir(dir)) {
    if (!MatchesWildcard(mask, item->d_name)) continue;
    FoundEntry entry;
    entry.name = item->d_name;
    struct stat st;
    const CString full = path::Join(listed, item->d_name);
    if (stat(full, &st) != 0 && lstat(full, &st) != 0) continue;
    entry.isDirectory = S_ISDIR(st.st_mode);
    entry.isReadOnly = (st.st_mode & S_IWUSR) == 0;
    entry.isHidden = item->d_name[0] == '.' && entry.name != "." && entry.name != "..";
    entry.size = entry.isDirectory ? 0 : static_cast<ULONGLONG>(st.st_size);
    entry.writeTime = st.st_mtim.tv_sec;
    entry.writeNanoseconds = st.st_mtim.tv_nsec;
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  if (entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  return true;
}

DWORD AttributesOf(const FoundEntry& entry) {
  DWORD attributes = 0;
  if (entry.isDirectory) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (entry.isReadOnly) attributes |= FILE_ATTRIBUTE_READONLY;
  if (entry.isHidden) attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace orvex::files
