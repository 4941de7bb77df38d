// CAxisBase: what the X and Y axes share: the sheet that owns them and the graphs drawn against
// them (a graph leaves both of its axes' lists when it is destroyed).
#pragma once

#include "ShObject.h"
#include "platform/array.h"

class CGraphBase;
class CSheet;

class CAxisBase : public CShObject {
 public:
  CAxisBase();
  ~CAxisBase() override;

  void SetSheet(CSheet* sheet) { m_pSheet = sheet; }
  CSheet* GetSheet() const { return m_pSheet; }
  void AddGraph(CGraphBase* graph);
  // Removes the graph and returns the position it had; the list length when it was not there.
  int RemoveGraph(CGraphBase* graph);
  int GetGraphCnt() const { return static_cast<int>(m_arrGraph.GetSize()); }
  CGraphBase* GetGraph(int i) const { return m_arrGraph[i]; }

 protected:
  CSheet* m_pSheet = nullptr;
  CArray<CGraphBase*, CGraphBase*> m_arrGraph;
};
