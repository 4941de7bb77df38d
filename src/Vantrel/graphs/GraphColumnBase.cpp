/*
 * Keeps columns in step with a price series and reports the prices they span, over the visible
 * range or under the mouse. TakeColumnAxis must have met an axis of the wanted type first, because
 * without m_pColumns the range and axis queries report nothing. An update continues or rebuilds
 * the columns, then raises the axis's count of pending slots if the new layout needs more than it
 * has.
 */
#include "graphs/GraphColumnBase.h"

#include <algorithm>

#include "XAxisColumns.h"
#include "YAxis.h"

void CGraphColumnBase::TakeColumnAxis(int objectType) {
  if (m_pXAxis && m_pXAxis->GetObjType() == objectType) m_pColumns = static_cast<CXAxisColumns*>(m_pXAxis);
}

double CGraphColumnBase::Price(int bar) const {
  if (m_nPriceIdx < 0 || bar < 0 || bar >= m_arrResult[m_nPriceIdx].GetSize()) return CHART_NODATA;
  return m_arrResult[m_nPriceIdx][bar];
}

void CGraphColumnBase::RTUpdate(int unused) {
  CGraphBase::RTUpdate(unused);
  const int bars = m_nPriceIdx >= 0 && m_nPriceIdx < kResults ? static_cast<int>(m_arrResult[m_nPriceIdx].GetSize()) : 0;
  const int touched = m_pDataSet ? m_pDataSet->GetChangedNewest() : -1;
  const int newBars = bars - m_nBuiltBars;
  // Continuing is tried only when the changed stretch covers the added bars: going from 100 built
  // bars to 102, newBars is 2 and touched must be at least 2. A negative touched, a shrunken
  // series or a refusal by ContinueColumns means a full rebuild.
  if (touched < 0 || m_nBuiltBars < 0 || newBars < 0 || newBars > touched || !ContinueColumns(touched, newBars))
    BuildColumns();
  m_nBuiltBars = bars;
  int first, last, count;
  if (!m_pColumns || !GetAxisInfo(first, last, count)) return;
  const int added = count - m_pColumns->GetTotalCnt();
  if (added > 0 && m_pColumns->GetPendingNewBars() < added) m_pColumns->SetPendingNewBars(added);
}

int CGraphColumnBase::GetAxisInfo(int& first, int& last, int& count) {
  if (!m_pColumns) return 0;
  first = 0;
  last = m_pColumns->GetColumnCnt() + m_pColumns->GetRightSpan() + m_pColumns->GetLeftSpan() - 1;
  count = last + 1;
  return 1;
}

bool CGraphColumnBase::VisibleRange(const std::function<double(int bar)>& value, double& low, double& high) const {
  if (!m_pColumns) return false;
  const CXAxisColumns& axis = *m_pColumns;
  // Slots and columns run in opposite directions: with 110 slots, 4 of them left span, edge is
  // 106, so slot 6 is column 99 and slot 25 is column 80.
  const int edge = axis.GetTotalCnt() - axis.GetLeftSpan();
  const int to = std::min(edge - axis.GetShowStart() - 1, axis.GetColumnCnt() - 1);
  bool any = false;
  for (int i = std::max(0, edge - axis.GetShowEnd() - 1); i <= to; ++i) {
    const double a = value(axis.GetColumn(i).firstBar), b = value(axis.GetColumn(i).lastBar);
    if (IsNoData(a) || IsNoData(b)) continue;
    low = any ? std::min({low, a, b}) : std::min(a, b);
    high = any ? std::max({high, a, b}) : std::max(a, b);
    any = true;
  }
  return any;
}

CRect CGraphColumnBase::GetToolTipChkRect() {
  CRect rect;
  if (!ColumnRect(m_nMouseOverIdx, rect)) return CRect(0, 0, 0, 0);
  rect.InflateRect(1, 1);
  return rect;
}

bool CGraphColumnBase::MouseRange(CString& text) const {
  if (!m_pColumns || !m_pYAxis) return false;
  const CXAxisColumns::CColumn* column = m_pColumns->ColumnAtSlot(m_nMouseOverIdx);
  if (!column || IsNoData(Price(column->firstBar)) || IsNoData(Price(column->lastBar))) return false;
  text = m_pYAxis->GetFormattedStr(Price(column->firstBar)) + "~" + m_pYAxis->GetFormattedStr(Price(column->lastBar));
  return true;
}

CString CGraphColumnBase::GetRemarkString(int index) {
  CString range;
  return MouseRange(range) ? CGraphBase::GetRemarkString(index) + "(" + range + ")" : CGraphBase::GetRemarkString(index);
}
