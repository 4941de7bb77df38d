// CGraphCandle ("GraphCandle"): open, high, low and close of every visible bar as candles (style
// 0), open-high-low-close bars (1) or boxes set against the previous bar (2), in the up, down and
// steady colours of the definition's fill colours. CGraphStick ("GraphStick"): one result series
// as sticks rising from the Y axis's minimum, coloured by one of five rules (volume bars).
//
// Both draw only the slots inside the device context's clip box; where several bars fall into
// one pixel column they are drawn as one column from the highest to the lowest value.
#pragma once

#include <vector>

#include "graphs/FoundColumns.h"
#include "graphs/GraphBase.h"

class CBrush;
class CPen;
namespace vantrel {
class CKeepPenBrush;
}

class CGraphCandle : public CGraphBase {
 public:
  CGraphCandle();

  int HitTest(CPoint pt) override;
  CString GetRemarkString(int index) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  void UpdateProp() override;
  CString GetToolTipText() override;
  CRect GetToolTipChkRect() override;

  void DrawCandles(CDC* dc, CPen* upPen, CBrush* upBrush, CPen* downPen, CBrush* downBrush, CPen* steadyPen,
                   CBrush* steadyBrush);
  void DrawBars(CDC* dc, CPen* upPen, CPen* downPen, CPen* steadyPen);
  void DrawBoxes(CDC* dc, CPen* upPen, CBrush* upBrush, CPen* downPen, CBrush* downBrush);
  int GetDrawStyle() const { return m_nDrawStyle; }

 private:
  void DrawStyle(CDC* dc, bool focused);
  // The four prices of a data index; false when one is missing or the index is outside.
  bool Prices(int u, double& open, double& high, double& low, double& close) const;
  // 1 up, -1 down, 0 steady, for a bar whose open equals its close.
  int SteadyDirection(int u, double open) const;
  void DrawCandleColumns(CDC* dc, vantrel::CKeepPenBrush& keep, int first, int last, CPen* upPen, CPen* downPen,
                         CPen* steadyPen);

  void ResultsChanged(int count) override;

  int m_nDrawStyle = 0;
  // Storage of a repaint of bars narrower than a pixel, kept to be reused.
  std::vector<POINT> m_columnPoints;
  std::vector<DWORD> m_columnCounts;
  // A bar holding each column's highest high and one holding its lowest low, as positions from
  // the oldest bar (-1: none to keep), and the series they were found in.
  struct CandleExtremes {
    int high, low;
  };
  vantrel::CFoundColumns<CandleExtremes> m_foundColumns;
  const CSeries* m_columnSeries[4] = {};
};

class CGraphStick : public CGraphBase {
 public:
  CGraphStick();

  int Update() override;
  int HitTest(CPoint pt) override;
  int GetDataSize() override;
  int GetAxisInfo(int& first, int& last, int& count) override;
  int GetMinMax(double& minimum, double& maximum) override;
  CString GetRemarkString(int index) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  void Calc(int from) override;
  void UpdateProp() override;
  CString GetToolTipText() override;

  void CheckFillColor();
  void DrawSticks(CDC* dc, CPen* upPen, CPen* downPen, CPen* steadyPen, CBrush* upBrush, CBrush* downBrush,
                  CBrush* steadyBrush);
  int GetColorMode() const { return m_nColorMode; }
  int GetValueIdx() const { return m_nValueIdx; }

 private:
  void DrawStyle(CDC* dc, bool focused);
  void DrawStickColumns(CDC* dc, CPen* const pens[3], CBrush* const brushes[3], int first, int last);
  // The colour state of a stick under the rule: 1 up, -1 down, 0 steady; `known` is false when
  // the rule made no comparison.
  int Direction(int g, double v, bool& known) const;
  const CSeries* Series(int idx) const { return idx >= 0 ? &m_arrResult[idx].Values() : nullptr; }
  void ResultsChanged(int count) override;

  int m_nColorMode = 0;
  int m_nOpenIdx = -1;
  int m_nHighIdx = -1;
  int m_nCloseIdx = -1;
  int m_nValueIdx = -1;
  // Storage of a repaint of sticks narrower than a pixel, kept to be reused.
  struct StickColumn {
    int x, from, to, tallest;
  };
  std::vector<StickColumn> m_columns;
  std::vector<POINT> m_points;
  std::vector<DWORD> m_counts;
  // The columns of the last such repaint with their tallest sticks (a position from the oldest
  // value, -1 for none), kept while their values are.
  vantrel::CFoundColumns<int> m_peaks;
};
