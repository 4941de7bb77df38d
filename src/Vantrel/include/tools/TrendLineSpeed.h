// The speed-resistance tools on two anchors divide a move into thirds: the arcs (711) are half
// circles of one and two thirds of the anchor distance around the end anchor, the lines (725) rays
// at one, two and three thirds of the drawn angle from the left-hand anchor.
#pragma once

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
