// CMinMaxCache: the lowest and highest value of one series over a range of bars, skipping bars
// without a value. A graph keeps one per result series and asks on every repaint for the range
// in view, so the answer comes from extremes kept per block of 256 bars: a query costs the blocks
// it spans, and a real-time change of the newest bars rescans only their blocks (Touch).
#pragma once

#include <vector>

#include "data/DataSet.h"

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
  CSeries* m_pSeries = nullptr;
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
