// LaneExtremes: the lowest and highest of the values a mask keeps, four at a time in two SSE2
// registers without a branch per value; a value the mask drops counts as +inf for the lowest and
// -inf for the highest. The whole-series scans of a first paint and of a line's pixel columns
// differ only in which values count, so they share this fold.
#pragma once

#if defined(__SSE2__)
#include <algorithm>
#include <cmath>

#include <emmintrin.h>

namespace vantrel {

class LaneExtremes {
 public:
  // Two pairs of values, each with the mask of its lanes that count.
  void Take(__m128d a, __m128d keepA, __m128d b, __m128d keepB) {
    m_lo0 = _mm_min_pd(m_lo0, _mm_or_pd(_mm_and_pd(keepA, a), _mm_andnot_pd(keepA, m_up)));
    m_lo1 = _mm_min_pd(m_lo1, _mm_or_pd(_mm_and_pd(keepB, b), _mm_andnot_pd(keepB, m_up)));
    m_hi0 = _mm_max_pd(m_hi0, _mm_or_pd(_mm_and_pd(keepA, a), _mm_andnot_pd(keepA, m_down)));
    m_hi1 = _mm_max_pd(m_hi1, _mm_or_pd(_mm_and_pd(keepB, b), _mm_andnot_pd(keepB, m_down)));
  }
  void Result(double& lowest, double& highest) const {
    double lanes[4];
    _mm_storeu_pd(lanes, _mm_min_pd(m_lo0, m_lo1));
    _mm_storeu_pd(lanes + 2, _mm_max_pd(m_hi0, m_hi1));
    lowest = std::min(lanes[0], lanes[1]);
    highest = std::max(lanes[2], lanes[3]);
  }

 private:
  const __m128d m_up = _mm_set1_pd(HUGE_VAL), m_down = _mm_set1_pd(-HUGE_VAL);
  __m128d m_lo0 = m_up, m_lo1 = m_up, m_hi0 = m_down, m_hi1 = m_down;
};

// The lowest and highest of x[k..end) in steps of four, every value counted, and whether a value
// that is not a number was among them; returns where the steps stopped (the rest is the caller's,
// one at a time). Most series hold neither the no-data mark nor such values, so callers fold
// plainly first and fold again under a mask, with LaneExtremes, only where this fold met one.
inline int PlainExtremes(const double* x, int k, int end, double& lowest, double& highest, bool& unordered) {
  const __m128d up = _mm_set1_pd(HUGE_VAL), down = _mm_set1_pd(-HUGE_VAL);
  __m128d lo0 = up, lo1 = up, hi0 = down, hi1 = down, odd = _mm_setzero_pd();
  for (; k + 4 <= end; k += 4) {
    const __m128d a = _mm_loadu_pd(x + k), b = _mm_loadu_pd(x + k + 2);
    odd = _mm_or_pd(odd, _mm_or_pd(_mm_cmpunord_pd(a, a), _mm_cmpunord_pd(b, b)));
    lo0 = _mm_min_pd(lo0, a);
    lo1 = _mm_min_pd(lo1, b);
    hi0 = _mm_max_pd(hi0, a);
    hi1 = _mm_max_pd(hi1, b);
  }
  double lanes[4];
  _mm_storeu_pd(lanes, _mm_min_pd(lo0, lo1));
  _mm_storeu_pd(lanes + 2, _mm_max_pd(hi0, hi1));
  lowest = std::min(lanes[0], lanes[1]);
  highest = std::max(lanes[2], lanes[3]);
  unordered = _mm_movemask_pd(odd) != 0;
  return k;
}

}  // namespace vantrel
#endif
