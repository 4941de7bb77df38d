// CXAxisPointAndFigure (element XAXISPOINTANDFIGURE): the X axis of the point-and-figure graph:
// one slot per column of Xs or Os, positions at the right edge of their slot, a date scale of
// year marks and boxed end labels, and no time scale.
#pragma once

#include "XAxisColumns.h"

class CXAxisPointAndFigure : public CXAxisColumns {
 public:
  CXAxisPointAndFigure() {
    m_nObjType = SHOBJ_XAXIS_POINTANDFIGURE;
    SetName("XAXISPOINTANDFIGURE");
  }

  void DrawDateAxis(CDC* dc, const CRect& axisRect, const CRect& frame, int flag) override;
  void DrawTimeAxis(CDC*, const CRect&, const CRect&, int) override {}
  using CXAxis::GetPos;
  bool PlainSlots() const override { return false; }
  int GetPos(int right, double fact, double dIdx) override;

 private:
  // The end labels of this axis are wider boxes with a grey shadow.
  void TakeBoxedEndLabel(CDC* dc, const CRect& a, int x, int slot, bool left, CLabelBoxes& labels,
                         std::vector<CEndLabel>& out);
  void DrawBoxedEndLabels(CDC* dc, const CRect& a, const std::vector<CEndLabel>& labels);
};
