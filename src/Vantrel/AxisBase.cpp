/*
 * Keeps the pointers of graphs attached to an axis; removing one returns its former index, or the
 * list size when absent.
 */
#include "AxisBase.h"

CAxisBase::CAxisBase() = default;

CAxisBase::~CAxisBase() = default;

void CAxisBase::AddGraph(CGraphBase* graph) { m_arrGraph.Add(graph); }

int CAxisBase::RemoveGraph(CGraphBase* graph) {
  for (INT_PTR i = 0; i < m_arrGraph.GetSize(); ++i)
    if (m_arrGraph[i] == graph) {
      m_arrGraph.RemoveAt(i);
      return static_cast<int>(i);
    }
  return static_cast<int>(m_arrGraph.GetSize());
}
