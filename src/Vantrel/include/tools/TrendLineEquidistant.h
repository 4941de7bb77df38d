// CTrendLineEquidistant (728): a line between the two anchors with a parallel line at a value
// distance, which the user drags to widen the channel. The distance is saved as DIFF.
#pragma once

#include "tools/TrendLineBase.h"

class CTrendLineEquidistant : public CTrendLineBase {
 public:
  CTrendLineEquidistant();
  ~CTrendLineEquidistant() override;

  using CTrendLineBase::HitTest;
  // Parts: 1 start, 2 end, 3 the main line, 4 the parallel line.
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DragTo(const CPoint& pt) override;
  void DrawAll(CDC* dc, int mode) override;
  void WriteDataExtra(CFile& file, int indent) override;
  int ReadDataHook(orvex::XmlNode node) override;

  double GetDiff() const { return m_dDiff; }
  int IsDiffSet() const { return m_bDiffSet; }

 private:
  // The parallel line's ends: it keeps the pixel offset found at the start anchor.
  void Parallel(CPoint p1, CPoint p2, CPoint& a, CPoint& b);

  int m_bDiffSet = 0;
  double m_dDiff = -1.0;
};
