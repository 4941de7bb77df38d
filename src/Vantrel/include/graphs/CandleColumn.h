// The candle that stands for a pixel column of bars narrower than a pixel.
#pragma once

#include <algorithm>

#include "data/DataSet.h"

#if defined(__SSE2__)
#include <cmath>

#include <emmintrin.h>
#endif

namespace vantrel {

// A column's prices: the oldest bar's open, the highest high, the lowest low, the newest bar's close.
struct CandleColumn {
  double open = 0, high = 0, low = 0, close = 0;
};

// Whether bar u has all four prices.
inline bool CandleBar(const double* o, const double* h, const double* l, const double* c, int u) {
  return !IsNoData(o[u]) && !IsNoData(h[u]) && !IsNoData(l[u]) && !IsNoData(c[u]);
}

// Bars u = from..to (newest first) one after another, leaving out those missing a price: the
// column starts from the first bar met, each bar's high and low widen it (a high or low that is
// not a number is kept only when it is the first bar's) and its open is the last bar's.
inline bool CandleColumnByWalk(const double* o, const double* h, const double* l, const double* c, int from, int to,
                               CandleColumn& out) {
  bool any = false;
  for (int u = from; u <= to; ++u) {
    if (!CandleBar(o, h, l, c, u)) continue;
    if (!any) out = CandleColumn{o[u], h[u], l[u], c[u]};
    any = true;
    out.high = std::max(out.high, h[u]);
    out.low = std::min(out.low, l[u]);
    out.open = o[u];
  }
  return any;
}

// What the walk gives, with the highs and lows folded without a branch per bar, two bars at a
// time where the processor has them: with every bar of a long history in view a column holds
// dozens of bars and a full redraw meets them all. A column where a counted high or low is not a
// number is walked, since where it lies decides what the walk keeps. False when no bar has all
// four prices. Each series holds at least to + 1 values. `walked`, when given, tells whether the
// column was walked.
inline bool FoldCandleColumn(const double* o, const double* h, const double* l, const double* c, int from, int to,
                             CandleColumn& out, bool* walked = nullptr) {
  if (walked) *walked = false;
  int head = from;
  while (head <= to && !CandleBar(o, h, l, c, head)) ++head;
  if (head > to) return false;
  int tail = to;
  while (!CandleBar(o, h, l, c, tail)) --tail;
  double high = h[head], low = l[head];
  bool odd = high != high || low != low;
  int u = head + 1;
#if defined(__SSE2__)
  const __m128d none = _mm_set1_pd(CHART_NODATA), up = _mm_set1_pd(HUGE_VAL), down = _mm_set1_pd(-HUGE_VAL);
  __m128d highs = down, lows = up, nan = _mm_setzero_pd();
  for (; u + 2 <= tail + 1; u += 2) {
    const __m128d vo = _mm_loadu_pd(o + u), vh = _mm_loadu_pd(h + u), vl = _mm_loadu_pd(l + u),
                  vc = _mm_loadu_pd(c + u);
    // A bar counts unless one of its prices is the no-data mark (an exact double: a price equal to
    // it is the mark; a price that is not a number is unequal to it and counts).
    const __m128d keep = _mm_and_pd(_mm_and_pd(_mm_cmpneq_pd(vo, none), _mm_cmpneq_pd(vh, none)),
                                    _mm_and_pd(_mm_cmpneq_pd(vl, none), _mm_cmpneq_pd(vc, none)));
    nan = _mm_or_pd(nan, _mm_and_pd(keep, _mm_or_pd(_mm_cmpunord_pd(vh, vh), _mm_cmpunord_pd(vl, vl))));
    highs = _mm_max_pd(highs, _mm_or_pd(_mm_and_pd(keep, vh), _mm_andnot_pd(keep, down)));
    lows = _mm_min_pd(lows, _mm_or_pd(_mm_and_pd(keep, vl), _mm_andnot_pd(keep, up)));
  }
  odd = odd || _mm_movemask_pd(nan) != 0;
  double lanes[4];
  _mm_storeu_pd(lanes, highs);
  _mm_storeu_pd(lanes + 2, lows);
  high = lanes[0] > high ? lanes[0] : high;
  high = lanes[1] > high ? lanes[1] : high;
  low = lanes[2] < low ? lanes[2] : low;
  low = lanes[3] < low ? lanes[3] : low;
#endif
  for (; u <= tail; ++u) {
    const bool bar = CandleBar(o, h, l, c, u);
    odd = odd || (bar && (h[u] != h[u] || l[u] != l[u]));
    high = bar && h[u] > high ? h[u] : high;
    low = bar && l[u] < low ? l[u] : low;
  }
  if (odd) {
    if (walked) *walked = true;
    return CandleColumnByWalk(o, h, l, c, head, tail, out);
  }
  out = CandleColumn{o[tail], high, low, c[head]};
  return true;
}

// FoldCandleColumn(o, h, l, c, from, to, out), also giving a bar of the column holding its highest
// high (highAt) and one holding its lowest low (lowAt), or -1 for both where no bar has all four
// prices or the column was walked. Where a column of the last paint, bars oldFrom..oldTo (data
// indices now), gave highAt and lowAt and none of its bars changed since, only the bars the column
// gained are read: a new bar moves every column of a long history by a bar at most. The column is
// folded again when an extreme left it, or a gained bar's high or low is not a number. Without
// such a column, highAt is -1 on the way in.
inline bool FoldCandleColumnAgain(const double* o, const double* h, const double* l, const double* c, int from,
                                  int to, int oldFrom, int oldTo, int& highAt, int& lowAt, CandleColumn& out) {
  auto inside = [&](int u) { return u >= from && u <= to && u >= oldFrom && u <= oldTo; };
  if (highAt >= 0 && lowAt >= 0 && inside(highAt) && inside(lowAt)) {
    double high = h[highAt], low = l[lowAt];
    bool fold = true;
    auto take = [&](int first, int last) {
      for (int u = first; fold && u <= last; ++u) {
        if (!CandleBar(o, h, l, c, u)) continue;
        if (h[u] != h[u] || l[u] != l[u]) fold = false;
        if (h[u] > high) high = h[u], highAt = u;
        if (l[u] < low) low = l[u], lowAt = u;
      }
    };
    take(from, std::min(to, oldFrom - 1));
    take(std::max(from, oldTo + 1), to);
    if (fold) {
      // The kept extremes' bars have all four prices: the walks from either end stop there at the latest.
      int head = from, tail = to;
      while (!CandleBar(o, h, l, c, head)) ++head;
      while (!CandleBar(o, h, l, c, tail)) --tail;
      out = CandleColumn{o[tail], high, low, c[head]};
      return true;
    }
  }
  highAt = lowAt = -1;
  bool walked = false;
  if (!FoldCandleColumn(o, h, l, c, from, to, out, &walked)) return false;
  if (walked) return true;
  for (int u = from; u <= to && (highAt < 0 || lowAt < 0); ++u) {
    if (!CandleBar(o, h, l, c, u)) continue;
    if (highAt < 0 && h[u] == out.high) highAt = u;
    if (lowAt < 0 && l[u] == out.low) lowAt = u;
  }
  if (highAt < 0 || lowAt < 0) highAt = lowAt = -1;
  return true;
}

}  // namespace vantrel
