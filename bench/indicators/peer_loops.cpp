// The indicators peer's own loops (its plain C++ loops and, when built with -DWITH_TALIB, TA-Lib C)
// as a shared object that bench_indicators loads, so that ours and the peer's run in one process,
// call by call, under the same machine conditions. compare.sh builds it from the peer's source,
// unchanged, with the peer's compiler flags:
//
//   g++ -O2 -std=c++17 -shared -fPIC -DPEER_SOURCE='"<peer>/indicators_bench.cpp"' peer_loops.cpp
//
// Each case writes into output arrays allocated and touched once, as in the peer's own program.
#define main indicators_peer_main
#include PEER_SOURCE
#undef main

namespace {

struct PeerCase {
  const char* impl;  // "cpp" (the plain loop) or "talib-c"
  const char* indicator;
  std::function<void()> run;
};

std::vector<PeerCase> g_cases;
std::vector<Vec> g_outputs;
std::vector<uint8_t> g_crossed;

double* Output(size_t n) {
  g_outputs.emplace_back(n, NaN);
  return g_outputs.back().data();
}

}  // namespace

// The bars (oldest first), kept by the caller for as long as the cases run.
extern "C" __attribute__((visibility("default"))) int peer_setup(const double* H, const double* L, const double* C,
                                                                 size_t N) {
  if (N < 64) return 0;
  g_cases.clear();
  g_outputs.clear();
  g_outputs.reserve(32);
  double *s20 = Output(N), *e20 = Output(N), *r14 = Output(N), *m = Output(N), *sg = Output(N), *hs = Output(N);
  double *bm = Output(N), *bu = Output(N), *bl = Output(N), *sk = Output(N), *sd = Output(N);
  double *w1 = Output(N), *w2 = Output(N), *w3 = Output(N), *w4 = Output(N);
  g_crossed.assign(N, 0);
  uint8_t* crossed = g_crossed.data();
  sma(C, N, 20, s20);  // the crossing works on a given SMA20, as in the peer's program
  g_cases = {
      {"cpp", "SMA(20)", [=] { sma(C, N, 20, s20); }},
      {"cpp", "EMA(20)", [=] { ema(C, N, 20, e20); }},
      {"cpp", "RSI(14)", [=] { rsi(C, N, 14, r14); }},
      {"cpp", "MACD(12,26,9)", [=] { macd(C, N, m, sg, hs); }},
      {"cpp", "BBANDS(20,2)", [=] { bbands(C, N, 20, 2.0, bm, bu, bl); }},
      {"cpp", "STOCH(14,3,3)", [=] { stoch(H, L, C, N, 14, sk, sd, w1, w2, w3, w4); }},
      {"cpp", "CROSS(close,SMA20)", [=] { cross(C, s20, N, 20, crossed); }},
  };
#ifdef WITH_TALIB
  TA_Initialize();
  double *ts = Output(N), *te = Output(N), *tr = Output(N), *tm = Output(N), *tsg = Output(N), *th = Output(N);
  double *tbu = Output(N), *tbm = Output(N), *tbl = Output(N), *tk = Output(N), *td = Output(N);
  const int E = static_cast<int>(N) - 1;
  auto check = [](TA_RetCode rc) {
    if (rc != TA_SUCCESS) std::abort();
  };
  static int beg = 0, nb = 0;
  g_cases.push_back({"talib-c", "SMA(20)", [=] { check(TA_SMA(0, E, C, 20, &beg, &nb, ts + TA_SMA_Lookback(20))); }});
  g_cases.push_back({"talib-c", "EMA(20)", [=] { check(TA_EMA(0, E, C, 20, &beg, &nb, te + TA_EMA_Lookback(20))); }});
  g_cases.push_back({"talib-c", "RSI(14)", [=] { check(TA_RSI(0, E, C, 14, &beg, &nb, tr + TA_RSI_Lookback(14))); }});
  g_cases.push_back({"talib-c", "MACD(12,26,9)", [=] {
                       const int lb = TA_MACD_Lookback(12, 26, 9);
                       check(TA_MACD(0, E, C, 12, 26, 9, &beg, &nb, tm + lb, tsg + lb, th + lb));
                     }});
  g_cases.push_back({"talib-c", "BBANDS(20,2)", [=] {
                       const int lb = TA_BBANDS_Lookback(20, 2.0, 2.0, TA_MAType_SMA);
                       check(TA_BBANDS(0, E, C, 20, 2.0, 2.0, TA_MAType_SMA, &beg, &nb, tbu + lb, tbm + lb, tbl + lb));
                     }});
  g_cases.push_back({"talib-c", "STOCH(14,3,3)", [=] {
                       const int lb = TA_STOCH_Lookback(14, 3, TA_MAType_SMA, 3, TA_MAType_SMA);
                       check(TA_STOCH(0, E, H, L, C, 14, 3, TA_MAType_SMA, 3, TA_MAType_SMA, &beg, &nb, tk + lb,
                                      td + lb));
                     }});
#endif
  // Touch every output once, so no timed call pays for first-touch page faults.
  for (PeerCase& c : g_cases) c.run();
  return static_cast<int>(g_cases.size());
}

// The case that computes `indicator` with `impl`, or -1.
extern "C" __attribute__((visibility("default"))) int peer_find(const char* impl, const char* indicator) {
  for (size_t i = 0; i < g_cases.size(); ++i)
    if (!std::strcmp(g_cases[i].impl, impl) && !std::strcmp(g_cases[i].indicator, indicator))
      return static_cast<int>(i);
  return -1;
}

extern "C" __attribute__((visibility("default"))) void peer_run(int i) { g_cases[static_cast<size_t>(i)].run(); }
