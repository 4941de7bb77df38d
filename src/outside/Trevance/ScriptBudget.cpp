#include "ScriptBudget.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "ScriptErrorText.h"
#include "TraceSender.h"
#include "TypeImpl.h"

namespace {

using Clock = std::chrono::steady_clock;

// The parts of the script time limit that loads and updates may take. A load takes a tenth, so
// that a layout of costly charts holds the thread about a second and the screens still answer a
// click in time; an update half as much, as pushes come several times a second.
constexpr long kLoadParts = 10;
constexpr long kUpdateParts = 20;
// Once the budget is spent every run still has a slice, small beside the budget, so that many
// costly scripts together take little more than the budget itself.
constexpr long kLeastSliceParts = 100;
constexpr long kLeastSliceMs = 100;
// Handlers switched off at one time; each cost a slice of time, so the bound is rarely met.
constexpr std::size_t kMaxSwitchedOff = 4096;

// What one kind of pass spent, given back as time passes without its runs.
struct Bucket {
  Clock::duration spent{};
  Clock::time_point lastEnd{};
};

// The budget of the thread that runs the screens (a program has one).
struct ThreadBudget {
  int passDepth = 0;
  CScriptBudget::Kind kind = CScriptBudget::Load;
  unsigned long long pass = 0;
  unsigned long long lastPass = 0;
  int runDepth = 0;
  Clock::time_point runStart;  // of the outermost budgeted run
  long sliceMs = -1;           // asked of the engines for the run under way
  bool lastStopped = false;
  long countedUnderMs = -1;  // the limit the buckets were filled under
  Bucket buckets[2];
};

thread_local ThreadBudget t_budget;

long BudgetMs(CScriptBudget::Kind kind, long limitMs) {
  if (limitMs <= 0) return 0;
  return std::max(1L, limitMs / (kind == CScriptBudget::Load ? kLoadParts : kUpdateParts));
}

long Milliseconds(Clock::duration d) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// The kind's bucket with the time since its last run given back. A new limit starts afresh.
Bucket& Drained(CScriptBudget::Kind kind, long limitMs, Clock::time_point now) {
  ThreadBudget& t = t_budget;
  if (t.countedUnderMs != limitMs) {
    t.buckets[CScriptBudget::Load] = t.buckets[CScriptBudget::Update] = Bucket{};
    t.countedUnderMs = limitMs;
  }
  Bucket& bucket = t.buckets[kind];
  if (bucket.lastEnd != Clock::time_point{} && now > bucket.lastEnd)
    bucket.spent -= std::min(bucket.spent, now - bucket.lastEnd);
  bucket.lastEnd = now;
  return bucket;
}

// Handlers switched off, by the object whose events they handle.
struct SwitchedOff {
  std::mutex lock;
  std::map<const ITypeImpl*, std::set<std::string>> handlers;
  std::atomic<std::size_t> count{0};
  bool listening = false;
};

SwitchedOff& Handlers() {
  static SwitchedOff* handlers = new SwitchedOff();  // objects die until the process ends
  return *handlers;
}

// An object gone takes its switched-off handlers along: another may come at its address.
void ForgetObject(ITypeImpl* object, void*) {
  SwitchedOff& off = Handlers();
  if (off.count.load(std::memory_order_acquire) == 0) return;
  std::lock_guard<std::mutex> hold(off.lock);
  const auto found = off.handlers.find(object);
  if (found == off.handlers.end()) return;
  off.count -= found->second.size();
  off.handlers.erase(found);
}

bool IsSwitchedOff(const ITypeImpl* owner, const char* function) {
  SwitchedOff& off = Handlers();
  if (off.count.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> hold(off.lock);
  const auto found = off.handlers.find(owner);
  return found != off.handlers.end() && found->second.count(function);
}

void SwitchOff(const ITypeImpl* owner, IScript* engine, const char* function, const CString& why) {
  SwitchedOff& off = Handlers();
  {
    std::lock_guard<std::mutex> hold(off.lock);
    if (!off.listening) {
      CTypeImpl::AddGoneListener(&ForgetObject, nullptr);
      off.listening = true;
    }
    if (off.count < kMaxSwitchedOff && off.handlers[owner].insert(function).second) ++off.count;
  }
  ScriptErrorReport report;
  report.source = "ScriptBudget";
  report.description = CString::Formatted("%s is switched off: it %s", function, why.GetString()).str();
  ORVEX_LOG(CLog::Error, "%s", report.description.c_str());
  CTraceSender::Send("ScriptBudget", report.line, FormatScriptError(report).c_str(), static_cast<const void*>(engine));
}

}  // namespace

CScriptBudget::CPass::CPass(Kind kind) {
  ThreadBudget& t = t_budget;
  if (t.passDepth++ > 0) return;
  t.kind = kind;
  t.pass = ++t.lastPass;
}

CScriptBudget::CPass::~CPass() {
  ThreadBudget& t = t_budget;
  if (--t.passDepth == 0) t.pass = 0;
}

bool CScriptBudget::InPass() { return t_budget.passDepth > 0; }
bool CScriptBudget::InUpdate() { return t_budget.passDepth > 0 && t_budget.kind == Update; }
unsigned long long CScriptBudget::PassNumber() { return t_budget.pass; }

CScriptBudget::CRun::CRun() {
  ThreadBudget& t = t_budget;
  t.lastStopped = false;
  if (t.passDepth == 0) return;
  const long limit = CMemoryImpl::GetScriptTimeLimitMs();
  const long budget = BudgetMs(t.kind, limit);
  if (budget <= 0) return;
  m_kind = t.kind;
  m_start = Clock::now();
  // A run made from inside another (a handler an event of a formula's host call runs) shares
  // what the outer one left; only the outermost one spends, the inner runs being part of it.
  const Clock::duration spent = t.runDepth ? t.buckets[m_kind].spent + (m_start - t.runStart)
                                           : Drained(m_kind, limit, m_start).spent;
  const long least = std::max(kLeastSliceMs, budget / kLeastSliceParts);
  m_sliceMs = std::min(std::max(budget - Milliseconds(spent), least), limit);
  m_savedSliceMs = t.sliceMs;
  t.sliceMs = m_sliceMs;
  if (t.runDepth++ == 0) t.runStart = m_start;
}

CScriptBudget::CRun::~CRun() {
  if (!Budgeted()) return;
  ThreadBudget& t = t_budget;
  t.sliceMs = m_savedSliceMs;
  if (--t.runDepth > 0) return;
  const Clock::time_point end = Clock::now();
  Bucket& bucket = t.buckets[m_kind];
  bucket.spent += end - m_start;
  bucket.lastEnd = end;
}

bool CScriptBudget::CRun::Stopped() const { return t_budget.lastStopped; }

CString CScriptBudget::CRun::Why() const {
  const long limit = CMemoryImpl::GetScriptTimeLimitMs();
  if (!Budgeted() || (limit > 0 && m_sliceMs >= limit))
    return CString::Formatted("ran past the script time limit of %g s", limit / 1000.0);
  const long budget = BudgetMs(m_kind, limit);
  const CString share = m_sliceMs == budget ? CString() : CString::Formatted("its %g s share of ", m_sliceMs / 1000.0);
  return CString::Formatted("ran past %sthe %g s that the scripts of all screens may take together for %s",
                            share.GetString(), budget / 1000.0, m_kind == Load ? "a load" : "an update (a push or a timer)");
}

long CScriptBudget::RunLimitMs() {
  const long configured = CMemoryImpl::GetScriptTimeLimitMs();
  const long asked = t_budget.sliceMs;
  if (asked < 0 || (configured > 0 && asked >= configured)) return configured;
  return std::max(1L, asked);
}

void CScriptBudget::NoteRunEnded(bool stopped) { t_budget.lastStopped = stopped; }

int CScriptBudget::CallHandler(const ITypeImpl* owner, IScript* engine, const char* function, const char* self,
                               void** result, const char* format, va_list values) {
  if (!InUpdate()) return engine->CallFunctionV(function, self, result, format, values);
  if (IsSwitchedOff(owner, function)) return 0;
  int ran = 0;
  CString why;
  {
    const CRun run;
    ran = engine->CallFunctionV(function, self, result, format, values);
    if (run.Budgeted() && run.Stopped()) why = run.Why();
  }
  if (!why.IsEmpty()) SwitchOff(owner, engine, function, why);
  return ran;
}
