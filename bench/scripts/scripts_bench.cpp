// A script loop of one million reads of a label's Text property, in each language of the form
// scripts, through the engine libraries as the application loads them: the Active Scripting
// engine (JScript, VBScript) and the Python engine. And the cost of the script memory bound on
// the blocks of a loop in each language: the Python interpreter's against the same loop in an
// interpreter without it, JScript's and VBScript's against the same engines with the bound off.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "StdLabelCtrl.h"
#include "platform/dynlib.h"
#include "platform/scriptmemory.h"
#include "unbounded_python.h"

namespace {

constexpr int kReads = 1000000;

struct Language {
  const char* library;
  const char* name;
  const char* code;
  const char* result = "71500";  // what ReadLoop gives
};

const Language kJScript = {"Tolvery.dll", "JScript",
                           "function ReadLoop() { var t; for (var i = 0; i < 1000000; i++) t = Label1.Text; return t; }"};
const Language kVBScript = {"Tolvery.dll", "VBScript",
                            "Function ReadLoop()\n  Dim i, t\n  For i = 1 To 1000000\n    t = Label1.Text\n  Next\n"
                            "  ReadLoop = t\nEnd Function\n"};
// The interpreter alone: arithmetic, a comparison, a text built up and a procedure called in
// each of one million turns, no host object read.
const Language kVBScriptWork = {"Tolvery.dll", "VBScript",
                                "Function Twice(x)\n  Twice = x * 2\nEnd Function\n"
                                "Function ReadLoop()\n  Dim i, s, t\n  s = 0\n  For i = 1 To 1000000\n"
                                "    s = s + Twice(i Mod 7)\n    If s > 1000000 Then s = s - 1000000\n"
                                "    t = \"n\" & (i And 3)\n  Next\n  ReadLoop = s & t\nEnd Function\n",
                                "999996n0"};
const Language kPython = {"Nellwort.dll", "Python",
                          "def ReadLoop():\n    t = None\n    for i in range(1000000):\n        t = Label1.Text\n    return t\n"};

struct Engine {
  PFN_DestroyScript destroy = nullptr;
  IScript* script = nullptr;
};

void ReadLoop(benchmark::State& state, const Language& language) {
  HMODULE module = LoadLibrary(language.library);
  auto create = module ? reinterpret_cast<PFN_CreateScript>(GetProcAddress(module, "CreateScript")) : nullptr;
  auto destroy = module ? reinterpret_cast<PFN_DestroyScript>(GetProcAddress(module, "DestroyScript")) : nullptr;
  IScript* engine = create ? create(language.name) : nullptr;
  if (!engine || !destroy) {
    state.SkipWithError("the engine library did not load");
    return;
  }
  CStdLabelCtrl label;
  label.SetName("Label1");
  label.SetScript(engine);
  std::u16string text = u"71500";
  label.setText(text);
  engine->AddObject("Label1", &label, 0);
  engine->LoadScript(language.code);
  engine->Run(nullptr);
  for (auto _ : state) {
    void* value = nullptr;
    if (!engine->CallFunction("ReadLoop", nullptr, &value, nullptr)) state.SkipWithError("the loop did not run");
    if (value) {
      if (engine->ValueToString(value) != language.result) state.SkipWithError("the loop read a wrong value");
      engine->DeleteValue(value);
    }
  }
  state.counters["ns/read"] = benchmark::Counter(static_cast<double>(kReads) * state.iterations(),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  destroy(engine);
}

void BM_JScriptPropertyReads(benchmark::State& state) { ReadLoop(state, kJScript); }
void BM_VBScriptPropertyReads(benchmark::State& state) { ReadLoop(state, kVBScript); }
void BM_PythonPropertyReads(benchmark::State& state) { ReadLoop(state, kPython); }
void BM_VBScriptInterpreterLoop(benchmark::State& state) { ReadLoop(state, kVBScriptWork); }

// One million strings of a thousand characters made and dropped by a Python loop, each a block
// the memory bound counts.
const char kAllocations[] =
    "ballast = ' ' * 5000000\n"
    "def Make():\n    n = 1000\n    for i in range(1000000):\n        t = ' ' * n\n    return len(t) + len(ballast)\n";
constexpr long kAllocationsResult = 5001000;

// Per string: on the clock (the benchmark's time) and on the loop's processor clock.
void SetStringCounters(benchmark::State& state, double cpuSeconds) {
  const double strings = static_cast<double>(kReads) * static_cast<double>(state.iterations());
  state.counters["ns/string"] = benchmark::Counter(strings, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["cpu_ns/string"] = cpuSeconds * 1e9 / strings;
}

// `count` engines of the language, each with its script loaded and run (ending with this); the
// first failure, if any.
struct AllocationEngines {
  PFN_DestroyScript destroy = nullptr;
  std::vector<IScript*> list;
  const char* error = nullptr;

  AllocationEngines(const Language& language, long long count) {
    HMODULE module = LoadLibrary(language.library);
    auto create = module ? reinterpret_cast<PFN_CreateScript>(GetProcAddress(module, "CreateScript")) : nullptr;
    destroy = module ? reinterpret_cast<PFN_DestroyScript>(GetProcAddress(module, "DestroyScript")) : nullptr;
    if (!create || !destroy) {
      error = "the engine library did not load";
      return;
    }
    for (long long i = 0; i < count; ++i) {
      list.push_back(create(language.name));
      if (!list.back() || !list.back()->LoadScript(language.code) || !list.back()->Run(nullptr))
        error = "an engine did not load its script";
    }
  }
  ~AllocationEngines() {
    for (IScript* engine : list)
      if (engine) destroy(engine);
  }
  AllocationEngines(const AllocationEngines&) = delete;
  AllocationEngines& operator=(const AllocationEngines&) = delete;
};

// The Active Scripting engine fills the value the holder designates; the Python engine makes the
// holder designate its result.
bool Fills(const Language& language) { return std::strcmp(language.library, kPython.library) != 0; }

// One call of Make on `engine` under the bound of `limit` megabytes ("ScriptMemoryLimit"; "0": the
// bound off), timed; whether it gave `expected` with the bound as asked while it ran.
bool CallMake(IScript* engine, bool fills, const char* limit, long expected, CallTime& time) {
  CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", limit);
  struct Call {
    IScript* engine;
    void* value;
    int ran;
  } call{engine, fills ? engine->NewValue('s') : nullptr, 0};
  time = TimeCall([](void* c) {
    auto* made = static_cast<Call*>(c);
    made->ran = made->engine->CallFunction("Make", nullptr, &made->value, nullptr);
  }, &call);
  const bool right = call.ran && call.value && engine->ValueToString(call.value) == CString::Formatted("%ld", expected) &&
                     orvex::ScriptMemoryLimit() == std::atoll(limit) << 20;
  if (call.value) engine->DeleteValue(call.value);
  return right;
}

// The allocation loop of the language while `engines` engines of it are open and each holds 5 MB,
// under the bound of `limit` megabytes ("ScriptMemoryLimit"; "0": the bound off).
void TimeAllocations(benchmark::State& state, const Language& language, const char* limit, long expected) {
  CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", limit);
  {
    const AllocationEngines engines(language, state.range(0));
    if (engines.error) {
      state.SkipWithError(engines.error);
    } else {
      double cpuSeconds = 0;
      for (auto _ : state) {
        CallTime time;
        if (!CallMake(engines.list.front(), Fills(language), limit, expected, time))
          state.SkipWithError("the loop made a wrong value");
        cpuSeconds += time.cpuSeconds;
      }
      SetStringCounters(state, cpuSeconds);
    }
  }
  CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", "");
}

const Language kPythonAllocations = {"Nellwort.dll", "Python", kAllocations};

void BM_PythonBoundedAllocations(benchmark::State& state) {
  TimeAllocations(state, kPythonAllocations, "1024", kAllocationsResult);
}

// The same loop in the same interpreter library without the bound (a child process: see
// unbounded_python.h), beside as many modules holding 5 MB: the reference of the bound's cost.
void BM_PythonUnboundedAllocations(benchmark::State& state) {
  const std::vector<CallTime> times =
      TimeUnboundedPython(static_cast<int>(state.range(0)), static_cast<int>(state.max_iterations));
  if (times.empty()) state.SkipWithError("the unbounded interpreter did not run the loop");
  std::size_t i = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    const CallTime time = i < times.size() ? times[i++] : CallTime{};
    state.SetIterationTime(time.seconds);
    cpuSeconds += time.cpuSeconds;
  }
  SetStringCounters(state, cpuSeconds);
}

// One million strings of a thousand characters made and dropped by a JScript and a VBScript loop
// (each a block the bound counts: a Duktape string, a system string), while `engines` engines of
// the language are open and each holds 5 MB. Bounded: the configured bound of 1024 MB; unbounded:
// the bound off ("ScriptMemoryLimit" 0), where the engines count nothing.
const Language kJScriptAllocations = {
    "Tolvery.dll", "JScript",
    "var ballast = ' '.repeat(5000000);\n"
    "function Make() { var pad = ' '.repeat(1000), t; for (var i = 0; i < 1000000; i++) t = pad + i;"
    " return t.length + ballast.length; }\n"};
const Language kVBScriptAllocations = {"Tolvery.dll", "VBScript",
                                       "ballast = Space(5000000)\nFunction Make()\n  pad = Space(1000)\n"
                                       "  For i = 0 To 999999\n    t = pad & i\n  Next\n  Make = Len(t) + Len(ballast)\n"
                                       "End Function\n"};
constexpr long kActiveAllocationsResult = 5001006;

void BM_JScriptBoundedAllocations(benchmark::State& state) {
  TimeAllocations(state, kJScriptAllocations, "1024", kActiveAllocationsResult);
}
void BM_JScriptUnboundedAllocations(benchmark::State& state) {
  TimeAllocations(state, kJScriptAllocations, "0", kActiveAllocationsResult);
}
void BM_VBScriptBoundedAllocations(benchmark::State& state) {
  TimeAllocations(state, kVBScriptAllocations, "1024", kActiveAllocationsResult);
}
void BM_VBScriptUnboundedAllocations(benchmark::State& state) {
  TimeAllocations(state, kVBScriptAllocations, "0", kActiveAllocationsResult);
}

// The bound's cost as pairs of loops run back to back: each iteration runs the loop under the bound
// and the reference loop, each first in turn, and sets their times beside each other. A disturbance
// of the machine lasting longer than a pair (another program, the processor's clock, the memory
// bus shared with a loaded machine) moves both sides alike, so the median of the pairs' ratios
// resolves a cost of a few per cent where the times of either side spread by a tenth and more.
// The reference is the same loop of the unbounded interpreter (Python) or the same engines with
// the bound off (JScript, VBScript).
class Reference {
 public:
  virtual ~Reference() = default;
  virtual bool Call(CallTime& time) = 0;
  // Whether every call gave the expected value, asked once the calls are over.
  virtual bool End() { return true; }
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2) return *middle;
  return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

// Runs the pairs: `bounded` is called under `limit`, the reference as it is. The counters are the
// medians of the pairs: `ratio` on the processor clock, `ratio_clock` on the clock, and each
// side's processor time per string.
void TimePairs(benchmark::State& state, const Language& language, long expected, Reference* makeReference(IScript*)) {
  CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", "1024");
  const AllocationEngines engines(language, state.range(0));
  if (engines.error) {
    state.SkipWithError(engines.error);
    CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", "");
    return;
  }
  auto run = [&](CallTime& time) { return CallMake(engines.list.front(), Fills(language), "1024", expected, time); };
  // Both sides on one processor: the processors of a virtual machine run at speeds that differ by
  // half and drift, which a pair split over two of them would measure instead of the bound. The
  // reference child is started here and keeps the affinity.
  cpu_set_t before, one;
  const bool pinned = sched_getaffinity(0, sizeof before, &before) == 0 && sched_getcpu() >= 0;
  if (pinned) {
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  Reference* reference = makeReference(engines.list.front());
  std::vector<double> ratios, clockRatios, boundedCpu, referenceCpu;
  bool boundedFirst = true;
  for (auto _ : state) {
    CallTime bounded, other;
    bool right = true, answered = true;
    if (boundedFirst) {
      right = run(bounded);
      answered = reference->Call(other);
    } else {
      answered = reference->Call(other);
      right = run(bounded);
    }
    boundedFirst = !boundedFirst;
    if (!right) state.SkipWithError("the bounded loop made a wrong value or ran without the bound");
    if (!answered || other.cpuSeconds <= 0) state.SkipWithError("the reference loop made a wrong value");
    if (!right || !answered || other.cpuSeconds <= 0) break;
    state.SetIterationTime(bounded.seconds);
    ratios.push_back(bounded.cpuSeconds / other.cpuSeconds);
    clockRatios.push_back(bounded.seconds / other.seconds);
    boundedCpu.push_back(bounded.cpuSeconds * 1e9 / kReads);
    referenceCpu.push_back(other.cpuSeconds * 1e9 / kReads);
  }
  if (!reference->End()) state.SkipWithError("the reference loop made a wrong value");
  delete reference;
  if (pinned) sched_setaffinity(0, sizeof before, &before);
  state.counters["ratio"] = Median(ratios);
  state.counters["ratio_clock"] = Median(clockRatios);
  state.counters["cpu_ns/string"] = Median(boundedCpu);
  state.counters["ref_cpu_ns/string"] = Median(referenceCpu);
  CMemoryImpl::SetValue("Application", "ScriptMemoryLimit", "");
}

// Python's reference: the child embedding the interpreter without the bound, beside as many
// modules as engines; its calls are checked there and its end is checked here.
class UnboundedChildReference : public Reference {
 public:
  explicit UnboundedChildReference(int modules) : child_(modules) {}
  bool Call(CallTime& time) override { return child_.Call(time); }
  // The child checks every call's value and tells by its exit status.
  bool End() override { return child_.Finish(); }

 private:
  UnboundedPython child_;
};

// JScript's and VBScript's reference: the same engine with the bound off.
class BoundOffReference : public Reference {
 public:
  BoundOffReference(IScript* engine, long expected, bool fills) : engine_(engine), expected_(expected), fills_(fills) {}
  bool Call(CallTime& time) override { return CallMake(engine_, fills_, "0", expected_, time); }

 private:
  IScript* engine_;
  long expected_;
  bool fills_;
};

int g_pairEngines = 0;  // the engines of the running pair bench, for the Python child's modules

void BM_PythonBoundCost(benchmark::State& state) {
  g_pairEngines = static_cast<int>(state.range(0));
  TimePairs(state, kPythonAllocations, kAllocationsResult,
            [](IScript*) -> Reference* { return new UnboundedChildReference(g_pairEngines); });
}
void BM_JScriptBoundCost(benchmark::State& state) {
  TimePairs(state, kJScriptAllocations, kActiveAllocationsResult,
            [](IScript* engine) -> Reference* { return new BoundOffReference(engine, kActiveAllocationsResult, true); });
}
void BM_VBScriptBoundCost(benchmark::State& state) {
  TimePairs(state, kVBScriptAllocations, kActiveAllocationsResult,
            [](IScript* engine) -> Reference* { return new BoundOffReference(engine, kActiveAllocationsResult, true); });
}

BENCHMARK(BM_JScriptPropertyReads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VBScriptPropertyReads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PythonPropertyReads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VBScriptInterpreterLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
// The bound's cost is a few per cent of the loop: 20 loops a repetition, so that one repetition's
// figure spreads less than that from the next one's.
BENCHMARK(BM_PythonUnboundedAllocations)->Arg(1)->Arg(24)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PythonBoundedAllocations)->Arg(1)->Arg(24)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_JScriptUnboundedAllocations)->Arg(1)->Arg(24)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JScriptBoundedAllocations)->Arg(1)->Arg(24)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VBScriptUnboundedAllocations)->Arg(1)->Arg(24)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VBScriptBoundedAllocations)->Arg(1)->Arg(24)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// 16 pairs a repetition (8 with the bound first): the median of their ratios moves by well under
// the cost it is to resolve from one repetition to the next. Python's pairs are two processes,
// whose heaps each place the loop's blocks their own way: 32 pairs keep its spread as small.
BENCHMARK(BM_PythonBoundCost)->Arg(1)->Arg(24)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(32);
BENCHMARK(BM_JScriptBoundCost)->Arg(1)->Arg(24)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(16);
BENCHMARK(BM_VBScriptBoundCost)->Arg(1)->Arg(24)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(16);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kUnboundedChild) == 0)
    return RunUnboundedPython(kAllocations, kAllocationsResult, std::atoi(argv[2]));
  // A reference child that went away answers a call with an error, not by ending the bench.
  std::signal(SIGPIPE, SIG_IGN);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
