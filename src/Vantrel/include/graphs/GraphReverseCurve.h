// CGraphReverseCurve ("GraphReverseCurve"): a price-volume curve. Each visible bar is a point at
// its volume average across (on the value X axis, whose range the graph sets) and its price
// average up; the points are joined from the oldest to the newest and marked with the date
// wherever the month (intraday: the hour) changes, optionally in six colours changing with it.
// The two averages are the definition's lines "PriceMA" and "VolMA".
#pragma once

#include <vector>

#include "graphs/GraphBase.h"

class CXAxisReverseCurve;

class CGraphReverseCurve : public CGraphBase {
 public:
  // A bar of the curve: its slot and point, and the month or hour it belongs to.
  struct Point {
    int slot;
    int x, y;
    int key;
  };
  static const COLORREF kPeriodColours[6];

  CGraphReverseCurve();

  int HitTest(CPoint pt) override;
  int GetMinMax(double& minimum, double& maximum) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  void Calc(int from) override { CalcLines(from); }
  void UpdateProp() override;
  CString GetToolTipText() override;
  CRect GetToolTipChkRect() override;
  int ReadDataHook(orvex::XmlNode node) override;

  // The points of the bars in view, oldest first; `shift` moves them left by that many pixels.
  std::vector<Point> Curve(int shift);
  int GetDrawType() const { return m_nDrawType; }
  CXAxisReverseCurve* GetValueAxis() const { return m_pValueAxis; }

 private:
  void Paint(CDC* dc, bool focused);
  bool CanDraw() const;
  // The index into the curve of the bar whose segment passes nearest the point within 2 pixels
  // (the newer end of the segment); -1 when none does.
  int Nearest(const std::vector<Point>& curve, CPoint pt) const;

  CXAxisReverseCurve* m_pValueAxis = nullptr;
  int m_nPriceLine = -1;
  int m_nVolumeLine = -1;
  int m_nDrawType = 0;
};
