// CTrendLinePen (731): a free-hand stroke. The press that places it starts the stroke, every
// move of that drag adds a point and the release ends it; afterwards the stroke is grabbed and
// moved as a whole. Its points are saved as POSINFO position texts, one per point, in order.
#pragma once

#include <vector>

#include "data/Series.h"
#include "platform/array.h"
#include "tools/TrendLinePoints.h"

class CTrendLinePen : public CTrendLinePoints {
 public:
  CTrendLinePen();
  ~CTrendLinePen() override;

  using CTrendLineBase::HitTest;
  // Parts: 1 anywhere in its pane while the stroke is being drawn, 3 on the stroke once placed.
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DragTo(const CPoint& pt) override;
  void DrawAll(CDC* dc, int mode) override;
  void DrawTracking(CDC* dc) override;
  // Appends a point to the stroke.
  void SetStartPos(double idx, double val) override;
  int OnLButtonUp(UINT flags, const CPoint& pt) override;
  void OnCaptureChanged(CWnd* wnd) override;

  int GetPointCnt() const { return static_cast<int>(m_arrIdx.GetSize()); }
  double GetPtIdx(int i) const { return m_arrIdx[i]; }
  double GetPtVal(int i) const { return m_arrVal[i]; }
  // The position text point i waits with for its bar; empty once it stands on one.
  const CString& GetPendingPos(int i) const { return m_arrPosText[i]; }

 protected:
  vantrel::PointList Points() override;
  // A pen read from its element is a finished stroke.
  bool AddReadPoint() override;

 private:
  void AppendPoint(double idx, double val);
  // The stroke as pixel runs for one PolyPolyline: a point still waiting for its bar breaks it.
  void StrokeRuns(std::vector<POINT>& points, std::vector<DWORD>& counts);

  CSeries m_arrIdx;
  CSeries m_arrVal;
  // Kept as long as the point lists: an empty text for a point on its bar.
  CStringArray m_arrPosText;
};
