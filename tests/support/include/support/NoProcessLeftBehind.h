// A test program that starts programs must not leave any of them running. The check makes the
// test program the reaper of everything its children start (a program whose parent ends is handed
// to it), notes after each test which of them still run, and at the end fails for each one still
// running after a grace period (a channel manager closes itself a few seconds after its clients),
// naming it and the test that left it, and ends it. One line at file scope of the suite:
//   auto* const g_noProcessLeftBehind = orvex::test::NoProcessLeftBehind::Install();
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace orvex::test {

class NoProcessLeftBehind : public ::testing::Environment {
 public:
  static constexpr auto kGrace = std::chrono::seconds(15);

  // The check of this test program, installed by the first call.
  static NoProcessLeftBehind* Install() {
    static NoProcessLeftBehind* const check = [] {
      auto* made = new NoProcessLeftBehind;
      ::testing::AddGlobalTestEnvironment(made);  // owned by the test framework
      ::testing::UnitTest::GetInstance()->listeners().Append(new AfterEachTest(*made));  // likewise
      return made;
    }();
    return check;
  }

  void SetUp() override { prctl(PR_SET_CHILD_SUBREAPER, 1); }

  // Remembers which test the children still running now were left by.
  void NoteTest(const ::testing::TestInfo& test) {
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    for (pid_t pid : LiveChildren()) m_leftBy.emplace(pid, name);
  }

  void TearDown() override {
    const auto deadline = std::chrono::steady_clock::now() + kGrace;
    std::vector<pid_t> running = LiveChildren();
    while (!running.empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      running = LiveChildren();
    }
    for (pid_t pid : running) {
      const auto found = m_leftBy.find(pid);
      ADD_FAILURE() << "process " << pid << " (" << CommandLine(pid) << ") still runs "
                    << kGrace.count() << " s after the last test; left by "
                    << (found == m_leftBy.end() ? std::string("the suite") : found->second);
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // Children of this process that have not ended; those that have are reaped.
  static std::vector<pid_t> LiveChildren() {
    std::vector<pid_t> live;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string stat = ReadProcFile(entry.path() / "stat");
      const std::size_t end = stat.rfind(')');
      char state = 0;
      int parent = 0;
      if (end == std::string::npos || std::sscanf(stat.c_str() + end + 1, " %c %d", &state, &parent) != 2) continue;
      if (parent != getpid()) continue;
      const pid_t pid = static_cast<pid_t>(std::stol(name));
      if (state == 'Z') {
        waitpid(pid, nullptr, WNOHANG);
        continue;
      }
      live.push_back(pid);
    }
    return live;
  }

 private:
  class AfterEachTest : public ::testing::EmptyTestEventListener {
   public:
    explicit AfterEachTest(NoProcessLeftBehind& check) : m_check(check) {}
    void OnTestEnd(const ::testing::TestInfo& test) override { m_check.NoteTest(test); }

   private:
    NoProcessLeftBehind& m_check;
  };

  // A file of /proc, empty when its process has ended meanwhile (a stream would throw on the failed
  // read of a process that ended between the open and the read).
  static std::string ReadProcFile(const std::filesystem::path& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
  }

  static std::string CommandLine(pid_t pid) {
    std::string line = ReadProcFile("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : line)
      if (c == '\0') c = ' ';
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }

  std::map<pid_t, std::string> m_leftBy;
};

}  // namespace orvex::test
