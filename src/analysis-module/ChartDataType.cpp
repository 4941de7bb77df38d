// The ChartData type: a series of doubles, newest bar first, with element-wise operators that
// make new series. Operands are series or numbers; a result of two series covers the shorter one
// and starts at the later first valid position.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Series.h"

namespace quendle {

namespace {

// Arrays of freed series, kept for the next result of the same length: formulas recompute series
// of one length at every price update, and a fresh large array costs its pages again each time.
struct SpareArray {
  double* values = nullptr;
  int length = 0;
};
constexpr int kSpareArrays = 16;
constexpr int kSpareMinimum = 4096;              // smaller arrays come from the allocator's pools
constexpr long long kSpareElements = 8 << 20;      // at most 64 MiB kept
SpareArray g_spares[kSpareArrays];
int g_nextSpare = 0;
long long g_spareElements = 0;

void Drop(SpareArray& spare) {
  std::free(spare.values);
  g_spareElements -= spare.length;
  spare = SpareArray();
}

double* TakeSpare(int length) {
  for (SpareArray& spare : g_spares)
    if (spare.values && spare.length == length) {
      double* values = spare.values;
      g_spareElements -= length;
      spare = SpareArray();
      return values;
    }
  return nullptr;
}

void GiveBack(double* values, int length) {
  if (!values || length < kSpareMinimum || length > kSpareElements) {
    std::free(values);
    return;
  }
  for (int tries = 0; tries < kSpareArrays && (g_spares[g_nextSpare].values || g_spareElements + length > kSpareElements);
       ++tries) {
    Drop(g_spares[g_nextSpare]);
    g_nextSpare = (g_nextSpare + 1) % kSpareArrays;
  }
  g_spares[g_nextSpare] = {values, length};
  g_spareElements += length;
  g_nextSpare = (g_nextSpare + 1) % kSpareArrays;
}

}  // namespace

ChartDataObject* NewEmpty() {
  ChartDataObject* s = PyObject_New(ChartDataObject, &ChartDataType);
  if (!s) return nullptr;
  s->values = nullptr;
  s->length = 0;
  s->owns_values = 1;
  s->first_valid = 0;
  s->older = 0;
  return s;
}

bool WithinMaxLength(long long count) {
  if (count <= kMaxLength) return true;
  PyErr_Format(PyExc_MemoryError, "a series holds at most %lld elements, not %lld", kMaxLength, count);
  return false;
}

bool Resize(ChartDataObject* s, long long count, long long first) {
  if (!WithinMaxLength(count)) return false;
  if (s->owns_values) GiveBack(s->values, s->length);
  s->values = nullptr;
  s->length = 0;
  s->older = 0;
  if (count <= 0) {
    s->owns_values = 0;
    return true;
  }
  s->values = TakeSpare(static_cast<int>(count));
  if (!s->values) s->values = static_cast<double*>(std::malloc(static_cast<std::size_t>(count) * sizeof(double)));
  if (!s->values) {
    s->owns_values = 0;
    PyErr_NoMemory();
    return false;
  }
  s->length = static_cast<int>(count);
  s->owns_values = 1;
  s->first_valid = static_cast<int>(std::clamp(first, 0LL, static_cast<long long>(INT_MAX)));
  std::fill(s->values, s->values + std::min(static_cast<long long>(s->first_valid), count), kMissing);
  return true;
}

ChartDataObject* NewSeries(long long count, long long first) {
  ChartDataObject* s = NewEmpty();
  if (s && !Resize(s, count, first)) Py_CLEAR(s);
  return s;
}

double NumberOf(PyObject* o) {
  if (PyFloat_Check(o)) return PyFloat_AS_DOUBLE(o);
  if (PyLong_Check(o) && !PyBool_Check(o)) {
    const double v = PyLong_AsDouble(o);
    if (v == -1.0 && PyErr_Occurred()) {
      PyErr_Clear();
      return Py_SIZE(o) < 0 ? -HUGE_VAL : HUGE_VAL;
    }
    return v;
  }
  return 0.0;
}

bool NumberTrue(PyObject* o) {
  if (PyFloat_Check(o)) return std::trunc(PyFloat_AS_DOUBLE(o)) != 0.0;
  if (PyLong_Check(o) && !PyBool_Check(o)) return Py_SIZE(o) != 0;
  return false;
}

namespace {

ChartDataObject* Self(PyObject* o) { return AsSeries(o); }

void Dealloc(PyObject* o) {
  ChartDataObject* s = Self(o);
  if (s->owns_values) GiveBack(s->values, s->length);
  PyObject_Free(o);
}

// ---- element-wise operators ----

// One operation over a series and a series or number, in operand order; NotImplemented when
// neither operand is a series.
template <class Op>
PyObject* ElementWise(PyObject* a, PyObject* b, Op op) {
  const bool sa = IsSeries(a), sb = IsSeries(b);
  if (!sa && !sb) Py_RETURN_NOTIMPLEMENTED;
  int length, first;
  if (sa && sb) {
    length = std::min(Self(a)->length, Self(b)->length);
    first = std::max(Self(a)->first_valid, Self(b)->first_valid);
  } else {
    const ChartDataObject* s = Self(sa ? a : b);
    length = s->length;
    first = s->first_valid;
  }
  ChartDataObject* r = NewSeries(length, first);
  if (!r) return nullptr;
  double* out = r->values;
  if (sa && sb) {
    const double *x = Self(a)->values, *y = Self(b)->values;
    for (int i = first; i < length; ++i) out[i] = op(x[i], y[i]);
  } else if (sa) {
    const double* x = Self(a)->values;
    const double y = NumberOf(b);
    for (int i = first; i < length; ++i) out[i] = op(x[i], y);
  } else {
    const double x = NumberOf(a);
    const double* y = Self(b)->values;
    for (int i = first; i < length; ++i) out[i] = op(x, y[i]);
  }
  return reinterpret_cast<PyObject*>(r);
}

PyObject* Add(PyObject* a, PyObject* b) {
  return ElementWise(a, b, [](double x, double y) { return x + y; });
}
PyObject* Subtract(PyObject* a, PyObject* b) {
  return ElementWise(a, b, [](double x, double y) { return x - y; });
}
PyObject* Multiply(PyObject* a, PyObject* b) {
  return ElementWise(a, b, [](double x, double y) { return x * y; });
}
// A zero divisor gives 0.0, never an infinity.
PyObject* Divide(PyObject* a, PyObject* b) {
  return ElementWise(a, b, [](double x, double y) { return y == 0.0 ? 0.0 : x / y; });
}

// The logical operators read a number operand once, as a truth value.
template <class Op>
PyObject* Logical(PyObject* a, PyObject* b, Op op) {
  const bool sa = IsSeries(a), sb = IsSeries(b);
  if (sa && sb) return ElementWise(a, b, [op](double x, double y) { return op(ElementTrue(x), ElementTrue(y)) ? 1.0 : 0.0; });
  if (!sa && !sb) Py_RETURN_NOTIMPLEMENTED;
  const bool number = NumberTrue(sa ? b : a);
  if (sa) return ElementWise(a, b, [op, number](double x, double) { return op(ElementTrue(x), number) ? 1.0 : 0.0; });
  return ElementWise(a, b, [op, number](double, double y) { return op(number, ElementTrue(y)) ? 1.0 : 0.0; });
}
PyObject* And(PyObject* a, PyObject* b) {
  return Logical(a, b, [](bool x, bool y) { return x && y; });
}
PyObject* Or(PyObject* a, PyObject* b) {
  return Logical(a, b, [](bool x, bool y) { return x || y; });
}

// s ** x: every position, including those without a value.
PyObject* Power(PyObject* a, PyObject* b, PyObject*) {
  if (!IsSeries(a) || IsSeries(b)) Py_RETURN_NOTIMPLEMENTED;
  const ChartDataObject* s = Self(a);
  ChartDataObject* r = NewSeries(s->length, s->first_valid);
  if (!r) return nullptr;
  const double e = NumberOf(b);
  for (int i = 0; i < s->length; ++i) r->values[i] = std::pow(s->values[i], e);
  return reinterpret_cast<PyObject*>(r);
}

template <class Op>
PyObject* Unary(PyObject* a, Op op) {
  const ChartDataObject* s = Self(a);
  ChartDataObject* r = NewSeries(s->length, s->first_valid);
  if (!r) return nullptr;
  for (int i = s->first_valid; i < s->length; ++i) r->values[i] = op(s->values[i]);
  return reinterpret_cast<PyObject*>(r);
}
PyObject* Negative(PyObject* a) {
  return Unary(a, [](double x) { return -x; });
}
PyObject* Absolute(PyObject* a) {
  return Unary(a, [](double x) { return std::fabs(x); });
}
PyObject* Invert(PyObject* a) {
  return Unary(a, [](double x) { return ElementTrue(x) ? 0.0 : 1.0; });
}
// The int slot gives a series, not a number: every element from position 0, the missing ones
// too, plus 1E-10 truncated toward zero.
PyObject* Int(PyObject* a) {
  const ChartDataObject* s = Self(a);
  ChartDataObject* r = NewSeries(s->length, s->first_valid);
  if (!r) return nullptr;
  for (int i = 0; i < s->length; ++i) r->values[i] = std::trunc(s->values[i] + 1e-10);
  return reinterpret_cast<PyObject*>(r);
}

PyObject* RichCompare(PyObject* a, PyObject* b, int op) {
  switch (op) {
    case Py_LT: return ElementWise(a, b, [](double x, double y) { return x < y ? 1.0 : 0.0; });
    case Py_LE: return ElementWise(a, b, [](double x, double y) { return x <= y ? 1.0 : 0.0; });
    case Py_EQ: return ElementWise(a, b, [](double x, double y) { return x == y ? 1.0 : 0.0; });
    case Py_NE: return ElementWise(a, b, [](double x, double y) { return x != y ? 1.0 : 0.0; });
    case Py_GT: return ElementWise(a, b, [](double x, double y) { return x > y ? 1.0 : 0.0; });
    case Py_GE: return ElementWise(a, b, [](double x, double y) { return x >= y ? 1.0 : 0.0; });
    default: Py_RETURN_NOTIMPLEMENTED;
  }
}

// ---- mapping: length, shift, element assignment ----

Py_ssize_t Length(PyObject* o) { return Self(o)->length; }

PyObject* Subscript(PyObject* o, PyObject* key) {
  if (!PyLong_Check(key)) return BadArgument();
  const long long k = PyLong_AsLongLong(key);
  if (k == -1 && PyErr_Occurred()) return BadArgument();
  return Shift(Self(o), k);
}

// Writes position k (counted from position 0); keys without a value there or past the end are
// ignored, as are slices.
int AssignSubscript(PyObject* o, PyObject* key, PyObject* value) {
  if (PySlice_Check(key)) return 0;
  if (!PyLong_Check(key)) {
    PyErr_BadArgument();
    return -1;
  }
  ChartDataObject* s = Self(o);
  const long long k = PyLong_AsLongLong(key);
  if (k == -1 && PyErr_Occurred()) PyErr_Clear();
  else if (k >= s->first_valid && k < s->length) s->values[k] = value ? NumberOf(value) : 0.0;
  return 0;
}

// ---- attributes and methods ----

PyObject* GetData(PyObject* o, void*) {
  const ChartDataObject* s = Self(o);
  PyObject* list = PyList_New(s->length);
  if (!list) return nullptr;
  for (int i = 0; i < s->length; ++i) {
    PyObject* item = PyFloat_FromDouble(s->values[i]);
    if (!item) {
      Py_DECREF(list);
      return nullptr;
    }
    PyList_SET_ITEM(list, i, item);
  }
  return list;
}

// A list of another size gives the series an array of its own; one of the same size is written
// in place (also into memory the series only views).
int SetData(PyObject* o, PyObject* value, void*) {
  if (!value || !PyList_Check(value)) {
    PyErr_SetString(PyExc_TypeError, "ChartData.data takes a list");
    return -1;
  }
  ChartDataObject* s = Self(o);
  const Py_ssize_t size = PyList_GET_SIZE(value);
  if (!WithinMaxLength(size)) return -1;
  std::vector<double> items(static_cast<std::size_t>(size));
  for (Py_ssize_t i = 0; i < size; ++i) {
    items[i] = PyFloat_AsDouble(PyList_GET_ITEM(value, i));
    if (items[i] == -1.0 && PyErr_Occurred()) return -1;
  }
  if (size != s->length && !Resize(s, size, 0)) return -1;
  if (size == 0) s->owns_values = 1;
  std::copy(items.begin(), items.end(), s->values);
  return 0;
}

PyObject* MethodGet(PyObject* o, PyObject* args) {
  int i;
  if (!PyArg_ParseTuple(args, "i", &i)) return BadArgument();
  const ChartDataObject* s = Self(o);
  if (i < 0 || i >= s->length) return BadArgument();
  return PyFloat_FromDouble(s->values[i]);
}

PyObject* MethodSet(PyObject* o, PyObject* args) {
  int i;
  double v;
  if (!PyArg_ParseTuple(args, "id", &i, &v)) return BadArgument();
  ChartDataObject* s = Self(o);
  if (i < 0 || i >= s->length) return BadArgument();
  s->values[i] = v;
  Py_RETURN_NONE;
}

PyObject* MethodSetLen(PyObject* o, PyObject* args) {
  int n;
  if (!PyArg_ParseTuple(args, "i", &n)) return BadArgument();
  ChartDataObject* s = Self(o);
  if (n != s->length) {
    if (!Resize(s, n, 0)) return nullptr;
    // The new elements have no value yet: they read as missing, never as stale memory.
    std::fill(s->values, s->values + s->length, kMissing);
  }
  Py_RETURN_NONE;
}

PyObject* Repr(PyObject* o) {
  const ChartDataObject* s = Self(o);
  std::string text = "ChartData : [";
  char number[64];
  for (int i = 0; i < s->length; ++i) {
    std::snprintf(number, sizeof number, i + 1 < s->length ? "%g," : "%g", s->values[i]);
    text += number;
  }
  text += "]";
  return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
}

PyObject* Str(PyObject*) { return PyUnicode_FromString("0"); }

PyNumberMethods kNumber = [] {
  PyNumberMethods n{};
  n.nb_add = Add;
  n.nb_subtract = Subtract;
  n.nb_multiply = Multiply;
  n.nb_true_divide = Divide;
  n.nb_power = Power;
  n.nb_negative = Negative;
  n.nb_absolute = Absolute;
  n.nb_invert = Invert;
  n.nb_and = And;
  n.nb_or = Or;
  n.nb_int = Int;
  return n;
}();

PyMappingMethods kMapping = {Length, Subscript, AssignSubscript};

PyMethodDef kMethods[] = {
    {"get", MethodGet, METH_VARARGS, "Get Value"},
    {"set", MethodSet, METH_VARARGS, "Set Value"},
    {"SetLen", MethodSetLen, METH_VARARGS, "Set Length"},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef kGetSet[] = {
    {"data", GetData, SetData, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

PyObject* Shift(const ChartDataObject* s, long long k) {
  // A shift past the whole series gives what a shift by its length gives; bounded so that no
  // position below is computed past the range of its type.
  k = std::clamp(k, -static_cast<long long>(s->length), static_cast<long long>(s->length));
  ChartDataObject* r;
  if (k >= 0) {
    const long long first = std::max(s->first_valid - k, 0LL);
    r = NewSeries(s->length - k, first);
    if (!r) return nullptr;
    for (long long i = first; i < r->length; ++i) r->values[i] = s->values[i + k];
  } else {
    const long long back = -k;
    r = NewSeries(s->length, s->first_valid + back);
    if (!r) return nullptr;
    for (long long j = s->first_valid + back; j < r->length; ++j) r->values[j] = s->values[j - back];
  }
  return reinterpret_cast<PyObject*>(r);
}

PyTypeObject ChartDataType = [] {
  PyTypeObject t{};
  t.ob_base.ob_base.ob_refcnt = 1;
  t.tp_name = kTypeName;
  t.tp_basicsize = sizeof(ChartDataObject);
  t.tp_dealloc = Dealloc;
  t.tp_repr = Repr;
  t.tp_as_number = &kNumber;
  t.tp_as_mapping = &kMapping;
  t.tp_str = Str;
  t.tp_flags = Py_TPFLAGS_DEFAULT;
  t.tp_richcompare = RichCompare;
  t.tp_methods = kMethods;
  t.tp_getset = kGetSet;
  return t;
}();

}  // namespace quendle
