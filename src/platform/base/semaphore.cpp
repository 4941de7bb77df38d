// Semaphores. An unnamed one counts in memory under the dispatcher lock. A named one is a file
// in the session folder: every handle keeps a shared flock on it, so the name exists exactly as
// long as some live process holds a handle, and the counts in the file are changed under a
// record lock, one process at a time. Waits on a named semaphore look again every few ms,
// because another process may release it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "kernel.h"
#include "platform/error.h"
#include "platform/session.h"
#include "platform/sync.h"

namespace {

using orvex::kernel::Kind;

class SemaphoreBase : public orvex::kernel::Object {
 public:
  Kind GetKind() const override { return Kind::Semaphore; }
  bool IsWaitable() const override { return true; }
  // Adds `count` unless that passes the maximum; false then, and nothing changes.
  virtual bool Release(LONG count, LONG* previous) = 0;
};

class LocalSemaphore : public SemaphoreBase {
 public:
  LocalSemaphore(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}
  bool IsSignaledFor(DWORD) const override { return m_count > 0; }
  void Acquire(DWORD) override { --m_count; }
  bool Release(LONG count, LONG* previous) override {
    std::lock_guard<std::mutex> lock(orvex::kernel::DispatcherLock());
    if (count > m_maximum - m_count) return false;
    *previous = m_count;
    m_count += count;
    return true;
  }

 private:
  LONG m_count;  // dispatcher lock
  LONG m_maximum;
};

struct Counts {
  LONG count = 0;
  LONG maximum = 0;
};

class NamedSemaphore : public SemaphoreBase {
 public:
  NamedSemaphore(int fd, std::string file) : m_fd(fd), m_file(std::move(file)) {}
  // The last holder removes the file, so names used once do not pile up in the session folder.
  ~NamedSemaphore() override {
    orvex::session::CSessionLock guard("names.lock");
    if (guard.IsLocked() && flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
      unlinkat(orvex::session::DirectoryFd(), m_file.c_str(), 0);
    }
    close(m_fd);
  }
  bool NeedsPolling() const override { return true; }
  bool IsSignaledFor(DWORD) const override { return Read().count > 0; }
  void Acquire(DWORD threadId) override { TryAcquire(threadId); }
  bool TryAcquire(DWORD) override {
    return Update([](Counts& c) {
      if (c.count <= 0) return false;
      --c.count;
      return true;
    });
  }
  void Restore() override {
    Update([](Counts& c) {
      ++c.count;
      return true;
    });
  }
  bool Release(LONG count, LONG* previous) override {
    return Update([&](Counts& c) {
      if (count > c.maximum - c.count) return false;
      *previous = c.count;
      c.count += count;
      return true;
    });
  }

 private:
  Counts Read() const {
    Counts counts;
    if (pread(m_fd, &counts, sizeof counts, 0) != static_cast<ssize_t>(sizeof counts)) return Counts{};
    return counts;
  }

  template <typename Change>
  bool Update(Change change) {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_len = sizeof(Counts);
    while (fcntl(m_fd, F_OFD_SETLKW, &range) != 0) {
      if (errno != EINTR) return false;
    }
    Counts counts = Read();
    bool changed = change(counts);
    if (changed) changed = pwrite(m_fd, &counts, sizeof counts, 0) == static_cast<ssize_t>(sizeof counts);
    range.l_type = F_UNLCK;
    fcntl(m_fd, F_OFD_SETLK, &range);
    return changed;
  }

  int m_fd;
  std::string m_file;
};

// "sem." and the name with every byte outside [A-Za-z0-9._-] as %XX, so that any name the
// Windows way ("Local\\X") stays one file name.
bool FileNameFor(const char* name, std::string& file) {
  file = "sem.";
  for (const char* p = name; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    if (plain) {
      file += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      file += escaped;
    }
  }
  return file.size() <= 200;
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// Opens the semaphore file of `name` and joins its holders. `create` (re)initialises a file that
// no live process holds; otherwise such a file counts as missing.
HANDLE OpenNamed(const char* name, bool create, LONG initial, LONG maximum) {
  std::string file;
  if (!FileNameFor(name, file)) return Fail(ERROR_FILENAME_EXCED_RANGE);
  const int folder = orvex::session::DirectoryFd();
  orvex::session::CSessionLock guard("names.lock");
  if (folder < 0 || !guard.IsLocked()) return Fail(ERROR_ACCESS_DENIED);
  const int fd = openat(folder, file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
  if (fd < 0) return Fail(errno == ENOENT ? ERROR_FILE_NOT_FOUND : orvex::ErrnoToWin32Error(errno));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Fail(ERROR_INVALID_HANDLE);
  }
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (!held) {
    const Counts counts{initial, maximum};
    if (!create || pwrite(fd, &counts, sizeof counts, 0) != static_cast<ssize_t>(sizeof counts)) {
      close(fd);
      return Fail(create ? ERROR_WRITE_FAULT : ERROR_FILE_NOT_FOUND);
    }
  }
  // Our exclusive lock becomes shared, or we join the holders; nobody else can look meanwhile.
  flock(fd, LOCK_SH);
  SetLastError(held ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return orvex::kernel::Insert(std::make_shared<NamedSemaphore>(fd, file));
}

}  // namespace

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) return Fail(ERROR_INVALID_PARAMETER);
  if (name && *name) return OpenNamed(name, true, initialCount, maximumCount);
  SetLastError(ERROR_SUCCESS);
  return orvex::kernel::Insert(std::make_shared<LocalSemaphore>(initialCount, maximumCount));
}

HANDLE OpenSemaphore(DWORD, BOOL, LPCSTR name) {
  if (!name || !*name) return Fail(ERROR_INVALID_PARAMETER);
  return OpenNamed(name, false, 0, 0);
}

BOOL ReleaseSemaphore(HANDLE handle, LONG releaseCount, LPLONG previousCount) {
  auto semaphore = orvex::kernel::LookupAs<SemaphoreBase>(handle, Kind::Semaphore);
  if (!semaphore) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  LONG previous = 0;
  if (releaseCount <= 0 || !semaphore->Release(releaseCount, &previous)) {
    SetLastError(releaseCount <= 0 ? ERROR_INVALID_PARAMETER : ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  if (previousCount) *previousCount = previous;
  orvex::kernel::NotifyAll();
  return TRUE;
}
