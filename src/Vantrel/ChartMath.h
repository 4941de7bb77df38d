// Number helpers shared by the chart objects: conversions toward zero that cannot overflow,
// scale ratios that survive empty rectangles, and the "%d,%d,%d,%d" texts of rectangles and
// edge switches.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/cstring.h"
#include "platform/geometry.h"

namespace vantrel {

// A real number made whole toward zero; out-of-range values stop at the int limits, NaN gives 0.
inline int Cut(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// The x of a slot's centre on the plain slot axis, measured from the right edge: `start` is the
// first slot in view and `fact` the pixels per slot. CXAxis::GetPos, and the drawing loops that
// place every bar in view without a call per bar.
inline int SlotPos(int right, double fact, double slot, int start) { return right - Cut((slot - start + 0.5) * fact); }

// The row of value v on a linear value axis whose bottom edge (top edge when inverted) shows
// `from`, at `fact` pixels a unit: CYAxis::GetPos, and the drawing loops that place many values
// without a call per value. A value read from a row (GetVal) comes back to that row: the product
// can fall a hair short of the whole number, which truncation would take to the row below.
inline int LinearRow(int bottom, double fact, double from, double v, bool inverted) {
  constexpr double kRowSlack = 1e-6;
  return bottom - Cut((inverted ? from - v : v - from) * fact + kRowSlack);
}

// part / whole; 1 when whole is 0, so that an empty reference rectangle maps one to one.
inline double Ratio(double part, double whole) { return whole == 0 ? 1.0 : part / whole; }

// v times the scale, made whole toward zero.
inline int Px(int v, double scale) { return Cut(v * scale); }

// v divided by a scale, to the nearest whole: a scaled size divided back lands a hair below the
// original (780 / (780 / 380.0) is 379.99...), which truncation would turn into a pixel lost.
inline int Unscale(int v, double scale) { return Cut(std::round(v / scale)); }

// Whole-number conversion as atol does it (leading blanks, a sign, digits; 0 when none).
inline int ToInt(const char* text) {
  const long v = std::strtol(text ? text : "", nullptr, 10);
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Reads up to `count` whole numbers separated by single commas, as sscanf with "%d,%d,..." does
// (blanks before a number are skipped); values beyond the int range stop at its limits. Returns
// how many were read.
inline int ScanInts(const char* text, int* out, int count) {
  const char* p = text ? text : "";
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      if (*p != ',') return i;
      ++p;
    }
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p) return i;
    out[i] = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    p = end;
  }
  return count;
}

// Four whole numbers "l,t,r,b"; false (and r untouched) when fewer are read.
// Coordinates a saved rectangle may hold: far beyond any screen, and near enough to zero that
// widths, sums and scaled values stay within int.
constexpr int kMaxCoordinate = 1 << 20;

inline bool ParseRect(const char* text, RECT& r) {
  int v[4];
  if (ScanInts(text, v, 4) != 4) return false;
  for (int& c : v) c = std::clamp(c, -kMaxCoordinate, kMaxCoordinate);
  r.left = v[0];
  r.top = v[1];
  r.right = v[2];
  r.bottom = v[3];
  return true;
}

inline CString FormatRect(const RECT& r) {
  return CString::Formatted("%d,%d,%d,%d", static_cast<int>(r.left), static_cast<int>(r.top),
                            static_cast<int>(r.right), static_cast<int>(r.bottom));
}

}  // namespace vantrel
