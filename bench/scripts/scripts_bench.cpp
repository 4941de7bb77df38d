// A script loop of one million reads of a label's Text property, in each language of the form
// scripts, through the engine libraries as the application loads them: the Active Scripting
// engine (JScript, VBScript) and the Python engine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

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

BENCHMARK(BM_JScriptPropertyReads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VBScriptPropertyReads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PythonPropertyReads)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
