// The updater program itself refuses to run unless the launcher started it.
#include <fcntl.h>

#include "update_fixture.h"

using namespace update_test;

namespace {

// The cases are no argument, one, one too many, wrong letter case and wrong order, so count,
// spelling and order all matter.
TEST(UpdaterProgram, RunsOnlyWithTheLaunchersArguments) {
  ScratchFolder folder;
  const std::vector<std::vector<std::string>> cases = {{}, {"-main"}, {"-main", "-run", "-again"}, {"-MAIN", "-run"},
                                                       {"-run", "-main"}};
  for (const auto& args : cases) {
    std::vector<std::string> line = {ORVEX_BIN_DIR "/Tazzel"};
    line.insert(line.end(), args.begin(), args.end());
    // These pointers lead into the strings of `line`, which must not change before the spawn; the
    // null ends the list.
    std::vector<char*> argv;
    for (std::string& a : line) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (folder / "out.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard error is caught. Truncating empties the file for each case, so a message from
    // an earlier round cannot satisfy the check.
    posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1) << args.size() << " arguments";
    EXPECT_NE(Read(out).find("This program can not run directly. please use launcher program."), std::string::npos);
  }
}

}  // namespace
