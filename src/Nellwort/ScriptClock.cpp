#include "ScriptClock.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "Quillon/Log.h"
#include "ScriptBudget.h"
#include "ScriptMemory.h"
#include "platform/scriptmemory.h"

namespace {

using Clock = std::chrono::steady_clock;

PyObject* g_timeLimitError = nullptr;

// The running entry of one thread.
struct ThreadRun {
  PyThreadState* state = nullptr;
  pthread_t thread{};
  unsigned long long run = 0;  // 0: no timed entry
  bool ticking = false;
  Clock::time_point deadline;
  Clock::duration remaining{};  // while paused
  bool stopped = false;         // the watchdog has stopped this entry
  Clock::time_point wakeAgain;  // when a stopped entry still running is woken again
};

// A run stopped inside a wait of the interpreter's own (time.sleep, a socket, a pipe, a process)
// is woken by this signal: the wait breaks off, the interpreter runs its handler, which raises the
// limit's error. Sent to the thread of a run only while the run is stopped and not in a call out
// to the host, so no wait of the host's is broken. A wait entered just as the signal came would
// miss it: the signal comes again now and then until the run ends.
const int kWakeSignal = SIGRTMIN + 7;
constexpr auto kWakeAgain = std::chrono::milliseconds(100);

// Shared by the threads that run scripts and the watchdog; made once, never destroyed (the
// watchdog waits on it until the process ends).
struct Watch {
  std::mutex lock;
  std::condition_variable changed;
  std::map<unsigned long, ThreadRun> threads;  // by Python thread id
  unsigned long long nextRun = 1;
  bool watching = false;
  // When the watchdog wakes next by itself (max: only when told). An entry needs to tell it only
  // of a deadline before that: host calls, which pause and resume the clock many times a second,
  // wake nobody.
  Clock::time_point wakesAt = Clock::time_point::max();
};

// Wakes the watchdog when `deadline` comes before the time it wakes at by itself.
void Tell(Watch& w, Clock::time_point deadline) {
  if (deadline < w.wakesAt) w.changed.notify_all();
}

Watch& W() {
  static Watch* watch = new Watch();
  return *watch;
}

void SetTimeLimitError() {
  PyErr_SetString(g_timeLimitError, "the script ran longer than its time limit and was stopped");
}

int RaiseTimeLimit(PyObject*, PyFrameObject*, int what, PyObject*) {
  if (what != PyTrace_LINE && what != PyTrace_CALL && what != PyTrace_OPCODE) return 0;
  SetTimeLimitError();
  return -1;
}

// Every frame of the thread reports each operation, not only each new line: one line of a
// formula may call the analysis functions a thousand times, each call short.
void TraceEveryOperation(PyThreadState* state) {
  for (PyFrameObject* frame = PyThreadState_GetFrame(state); frame;) {
    if (PyObject_SetAttrString(reinterpret_cast<PyObject*>(frame), "f_trace_opcodes", Py_True) < 0) PyErr_Clear();
    PyFrameObject* back = PyFrame_GetBack(frame);
    Py_DECREF(frame);
    frame = back;
  }
}

// Wakes a stopped run out of a wait (with the watch's lock held, so that the run can neither end
// nor call out to the host meanwhile).
void WakeStopped(ThreadRun& entry) {
  entry.wakeAgain = Clock::now() + kWakeAgain;
  if (entry.ticking) pthread_kill(entry.thread, kWakeSignal);
}

// Stops the entry if it is still the one found overdue (checked with the interpreter lock held,
// so the entry cannot end meanwhile). The entry knows itself stopped before: a call that holds
// the lock meanwhile may ask (ScriptRunStopped).
void Stop(unsigned long thread, unsigned long long run) {
  PyGILState_STATE gil = PyGILState_Ensure();
  {
    std::lock_guard<std::mutex> hold(W().lock);
    auto it = W().threads.find(thread);
    if (it != W().threads.end() && it->second.run == run) {
      _PyEval_SetTrace(it->second.state, &RaiseTimeLimit, nullptr);
      TraceEveryOperation(it->second.state);
      WakeStopped(it->second);
    }
  }
  PyGILState_Release(gil);
}

// When the entry needs the watchdog next: its deadline while it runs, the next wake while it is
// stopped and still running; max when it needs nothing.
Clock::time_point NextCall(const ThreadRun& entry) {
  if (!entry.run || !entry.ticking) return Clock::time_point::max();
  return entry.stopped ? entry.wakeAgain : entry.deadline;
}

void WatchLoop() {
  Watch& w = W();
  std::unique_lock<std::mutex> hold(w.lock);
  for (;;) {
    Clock::time_point first = Clock::time_point::max();
    unsigned long firstThread = 0;
    for (const auto& [thread, entry] : w.threads)
      if (NextCall(entry) < first) {
        first = NextCall(entry);
        firstThread = thread;
      }
    if (first == Clock::time_point::max()) {
      w.wakesAt = first;
      w.changed.wait(hold);
      continue;
    }
    if (Clock::now() < first) {
      w.wakesAt = first;
      w.changed.wait_until(hold, first);
      continue;
    }
    ThreadRun& entry = w.threads[firstThread];
    if (entry.stopped) {
      WakeStopped(entry);
      continue;
    }
    w.wakesAt = Clock::time_point::min();  // busy stopping: looks again before it waits
    const unsigned long long run = entry.run;
    entry.stopped = true;
    hold.unlock();
    Stop(firstThread, run);
    hold.lock();
  }
}

void EnsureWatching() {
  if (W().watching) return;
  W().watching = true;
  std::thread(WatchLoop).detach();
}

ThreadRun& Current() {
  PyThreadState* state = PyThreadState_Get();
  ThreadRun& entry = W().threads[state->thread_id];
  entry.state = state;
  entry.thread = pthread_self();
  return entry;
}

// The signal's handler in the interpreter: the limit's error when it stopped the run.
PyObject* WakeHandler(PyObject*, PyObject*) { return ScriptRunStopped() ? nullptr : Py_NewRef(Py_None); }
PyMethodDef g_wakeHandler = {"_wake_stopped", WakeHandler, METH_VARARGS,
                             "Raises the script time limit's error in a run it stopped"};

}  // namespace

int ScriptRunStopped() {
  std::lock_guard<std::mutex> hold(W().lock);
  auto it = W().threads.find(PyThreadState_Get()->thread_id);
  if (it == W().threads.end() || !it->second.run) return 0;
  ThreadRun& entry = it->second;
  // Past its deadline the run stops itself: the watchdog may be waiting for the interpreter lock
  // that this very call holds, still busy stopping a run that ended meanwhile.
  if (!entry.stopped && !(entry.ticking && Clock::now() >= entry.deadline)) return 0;
  entry.stopped = true;
  SetTimeLimitError();
  return 1;
}

namespace {

bool Publish(const char* name, void* pointer, const char* capsuleName) {
  PyObject* module = PyImport_AddModule("Orvex");  // borrowed
  PyObject* capsule = module ? PyCapsule_New(pointer, capsuleName, nullptr) : nullptr;
  const bool done = capsule && PyModule_AddObject(module, name, capsule) == 0;
  if (!done) Py_XDECREF(capsule);
  return done;
}

}  // namespace

bool PublishScriptRunStopped() {
  return Publish("_script_stopped", reinterpret_cast<void*>(&ScriptRunStopped), "Orvex._script_stopped");
}

bool InstallWakeSignal() {
  PyObject* signal = PyImport_ImportModule("signal");
  PyObject* handler = signal ? PyCFunction_New(&g_wakeHandler, nullptr) : nullptr;
  PyObject* done = handler ? PyObject_CallMethod(signal, "signal", "iO", kWakeSignal, handler) : nullptr;
  Py_XDECREF(done);
  Py_XDECREF(handler);
  Py_XDECREF(signal);
  return done != nullptr;
}

bool CreateScriptTimeLimitError() {
  if (g_timeLimitError) return true;
  g_timeLimitError = PyErr_NewExceptionWithDoc("Orvex.ScriptTimeLimitExceeded",
                                               "A script ran past its time limit (\"ScriptTimeLimit\").",
                                               PyExc_BaseException, nullptr);
  return g_timeLimitError != nullptr;
}

void StartScriptWatchdog() {
  std::lock_guard<std::mutex> hold(W().lock);
  EnsureWatching();
}

namespace {

PyObject* g_setRecursionLimit = nullptr;  // sys.setrecursionlimit as the interpreter has it

PyObject* SetBoundedRecursionLimit(PyObject*, PyObject* limit) {
  const long wanted = PyLong_AsLong(limit);
  if (wanted == -1 && PyErr_Occurred()) return nullptr;
  if (wanted <= kMaxRecursionLimit) return PyObject_CallOneArg(g_setRecursionLimit, limit);
  ORVEX_LOG(CLog::Warning, "A script asked for a recursion limit of %ld; scripts recurse at most %ld deep", wanted,
            kMaxRecursionLimit);
  PyObject* bounded = PyLong_FromLong(kMaxRecursionLimit);
  PyObject* result = bounded ? PyObject_CallOneArg(g_setRecursionLimit, bounded) : nullptr;
  Py_XDECREF(bounded);
  return result;
}

PyMethodDef g_setBoundedRecursionLimit = {
    "setrecursionlimit", SetBoundedRecursionLimit, METH_O,
    "setrecursionlimit(n): the recursion limit, up to the bound of the scripts of this program"};

}  // namespace

bool BoundRecursionLimit() {
  if (g_setRecursionLimit) return true;
  PyObject* sys = PyImport_ImportModule("sys");
  g_setRecursionLimit = sys ? PyObject_GetAttrString(sys, "setrecursionlimit") : nullptr;
  PyObject* bounded = g_setRecursionLimit ? PyCFunction_New(&g_setBoundedRecursionLimit, nullptr) : nullptr;
  const bool ok = bounded && PyObject_SetAttrString(sys, "setrecursionlimit", bounded) == 0;
  Py_XDECREF(bounded);
  Py_XDECREF(sys);
  return ok;
}

CScriptRun::CScriptRun(unsigned share) : m_limitMs(CScriptBudget::RunLimitMs()) {
  UpdateScriptMemoryBound();
  m_savedShare = orvex::EnterScriptShare(share);
  std::lock_guard<std::mutex> hold(W().lock);
  ThreadRun& entry = Current();
  m_savedRun = entry.run;
  m_savedTicking = entry.ticking;
  m_savedStopped = entry.stopped;
  m_savedRemainingNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           entry.ticking ? entry.deadline - Clock::now() : entry.remaining)
                           .count();
  m_run = W().nextRun++;
  entry.run = m_run;
  entry.ticking = m_limitMs > 0;
  entry.stopped = false;
  entry.deadline = Clock::now() + std::chrono::milliseconds(m_limitMs);
  if (entry.ticking) {
    EnsureWatching();
    Tell(W(), entry.deadline);
  }
}

bool CScriptRun::Finish() {
  if (m_finished) return m_stopped;
  m_finished = true;
  orvex::EnterScriptShare(m_savedShare);
  {
  std::lock_guard<std::mutex> hold(W().lock);
  ThreadRun& entry = Current();
  m_stopped = entry.run == m_run && entry.stopped;
  CScriptBudget::NoteRunEnded(m_stopped);
  if (m_stopped) PyEval_SetTrace(nullptr, nullptr);
  entry.run = m_savedRun;
  entry.ticking = m_savedTicking;
  entry.stopped = m_savedStopped;
  const auto remaining = std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(m_savedRemainingNs));
  entry.remaining = remaining;
  entry.deadline = Clock::now() + remaining;
  if (entry.ticking) Tell(W(), entry.deadline);
  if (!entry.run) W().threads.erase(entry.state->thread_id);
  }
  // A run that ended by itself just as it reached the limit was not stopped.
  if (m_stopped && PyErr_Occurred())
    ORVEX_LOG(CLog::Error, "The script ran longer than its time limit of %g seconds and was stopped",
              m_limitMs / 1000.0);
  return m_stopped;
}

CHostCall::CHostCall() {
  std::lock_guard<std::mutex> hold(W().lock);
  auto it = W().threads.find(PyThreadState_Get()->thread_id);
  if (it == W().threads.end() || !it->second.ticking) return;
  it->second.remaining = it->second.deadline - Clock::now();
  it->second.ticking = false;
  m_paused = true;
  // The watchdog, if it wakes for this deadline, finds the clock stopped and waits on.
}

CHostCall::~CHostCall() {
  if (!m_paused) return;
  std::lock_guard<std::mutex> hold(W().lock);
  auto it = W().threads.find(PyThreadState_Get()->thread_id);
  if (it == W().threads.end()) return;
  it->second.deadline = Clock::now() + it->second.remaining;
  it->second.ticking = true;
  Tell(W(), it->second.deadline);
}
