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

// A number of the display name ("1" of ":1.0"), or -1 when the text is not one.
long DisplayNumber(const CString& text) {
  if (text.IsEmpty() || text.GetLength() > 9) return -1;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < '0' || text[i] > '9') return -1;
  return std::strtol(text, nullptr, 10);
}

// An X display name "[host]:number[.screen]" written one way for one screen: the screen made
// explicit and the local host left out, so ":1", ":1.0", ":01" and "unix:1" are one. A name that
// does not read so stays as it is.
CString NormalXDisplay(const CString& name) {
  const int colon = name.ReverseFind(':');
  if (colon < 0) return name;
  CString host = name.Left(colon);
  if (host == "unix") host.Empty();
  const CString rest = name.Mid(colon + 1);
  const int dot = rest.Find('.');
  const long number = DisplayNumber(dot < 0 ? rest : rest.Left(dot));
  const long screen = dot < 0 ? 0 : DisplayNumber(rest.Mid(dot + 1));
  if (number < 0 || screen < 0) return name;
  CString normal;
  normal.Format("%s:%ld.%ld", host.GetString(), number, screen);
  return normal;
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
  state.key = path.IsEmpty() ? 0 : KeyOf(path);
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

CString DesktopOf(const char* driver, const char* xDisplay, const char* waylandDisplay) {
  // The display library takes the first driver of a list; without one it tries X first.
  CString chosen = driver ? CString(driver) : CString();
  if (const int comma = chosen.Find(','); comma >= 0) chosen = chosen.Left(comma);
  chosen.MakeLower();
  const bool x = xDisplay && *xDisplay, wayland = waylandDisplay && *waylandDisplay;
  if (chosen.IsEmpty()) chosen = x ? "x11" : wayland ? "wayland" : "";
  if (chosen == "x11" && x) return NormalXDisplay(xDisplay);
  if (chosen == "wayland") return CString("wayland:") + (wayland ? waylandDisplay : "wayland-0");
  // The offscreen and dummy drivers, a driver that cannot reach its display and no display at all:
  // the windows are drawn for nobody to see, and such programs make one desktop of their own.
  return "offscreen";
}

CString Desktop() {
  static const CString desktop = DesktopOf(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                                           std::getenv("WAYLAND_DISPLAY"));
  return desktop;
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
