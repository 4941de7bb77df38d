// CMinMaxCache: the lowest and highest value of one series over a range of bars, skipping bars
// without a value. A graph keeps one per result series and asks on every repaint for the range
// in view, so the answer comes from extremes kept per block of 256 bars: a query costs the blocks
// it spans, and a real-time change of the newest bars rescans only their blocks (Touch).
#pragma once

#include <cstddef>
#include <vector>

#include "data/DataSet.h"
#include "data/ResultSeries.h"

// The series a cache summarises: a series, or a graph's result series wherever its values are now
// (its own or a series it shows).
class CSeriesRef {
 public:
  CSeriesRef() = default;
  CSeriesRef(std::nullptr_t) {}
  CSeriesRef(const CSeries* series) : m_pSeries(series) {}
  CSeriesRef(const CResultSeries* result) : m_pResult(result) {}
  const CSeries* get() const { return m_pResult ? &m_pResult->Values() : m_pSeries; }
  const CSeries* operator->() const { return get(); }
  explicit operator bool() const { return m_pSeries || m_pResult; }

 private:
  const CSeries* m_pSeries = nullptr;
  const CResultSeries* m_pResult = nullptr;
};

class CMinMaxCache {
 public:
  CMinMaxCache() = default;

  // The extremes of m_pSeries over first..last by a plain scan (the range is clipped to the
  // series); FALSE when the series is missing or empty, first lies past its end, or every bar in
  // the range is without a value. Equal values keep the earlier index.
  BOOL Calc(int first, int last, double& minimum, double& maximum, int& minIdx, int& maxIdx) const;
  // The same answer; with `useCache` it comes from the block extremes. On success the range and
  // its result are stored in the members.
  BOOL GetMinMax(int first, int last, double& minimum, double& maximum, int& minIdx, int& maxIdx, BOOL useCache);

  // Any value may have changed: the block extremes are dropped.
  void Reset();
  // Only the `count` newest values changed, and the series may have grown at the front since
  // the last query; -1 means any value (Reset).
  void Touch(int count);

  int m_nFirst = -1;
  int m_nLast = -1;
  CSeriesRef m_pSeries;
  int m_nMaxIdx = -1;
  int m_nMinIdx = -1;
  double m_dMin = CHART_NODATA;
  double m_dMax = CHART_NODATA;

 private:
  struct Block {
    double minimum, maximum;
    int minPos, maxPos;  // positions counted from the oldest bar
    bool any;
  };
  static constexpr int kBlock = 256;

  // Brings the block extremes up to the series as it is now.
  void Refresh();

  std::vector<Block> m_blocks;
  const CSeries* m_pSummarised = nullptr;
  int m_nSummarisedLen = 0;  // series length the blocks describe
  int m_nDirtyFrom = 0;      // first position (from the oldest bar) whose block must be rescanned
};
