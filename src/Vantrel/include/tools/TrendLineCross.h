// CTrendLineCross (703): a horizontal and a vertical line through the start anchor, each with
// its axis label, in every pane sharing one of the tool's axes. The arrows build on it; the
// cross-indicator tool places it too.
#pragma once

#include "tools/TrendLineBase.h"

class CTrendLineCross : public CTrendLineBase {
 public:
  CTrendLineCross();
  ~CTrendLineCross() override;

  using CTrendLineBase::HitTest;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DragTo(const CPoint& pt) override;
  void EndTrack(const CPoint& pt) override;
  void DrawInFrame(CDC* dc, CSubFrame* frame, int mode) override;

 protected:
  CSavedArea m_areaDate;
  CSavedArea m_areaValue;
};
