// Where a series of bar times, held newest first, stops rising towards the newest bar: the bars a
// time scale marks a new day at (a time below the one before it) or stops at (a bar without data).
#pragma once

#include "data/DataSet.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrel {

// The highest j of k, k-1 ... lo whose time lacks data or is not at least the time before it
// (t[j + 1]; not a number counts as such a bar); lo - 1 when there is none. t[lo .. k + 1] must
// be readable. With every bar in view a scale looks at each of a long history's bars for the few
// days it marks, so they are compared four at a time.
inline int NextTimeDrop(const double* t, int k, int lo) {
  int j = k;
#if defined(__SSE2__)
  const __m128d none = _mm_set1_pd(CHART_NODATA);
  for (; j - 3 >= lo; j -= 4) {
    // Lanes hold t[j-3], t[j-2] and t[j-1], t[j]; each against the bar before it.
    const __m128d a = _mm_loadu_pd(t + j - 3), b = _mm_loadu_pd(t + j - 1);
    const __m128d aBefore = _mm_loadu_pd(t + j - 2), bBefore = _mm_loadu_pd(t + j);
    const __m128d badA = _mm_or_pd(_mm_cmpnge_pd(a, aBefore), _mm_cmpeq_pd(a, none));
    const __m128d badB = _mm_or_pd(_mm_cmpnge_pd(b, bBefore), _mm_cmpeq_pd(b, none));
    const int bits = _mm_movemask_pd(badA) | (_mm_movemask_pd(badB) << 2);
    if (bits == 0) continue;
    for (int lane = 3; lane >= 0; --lane)
      if (bits & (1 << lane)) return j - 3 + lane;
  }
#endif
  for (; j >= lo; --j)
    if (IsNoData(t[j]) || !(t[j] >= t[j + 1])) return j;
  return lo - 1;
}

}  // namespace vantrel
