// CXAxisReverseCurve (element XAXISREVERSECURVE): the value X axis of the reverse-curve graph.
#pragma once

#include "XAxis.h"

class CXAxisReverseCurve : public CXAxis {
 public:
  CXAxisReverseCurve() {
    m_nObjType = SHOBJ_XAXIS_REVERSECURVE;
    SetName("XAXISREVERSECURVE");
    m_bIndexing = 0;  // positions are values
  }
};
