// CTrendLineTwoPoint (704): the segment between the two anchors, with a handle at each end. Most
// tools with two anchors (shapes, Fibonacci, Gann, regression and level tools) build on it.
#pragma once

#include "tools/TrendLineBase.h"

class CTrendLineTwoPoint : public CTrendLineBase {
 public:
  CTrendLineTwoPoint();
  ~CTrendLineTwoPoint() override;

  using CTrendLineBase::HitTest;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DragTo(const CPoint& pt) override;
  void DrawInFrame(CDC* dc, CSubFrame* frame, int mode) override;
};
