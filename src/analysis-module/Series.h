// Helpers shared by the ChartData type and the module functions: making results, and reading an
// operand as a series, a number or a truth value the way every operation of the module does.
#pragma once

#include <cmath>

#include "Quendle/ChartData.h"

namespace quendle {

extern PyTypeObject ChartDataType;

inline bool IsSeries(PyObject* o) { return o && Py_TYPE(o) == &ChartDataType; }
inline ChartDataObject* AsSeries(PyObject* o) { return reinterpret_cast<ChartDataObject*>(o); }

// The most elements a series holds (128 MiB of doubles): above any price history a chart loads,
// and far below what would stall a script for minutes or take the machine's memory.
constexpr long long kMaxLength = 1LL << 24;

// A new series without elements (owns_values 1, first_valid 0); null with MemoryError.
ChartDataObject* NewEmpty();
// Gives the series `count` elements, the first `first` of them missing, the rest unset; a count
// of 0 or less leaves it without elements. False with MemoryError set, the series unchanged when
// the count is above kMaxLength.
bool Resize(ChartDataObject* s, long long count, long long first);
// Raises MemoryError for a series of `count` elements when that is above kMaxLength.
bool WithinMaxLength(long long count);
// An empty series resized as above; null with an error set.
ChartDataObject* NewSeries(long long count, long long first);

// s[k] and ref(s, k): for k >= 0 the value k bars older, for k < 0 the value |k| bars newer.
PyObject* Shift(const ChartDataObject* s, long long k);

// A float or an int (not a bool) as its number; anything else counts as 0.0.
double NumberOf(PyObject* o);
// An element as a condition: itself plus 1E-10 truncated toward zero is not 0.
inline bool ElementTrue(double v) { return std::trunc(v + 1e-10) != 0.0; }
// A number as a condition: a float truncated toward zero, an int as it is; others are false.
bool NumberTrue(PyObject* o);
// The value of an operand at a position: the series element or the number.
inline double ValueAt(PyObject* o, double number, int p) {
  return IsSeries(o) ? AsSeries(o)->values[p] : number;
}

// Raises the module's one error (the interpreter's bad-argument type error); returns null.
inline PyObject* BadArgument() {
  PyErr_BadArgument();
  return nullptr;
}

}  // namespace quendle
