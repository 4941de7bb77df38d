/*
 * Implements a straight line between two chart points: placing, grabbing by an end or the body,
 * dragging and drawing. HitTest records the grabbed part in m_nHitPart and DragTo acts on it; the
 * constructor presets the end part, so a new line can be dragged without a hit test before.
 */
#include "tools/TrendLineTwoPoint.h"

#include "ChartFunc.h"
#include "SubFrame.h"
#include "platform/dc.h"

CTrendLineTwoPoint::CTrendLineTwoPoint() {
  m_nObjType = 704;
  m_dStartIdx = m_dStartVal = m_dEndIdx = m_dEndVal = -1.0;
  // The press that places the line drags its end.
  m_nHitPart = TL_HIT_END;
}
CTrendLineTwoPoint::~CTrendLineTwoPoint() = default;

CTrendLineBase* CTrendLineTwoPoint::Clone() { return InitClone(new CTrendLineTwoPoint); }

int CTrendLineTwoPoint::HitTest(int x, int y) {
  m_nHitPart = TL_HIT_NONE;
  if (!m_pXAxis || !m_pYAxis || !m_pFrame) return 0;
  const CRect g = m_pFrame->GetGraphRect();
  if (!g.PtInRect(CPoint(x, y))) return 0;
  CPoint start = StartPt(m_pFrame), end = EndPt(m_pFrame);
  // Clipping comes before the tests, so that a line running out of the graph can be grabbed where
  // it meets the edge. A line wholly outside is no hit.
  if (!ClipLineToRect(start, end, g)) return 0;
  const int t = GrabTolerance();
  auto near = [&](const CPoint& p) { return std::abs(p.x - x) <= t && std::abs(p.y - y) <= t; };
  const CPoint pt(x, y);
  // The end is asked first: on a line so short that both ends are within reach, the end is the one
  // that moves.
  if (near(end)) m_nHitPart = TL_HIT_END;
  else if (near(start)) m_nHitPart = TL_HIT_START;
  else if (PtOnSegment(&start, &end, &pt)) m_nHitPart = TL_HIT_BODY;
  return m_nHitPart != TL_HIT_NONE;
}

void CTrendLineTwoPoint::DragTo(const CPoint& pt) {
  if (!m_pFrame) return;
  switch (m_nHitPart) {
    case TL_HIT_START: SetStartPos(m_pFrame->GetDIdx(m_pXAxis, pt.x), m_pFrame->GetVal(m_pYAxis, pt.y)); break;
    case TL_HIT_END: SetEndPos(m_pFrame->GetDIdx(m_pXAxis, pt.x), m_pFrame->GetVal(m_pYAxis, pt.y)); break;
    // The body moves by the way from m_ptLast to pt, so both ends keep their distance.
    case TL_HIT_BODY: MoveBy(m_pFrame, m_ptLast, pt); break;
    default: break;
  }
}

void CTrendLineTwoPoint::DrawInFrame(CDC* dc, CSubFrame* frame, int mode) {
  const int saved = dc->SaveDC();
  const CRect g = frame->GetGraphRect();
  // The clip lasts until RestoreDC; without that, later drawing on this DC would stay cut to the
  // graph.
  dc->IntersectClipRect(&g);
  const CPoint start = StartPt(frame), end = EndPt(frame);
  dc->MoveTo(start);
  dc->LineTo(end);
  if (mode != TL_DRAW_NORMAL) {
    FrameHandle(dc, start, mode);
    DrawHandle(dc, end, mode);
  }
  dc->RestoreDC(saved);
}
