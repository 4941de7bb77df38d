// The stick that stands for a pixel column of volume sticks narrower than a pixel.
#pragma once

#include <algorithm>

#include "data/DataSet.h"

#if defined(__SSE2__)
#include <cmath>

#include <emmintrin.h>
#endif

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
  int j = k + 1;
#if defined(__SSE2__)
  // Four at a time: a value counts unless it is not a number (never above the one held), zero or
  // the no-data mark (an exact double, so equal values are that mark); the others are -inf.
  const __m128d zero = _mm_setzero_pd(), none = _mm_set1_pd(CHART_NODATA), down = _mm_set1_pd(-HUGE_VAL);
  __m128d high0 = down, high1 = down;
  for (; j + 4 <= to + 1; j += 4) {
    const __m128d a = _mm_loadu_pd(v + j), b = _mm_loadu_pd(v + j + 2);
    const __m128d keepA = _mm_and_pd(_mm_cmpord_pd(a, a), _mm_and_pd(_mm_cmpneq_pd(a, zero), _mm_cmpneq_pd(a, none)));
    const __m128d keepB = _mm_and_pd(_mm_cmpord_pd(b, b), _mm_and_pd(_mm_cmpneq_pd(b, zero), _mm_cmpneq_pd(b, none)));
    high0 = _mm_max_pd(high0, _mm_or_pd(_mm_and_pd(keepA, a), _mm_andnot_pd(keepA, down)));
    high1 = _mm_max_pd(high1, _mm_or_pd(_mm_and_pd(keepB, b), _mm_andnot_pd(keepB, down)));
  }
  double lanes[2];
  _mm_storeu_pd(lanes, _mm_max_pd(high0, high1));
  high = lanes[0] > high ? lanes[0] : high;
  high = lanes[1] > high ? lanes[1] : high;
#endif
  for (; j <= to; ++j) {
    const double x = v[j];
    high = x > high && StickDrawn(x) ? x : high;
  }
  while (!(v[k] == high && StickDrawn(v[k]))) ++k;
  return k;
}

// TallestStick(v, from, to) where a column of the last paint, oldFrom..oldTo, found oldTallest and
// none of its values changed since: a new bar moves every column of a long history by a bar at
// most, so only the values the column gained are read, unless its tallest stick left it (then,
// or when the walk would meet a value that is not a number first, the column is walked again).
inline int TallestStickAgain(const double* v, int from, int to, int oldFrom, int oldTo, int oldTallest) {
  if (oldTallest < from || oldTallest > to || oldTallest < oldFrom || oldTallest > oldTo ||
      !StickDrawn(v[oldTallest]) || v[oldTallest] != v[oldTallest])
    return TallestStick(v, from, to);
  int k = from;
  while (!StickDrawn(v[k])) ++k;  // stops at oldTallest at the latest
  if (v[k] != v[k]) return k;
  // The walk over the values before the old column, over the old column (whose highest value and
  // its first place are known), then over the values after it.
  int at = -1;
  double high = 0;
  for (int g = from; g <= std::min(to, oldFrom - 1); ++g) {
    const double x = v[g];
    if (StickDrawn(x) && (at < 0 || x > high)) high = x, at = g;
  }
  if (at < 0 || v[oldTallest] > high) high = v[oldTallest], at = oldTallest;
  for (int g = std::max(from, oldTo + 1); g <= to; ++g) {
    const double x = v[g];
    if (x > high && StickDrawn(x)) high = x, at = g;
  }
  return at;
}

}  // namespace vantrel
