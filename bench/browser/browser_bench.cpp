// The browser as a whole process on a copy of the bundled installation: the time from starting
// the program for a server to its sign-in form (configuration, application object, channel manager
// started, the form file read and its script run), offline to its main window (bars and panes
// built, no sign-in), and the time a menu command takes to open a screen in a child frame (the
// form file read and its controls made), sent from this process as WM_COMMAND.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr char kWindowClass[] = "Orvex.Glimmet.1";
// The sign-in form's dialog takes the form's name as its window text.
constexpr char kLoginTitle[] = "Login";
// "Events (packed)", the third screen of the bundled menu (ids follow the menu order from 1000);
// it allows several copies, so every command opens a new frame.
constexpr UINT kMenuCommand = 1002;

const fs::path& Installation() {
  static const fs::path root = [] {
    fs::path dir = fs::temp_directory_path() / ("castimer-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(ORVEX_SOURCE_DIR) / "dist", dir, fs::copy_options::recursive);
    return dir;
  }();
  return root;
}

// The first line of the browser's logs that names a control it could not make (a form whose
// control libraries are not found opens without them, and would be timed as a smaller form);
// empty when there is none.
std::string ControlNotMade() {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(Installation() / "UserData" / "Log", ignored)) {
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);)
      if (line.find("cannot be made") != std::string::npos) return line;
  }
  return std::string();
}

struct Browser {
  pid_t pid = 0;
  HWND frame = nullptr;
};

// Starts the browser with `second` after "-main" and waits for the window `find` answers.
Browser Start(const char* second = "-offline", HWND (*find)() = [] { return ::FindWindow(kWindowClass, nullptr); }) {
  Browser b;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, Installation().c_str());
  char* argv[] = {const_cast<char*>(CASTIMER_PROGRAM), const_cast<char*>("-main"), const_cast<char*>(second), nullptr};
  if (posix_spawn(&b.pid, CASTIMER_PROGRAM, &actions, nullptr, argv, environ) != 0) b.pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (b.pid && !(b.frame = find()) && std::chrono::steady_clock::now() < deadline) usleep(200);
  return b;
}

// The close asks nothing that anyone answers on an offscreen display: its default is yes.
void Stop(Browser& b) {
  if (b.frame) ::PostMessage(b.frame, WM_CLOSE, 0, 0);
  if (b.pid) waitpid(b.pid, nullptr, 0);
  // The window of the one before may linger in the session's list for a moment.
  while (::FindWindow(kWindowClass, nullptr)) usleep(200);
}

void BM_StartToMainWindow(benchmark::State& state) {
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    Browser b = Start();
    const auto end = std::chrono::steady_clock::now();
    if (!b.frame) {
      state.SkipWithError("the browser did not show its main window");
      Stop(b);
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    Stop(b);
  }
}
BENCHMARK(BM_StartToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// No server answers: the sign-in form is shown, measured, and closed, which ends the program.
void BM_StartToLoginForm(benchmark::State& state) {
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    Browser b = Start("-bench", [] { return ::FindWindow(nullptr, kLoginTitle); });
    const auto end = std::chrono::steady_clock::now();
    if (!b.frame) {
      state.SkipWithError("the browser did not show its sign-in form");
      if (b.pid) kill(b.pid, SIGKILL), waitpid(b.pid, nullptr, 0);
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    ::PostMessage(b.frame, WM_CLOSE, 0, 0);
    waitpid(b.pid, nullptr, 0);
    while (::FindWindow(nullptr, kLoginTitle)) usleep(200);
  }
  if (const std::string line = ControlNotMade(); !line.empty()) state.SkipWithError(line.c_str());
}
BENCHMARK(BM_StartToLoginForm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenMenuScreen(benchmark::State& state) {
  Browser b = Start();
  if (!b.frame) {
    state.SkipWithError("the browser did not show its main window");
    Stop(b);
    return;
  }
  for (auto _ : state) ::SendMessage(b.frame, WM_COMMAND, kMenuCommand, 0);
  Stop(b);
  if (const std::string line = ControlNotMade(); !line.empty()) state.SkipWithError(line.c_str());
}
BENCHMARK(BM_OpenMenuScreen)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
