// CTrendLineVert (702): a vertical line at the start anchor's bar through every pane that shows
// the tool's X axis, with the bar's date in a box on the X-axis area.
#pragma once

#include "tools/TrendLineBase.h"

class CTrendLineVert : public CTrendLineBase {
 public:
  CTrendLineVert();
  ~CTrendLineVert() override;

  using CTrendLineBase::HitTest;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DragTo(const CPoint& pt) override;
  void EndTrack(const CPoint& pt) override;
  void DrawInFrame(CDC* dc, CSubFrame* frame, int mode) override;
  BOOL IsInFrame(CSubFrame* frame) override;
  void OnAxisShift(CXAxis* axis, int n) override;

 private:
  // The first pane of the tool's X axis that shows the X-axis area.
  CSubFrame* LabelFrame();

  CSavedArea m_areaLabel;
};
