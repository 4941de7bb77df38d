/*
 * Ties a scroll bar to one X axis of the sheet and translates between their opposite directions:
 * the axis counts its positions from the right, the bar from the left. UpdateAxis carries the
 * axis's visible window into the bar, and OnScroll carries the bar's range back and tells the
 * sheet.
 */
#include "XAxisScrollBar.h"

#include "ChartMath.h"
#include "Sheet.h"
#include "XAxis.h"

CXAxisScrollBar::CXAxisScrollBar() {
  m_nObjType = SHOBJ_XAXIS_SCROLLBAR;
  m_nMinThumb = 80;
}

CXAxisScrollBar::~CXAxisScrollBar() = default;

void CXAxisScrollBar::InitProperty() {
  CShScrollBar::InitProperty();
  AppendProperty(PROP_INT, "XAXISIDX", "0", &CXAxisScrollBar::SetPropXAxisIdx);
}

void CXAxisScrollBar::Create(const CRect& rect, CSheet* sheet) {
  SetPropRectEx(rect);
  m_pSheet = sheet;
  SetRange(110, 0, 110);
}

void CXAxisScrollBar::SetPropRectEx(const CRect& rect) {
  SetRect(rect);
  ModifyProperty(PROP_RECT, "RECT", vantrel::FormatRect(rect));
  CalcRect();
}

void CXAxisScrollBar::SetPropXAxisIdx(const CString& text) {
  const int idx = vantrel::ToInt(text);
  // The sheet must be set first. An index out of range leaves the present axis in place.
  if (m_pSheet && idx >= 0 && idx < m_pSheet->GetXAxisCnt()) m_pXAxis = m_pSheet->GetXAxis(idx);
}

void CXAxisScrollBar::UpdateAxis() {
  const int n = m_pXAxis ? m_pXAxis->GetTotalCnt() : 0;
  if (n <= 0) return;
  // For 200 positions with 0 to 49 visible this sets a total of 199 and a range of 150 to 199;
  // OnScroll turns that back into 199 - 199 = 0 and 199 - 150 = 49.
  SetRange(n - 1, n - m_pXAxis->GetShowEnd() - 1, n - m_pXAxis->GetShowStart() - 1);
  CalcRect();
}

int CXAxisScrollBar::Update() {
  if (!m_pXAxis || m_pXAxis->GetTotalCnt() <= 0) return 0;
  UpdateAxis();
  OnScroll(m_nStart, m_nEnd);
  return 1;
}

void CXAxisScrollBar::OnScroll(int start, int end) {
  if (!m_pXAxis || m_pXAxis->GetTotalCnt() <= 0 || m_nTotal == 0) return;
  const int showStart = m_nTotal - end, showEnd = m_nTotal - start;
  // An unchanged window ends here, so the sheet isn't updated for nothing.
  if (showStart == m_pXAxis->GetShowStart() && showEnd == m_pXAxis->GetShowEnd()) return;
  m_pXAxis->SetShowStart(showStart);
  m_pXAxis->SetShowEnd(showEnd);
  if (m_pSheet) m_pSheet->UpdateAxis(this);
}
