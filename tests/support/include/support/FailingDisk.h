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
