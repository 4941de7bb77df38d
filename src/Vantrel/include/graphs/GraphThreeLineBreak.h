// CGraphThreeLineBreak ("GraphThreeLineBreak"): the price series as a row of bricks. A brick is
// added in the current direction when the price closes beyond the end of the last brick, and in
// the other direction only when it breaks beyond every end of the last N bricks (N, the break
// count, 3 by default). The bricks live in the column list of its three-line-break X axis.
#pragma once

#include "graphs/GraphColumnBase.h"

class CXAxisThreeLineBreak;

class CGraphThreeLineBreak : public CGraphColumnBase {
 public:
  CGraphThreeLineBreak();

  int Update() override;
  void UpdateProp() override;
  int HitTest(CPoint pt) override;
  int GetMinMax(double& minimum, double& maximum) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  CString GetToolTipText() override;
  void BuildColumns() override;
  bool ContinueColumns(int touched, int added) override;

  CXAxisThreeLineBreak* GetBrickAxis() const;
  int GetBreakCount() const { return m_nBreakCount; }

 private:
  void Paint(CDC* dc, bool focused);
  // Adds finished bar i to the bricks (the rule above).
  void AddBar(int i);
  // The rectangle the hit test gives a brick: its slot, between its two prices.
  bool ColumnRect(int slot, CRect& rect) override;

  int m_nDirection = 1;
  int m_nBreakCount = 3;
};
