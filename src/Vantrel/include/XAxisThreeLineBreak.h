// CXAxisThreeLineBreak (element XAXISTHREELINEBREAK): the X axis of the three-line-break graph: one slot per brick.
#pragma once

#include "XAxis.h"

class CXAxisThreeLineBreak : public CXAxis {
 public:
  CXAxisThreeLineBreak() {
    m_nObjType = SHOBJ_XAXIS_THREELINEBREAK;
    SetName("XAXISTHREELINEBREAK");
  }
};
