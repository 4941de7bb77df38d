#include "XAxis.h"

#include <algorithm>

#include "ChartMath.h"
#include "ShChart.h"
#include "Sheet.h"
#include "data/FormInterface.h"

using vantrel::ToInt;

CXAxis::CXAxis() {
  m_nObjType = SHOBJ_XAXIS;
  SetName("XAXIS");
  InitProperty();
}

CXAxis::~CXAxis() = default;

void CXAxis::InitProperty() {
  AppendProperty(PROP_INT, "SCALETYPE", &CXAxis::GetPropScaleType, &CXAxis::SetPropScaleType);
  AppendProperty(PROP_INT, "FIXEDSCALECNT", &CXAxis::GetPropFixedScaleCnt, &CXAxis::SetPropFixedScaleCnt);
  AppendProperty(PROP_INT, "LEFTSPAN", &CXAxis::GetPropLeftSpan, &CXAxis::SetPropLeftSpan);
  AppendProperty(PROP_INT, "RIGHTSPAN", &CXAxis::GetPropRightSpan, &CXAxis::SetPropRightSpan);
  AppendProperty(PROP_INT, "ALIGN", &CXAxis::GetPropAlign, &CXAxis::SetPropAlign);
  AppendProperty(PROP_INT, "SHOWCOUNT", "", &CXAxis::SetShowCount);
  AppendProperty(&m_ScaleProp, 0);
}

void CXAxis::Draw(CDC*, const CRect&, const CRect&, int) {}

void CXAxis::Init() {
  m_nShowStart = 0;
  m_nShowEnd = 0;
  m_nTotalCnt = 0;
}

int CXAxis::Update() {
  CFormInterface* request = m_pSheet ? m_pSheet->FindRequest(m_pDataSet) : nullptr;
  if (request) {
    m_nTermType = request->GetTermType();
    if (m_nTermType >= 0 && m_nTermType <= 2) m_nScaleType = XSCALE_DATE;
    else if (m_nTermType == 3 || m_nTermType == 4) m_nScaleType = XSCALE_TIME;
    else if (m_nTermType == 5) m_nScaleType = XSCALE_TICK;
    m_nTickUnit = request->GetTick();
  }
  if (m_nFixedScaleCnt > 0) {
    const int add = m_nFixedScaleCnt + m_nRightSpan - m_nTotalCnt;
    if (add > 0 && m_pSheet) {
      m_nLeftSpan = 0;
      m_pSheet->SetXAxisSpan(this, 0, add);
    }
    m_nShowStart = 0;
    m_nShowEnd = m_nFixedScaleCnt - 1;
  }
  return 1;
}

void CXAxis::RTUpdate(int) {
  const int p = m_nPendingNewBars;
  if (p == 0) return;
  if (m_nFixedScaleCnt <= 0) {
    m_nTotalCnt += p;
    const bool locked = m_pSheet && m_pSheet->GetChart() && m_pSheet->GetChart()->IsXLocked();
    if (m_nShowStart != 0 || locked) {
      m_nShowStart += p;
      m_nShowEnd += p;
    } else if (m_nTotalCnt == m_nShowEnd + 2) {
      m_nShowEnd += p;
    }
    if (m_nShowStart == m_nShowEnd) m_nShowEnd = m_nShowStart + p - 1;
  } else {
    m_nTotalCnt += p;
    if (m_pSheet) m_pSheet->SetXAxisSpan(this, 0, m_nRightSpan - p);
  }
  m_nPendingNewBars = 0;
}

void CXAxis::UpdateAxisEx(int start, int end, int total, int mode) {
  if (mode == 0 || (mode == 2 && m_nTotalCnt <= 0)) {
    m_nShowStart = start;
    m_nShowEnd = end;
    m_nTotalCnt = total;
  } else if (mode == 1) {
    m_nShowStart = std::min(m_nShowStart, start);
    m_nShowEnd = std::max(m_nShowEnd, end);
    m_nTotalCnt = std::max(m_nTotalCnt, total);
  } else if (mode == 2) {
    const int s0 = m_nShowStart, e0 = m_nShowEnd;
    m_nShowStart = std::max(m_nShowStart, start);
    m_nShowEnd = std::min(m_nShowEnd, end);
    if (m_nShowEnd < m_nRightSpan) {
      m_nShowStart = start;
      m_nShowEnd = end;
    }
    if (m_nShowEnd < m_nShowStart) m_nShowStart = std::max(0, m_nShowEnd + s0 - e0);
    m_nTotalCnt = total;
  }
}

void CXAxis::UpdateAxis(int start, int end, int total) {
  if (m_nTotalCnt == 0) {
    m_nShowStart = start;
    m_nShowEnd = end;
  } else {
    m_nShowStart = std::min(m_nShowStart, start);
    m_nShowEnd = std::max(m_nShowEnd, end);
  }
  m_nTotalCnt = std::max(m_nTotalCnt, total);
}

int CXAxis::GetHeight() { return std::max(GetRect().Height(), m_nMinHeight); }

void CXAxis::SetHeight(int h) {
  if (h <= m_nMinHeight) return;
  CRect r = GetRect();
  if (m_nAlign == XALIGN_TOP) r.bottom = r.top + h;
  else if (m_nAlign == XALIGN_BOTTOM) r.top = r.bottom - h;
  SetRect(r);
}

void CXAxis::CopyProperty(CXAxis* other) {
  if (!other || other == this) return;
  m_nShowStart = other->m_nShowStart;
  m_nShowEnd = other->m_nShowEnd;
  m_nTotalCnt = other->m_nTotalCnt;
  m_nRightSpan = other->m_nRightSpan;
  m_nLeftSpan = other->m_nLeftSpan;
  m_nFixedScaleCnt = other->m_nFixedScaleCnt;
  m_nScaleType = other->m_nScaleType;
  m_nTickUnit = other->m_nTickUnit;
  CopyScaleProp(other);
}

void CXAxis::CopyScaleProp(CXAxis* other) {
  if (!other || other == this) return;
  for (const char* name : CXScalePropNode::kNames) m_ScaleProp.SetPropA(name, other->m_ScaleProp.GetPropA(name));
}

CString CXAxis::GetPropScaleType() { return CString::Formatted("%d", m_nScaleType); }
void CXAxis::SetPropScaleType(const CString& text) { m_nScaleType = ToInt(text); }
CString CXAxis::GetPropAlign() { return CString::Formatted("%d", m_nAlign); }
void CXAxis::SetPropAlign(const CString& text) { m_nAlign = ToInt(text); }
CString CXAxis::GetPropLeftSpan() { return CString::Formatted("%d", m_nLeftSpan); }
void CXAxis::SetPropLeftSpan(const CString& text) { m_nLeftSpan = ToInt(text); }
CString CXAxis::GetPropRightSpan() { return CString::Formatted("%d", m_nRightSpan); }
void CXAxis::SetPropRightSpan(const CString& text) { m_nRightSpan = ToInt(text); }
CString CXAxis::GetPropFixedScaleCnt() { return CString::Formatted("%d", m_nFixedScaleCnt); }
void CXAxis::SetPropFixedScaleCnt(const CString& text) { m_nFixedScaleCnt = ToInt(text); }

void CXAxis::SetShowCount(const CString& text) {
  if (text.IsEmpty()) return;
  const int v = std::min(ToInt(text) - 1, m_nTotalCnt + m_nLeftSpan - 1);
  m_nShowStart = 0;
  m_nShowEnd = v > 2 ? v : 3;
  if (m_pSheet) m_pSheet->UpdateAxis(nullptr);
}
