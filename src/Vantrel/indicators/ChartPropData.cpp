/*
 * Sets default colours for chart definition parts, finds the value behind the selected MA type or
 * price type, and copies a trading strategy into a chart definition. The look-ups pair two lists
 * by position, so a list and its values must keep the same order.
 */
#include "indicators/ChartPropData.h"

#include "platform/messagebox.h"
#include "systrade/SysTradeProp.h"

CGraphLineProp::CGraphLineProp() {
  m_clrColor1.FromID(19);
  m_clrColor2.FromID(20);
}

CBaseLineProp::CBaseLineProp() { m_clrColor.FromID(1); }

CFillColor::CFillColor() { m_clrColor.FromID(1); }

namespace {

// With the list "A,B" and the values "0,1", selecting "B" gives "1". The first match decides, and
// `value` stays untouched when FALSE is returned.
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

CChartPropData& CChartPropData::operator=(const CSysTradeProp& strategy) {
  m_nArgCnt = kMaxArgs;
  for (int i = 0; i < kMaxArgs; ++i) {
    m_nArg[i] = strategy.m_nArgValue[i];
    m_strArgText[i] = strategy.m_strArgName[i];
  }
  if (m_arrSubGraph.GetSize() < 4) {
    ::MessageBox(nullptr, "System Trading Require 4 lines", nullptr, MB_OK);
    return *this;
  }
  m_arrSubGraph[0].m_strPython = strategy.m_strPythonBuy;
  m_arrSubGraph[1].m_strPython = strategy.m_strPythonBuySett;
  m_arrSubGraph[2].m_strPython = strategy.m_strPythonSell;
  m_arrSubGraph[3].m_strPython = strategy.m_strPythonSellSett;
  // The user's own strategy, whatever file the definition came with.
  for (int k = 0; k < 4; ++k) m_arrSubGraph[k].m_bExchanged = 0;
  return *this;
}
