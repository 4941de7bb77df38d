#include "data/MinMaxCache.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/LaneExtremes.h"

namespace {

// Whether a value counts for a range: no-data marks do not, nor values a scale cannot show (an
// analysis result may be infinite or not a number).
bool Counts(double v) { return !IsNoData(v) && v >= -vantrel::kMaxChartValue && v <= vantrel::kMaxChartValue; }

// Folds one value at data index u into the running extremes; strict comparisons keep the
// earlier index of equal values, because callers walk u upwards.
struct Extremes {
  double minimum = CHART_NODATA, maximum = CHART_NODATA;
  int minIdx = -1, maxIdx = -1;
  bool any = false;

  void Take(double low, int lowIdx, double high, int highIdx) {
    if (!any) {
      minimum = low;
      minIdx = lowIdx;
      maximum = high;
      maxIdx = highIdx;
      any = true;
      return;
    }
    if (low < minimum) {
      minimum = low;
      minIdx = lowIdx;
    }
    if (high > maximum) {
      maximum = high;
      maxIdx = highIdx;
    }
  }
  void Take(double v, int u) { Take(v, u, v, u); }
};

// The lowest and highest value that counts among x[0..n); +inf and -inf when none does. Written
// without a branch per value, two lanes at a time where the processor has them: a first paint
// summarises every series of every graph. Most blocks of a series hold only values that count,
// so the values are first folded as they are; a block where that fold met one that does not
// (an extreme out of range, the no-data mark among them, or an unordered pair) is folded again
// with those values masked out.
void LowestHighest(const double* x, int n, double& lowest, double& highest) {
  const double limit = vantrel::kMaxChartValue;
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  int k = 0;
#if defined(__SSE2__)
  bool unordered = false;
  k = vantrel::PlainExtremes(x, 0, n, lo, hi, unordered);
  if (unordered || lo < -limit || hi > limit) {
    const __m128d top = _mm_set1_pd(limit), bottom = _mm_set1_pd(-limit);
    vantrel::LaneExtremes fold;
    for (k = 0; k + 4 <= n; k += 4) {
      const __m128d a = _mm_loadu_pd(x + k), b = _mm_loadu_pd(x + k + 2);
      // In range (false for not-a-number and the no-data mark).
      fold.Take(a, _mm_and_pd(_mm_cmpge_pd(a, bottom), _mm_cmple_pd(a, top)), b,
                _mm_and_pd(_mm_cmpge_pd(b, bottom), _mm_cmple_pd(b, top)));
    }
    fold.Result(lo, hi);
  }
#endif
  for (; k < n; ++k) {
    const double v = x[k];
    if (!(v >= -limit && v <= limit)) continue;
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
  }
  lowest = lo;
  highest = hi;
}

// The first of x[0..n) equal to v, which one of them is (zeros of either sign are equal); four
// at a time where the processor has them.
int FirstEqual(const double* x, int n, double v) {
  int k = 0;
#if defined(__SSE2__)
  const __m128d value = _mm_set1_pd(v);
  for (; k + 4 <= n; k += 4) {
    const int found = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(x + k), value)) |
                      (_mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(x + k + 2), value)) << 2);
    if (found) return k + __builtin_ctz(static_cast<unsigned>(found));
  }
#endif
  while (x[k] != v) ++k;
  return k;
}

}  // namespace

BOOL CMinMaxCache::Calc(int first, int last, double& minimum, double& maximum, int& minIdx, int& maxIdx) const {
  minimum = maximum = CHART_NODATA;
  if (!m_pSeries || m_pSeries->IsEmpty()) return FALSE;
  const int length = static_cast<int>(m_pSeries->GetSize());
  if (first >= length) return FALSE;
  last = std::min(last, length - 1);
  first = std::max(first, 0);
  if (first > last) return FALSE;
  const double* v = m_pSeries->GetData();
  // The extremes folded without a branch per value, then the first bar holding each: a graph
  // with every bar in view asks this of each of its series at every repaint.
  double lowest = 0, highest = 0;
  LowestHighest(v + first, last - first + 1, lowest, highest);
  if (lowest > highest) return FALSE;
  minIdx = maxIdx = -1;
  for (int u = first; u <= last && (minIdx < 0 || maxIdx < 0); ++u) {
    if (minIdx < 0 && v[u] == lowest) minIdx = u;
    if (maxIdx < 0 && v[u] == highest) maxIdx = u;
  }
  // Equal values (0 and -0) keep the first bar's.
  minimum = v[minIdx];
  maximum = v[maxIdx];
  return TRUE;
}

void CMinMaxCache::Reset() {
  m_blocks.clear();
  m_pSummarised = nullptr;
  m_nSummarisedLen = 0;
  m_nDirtyFrom = 0;
  m_nFirst = m_nLast = -1;
}

void CMinMaxCache::Touch(int count) {
  if (count < 0 || !m_pSeries) {
    Reset();
    return;
  }
  const int length = static_cast<int>(m_pSeries->GetSize());
  m_nDirtyFrom = std::min(m_nDirtyFrom, std::max(0, length - count));
}

void CMinMaxCache::Refresh() {
  const int length = static_cast<int>(m_pSeries->GetSize());
  if (m_pSummarised != m_pSeries.get() || length < m_nSummarisedLen) {
    m_blocks.clear();
    m_nDirtyFrom = 0;
  }
  // Bars that arrived at the front since the last query sit at the newest positions.
  m_nDirtyFrom = std::min(m_nDirtyFrom, m_nSummarisedLen);
  if (m_nDirtyFrom >= length && m_nSummarisedLen == length) return;
  const double* v = m_pSeries->GetData();
  m_blocks.resize(static_cast<std::size_t>((length + kBlock - 1) / kBlock));
  for (int b = m_nDirtyFrom / kBlock; b < static_cast<int>(m_blocks.size()); ++b) {
    Block& block = m_blocks[static_cast<std::size_t>(b)];
    block = Block{CHART_NODATA, CHART_NODATA, -1, -1, false};
    const int top = std::min(length - 1, (b + 1) * kBlock - 1);
    // x[k] is position top - k: from the newest position down, data index upwards.
    const double* x = v + (length - 1 - top);
    const int n = top - b * kBlock + 1;
    double lo, hi;
    LowestHighest(x, n, lo, hi);
    if (lo > hi) continue;
    // Equal values keep the newer bar: the first of them from the newest position down (zeros of
    // either sign are equal, and the block keeps the one found first).
    const int kLow = FirstEqual(x, n, lo), kHigh = FirstEqual(x, n, hi);
    block = Block{x[kLow], x[kHigh], top - kLow, top - kHigh, true};
  }
  m_pSummarised = m_pSeries.get();
  m_nSummarisedLen = length;
  m_nDirtyFrom = length;
}

BOOL CMinMaxCache::GetMinMax(int first, int last, double& minimum, double& maximum, int& minIdx, int& maxIdx,
                             BOOL useCache) {
  BOOL found;
  if (!useCache || !m_pSeries || m_pSeries->IsEmpty() || first >= m_pSeries->GetSize()) {
    found = Calc(first, last, minimum, maximum, minIdx, maxIdx);
  } else {
    const int length = static_cast<int>(m_pSeries->GetSize());
    last = std::min(last, length - 1);
    first = std::max(first, 0);
    Refresh();
    const double* v = m_pSeries->GetData();
    const int lowPos = length - 1 - last;
    Extremes e;
    for (int u = first; u <= last;) {
      const int p = length - 1 - u;
      // A whole block inside the range: its top position is the newest bar of the block.
      if (p % kBlock == kBlock - 1 && p - (kBlock - 1) >= lowPos) {
        const Block& block = m_blocks[static_cast<std::size_t>(p / kBlock)];
        if (block.any) e.Take(block.minimum, length - 1 - block.minPos, block.maximum, length - 1 - block.maxPos);
        u += kBlock;
        continue;
      }
      if (Counts(v[u])) e.Take(v[u], u);
      ++u;
    }
    found = e.any ? TRUE : FALSE;
    minimum = e.minimum;
    maximum = e.maximum;
    if (found) {
      minIdx = e.minIdx;
      maxIdx = e.maxIdx;
    }
  }
  if (found) {
    m_nFirst = first;
    m_nLast = last;
    m_dMin = minimum;
    m_dMax = maximum;
    m_nMinIdx = minIdx;
    m_nMaxIdx = maxIdx;
  }
  return found;
}
