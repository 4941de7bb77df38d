// CGraphPointAndFigure ("GraphPointAndFigure"): the price series reduced to columns of boxes,
// rising columns of crosses and falling columns of circles; a new column starts only when the
// price turns back by the reversal count of boxes plus one. The columns live in the column list
// of its point-and-figure X axis, one slot each, whatever time they span.
#pragma once

#include "graphs/GraphBase.h"

class CXAxisPointAndFigure;

class CGraphPointAndFigure : public CGraphBase {
 public:
  CGraphPointAndFigure();

  int Update() override;
  void RTUpdate(int unused) override;
  int HitTest(CPoint pt) override;
  int GetAxisInfo(int& first, int& last, int& count) override;
  int GetMinMax(double& minimum, double& maximum) override;
  CString GetRemarkString(int index) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  void UpdateProp() override;
  void UpdateAfter() override {}
  CString GetToolTipText() override;
  CRect GetToolTipChkRect() override;

  // The box level of a bar: a whole number of boxes nearest its price; the no-data value past
  // the end of the series.
  double BoxLevel(int i) const;
  // Rebuilds the column list from the whole price series.
  void BuildColumns();
  // (highest - lowest) of the series times 2.5 %.
  double DefaultBoxSize() const;
  double GetBoxSize() const { return m_dBoxSize; }
  int GetReversal() const { return m_nReversal; }
  CXAxisPointAndFigure* GetColumnAxis() const { return m_pColumnAxis; }

 private:
  void Paint(CDC* dc, bool focused);
  void SquareBoxFit();
  // The column of a slot and the rectangle it covers (right edge of the slot, one box past
  // the turning level to the extreme); false outside the columns.
  bool ColumnRect(int slot, CRect& rect);
  // "first~last" prices of the column under the mouse; false outside the columns.
  bool MouseRange(CString& text) const;

  CString m_strReqCode;
  int m_nTermType = 0;
  bool m_bUpdated = false;  // the first Update always sizes the boxes
  COLORREF m_clrX = RGB(255, 0, 0);
  COLORREF m_clrO = RGB(0, 0, 255);
  int m_nOFill = 0;
  int m_nPriceIdx = -1;
  CXAxisPointAndFigure* m_pColumnAxis = nullptr;
  double m_dHighest = 0.0;
  double m_dLowest = 0.0;
  double m_dBoxSize = 3200.0;
  int m_nReversal = 3;
  int m_nSquare = 1;
};
