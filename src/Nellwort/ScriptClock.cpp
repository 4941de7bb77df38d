#include "ScriptClock.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "ScriptMemory.h"

namespace {

using Clock = std::chrono::steady_clock;

PyObject* g_timeLimitError = nullptr;

// The running entry of one thread.
struct ThreadRun {
  PyThreadState* state = nullptr;
  unsigned long long run = 0;  // 0: no timed entry
  bool ticking = false;
  Clock::time_point deadline;
  Clock::duration remaining{};  // while paused
  bool stopped = false;         // the watchdog has stopped this entry
};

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
    }
  }
  PyGILState_Release(gil);
}

void WatchLoop() {
  Watch& w = W();
  std::unique_lock<std::mutex> hold(w.lock);
  for (;;) {
    const ThreadRun* first = nullptr;
    unsigned long firstThread = 0;
    for (const auto& [thread, entry] : w.threads)
      if (entry.run && entry.ticking && !entry.stopped && (!first || entry.deadline < first->deadline)) {
        first = &entry;
        firstThread = thread;
      }
    if (!first) {
      w.wakesAt = Clock::time_point::max();
      w.changed.wait(hold);
      continue;
    }
    // A copy: the entry may be gone by the time the wait looks at its deadline again.
    const Clock::time_point deadline = first->deadline;
    if (Clock::now() < deadline) {
      w.wakesAt = deadline;
      w.changed.wait_until(hold, deadline);
      continue;
    }
    w.wakesAt = Clock::time_point::min();  // busy stopping: looks again before it waits
    const unsigned long long run = first->run;
    w.threads[firstThread].stopped = true;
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
  return entry;
}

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

bool PublishScriptRunStopped() {
  PyObject* module = PyImport_AddModule("Orvex");  // borrowed
  PyObject* question =
      module ? PyCapsule_New(reinterpret_cast<void*>(&ScriptRunStopped), "Orvex._script_stopped", nullptr) : nullptr;
  const bool done = question && PyModule_AddObject(module, "_script_stopped", question) == 0;
  if (!done) Py_XDECREF(question);
  return done;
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

CScriptRun::CScriptRun(unsigned share) : m_limitMs(CMemoryImpl::GetScriptTimeLimitMs()) {
  UpdateScriptMemoryBound();
  m_savedShare = EnterScriptShare(share);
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
  EnterScriptShare(m_savedShare);
  {
  std::lock_guard<std::mutex> hold(W().lock);
  ThreadRun& entry = Current();
  m_stopped = entry.run == m_run && entry.stopped;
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
