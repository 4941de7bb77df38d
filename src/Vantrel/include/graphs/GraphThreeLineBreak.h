// CGraphThreeLineBreak ("GraphThreeLineBreak"): the price series as a row of bricks. A brick is
// added in the current direction when the price closes beyond the end of the last brick, and in
// the other direction only when it breaks beyond every end of the last N bricks (N, the break
// count, 3 by default). The bricks live in the column list of its three-line-break X axis.
#pragma once

#include "graphs/GraphBase.h"

class CXAxisThreeLineBreak;

class CGraphThreeLineBreak : public CGraphBase {
 public:
  CGraphThreeLineBreak();

  int Update() override;
  void RTUpdate(int unused) override;
  void UpdateProp() override;
  int HitTest(CPoint pt) override;
  int GetAxisInfo(int& first, int& last, int& count) override;
  int GetMinMax(double& minimum, double& maximum) override;
  CString GetRemarkString(int index) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  CString GetToolTipText() override;
  CRect GetToolTipChkRect() override;

  // Rebuilds the bricks from the whole price series.
  void BuildBricks();
  CXAxisThreeLineBreak* GetBrickAxis() const { return m_pBrickAxis; }
  int GetBreakCount() const { return m_nBreakCount; }

 private:
  void Paint(CDC* dc, bool focused);
  double Price(int i) const;
  // The brick of a slot and the rectangle the hit test gives it; false outside the bricks.
  bool BrickRect(int slot, CRect& rect);
  bool MouseRange(CString& text) const;

  int m_nPriceIdx = -1;
  CXAxisThreeLineBreak* m_pBrickAxis = nullptr;
  int m_nDirection = 1;
  int m_nBreakCount = 3;
};
