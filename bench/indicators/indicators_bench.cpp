// The analysis module's indicators on the bars of the indicators peer (../shared/peers/indicators),
// called from Python through the module as a chart formula calls them: each benchmark runs one
// compiled statement such as "r = rsi(c, 14)" in an embedded interpreter, over series of 1,000,000
// bars, newest first. After the timings the program compares every output with the peer's
// long-double reference (written by the peer's C++ program into DIR/out/reference) from bar 1,000
// on, and writes DIR/agreement-ours.tsv.
//
//   bench_indicators DIR [benchmark flags]        (DIR holds bars.f64; see compare.sh)
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Quendle/ChartData.h"

namespace {

std::string g_dir;
PyObject* g_namespace = nullptr;
std::size_t g_bars = 0;

// The folder of this program: Quendle.so and Hexlow.py lie beside it.
std::string ProgramFolder() {
  char path[4096] = "";
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string folder(path, n > 0 ? static_cast<std::size_t>(n) : 0);
  return folder.substr(0, folder.rfind('/'));
}

bool Run(const char* text) {
  PyObject* done = PyRun_String(text, Py_file_input, g_namespace, g_namespace);
  if (!done) {
    PyErr_Print();
    return false;
  }
  Py_DECREF(done);
  return true;
}

// Puts a column of the bars file (oldest first) into the module series, newest first.
bool LoadSeries(const char* name, const std::vector<double>& bars, int column) {
  PyObject* series = PyDict_GetItemString(g_namespace, name);
  if (!series || std::strcmp(Py_TYPE(series)->tp_name, quendle::kTypeName) != 0) return false;
  PyObject* done = PyObject_CallMethod(series, "SetLen", "i", static_cast<int>(g_bars));
  if (!done) return false;
  Py_DECREF(done);
  auto* s = reinterpret_cast<ChartDataObject*>(series);
  for (std::size_t i = 0; i < g_bars; ++i) s->values[i] = bars[column * g_bars + g_bars - 1 - i];
  return true;
}

bool Start() {
  PyPreConfig pre;
  PyPreConfig_InitIsolatedConfig(&pre);
  pre.utf8_mode = 1;
  if (PyStatus_Exception(Py_PreInitialize(&pre))) return false;
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  const PyStatus status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) return false;
  PyObject* path = PySys_GetObject("path");
  PyObject* folder = PyUnicode_FromString(ProgramFolder().c_str());
  PyList_Append(path, folder);
  Py_DECREF(folder);
  g_namespace = PyDict_New();
  PyDict_SetItemString(g_namespace, "__builtins__", PyEval_GetBuiltins());
  if (!Run("from Hexlow import *\n")) return false;

  FILE* f = std::fopen((g_dir + "/bars.f64").c_str(), "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  g_bars = static_cast<std::size_t>(size) / 40;
  std::vector<double> bars(g_bars * 5);
  const bool read = std::fread(bars.data(), sizeof(double), bars.size(), f) == bars.size();
  std::fclose(f);
  return read && LoadSeries("o", bars, 0) && LoadSeries("h", bars, 1) && LoadSeries("l", bars, 2) &&
         LoadSeries("c", bars, 3) && LoadSeries("v", bars, 4) && Run("s20 = ma(c, 20)\n");
}

struct Statement {
  const char* name;  // the peer's indicator name
  const char* code;
};

const Statement kStatements[] = {
    {"SMA(20)", "r = ma(c, 20)"},
    {"EMA(20)", "r = ema(c, 20)"},
    {"RSI(14)", "r = rsi(c, 14)"},
    {"MACD(12,26,9)", "r = macd(c, 12, 26, 9)"},
    {"BBANDS(20,2)", "r = bbands(c, 20, 2.0)"},
    {"STOCH(14,3,3)", "r = stoch(h, l, c, 14, 3, 3)"},
    {"CROSS(close,SMA20)", "r = cross(c, s20)"},
};

void BM_Indicator(benchmark::State& state, const Statement* statement) {
  PyObject* code = Py_CompileString(statement->code, "<bench>", Py_file_input);
  if (!code) {
    PyErr_Print();
    state.SkipWithError("does not compile");
    return;
  }
  for (auto _ : state) {
    PyObject* done = PyEval_EvalCode(code, g_namespace, g_namespace);
    if (!done) {
      PyErr_Print();
      state.SkipWithError("failed");
      break;
    }
    Py_DECREF(done);
  }
  Py_DECREF(code);
  state.counters["bars"] = static_cast<double>(g_bars);
}

// ---- agreement with the peer's reference ----

std::vector<double> ReadReference(const char* name) {
  std::vector<double> values;
  FILE* f = std::fopen((g_dir + "/out/reference/" + name + ".f64").c_str(), "rb");
  if (!f) return values;
  values.resize(g_bars);
  values.resize(std::fread(values.data(), sizeof(double), g_bars, f));
  std::fclose(f);
  return values;
}

// The largest difference from bar 1,000 on, and the first bar of ours with a value (oldest is 0).
void Compare(FILE* out, const char* output, const char* expression, const char* reference) {
  PyObject* value = PyRun_String(expression, Py_eval_input, g_namespace, g_namespace);
  const std::vector<double> want = ReadReference(reference);
  if (!value || want.size() != g_bars || Py_TYPE(value)->tp_name != std::string(quendle::kTypeName)) {
    PyErr_Clear();
    Py_XDECREF(value);
    std::fprintf(out, "%s\t-\t-\n", output);
    return;
  }
  const auto* s = reinterpret_cast<const ChartDataObject*>(value);
  double worst = 0;
  for (int p = 0; p < s->length; ++p) {
    const std::size_t bar = g_bars - 1 - static_cast<std::size_t>(p);
    if (bar < 1000 || std::isnan(want[bar])) continue;
    worst = std::max(worst, std::fabs(s->values[p] - want[bar]));
  }
  std::fprintf(out, "%s\t%g\t%zu\n", output, worst, g_bars - static_cast<std::size_t>(s->length));
  Py_DECREF(value);
}

void WriteAgreement() {
  FILE* out = std::fopen((g_dir + "/agreement-ours.tsv").c_str(), "w");
  if (!out) return;
  std::fprintf(out, "# output\tmax |ours - reference| from bar 1000\tfirst bar with a value\n");
  Compare(out, "sma20", "ma(c, 20)", "sma20");
  Compare(out, "ema20", "ema(c, 20)", "ema20");
  Compare(out, "rsi14", "rsi(c, 14)", "rsi14");
  Compare(out, "macd", "macd(c, 12, 26, 9)[0]", "macd");
  Compare(out, "macd_signal", "macd(c, 12, 26, 9)[1]", "macd_signal");
  Compare(out, "macd_hist", "macd(c, 12, 26, 9)[2]", "macd_hist");
  Compare(out, "bb_mid", "bbands(c, 20, 2.0)[0]", "bb_mid");
  Compare(out, "bb_upper", "bbands(c, 20, 2.0)[1]", "bb_upper");
  Compare(out, "bb_lower", "bbands(c, 20, 2.0)[2]", "bb_lower");
  Compare(out, "stoch_k", "stoch(h, l, c, 14, 3, 3)[0]", "stoch_k");
  Compare(out, "stoch_d", "stoch(h, l, c, 14, 3, 3)[1]", "stoch_d");
  std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [benchmark flags]   (DIR/bars.f64 from the indicators peer)\n", argv[0]);
    return 2;
  }
  g_dir = argv[1];
  if (!Start()) {
    std::fprintf(stderr, "bench_indicators: cannot load %s/bars.f64 or import Hexlow\n", g_dir.c_str());
    return 1;
  }
  for (const Statement& statement : kStatements)
    benchmark::RegisterBenchmark(statement.name, BM_Indicator, &statement)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  WriteAgreement();
  return 0;
}
