#include "platform/usage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace orvex {

void AnswerHelp(int argc, char** argv, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") != 0 && std::strcmp(argv[i], "-h") != 0) continue;
    std::fputs(usage, stdout);
    if (*usage && usage[std::strlen(usage) - 1] != '\n') std::fputc('\n', stdout);
    std::fflush(stdout);
    std::exit(0);
  }
}

void RequireInstallation(const char* folder, const char* config) {
  std::error_code ec;
  fs::path where = fs::absolute(folder && *folder ? fs::path(folder) : fs::path("."), ec).lexically_normal();
  if (!where.has_filename() && where.has_parent_path()) where = where.parent_path();
  if (fs::is_regular_file(where / config, ec)) return;
  const std::string program = fs::read_symlink("/proc/self/exe", ec).filename().string();
  std::fprintf(stderr,
               "%s: No installation is found in %s (it has no %s); start the program in its installation "
               "folder.\n",
               program.c_str(), where.c_str(), config);
  std::exit(1);
}

}  // namespace orvex
