// CXAxisPointAndFigure (element XAXISPOINTANDFIGURE): the X axis of the point-and-figure graph: one slot per column.
#pragma once

#include "XAxis.h"

class CXAxisPointAndFigure : public CXAxis {
 public:
  CXAxisPointAndFigure() {
    m_nObjType = SHOBJ_XAXIS_POINTANDFIGURE;
    SetName("XAXISPOINTANDFIGURE");
  }
};
