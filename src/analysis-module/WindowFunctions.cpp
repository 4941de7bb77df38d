// Window and indicator functions. A window of n bars at position i covers positions i .. i+n-1
// (the bar and the n-1 older ones); recursive computations start at the oldest position and move
// towards position 0. Window lengths that would reach outside the series give an empty result.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "Functions.h"
#include "Smoothing.h"
#include "StopPoll.h"

namespace quendle {

namespace {

PyObject* Empty() { return reinterpret_cast<PyObject*>(NewEmpty()); }
PyObject* Done(ChartDataObject* r) { return reinterpret_cast<PyObject*>(r); }
// A result given up when its run was stopped (the error is set).
PyObject* Dropped(ChartDataObject* r) {
  Py_DECREF(r);
  return nullptr;
}

// Parses a series and an integer (optional when `optional`); null after raising the error.
const ChartDataObject* SeriesAndInt(PyObject* args, const char* format, int& n) {
  PyObject* x;
  if (!PyArg_ParseTuple(args, format, &x, &n) || !IsSeries(x)) return nullptr;
  return AsSeries(x);
}

const ChartDataObject* OneSeries(PyObject* args) {
  PyObject* x;
  if (!PyArg_ParseTuple(args, "O", &x) || !IsSeries(x)) return nullptr;
  return AsSeries(x);
}

// A series computed from the oldest bar towards position 0: the oldest bar gets seed(i), each newer
// bar step(i); both may carry state from bar to bar in what they capture.
template <class Seed, class Step>
PyObject* FromOldest(const ChartDataObject* s, Seed seed, Step step) {
  const int len = s->length, fv = s->first_valid;
  if (len == 0) return Empty();
  ChartDataObject* r = NewSeries(len, fv);
  if (!r) return nullptr;
  double* out = r->values;
  out[len - 1] = seed(len - 1);
  for (int i = len - 2; i >= fv; --i) out[i] = step(i);
  return Done(r);
}

// The best element of every window of n bars, in one pass from the oldest bar. A short window is
// looked through whole, which costs less than keeping a queue. For a longer one a queue holds,
// oldest first, the positions that may still be the best of a window, each strictly better than
// every newer one behind it (a newer element as good as an older one takes its place, since of
// equal elements a window gives its newest), so that each bar costs the same however long the
// window. An element that compares as nothing (NaN) is never better than another, so it is the
// best only of the window whose newest bar it is. The queue is a ring of a power of two above the
// most positions a window holds.
template <class Better>
class WindowBest {
 public:
  WindowBest(const double* x, int length, int n, int count, Better better)
      : m_x(x), m_length(length), m_n(n), m_better(better) {
    if (n <= kScanned) return;
    const unsigned long long most = static_cast<unsigned long long>(std::max(std::min(n, count), 1));
    while (m_mask < most) m_mask = m_mask * 2 + 1;
    m_queue.reset(new (std::nothrow) int[m_mask + 1]);
  }

  // False (with MemoryError) when the queue could not be made.
  bool Ready() const {
    if (m_queue || m_n <= kScanned) return true;
    PyErr_NoMemory();
    return false;
  }

  // Takes position p, one newer than the last one taken; gives the position of the best element
  // of the window p .. p + n - 1 (any position while the window reaches past the series).
  int Take(int p) {
    if (m_n <= kScanned) return Scanned(p);
    const double v = m_x[p];
    const bool comparable = v == v;
    if (comparable) {
      while (m_tail != m_head && !m_better(m_x[At(m_tail - 1)], v)) --m_tail;
      At(m_tail++) = p;
    }
    while (m_tail != m_head && At(m_head) - p >= m_n) ++m_head;
    return comparable ? At(m_head) : p;
  }

 private:
  static constexpr int kScanned = 16;

  int Scanned(int p) const {
    if (m_length - p < m_n) return p;
    int at = p;
    for (int j = p + 1; j < p + m_n; ++j)
      if (m_better(m_x[j], m_x[at])) at = j;
    return at;
  }

  int& At(unsigned long long k) const { return m_queue[k & m_mask]; }

  const double* m_x;
  int m_length;
  int m_n;
  Better m_better;
  unsigned long long m_mask = 1;
  std::unique_ptr<int[]> m_queue;
  unsigned long long m_head = 0, m_tail = 0;
};

// A result of the windows of n bars (n > 0) that the series holds whole: step(p) is called for every
// position from the oldest on (so that window queues take each), and its value is kept where the
// window p .. p + n - 1 is whole.
template <class Step>
PyObject* WholeWindows(const ChartDataObject* s, int n, Step step) {
  const int len = s->length, fv = s->first_valid;
  ChartDataObject* r = NewSeries(static_cast<long long>(len) - n + 1, fv);
  if (!r || len - n < fv) return Done(r);
  for (int p = len - 1; p >= fv; --p) {
    const double v = step(p);
    if (p <= len - n) r->values[p] = v;
  }
  return Done(r);
}

// The smallest (lowest) or largest element of each window; n = 0 runs from the oldest bar.
template <class Better>
PyObject* Extreme(PyObject* args, Better better) {
  int n = 0;
  const ChartDataObject* s = SeriesAndInt(args, "O|i", n);
  if (!s) return BadArgument();
  const double* x = s->values;
  if (n < 0 || s->length == 0) return Empty();
  if (n == 0) {
    double best = 0;
    return FromOldest(
        s, [&](int i) { return best = x[i]; }, [&](int i) { return best = better(x[i], best) ? x[i] : best; });
  }
  WindowBest<Better> best(x, s->length, n, s->length - s->first_valid, better);
  if (!best.Ready()) return nullptr;
  return WholeWindows(s, n, [&](int p) { return x[best.Take(p)]; });
}

// Where the best element lies from the bar: over the whole history (n < 0) or a window.
template <class Better>
PyObject* BarsSinceBest(const ChartDataObject* s, Better better) {
  const double* x = s->values;
  double best = 0;
  int count = 0;
  return FromOldest(
      s,
      [&](int i) {
        best = x[i];
        return 0.0;
      },
      [&](int i) {
        if (better(x[i], best)) {
          best = x[i];
          count = 0;
        } else {
          ++count;
        }
        return static_cast<double>(count);
      });
}

template <class Better>
PyObject* WindowBestBars(PyObject* args, Better better) {
  int n;
  const ChartDataObject* s = SeriesAndInt(args, "Oi", n);
  if (!s) return BadArgument();
  if (n == 0) n = 1;
  if (n < 0) return Empty();
  WindowBest<Better> best(s->values, s->length, n, s->length - s->first_valid, better);
  if (!best.Ready()) return nullptr;
  return WholeWindows(s, n, [&](int p) { return static_cast<double>(best.Take(p) - p); });
}

// ma, wma and std over a window of no bars: len + 1 positions, each a sum of nothing divided by
// a count of nothing, 0 / 0, which IEEE arithmetic makes NaN. No element is read.
PyObject* NoBarWindow(const ChartDataObject* s) {
  const long long len = s->length;
  ChartDataObject* r = NewSeries(len + 1, s->first_valid);
  if (!r) return nullptr;
  for (long long i = s->first_valid; i <= len; ++i) r->values[i] = std::numeric_limits<double>::quiet_NaN();
  return Done(r);
}

}  // namespace

PyObject* Lowest(PyObject*, PyObject* args) {
  return Extreme(args, [](double a, double b) { return a < b; });
}

PyObject* Highest(PyObject*, PyObject* args) {
  return Extreme(args, [](double a, double b) { return a > b; });
}

// Simple moving average with a sliding sum.
PyObject* Ma(PyObject*, PyObject* args) {
  int n;
  const ChartDataObject* s = SeriesAndInt(args, "Oi", n);
  if (!s) return BadArgument();
  const int len = s->length, fv = s->first_valid;
  if (n == 0) return NoBarWindow(s);
  if (n < 0 || n > len - fv) return Empty();
  const double* x = s->values;
  ChartDataObject* r = NewSeries(len - n + 1, fv);
  if (!r) return nullptr;
  // The result leaves out as many older values as the series does.
  r->older = s->older;
  double* out = r->values;
  const double inv = 1.0 / n;
  // The sum slides; it is summed afresh every `anchor` bars (at a cost of at most an eighth more
  // work) so that rounding does not build up. Two neighbouring bars per store. The stretches are
  // counted from the oldest bar of the whole history, also when the series leaves older values
  // out: a run over the newest bars then gives bit for bit the values a run over every bar gives
  // from the start of its first whole stretch on, which is what lets a push be computed over the
  // newest bars only.
  const int anchor = std::max(1024, 8 * n);
  int stretch = static_cast<int>((anchor - s->older % anchor) % anchor);
  if (stretch == 0) stretch = anchor;
  for (int top = len - n; top >= fv; top -= stretch, stretch = anchor) {
    double sum = 0;
    for (int j = top; j < top + n; ++j) sum += x[j];
    out[top] = sum * inv;
    const int low = std::max(fv, top - stretch + 1);
    int i = top - 1;
    for (; i - 1 >= low; i -= 2) {
      sum += x[i] - x[i + n];
      const double older = sum * inv;
      sum += x[i - 1] - x[i - 1 + n];
      StoreTwo(out + i - 1, Pair{sum * inv, older});
    }
    if (i >= low) out[i] = (sum += x[i] - x[i + n]) * inv;
  }
  return Done(r);
}

// Weighted moving average: the newest bar of the window weighs n, the oldest 1.
PyObject* Wma(PyObject*, PyObject* args) {
  int n;
  const ChartDataObject* s = SeriesAndInt(args, "Oi", n);
  if (!s) return BadArgument();
  const int len = s->length, fv = s->first_valid;
  if (n == 0) return NoBarWindow(s);
  if (n < 0 || n > len - fv) return Empty();
  const double* x = s->values;
  const double divisor = static_cast<double>(static_cast<long long>(n) * (n + 1) / 2);
  ChartDataObject* r = NewSeries(len - n + 1, fv);
  if (!r) return nullptr;
  StopPoll poll;
  for (int i = len - n; i >= fv; --i) {
    if (!poll.Go(n)) return Dropped(r);
    double sum = 0;
    for (int j = 0; j < n; ++j) sum += static_cast<double>(n - j) * x[i + j];
    r->values[i] = sum / divisor;
  }
  return Done(r);
}

// Exponential moving average seeded with the oldest element.
PyObject* Ema(PyObject*, PyObject* args) {
  int n;
  const ChartDataObject* s = SeriesAndInt(args, "Oi", n);
  if (!s) return BadArgument();
  const int len = s->length, fv = s->first_valid;
  if (len == 0) return Empty();
  ChartDataObject* r = NewSeries(len, fv);
  if (!r) return nullptr;
  const double* x = s->values;
  double* out = r->values;
  const double k = 2.0 / (n + 1.0);
  const Smoothing<double> smooth(1.0 - k, k);
  double e = out[len - 1] = x[len - 1];
  int i = len - 2;
  for (; i - 3 >= fv; i -= 4) {
    double four[4];  // positions i - 3 .. i
    e = smooth.Four(e, x + i, four + 3);
    StoreTwo(out + i - 3, Pair{four[0], four[1]});
    StoreTwo(out + i - 1, Pair{four[2], four[3]});
  }
  for (; i >= fv; --i) e = out[i] = smooth.Step(e, x[i]);
  return Done(r);
}

// Running total from the oldest bar (n = 0) or the sum of each window.
PyObject* Accum(PyObject*, PyObject* args) {
  int n = 0;
  const ChartDataObject* s = SeriesAndInt(args, "O|i", n);
  if (!s) return BadArgument();
  const int len = s->length, fv = s->first_valid;
  const double* x = s->values;
  if (n < 0) return Empty();
  if (n == 0) {
    ChartDataObject* r = NewSeries(len, fv);
    if (!r) return nullptr;
    double sum = 0;
    for (int i = len - 1; i >= fv; --i) r->values[i] = sum += x[i];
    return Done(r);
  }
  ChartDataObject* r = NewSeries(static_cast<long long>(len) - n + 1, fv);
  if (!r) return nullptr;
  StopPoll poll;
  for (int i = len - n; i >= fv; --i) {
    if (!poll.Go(n)) return Dropped(r);
    double sum = 0;
    for (int j = i; j < i + n; ++j) sum += x[j];
    r->values[i] = sum;
  }
  return Done(r);
}

// The deviation of each window from its mean, to the power p (population form: divided by n).
PyObject* Std(PyObject*, PyObject* args) {
  PyObject* o;
  int n, p = 2;
  if (!PyArg_ParseTuple(args, "Oi|i", &o, &n, &p) || !IsSeries(o)) return BadArgument();
  const ChartDataObject* s = AsSeries(o);
  const int len = s->length, fv = s->first_valid;
  if (n == 0) return NoBarWindow(s);
  if (n < 0 || n > len - fv) return Empty();
  const double* x = s->values;
  ChartDataObject* r = NewSeries(len - n + 1, fv);
  if (!r) return nullptr;
  const double power = p;
  double sum = 0;
  for (int j = len - n; j < len; ++j) sum += x[j];
  StopPoll poll;
  for (int i = len - n; i >= fv; --i) {
    if (!poll.Go(n)) return Dropped(r);
    if (i < len - n) sum = (sum + x[i]) - x[i + n];
    const double mean = sum / n;
    double d = 0;
    if (p == 2) {
      for (int j = i; j < i + n; ++j) d += (mean - x[j]) * (mean - x[j]);
    } else {
      for (int j = i; j < i + n; ++j) d += std::pow(mean - x[j], power);
    }
    r->values[i] = std::sqrt(d / n);
  }
  return Done(r);
}

// Correlation of two series over windows of n bars, or from the oldest bar (n = 0).
PyObject* Corr(PyObject*, PyObject* args) {
  PyObject *oa, *ob;
  int n = 0;
  if (!PyArg_ParseTuple(args, "OO|i", &oa, &ob, &n) || !IsSeries(oa) || !IsSeries(ob)) return BadArgument();
  const ChartDataObject *sa = AsSeries(oa), *sb = AsSeries(ob);
  const int L = std::min(sa->length, sb->length), F = std::max(sa->first_valid, sb->first_valid);
  if (n < 0 || n > L - F) return Empty();
  const double *a = sa->values, *b = sb->values;
  if (n == 0) {
    // The expanding window keeps running means and co-moments (Welford), so each bar costs the
    // same however long the history; a constant series keeps its moment exactly 0.
    ChartDataObject* r = NewSeries(L, F);
    if (!r) return nullptr;
    double meanA = 0, meanB = 0, caa = 0, cbb = 0, cab = 0;
    for (int i = L - 1; i >= F; --i) {
      const double k = L - i;
      const double da = a[i] - meanA, db = b[i] - meanB;
      meanA += da / k;
      meanB += db / k;
      caa += da * (a[i] - meanA);
      cbb += db * (b[i] - meanB);
      cab += da * (b[i] - meanB);
      r->values[i] = caa != 0.0 && cbb != 0.0 ? cab / std::sqrt(cbb * caa) : 0.0;
    }
    return Done(r);
  }
  ChartDataObject* r = NewSeries(L - n + 1, F);
  if (!r) return nullptr;
  double sumA = 0, sumB = 0;
  for (int j = L - n; j < L; ++j) {
    sumA += a[j];
    sumB += b[j];
  }
  StopPoll poll;
  for (int i = L - n; i >= F; --i) {
    if (!poll.Go(n)) return Dropped(r);
    if (i < L - n) {
      sumA = (sumA + a[i]) - a[i + n];
      sumB = (sumB + b[i]) - b[i + n];
    }
    const double ma = sumA / n, mb = sumB / n;
    double saa = 0, sbb = 0, sab = 0;
    for (int j = i; j < i + n; ++j) {
      saa += (ma - a[j]) * (ma - a[j]);
      sbb += (mb - b[j]) * (mb - b[j]);
      sab += (ma - a[j]) * (mb - b[j]);
    }
    r->values[i] = sab / std::sqrt(sbb * saa);
  }
  return Done(r);
}

PyObject* Ref(PyObject*, PyObject* args) {
  int k = 0;
  const ChartDataObject* s = SeriesAndInt(args, "O|i", k);
  if (!s) return BadArgument();
  return Shift(s, k);
}

// Bars since the condition was last true; the counter restarts at 0 on a true bar after a false one.
PyObject* BarSince(PyObject*, PyObject* args) {
  const ChartDataObject* s = OneSeries(args);
  if (!s) return BadArgument();
  ChartDataObject* r = NewSeries(s->length, s->first_valid);
  if (!r) return nullptr;
  double c = 0;
  for (int i = s->length - 1; i >= s->first_valid; --i) {
    c = c > 0 && ElementTrue(s->values[i]) ? 0 : c + 1;
    r->values[i] = c;
  }
  return Done(r);
}

PyObject* HighestBars(PyObject*, PyObject* args) {
  const ChartDataObject* s = OneSeries(args);
  if (!s) return BadArgument();
  return BarsSinceBest(s, [](double a, double b) { return a > b; });
}

PyObject* LowestBars(PyObject*, PyObject* args) {
  const ChartDataObject* s = OneSeries(args);
  if (!s) return BadArgument();
  return BarsSinceBest(s, [](double a, double b) { return a < b; });
}

PyObject* HhvBars(PyObject*, PyObject* args) {
  return WindowBestBars(args, [](double a, double b) { return a > b; });
}

PyObject* LlvBars(PyObject*, PyObject* args) {
  return WindowBestBars(args, [](double a, double b) { return a < b; });
}

PyObject* Mid(PyObject*, PyObject* args) {
  int n = 0;
  const ChartDataObject* s = SeriesAndInt(args, "O|i", n);
  if (!s) return BadArgument();
  if (n == 0) n = 1;
  if (n < 0) return Empty();
  const double* x = s->values;
  const auto higher = [](double a, double b) { return a > b; };
  const auto lower = [](double a, double b) { return a < b; };
  WindowBest<decltype(higher)> highest(x, s->length, n, s->length - s->first_valid, higher);
  WindowBest<decltype(lower)> lowest(x, s->length, n, s->length - s->first_valid, lower);
  if (!highest.Ready() || !lowest.Ready()) return nullptr;
  return WholeWindows(s, n, [&](int p) {
    const double hi = x[highest.Take(p)], lo = x[lowest.Take(p)];
    return lo + (hi - lo) * 0.5;
  });
}

// Parabolic SAR. The close decides the first trend: the start bar is the first turn after a
// run of at least two bars in one direction; older bars are dropped.
PyObject* CppSar(PyObject*, PyObject* args) {
  PyObject *oc, *oh, *ol;
  double step, maximum;
  if (!PyArg_ParseTuple(args, "OOOdd", &oc, &oh, &ol, &step, &maximum) || !IsSeries(oc) || !IsSeries(oh) || !IsSeries(ol))
    return BadArgument();
  const double *close = AsSeries(oc)->values, *high = AsSeries(oh)->values, *low = AsSeries(ol)->values;
  const int N = std::min({AsSeries(oc)->length, AsSeries(oh)->length, AsSeries(ol)->length});
  if (N < 1) return Empty();
  double hi = high[N - 1], lo = low[N - 1];
  int run = 0, start = -1;
  bool rising = false, longRun = false;
  for (int i = N - 2; i >= 0; --i) {
    if (close[i] > close[i + 1]) {
      run = rising ? run + 1 : 1;
      rising = true;
    } else if (close[i] < close[i + 1]) {
      run = rising ? 1 : run + 1;
      rising = false;
    }
    if (run >= 2) longRun = true;
    if (longRun && run == 1) {
      start = i;
      break;
    }
    hi = std::max(hi, high[i]);
    lo = std::min(lo, low[i]);
  }
  if (start < 0) return Empty();
  bool isLong = rising;
  double ep = isLong ? hi : lo;
  ChartDataObject* r = NewSeries(start + 1, 0);
  if (!r) return nullptr;
  double* out = r->values;
  out[start] = std::fabs(isLong ? lo : hi);
  double af = step;
  const auto grow = [&] { af = af + step > maximum ? maximum : af + step; };
  for (int i = start - 1; i >= 0; --i) {
    const double sar = out[i + 1] + af * (ep - out[i + 1]);
    out[i] = sar;
    if (isLong) {
      if (sar >= low[i]) {
        out[i] = std::fabs(ep);
        af = step;
        isLong = false;
        hi = high[i];
        lo = low[i];
        ep = low[i];
      } else if (high[i] > hi) {
        grow();
        ep = hi = high[i];
      }
    } else {
      if (sar <= high[i]) {
        out[i] = std::fabs(ep);
        af = step;
        isLong = true;
        hi = high[i];
        lo = low[i];
        ep = high[i];
      } else if (low[i] < lo) {
        grow();
        ep = lo = low[i];
      }
    }
  }
  return Done(r);
}

// 1 after a bar more than n per cent above the one before, -1 after one below; kept when equal.
PyObject* ZigZag(PyObject*, PyObject* args) {
  int n;
  const ChartDataObject* s = SeriesAndInt(args, "Oi", n);
  if (!s) return BadArgument();
  const double* x = s->values;
  double state = 0;
  const double factor = n * 0.01 + 1;
  return FromOldest(
      s, [](int) { return 0.0; },
      [&](int i) {
        const double threshold = factor * x[i + 1];
        if (x[i] > threshold) state = 1;
        else if (x[i] < threshold) state = -1;
        return state;
      });
}

// A signal's value on the bars where it changes, 0 elsewhere.
PyObject* SigGen(PyObject*, PyObject* args) {
  const ChartDataObject* s = OneSeries(args);
  if (!s) return BadArgument();
  const double* x = s->values;
  double previous = 0;
  return FromOldest(
      s, [&](int i) { return previous = std::trunc(x[i] + 1e-10); },
      [&](int i) {
        const double w = std::trunc(x[i] + 1e-10);
        const double v = w == previous ? 0.0 : w;
        previous = w;
        return v;
      });
}

PyObject* Trend(PyObject*, PyObject* args) {
  const ChartDataObject* s = OneSeries(args);
  if (!s) return BadArgument();
  const int len = s->length, fv = s->first_valid;
  if (len - 1 <= 0) return Empty();
  const double* x = s->values;
  ChartDataObject* r = NewSeries(len - 1, fv);
  if (!r) return nullptr;
  for (int i = fv; i < len - 1; ++i) r->values[i] = x[i] > x[i + 1] ? 1.0 : x[i] < x[i + 1] ? -1.0 : 0.0;
  return Done(r);
}

PyObject* Reverse(PyObject*, PyObject* args) {
  const ChartDataObject* s = OneSeries(args);
  if (!s) return BadArgument();
  const int len = s->length, fv = s->first_valid;
  if (len - 2 <= 0) return Empty();
  const double* x = s->values;
  ChartDataObject* r = NewSeries(len - 2, fv);
  if (!r) return nullptr;
  for (int i = fv; i < len - 2; ++i) {
    const double back = x[i + 1];
    r->values[i] = back < x[i + 2] && back < x[i] ? 1.0 : back > x[i + 2] && back > x[i] ? -1.0 : 0.0;
  }
  return Done(r);
}

}  // namespace quendle
