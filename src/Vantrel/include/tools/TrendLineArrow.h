// CTrendLineUpArrow (715) and CTrendLineDownArrow (716): an arrow 16 pixels high at the start
// anchor, drawn in the owner pane only; outlined, and filled while selected.
#pragma once

#include "tools/TrendLineCross.h"

class CTrendLineUpArrow : public CTrendLineCross {
 public:
  CTrendLineUpArrow();
  ~CTrendLineUpArrow() override;

  using CTrendLineBase::HitTest;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;

 protected:
  int m_nArrowShape = 1;
};

class CTrendLineDownArrow : public CTrendLineUpArrow {
 public:
  CTrendLineDownArrow();
  ~CTrendLineDownArrow() override;

  CTrendLineBase* Clone() override;
};

// Arrow and triangle shapes on a 40-unit grid scaled to the box height: 1 up arrow, 2 up
// triangle, 4 down triangle, 5 down arrow; other shapes and boxes of width 2 or less draw nothing.
void DrawArrowShape(CDC* dc, const CRect& box, int shape, BOOL filled, float scale);
