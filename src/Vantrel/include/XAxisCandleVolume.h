// CXAxisCandleVolume (element XAXISCANDLEVOLUME): the X axis of the candle-volume and equi-volume graphs: bar widths follow the volumes.
#pragma once

#include "XAxis.h"

class CXAxisCandleVolume : public CXAxis {
 public:
  CXAxisCandleVolume() {
    m_nObjType = SHOBJ_XAXIS_CANDLEVOLUME;
    SetName("XAXISCANDLEVOLUME");
  }
};
