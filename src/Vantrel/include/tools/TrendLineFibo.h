// The Fibonacci tools on two anchors: the fan (707) divides the drawn angle, the arcs (708) are
// half circles around the end anchor, the retracement (709) lays levels between the anchors'
// heights, and the box (714) opens 1.618 times the drawn size right of the right-hand anchor.
// The time zones (713) stand on one anchor: vertical lines at Fibonacci bar distances from it.
#pragma once

#include <vector>

#include "tools/TrendLineArrow.h"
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

// The zone lines run from the anchor bar toward newer bars in every pane that shows the tool's
// X axis (or a Y axis of its price or volume type); the tool is only ever moved as a whole.
class CTrendLineFiboTimeZone : public CTrendLineUpArrow {
 public:
  CTrendLineFiboTimeZone();
  ~CTrendLineFiboTimeZone() override;
  using CTrendLineBase::HitTest;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  BOOL IsInFrame(CSubFrame* frame) override;
  void DrawAll(CDC* dc, int mode) override;

 private:
  struct ZoneLine {
    int x;
    int width;  // of the zone the line closes
  };
  // The zone lines' columns in a pane from the anchor bar rightward, up to the graph area's
  // right edge moved out by one.
  std::vector<ZoneLine> ZoneLines(CSubFrame* frame);
};
