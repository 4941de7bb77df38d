// The launcher program, run from copies in scratch folders beside a stand-in updater, with the
// windows it watches made by this process: one launcher at a time, the refusals while the browser
// or the designer is open, the channel manager and updater closed and waited for, and the updater
// started beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/display.h"
#include "platform/win.h"
#include "support/NoProcessLeftBehind.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

auto* const g_processes = orvex::test::NoProcessLeftBehind::Install();

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A top-level window of this process that other programs find by class or title; it counts the
// WM_CLOSE it gets and, when told to, goes a moment later.
class Watched {
 public:
  Watched(const char* className, const char* title, bool closes) : m_closes(closes) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &Watched::Proc;
    wc.lpszClassName = className;
    ::RegisterClass(&wc);
    m_hwnd = ::CreateWindowEx(0, className, title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ::SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Watched() {
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
  }
  int closes = 0;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Watched*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self && message == WM_CLOSE) {
      ++self->closes;
      // A program that closes takes a moment to go.
      if (self->m_closes) ::SetTimer(hwnd, 1, 200, nullptr);
      return 0;
    }
    if (message == WM_TIMER) {
      ::DestroyWindow(hwnd);
      return 0;
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
  }
  HWND m_hwnd = nullptr;
  bool m_closes;
};

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvex-launcher-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    fs::copy_file(ORVEX_BIN_DIR "/Orvex", m_folder / "Orvex");
    // The folder is an installation: the launcher starts only beside a configuration.
    std::ofstream(m_folder / "config.xml") << "<Configuration></Configuration>\n";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_folder, ec);
  }

  // The stand-in updater writes down its arguments beside itself.
  void AddUpdater() {
    std::ofstream(m_folder / "Tazzel")
        << "#!/bin/sh\ncd \"$(dirname \"$0\")\"\nprintf '%s\\n' \"$@\" > args.part && mv args.part updater-args.txt\n";
    fs::permissions(m_folder / "Tazzel", fs::perms::owner_all);
  }

  struct Run {
    pid_t pid = -1;
    int code = -1;
    std::string output;
    int index = 0;
  };
  Run Start() {
    Run run;
    run.index = ++m_runs;
    const std::string program = (m_folder / "Orvex").string();
    const std::string out = (m_folder / ("out" + std::to_string(run.index))).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    EXPECT_EQ(posix_spawn(&run.pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  // Serves this process's windows (the launcher sends to them) until the launcher has ended.
  void Finish(Run& run, int ms = 30000) {
    orvex::display::PumpUntil(
        [&] {
          int status = 0;
          if (waitpid(run.pid, &status, WNOHANG) != run.pid) return false;
          run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          return true;
        },
        ms);
    run.output = Read(m_folder / ("out" + std::to_string(run.index)));
  }
  Run RunToEnd() {
    Run run = Start();
    Finish(run);
    return run;
  }
  std::string UpdaterArguments() {
    const fs::path file = m_folder / "updater-args.txt";
    orvex::display::PumpUntil([&] { return fs::exists(file); }, 10000);
    return Read(file);
  }

  fs::path m_folder;
  int m_runs = 0;
};

TEST_F(LauncherTest, StartsTheUpdaterBesideItAndEnds) {
  AddUpdater();
  const Run run = RunToEnd();
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(UpdaterArguments(), "-main\n-run\n");
}

TEST_F(LauncherTest, WithoutAnUpdaterItSaysSoAndStillEndsWithZero) {
  const Run run = RunToEnd();
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.output.find("MessageBox \"Error\" (error)"), std::string::npos) << run.output;
}

TEST_F(LauncherTest, RefusesWhileTheBrowserIsOpen) {
  AddUpdater();
  Watched browser("Orvex.Glimmet.1", "Orvex", false);
  const Run run = RunToEnd();
  EXPECT_EQ(run.code, 255);
  EXPECT_NE(run.output.find("Program is already running, please close it and rerun"), std::string::npos)
      << run.output;
  EXPECT_EQ(browser.closes, 0);
  EXPECT_FALSE(fs::exists(m_folder / "updater-args.txt"));
}

TEST_F(LauncherTest, ClosesTheManagerAndUpdaterBeforeRefusingForTheDesigner) {
  AddUpdater();
  Watched manager("LauncherTestManager", "Brevant", false);
  Watched updater("LauncherTestUpdater", "BrindlowF", false);
  Watched designer("Orvex.Tarnwell.1", "Designer", false);
  const Run run = RunToEnd();
  EXPECT_EQ(run.code, 255);
  EXPECT_NE(run.output.find("Designer program is already running, please close it and rerun"), std::string::npos)
      << run.output;
  EXPECT_EQ(manager.closes, 1);
  EXPECT_EQ(updater.closes, 1);
  EXPECT_EQ(designer.closes, 0);
  EXPECT_FALSE(fs::exists(m_folder / "updater-args.txt"));
}

TEST_F(LauncherTest, WaitsForTheClosedProgramsToGoThenStartsTheUpdater) {
  AddUpdater();
  Watched manager("LauncherTestManager", "Brevant", true);
  Watched updater("LauncherTestUpdater", "BrindlowFD", true);
  const Run run = RunToEnd();
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(manager.closes, 1);
  EXPECT_EQ(updater.closes, 1);
  EXPECT_EQ(UpdaterArguments(), "-main\n-run\n");
}

// A program that will not close holds the first launcher for its whole wait of about ten seconds;
// meanwhile a second launcher ends at once, and in the end neither starts the updater.
TEST_F(LauncherTest, OneLauncherAtATimeAndAWaitThatGivesUp) {
  AddUpdater();
  Watched stubborn("LauncherTestManager", "Brevant", false);
  Run first = Start();
  ASSERT_TRUE(orvex::display::PumpUntil([&] { return stubborn.closes > 0; }, 10000));
  const Run second = RunToEnd();
  EXPECT_EQ(second.code, 255);
  EXPECT_EQ(second.output, "") << "a second launcher ends without a word";
  int status = 0;
  EXPECT_EQ(waitpid(first.pid, &status, WNOHANG), 0) << "the first still waits";
  Finish(first);
  EXPECT_EQ(first.code, 255);
  EXPECT_EQ(first.output, "");
  EXPECT_FALSE(fs::exists(m_folder / "updater-args.txt"));
}

}  // namespace
