// The processes of the machine as /proc tells them, for tests and benches that watch what a
// program started: number, name, state, parent, process group and the processor time spent.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

struct ProcessEntry {
  pid_t pid = 0;
  std::string name;  // as the kernel shortens it (15 characters)
  char state = 0;    // 'Z' for one ended and not yet reaped
  pid_t parent = 0;
  pid_t group = 0;
  unsigned long long ticks = 0;  // user and system time, in clock ticks (sysconf(_SC_CLK_TCK))
};

inline std::vector<ProcessEntry> Processes() {
  std::vector<ProcessEntry> found;
  DIR* proc = opendir("/proc");
  while (dirent* entry = proc ? readdir(proc) : nullptr) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name may hold blanks and parentheses: it runs from the first '(' to the last ')'.
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    ProcessEntry e;
    e.pid = pid;
    e.name = line.substr(open + 1, close - open - 1);
    // After the name: state, parent, group, session, tty, tty group, flags, four fault counts,
    // then user and system time.
    int parent = 0, group = 0;
    unsigned long long skip = 0, user = 0, system = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d %d %llu %llu %llu %llu %llu %llu %llu %llu %llu %llu", &e.state,
                    &parent, &group, &skip, &skip, &skip, &skip, &skip, &skip, &skip, &skip, &user, &system) != 13)
      continue;
    e.parent = parent;
    e.group = group;
    e.ticks = user + system;
    found.push_back(std::move(e));
  }
  if (proc) closedir(proc);
  return found;
}
