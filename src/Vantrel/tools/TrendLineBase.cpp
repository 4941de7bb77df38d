#include "tools/TrendLineBase.h"

CTrendLineBase::CTrendLineBase() {
  m_nObjType = SHOBJ_TRENDLINE;
  SetName("TRENDLINE");
}

CTrendLineBase::~CTrendLineBase() = default;

void CTrendLineBase::Attach(CSheet* sheet, CXAxis* xAxis, CYAxis* yAxis, CSubFrame* frame) {
  m_pSheet = sheet;
  m_pXAxis = xAxis;
  m_pYAxis = yAxis;
  m_pSubFrame = frame;
}

CTrendLineBase* CTrendLineBase::Clone() { return nullptr; }

void CTrendLineBase::OnAxisShift(CXAxis*, int) {}
