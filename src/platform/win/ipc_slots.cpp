// Slots of the session folder. "slot-N" is a lock file that the process holding slot N keeps
// locked (the kernel drops the lock when the process dies, however it dies); "slot-N@DESKTOP.sock"
// is where that process listens, DESKTOP naming the desktop it shows its windows on. A process
// lists and connects to the sockets of its own desktop only, so the windows of another desktop
// are neither found nor reached, while handles stay unique across the session. A socket nobody
// listens on, whose lock file nobody holds, is left over from a dead process and is removed by
// whoever finds it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ipc_internal.h"
#include "platform/session.h"

namespace orvex::win::ipc {

namespace {

constexpr int kMaxOwnSlots = 16;
std::atomic<std::uint32_t> g_ownSlots[kMaxOwnSlots];
std::atomic<int> g_ownCount{0};
pid_t g_ownerPid = 0;

void Log(const char* what, std::uint32_t slot) {
  std::fprintf(stderr, "platform_win: slot %u: %s (%s)\n", slot, what, std::strerror(errno));
}

std::string LockName(std::uint32_t slot) { return "slot-" + std::to_string(slot); }

// The desktop as a part of a file name: as it stands when it is short and plain (":1.0",
// "offscreen"), else a digest of it.
const std::string& DesktopPart() {
  static const std::string part = [] {
    const std::string desktop = orvex::session::Desktop().GetString();
    const bool plain = !desktop.empty() && desktop.size() <= 40 &&
                       desktop.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.:-_") ==
                           std::string::npos;
    if (plain) return desktop;
    char text[24];
    std::snprintf(text, sizeof text, "h%016zx", std::hash<std::string>{}(desktop));
    return std::string(text);
  }();
  return part;
}

std::string SocketName(std::uint32_t slot) { return LockName(slot) + "@" + DesktopPart() + ".sock"; }

// Whether a name in the session folder is a socket of `slot` on any desktop ("slot-N@*.sock"), or
// of an older build that named none ("slot-N.sock").
bool IsSocketOfSlot(std::string_view name, std::uint32_t slot) {
  const std::string prefix = LockName(slot);
  if (!name.starts_with(prefix)) return false;
  const std::string_view rest = name.substr(prefix.size());
  return rest == ".sock" || (rest.size() > 6 && rest.front() == '@' && rest.ends_with(".sock"));
}

// Removes every socket of a slot that nobody holds (its lock is ours, or free): those of its
// earlier holders on other desktops would otherwise stay.
void RemoveSocketsOf(std::uint32_t slot) {
  const int folder = orvex::session::DirectoryFd();
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
  if (!dir) {
    if (listing >= 0) close(listing);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir))
    if (IsSocketOfSlot(entry->d_name, slot)) names.push_back(entry->d_name);
  closedir(dir);
  for (const std::string& name : names) unlinkat(folder, name.c_str(), 0);
}

// The socket's address; a session folder too deep for sun_path is reached through our
// descriptor of it instead.
bool AddressOf(std::uint32_t slot, sockaddr_un* address) {
  *address = sockaddr_un{};
  address->sun_family = AF_UNIX;
  std::string path = std::string(orvex::session::Directory().GetString()) + "/" + SocketName(slot);
  if (path.size() >= sizeof address->sun_path) {
    path = "/proc/self/fd/" + std::to_string(orvex::session::DirectoryFd()) + "/" + SocketName(slot);
  }
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::uint32_t ReadHint(int folder) {
  char text[16] = {};
  const int fd = openat(folder, "slots.next", O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 1;
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  const unsigned long hint = n > 0 ? std::strtoul(text, nullptr, 10) : 1;
  return hint >= 1 && hint <= kLastSlot ? static_cast<std::uint32_t>(hint) : 1;
}

void WriteHint(int folder, std::uint32_t hint) {
  const int fd = openat(folder, "slots.next", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = std::to_string(hint);
  if (write(fd, text.data(), text.size()) < 0) Log("hint not written", hint);
  close(fd);
}

int Listen(std::uint32_t slot) {
  sockaddr_un address;
  if (!AddressOf(slot, &address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 128) != 0) {
    Log("cannot listen", slot);
    close(fd);
    return -1;
  }
  return fd;
}

void RemoveOwnSockets() {
  if (getpid() != g_ownerPid) return;  // a forked child must not remove its parent's sockets
  const int folder = orvex::session::DirectoryFd();
  for (int i = 0; i < g_ownCount.load(); ++i) unlinkat(folder, SocketName(g_ownSlots[i]).c_str(), 0);
}

void AddOwnSlot(std::uint32_t slot) {
  static std::once_flag cleanup;
  std::call_once(cleanup, [] {
    g_ownerPid = getpid();
    std::atexit(RemoveOwnSockets);
  });
  const int index = g_ownCount.load();
  g_ownSlots[index] = slot;
  g_ownCount = index + 1;
}

// Removes the socket of `slot` when its process is gone (nobody holds its lock file).
void CleanStale(std::uint32_t slot) {
  const int folder = orvex::session::DirectoryFd();
  orvex::session::CSessionLock guard("slots.lock");
  if (!guard.IsLocked()) return;
  const int fd = openat(folder, LockName(slot).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);  // its process lives (perhaps it is still starting to listen)
    return;
  }
  unlinkat(folder, SocketName(slot).c_str(), 0);
  if (fd >= 0) close(fd);
}

}  // namespace

std::uint32_t ClaimSlot(int* listenFd) {
  const int folder = orvex::session::DirectoryFd();
  if (folder < 0 || g_ownCount.load() >= kMaxOwnSlots) return 0;
  orvex::session::CSessionLock guard("slots.lock");
  if (!guard.IsLocked()) return 0;
  // Slots are taken round the ring, so a slot (and its handles) comes back only after all others.
  const std::uint32_t hint = ReadHint(folder);
  for (std::uint32_t i = 0; i < kLastSlot; ++i) {
    const std::uint32_t slot = 1 + (hint - 1 + i) % kLastSlot;
    const int fd = openat(folder, LockName(slot).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      continue;
    }
    RemoveSocketsOf(slot);
    const int listener = Listen(slot);
    if (listener < 0) {
      close(fd);
      return 0;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) < 0) Log("pid not written", slot);
    WriteHint(folder, slot % kLastSlot + 1);
    AddOwnSlot(slot);
    // The lock file stays open (and locked) for the life of the process.
    *listenFd = listener;
    return slot;
  }
  errno = EBUSY;
  Log("no free slot in the session folder", 0);
  return 0;
}

bool IsOwnSlot(std::uint32_t slot) {
  const int count = g_ownCount.load();
  for (int i = 0; i < count; ++i) {
    if (g_ownSlots[i].load() == slot) return true;
  }
  return false;
}

int ConnectSlot(std::uint32_t slot) {
  sockaddr_un address;
  if (!AddressOf(slot, &address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  while (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    close(fd);
    if (error == ECONNREFUSED) CleanStale(slot);
    return -1;
  }
  // Only our user can make sockets in the session folder, but the folder may be shared by root.
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
    Log("listener belongs to another user", slot);
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

std::vector<std::uint32_t> ListForeignSlots() {
  std::vector<std::uint32_t> slots;
  const CString folder = orvex::session::Directory();
  if (folder.IsEmpty()) return slots;
  DIR* dir = opendir(folder);
  if (!dir) return slots;
  while (const dirent* entry = readdir(dir)) {
    unsigned slot = 0;
    if (std::sscanf(entry->d_name, "slot-%u", &slot) != 1 || slot < 1 || slot > kLastSlot) continue;
    // Sockets of another desktop are not ours to see.
    if (entry->d_name != SocketName(slot) || IsOwnSlot(slot)) continue;
    slots.push_back(slot);
  }
  closedir(dir);
  std::sort(slots.begin(), slots.end());
  return slots;
}

}  // namespace orvex::win::ipc
