// Line graphs: CGraphLine ("GraphLine") draws the one result series its price choice selects;
// CGraphMultiLine ("GraphMultiLine", the default kind of an indicator) draws one series per line
// of its definition, each as a polyline, dots, bars from zero or from the bottom, or an area
// split at zero; CGraphOfflineIndicator keeps its series through real-time updates.
//
// Only the slots inside the clip box are drawn, and where several bars share a pixel column a
// line keeps the column's first, highest, lowest and last point, which draws the same pixels.
#pragma once

#include <vector>

#include "graphs/GraphBase.h"

// The point where the segment a-b meets the row.
POINT* GetZeroCrossPoint(POINT* out, const POINT* a, const POINT* b, int row);

namespace vantrel {
// One pixel column's bars x[0..n): the first and the last with data (head, tail; a not-a-number
// is one), false when none has; the largest and smallest of those that are numbers (-inf and
// +inf when none is) and whether any is not a number.
bool ScanColumn(const double* x, int n, int& head, int& tail, double& largest, double& smallest, bool& nan);
}  // namespace vantrel

// What the line kinds share: the drawing of one series with the pens of one line definition and
// the hit test along it.
class CGraphLineBase : public CGraphBase {
 public:
  // Draws series `index` with line `line` of the definition.
  void DrawSeries(CDC* dc, int index, const CGraphLineProp& line, bool focused, bool multi, int lineCount);
  // Whether the point lies on series `index` drawn the way `drawType` says.
  BOOL HitTestSeries(int x, int y, int index, int drawType, bool multi);

 protected:
  struct Point {
    int x, y;
    double v;
  };
  // The present values of a series in view (decimated per pixel column when bars are narrower
  // than a pixel), newest first.
  void CollectPoints(CDC* dc, const CSeries& series, int drawType, std::vector<Point>& points);

 private:
  // CollectPoints for lines and dots on the plain slot axis and a linear value axis, placing per
  // pixel column only the bars that give its points rather than every bar.
  void CollectColumns(const double* v, int length, int first, int last, int drawType, std::vector<Point>& points);

 protected:
  // "(value)" of series `index` at the bar under the mouse; empty outside the series.
  CString ValueAtMouse(int index);
};

class CGraphLine : public CGraphLineBase {
 public:
  CGraphLine();

  void SetThick(int width) override;
  void SetColor(COLORREF color) override;
  int HitTest(CPoint pt) override;
  int GetAxisInfo(int& first, int& last, int& count) override;
  int GetMinMax(double& minimum, double& maximum) override;
  CString GetRemarkString(int index) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  void UpdateProp() override;
  CString GetToolTipText() override;

  virtual void DrawSubGraph(CDC* dc, int index, BOOL focused);
  virtual BOOL HitTestSubGraph(int x, int y, int index);
  // The result series whose data bit is the Y-axis data item; -1 when none.
  int FindYAxisSeries() const;
  int GetSeries() const { return m_nSeries; }

 private:
  int m_nSeries = -1;
};

class CGraphMultiLine : public CGraphLineBase {
 public:
  CGraphMultiLine();

  void SetThick(int width) override;
  void SetColor(COLORREF color) override;
  int HitTest(CPoint pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  int GetMinMax(double& minimum, double& maximum) override;
  CString GetRemarkString(int index) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  void Calc(int from) override;
  CString GetToolTipText() override;
  CRect GetToolTipChkRect() override;

  virtual void DrawSubGraph(CDC* dc, int index, BOOL focused);
  virtual BOOL HitTestSubGraph(int x, int y, int index);
  void DrawSegment(CDC* dc, int x1, int y1, int x2, int y2);
  int GetSelLine() const { return m_nSelLine; }
  int GetHoverLine() const { return m_nHoverLine; }

 protected:
  int LineCount() const { return static_cast<int>(m_PropData.m_arrSubGraph.GetSize()); }

  int m_nSelLine = -1;
  int m_nHoverLine = -1;
};

class CGraphOfflineIndicator : public CGraphMultiLine {
 public:
  CGraphOfflineIndicator();

  int Update() override;
  void RTUpdate(int unused) override;

 private:
  int m_nLastDate = 0;
  int m_nPlaceholders = 0;  // values put in front since the last Update
};
