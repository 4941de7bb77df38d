// CGraphPointAndFigure ("GraphPointAndFigure"): the price series reduced to columns of boxes,
// rising columns of crosses and falling columns of circles; a new column starts only when the
// price turns back by the reversal count of boxes plus one. The columns live in the column list
// of its point-and-figure X axis, one slot each, whatever time they span.
#pragma once

#include "graphs/GraphColumnBase.h"

class CXAxisPointAndFigure;

class CGraphPointAndFigure : public CGraphColumnBase {
 public:
  CGraphPointAndFigure();

  int Update() override;
  int HitTest(CPoint pt) override;
  int GetAxisInfo(int& first, int& last, int& count) override;
  int GetMinMax(double& minimum, double& maximum) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  void UpdateProp() override;
  void UpdateAfter() override {}
  CString GetToolTipText() override;
  void BuildColumns() override;

  // The box level of a bar: a whole number of boxes nearest its price; the no-data value past
  // the end of the series.
  double BoxLevel(int i) const;
  // (highest - lowest) of the series times 2.5 %.
  double DefaultBoxSize() const;
  double GetBoxSize() const { return m_dBoxSize; }
  int GetReversal() const { return m_nReversal; }
  CXAxisPointAndFigure* GetColumnAxis() const;

 private:
  void Paint(CDC* dc, bool focused);
  void SquareBoxFit();
  // The rectangle a column covers: its slot, from one box past the turning level to the extreme.
  bool ColumnRect(int slot, CRect& rect) override;

  CString m_strReqCode;
  int m_nTermType = 0;
  bool m_bUpdated = false;  // the first Update always sizes the boxes
  COLORREF m_clrX = RGB(255, 0, 0);
  COLORREF m_clrO = RGB(0, 0, 255);
  int m_nOFill = 0;
  double m_dHighest = 0.0;
  double m_dLowest = 0.0;
  double m_dBoxSize = 3200.0;
  int m_nReversal = 3;
  int m_nSquare = 1;
};
