// A bench that starts windows or programs runs in a session folder of its own, so that its
// windows never meet those of a running client.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

// The libraries read the session folder when they load, so the first call starts the program
// again with it set and returns only when that fails (empty). In the started program it returns
// the folder, which the bench removes when it ends. `name` tells the folders of benches apart.
inline std::string EnterOwnSession(const char* name, char** argv) {
  if (const char* session = std::getenv("ORVEX_BENCH_SESSION")) return session;
  const std::string session = std::filesystem::temp_directory_path() /
                              ("orvex-" + std::string(name) + "-bench-session-" + std::to_string(getpid()));
  setenv("ORVEX_BENCH_SESSION", session.c_str(), 1);
  setenv("ORVEX_SESSION_DIR", session.c_str(), 1);
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  execv("/proc/self/exe", argv);
  return {};
}

}  // namespace bench
