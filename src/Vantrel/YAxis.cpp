#include "YAxis.h"

#include <cmath>

#include "ChartMath.h"

using vantrel::ToInt;

CYAxis::CYAxis() {
  m_clrLine.FromID(29);
  m_clrText.FromID(30);
  SetName("YAXIS");
  InitProperty();
}

CYAxis::~CYAxis() = default;

void CYAxis::InitProperty() {
  AppendProperty(PROP_INT, "ALIGN", CString::Formatted("%d", m_nAlign), &CYAxis::SetPropAlign);
  AppendProperty(PROP_INT, "SCALETYPE", &CYAxis::GetPropScaleType, &CYAxis::SetPropScaleType);
  AppendProperty(PROP_SWITCH, "INVERSION", &CYAxis::GetPropInversion, &CYAxis::SetPropInversion);
  AppendProperty(PROP_SWITCH, "APPLYLOG", &CYAxis::GetPropApplyLog, &CYAxis::SetPropApplyLog);
  AppendProperty(PROP_SWITCH, "GRID", &CYAxis::GetPropGrid, &CYAxis::SetPropGrid);
  AppendProperty(PROP_INT, "LINETYPE", &CYAxis::GetPropLineType, &CYAxis::SetPropLineType);
  AppendProperty(PROP_COLOR, "LINECOLOR", &CYAxis::GetPropLineColor, &CYAxis::SetPropLineColor);
  AppendProperty(PROP_INT, "LINEWIDTH", &CYAxis::GetPropLineWidth, &CYAxis::SetPropLineWidth);
  AppendProperty(PROP_COLOR, "TEXTCOLOR", &CYAxis::GetPropTextColor, &CYAxis::SetPropTextColor);
}

void CYAxis::Draw(CDC*, const CRect&, const CRect&, int) {}

void CYAxis::Init() {
  m_dMin = 0;
  m_dMax = 0;
  m_dDivisor = 1.0;
  m_strSuffix.Empty();
}

void CYAxis::UpdateAxis(double minimum, double maximum) {
  if (m_nRangeType == 1) return;
  m_dMin = minimum;
  m_dMax = maximum;
  const int digits = CString::Formatted("%.0lf", std::fabs((minimum + maximum) / 2)).GetLength();
  if (digits < 7) {
    m_dDivisor = 1.0;
    m_strSuffix.Empty();
  } else if (digits < 10) {
    m_dDivisor = 1000.0;
    m_strSuffix = " K";
  } else {
    m_dDivisor = 1000000.0;
    m_strSuffix = " M";
  }
  if (m_bApplyLog) UpdateLogMinMax();
}

void CYAxis::UpdateLogMinMax() {
  if (m_dMin > 0) {
    m_dLogMin = std::log10(m_dMin);
    m_dLogMax = std::log10(m_dMax);
  } else {
    SetPropA("APPLYLOG", "0");
  }
}

void CYAxis::CopyScaleProp(CYAxis* other) {
  if (!other || other == this) return;
  for (const char* name : {"GRID", "LINETYPE", "LINECOLOR", "LINEWIDTH", "TEXTCOLOR"}) SetPropA(name, other->GetPropA(name));
}

void CYAxis::CopyProperty(CYAxis* other) {
  if (!other || other == this) return;
  SetPropA("ALIGN", CString::Formatted("%d", other->m_nAlign));
  m_dPriceUnit = other->m_dPriceUnit;
  m_nScaleType = other->m_nScaleType;
  CopyScaleProp(other);
}

void CYAxis::SetPropAlign(const CString& text) { m_nAlign = ToInt(text); }
CString CYAxis::GetPropScaleType() { return CString::Formatted("%d", m_nScaleType); }
void CYAxis::SetPropScaleType(const CString& text) { m_nScaleType = ToInt(text); }
CString CYAxis::GetPropInversion() { return CString::Formatted("%d", m_bInversion); }
void CYAxis::SetPropInversion(const CString& text) { m_bInversion = ToInt(text); }
CString CYAxis::GetPropApplyLog() { return CString::Formatted("%d", m_bApplyLog); }

void CYAxis::SetPropApplyLog(const CString& text) {
  m_bApplyLog = ToInt(text);
  if (m_bApplyLog) UpdateLogMinMax();
}

CString CYAxis::GetPropGrid() { return CString::Formatted("%d", m_bGrid); }
void CYAxis::SetPropGrid(const CString& text) { m_bGrid = ToInt(text); }
CString CYAxis::GetPropLineType() { return CString::Formatted("%d", m_nLineType); }
void CYAxis::SetPropLineType(const CString& text) { m_nLineType = ToInt(text); }
CString CYAxis::GetPropLineColor() { return m_clrLine.ToPropertyString(); }
void CYAxis::SetPropLineColor(const CString& text) { m_clrLine.FromString(text); }
CString CYAxis::GetPropLineWidth() { return CString::Formatted("%d", m_nLineWidth); }
void CYAxis::SetPropLineWidth(const CString& text) { m_nLineWidth = ToInt(text); }
CString CYAxis::GetPropTextColor() { return m_clrText.ToPropertyString(); }
void CYAxis::SetPropTextColor(const CString& text) { m_clrText.FromString(text); }
