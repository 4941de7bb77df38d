// Indicators computed in one pass each, for the indicator formulas of Hexlow: building them from
// the element-wise functions would walk and allocate the whole series once per step. Each takes
// the valid part of its series (positions first_valid .. length-1) and, like every function of
// the module, drops the oldest positions that lack the history a value needs. Textbook forms:
// exponential averages seeded with the simple average of their first window, Wilder's averages
// for the RSI, the population deviation for the bands.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Functions.h"
#include "Smoothing.h"

#if defined(__x86_64__) || defined(__i386__)
#include <pmmintrin.h>
#endif

namespace quendle {

namespace {

// Running sums are recomputed from scratch this often so that rounding does not build up.
constexpr int kReanchor = 128;

PyObject* Tuple(std::initializer_list<ChartDataObject*> parts) {
  PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(parts.size()));
  Py_ssize_t i = 0;
  for (ChartDataObject* part : parts) {
    if (tuple) PyTuple_SET_ITEM(tuple, i++, reinterpret_cast<PyObject*>(part));
    else Py_XDECREF(part);
  }
  return tuple;
}

// A result of `count` positions after the `first` newest that carry no value; null on failure.
ChartDataObject* Result(long long count, int first) { return NewSeries(std::max(count, 0LL), first); }

bool AllMade(std::initializer_list<ChartDataObject*> parts) {
  bool all = true;
  for (ChartDataObject* part : parts) all = all && part;
  if (!all)
    for (ChartDataObject* part : parts) Py_XDECREF(part);
  return all;
}

// MACD's fast and slow averages (side by side) and its signal line.
struct MacdSmoothing {
  Smoothing<Pair> averages;
  Smoothing<double> signal;
};

// What MACD carries from bar to bar: the fast and slow averages and the signal line.
struct MacdLines {
  Pair averages;
  double signal;
};

struct MacdOutput {
  double *line, *signal, *histogram;
};

// MACD in blocks of four bars from position i down to the last whole block above fv - 1; returns
// the position after the last block. Step j of a block (position i - j) lies at index 3 - j, the
// order Four reads and writes.
int MacdBlocksPlain(const MacdSmoothing& smoothing, const double* x, int i, int fv, MacdLines& lines,
                    const MacdOutput& out) {
  Pair both = lines.averages;
  double eg = lines.signal;
  for (; i - 3 >= fv; i -= 4) {
    Pair pairs[4];
    double values[4], signals[4];
    both = smoothing.averages.Four(both, x + i, pairs + 3);
    for (int j = 0; j < 4; ++j) values[j] = pairs[j][0] - pairs[j][1];
    eg = smoothing.signal.Four(eg, values + 3, signals + 3);
    for (int j = 0; j < 4; j += 2) {
      const Pair value = {values[j], values[j + 1]}, signalValue = {signals[j], signals[j + 1]};
      StoreTwo(out.line + i - 3 + j, value);
      StoreTwo(out.signal + i - 3 + j, signalValue);
      StoreTwo(out.histogram + i - 3 + j, value - signalValue);
    }
  }
  lines = {both, eg};
  return i;
}

#if defined(__x86_64__) || defined(__i386__)
// The same blocks, bit for bit, with two instructions of SSE3 that the plain form spends several
// on: a bar's price comes to both lanes in its load (movddup), and each bar's fast minus slow comes
// from one horizontal subtraction of two bars' pairs, already in the order they are stored. The
// signal's first products then take two bars a multiplication. In AVX's encoding an operation
// leaves its operands in place, so no register is copied first. A block takes 54 instructions
// instead of 80 (the same arithmetic, 5 shuffles and 16 copies fewer): where other programs share
// the core or the memory bus, the instructions a bar are what the bars' time follows, and a plain
// loop's bar takes about as many.
__attribute__((target("avx"))) int MacdBlocksAvx(const MacdSmoothing& smoothing, const double* x, int i, int fv,
                                                   MacdLines& lines, const MacdOutput& out) {
  // Held in locals: the stores below could otherwise alias them, and they would be read again.
  const Pair k = smoothing.averages.k, a = smoothing.averages.a, a2 = smoothing.averages.a2,
             a3 = smoothing.averages.a3, a4 = smoothing.averages.a4;
  const Smoothing<double>& g = smoothing.signal;
  const double keep = g.a;
  const Pair take = {g.k, g.k}, keep21 = {g.a2, g.a}, keep43 = {g.a4, g.a3};
  double *const line = out.line, *const signal = out.signal, *const histogram = out.histogram;
  Pair y = lines.averages;
  double eg = lines.signal;
  for (; i - 3 >= fv; i -= 4) {
    // The parts of the block's four values that depend on its prices alone, as Four has them.
    const Pair p0 = k * (Pair)_mm_loaddup_pd(x + i);
    const Pair p1 = a * p0 + k * (Pair)_mm_loaddup_pd(x + i - 1);
    const Pair p2 = a * p1 + k * (Pair)_mm_loaddup_pd(x + i - 2);
    const Pair p3 = a * p2 + k * (Pair)_mm_loaddup_pd(x + i - 3);
    const Pair y0 = a * y + p0, y1 = a2 * y + p1, y2 = a3 * y + p2;
    y = a4 * y + p3;
    // {line at i - 1, line at i} and {line at i - 3, line at i - 2}.
    const Pair v10 = _mm_hsub_pd(y1, y0), v32 = _mm_hsub_pd(y, y2);
    const Pair t10 = take * v10, t32 = take * v32;
    const double q0 = t10[1], q1 = keep * q0 + t10[0], q2 = keep * q1 + t32[1], q3 = keep * q2 + t32[0];
    const Pair e = {eg, eg};
    const Pair s10 = keep21 * e + Pair{q1, q0}, s32 = keep43 * e + Pair{q3, q2};
    eg = s32[0];
    StoreTwo(line + i - 1, v10);
    StoreTwo(line + i - 3, v32);
    StoreTwo(signal + i - 1, s10);
    StoreTwo(signal + i - 3, s32);
    StoreTwo(histogram + i - 1, v10 - s10);
    StoreTwo(histogram + i - 3, v32 - s32);
  }
  lines = {y, eg};
  return i;
}

int MacdBlocks(const MacdSmoothing& smoothing, const double* x, int i, int fv, MacdLines& lines,
               const MacdOutput& out) {
  static const bool avx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return avx ? MacdBlocksAvx(smoothing, x, i, fv, lines, out) : MacdBlocksPlain(smoothing, x, i, fv, lines, out);
}
#else
int MacdBlocks(const MacdSmoothing& smoothing, const double* x, int i, int fv, MacdLines& lines,
               const MacdOutput& out) {
  return MacdBlocksPlain(smoothing, x, i, fv, lines, out);
}
#endif

}  // namespace

// rsi(x, n): Wilder's relative strength index, 0..100 (0 over a window without any change).
PyObject* Rsi(PyObject*, PyObject* args) {
  PyObject* o;
  int n;
  if (!PyArg_ParseTuple(args, "Oi", &o, &n) || !IsSeries(o) || n <= 0) return BadArgument();
  const ChartDataObject* s = AsSeries(o);
  const int len = s->length, fv = s->first_valid;
  const double* x = s->values;
  ChartDataObject* r = Result(static_cast<long long>(len) - n, fv);
  if (!r || len - n <= fv) return reinterpret_cast<PyObject*>(r);
  double gain = 0, loss = 0;
  for (int j = len - 2; j >= len - 1 - n; --j) {
    const double d = x[j] - x[j + 1];
    gain += d > 0 ? d : 0;
    loss += d < 0 ? -d : 0;
  }
  gain /= n;
  loss /= n;
  double* out = r->values;
  out[len - 1 - n] = gain + loss == 0 ? 0.0 : 100.0 * gain / (gain + loss);
  // Gain and loss side by side, without branches: (|d| + d) / 2 and (|d| - d) / 2 are exact (the
  // halving is in the smoothing's factor).
  const double keep = (n - 1.0) / n, take = 0.5 / n;
  const Smoothing<Pair> smooth(Pair{keep, keep}, Pair{take, take});
  Pair average = {gain, loss};
  int i = len - 2 - n;
  for (; i - 3 >= fv; i -= 4) {
    // Step j of the block (position i - j) at index 3 - j, the order Four reads and writes.
    Pair moves[4], averages[4];
    for (int j = 0; j < 4; ++j) {
      const double d = x[i - j] - x[i - j + 1], size = std::fabs(d);
      moves[3 - j] = Pair{size + d, size - d};
    }
    average = smooth.Four(average, moves + 3, averages + 3);
    // Two bars per division: positions i - 3 + j and i - 2 + j.
    for (int j = 0; j < 4; j += 2) {
      const Pair up = {averages[j][0], averages[j + 1][0]};
      const Pair total = up + Pair{averages[j][1], averages[j + 1][1]};
      const Pair index = 100.0 * up / total;
      StoreTwo(out + i - 3 + j, Pair{total[0] != 0 ? index[0] : 0.0, total[1] != 0 ? index[1] : 0.0});
    }
  }
  for (; i >= fv; --i) {
    const double d = x[i] - x[i + 1], size = std::fabs(d);
    average = smooth.Step(average, Pair{size + d, size - d});
    const double total = average[0] + average[1];
    out[i] = total != 0 ? 100.0 * average[0] / total : 0.0;
  }
  return reinterpret_cast<PyObject*>(r);
}

// macd(x, fast, slow, signal): (macd line, signal line, histogram).
PyObject* Macd(PyObject*, PyObject* args) {
  PyObject* o;
  int fast, slow, signal;
  if (!PyArg_ParseTuple(args, "Oiii", &o, &fast, &slow, &signal) || !IsSeries(o) || fast <= 0 || slow <= 0 ||
      signal <= 0)
    return BadArgument();
  const ChartDataObject* s = AsSeries(o);
  const int len = s->length, fv = s->first_valid;
  const int longest = std::max(fast, slow);
  ChartDataObject* line = Result(static_cast<long long>(len) - longest + 1, fv);
  ChartDataObject* sig = Result(static_cast<long long>(len) - longest - signal + 2, fv);
  ChartDataObject* hist = Result(static_cast<long long>(len) - longest - signal + 2, fv);
  if (!AllMade({line, sig, hist})) return nullptr;
  const int oldest = len - 1, count = len - fv;
  if (count >= longest) {
    const double* x = s->values;
    const double kf = 2.0 / (fast + 1.0), af = 1.0 - kf, ks = 2.0 / (slow + 1.0), as = 1.0 - ks;
    // Both averages start where the longer one has its first value.
    double ef = 0, es = 0;
    for (int j = oldest; j > oldest - fast; --j) ef += x[j];
    ef /= fast;
    for (int j = oldest - fast; j > oldest - longest; --j) ef = af * ef + kf * x[j];
    for (int j = oldest; j > oldest - slow; --j) es += x[j];
    es /= slow;
    for (int j = oldest - slow; j > oldest - longest; --j) es = as * es + ks * x[j];
    double* m = line->values;
    double *sg = sig->values, *h = hist->values;
    const int first = oldest - longest + 1;
    // The line alone until the signal's first window is full, then all three in one pass.
    const int seeded = first - signal + 1;
    double seed = 0;
    for (int i = first; i >= std::max(seeded, fv); --i) {
      if (i < first) {
        ef = af * ef + kf * x[i];
        es = as * es + ks * x[i];
      }
      seed += m[i] = ef - es;
    }
    if (seeded >= fv) {
      const double kg = 2.0 / (signal + 1.0);
      const MacdSmoothing smoothing{Smoothing<Pair>(Pair{af, as}, Pair{kf, ks}), Smoothing<double>(1.0 - kg, kg)};
      MacdLines lines{{ef, es}, seed / signal};
      sg[seeded] = lines.signal;
      h[seeded] = m[seeded] - lines.signal;
      const MacdOutput out{m, sg, h};
      int i = MacdBlocks(smoothing, x, seeded - 1, fv, lines, out);
      for (; i >= fv; --i) {
        lines.averages = smoothing.averages.Step(lines.averages, x[i]);
        const double mv = lines.averages[0] - lines.averages[1];
        lines.signal = smoothing.signal.Step(lines.signal, mv);
        m[i] = mv;
        sg[i] = lines.signal;
        h[i] = mv - lines.signal;
      }
    }
  }
  return Tuple({line, sig, hist});
}

// bbands(x, n, k): (middle, upper, lower) = the simple average and it plus and minus k times the
// population deviation of each window.
PyObject* Bbands(PyObject*, PyObject* args) {
  PyObject* o;
  int n;
  double width;
  if (!PyArg_ParseTuple(args, "Oid", &o, &n, &width) || !IsSeries(o) || n <= 0) return BadArgument();
  const ChartDataObject* s = AsSeries(o);
  const int len = s->length, fv = s->first_valid;
  const long long count = static_cast<long long>(len) - n + 1;
  ChartDataObject* mid = Result(count, fv);
  ChartDataObject* up = Result(count, fv);
  ChartDataObject* down = Result(count, fv);
  if (!AllMade({mid, up, down})) return nullptr;
  if (len - fv >= n) {
    const double* x = s->values;
    double *m = mid->values, *u = up->values, *d = down->values;
    // Sums of the window taken about a reference value near it, which keeps the variance exact
    // to rounding however far the prices lie from 0.
    const double inv = 1.0 / n;
    double ref = 0, sum = 0, squares = 0;
    int sinceAnchor = kReanchor;
    // The mean and variance at position i, the sums slid from position i + 1.
    auto bar = [&](int i, double& mean, double& variance) {
      if (sinceAnchor++ == kReanchor) {
        sinceAnchor = 1;
        ref = x[i];
        sum = squares = 0;
        for (int j = i; j < i + n; ++j) {
          const double y = x[j] - ref;
          sum += y;
          squares += y * y;
        }
      } else {
        const double in = x[i] - ref, out = x[i + n] - ref;
        sum += in - out;
        squares += in * in - out * out;
      }
      mean = sum * inv;
      variance = squares * inv - mean * mean;
    };
    // Two neighbouring bars at a time share the square root and the stores.
    int i = len - n;
    for (; i - 1 >= fv; i -= 2) {
      double newerMean, newerVariance, olderMean, olderVariance;
      bar(i, olderMean, olderVariance);
      const double olderRef = ref;
      bar(i - 1, newerMean, newerVariance);
      const Pair deviation = Sqrt(AtLeastZero(Pair{newerVariance, olderVariance}));
      const Pair middle = Pair{ref, olderRef} + Pair{newerMean, olderMean};
      const Pair upper = middle + width * deviation, lower = middle - width * deviation;
      StoreTwo(m + i - 1, middle);
      StoreTwo(u + i - 1, upper);
      StoreTwo(d + i - 1, lower);
    }
    if (i >= fv) {
      double mean, variance;
      bar(i, mean, variance);
      const double deviation = Sqrt(AtLeastZero(variance));
      m[i] = ref + mean;
      u[i] = m[i] + width * deviation;
      d[i] = m[i] - width * deviation;
    }
  }
  return Tuple({mid, up, down});
}

namespace {

// The last `size` values of a sliding window: Slide gives the value that leaves. The usual sizes
// (1 and 3) are known when compiling and kept in named values, which every compiler keeps in
// registers (an array may live on the stack, each step waiting for its own stores).
template <int Size>
struct Window;

template <>
struct Window<1> {
  explicit Window(int) {}
  double Slide(double in) {
    const double out = v;
    v = in;
    return out;
  }
  // The sum of the window, added afresh: no running sum carried from bar to bar.
  double Sum() const { return v; }
  double v = 0;
};

template <>
struct Window<3> {
  explicit Window(int) {}
  double Slide(double in) {
    const double out = v0;
    v0 = v1;
    v1 = v2;
    v2 = in;
    return out;
  }
  double Sum() const { return v0 + v1 + v2; }
  double v0 = 0, v1 = 0, v2 = 0;
};

template <>
struct Window<0> {
  explicit Window(int size) : values(static_cast<std::size_t>(size), 0.0) {}
  double Slide(double in) {
    const double out = values[at];
    values[at] = in;
    if (++at == values.size()) at = 0;
    return out;
  }
  std::vector<double> values;
  std::size_t at = 0;
};

// The highest high and lowest low of each window of n bars by van Herk / Gil-Werman: within blocks
// of n bars, running extremes from the block's newest end backwards and from its oldest end
// forwards; a window spans the end of one block and the start of the next, and its extreme is the
// larger of the backward value at its oldest bar and the forward value at its newest, one
// comparison a bar. Block by block, so the running values stay in a buffer of two blocks.
// Fast %K of each window is averaged over k bars (slow %K) and that over d bars (%D), written at
// the window's newest bar; the averaging windows start with zeros, so the first sums subtract
// nothing. t counts bars from the oldest: h[-t].
// The blocks before every window of %D is full take the checks of the first windows; the others
// run without them, two bars a step sharing one division.
template <int K, int D>
void StochLines(const double* h, const double* l, const double* c, int count, int n, int k, int d, double* outK,
                double* outD) {
  thread_local std::vector<double> scratch;
  // Each buffer holds a block's backward extremes and, past them, the extremes of no bars: the
  // window that is a whole block reads them beside the block's forward extremes, which stand.
  const std::size_t stride = static_cast<std::size_t>(n) + 1;
  scratch.resize(4 * stride);
  double *hiBack = scratch.data(), *loBack = hiBack + stride, *hiBefore = loBack + stride, *loBefore = hiBefore + stride;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  hiBack[n] = hiBefore[n] = -kInfinity;
  loBack[n] = loBefore[n] = kInfinity;
  Window<K> fast(k);
  Window<D> slow(d);
  double sumK = 0, sumD = 0;
  const double invK = 1.0 / k, invD = 1.0 / d;
  // From this bar on every window of %K and %D is full.
  const long long steady = static_cast<long long>(n) + k + d - 3;
  const auto fastK = [&](double hh, double ll, int t) {
    const double range = hh - ll;
    return range != 0 ? 100.0 * (c[-t] - ll) / range : 0.0;
  };
  const auto slideK = [&](double fk) {
    if constexpr (K > 0) {
      fast.Slide(fk);
      sumK = fast.Sum();
    } else {
      sumK += fk - fast.Slide(fk);
    }
    return sumK * invK;
  };
  const auto slideD = [&](double valueK) {
    if constexpr (D > 0) {
      slow.Slide(valueK);
      sumD = slow.Sum();
    } else {
      sumD += valueK - slow.Slide(valueK);
    }
    return sumD * invD;
  };
  for (int begin = 0; begin < count; begin += n) {
    const int end = std::min(count, begin + n);
    // This block's backward extremes: the oldest parts of the next block's windows.
    double hi = h[-(end - 1)], lo = l[-(end - 1)];
    hiBack[end - 1 - begin] = hi;
    loBack[end - 1 - begin] = lo;
    for (int t = end - 2; t >= begin; --t) {
      hi = h[-t] > hi ? h[-t] : hi;
      lo = l[-t] < lo ? l[-t] : lo;
      hiBack[t - begin] = hi;
      loBack[t - begin] = lo;
    }
    hi = h[-begin];
    lo = l[-begin];
    if (begin < steady) {
      for (int t = begin; t < end; ++t) {
        hi = h[-t] > hi ? h[-t] : hi;
        lo = l[-t] < lo ? l[-t] : lo;
        const long long u = static_cast<long long>(t) - n + 1;  // the window's oldest bar
        if (u < 0) continue;
        const double a = hiBefore[t - begin + 1], x = loBefore[t - begin + 1];
        const double valueK = slideK(fastK(a > hi ? a : hi, x < lo ? x : lo, t));
        if (u < k - 1) continue;
        outK[-t] = valueK;
        const double valueD = slideD(valueK);
        if (u - (k - 1) >= d - 1) outD[-t] = valueD;
      }
    } else {
      int t = begin;
      for (; t + 1 < end; t += 2) {
        hi = h[-t] > hi ? h[-t] : hi;
        lo = l[-t] < lo ? l[-t] : lo;
        const double a = hiBefore[t - begin + 1], x = loBefore[t - begin + 1];
        const double hh = a > hi ? a : hi, ll = x < lo ? x : lo;
        hi = h[-t - 1] > hi ? h[-t - 1] : hi;
        lo = l[-t - 1] < lo ? l[-t - 1] : lo;
        const double a1 = hiBefore[t - begin + 2], x1 = loBefore[t - begin + 2];
        const Pair highest{hh, a1 > hi ? a1 : hi}, lowest{ll, x1 < lo ? x1 : lo};
        const Pair range = highest - lowest;
        const Pair fk = KeepWhere(range != Pair{0.0, 0.0}, 100.0 * (Pair{c[-t], c[-t - 1]} - lowest) / range);
        const double olderK = slideK(fk[0]), olderD = slideD(olderK);
        const double newerK = slideK(fk[1]), newerD = slideD(newerK);
        StoreTwo(outK - t - 1, Pair{newerK, olderK});
        StoreTwo(outD - t - 1, Pair{newerD, olderD});
      }
      if (t < end) {
        hi = h[-t] > hi ? h[-t] : hi;
        lo = l[-t] < lo ? l[-t] : lo;
        const double a = hiBefore[t - begin + 1], x = loBefore[t - begin + 1];
        const double valueK = slideK(fastK(a > hi ? a : hi, x < lo ? x : lo, t));
        outK[-t] = valueK;
        outD[-t] = slideD(valueK);
      }
    }
    std::swap(hiBack, hiBefore);
    std::swap(loBack, loBefore);
  }
}

}  // namespace

// stoch(high, low, close, n, k, d): (slow %K, %D): %K over n bars averaged over k bars, and its
// average over d bars; 0 where the window's range is 0.
PyObject* Stoch(PyObject*, PyObject* args) {
  PyObject *oh, *ol, *oc;
  int n, k, d;
  if (!PyArg_ParseTuple(args, "OOOiii", &oh, &ol, &oc, &n, &k, &d) || !IsSeries(oh) || !IsSeries(ol) ||
      !IsSeries(oc) || n <= 0 || k <= 0 || d <= 0)
    return BadArgument();
  const ChartDataObject *sh = AsSeries(oh), *sl = AsSeries(ol), *sc = AsSeries(oc);
  const int len = std::min({sh->length, sl->length, sc->length});
  const int fv = std::max({sh->first_valid, sl->first_valid, sc->first_valid});
  ChartDataObject* slowK = Result(static_cast<long long>(len) - n - k + 2, fv);
  ChartDataObject* slowD = Result(static_cast<long long>(len) - n - k - d + 3, fv);
  if (!AllMade({slowK, slowD})) return nullptr;
  const int count = len - fv;  // the valid part, newest at position fv
  if (count >= static_cast<long long>(n) + k - 1) {
    const double *h = sh->values + len - 1, *l = sl->values + len - 1, *c = sc->values + len - 1;
    double *outK = slowK->values + len - 1, *outD = slowD->values + len - 1;
    // The usual averages (1 or 3 bars) keep their windows in registers.
    if (k == 3 && d == 3) StochLines<3, 3>(h, l, c, count, n, k, d, outK, outD);
    else if (k == 3 && d == 1) StochLines<3, 1>(h, l, c, count, n, k, d, outK, outD);
    else if (k == 1 && d == 1) StochLines<1, 1>(h, l, c, count, n, k, d, outK, outD);
    else StochLines<0, 0>(h, l, c, count, n, k, d, outK, outD);
  }
  return Tuple({slowK, slowD});
}

}  // namespace quendle
