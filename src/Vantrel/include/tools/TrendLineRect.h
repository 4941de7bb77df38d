// CTrendLineRect (706): the outline of the rectangle whose opposite corners are the two anchors,
// with a handle at each corner. The ellipse, the text box and the speed-resistance fan build on
// it.
#pragma once

#include "tools/TrendLineTwoPoint.h"

// Corner handles: (x1, y1), (x2, y2), (x1, y2), (x2, y1) of the start and end anchor pixels.
enum : int { TL_HIT_CORNER_START = 4, TL_HIT_CORNER_END = 5, TL_HIT_CORNER_START_X = 6, TL_HIT_CORNER_END_X = 7 };

class CTrendLineRect : public CTrendLineTwoPoint {
 public:
  CTrendLineRect();
  ~CTrendLineRect() override;

  using CTrendLineBase::HitTest;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DragTo(const CPoint& pt) override;
  void DrawInFrame(CDC* dc, CSubFrame* frame, int mode) override;

 protected:
  // While the program holds the keyboard focus: the corner handle under the point, with its
  // part in m_nHitPart. half is the handle's half width.
  int HitCorner(int x, int y, int half);
  // Handle squares of half width `half` at the four corners of the two anchor pixels.
  void FrameCorners(CDC* dc, const CPoint& a, const CPoint& b, int mode);
};

class CTrendLineEllipse : public CTrendLineRect {
 public:
  CTrendLineEllipse();
  ~CTrendLineEllipse() override;

  using CTrendLineBase::HitTest;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;
};
