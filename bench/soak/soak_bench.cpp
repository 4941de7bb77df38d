// The demo left running, as ./run.sh starts it on a display: the test trading server with its
// market moving twice a second, the browser (castimer-demo) signed in as the demo user with the
// quote board and the chart live, and the channel manager the browser starts, on an X display
// of their own (Xvfb and openbox, tests/e2e/browser/run_under_xvfb.sh) and a copy of dist/. The
// programs run from a copy of the build's, so that a build during the hour changes nothing under
// them.
// Every interval it samples both programs' resident memory (VmRSS), the server's count of
// pushes and whether the screen changed, and writes them to the samples file; at the end it
// prints each program's memory once it settled (5 minutes by default), at the end, and the
// spread between them. The goal: flat within 1 MB after the settling. A run in which the server
// stopped pushing or the screen stopped changing measured nothing and fails.
//
//   bench_soak [--minutes=60] [--interval=10] [--settle=5] [--samples=FILE]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "xscreen.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int minutes = 60;
  int interval = 10;  // seconds
  int settle = 5;     // minutes
  std::string samples;
};

bool ReadOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) -> const char* {
      const std::size_t n = std::strlen(name);
      return arg.compare(0, n, name) == 0 ? arg.c_str() + n : nullptr;
    };
    if (const char* v = value("--minutes=")) options.minutes = std::atoi(v);
    else if (const char* v = value("--interval=")) options.interval = std::atoi(v);
    else if (const char* v = value("--settle=")) options.settle = std::atoi(v);
    else if (const char* v = value("--samples=")) options.samples = v;
    else return false;
  }
  return options.minutes > 0 && options.interval > 0 && options.settle >= 0 && options.settle < options.minutes;
}

// A child program with its standard output on a pipe (and its standard input on one when asked),
// in a process group of its own so that what it starts ends with it.
struct Child {
  pid_t pid = 0;
  int out = -1;
  int in = -1;
  std::string buffered;

  bool Start(const std::vector<std::string>& args, const fs::path& folder, bool input) {
    int outPipe[2], inPipe[2] = {-1, -1};
    if (pipe2(outPipe, O_CLOEXEC) != 0 || (input && pipe2(inPipe, O_CLOEXEC) != 0)) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    if (input) posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(outPipe[1]);
    out = outPipe[0];
    if (input) {
      close(inPipe[0]);
      in = inPipe[1];
    }
    if (failed) pid = 0;
    return pid != 0;
  }

  // The next line of its output within `seconds`; false at its end or when none came.
  bool ReadLine(std::string& line, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      const std::size_t end = buffered.find('\n');
      if (end != std::string::npos) {
        line = buffered.substr(0, end);
        buffered.erase(0, end + 1);
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{out, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(out, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffered.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Whatever it wrote meanwhile, so that its pipe never fills.
  void Drain() {
    pollfd p{out, POLLIN, 0};
    char chunk[4096];
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = read(out, chunk, sizeof chunk);
      if (n <= 0) break;
      std::fwrite(chunk, 1, static_cast<std::size_t>(n), stdout);
    }
  }

  bool Running() const { return pid && kill(pid, 0) == 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

  void Stop() {
    if (!pid) return;
    if (in >= 0) close(in);
    kill(-pid, SIGTERM);
    for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // The rest of its group (the channel manager) goes too.
    for (int i = 0; i < 100 && kill(-pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (out >= 0) close(out);
    pid = 0;
  }
};

int Run(const std::vector<std::string>& args) {
  pid_t pid = 0;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Resident memory of a process in KiB, or -1 when it is gone.
long ResidentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The channel manager: the process of the browser's group whose program is `manager`.
pid_t FindManager(pid_t group, const fs::path& manager) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadFile(entry.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    int parent = 0, pgrp = 0;
    char state = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &pgrp) != 3 || pgrp != group) continue;
    if (fs::equivalent(fs::read_symlink(entry.path() / "exe", ignored), manager, ignored))
      return static_cast<pid_t>(std::atol(name.c_str()));
  }
  return 0;
}

// The value of `counter=` in the server's status line.
long Counter(const std::string& status, const std::string& counter) {
  const std::size_t at = status.find(" " + counter + "=");
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + counter.size() + 2);
}

std::uint64_t ScreenHash() {
  const xscreen::Image image = xscreen::Grab({0, 0, 1 << 14, 1 << 14});
  std::uint64_t hash = 1469598103934665603ull;
  for (std::uint32_t pixel : image.pixels) hash = (hash ^ pixel) * 1099511628211ull;
  return hash;
}

struct Sample {
  double seconds;
  long manager;
  long browser;
};

struct Figures {
  double settled = 0, last = 0, low = 0, high = 0;
};

Figures Of(const std::vector<Sample>& samples, double settle, long Sample::*what) {
  Figures f;
  bool first = true;
  for (const Sample& s : samples) {
    if (s.seconds < settle) continue;
    const double mb = s.*what / 1024.0;
    if (first) f.settled = f.low = f.high = mb;
    first = false;
    f.low = std::min(f.low, mb);
    f.high = std::max(f.high, mb);
    f.last = mb;
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: bench_soak [--minutes=60] [--interval=10] [--settle=5] [--samples=FILE]\n");
    return 2;
  }
  // A display of its own, with a window manager, as a user's desktop.
  if (!std::getenv("ORVEX_SOAK_DISPLAY")) {
    setenv("ORVEX_SOAK_DISPLAY", "1", 1);
    std::vector<char*> again{const_cast<char*>(ORVEX_SOURCE_DIR "/tests/e2e/browser/run_under_xvfb.sh"),
                             const_cast<char*>("/proc/self/exe")};
    std::string self = fs::read_symlink("/proc/self/exe");
    again[1] = self.data();
    for (int i = 1; i < argc; ++i) again.push_back(argv[i]);
    again.push_back(nullptr);
    execv(again[0], again.data());
    std::perror("bench_soak: run_under_xvfb.sh");
    return 1;
  }

  // A copy of the bundled installation, with a user data folder and a session of its own.
  std::string base = (fs::temp_directory_path() / "orvex-soak.XXXXXX").string();
  char* made = mkdtemp(base.data());
  if (!made) {
    std::perror("bench_soak: mkdtemp");
    return 1;
  }
  const fs::path run = made;
  const fs::path source = ORVEX_SOURCE_DIR;
  for (const auto& entry : fs::directory_iterator(source / "dist"))
    if (entry.path().filename() != "UserData") fs::copy(entry.path(), run / entry.path().filename(), fs::copy_options::recursive);
  fs::create_directories(run / "UserData" / "Temp");
  fs::create_directories(run / "UserData" / "Log");
  for (const char* keep : {"Template", "UserFormLink.xml"})
    if (fs::exists(source / "dist" / "UserData" / keep))
      fs::copy(source / "dist" / "UserData" / keep, run / "UserData" / keep, fs::copy_options::recursive);
  setenv("ORVEX_SESSION_DIR", (run / "session").c_str(), 1);
  const fs::path bin = run / "programs";
  fs::create_directories(bin);
  for (const auto& entry : fs::directory_iterator(ORVEX_BIN_DIR)) {
    const std::string name = entry.path().filename();
    if (name.rfind("test_", 0) == 0 || name.rfind("bench_", 0) == 0 || name.rfind("fuzz_", 0) == 0) continue;
    fs::copy(entry.path(), bin / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }

  Child server, browser;
  int result = 0;
  std::vector<Sample> samples;
  long pushes = 0, quietIntervals = 0, stillIntervals = 0, intervals = 0;
  auto finish = [&](int code) {
    browser.Stop();
    server.Stop();
    std::error_code ignored;
    fs::remove_all(run, ignored);
    return code;
  };

  if (!server.Start({"/usr/bin/python3", (source / "tools/trading-server/trading_server.py").string(), "--port", "0",
                     "--keys-from", (run / "config.xml").string(), "--market-rate", "2", "-q"},
                    run, true)) {
    std::fprintf(stderr, "bench_soak: the test trading server did not start\n");
    return finish(1);
  }
  std::string port;
  if (!server.ReadLine(port, 60) || port.empty()) {
    std::fprintf(stderr, "bench_soak: the test trading server did not say its port\n");
    return finish(1);
  }
  // The run's own port and channel manager, as scripts/start sets them.
  const std::string manager = "Brevant " + std::to_string(getpid());
  if (Run({"sed", "-i", "-e",
           "/Name=\"OrvexService\"/,/<\\/NameSpace>/s|<Value Key=\"Port\">[0-9]*</Value>|<Value Key=\"Port\">" + port +
               "</Value>|",
           "-e", "s|<Value Key=\"Brevant\">[^<]*</Value>|<Value Key=\"Brevant\">" + manager + "</Value>|",
           (run / "config.xml").string()}) != 0) {
    std::fprintf(stderr, "bench_soak: the copy's config.xml could not be set to port %s\n", port.c_str());
    return finish(1);
  }
  if (!browser.Start({(bin / "castimer-demo").string(), "demo", "0303", "0302"}, run, false)) {
    std::fprintf(stderr, "bench_soak: castimer-demo did not start\n");
    return finish(1);
  }
  for (std::string line;;) {
    if (!browser.ReadLine(line, 300)) {
      std::fprintf(stderr, "bench_soak: the browser did not sign in with the screens live; see %s\n",
                   (run / "UserData/Log").c_str());
      return finish(1);
    }
    std::printf("%s\n", line.c_str());
    if (line.find("the screens are live") != std::string::npos) break;
  }
  pid_t managerPid = 0;
  for (int i = 0; i < 300 && !(managerPid = FindManager(browser.pid, bin / "Brevant")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (!managerPid) {
    std::fprintf(stderr, "bench_soak: the channel manager of the browser is not found\n");
    return finish(1);
  }
  std::printf("bench_soak: browser %d, channel manager %d, server on 127.0.0.1:%s; sampling every %d s for %d min\n",
              browser.pid, managerPid, port.c_str(), options.interval, options.minutes);

  std::FILE* csv = options.samples.empty() ? nullptr : std::fopen(options.samples.c_str(), "w");
  if (!options.samples.empty() && !csv) {
    std::fprintf(stderr, "bench_soak: %s cannot be written\n", options.samples.c_str());
    return finish(1);
  }
  if (csv) std::fprintf(csv, "seconds,manager_kib,browser_kib,pushes,screen_changed\n");
  const auto start = Clock::now();
  const auto end = start + std::chrono::minutes(options.minutes);
  std::uint64_t screen = ScreenHash();
  long lastPushes = -1;
  for (auto next = start; next <= end; next += std::chrono::seconds(options.interval)) {
    while (Clock::now() < next) {
      browser.Drain();
      std::this_thread::sleep_for(std::min<Clock::duration>(next - Clock::now(), std::chrono::milliseconds(500)));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long managerKiB = ResidentKiB(managerPid), browserKiB = ResidentKiB(browser.pid);
    if (managerKiB < 0 || browserKiB < 0 || !browser.Running()) {
      std::fprintf(stderr, "bench_soak: the %s ended after %.0f s\n", managerKiB < 0 ? "channel manager" : "browser",
                   seconds);
      if (csv) std::fclose(csv);
      return finish(1);
    }
    std::string status;
    if (write(server.in, "status\n", 7) != 7 || !server.ReadLine(status, 30)) {
      std::fprintf(stderr, "bench_soak: the test trading server does not answer\n");
      if (csv) std::fclose(csv);
      return finish(1);
    }
    const long sent = Counter(status, "quote_pushes");
    const std::uint64_t now = ScreenHash();
    const bool changed = now != screen;
    screen = now;
    if (lastPushes >= 0) {
      ++intervals;
      if (sent <= lastPushes) ++quietIntervals;
      if (!changed) ++stillIntervals;
      pushes += sent - lastPushes;
    }
    lastPushes = sent;
    samples.push_back({seconds, managerKiB, browserKiB});
    if (csv) {
      std::fprintf(csv, "%.0f,%ld,%ld,%ld,%d\n", seconds, managerKiB, browserKiB, sent, changed ? 1 : 0);
      std::fflush(csv);
    }
  }
  if (csv) std::fclose(csv);

  const double settle = options.settle * 60.0;
  const Figures m = Of(samples, settle, &Sample::manager), b = Of(samples, settle, &Sample::browser);
  std::printf("bench_soak: %d min, %ld quote pushes (%.1f a second), the screen changed in %ld of %ld intervals\n",
              options.minutes, pushes, pushes / (options.minutes * 60.0), intervals - stillIntervals, intervals);
  std::printf("bench_soak: first sample: channel manager %.1f MB, browser %.1f MB\n", samples.front().manager / 1024.0,
              samples.front().browser / 1024.0);
  for (const auto& [name, f] : {std::pair{"channel manager", m}, std::pair{"browser", b}})
    std::printf("bench_soak: %-15s %.1f MB at %d min, %.1f MB at %d min, %.1f-%.1f MB after %d min: spread %.2f MB, %s\n",
                name, f.settled, options.settle, f.last, options.minutes, f.low, f.high, options.settle, f.high - f.low,
                f.high - f.low <= 1.0 ? "flat within 1 MB (goal met)" : "NOT flat within 1 MB (goal missed)");
  if (quietIntervals || stillIntervals * 10 > intervals) {
    std::fprintf(stderr,
                 "bench_soak: the demo did not work all along (%ld intervals without a push, %ld without a change on "
                 "the screen): it measured nothing\n",
                 quietIntervals, stillIntervals);
    result = 1;
  }
  return finish(result);
}
