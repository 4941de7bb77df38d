/*
 * Tracks client processes by descriptor and decides, step by step, when the manager may close.
 * ProgramWatch does no waiting or searching itself: its caller reports what was found and acts on
 * the Step returned. Once OnTick answers kRecheck, the caller is to go on with Recheck until that
 * answers kResume or kClose.
 */
#include "ProgramWatch.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace brevant {

namespace {

DWORD g_startingProcess = 0;

// A descriptor that becomes readable when the process ends; -1 when the process is gone, -2 when
// the system has no such descriptors (the number is then asked with kill, which a reused number
// can fool).
int OpenProcessDescriptor(DWORD processId) {
  const long fd = syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0);
  if (fd >= 0) return static_cast<int>(fd);
  if (errno == ESRCH) return -1;
  // EPERM still proves that the process exists; it only may not be signalled from here.
  return kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM ? -2 : -1;
}

bool Ended(DWORD processId, int fd) {
  if (fd == -2) return kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH;
  pollfd p{fd, POLLIN, 0};
  // The timeout of 0 asks without waiting, so the check does not hold up the caller.
  return poll(&p, 1, 0) > 0;
}

}  // namespace

void NoteStartingProcess() {
  const pid_t parent = getppid();
  // A process whose parent has ended is usually adopted by process 1, so that number does not name
  // the starter.
  g_startingProcess = parent > 1 ? static_cast<DWORD>(parent) : 0;
}

DWORD StartingProcess() { return g_startingProcess; }

ClientProcesses::~ClientProcesses() {
  for (const auto& client : m_clients)
    if (client.second >= 0) close(client.second);
}

bool ClientProcesses::Add(DWORD processId) {
  if (!processId || m_clients.size() >= kMaxClients) return false;
  for (const auto& client : m_clients)
    if (client.first == processId) return false;
  const int fd = OpenProcessDescriptor(processId);
  if (fd == -1) return false;
  m_clients.emplace_back(processId, fd);
  return true;
}

bool ClientProcesses::AnyAlive() { return !Alive().empty(); }

std::vector<DWORD> ClientProcesses::Alive() {
  std::vector<DWORD> alive;
  for (auto it = m_clients.begin(); it != m_clients.end();) {
    if (!Ended(it->first, it->second)) {
      alive.push_back(it->first);
      ++it;
      continue;
    }
    if (it->second >= 0) close(it->second);
    it = m_clients.erase(it);
  }
  return alive;
}

ProgramWatch::Step ProgramWatch::OnTick(bool designerFound, bool browserFound) {
  if (designerFound || browserFound) {
    m_seen = true;
    return Step::kNone;
  }
  if (!m_seen) return Step::kNone;
  m_misses = 0;
  return Step::kRecheck;
}

ProgramWatch::Step ProgramWatch::Recheck(bool browserFound) {
  // With kRechecks at 5, calls that find 0 to 4 misses can answer kWait; after five misses the
  // sixth answers kClose without looking at browserFound.
  if (m_misses >= kRechecks) return Step::kClose;
  if (browserFound) return Step::kResume;
  ++m_misses;
  return Step::kWait;
}

}  // namespace brevant
