// The layout of a ChartData object, the series type of the analysis module Quendle: a Python
// object header, then the elements (newest bar at position 0), their count, whether the object
// owns them, the count of newest positions that carry no value, and how many values older than
// its oldest the series leaves out (a run over the newest bars of a longer history; 0 for a series
// that is whole). The chart binds its price
// series to these objects in place and reads results straight from them, so this layout is the
// one contract between the chart library and the module. Include only where Python.h may go.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <cstring>

struct ChartDataObject {
  PyObject_HEAD
  double* values;
  int length;
  int owns_values;
  int first_valid;
  int older;
};

namespace quendle {

// The value of positions without data (bit pattern FFB99999999999AA), shared with the chart.
constexpr double kMissing = -1.79769313486232e307;

inline bool IsMissing(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits == 0xFFB99999999999AAull;
}

// The name of the type as Python reports it.
constexpr const char* kTypeName = "ChartData";

}  // namespace quendle
