// CGraphBase: one graph in a pane (candles, lines, volume ...). It reads the data set of its
// request, is drawn against one X and one Y axis of its sheet, and tells its pane how many bars
// it has (GetAxisInfo) and which values it shows (GetMinMax). Graphs with a larger layer are
// drawn first.
#pragma once

#include "ShObject.h"

class CDataSet;
class CSheet;
class CSubFrame;
class CXAxis;
class CYAxis;

class CGraphBase : public CShObject {
 public:
  CGraphBase();
  ~CGraphBase() override;

  // Non-zero when the graph has data for its X axis: the first and last slot and the count.
  virtual int GetAxisInfo(int& start, int& end, int& total);
  // Non-zero when it has values in the visible range.
  virtual int GetMinMax(double& minimum, double& maximum);
  virtual void UpdateAfter();
  // Leaves the graph lists of both axes.
  void BreakAxisLink();

  const CString& GetKindName() const { return m_strKind; }
  void SetKindName(const char* kind) { m_strKind = kind; }
  CDataSet* GetDataSet() const { return m_pDataSet; }
  void SetDataSet(CDataSet* data) { m_pDataSet = data; }
  CXAxis* GetXAxis() const { return m_pXAxis; }
  CYAxis* GetYAxis() const { return m_pYAxis; }
  // Links the graph into the axes' lists.
  void SetAxes(CXAxis* xAxis, CYAxis* yAxis);
  CSubFrame* GetSubFrame() const { return m_pSubFrame; }
  void SetSubFrame(CSubFrame* frame) { m_pSubFrame = frame; }
  CSheet* GetSheet() const;
  const CString& GetDataType() const { return m_strDataType; }
  void SetDataType(const char* type) { m_strDataType = type; }
  // The graph rectangle of its pane, kept at every layout.
  CRect GetGraphFrameRect() const { return m_rcFrame; }
  void SetGraphFrameRect(const CRect& r) { m_rcFrame = r; }
  int GetLayer() const { return m_nLayer; }
  void SetLayer(int layer) { m_nLayer = layer; }

 protected:
  CString m_strKind;
  CDataSet* m_pDataSet = nullptr;
  CXAxis* m_pXAxis = nullptr;
  CYAxis* m_pYAxis = nullptr;
  CString m_strDataType;
  CSubFrame* m_pSubFrame = nullptr;
  int m_nLayer = 1;
  CRect m_rcFrame;
};
