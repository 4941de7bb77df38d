// A script loop of one million reads of a label's Text property, in each language of the form
// scripts, through the engine libraries as the application loads them: the Active Scripting
// engine (JScript, VBScript) and the Python engine. And the cost of the script memory bound on
// the Python interpreter's blocks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "IScript.h"
#include "StdLabelCtrl.h"
#include "platform/dynlib.h"

namespace {

constexpr int kReads = 1000000;

struct Language {
  const char* library;
  const char* name;
  const char* code;
};

const Language kJScript = {"Tolvery.dll", "JScript",
                           "function ReadLoop() { var t; for (var i = 0; i < 1000000; i++) t = Label1.Text; return t; }"};
const Language kVBScript = {"Tolvery.dll", "VBScript",
                            "Function ReadLoop()\n  Dim i, t\n  For i = 1 To 1000000\n    t = Label1.Text\n  Next\n"
                            "  ReadLoop = t\nEnd Function\n"};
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
      if (engine->ValueToString(value) != "71500") state.SkipWithError("the loop read a wrong value");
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

// One million strings of a thousand characters made and dropped by a Python loop, each a block
// the memory bound counts and checks, while `engines` engines are open and each holds 5 MB: with
// many open, what they hold passes what the floors of all but one leave, and every check counts
// the others' floors.
void BM_PythonBoundedAllocations(benchmark::State& state) {
  HMODULE module = LoadLibrary(kPython.library);
  auto create = module ? reinterpret_cast<PFN_CreateScript>(GetProcAddress(module, "CreateScript")) : nullptr;
  auto destroy = module ? reinterpret_cast<PFN_DestroyScript>(GetProcAddress(module, "DestroyScript")) : nullptr;
  if (!create || !destroy) {
    state.SkipWithError("the engine library did not load");
    return;
  }
  std::vector<IScript*> engines;
  for (int i = 0; i < state.range(0); ++i) {
    engines.push_back(create(kPython.name));
    if (!engines.back() || !engines.back()->LoadScript("ballast = ' ' * 5000000\n"
                                                       "def Make():\n    n = 1000\n    for i in range(1000000):\n"
                                                       "        t = ' ' * n\n    return len(t) + len(ballast)\n") ||
        !engines.back()->Run(nullptr))
      state.SkipWithError("an engine did not load its script");
  }
  for (auto _ : state) {
    void* value = nullptr;
    if (!engines.front()->CallFunction("Make", nullptr, &value, nullptr)) state.SkipWithError("the loop did not run");
    if (value) {
      if (engines.front()->ValueToString(value) != "5001000") state.SkipWithError("the loop made a wrong value");
      engines.front()->DeleteValue(value);
    }
  }
  state.counters["ns/string"] = benchmark::Counter(static_cast<double>(kReads) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (IScript* engine : engines)
    if (engine) destroy(engine);
}

BENCHMARK(BM_JScriptPropertyReads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VBScriptPropertyReads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PythonPropertyReads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PythonBoundedAllocations)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
