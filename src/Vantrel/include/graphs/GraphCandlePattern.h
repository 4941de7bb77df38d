// CGraphCandlePattern ("GraphCandlePattern"): marks the bars where candle patterns occur. Each
// line of the definition is a pattern computed like any indicator; a bar whose value rounds to
// a whole number other than 0 gets an up arrow under it in the line's colour. Pointing at an
// arrow asks the sheet's Python engine (getcandlename) which patterns the bar shows; the context
// menu opens the candle-pattern dialog for the bar.
#pragma once

#include <cstdint>
#include <vector>

#include "graphs/GraphSignalBase.h"

// The context command of the graph.
enum : int { ID_GRAPH_CANDLEPATTERN = 1080 };

class CGraphCandlePattern : public CGraphSignalBase {
 public:
  CGraphCandlePattern();

  void InitDefault() override;
  int GetMinMax(double& minimum, double& maximum) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  CString GetToolTipText() override;
  int MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) override;
  int ExecuteRMenu(int command, CPoint& pt) override;

  void DrawLine(CDC* dc, int line, bool focused);
  // The arrows of the lines, in the order given, painted together.
  void DrawLines(CDC* dc, const std::vector<int>& lines, bool focused);
  // The pattern names of the marked bar; empty when no bar is marked or the query fails.
  CString GetPatternString();
  // The statement that asks for the patterns of bar d.
  CString PatternStatement(int d) const;
  int GetHoverLine() const { return m_nHoverLine; }

 private:
  CMinMaxCache m_lows;
  unsigned m_nLowsSeen = 0;  // the data set's changes the lows' blocks have seen
  // The names of bar d from the Python side; false when the query fails.
  bool QueryPatterns(int d, CString& names);

  int m_nHoverLine = -1;
  void* m_pMainModule = nullptr;
  void* m_pMainDict = nullptr;
  // The arrows of the last paint, their room kept: with every bar in view a paint lists tens of
  // thousands, and room taken afresh each time is faulted in afresh.
  std::vector<Arrow> m_arrows;
  std::vector<std::uint64_t> m_taken;
};
