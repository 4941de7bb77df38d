// The Fibonacci tools on two anchors: the fan (707) divides the drawn angle, the arcs (708) are
// half circles around the end anchor, the retracement (709) lays levels between the anchors'
// heights, and the box (714) opens 1.618 times the drawn size right of the right-hand anchor.
#pragma once

#include "tools/TrendLineTwoPoint.h"

class CTrendLineFiboFan : public CTrendLineTwoPoint {
 public:
  CTrendLineFiboFan();
  ~CTrendLineFiboFan() override;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;
};

class CTrendLineFiboArc : public CTrendLineTwoPoint {
 public:
  CTrendLineFiboArc();
  ~CTrendLineFiboArc() override;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;
};

class CTrendLineFiboRetrace : public CTrendLineTwoPoint {
 public:
  CTrendLineFiboRetrace();
  ~CTrendLineFiboRetrace() override;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;
};

class CTrendLineFiboBox : public CTrendLineTwoPoint {
 public:
  CTrendLineFiboBox();
  ~CTrendLineFiboBox() override;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;
};
