// Element-wise, selection and crossing functions: every position of the result comes from the
// same position of the operands (and, for the crossings, the bar before it).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Functions.h"
#include "Lanes.h"

namespace quendle {

namespace {

// The positional functions cover the shortest series operand (one position when none is a
// series) and compute every position, also those before the latest first valid position.
struct Span {
  int length = INT_MAX;
  int first = 0;
  bool any = false;
};

Span SpanOf(std::initializer_list<PyObject*> operands) {
  Span span;
  for (PyObject* o : operands) {
    if (!IsSeries(o)) continue;
    span.any = true;
    span.length = std::min(span.length, AsSeries(o)->length);
    span.first = std::max(span.first, AsSeries(o)->first_valid);
  }
  if (!span.any) span.length = 1;
  return span;
}

template <class Pick>
PyObject* Positional(std::initializer_list<PyObject*> operands, Pick pick) {
  const Span span = SpanOf(operands);
  ChartDataObject* r = NewSeries(span.length, span.first);
  if (!r) return nullptr;
  for (int p = 0; p < r->length; ++p) r->values[p] = pick(p);
  return reinterpret_cast<PyObject*>(r);
}

// One operand read at positions: the series or its number, looked up once.
struct Operand {
  explicit Operand(PyObject* o) : object(o), series(IsSeries(o) ? AsSeries(o)->values : nullptr), number(series ? 0.0 : NumberOf(o)) {}
  double operator[](int p) const { return series ? series[p] : number; }
  PyObject* object;
  const double* series;
  double number;
};

// A one-operand mathematical function: a float for a number, a series for a series.
template <class F>
PyObject* Math(PyObject* x, F f) {
  if (!IsSeries(x)) return PyFloat_FromDouble(f(NumberOf(x)));
  const ChartDataObject* s = AsSeries(x);
  ChartDataObject* r = NewSeries(s->length, s->first_valid);
  if (!r) return nullptr;
  for (int i = s->first_valid; i < s->length; ++i) r->values[i] = f(s->values[i]);
  return reinterpret_cast<PyObject*>(r);
}

PyObject* ParseOne(PyObject* args) {
  PyObject* x;
  return PyArg_ParseTuple(args, "O", &x) ? x : nullptr;
}

}  // namespace

PyObject* Iff(PyObject*, PyObject* args) {
  PyObject *cond, *yes, *no;
  if (!PyArg_ParseTuple(args, "OOO", &cond, &yes, &no)) return BadArgument();
  const Operand a(yes), b(no);
  const double* c = IsSeries(cond) ? AsSeries(cond)->values : nullptr;
  const bool fixed = c ? false : NumberTrue(cond);
  return Positional({cond, yes, no}, [&](int p) { return (c ? ElementTrue(c[p]) : fixed) ? a[p] : b[p]; });
}

PyObject* Max(PyObject*, PyObject* args) {
  PyObject *x, *y;
  if (!PyArg_ParseTuple(args, "OO", &x, &y)) return BadArgument();
  const Operand a(x), b(y);
  return Positional({x, y}, [&](int p) { return b[p] < a[p] ? a[p] : b[p]; });
}

PyObject* Min(PyObject*, PyObject* args) {
  PyObject *x, *y;
  if (!PyArg_ParseTuple(args, "OO", &x, &y)) return BadArgument();
  const Operand a(x), b(y);
  return Positional({x, y}, [&](int p) { return b[p] > a[p] ? a[p] : b[p]; });
}

PyObject* Max3(PyObject*, PyObject* args) {
  PyObject *x, *y, *z;
  if (!PyArg_ParseTuple(args, "OOO", &x, &y, &z)) return BadArgument();
  const Operand a(x), b(y), c(z);
  return Positional({x, y, z}, [&](int p) {
    const double m = a[p] > b[p] ? a[p] : b[p];
    return c[p] < m ? m : c[p];
  });
}

PyObject* Min3(PyObject*, PyObject* args) {
  PyObject *x, *y, *z;
  if (!PyArg_ParseTuple(args, "OOO", &x, &y, &z)) return BadArgument();
  const Operand a(x), b(y), c(z);
  return Positional({x, y, z}, [&](int p) {
    const double m = a[p] >= b[p] ? b[p] : a[p];
    return c[p] > m ? m : c[p];
  });
}

#define QUENDLE_MATH(Name, expr)                         \
  PyObject* Name(PyObject*, PyObject* args) {            \
    PyObject* x = ParseOne(args);                        \
    if (!x) return BadArgument();                        \
    return Math(x, [](double v) { return expr; });       \
  }
QUENDLE_MATH(Sqrt, std::sqrt(v))
QUENDLE_MATH(Log, std::log(v))
QUENDLE_MATH(Log10, std::log10(v))
QUENDLE_MATH(Sin, std::sin(v))
QUENDLE_MATH(Cos, std::cos(v))
QUENDLE_MATH(Tan, std::tan(v))
QUENDLE_MATH(Atan, std::atan(v))
#undef QUENDLE_MATH

PyObject* Pow(PyObject*, PyObject* args) {
  PyObject* x;
  double e;
  if (!PyArg_ParseTuple(args, "Od", &x, &e)) return BadArgument();
  return Math(x, [e](double v) { return std::pow(v, e); });
}

// Rounds down to k decimals (a negative k to tens, hundreds ...).
PyObject* Floor(PyObject*, PyObject* args) {
  PyObject* x;
  int k;
  if (!PyArg_ParseTuple(args, "Oi", &x, &k)) return BadArgument();
  const double scale = std::pow(10.0, k);
  return Math(x, [scale](double v) { return std::floor(v * scale) / scale; });
}

namespace {

// An operand of a crossing read at a position and at two neighbouring positions in one register.
struct SeriesLanes {
  const double* values;
  double At(int p) const { return values[p]; }
  void Ahead(int p) const { __builtin_prefetch(values + p); }
  Pair Two(int p) const {
    Pair v;
    std::memcpy(&v, values + p, sizeof v);
    return v;
  }
};

struct LevelLanes {
  double level;
  double At(int) const { return level; }
  void Ahead(int) const {}
  Pair Two(int) const { return Pair{level, level}; }
};

// out[p] = 1.0 where a was below b at p + 1 and above it at p (both strict), else 0.0. Eight
// results a step go out as whole cache lines in aligned stores: a result of a million bars is
// bound by its stores, and a store that splits two lines costs two. The lines 4 KB ahead are asked
// for by hand: the processor's own read-ahead of three streams falls behind on a busy machine.
template <class A, class B>
void Crossings(const A& a, const B& b, double* out, int first, int length) {
  const auto one = [&](int p) { out[p] = a.At(p + 1) < b.At(p + 1) && a.At(p) > b.At(p) ? 1.0 : 0.0; };
  const auto eight = [&](int p) {
    for (int j = p; j < p + 8; j += 2) StoreTwo(out + j, OneWhereBoth(a.Two(j + 1) < b.Two(j + 1), a.Two(j) > b.Two(j)));
  };
  constexpr int kAhead = 512;
  int p = first;
  for (; p < length && reinterpret_cast<std::uintptr_t>(out + p) % 64 != 0; ++p) one(p);
  for (; p + 8 + kAhead <= length; p += 8) {
    a.Ahead(p + kAhead);
    b.Ahead(p + kAhead);
    __builtin_prefetch(out + p + kAhead, 1);
    eight(p);
  }
  for (; p + 8 <= length; p += 8) eight(p);
  for (; p < length; ++p) one(p);
}

}  // namespace

// 1.0 at the bars where a moved from below b to above it (both strict), else 0.0.
PyObject* CrossOf(PyObject* a, PyObject* b) {
  const bool sa = IsSeries(a), sb = IsSeries(b);
  if (!sa && !sb) return BadArgument();
  int length, first;
  if (sa && sb) {
    length = std::min(AsSeries(a)->length, AsSeries(b)->length) - 1;
    first = std::max(AsSeries(a)->first_valid, AsSeries(b)->first_valid);
  } else {
    const ChartDataObject* s = AsSeries(sa ? a : b);
    length = s->length - 1;
    first = s->first_valid;
  }
  if (length <= 0) return reinterpret_cast<PyObject*>(NewEmpty());
  ChartDataObject* r = NewSeries(length, first);
  if (!r) return nullptr;
  double* out = r->values;
  if (sa && sb) Crossings(SeriesLanes{AsSeries(a)->values}, SeriesLanes{AsSeries(b)->values}, out, first, length);
  else if (sa) Crossings(SeriesLanes{AsSeries(a)->values}, LevelLanes{NumberOf(b)}, out, first, length);
  else Crossings(LevelLanes{NumberOf(a)}, SeriesLanes{AsSeries(b)->values}, out, first, length);
  return reinterpret_cast<PyObject*>(r);
}

PyObject* Cross(PyObject*, PyObject* args) {
  PyObject *a, *b;
  if (!PyArg_ParseTuple(args, "OO", &a, &b)) return BadArgument();
  return CrossOf(a, b);
}

PyObject* CrossUnder(PyObject*, PyObject* args) {
  PyObject *a, *b;
  if (!PyArg_ParseTuple(args, "OO", &a, &b)) return BadArgument();
  return CrossOf(b, a);
}

}  // namespace quendle
