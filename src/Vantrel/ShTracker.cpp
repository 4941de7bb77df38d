#include "ShTracker.h"

#include "ShChart.h"

CShTracker::CShTracker() = default;

CShTracker::~CShTracker() = default;

void CShTracker::SetCursor(UINT id) {
  if (m_pChart) m_pChart->SetCursor(id);
}

void CShTracker::Init(CShChart* chart, int flags, int threshold) {
  m_pChart = chart;
  m_nFlags = flags;
  m_nThreshold = threshold;
}
