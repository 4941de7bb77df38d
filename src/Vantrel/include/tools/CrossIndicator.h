// CCrossIndicator (object type 900): the crosshair of the chart's cross tool. The chart keeps it
// among its window objects while the cross tool is chosen; it follows the mouse over the sheets
// with a horizontal and a vertical line, while the panes under it show the values of the bar
// under the mouse in their legends. It raises the chart's events OnBeginReportPrice when it comes
// over the sheets, OnReportPrice with the prices of each bar it reaches, and OnEndReportPrice.
#pragma once

#include "ShObject.h"

class CDataSet;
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
  void ReportPrice(CPoint pt);

  CShChart* m_pChart = nullptr;
  int m_nReported = -1;
  CDataSet* m_pReported = nullptr;
  CPoint m_ptMouse;
  int m_bShown = 0;
};
