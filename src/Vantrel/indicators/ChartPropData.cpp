#include "indicators/ChartPropData.h"

CGraphLineProp::CGraphLineProp() {
  m_clrColor1.FromID(19);
  m_clrColor2.FromID(20);
}

CBaseLineProp::CBaseLineProp() { m_clrColor.FromID(1); }

CFillColor::CFillColor() { m_clrColor.FromID(1); }

namespace {

BOOL Choice(const CStringArray& list, const CStringArray& values, const CString& selected, CString& value) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i] == selected) {
      if (i >= values.GetSize()) return FALSE;
      value = values[i];
      return TRUE;
    }
  return FALSE;
}

}  // namespace

BOOL CChartPropData::GetMaTypeValue(CString& value) const {
  return Choice(m_arrMaTypeList, m_arrMaTypeValue, m_strMaType, value);
}

BOOL CChartPropData::GetPriceTypeValue(CString& value) const {
  return Choice(m_arrPriceTypeList, m_arrPriceTypeValue, m_strPriceType, value);
}
