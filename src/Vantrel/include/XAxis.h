// CXAxis (element XAXIS): the horizontal axis of a sheet's panes. Positions along it are slots
// counted from the right edge: slot 0 is the rightmost, the empty right span comes first, then
// the bars newest first, then the empty left span. The axis keeps which slots are visible (show
// start at the right edge to show end at the left), the spans and the period of its data, and its
// scale properties (SCALEPROP).
#pragma once

#include "AxisBase.h"
#include "XScalePropNode.h"

class CDataSet;

// Scale types.
enum : int { XSCALE_DATE = 0, XSCALE_TIME = 1, XSCALE_TICK = 2, XSCALE_VALUE = 3 };
// Where the axis draws its labels.
enum : int { XALIGN_TOP = 3, XALIGN_BOTTOM = 4 };

class CXAxis : public CAxisBase {
 public:
  CXAxis();
  ~CXAxis() override;

  void InitProperty() override;
  int Update() override;
  void RTUpdate(int full) override;
  // Draws the marks and labels into the axis rectangle; grid lines reach across `frame` when
  // `first` is set.
  virtual void Draw(CDC* dc, const CRect& axisRect, const CRect& frame, int first);
  using CAxisBase::Draw;

  // The window: show start and end, the total slot count and the spans.
  int GetShowStart() const { return m_nShowStart; }
  void SetShowStart(int v) { m_nShowStart = v; }
  int GetShowEnd() const { return m_nShowEnd; }
  void SetShowEnd(int v) { m_nShowEnd = v; }
  int GetTotalCnt() const { return m_nTotalCnt; }
  void SetTotalCnt(int v) { m_nTotalCnt = v; }
  int GetLeftSpan() const { return m_nLeftSpan; }
  void SetLeftSpan(int v) { m_nLeftSpan = v; }
  int GetRightSpan() const { return m_nRightSpan; }
  void SetRightSpan(int v) { m_nRightSpan = v; }
  int GetAlign() const { return m_nAlign; }
  void SetAlign(int v) { m_nAlign = v; }
  int GetScaleType() const { return m_nScaleType; }
  int GetFixedScaleCnt() const { return m_nFixedScaleCnt; }
  int GetTermType() const { return m_nTermType; }
  int GetTickUnit() const { return m_nTickUnit; }
  CDataSet* GetDataSet() const { return m_pDataSet; }
  void SetDataSet(CDataSet* data) { m_pDataSet = data; }
  int GetIndexing() const { return m_bIndexing; }
  CXScalePropNode& GetScaleProp() { return m_ScaleProp; }
  int GetShowWidth() const { return m_nShowEnd - m_nShowStart + 1; }
  int GetPendingNewBars() const { return m_nPendingNewBars; }
  void SetPendingNewBars(int n) { m_nPendingNewBars = n; }
  // Show start, show end and total count back to 0.
  void Init();

  // The data range changed; mode 0 takes it, 1 widens to it, 2 clips to it.
  void UpdateAxisEx(int start, int end, int total, int mode);
  void UpdateAxis(int start, int end, int total);
  // The larger of the axis rectangle's height and the minimum height.
  int GetHeight();
  // Moves the edge next to the graph area; heights not above the minimum are ignored.
  void SetHeight(int h);
  int GetMinHeight() const { return m_nMinHeight; }
  // Takes over the window, spans, fixed count, scale type and tick unit of another axis.
  void CopyProperty(CXAxis* other);
  // Sets every SCALEPROP property to the other axis's value.
  void CopyScaleProp(CXAxis* other);

  CString GetPropScaleType();
  void SetPropScaleType(const CString& text);
  CString GetPropAlign();
  void SetPropAlign(const CString& text);
  CString GetPropLeftSpan();
  void SetPropLeftSpan(const CString& text);
  CString GetPropRightSpan();
  void SetPropRightSpan(const CString& text);
  CString GetPropFixedScaleCnt();
  void SetPropFixedScaleCnt(const CString& text);
  void SetShowCount(const CString& text);

 protected:
  int m_nScaleType = XSCALE_DATE;
  int m_nAlign = XALIGN_BOTTOM;
  CDataSet* m_pDataSet = nullptr;
  int m_bIndexing = 1;
  CXScalePropNode m_ScaleProp;
  CArray<int, int> m_arrWeekEnd;
  int m_nFixedScaleCnt = 0;
  int m_nTermType = -1;
  int m_nTickUnit = 1;
  int m_nMinHeight = 25;
  int m_nPendingNewBars = 0;
  int m_nShowStart = 0;
  int m_nShowEnd = 0;
  int m_nLeftSpan = 0;
  int m_nRightSpan = 20;
  int m_nTotalCnt = 0;
};
