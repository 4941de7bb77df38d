#include "platform/session.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

void Log(const char* what, const CString& path) {
  std::fprintf(stderr, "platform_base: session folder %s: %s (%s)\n", path.GetString(), what, std::strerror(errno));
}

CString Candidate() {
  const char* configured = std::getenv("ORVEX_SESSION_DIR");
  if (configured && *configured) return configured;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) {
    return CString(runtime) + "/orvex";
  }
  CString fallback;
  fallback.Format("/tmp/orvex-%u", static_cast<unsigned>(getuid()));
  return fallback;
}

// Opens the folder, making it when missing; it must be a real folder (no symbolic link) of
// ours that nobody else can enter, because what lies in it is trusted.
int OpenSafely(const CString& path) {
  if (mkdir(path, 0700) != 0 && errno != EEXIST) {
    Log("cannot be made", path);
    return -1;
  }
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    Log("cannot be opened", path);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_uid != getuid()) {
    errno = EPERM;
    Log("belongs to another user", path);
    close(fd);
    return -1;
  }
  if ((st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) {
    Log("is open to other users", path);
    close(fd);
    return -1;
  }
  return fd;
}

struct Folder {
  CString path;
  int fd = -1;
};

const Folder& TheFolder() {
  static const Folder* folder = [] {
    auto* f = new Folder;  // kept to the end: detached threads may still use it at exit
    const CString path = Candidate();
    f->fd = OpenSafely(path);
    if (f->fd >= 0) f->path = path;
    return f;
  }();
  return *folder;
}

struct InstallationState {
  std::mutex mutex;
  CString folder;
  std::uint64_t key = 0;
};

InstallationState& TheInstallation() {
  static auto* state = new InstallationState;  // kept to the end: the server thread reads it at exit
  return *state;
}

// FNV-1a over the path: equal paths give equal keys in every process; 0 is kept for "none".
std::uint64_t KeyOf(const CString& path) {
  std::uint64_t key = 0xcbf29ce484222325ull;
  for (const char* p = path.GetString(); *p; ++p) {
    key ^= static_cast<unsigned char>(*p);
    key *= 0x100000001b3ull;
  }
  return key ? key : 1;
}

// The display this process shows its windows on: $DISPLAY without its screen number (":1.0" and
// ":1" are one display), else $WAYLAND_DISPLAY; "" without either.
CString DisplayName() {
  const char* x = std::getenv("DISPLAY");
  if (x && *x) {
    CString name(x);
    const int colon = name.ReverseFind(':');
    const int dot = name.ReverseFind('.');
    return dot > colon && colon >= 0 ? name.Left(dot) : name;
  }
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return wayland ? CString(wayland) : CString();
}

}  // namespace

namespace orvex::session {

void SetInstallation(const char* folder) {
  InstallationState& state = TheInstallation();
  CString path;
  if (folder && *folder) {
    // One folder reached by different paths (links, "..", a relative name) is one installation.
    char* real = realpath(folder, nullptr);
    path = real ? CString(real) : CString(folder);
    std::free(real);
  }
  std::lock_guard<std::mutex> lock(state.mutex);
  state.folder = path;
  // As the programs of one Windows session see only that session's windows, those shown on one
  // display are one installation's programs: the same folder on another display is another.
  state.key = path.IsEmpty() ? 0 : KeyOf(path + "\n" + DisplayName());
}

CString Installation() {
  InstallationState& state = TheInstallation();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.folder;
}

std::uint64_t InstallationKey() {
  InstallationState& state = TheInstallation();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.key;
}

CString Directory() { return TheFolder().path; }

int DirectoryFd() { return TheFolder().fd; }

CSessionLock::CSessionLock(const char* name) {
  const int folder = DirectoryFd();
  if (folder < 0) return;
  const int fd = openat(folder, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(fd);
      return;
    }
  }
  m_fd = fd;
}

CSessionLock::~CSessionLock() {
  if (m_fd >= 0) close(m_fd);  // closing drops the lock
}

}  // namespace orvex::session
