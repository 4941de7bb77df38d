// CTrendLineTriangle (729): a triangle placed with three clicks, one point each; its points are
// saved as three POSINFO position texts. Until the third click it shows only the handles of the
// points it has and cannot be grabbed. CTrendLineAndrewsPF (730) shares its points and placing.
#pragma once

#include "tools/TrendLinePoints.h"

class CTrendLineTriangle : public CTrendLinePoints {
 public:
  static constexpr int kMaxPoints = 3;
  // Hit parts of the points in order: point 0, point 1, point 2.
  static constexpr int kPointPart[kMaxPoints] = {TL_HIT_START, 4, TL_HIT_END};

  CTrendLineTriangle();
  ~CTrendLineTriangle() override;

  using CTrendLineBase::HitTest;
  // Parts: 1 point 0, 4 point 1, 2 point 2, 3 a side (the whole tool).
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DragTo(const CPoint& pt) override;
  void DrawAll(CDC* dc, int mode) override;
  // The next click's point, while fewer than three are placed.
  void SetStartPos(double idx, double val) override;

  int GetPointCnt() const { return m_nPoints; }
  double GetPtIdx(int i) const { return m_dPtIdx[i]; }
  double GetPtVal(int i) const { return m_dPtVal[i]; }
  // The position text point i waits with for its bar; empty once it stands on one.
  const CString& GetPendingPos(int i) const { return m_strPtPos[i]; }

 protected:
  // The points placed so far.
  vantrel::PointList Points() override;
  bool AddReadPoint() override;
  // Pixels of the points in the owner pane; false for a point still waiting for its bar.
  bool PointPx(int i, CPoint& pt);
  // All three points placed and on their bars.
  bool IsWhole();
  // The handle part under the point, in the order point 0, 1, 2; 0 for none.
  int HitHandle(const CPoint& pt);
  void FrameHandles(CDC* dc, int mode);
  // Copies the points into a clone, each 15 pixels right of and below its own.
  CTrendLineBase* ClonePoints(CTrendLineTriangle* copy);

  int m_nPoints = 0;
  double m_dPtIdx[kMaxPoints] = {0.0, 0.0, 0.0};
  double m_dPtVal[kMaxPoints] = {0.0, 0.0, 0.0};
  CString m_strPtPos[kMaxPoints];
};
