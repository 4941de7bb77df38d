/*
 * Exercises the Win32-style events, threads, mutexes and locks, mostly with real worker threads.
 * Each worker gets a pointer to a small struct on the test's stack that holds the handles and the
 * results, so a test waits for its workers before the struct goes out of scope. Results are read
 * only after an event or a thread handle says they are ready. Short or zero timeouts prove that
 * something is not signalled, and infinite ones wait for what must come.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/error.h"
#include "platform/sync.h"
#include "platform/syncobjects.h"
#include "platform/thread.h"

namespace {

// Starts a thread running `body(parameter)`.
HANDLE Start(DWORD (*body)(LPVOID), void* parameter, DWORD* id = nullptr) {
  HANDLE thread = CreateThread(nullptr, 0, body, parameter, 0, id);
  // ASSERT_NE returns without a value and so cannot be used in a function that returns a handle. A
  // failed start is only recorded here.
  EXPECT_NE(thread, nullptr);
  return thread;
}

// The handles are borrowed: the test that made them closes them, after the worker has finished.
struct Pair {
  HANDLE go;
  HANDLE signal;
};

DWORD SignalAfterGo(LPVOID raw) {
  auto* pair = static_cast<Pair*>(raw);
  WaitForSingleObject(pair->go, INFINITE);
  SetEvent(pair->signal);
  return 0;
}

}  // namespace

TEST(Events, ManualStaysSetAutoResetsAfterOneWait) {
  // The second argument selects manual reset and the third the initial state, so this event starts
  // unset and the next one starts set.
  HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manual, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(manual, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_OBJECT_0));  // initially set
  EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  PulseEvent(manual);  // nobody waits: nothing is left signalled
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // A second create with the same name opens the same event.
  HANDLE named = CreateEvent(nullptr, TRUE, FALSE, "orvex-test-event");
  // A create that succeeds also sets the last error, which tells a new event from one that was
  // opened, so it is read before any other call can change it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE again = CreateEvent(nullptr, TRUE, FALSE, "orvex-test-event");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  SetEvent(named);
  EXPECT_EQ(WaitForSingleObject(again, 0), static_cast<DWORD>(WAIT_OBJECT_0));

  for (HANDLE h : {manual, automatic, named, again}) EXPECT_TRUE(CloseHandle(h));
  // The variable still holds the value of the closed handle. Waiting on it reports a failure
  // rather than a timeout, and the last error gives the cause.
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(SetEvent(manual));
}

TEST(Events, WaitAnyAndWaitAllAcrossThreads) {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE first = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE second = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  const HANDLE both[] = {first, second};

  // Wait-any reports the index of the event another thread set.
  Pair pair{go, second};
  HANDLE worker = Start(SignalAfterGo, &pair);
  SetEvent(go);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  EXPECT_EQ(WaitForSingleObject(worker, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(worker);

  // Wait-all with one event set neither returns nor takes that event's signal.
  SetEvent(first);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 30), static_cast<DWORD>(WAIT_TIMEOUT));
  Pair late{go, second};
  // The go event is manual-reset and still set from the first part, so this worker signals without
  // another SetEvent.
  worker = Start(SignalAfterGo, &late);
  // This wait can finish only if the timed-out one above left the first event signalled, because
  // nothing sets it again.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  // Both auto-reset events were taken by the wait.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(worker, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));

  const HANDLE twice[] = {first, first};
  // A wait-all refuses a list that names the same handle twice. It fails outright instead of
  // timing out.
  EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
  for (HANDLE h : {go, first, second, worker}) CloseHandle(h);
}

namespace {

struct Crowd {
  HANDLE gate;
  HANDLE passed;
  LONG count = 0;
};

DWORD PassGate(LPVOID raw) {
  auto* crowd = static_cast<Crowd*>(raw);
  WaitForSingleObject(crowd->gate, INFINITE);
  // The count goes up before the event is set, so the test sees the new value once its wait
  // returns.
  InterlockedIncrement(&crowd->count);
  SetEvent(crowd->passed);
  return 0;
}

}  // namespace

TEST(Events, AutoResetReleasesOneWaiterPerSignal) {
  Crowd crowd{CreateEvent(nullptr, FALSE, FALSE, nullptr), CreateEvent(nullptr, FALSE, FALSE, nullptr)};
  std::vector<HANDLE> threads;
  for (int i = 0; i < 3; ++i) threads.push_back(Start(PassGate, &crowd));
  for (LONG expected = 1; expected <= 3; ++expected) {
    // Signals on an auto-reset event do not add up: setting it twice before a waiter takes it
    // would release one thread. Each round therefore waits for a thread to report before the next
    // signal, and the count runs 1, 2, 3.
    SetEvent(crowd.gate);
    ASSERT_EQ(WaitForSingleObject(crowd.passed, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(crowd.count, expected);
  }
  EXPECT_EQ(WaitForMultipleObjects(3, threads.data(), TRUE, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  for (HANDLE h : threads) CloseHandle(h);
  CloseHandle(crowd.gate);
  CloseHandle(crowd.passed);
}

namespace {

struct Pulsed {
  HANDLE gate;
  HANDLE allPassed;
  LONG count = 0;
};

DWORD PassPulse(LPVOID raw) {
  auto* p = static_cast<Pulsed*>(raw);
  WaitForSingleObject(p->gate, INFINITE);
  // The increment returns the new value, so exactly one of the three threads sees 3 and sets the
  // event.
  if (InterlockedIncrement(&p->count) == 3) SetEvent(p->allPassed);
  return 0;
}

}  // namespace

TEST(Events, PulseReleasesWaitersAndLeavesTheEventReset) {
  Pulsed pulsed{CreateEvent(nullptr, TRUE, FALSE, nullptr), CreateEvent(nullptr, TRUE, FALSE, nullptr)};
  std::vector<HANDLE> threads;
  for (int i = 0; i < 3; ++i) threads.push_back(Start(PassPulse, &pulsed));
  // A pulse only reaches threads already waiting; pulse until all three got through.
  int pulses = 0;
  // The 5 ms wait is also the pause between pulses, giving threads time to reach the gate. The cap
  // of 2000 pulses ends the loop after roughly ten seconds if some thread never gets through.
  while (WaitForSingleObject(pulsed.allPassed, 5) == static_cast<DWORD>(WAIT_TIMEOUT) && pulses < 2000) {
    PulseEvent(pulsed.gate);
    ++pulses;
  }
  EXPECT_EQ(pulsed.count, 3);
  // However many pulses were sent, the gate must read as unset afterwards, although it is a
  // manual-reset event.
  EXPECT_EQ(WaitForSingleObject(pulsed.gate, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  WaitForMultipleObjects(3, threads.data(), TRUE, INFINITE);
  for (HANDLE h : threads) CloseHandle(h);
  CloseHandle(pulsed.gate);
  CloseHandle(pulsed.allPassed);
}

namespace {

DWORD ReturnParameter(LPVOID raw) {
  auto* pair = static_cast<Pair*>(raw);
  WaitForSingleObject(pair->go, INFINITE);
  return 42;
}

unsigned RecordId(void* raw) {
  *static_cast<DWORD*>(raw) = GetCurrentThreadId();
  return 7;
}

}  // namespace

TEST(Threads, HandleIsSignalledWithTheExitCode) {
  Pair pair{CreateEvent(nullptr, TRUE, FALSE, nullptr), nullptr};
  DWORD id = 0;
  HANDLE thread = Start(ReturnParameter, &pair, &id);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  // The worker is blocked until the go event is set, so it cannot have ended yet. The call itself
  // succeeds and gives STILL_ACTIVE in place of an exit code.
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(thread, 10), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(pair.go);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(thread);
  CloseHandle(pair.go);

  DWORD seen = 0;
  unsigned reported = 0;
  // The handle comes back as an integer, with 0 for failure, hence the cast below. It can be
  // waited on and must be closed like one from CreateThread.
  const std::uintptr_t crt = _beginthreadex(nullptr, 0, RecordId, &seen, 0, &reported);
  ASSERT_NE(crt, 0u);
  HANDLE handle = reinterpret_cast<HANDLE>(crt);
  EXPECT_EQ(WaitForSingleObject(handle, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  // The id the thread saw for itself must match the one its creator was given. The wait above
  // makes reading it safe from a race with the worker.
  EXPECT_EQ(seen, reported);
  GetExitCodeThread(handle, &code);
  EXPECT_EQ(code, 7u);
  CloseHandle(handle);
  EXPECT_GT(GetCurrentProcessId(), 0u);
}

// The ids are remembered after the first ask; a forked child is another process and its thread
// another thread, and says so.
TEST(Threads, ForkedChildHasIdsOfItsOwn) {
  // Asking here fills the remembered ids before the fork. The child inherits that memory, so it
  // would repeat the parent's ids if they were not refreshed.
  const DWORD parentProcess = GetCurrentProcessId();
  const DWORD parentThread = GetCurrentThreadId();
  ASSERT_EQ(parentProcess, static_cast<DWORD>(getpid()));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool own = GetCurrentProcessId() == static_cast<DWORD>(getpid()) && GetCurrentProcessId() != parentProcess &&
                     GetCurrentThreadId() == static_cast<DWORD>(gettid()) && GetCurrentThreadId() != parentThread;
    // The verdict travels as the exit status, because an expectation failing in the child would
    // not reach the parent's results. _exit skips the exit handlers and buffered output inherited
    // from the test process.
    _exit(own ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(GetCurrentProcessId(), parentProcess);
  EXPECT_EQ(GetCurrentThreadId(), parentThread);
}

namespace {

struct MutexProbe {
  HANDLE mutex;
  // The starting values are the opposite of what the first probes expect, timeout and not
  // released, so a probe that never ran would fail the test.
  DWORD result = 0;
  BOOL released = TRUE;
};

DWORD ProbeMutex(LPVOID raw) {
  auto* probe = static_cast<MutexProbe*>(raw);
  // A zero timeout keeps the probe from blocking on a held mutex. The release follows either way:
  // it undoes a successful wait, and after a timeout it shows that a thread that is not the owner
  // is refused.
  probe->result = WaitForSingleObject(probe->mutex, 0);
  probe->released = ReleaseMutex(probe->mutex);
  return 0;
}

void RunAndWait(DWORD (*body)(LPVOID), void* parameter) {
  HANDLE thread = Start(body, parameter);
  // Waiting for the thread to end lets callers pass a local struct and read its fields as soon as
  // this returns.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

}  // namespace

TEST(Mutexes, OwnedRecursivelyByOneThreadAtATime) {
  // Created already owned, the mutex is held once, and the wait below makes it twice. The two
  // releases that follow take the count from 2 to 1 to 0, with a probe between them still shut out
  // at 1, and a third release is refused.
  MutexProbe probe{CreateMutex(nullptr, TRUE, nullptr)};
  EXPECT_EQ(WaitForSingleObject(probe.mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));  // recursion
  RunAndWait(ProbeMutex, &probe);
  EXPECT_EQ(probe.result, static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_FALSE(probe.released);  // not the owner
  EXPECT_TRUE(ReleaseMutex(probe.mutex));
  RunAndWait(ProbeMutex, &probe);
  EXPECT_EQ(probe.result, static_cast<DWORD>(WAIT_TIMEOUT));  // still held once
  EXPECT_TRUE(ReleaseMutex(probe.mutex));
  EXPECT_FALSE(ReleaseMutex(probe.mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  RunAndWait(ProbeMutex, &probe);
  EXPECT_EQ(probe.result, static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(probe.released);
  CloseHandle(probe.mutex);
}

namespace {

// Each counter has its own protection: an interlocked operation, the critical section, or the lock
// class. A lost update thus points to the one that failed.
struct Counter {
  CRITICAL_SECTION section;
  CCriticalSection guard;
  LONG atomic = 0;
  long plain = 0;
  long guarded = 0;
};

DWORD Count(LPVOID raw) {
  auto* c = static_cast<Counter*>(raw);
  for (int i = 0; i < 20000; ++i) {
    InterlockedIncrement(&c->atomic);
    EnterCriticalSection(&c->section);
    ++c->plain;
    LeaveCriticalSection(&c->section);
    // The lock lives for the rest of this pass through the loop, and its destructor releases it
    // before the next one. The critical section has been left by then, so the two are not held
    // together.
    CSingleLock lock(&c->guard, TRUE);
    ++c->guarded;
  }
  return 0;
}

}  // namespace

TEST(Locks, CountersStayExactUnderContention) {
  Counter counter;
  // This must come before the first thread starts, and the matching delete after all of them have
  // ended.
  InitializeCriticalSection(&counter.section);
  std::vector<HANDLE> threads;
  for (int i = 0; i < 4; ++i) threads.push_back(Start(Count, &counter));
  EXPECT_EQ(WaitForMultipleObjects(4, threads.data(), TRUE, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  // Four threads of 20000 rounds each give 80000, and a single lost increment would show.
  EXPECT_EQ(counter.atomic, 80000);
  EXPECT_EQ(counter.plain, 80000);
  EXPECT_EQ(counter.guarded, 80000);
  for (HANDLE h : threads) CloseHandle(h);
  DeleteCriticalSection(&counter.section);

  // The exchange, compare-exchange and exchange-add calls return the value from before the change,
  // while the decrement returns the one after it. The variable goes 5, 9, 9, 1, 0, 3.
  LONG value = 5;
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 8), 9);  // no match: unchanged
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9), 9);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(InterlockedDecrement(&value), 0);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 0);
  EXPECT_EQ(value, 3);
}

TEST(Locks, MfcClassesLockAndTimeOut) {
  // The arguments run the other way round from CreateEvent: first the initial state, here unset,
  // then manual reset.
  CEvent event(FALSE, TRUE);
  // Without a second argument the lock is only tied to the event, and nothing is waited for until
  // Lock is called.
  CSingleLock waiting(&event);
  EXPECT_FALSE(waiting.Lock(10));
  EXPECT_FALSE(waiting.IsLocked());
  event.SetEvent();
  EXPECT_TRUE(waiting.Lock(0));
  EXPECT_TRUE(waiting.IsLocked());
  EXPECT_TRUE(waiting.Unlock());

  CMutex mutex;
  {
    CSingleLock lock(&mutex, TRUE);
    EXPECT_TRUE(lock.IsLocked());
    MutexProbe probe{mutex.m_hObject};
    // The probe has to run on another thread, since the owner could take the mutex again and would
    // see no timeout.
    RunAndWait(ProbeMutex, &probe);
    EXPECT_EQ(probe.result, static_cast<DWORD>(WAIT_TIMEOUT));
  }
  MutexProbe probe{mutex.m_hObject};
  RunAndWait(ProbeMutex, &probe);  // the lock's destructor released it
  EXPECT_EQ(probe.result, static_cast<DWORD>(WAIT_OBJECT_0));
}
