// CCrossIndicator (object type 900): the crosshair of the chart's cross tool. The chart keeps it
// among its window objects while the cross tool is chosen; it follows the mouse over the sheets
// with a horizontal and a vertical line, while the panes under it show the values of the bar
// under the mouse in their legends.
#pragma once

#include "ShObject.h"

class CShChart;

class CCrossIndicator : public CShObject {
 public:
  CCrossIndicator();
  ~CCrossIndicator() override;

  void SetChart(CShChart* chart) { m_pChart = chart; }
  void Draw(CDC* dc) override;
  // Follows the mouse and leaves the move to the panes (0).
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  CPoint GetPoint() const { return m_ptMouse; }
  int IsShown() const { return m_bShown; }

 private:
  CShChart* m_pChart = nullptr;
  CPoint m_ptMouse;
  int m_bShown = 0;
};
