// CTrendLinePoints: the base of the tools drawn through a list of points instead of two anchors
// (triangle, pitchfork, pen). Points stay on their bars: they follow new bars and span changes,
// move with the arrow keys, and are written as one POSINFO position text each. A point read
// before its bar is loaded waits with its own text, apart from the others, until the bar arrives.
#pragma once

#include "tools/TrendLineBase.h"

namespace vantrel {
struct PointList;
}

class CTrendLinePoints : public CTrendLineBase {
 public:
  int Update() override;
  void RTUpdate(int full) override;
  void RefreshPos() override;
  void OnAxisShift(CXAxis* axis, int n) override;
  BOOL MoveByKey(UINT key) override;
  void WriteDataExtra(CFile& file, int indent) override;
  int ReadDataHook(orvex::XmlNode node) override;

 protected:
  virtual vantrel::PointList Points() = 0;
  // Makes room for one more point read from a POSINFO element; false when the tool has no room.
  virtual bool AddReadPoint() = 0;
  // Every point follows the mouse movement since the last point of the drag.
  void MovePointsTo(const CPoint& pt);
  // The pixel of point i in the owner pane.
  CPoint PointPt(const vantrel::PointList& points, int i);
  // A clone's points lie 15 pixels right of and below this tool's.
  void OffsetClone(CTrendLinePoints* copy);
};
