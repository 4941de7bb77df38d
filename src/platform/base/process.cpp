#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "kernel.h"
#include "platform/error.h"
#include "platform/path.h"

extern char** environ;

namespace {

using orvex::kernel::Kind;

class ProcessObject : public orvex::kernel::Object {
 public:
  explicit ProcessObject(pid_t pid) : m_pid(pid) {}
  Kind GetKind() const override { return Kind::Process; }
  bool IsWaitable() const override { return true; }
  bool IsSignaledFor(DWORD) const override { return m_finished; }

  const pid_t m_pid;
  // dispatcher lock
  bool m_finished = false;
  DWORD m_exitCode = STILL_ACTIVE;
  bool m_terminated = false;
  DWORD m_terminateCode = 0;
};

DWORD ExitCodeOf(const siginfo_t& info, const ProcessObject& process) {
  if (info.si_code == CLD_EXITED) return static_cast<DWORD>(info.si_status & 0xFF);
  if (process.m_terminated) return process.m_terminateCode;
  return 128 + static_cast<DWORD>(info.si_status);
}

// Waits for the child's end on a thread of its own and signals the object. The child is marked
// ended before it is reaped, so that TerminateProcess never sends to a pid taken by another program.
void WatchChild(std::shared_ptr<ProcessObject> process) {
  std::thread([process] {
    siginfo_t info{};
    int rc;
    do {
      rc = waitid(P_PID, process->m_pid, &info, WEXITED | WNOWAIT);
    } while (rc != 0 && errno == EINTR);
    {
      std::lock_guard<std::mutex> lock(orvex::kernel::DispatcherLock());
      // ECHILD: someone else reaped it (SIGCHLD ignored); its code is lost.
      process->m_exitCode = rc == 0 ? ExitCodeOf(info, *process) : 0;
      process->m_finished = true;
    }
    orvex::kernel::NotifyAll();
    if (rc == 0) waitpid(process->m_pid, nullptr, 0);
  }).detach();
}

bool IsRegularFile(const CString& path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWithExe(const CString& path) {
  return path.GetLength() > 4 && path.Right(4).CompareNoCase(".exe") == 0;
}

DWORD MissingProgramError(const CString& path) {
  const CString folder = orvex::path::Folder(path);
  struct stat st;
  if (!folder.IsEmpty() && (stat(folder, &st) != 0 || !S_ISDIR(st.st_mode))) return ERROR_PATH_NOT_FOUND;
  return ERROR_FILE_NOT_FOUND;
}

// The program and its arguments from a command line without an application name.
bool ResolveCommandLine(const char* commandLine, CString& program, std::vector<CString>& args) {
  args = orvex::SplitCommandLine(commandLine);
  if (args.empty()) return false;
  program = orvex::FindProgramFile(args[0]);
  if (!program.IsEmpty() || commandLine[0] == '"') return true;
  // An unquoted path with blanks: try ever longer prefixes up to each blank.
  const CString line(commandLine);
  for (int blank = line.Find(' '); blank > 0; blank = line.Find(' ', blank + 1)) {
    const CString candidate = orvex::FindProgramFile(line.Left(blank));
    if (candidate.IsEmpty()) continue;
    program = candidate;
    args = orvex::SplitCommandLine(line.Mid(blank));
    args.insert(args.begin(), line.Left(blank));
    return true;
  }
  return true;
}

// posix_spawn, with the signal state a fresh program expects (our threads may block or ignore some).
// With `output`, the program's standard output goes there and its error output nowhere.
int Spawn(const CString& program, const std::vector<CString>& args, const char* directory, pid_t* pid,
          int output = -1) {
  std::vector<char*> argv;
  for (const CString& arg : args) argv.push_back(const_cast<char*>(arg.GetString()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (directory && *directory) posix_spawn_file_actions_addchdir_np(&actions, directory);
  if (output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int rc = posix_spawn(pid, program, &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

DWORD SpawnError(int rc) {
  switch (rc) {
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_DIRECTORY;
    default: return orvex::ErrnoToWin32Error(rc);
  }
}

// Starts the program; the new process object's first handle, or NULL with the last error set.
HANDLE Start(const CString& program, const std::vector<CString>& args, const char* directory, pid_t* pid) {
  struct stat st;
  if (directory && *directory && (stat(directory, &st) != 0 || !S_ISDIR(st.st_mode))) {
    SetLastError(ERROR_DIRECTORY);
    return nullptr;
  }
  const int rc = Spawn(program, args, directory, pid);
  if (rc != 0) {
    SetLastError(SpawnError(rc));
    return nullptr;
  }
  auto process = std::make_shared<ProcessObject>(*pid);
  WatchChild(process);
  SetLastError(ERROR_SUCCESS);
  return orvex::kernel::Insert(process);
}

}  // namespace

namespace orvex {

std::vector<CString> SplitCommandLine(const char* commandLine) {
  std::vector<CString> args;
  if (!commandLine) return args;
  const char* p = commandLine;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    CString arg;
    bool quoted = false;
    for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
      int backslashes = 0;
      while (p[backslashes] == '\\') ++backslashes;
      if (p[backslashes] == '"') {
        // 2n backslashes and a quote: n backslashes and a quote mark; 2n+1: n and a literal quote.
        arg += CString('\\', backslashes / 2);
        p += backslashes;
        if (backslashes % 2) {
          arg += '"';
        } else {
          quoted = !quoted;
        }
        continue;
      }
      if (backslashes) {
        arg += CString('\\', backslashes);
        p += backslashes - 1;
        continue;
      }
      arg += *p;
    }
    args.push_back(arg);
  }
  return args;
}

CString QuoteArgument(const char* argument) {
  const CString text(argument ? argument : "");
  if (!text.IsEmpty() && text.FindOneOf(" \t\"") < 0) return text;
  CString quoted = "\"";
  int backslashes = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote (the closing one included) are doubled; elsewhere they stay.
    quoted += CString('\\', c == '"' ? backslashes * 2 + 1 : backslashes);
    backslashes = 0;
    quoted += c;
  }
  quoted += CString('\\', backslashes * 2);
  quoted += '"';
  return quoted;
}

CString FindOnPath(const char* name) {
  if (!name || !*name || std::strchr(name, '/')) return CString();
  const char* path = std::getenv("PATH");
  CString folders(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
  for (int start = 0; start <= folders.GetLength();) {
    int end = folders.Find(':', start);
    if (end < 0) end = folders.GetLength();
    const CString folder = folders.Mid(start, end - start);
    const CString candidate = (folder.IsEmpty() ? CString(".") : folder) + "/" + name;
    if (IsRegularFile(candidate) && ::access(candidate, X_OK) == 0) return candidate;
    start = end + 1;
  }
  return CString();
}

bool RunForOutput(const std::vector<CString>& args, int timeoutMs, CString* output) {
  constexpr std::size_t kMaxOutput = 64 * 1024;
  if (output) output->Empty();
  const CString program = args.empty() ? CString() : FindOnPath(args[0]);
  int pipe[2];
  if (program.IsEmpty() || ::pipe2(pipe, O_CLOEXEC) != 0) return false;
  pid_t pid = 0;
  const int rc = Spawn(program, args, nullptr, &pid, pipe[1]);
  ::close(pipe[1]);
  if (rc != 0) {
    ::close(pipe[0]);
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string text;
  bool ended = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{pipe[0], POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char buffer[4096];
    const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended = true;
      break;
    }
    if (text.size() < kMaxOutput) text.append(buffer, std::min(static_cast<std::size_t>(got), kMaxOutput - text.size()));
  }
  ::close(pipe[0]);
  // A program that does not answer in time is not waited for again.
  if (!ended) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (output) *output = CString(text.data(), static_cast<int>(text.size()));
  return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

CString FindProgramFile(const char* path) {
  if (!path || !*path) return CString();
  const CString normal = path::Normalize(path);
  if (IsRegularFile(normal)) return normal;
  if (EndsWithExe(normal)) {
    const CString bare = normal.Left(normal.GetLength() - 4);
    if (IsRegularFile(bare)) return bare;
  }
  return CString();
}

}  // namespace orvex

BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                   DWORD, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFO,
                   LPPROCESS_INFORMATION processInformation) {
  if (environment) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  CString program;
  std::vector<CString> args;
  if (applicationName && *applicationName) {
    program = orvex::FindProgramFile(applicationName);
    args = orvex::SplitCommandLine(commandLine);
    if (args.empty()) args.push_back(applicationName);
  } else if (!commandLine || !ResolveCommandLine(commandLine, program, args)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (program.IsEmpty()) {
    SetLastError(MissingProgramError(orvex::path::Normalize(applicationName && *applicationName ? applicationName
                                                                                                : args[0].GetString())));
    return FALSE;
  }
  pid_t pid = 0;
  HANDLE process = Start(program, args, currentDirectory, &pid);
  if (!process) return FALSE;
  if (!processInformation) {
    CloseHandle(process);
    return TRUE;
  }
  processInformation->hProcess = process;
  processInformation->hThread = orvex::kernel::Insert(orvex::kernel::Lookup(process));
  processInformation->dwProcessId = static_cast<DWORD>(pid);
  processInformation->dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  auto process = orvex::kernel::LookupAs<ProcessObject>(handle, Kind::Process);
  if (!process || !exitCode) {
    SetLastError(process ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(orvex::kernel::DispatcherLock());
  *exitCode = process->m_exitCode;
  return TRUE;
}

BOOL TerminateProcess(HANDLE handle, UINT exitCode) {
  auto process = orvex::kernel::LookupAs<ProcessObject>(handle, Kind::Process);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(orvex::kernel::DispatcherLock());
  if (process->m_finished) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  process->m_terminated = true;
  process->m_terminateCode = exitCode;
  kill(process->m_pid, SIGKILL);
  return TRUE;
}

DWORD GetProcessId(HANDLE handle) {
  auto process = orvex::kernel::LookupAs<ProcessObject>(handle, Kind::Process);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(process->m_pid);
}

UINT WinExec(LPCSTR commandLine, UINT) {
  CString line(commandLine ? commandLine : "");
  PROCESS_INFORMATION info{};
  if (CreateProcess(nullptr, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return 33;
  }
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND: return ERROR_FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND: return ERROR_PATH_NOT_FOUND;
    case ERROR_NOT_ENOUGH_MEMORY: return 0;
    default: return ERROR_BAD_FORMAT;
  }
}

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info) {
  if (!info || !info->lpFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto fail = [info](DWORD error, int code) {
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(code));
    SetLastError(error);
    return FALSE;
  };
  const CString verb(info->lpVerb ? info->lpVerb : "");
  if (!verb.IsEmpty() && verb.CompareNoCase("open") != 0) return fail(ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);
  const CString program = orvex::FindProgramFile(info->lpFile);
  if (program.IsEmpty()) {
    const DWORD error = MissingProgramError(orvex::path::Normalize(info->lpFile));
    return fail(error, error == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF : SE_ERR_FNF);
  }
  if (access(program, X_OK) != 0) return fail(ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);
  std::vector<CString> args = orvex::SplitCommandLine(info->lpParameters);
  args.insert(args.begin(), CString(info->lpFile));
  pid_t pid = 0;
  HANDLE process = Start(program, args, info->lpDirectory, &pid);
  if (!process) {
    const DWORD error = GetLastError();
    switch (error) {
      case ERROR_ACCESS_DENIED: return fail(error, SE_ERR_ACCESSDENIED);
      case ERROR_DIRECTORY: return fail(error, SE_ERR_PNF);
      case ERROR_FILE_NOT_FOUND: return fail(error, SE_ERR_FNF);
      default: return fail(error, SE_ERR_NOASSOC);
    }
  }
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(42));
  if (info->fMask & SEE_MASK_NOCLOSEPROCESS) {
    info->hProcess = process;
  } else {
    CloseHandle(process);
  }
  return TRUE;
}

HINSTANCE ShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand) {
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  info.hwnd = owner;
  info.lpVerb = verb;
  info.lpFile = file;
  info.lpParameters = parameters;
  info.lpDirectory = directory;
  info.nShow = showCommand;
  ShellExecuteEx(&info);
  return info.hInstApp;
}
