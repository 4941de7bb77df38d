#include "tools/TrendLineBase.h"

#include "ChartMath.h"

CTrendLineBase::CTrendLineBase() {
  m_nObjType = SHOBJ_TRENDLINE;
  m_clrLine = RGB(255, 0, 0);
  SetName("TRENDLINE");
  InitProperty();
}

CTrendLineBase::~CTrendLineBase() = default;

void CTrendLineBase::InitProperty() {
  AppendProperty(PROP_INT, "LINEWIDTH", &CTrendLineBase::GetPropLineWidth, &CTrendLineBase::SetPropLineWidth);
  AppendProperty(PROP_COLOR, "LINECOLOR", &CTrendLineBase::GetPropLineColor, &CTrendLineBase::SetPropLineColor);
}

CString CTrendLineBase::GetPropertyOpenTag(int idx) {
  return CString::Formatted("<%s IDX='%d' LINETYPE='%d'>", GetName().c_str(), idx, GetObjType());
}

void CTrendLineBase::SetThick(int width) { m_nLineWidth = width; }
void CTrendLineBase::SetColor(COLORREF color) { m_clrLine = color; }

CString CTrendLineBase::GetPropLineWidth() { return CString::Formatted("%d", m_nLineWidth); }

void CTrendLineBase::SetPropLineWidth(const CString& text) {
  const int width = vantrel::ToInt(text);
  if (width >= 0 && width <= 6) m_nLineWidth = width;
}

void CTrendLineBase::Attach(CSheet* sheet, CXAxis* xAxis, CYAxis* yAxis, CSubFrame* frame) {
  m_pSheet = sheet;
  m_pXAxis = xAxis;
  m_pYAxis = yAxis;
  m_pSubFrame = frame;
}

CTrendLineBase* CTrendLineBase::Clone() { return nullptr; }

void CTrendLineBase::OnAxisShift(CXAxis*, int) {}

void CTrendLineBase::SetStartPos(double idx, double val) {
  m_dStartIdx = idx;
  m_dStartVal = val;
  if (vantrel::IsThreeClickTool(GetObjType())) ++m_nClickCnt;
}

void CTrendLineBase::SetEndPos(double idx, double val) {
  m_dEndIdx = idx;
  m_dEndVal = val;
}
