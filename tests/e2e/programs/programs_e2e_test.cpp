// Every program of the build started from a terminal: --help (and -h) prints its usage and ends
// with 0 without starting anything, and a program that needs an installation, started in a
// folder that holds none, says so and ends with an error instead of running on without its
// configuration. Neither writes anything: not in the working folder, not beside the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

extern char** environ;

namespace {

struct Outcome {
  int exit = -1;
  std::string out;
  std::string err;
};

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every path under `folder`, to tell what a run added.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    names.insert(it->path().lexically_relative(folder).string());
  return names;
}

class Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvex-programs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_scratch = pattern;
    m_folder = m_scratch / "no installation";
    fs::create_directories(m_folder);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_scratch, ec);
  }

  // Runs the build's `program` in the empty folder, its output caught outside that folder, and
  // checks that the run wrote nothing there nor beside the program.
  Outcome Run(const std::string& program, const std::vector<std::string>& args) {
    Outcome outcome;
    const std::set<std::string> programs = Listing(ORVEX_BIN_DIR);
    const fs::path out = m_scratch / "out.txt", err = m_scratch / "err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, m_folder.c_str());
    const std::string path = std::string(ORVEX_BIN_DIR) + "/" + program;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << path;
    if (spawned != 0) return outcome;
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = Read(out);
    outcome.err = Read(err);
    EXPECT_TRUE(fs::is_empty(m_folder)) << program << " wrote into its working folder";
    EXPECT_EQ(Listing(ORVEX_BIN_DIR), programs) << program << " wrote beside itself";
    return outcome;
  }

  fs::path m_scratch;
  fs::path m_folder;
};

TEST_F(Programs, HelpPrintsTheUsageAndStartsNothing) {
  const char* programs[] = {"Castimer", "castimer-snapshot", "castimer-demo", "Brevant",    "Orvex",
                            "Tazzel",   "charthost",         "configcheck",   "orvex_demo", "formhost",
                            "orvex_gallery", "gridhost",     "orvex_mdidemo", "paintergallery", "webview-host"};
  int asked = 0;
  for (const char* program : programs) {
    // The page host is built only where the web view library is installed.
    if (!fs::exists(fs::path(ORVEX_BIN_DIR) / program)) {
      EXPECT_STREQ(program, "webview-host") << "is not built";
      continue;
    }
    for (const char* help : {"--help", "-h"}) {
      const Outcome outcome = Run(program, {help});
      EXPECT_EQ(outcome.exit, 0) << program << " " << help << ": " << outcome.err;
      EXPECT_EQ(outcome.out.rfind("usage: ", 0), 0u) << program << " " << help << " printed: " << outcome.out;
      EXPECT_EQ(outcome.err, "") << program << " " << help;
      ++asked;
    }
  }
  EXPECT_GE(asked, 28);
}

// A program that finds its installation in its working folder or beside its own file (the
// launcher and the updater, here the build's folder, which holds no configuration) stops before
// anything of it runs: the browser and its helpers wrote their log and user data beside
// themselves, and the launcher ended silently with success.
TEST_F(Programs, OutsideAnInstallationAProgramSaysSoAndStops) {
  const struct {
    const char* program;
    std::vector<std::string> args;
  } cases[] = {
      {"Castimer", {"-main", "-offline"}},
      {"castimer-snapshot", {"pictures"}},
      {"castimer-demo", {"demo", "0303"}},
      {"Brevant", {"-main", "-run"}},
      {"Orvex", {}},
      {"Tazzel", {"-main", "-run"}},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.program, c.args);
    EXPECT_NE(outcome.exit, 0) << c.program;
    EXPECT_NE(outcome.err.find(std::string(c.program) + ": No installation is found in "), std::string::npos)
        << c.program << " said: " << outcome.err;
  }
}

}  // namespace
