// Saves of the user's files fail as on a full disk while a FailingDisk lives: a write through
// CSaveFile that would take the new file past `room` bytes fails with ENOSPC (only for targets
// whose path ends with `only`, when given). FolderNames lists
// what a folder holds, to show that a failed save left no temporary behind.
#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>

#include "platform/savefile.h"

class FailingDisk {
 public:
  explicit FailingDisk(unsigned long long room = 0, const char* only = "") {
    s_room = room;
    s_only = only;
    orvex::files::SetSaveWriteHook(&Hook);
  }
  ~FailingDisk() { orvex::files::SetSaveWriteHook(nullptr); }
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

 private:
  static int Hook(const char* target, unsigned long long written, std::size_t count) {
    const std::string path = target;
    const bool chosen = path.size() >= s_only.size() && path.compare(path.size() - s_only.size(), s_only.size(), s_only) == 0;
    return chosen && written + count > s_room ? ENOSPC : 0;
  }
  static inline unsigned long long s_room = 0;
  static inline std::string s_only;
};

inline std::set<std::string> FolderNames(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.insert(entry.path().filename().string());
  return names;
}

namespace failing_disk {

inline int g_toParent = -1;
inline unsigned long long g_after = 0;

// Writes go down until `g_after` bytes are; at the next the parent is told, and the process
// waits to be killed.
inline int StopAfterFirstWrite(const char*, unsigned long long written, std::size_t) {
  if (written < g_after) return 0;
  const char ready = 'w';
  if (write(g_toParent, &ready, 1) != 1) _exit(4);
  for (;;) pause();
}

}  // namespace failing_disk

// Runs `save` in a child process and kills it (SIGKILL) at the first write of the new file after
// `after` bytes of it are written (0: before the first write, the new file made but empty),
// synchronised by a pipe; true when the child got that far and was killed there.
inline bool KillMidSave(const std::function<void()>& save, unsigned long long after = 1) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(fds[0]);
    failing_disk::g_toParent = fds[1];
    failing_disk::g_after = after;
    orvex::files::SetSaveWriteHook(&failing_disk::StopAfterFirstWrite);
    save();
    _exit(3);
  }
  close(fds[1]);
  char ready = 0;
  const bool reached = read(fds[0], &ready, 1) == 1;
  close(fds[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return reached && WIFSIGNALED(status);
}
