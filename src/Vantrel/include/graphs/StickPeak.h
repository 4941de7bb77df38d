// The stick that stands for a pixel column of volume sticks narrower than a pixel.
#pragma once

#include "data/DataSet.h"

namespace vantrel {

// Whether a stick value is drawn: a bar without data or with nothing traded has no stick.
inline bool StickDrawn(double v) { return !IsNoData(v) && v != 0; }

// The first of v[from..to] holding the highest drawn value, as a walk from `from` that takes a
// value only when it is above the one held would find it; -1 when none is drawn. A value that is
// not a number met first is held, since nothing compares above it. The highest value is folded
// first without a branch per value and its first place looked for after: a column of a long
// history holds a hundred sticks or more and is met at every repaint.
inline int TallestStick(const double* v, int from, int to) {
  int k = from;
  while (k <= to && !StickDrawn(v[k])) ++k;
  if (k > to) return -1;
  if (v[k] != v[k]) return k;
  double high = v[k];
  for (int j = k + 1; j <= to; ++j) {
    const double x = v[j];
    high = x > high && StickDrawn(x) ? x : high;
  }
  while (!(v[k] == high && StickDrawn(v[k]))) ++k;
  return k;
}

}  // namespace vantrel
