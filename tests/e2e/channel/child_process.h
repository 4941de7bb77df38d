// A program started by the end-to-end tests with pipes on its standard input and output: lines
// are written to it and read back with bounded waits; it is ended (politely, then for sure) when
// the object goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace e2e {

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { Stop(); }

  // Starts `args` (args[0] the program) in `folder`; false when it could not start.
  bool Start(const std::vector<std::string>& args, const std::string& folder = "") {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC)) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
    if (rc != 0) {
      m_pid = -1;
      return false;
    }
    return true;
  }

  void WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t at = 0;
    while (at < text.size()) {
      const ssize_t n = write(m_in, text.data() + at, text.size() - at);
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
  }

  // The first line not taken yet that satisfies `match`; it is taken, the lines that do not
  // match stay for later waits (answers may come in any order). "" when none comes within `ms`
  // or the program ends.
  std::string WaitLine(const std::function<bool(const std::string&)>& match, int ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_taken[i] || !match(m_lines[i])) continue;
        m_taken[i] = true;
        return m_lines[i];
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0 || !ReadSome(static_cast<int>(left))) return "";
    }
  }
  std::string WaitLineWith(const std::string& text, int ms = 10000) {
    return WaitLine([&](const std::string& l) { return l.find(text) != std::string::npos; }, ms);
  }
  const std::vector<std::string>& Lines() const { return m_lines; }

  bool Running() {
    if (m_pid <= 0) return false;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == 0) return true;
    m_exitStatus = status;
    m_pid = -1;
    return false;
  }
  // Waits up to `ms` for the program to end on its own; its exit code, or -1 when it did not.
  int WaitExit(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (Running()) {
      if (std::chrono::steady_clock::now() >= deadline) return -1;
      usleep(10000);
    }
    return WIFEXITED(m_exitStatus) ? WEXITSTATUS(m_exitStatus) : 128 + WTERMSIG(m_exitStatus);
  }
  void Stop() {
    if (m_in >= 0) close(m_in);
    m_in = -1;
    if (Running()) {
      kill(m_pid, SIGTERM);
      if (WaitExit(5000) < 0 && Running()) {
        kill(m_pid, SIGKILL);
        WaitExit(5000);
      }
    }
    if (m_out >= 0) close(m_out);
    m_out = -1;
  }
  pid_t Pid() const { return m_pid; }

 private:
  bool ReadSome(int ms) {
    pollfd p{m_out, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char chunk[4096];
    const ssize_t n = read(m_out, chunk, sizeof chunk);
    if (n <= 0) return false;
    m_partial.append(chunk, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = m_partial.find('\n')) != std::string::npos;) {
      m_lines.push_back(m_partial.substr(0, nl));
      m_taken.push_back(false);
      m_partial.erase(0, nl + 1);
    }
    return true;
  }

  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  int m_exitStatus = 0;
  std::vector<std::string> m_lines;
  std::vector<bool> m_taken;
  std::string m_partial;
};

}  // namespace e2e
