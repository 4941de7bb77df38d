// CGraphIchimokuLine ("GraphIchimokuLine"): the Ichimoku lines found by name in the definition:
// three plain lines (ES, RL, BL) and two spans (PSS, PSL) drawn `shift` slots toward the future,
// shift being half the third argument less one, with the area between the spans filled in the
// colour of the span on top, split exactly where they cross. The graph computes nothing itself.
#pragma once

#include <vector>

#include "graphs/GraphBase.h"

class CGraphIchimokuLine : public CGraphBase {
 public:
  CGraphIchimokuLine();

  void SetThick(int width) override;
  void SetColor(COLORREF color) override;
  int HitTest(CPoint pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  int GetMinMax(double& minimum, double& maximum) override;
  CString GetRemarkString(int index) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  void Calc(int from) override { CalcLines(from); }
  void UpdateProp() override;
  CString GetToolTipText() override;

  // Slots a span value is drawn to the right of its bar.
  int GetShift() const { return m_PropData.m_nArg[2] / 2 - 1; }
  // Whether line k lies within 3 pixels of the point.
  bool HitTestLine(int k, int px, int py);
  int GetLineES() const { return m_nLineES; }
  int GetLinePSS() const { return m_nLinePSS; }
  int GetLinePSL() const { return m_nLinePSL; }
  int GetTargetLine() const { return m_nTargetLine; }

 private:
  void Paint(CDC* dc, bool focused);
  // The widest pen of the lines, in pixels (a focused line is a pixel wider).
  int MaxLineWidth() const;
  bool IsSpan(int k) const { return k >= 0 && (k == m_nLinePSS || k == m_nLinePSL); }
  // The slot shift of line k's values.
  int Offset(int k) const { return IsSpan(k) ? GetShift() : 0; }

  int m_nLineES = -1;
  int m_nLineBL = -1;
  int m_nLineRL = -1;
  int m_nLinePSS = -1;
  int m_nLinePSL = -1;
  int m_nTargetLine = -1;
};
