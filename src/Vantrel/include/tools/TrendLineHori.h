// CTrendLineHori (701): a horizontal line at the start anchor's value across the pane, with its
// value in a box on the Y-axis area. The buy and sell order lines build on it.
#pragma once

#include "tools/TrendLineBase.h"

class CTrendLineHori : public CTrendLineBase {
 public:
  CTrendLineHori();
  ~CTrendLineHori() override;

  using CTrendLineBase::HitTest;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DragTo(const CPoint& pt) override;
  void EndTrack(const CPoint& pt) override;
  void DrawInFrame(CDC* dc, CSubFrame* frame, int mode) override;
  BOOL IsInFrame(CSubFrame* frame) override;
  // The line in one pane; sets m_nHitPart.
  virtual int HitTestInFrame(CSubFrame* frame, int x, int y);

 protected:
  // The line across the pane's graph area and its value box; while tracking, the box's screen is
  // kept in `area` so that the next move can put it back. False when the value is out of sight.
  bool DrawLineWithLabel(CDC* dc, CSubFrame* frame, int mode, CSavedArea& area, int grow);

  CSavedArea m_areaLabel;
};
