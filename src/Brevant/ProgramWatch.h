// ProgramWatch: when the manager closes itself. It waits until it has seen a client (a browser or
// designer window, the program that started the manager, a program that sent it a request); once
// all are gone it looks for them again a few times, half a second apart, so that a browser that
// is only restarting keeps its manager. ClientProcesses keeps the client programs.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace brevant {

// The programs that use the manager, each held by a descriptor of its process, so that its end
// is noticed even when its number is given to another process later.
class ClientProcesses {
 public:
  static constexpr std::size_t kMaxClients = 64;

  ClientProcesses() = default;
  ~ClientProcesses();
  ClientProcesses(const ClientProcesses&) = delete;
  ClientProcesses& operator=(const ClientProcesses&) = delete;

  // True when the process is new here and lives.
  bool Add(DWORD processId);
  // True while one of them lives; those that have ended are forgotten.
  bool AnyAlive();
  // The ones that live, those that have ended forgotten.
  std::vector<DWORD> Alive();
  std::size_t Count() const { return m_clients.size(); }

 private:
  std::vector<std::pair<DWORD, int>> m_clients;  // process id, descriptor
};

// The process that started this one, noted as the program begins (0 when it was gone already).
void NoteStartingProcess();
DWORD StartingProcess();

class ProgramWatch {
 public:
  static constexpr int kRechecks = 5;
  static constexpr unsigned kTickMs = 2000;
  static constexpr unsigned kRecheckMs = 500;

  enum class Step {
    kNone,     // keep watching
    kRecheck,  // clients gone: stop the regular tick and re-check the browser at once
    kWait,     // not found again: re-check after kRecheckMs
    kResume,   // found again: back to the regular tick
    kClose,    // gone for good: close the manager
  };

  // A client program made itself known: from now on the manager may close once all are gone.
  void SawClient() { m_seen = true; }
  // The regular tick with what it found (`browserFound`: also a client program that lives).
  Step OnTick(bool designerFound, bool browserFound);
  // One re-check of the browser and the client programs; after kRechecks misses and one more
  // wait the answer is kClose.
  Step Recheck(bool browserFound);

  bool Seen() const { return m_seen; }
  int Misses() const { return m_misses; }

 private:
  bool m_seen = false;
  int m_misses = 0;
};

}  // namespace brevant
