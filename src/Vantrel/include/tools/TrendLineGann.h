// The Gann tools: the angle drawn between the two anchors, in pixels, is the 1x1 angle. The Gann
// line (719) extends it to the graph area's border, the fan (720) divides and multiplies it into
// nine rays, and the grid (722) repeats it and its mirror across the graph area. A press on the
// start anchor moves the whole tool; only the end anchor is a handle.
#pragma once

#include "tools/TrendLineTwoPoint.h"

class CTrendLineGannLine : public CTrendLineTwoPoint {
 public:
  CTrendLineGannLine();
  ~CTrendLineGannLine() override;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;

 protected:
  // The end handle (2), tried first by every Gann tool; false when the tool cannot be hit.
  bool HitEndHandle(CPoint pt, CPoint& p1, CPoint& p2);
};

class CTrendLineGannFan : public CTrendLineGannLine {
 public:
  CTrendLineGannFan();
  ~CTrendLineGannFan() override;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;
};

class CTrendLineGannGrid : public CTrendLineGannLine {
 public:
  CTrendLineGannGrid();
  ~CTrendLineGannGrid() override;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;
};
