// The speed-resistance tools on two anchors divide a move into thirds: the arcs (711) are half
// circles of one and two thirds of the anchor distance around the end anchor, the fan (712) is the
// box between the anchors in thirds with lines from the end anchor to the third points, and the
// lines (725) are rays at one, two and three thirds of the drawn angle from the left-hand anchor.
#pragma once

#include "tools/TrendLineRect.h"
#include "tools/TrendLineTwoPoint.h"

class CTrendLineSRArc : public CTrendLineTwoPoint {
 public:
  CTrendLineSRArc();
  ~CTrendLineSRArc() override;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;
};

class CTrendLineSRLines : public CTrendLineTwoPoint {
 public:
  CTrendLineSRLines();
  ~CTrendLineSRLines() override;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;
};

// The fan keeps the rectangle's corner handles (parts 4 to 7) and its corner drag.
class CTrendLineSRFan : public CTrendLineRect {
 public:
  CTrendLineSRFan();
  ~CTrendLineSRFan() override;
  using CTrendLineBase::HitTest;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;
};
