// The demo left running as a user runs it: ./run.sh's default road (scripts/start itself) on a
// desktop of its own, an X display with the openbox window manager and a system tray (trayer), in
// the user's session folder (ORVEX_SESSION_DIR unset, as users have it). scripts/start starts the
// test trading server with its market moving twice a second, the browser (castimer-demo) signed
// in as the demo user with the quote board and the chart live, and the channel manager the
// browser starts, whose icon docks in the tray. The programs run from a copy of the build's and
// on a copy of dist/, so that a build during the run changes nothing under them and the checkout
// is left as it was.
// Every interval it samples both programs' resident memory (VmRSS), the bytes the channel
// manager has taken from the trading server and whether the screen changed, and writes them to
// the samples file; at the end it prints each program's memory once it settled (5 minutes by
// default), at the end, and the spread between them. The goal: flat within 1 MB after the
// settling. A run in which the manager stopped receiving or the screen stopped changing
// measured nothing and fails.
//
//   bench_soak [--minutes=30] [--interval=10] [--settle=5] [--samples=FILE]
#include <X11/Xlib.h>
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "xscreen.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int minutes = 30;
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

// A child program with its standard output on a pipe, in a process group of its own.
struct Child {
  pid_t pid = 0;
  int out = -1;
  std::string buffered;

  bool Start(const std::vector<std::string>& args, const fs::path& folder) {
    int outPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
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
    if (failed) pid = 0;
    return pid != 0;
  }

  // The next line of its output within `seconds`; false at its end or when none came. What it
  // writes is passed on.
  bool ReadLine(std::string& line, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      const std::size_t end = buffered.find('\n');
      if (end != std::string::npos) {
        line = buffered.substr(0, end);
        buffered.erase(0, end + 1);
        std::printf("%s\n", line.c_str());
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

  bool Running() const { return pid && waitpid(pid, nullptr, WNOHANG) == 0; }

  // Asks it to end (SIGTERM to it alone: scripts/start ends what it started itself), waits, and
  // ends its group for sure.
  void Stop(int waitSeconds) {
    if (!pid) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < waitSeconds * 10 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (out >= 0) close(out);
    out = -1;
    pid = 0;
  }
};

// Resident memory of a process in KiB, or -1 when it is gone.
long ResidentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The running process whose program is `program`; 0 when none.
pid_t FindProgram(const fs::path& program) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (fs::equivalent(fs::read_symlink(entry.path() / "exe", ignored), program, ignored))
      return static_cast<pid_t>(std::atol(name.c_str()));
  }
  return 0;
}

// Bytes the process has received on its TCP connections to 127.0.0.1:`port` (ss's tcp_info), or
// -1 when it has none.
long long BytesReceived(pid_t pid, const std::string& port) {
  const std::string command = "ss -tinpH state established dst 127.0.0.1:" + port + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char chunk[4096];
  while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
  pclose(pipe);
  // Each connection is a line naming its process ("pid=N,"), then a line of its counters.
  long long total = -1;
  const std::string owner = "pid=" + std::to_string(pid) + ",";
  std::istringstream lines(text);
  bool ours = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("users:(") != std::string::npos) {
      ours = line.find(owner) != std::string::npos;
      continue;
    }
    const std::size_t at = line.find("bytes_received:");
    if (ours && at != std::string::npos) total = std::max(total, 0ll) + std::atoll(line.c_str() + at + 15);
  }
  return total;
}

std::uint64_t ScreenHash() {
  const xscreen::Image image = xscreen::Grab({0, 0, 1 << 14, 1 << 14});
  std::uint64_t hash = 1469598103934665603ull;
  for (std::uint32_t pixel : image.pixels) hash = (hash ^ pixel) * 1099511628211ull;
  return hash;
}

// True once a system tray runs on the display (the owner of its tray selection), within `seconds`.
bool TrayRuns(int seconds) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  char name[64];
  std::snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", DefaultScreen(display));
  const Atom selection = XInternAtom(display, name, False);
  bool runs = false;
  for (int i = 0; i < seconds * 20 && !(runs = XGetSelectionOwner(display, selection) != None); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  XCloseDisplay(display);
  return runs;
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
    std::fprintf(stderr, "usage: bench_soak [--minutes=30] [--interval=10] [--settle=5] [--samples=FILE]\n");
    return 2;
  }
  // A display of its own, with a window manager, as a user's desktop.
  if (!std::getenv("ORVEX_SOAK_DISPLAY")) {
    setenv("ORVEX_SOAK_DISPLAY", "1", 1);
    std::string self = fs::read_symlink("/proc/self/exe");
    std::vector<char*> again{const_cast<char*>(ORVEX_SOURCE_DIR "/tests/e2e/browser/run_under_xvfb.sh"), self.data()};
    for (int i = 1; i < argc; ++i) again.push_back(argv[i]);
    again.push_back(nullptr);
    execv(again[0], again.data());
    std::perror("bench_soak: run_under_xvfb.sh");
    return 1;
  }
  // The user's own session folder, as ./run.sh has it.
  unsetenv("ORVEX_SESSION_DIR");

  // A copy of the bundled installation, its user data as the checkout has it, and of the build's
  // programs.
  std::string base = (fs::temp_directory_path() / "orvex-soak.XXXXXX").string();
  char* made = mkdtemp(base.data());
  if (!made) {
    std::perror("bench_soak: mkdtemp");
    return 1;
  }
  const fs::path run = made;
  const fs::path source = ORVEX_SOURCE_DIR;
  fs::copy(source / "dist", run / "dist", fs::copy_options::recursive);
  const fs::path bin = run / "build" / "bin";
  fs::create_directories(bin);
  for (const auto& entry : fs::directory_iterator(ORVEX_BIN_DIR)) {
    const std::string name = entry.path().filename();
    if (name.rfind("test_", 0) == 0 || name.rfind("bench_", 0) == 0 || name.rfind("fuzz_", 0) == 0) continue;
    fs::copy(entry.path(), bin / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  setenv("ORVEX_BUILD_DIR", (run / "build").c_str(), 1);
  setenv("ORVEX_INSTALLATION", (run / "dist").c_str(), 1);
  setenv("TMPDIR", run.c_str(), 1);

  Child tray, start;
  std::vector<Sample> samples;
  long quietIntervals = 0, stillIntervals = 0, intervals = 0;
  long long received = 0;
  auto finish = [&](int code) {
    start.Stop(30);
    tray.Stop(5);
    std::error_code ignored;
    fs::remove_all(run, ignored);
    return code;
  };

  if (!xscreen::Open()) {
    std::fprintf(stderr, "bench_soak: the test display cannot be read\n");
    return finish(1);
  }
  if (!tray.Start({"/usr/bin/trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                   "--SetDockType", "true"},
                  run) ||
      !TrayRuns(60)) {
    std::fprintf(stderr, "bench_soak: the system tray (trayer) did not start\n");
    return finish(1);
  }
  if (!start.Start({(source / "scripts/start").string()}, source)) {
    std::fprintf(stderr, "bench_soak: scripts/start did not start\n");
    return finish(1);
  }
  std::string port;
  for (std::string line;;) {
    if (!start.ReadLine(line, 300)) {
      std::fprintf(stderr, "bench_soak: the browser did not sign in with the screens live; see %s\n",
                   (run / "dist/UserData/Log").c_str());
      return finish(1);
    }
    const std::string server = "start: the test trading server on 127.0.0.1:";
    if (line.rfind(server, 0) == 0) port = line.substr(server.size(), line.find_first_not_of("0123456789", server.size()) - server.size());
    if (line.find("the screens are live") != std::string::npos) break;
  }
  const pid_t browserPid = FindProgram(bin / "castimer-demo"), managerPid = FindProgram(bin / "Brevant");
  if (!browserPid || !managerPid || port.empty()) {
    std::fprintf(stderr, "bench_soak: the %s is not found\n",
                 port.empty() ? "server's port" : !browserPid ? "browser" : "channel manager");
    return finish(1);
  }
  std::printf("bench_soak: browser %d, channel manager %d, server on 127.0.0.1:%s; sampling every %d s for %d min\n",
              browserPid, managerPid, port.c_str(), options.interval, options.minutes);

  std::FILE* csv = options.samples.empty() ? nullptr : std::fopen(options.samples.c_str(), "w");
  if (!options.samples.empty() && !csv) {
    std::fprintf(stderr, "bench_soak: %s cannot be written\n", options.samples.c_str());
    return finish(1);
  }
  if (csv) std::fprintf(csv, "seconds,manager_kib,browser_kib,manager_received_bytes,screen_changed\n");
  const auto begin = Clock::now();
  const auto end = begin + std::chrono::minutes(options.minutes);
  std::uint64_t screen = ScreenHash();
  long long lastReceived = -1;
  for (auto next = begin; next <= end; next += std::chrono::seconds(options.interval)) {
    while (Clock::now() < next) {
      start.Drain();
      std::this_thread::sleep_for(std::min<Clock::duration>(next - Clock::now(), std::chrono::milliseconds(500)));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    const long managerKiB = ResidentKiB(managerPid), browserKiB = ResidentKiB(browserPid);
    if (managerKiB < 0 || browserKiB < 0 || !start.Running()) {
      std::fprintf(stderr, "bench_soak: the %s ended after %.0f s\n", managerKiB < 0 ? "channel manager" : "browser",
                   seconds);
      if (csv) std::fclose(csv);
      return finish(1);
    }
    const long long bytes = BytesReceived(managerPid, port);
    const std::uint64_t now = ScreenHash();
    const bool changed = now != screen;
    screen = now;
    if (lastReceived >= 0) {
      ++intervals;
      if (bytes <= lastReceived) ++quietIntervals;
      if (!changed) ++stillIntervals;
      received += bytes - lastReceived;
    }
    lastReceived = bytes;
    samples.push_back({seconds, managerKiB, browserKiB});
    if (csv) {
      std::fprintf(csv, "%.0f,%ld,%ld,%lld,%d\n", seconds, managerKiB, browserKiB, bytes, changed ? 1 : 0);
      std::fflush(csv);
    }
  }
  if (csv) std::fclose(csv);

  const double settle = options.settle * 60.0;
  const Figures m = Of(samples, settle, &Sample::manager), b = Of(samples, settle, &Sample::browser);
  std::printf("bench_soak: %d min, the channel manager took %.1f MB from the server (%.1f KB a second), the screen "
              "changed in %ld of %ld intervals\n",
              options.minutes, received / 1048576.0, received / 1024.0 / (options.minutes * 60.0),
              intervals - stillIntervals, intervals);
  std::printf("bench_soak: first sample: channel manager %.1f MB, browser %.1f MB\n", samples.front().manager / 1024.0,
              samples.front().browser / 1024.0);
  for (const auto& [name, f] : {std::pair{"channel manager", m}, std::pair{"browser", b}})
    std::printf("bench_soak: %-15s %.1f MB at %d min, %.1f MB at %d min, %.1f-%.1f MB after %d min: spread %.2f MB, %s\n",
                name, f.settled, options.settle, f.last, options.minutes, f.low, f.high, options.settle, f.high - f.low,
                f.high - f.low <= 1.0 ? "flat within 1 MB (goal met)" : "NOT flat within 1 MB (goal missed)");
  int result = 0;
  if (quietIntervals || stillIntervals * 10 > intervals) {
    std::fprintf(stderr,
                 "bench_soak: the demo did not work all along (%ld intervals in which the channel manager took "
                 "nothing from the server, %ld without a change on the screen): it measured nothing\n",
                 quietIntervals, stillIntervals);
    result = 1;
  }
  return finish(result);
}
