// Indicators computed in one pass each, for the indicator formulas of Hexlow: building them from
// the element-wise functions would walk and allocate the whole series once per step. Each takes
// the valid part of its series (positions first_valid .. length-1) and, like every function of
// the module, drops the oldest positions that lack the history a value needs. Textbook forms:
// exponential averages seeded with the simple average of their first window, Wilder's averages
// for the RSI, the population deviation for the bands.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Functions.h"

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

// Exponential average of x over positions [newest, oldest], oldest first, seeded at the window's
// end with the simple average of its first n values; writes positions newest .. oldest - n + 1.
void SeededEma(const double* x, int oldest, int newest, int n, double* out) {
  if (oldest - newest + 1 < n) return;
  double sum = 0;
  for (int j = oldest; j > oldest - n; --j) sum += x[j];
  const double k = 2.0 / (n + 1.0), a = 1.0 - k;
  double e = sum / n;
  out[oldest - n + 1] = e;
  for (int i = oldest - n; i >= newest; --i) out[i] = e = a * e + k * x[i];
}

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
  const double keep = (n - 1.0) / n, take = 1.0 / n;
  for (int i = len - 2 - n; i >= fv; --i) {
    const double d = x[i] - x[i + 1];
    gain = keep * gain + take * std::max(d, 0.0);
    loss = keep * loss + take * std::max(-d, 0.0);
    const double total = gain + loss;
    out[i] = total == 0 ? 0.0 : 100.0 * gain / total;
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
    const int first = oldest - longest + 1;
    m[first] = ef - es;
    for (int i = first - 1; i >= fv; --i) {
      ef = af * ef + kf * x[i];
      es = as * es + ks * x[i];
      m[i] = ef - es;
    }
    SeededEma(m, first, fv, signal, sig->values);
    for (int i = sig->length - 1; i >= fv; --i) hist->values[i] = m[i] - sig->values[i];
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
    double ref = 0, sum = 0, squares = 0;
    int sinceAnchor = kReanchor;
    for (int i = len - n; i >= fv; --i) {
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
      const double mean = sum / n;
      const double deviation = std::sqrt(std::max(squares / n - mean * mean, 0.0));
      m[i] = ref + mean;
      u[i] = m[i] + width * deviation;
      d[i] = m[i] - width * deviation;
    }
  }
  return Tuple({mid, up, down});
}

namespace {

// The highest (or lowest) of each window of n bars, oldest first, by van Herk / Gil-Werman:
// running extremes within blocks of n from both sides, so each window costs one comparison.
template <class Better>
void WindowExtremes(const double* x, int len, int n, Better better, std::vector<double>& out,
                    std::vector<double>& forward, std::vector<double>& backward) {
  // t counts bars from the oldest (x[len - 1 - t]).
  forward.resize(len);
  backward.resize(len);
  for (int t = 0; t < len; ++t) {
    const double v = x[len - 1 - t];
    forward[t] = t % n == 0 || better(v, forward[t - 1]) ? v : forward[t - 1];
  }
  for (int t = len - 1; t >= 0; --t) {
    const double v = x[len - 1 - t];
    backward[t] = t == len - 1 || (t + 1) % n == 0 || better(v, backward[t + 1]) ? v : backward[t + 1];
  }
  out.resize(len - n + 1);
  for (int t = n - 1; t < len; ++t) {
    const double a = backward[t - n + 1], b = forward[t];
    out[t - n + 1] = better(a, b) ? a : b;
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
  const int count = len - fv;
  if (count >= n + k - 1) {
    // Over the valid part only, newest at index 0.
    const double *h = sh->values + fv, *l = sl->values + fv, *c = sc->values + fv;
    thread_local std::vector<double> highest, lowest, forward, backward, fast;
    WindowExtremes(h, count, n, [](double a, double b) { return a > b; }, highest, forward, backward);
    WindowExtremes(l, count, n, [](double a, double b) { return a < b; }, lowest, forward, backward);
    // highest[u] is the window ending u + n - 1 bars after the oldest: position count - n - u.
    const int fastCount = count - n + 1;
    fast.resize(fastCount);
    for (int u = 0; u < fastCount; ++u) {
      const double range = highest[u] - lowest[u];
      fast[u] = range == 0 ? 0.0 : 100.0 * (c[count - n - u] - lowest[u]) / range;
    }
    double* outK = slowK->values + fv;
    double* outD = slowD->values + fv;
    double sumK = 0, sumD = 0;
    for (int u = 0; u < fastCount; ++u) {
      sumK += fast[u];
      if (u >= k) sumK -= fast[u - k];
      if (u < k - 1) continue;
      const int pos = count - n - u;  // position of the bar, from the newest valid one
      const double valueK = sumK / k;
      outK[pos] = valueK;
      sumD += valueK;
      const int ku = u - (k - 1);  // how many %K values came before this one
      if (ku >= d) sumD -= outK[pos + d];
      if (ku >= d - 1) outD[pos] = sumD / d;
    }
  }
  return Tuple({slowK, slowD});
}

}  // namespace quendle
