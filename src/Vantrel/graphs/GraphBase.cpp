#include "graphs/GraphBase.h"

#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"

CGraphBase::CGraphBase() {
  m_nObjType = SHOBJ_GRAPH;
  SetName("GRAPH");
}

CGraphBase::~CGraphBase() { BreakAxisLink(); }

int CGraphBase::GetAxisInfo(int&, int&, int&) { return 0; }

int CGraphBase::GetMinMax(double&, double&) { return 0; }

void CGraphBase::UpdateAfter() {}

void CGraphBase::SetAxes(CXAxis* xAxis, CYAxis* yAxis) {
  BreakAxisLink();
  m_pXAxis = xAxis;
  m_pYAxis = yAxis;
  if (m_pXAxis) m_pXAxis->AddGraph(this);
  if (m_pYAxis) m_pYAxis->AddGraph(this);
}

void CGraphBase::BreakAxisLink() {
  if (m_pXAxis) m_pXAxis->RemoveGraph(this);
  if (m_pYAxis) m_pYAxis->RemoveGraph(this);
}

CSheet* CGraphBase::GetSheet() const { return m_pSubFrame ? m_pSubFrame->GetSheet() : nullptr; }
