// The time limit of Python scripts. Each entry from the host into the interpreter (a script
// function called, a script's body run) may run for the configured time (CMemoryImpl::
// GetScriptTimeLimitMs), or less while the host budgets the runs of its thread (CScriptBudget);
// time spent in calls out to host objects does not count, so a script waiting for a dialog or a
// server is not stopped for it. A watchdog thread stops a script past its limit by raising
// ScriptTimeLimitExceeded at every line and every operation the script reaches from then on, so no
// handler in the script can keep it going, and wakes it with a signal out of a wait of the
// interpreter's own (a sleep, a socket, a pipe, a process), whose handler raises the same error;
// the host gets the script error and goes on.
#pragma once

#include "PythonRuntime.h"

// Makes the exception type (at the interpreter's start, with the interpreter lock held).
bool CreateScriptTimeLimitError();
// Whether the calling thread's entry has been stopped by its time limit: 1 with the limit's error
// set, else 0 (with the interpreter lock held). Calls into the analysis module whose work grows
// past any limit ask it now and then, as the interpreter cannot stop them.
int ScriptRunStopped();
// Gives that question to the analysis module as the capsule "Orvex._script_stopped" (after the
// module "Orvex" is made).
bool PublishScriptRunStopped();
// Gives the interpreter the handler of the signal that wakes a stopped run out of a wait (on the
// thread that started the interpreter, the only one whose waits the interpreter breaks off for a
// signal: the thread of the host program's windows).
bool InstallWakeSignal();
// Starts the watchdog with the interpreter, so that no script entry waits for a thread to start.
void StartScriptWatchdog();
// Holds sys.setrecursionlimit to kMaxRecursionLimit (at the interpreter's start, with the lock
// held). A stopped script unwinds its calls one by one, each several times slower than the call
// was made, so a stack of millions of frames would outlast its time limit by minutes while its
// memory grew; calls nested through C beyond the bound would also overflow the thread's stack.
constexpr long kMaxRecursionLimit = 5000;
bool BoundRecursionLimit();

// One entry into the interpreter by an engine whose memory counts in `share` (platform/scriptmemory.h);
// made and ended with the interpreter lock held.
class CScriptRun {
 public:
  explicit CScriptRun(unsigned share);
  ~CScriptRun() { Finish(); }
  CScriptRun(const CScriptRun&) = delete;
  CScriptRun& operator=(const CScriptRun&) = delete;

  // Ends the timing (before the error of the run is printed); true when the limit stopped it.
  bool Finish();

 private:
  bool m_finished = false;
  bool m_stopped = false;
  unsigned long long m_run = 0;
  long m_limitMs = 0;
  // The state of the entry this one is nested in, put back when it ends.
  long long m_savedRemainingNs = 0;
  unsigned long long m_savedRun = 0;
  bool m_savedTicking = false;
  bool m_savedStopped = false;
  unsigned m_savedShare = 0;
};

// A call out to the host from a script: the clock of the script stands still meanwhile.
class CHostCall {
 public:
  CHostCall();
  ~CHostCall();
  CHostCall(const CHostCall&) = delete;
  CHostCall& operator=(const CHostCall&) = delete;

 private:
  bool m_paused = false;
};
