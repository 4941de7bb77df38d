/*
 * A crosshair tool with one anchor: a horizontal line at its value and a vertical line at its
 * index, with a value box and a date box. The base class calls DrawInFrame for the sheet's panes,
 * and the axis checks there decide which of the two lines a pane gets.
 */
#include "tools/TrendLineCross.h"

#include "SubFrame.h"
#include "ToolLabels.h"
#include "platform/dc.h"

using vantrel::tools::StrictlyIn;

CTrendLineCross::CTrendLineCross() {
  m_nObjType = 703;
  m_bPlaced = 1;
  m_bAllFrames = 1;
}
CTrendLineCross::~CTrendLineCross() = default;

CTrendLineBase* CTrendLineCross::Clone() { return InitClone(new CTrendLineCross); }

int CTrendLineCross::HitTest(int x, int y) {
  m_nHitPart = TL_HIT_NONE;
  if (!m_pXAxis || !m_pYAxis || !m_pFrame) return 0;
  const CRect g = m_pFrame->GetGraphRect();
  const CPoint anchor = StartPt(m_pFrame);
  const bool xIn = StrictlyIn(anchor.x, g.left, g.right), yIn = StrictlyIn(anchor.y, g.top, g.bottom);
  if (!xIn && !yIn) return 0;
  if (x < g.left || x > g.right || y < g.top || y > g.bottom) return 0;
  // A miss needs both distances above 2 pixels. With the anchor at (100, 50), (101, 90) hits the
  // vertical line and (103, 53) hits nothing.
  if (std::abs(x - anchor.x) > 2 && std::abs(y - anchor.y) > 2) return 0;
  m_nHitPart = TL_HIT_BODY;
  return 1;
}

// Movement is measured in the pane where the press began, even when the mouse has left it.
void CTrendLineCross::DragTo(const CPoint& pt) { MoveBy(m_pDownFrame, m_ptLast, pt); }

void CTrendLineCross::EndTrack(const CPoint& pt) {
  DragTo(pt);
  m_areaDate.Free();
  m_areaValue.Free();
}

void CTrendLineCross::DrawInFrame(CDC* dc, CSubFrame* frame, int mode) {
  CRect g = frame->GetGraphRect();
  // A line width of 1 gives 0 and a width of 3 gives 4.
  const int grow = 2 * m_nLineWidth - 2;
  if (IsOnYAxis(frame) && frame->GetYAxis()) {
    const int y = frame->GetYPos(frame->GetYAxis(), m_dStartVal);
    if (!StrictlyIn(y, g.top, g.bottom)) return;
    vantrel::tools::DrawValueBox(dc, this, frame, m_dStartVal, y, mode, m_areaValue, grow);
    g.right += 1;
    g.bottom += 1;
    vantrel::tools::Line(dc, g.left, y, g.right, y);
  }
  if (!IsOnXAxis(frame)) return;
  const int x = frame->GetXPos(m_pXAxis, m_dStartIdx);
  if (!StrictlyIn(x, g.left, g.right)) return;
  vantrel::tools::DrawDateBox(dc, this, frame, m_dStartIdx, x, mode, m_areaDate, grow);
  g.right += 1;
  g.bottom += 1;
  vantrel::tools::Line(dc, x, g.top, x, g.bottom);
}
