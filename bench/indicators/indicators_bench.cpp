// The analysis module's indicators on the bars of the indicators peer (../shared/peers/indicators),
// called from Python through the module as a chart formula calls them: each benchmark runs one
// compiled statement such as "r = rsi(c, 14)" in an embedded interpreter, over series of 1,000,000
// bars, newest first. After the timings the program compares every output with the peer's
// long-double reference (written by the peer's C++ program into DIR/out/reference) on every bar,
// first bars included, and writes DIR/agreement-ours.tsv.
//
// With --peer=LIB (the peer's loops as a shared object, built by compare.sh from peer_loops.cpp)
// it runs rounds instead: in every round and for every indicator, ours, the peer's plain loop and
// TA-Lib C take turns call by call (each following each of the others equally often), so that all
// three meet the same machine conditions; each round reports the three medians of wall time
// (counters ours_ms, plain_ms, talib_ms), of the thread's processor time (ours_cpu_ms, ...) and how
// many calls waited for a processor (ours_waited, ...).
//
//   bench_indicators DIR [--peer=LIB] [--rounds=R] [--calls=K] [--log=PATH] [benchmark flags]
//   (--log: every call's indicator, implementation, wall and processor time in ms, one a line)
//   (DIR holds bars.f64; see compare.sh)
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <chrono>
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
std::vector<double> g_columns;  // the bars file: open, high, low, close, volume, oldest first

// The peer's loops, when loaded.
struct Peer {
  int (*setup)(const double*, const double*, const double*, std::size_t) = nullptr;
  int (*find)(const char*, const char*) = nullptr;
  void (*run)(int) = nullptr;
} g_peer;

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
  std::vector<double>& bars = g_columns;
  bars.resize(g_bars * 5);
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

// ---- ours beside the peer's loops, in one process ----

bool LoadPeer(const std::string& path) {
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "bench_indicators: %s\n", dlerror());
    return false;
  }
  g_peer.setup = reinterpret_cast<decltype(g_peer.setup)>(dlsym(lib, "peer_setup"));
  g_peer.find = reinterpret_cast<decltype(g_peer.find)>(dlsym(lib, "peer_find"));
  g_peer.run = reinterpret_cast<decltype(g_peer.run)>(dlsym(lib, "peer_run"));
  if (!g_peer.setup || !g_peer.find || !g_peer.run) return false;
  const double* columns = g_columns.data();
  return g_peer.setup(columns + g_bars, columns + 2 * g_bars, columns + 3 * g_bars, g_bars) > 0;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

int g_calls = 15;
FILE* g_log = nullptr;  // --log=PATH: every call's wall and processor time

// The calling thread's processor time: on a loaded machine a call's wall time also holds the time
// it waited for a processor, which says more about the scheduler than about the code.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The order of the turns, repeated: every implementation follows each of the others equally often
// and never itself, so none meets more often than another the machine as a given one leaves it (its
// caches, or a processor just taken back after the long TA-Lib call). The rotation used before put
// ours after TA-Lib in two of three calls and the plain loop before it. Any three turns in a row from
// the start hold each implementation once; without TA-Lib, ours and the loop alternate.
constexpr int kTurns[6] = {0, 1, 2, 0, 2, 1};

// A call whose wall time passes its processor time by more than this waited for a processor.
constexpr double kWaitedMs = 0.2;

const char* const kNames[3] = {"ours", "plain", "talib"};

// One round of one indicator: `g_calls` calls of each implementation, taking turns.
void BM_Round(benchmark::State& state, const Statement* statement) {
  PyObject* code = Py_CompileString(statement->code, "<bench>", Py_file_input);
  if (!code) {
    PyErr_Print();
    state.SkipWithError("does not compile");
    return;
  }
  // 0 is ours; the others are the peer's cases, -1 where the peer lacks the indicator.
  const int cases[3] = {0, g_peer.find("cpp", statement->name), g_peer.find("talib-c", statement->name)};
  std::vector<double> ms[3], cpu[3];
  int waited[3] = {0, 0, 0};
  bool failed = false;
  for (auto _ : state) {
    for (int turn = 0; turn < 3 * g_calls && !failed; ++turn) {
      const int which = kTurns[turn % 6];
      if (which > 0 && cases[which] < 0) continue;
      const double cpuStart = ThreadCpuMs();
      const auto start = std::chrono::steady_clock::now();
      if (which == 0) {
        PyObject* done = PyEval_EvalCode(code, g_namespace, g_namespace);
        if (!done) {
          PyErr_Print();
          failed = true;
          break;
        }
        Py_DECREF(done);
      } else {
        g_peer.run(cases[which]);
      }
      const auto stop = std::chrono::steady_clock::now();
      ms[which].push_back(std::chrono::duration<double, std::milli>(stop - start).count());
      cpu[which].push_back(ThreadCpuMs() - cpuStart);
      if (ms[which].back() - cpu[which].back() > kWaitedMs) ++waited[which];
      if (g_log)
        std::fprintf(g_log, "%s\t%s\t%.4f\t%.4f\n", statement->name, kNames[which], ms[which].back(), cpu[which].back());
    }
    state.SetIterationTime(Median(ms[0]) / 1000.0);
  }
  Py_DECREF(code);
  if (failed || ms[0].empty()) {
    state.SkipWithError("the statement failed");
    return;
  }
  for (int which = 0; which < 3; ++which) {
    if (ms[which].empty()) continue;
    state.counters[std::string(kNames[which]) + "_ms"] = Median(ms[which]);
    state.counters[std::string(kNames[which]) + "_cpu_ms"] = Median(cpu[which]);
    state.counters[std::string(kNames[which]) + "_waited"] = waited[which];
  }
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

// Outputs whose first value comes at another bar than the peer's by their definition, and the bar
// by which ours agrees on every later bar (`agrees`, counted from the reference's first value):
// - ours seeds the exponential average with the oldest bar, the peer with the mean of its first
//   20 bars, so ours has values from bar 0 and differs until the seed's weight has faded ((19/21)^n:
//   under 1e-12 of the prices after 276 bars; agreeing from bar 193 on the peer's data);
// - a crossing needs the average on the bar before, which ours has from bar 20; the peer writes
//   "no crossing" from bar 0.
struct OtherStart {
  const char* output;
  std::size_t ours;
  std::size_t agrees;
};
constexpr OtherStart kOtherStarts[] = {{"ema20", 0, 300}, {"cross", 20, 20}};

const OtherStart* FindOtherStart(const char* output) {
  for (const OtherStart& other : kOtherStarts)
    if (std::strcmp(other.output, output) == 0) return &other;
  return nullptr;
}

// Running sums over a million bars of prices near 100 stay within 1e-11 of the reference.
constexpr double kTolerance = 1e-9;

// Compares every bar of ours with the reference (oldest is bar 0): ours must give its first value
// at the reference's first bar (or where its definition says, kOtherStarts) and agree from there on
// every bar (or from where its seed has faded). Writes the largest difference from the bar where
// they agree on, both first bars and that bar. False when ours has no such output, starts at
// another bar or differs by more than rounding: then the timings measured something else than
// the indicator.
bool Compare(FILE* out, const char* output, const char* expression, const char* reference) {
  PyObject* value = PyRun_String(expression, Py_eval_input, g_namespace, g_namespace);
  const std::vector<double> want = ReadReference(reference);
  if (!value || want.size() != g_bars || Py_TYPE(value)->tp_name != std::string(quendle::kTypeName)) {
    PyErr_Clear();
    Py_XDECREF(value);
    std::fprintf(out, "%s\t-\t-\t-\t-\n", output);
    std::fprintf(stderr, "bench_indicators: no %s to compare with the reference\n", output);
    return false;
  }
  const auto* s = reinterpret_cast<const ChartDataObject*>(value);
  const std::size_t length = static_cast<std::size_t>(std::max(0, s->length));
  const std::size_t oursFirst = g_bars - std::min(length, g_bars);
  std::size_t wantFirst = 0;
  while (wantFirst < g_bars && std::isnan(want[wantFirst])) ++wantFirst;
  auto ours = [&](std::size_t bar) { return bar < oursFirst ? NAN : s->values[g_bars - 1 - bar]; };
  auto differs = [&](std::size_t bar) {
    const double mine = ours(bar);
    if (std::isnan(want[bar])) return false;
    return std::isnan(mine) || quendle::IsMissing(mine) || !(std::fabs(mine - want[bar]) <= kTolerance);
  };
  // The bar from which every later bar agrees.
  std::size_t agreeFrom = g_bars;
  while (agreeFrom > wantFirst && !differs(agreeFrom - 1)) --agreeFrom;
  double worst = 0;
  for (std::size_t bar = agreeFrom; bar < g_bars; ++bar)
    if (!std::isnan(want[bar])) worst = std::max(worst, std::fabs(ours(bar) - want[bar]));
  std::fprintf(out, "%s\t%g\t%zu\t%zu\t%zu\n", output, worst, oursFirst, wantFirst, agreeFrom);
  Py_DECREF(value);
  const OtherStart* other = FindOtherStart(output);
  const std::size_t startWanted = other ? other->ours : wantFirst;
  const std::size_t agreeWanted = other ? wantFirst + other->agrees : wantFirst;
  if (length == 0 || oursFirst != startWanted) {
    std::fprintf(stderr, "bench_indicators: %s starts at bar %zu, the reference at bar %zu (%zu wanted)\n", output,
                 oursFirst, wantFirst, startWanted);
    return false;
  }
  if (agreeFrom > agreeWanted) {
    std::fprintf(stderr, "bench_indicators: %s differs from the reference at bar %zu (by %g)\n", output,
                 agreeFrom - 1, std::fabs(ours(agreeFrom - 1) - want[agreeFrom - 1]));
    return false;
  }
  return true;
}

bool WriteAgreement() {
  FILE* out = std::fopen((g_dir + "/agreement-ours.tsv").c_str(), "w");
  if (!out) return false;
  bool agrees = true;
  std::fprintf(out, "# output\tmax |ours - reference| where they agree\tour first bar\tthe reference's first bar\tagree from bar\n");
  agrees &= Compare(out, "sma20", "ma(c, 20)", "sma20");
  agrees &= Compare(out, "ema20", "ema(c, 20)", "ema20");
  agrees &= Compare(out, "rsi14", "rsi(c, 14)", "rsi14");
  agrees &= Compare(out, "macd", "macd(c, 12, 26, 9)[0]", "macd");
  agrees &= Compare(out, "macd_signal", "macd(c, 12, 26, 9)[1]", "macd_signal");
  agrees &= Compare(out, "macd_hist", "macd(c, 12, 26, 9)[2]", "macd_hist");
  agrees &= Compare(out, "bb_mid", "bbands(c, 20, 2.0)[0]", "bb_mid");
  agrees &= Compare(out, "bb_upper", "bbands(c, 20, 2.0)[1]", "bb_upper");
  agrees &= Compare(out, "bb_lower", "bbands(c, 20, 2.0)[2]", "bb_lower");
  agrees &= Compare(out, "stoch_k", "stoch(h, l, c, 14, 3, 3)[0]", "stoch_k");
  agrees &= Compare(out, "stoch_d", "stoch(h, l, c, 14, 3, 3)[1]", "stoch_d");
  agrees &= Compare(out, "cross", "cross(c, s20)", "cross");
  std::fclose(out);
  return agrees;
}

// Takes --NAME=VALUE out of the arguments; null when absent.
const char* TakeOption(int& argc, char** argv, const char* name) {
  const std::size_t length = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, length) != 0 || argv[i][length] != '=') continue;
    const char* value = argv[i] + length + 1;
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return value;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const char* peer = TakeOption(argc, argv, "--peer");
  const char* rounds = TakeOption(argc, argv, "--rounds");
  const char* calls = TakeOption(argc, argv, "--calls");
  const char* log = TakeOption(argc, argv, "--log");
  benchmark::Initialize(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s DIR [--peer=LIB] [--rounds=R] [--calls=K] [--log=PATH] [benchmark flags]"
                 "   (DIR/bars.f64 from the indicators peer)\n",
                 argv[0]);
    return 2;
  }
  g_dir = argv[1];
  if (!Start()) {
    std::fprintf(stderr, "bench_indicators: cannot load %s/bars.f64 or import Hexlow\n", g_dir.c_str());
    return 1;
  }
  if (peer) {
    if (!LoadPeer(peer)) {
      std::fprintf(stderr, "bench_indicators: the peer's loops in %s do not load\n", peer);
      return 1;
    }
    const int roundCount = rounds ? std::max(1, std::atoi(rounds)) : 7;
    if (calls) g_calls = std::max(1, std::atoi(calls));
    if (log && !(g_log = std::fopen(log, "w"))) {
      std::fprintf(stderr, "bench_indicators: cannot write %s\n", log);
      return 1;
    }
    for (int round = 1; round <= roundCount; ++round)
      for (const Statement& statement : kStatements)
        benchmark::RegisterBenchmark((std::string(statement.name) + "/round:" + std::to_string(round)).c_str(), BM_Round,
                                     &statement)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
  } else {
    for (const Statement& statement : kStatements)
      benchmark::RegisterBenchmark(statement.name, BM_Indicator, &statement)->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_log) std::fclose(g_log);
  return WriteAgreement() ? 0 : 1;
}
