#include "platform/pagehost.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/pageprotocol.h"
#include "platform/win.h"

extern char** environ;

namespace orvex::display {

namespace {

constexpr const char kProgram[] = "webview-host";
// Reports the window has not taken yet; past this the reader waits, so a page that navigates
// without end cannot fill the browser's memory.
constexpr std::size_t kMaxWaiting = 1024;
// The descriptor the program finds its socket on.
constexpr int kSocketFd = 3;

// A descriptor at or above 4: dup2 onto the same number would leave close-on-exec set.
int AwayFromThree(int fd) {
  if (fd > kSocketFd) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kSocketFd + 1);
  close(fd);
  return moved;
}

int Spawn(const CString& program, const std::vector<std::string>& args, int childSocket, pid_t* pid) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.GetString()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, childSocket, kSocketFd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGCHLD, SIGTERM, SIGHUP, SIGINT}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // A group of its own from the start, so that it can be ended whole even before it runs.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  const int rc = posix_spawn(pid, program, &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

}  // namespace

PageHost::~PageHost() { Stop(); }

CString PageHost::ProgramPath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&PageHost::ProgramPath), &info) || !info.dli_fname) return CString(kProgram);
  std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  path = slash == std::string::npos ? std::string(kProgram) : path.substr(0, slash + 1) + kProgram;
  return CString(path.c_str());
}

bool PageHost::Start(unsigned long siteId, HWND notify, UINT message, CString* why) {
  Stop();
  const CString program = ProgramPath();
  if (access(program, X_OK) != 0) {
    if (why) *why = "The web page host " + program + " is missing";
    return false;
  }
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    if (why) *why = CString("Cannot make the web page host's socket: ") + std::strerror(errno);
    return false;
  }
  const int child = AwayFromThree(pair[1]);
  // The program checks that the browser is its parent: the parent-death signal it asks for is
  // bound to this thread, the display thread, which lives as long as the browser.
  const std::vector<std::string> args = {"--site", std::to_string(siteId), "--parent", std::to_string(getpid())};
  pid_t pid = 0;
  const int rc = child < 0 ? errno : Spawn(program, args, child, &pid);
  if (child >= 0) close(child);
  if (rc != 0) {
    close(pair[0]);
    if (why) *why = "Cannot start the web page host " + program + ": " + std::strerror(rc);
    return false;
  }
  m_pid = pid;
  m_socket = pair[0];
  m_notify = notify;
  m_message = message;
  m_stopping = false;
  m_posted = false;
  m_reports.clear();
  m_reader = std::thread([this] { Read(); });
  return true;
}

void PageHost::Stop() {
  if (m_pid <= 0) return;
  // The group first: the page's processes may hold on when only the host ends. The host is not
  // reaped before, so its number (the group's) cannot have gone to another program.
  killpg(m_pid, SIGKILL);
  shutdown(m_socket, SHUT_RDWR);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_room.notify_all();
  if (m_reader.joinable()) m_reader.join();
  close(m_socket);
  m_socket = -1;
  int status = 0;
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_pid = 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_reports.clear();
}

bool PageHost::Send(std::string_view word, std::string_view arg) {
  if (m_socket < 0 || arg.size() > page::kMaxAddress) return false;
  const std::string line = page::EncodeLine(word, arg);
  for (std::size_t sent = 0; sent < line.size();) {
    const ssize_t n = send(m_socket, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::vector<PageReport> PageHost::TakeReports() {
  std::vector<PageReport> taken;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    taken.assign(std::make_move_iterator(m_reports.begin()), std::make_move_iterator(m_reports.end()));
    m_reports.clear();
    m_posted = false;
  }
  m_room.notify_all();
  return taken;
}

void PageHost::Push(PageReport report) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_room.wait(lock, [this] { return m_stopping || m_reports.size() < kMaxWaiting; });
  if (m_stopping) return;
  m_reports.push_back(std::move(report));
  if (m_posted) return;
  m_posted = true;
  lock.unlock();
  ::PostMessage(m_notify, m_message, 0, 0);
}

void PageHost::Read() {
  std::string buffer;
  char chunk[16384];
  bool good = true;
  while (good) {
    const ssize_t n = recv(m_socket, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    buffer.append(chunk, static_cast<std::size_t>(n));
    const bool bounded = page::SplitLines(buffer, [&](std::string_view line) {
      std::string word, arg;
      if (!good || !page::DecodeLine(line, &word, &arg)) {
        good = false;
        return;
      }
      Push(PageReport{std::move(word), CString(arg.c_str())});
    });
    good = good && bounded;
  }
  Push(PageReport{std::string(kGone), CString(good ? "" : "it broke the protocol")});
}

}  // namespace orvex::display
