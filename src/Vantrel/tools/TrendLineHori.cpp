/*
 * Draws a horizontal line at one value and lets it be grabbed and dragged. The position is held in
 * m_dStartVal and turned into a pixel row for each frame, so the same value can lie at different
 * heights.
 */
#include "tools/TrendLineHori.h"

#include "Sheet.h"
#include "SubFrame.h"
#include "ToolLabels.h"
#include "platform/dc.h"

using vantrel::tools::StrictlyIn;

CTrendLineHori::CTrendLineHori() { m_nObjType = 701; }
CTrendLineHori::~CTrendLineHori() = default;

CTrendLineBase* CTrendLineHori::Clone() { return InitClone(new CTrendLineHori); }

BOOL CTrendLineHori::IsInFrame(CSubFrame* frame) { return IsOnYAxis(frame); }

int CTrendLineHori::HitTestInFrame(CSubFrame* frame, int x, int y) {
  const CRect g = frame->GetGraphRect();
  const int lineY = frame->GetYPos(m_pYAxis, m_dStartVal);
  if (x < g.left || x > g.right || y < g.top || y > g.bottom) return 0;
  // A line on or beyond the top or bottom edge cannot be grabbed. Otherwise the reach is 2 pixels:
  // a line at 200 answers from 198 to 202.
  if (!StrictlyIn(lineY, g.top, g.bottom) || std::abs(y - lineY) >= 3) return 0;
  m_nHitPart = TL_HIT_BODY;
  return 1;
}

int CTrendLineHori::HitTest(int x, int y) {
  m_nHitPart = TL_HIT_NONE;
  if (!m_pXAxis || !m_pYAxis) return 0;
  if (!m_bAllFrames) return m_pFrame ? HitTestInFrame(m_pFrame, x, y) : 0;
  for (int f = 0; m_pSheet && f < m_pSheet->GetFrameCnt(); ++f)
    if (IsInFrame(m_pSheet->GetFrame(f)) && HitTestInFrame(m_pSheet->GetFrame(f), x, y)) return 1;
  return 0;
}

// The row is read on the scale of m_pDownFrame, as the same y means another value in another
// frame. Only the value changes; x is ignored.
void CTrendLineHori::DragTo(const CPoint& pt) {
  if (m_pDownFrame && m_pYAxis) m_dStartVal = m_pDownFrame->GetVal(m_pYAxis, pt.y);
}

void CTrendLineHori::EndTrack(const CPoint& pt) {
  DragTo(pt);
  m_areaLabel.Free();
}

// Returns whether the line was drawn. The row comes from the frame's own axis, but the value box
// appears only where IsOnYAxis holds.
bool CTrendLineHori::DrawLineWithLabel(CDC* dc, CSubFrame* frame, int mode, CSavedArea& area, int grow) {
  CYAxis* own = frame->GetYAxis();
  if (!own) return false;
  const CRect g = frame->GetGraphRect();
  const int y = frame->GetYPos(own, m_dStartVal);
  if (!StrictlyIn(y, g.top, g.bottom)) {
    if (mode == TL_DRAW_TRACKING) area.Restore(dc);
    return false;
  }
  if (IsOnYAxis(frame)) vantrel::tools::DrawValueBox(dc, this, frame, m_dStartVal, y, mode, area, grow);
  else if (mode == TL_DRAW_TRACKING) area.Restore(dc);
  vantrel::tools::Line(dc, g.left, y, g.right + 1, y);
  return true;
}

void CTrendLineHori::DrawInFrame(CDC* dc, CSubFrame* frame, int mode) {
  DrawLineWithLabel(dc, frame, mode, m_areaLabel, m_nLineWidth);
}
