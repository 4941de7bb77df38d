// CXAxisThreeLineBreak (element XAXISTHREELINEBREAK): the X axis of the three-line-break graph:
// one slot per line, labelled from the turn that started it, with year and month marks on the
// boundaries between lines and end labels at both ends.
#pragma once

#include "XAxisColumns.h"

class CXAxisThreeLineBreak : public CXAxisColumns {
 public:
  CXAxisThreeLineBreak() {
    m_nObjType = SHOBJ_XAXIS_THREELINEBREAK;
    SetName("XAXISTHREELINEBREAK");
  }

  using CXAxis::GetDate;
  // The date of the line's last bar; -1 outside the lines.
  int GetDate(int slot) override;
  using CXAxis::Draw;
  void Draw(CDC* dc, const CRect& axisRect, const CRect& frame, int flag) override;

 protected:
  int LabelStartBar(int column) const override;
};
