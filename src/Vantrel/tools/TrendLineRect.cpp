/*
 * Draws and hit-tests a rectangle and an ellipse, both spanned by two opposite anchors. HitCorner
 * records in m_nHitPart which corner was grabbed, and the rectangle's DragTo reads it to decide
 * which coordinates follow the mouse, so a hit test has to come before a drag.
 */
#include "tools/TrendLineRect.h"

#include "SubFrame.h"
#include "platform/dc.h"
#include "tools/ToolDraw.h"

using vantrel::Bounds;

CTrendLineRect::CTrendLineRect() { m_nObjType = 706; }
CTrendLineRect::~CTrendLineRect() = default;

CTrendLineBase* CTrendLineRect::Clone() { return InitClone(new CTrendLineRect); }

// Two corners are the anchors themselves, the other two mix their coordinates. The start is listed
// first and wins when corners overlap. The reach includes half itself: with half = 4 a corner
// covers 9 by 9 pixels.
int CTrendLineRect::HitCorner(int x, int y, int half) {
  const CPoint a = StartPt(m_pFrame), b = EndPt(m_pFrame);
  const struct {
    CPoint corner;
    int part;
  } corners[] = {{a, TL_HIT_CORNER_START},
                 {CPoint(b.x, a.y), TL_HIT_CORNER_END_X},
                 {CPoint(a.x, b.y), TL_HIT_CORNER_START_X},
                 {b, TL_HIT_CORNER_END}};
  for (const auto& c : corners)
    if (std::abs(c.corner.x - x) <= half && std::abs(c.corner.y - y) <= half) {
      m_nHitPart = c.part;
      return 1;
    }
  return 0;
}

int CTrendLineRect::HitTest(int x, int y) {
  if (!InReach(CPoint(x, y))) return 0;
  const bool focus = ProgramHasFocus();
  const int t = m_nLineWidth + 3;
  if (focus && HitCorner(x, y, t)) return 1;
  // Without focus the corners are off and the edges harder to hit. For line width 1 the strict
  // comparison below allows 3 pixels with focus, but only the exact edge without.
  const int tolerance = focus ? t : m_nLineWidth;
  const CPoint a = StartPt(m_pFrame), b = EndPt(m_pFrame);
  if (a == b) return 0;
  CRect box = Bounds(a, b);
  box.InflateRect(3, 3);
  // The edge test below compares single coordinates and would also match far along the extended
  // edges; this keeps it near the box.
  if (x < box.left || x > box.right || y < box.top || y > box.bottom) return 0;
  const bool onEdge = std::abs(x - a.x) < tolerance || std::abs(x - b.x) < tolerance || std::abs(y - a.y) < tolerance ||
                      std::abs(y - b.y) < tolerance;
  if (!onEdge) return 0;
  m_nHitPart = TL_HIT_BODY;
  return 1;
}

void CTrendLineRect::DragTo(const CPoint& pt) {
  if (!m_pFrame) return;
  const double idx = m_pFrame->GetDIdx(m_pXAxis, pt.x), val = m_pFrame->GetVal(m_pYAxis, pt.y);
  switch (m_nHitPart) {
    case TL_HIT_CORNER_START: SetStartPos(idx, val); break;
    case TL_HIT_CORNER_END: SetEndPos(idx, val); break;
    // This corner has the start's column and the end's row, so it changes one coordinate of each
    // anchor and leaves the opposite corner in place.
    case TL_HIT_CORNER_START_X:
      m_dStartIdx = idx;
      m_dEndVal = val;
      break;
    case TL_HIT_CORNER_END_X:
      m_dEndIdx = idx;
      m_dStartVal = val;
      break;
    default: CTrendLineTwoPoint::DragTo(pt); break;
  }
}

void CTrendLineRect::FrameCorners(CDC* dc, const CPoint& a, const CPoint& b, int mode) {
  for (const CPoint& corner : {a, CPoint(b.x, a.y), b, CPoint(a.x, b.y)}) FrameHandle(dc, corner, mode);
}

void CTrendLineRect::DrawInFrame(CDC* dc, CSubFrame* frame, int mode) {
  const int saved = dc->SaveDC();
  const CRect g = frame->GetGraphRect();
  dc->IntersectClipRect(&g);
  const CPoint a = StartPt(frame), b = EndPt(frame);
  // Polyline does not close a figure, so the first point is repeated as the fifth.
  const POINT outline[] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}, {a.x, a.y}};
  dc->Polyline(outline, 5);
  if (mode != TL_DRAW_NORMAL) FrameCorners(dc, a, b, mode);
  dc->RestoreDC(saved);
}

// ---- ellipse ----

CTrendLineEllipse::CTrendLineEllipse() { m_nObjType = 705; }
CTrendLineEllipse::~CTrendLineEllipse() = default;

CTrendLineBase* CTrendLineEllipse::Clone() { return InitClone(new CTrendLineEllipse); }

int CTrendLineEllipse::HitTest(int x, int y) {
  if (!InReach(CPoint(x, y))) return 0;
  if (ProgramHasFocus() && HitCorner(x, y, m_nLineWidth + 3)) return 1;
  const CPoint a = StartPt(m_pFrame), b = EndPt(m_pFrame), pt(x, y);
  if (!PtOnEllipse(&a, &b, &pt)) return 0;
  m_nHitPart = TL_HIT_BODY;
  return 1;
}

void CTrendLineEllipse::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame) return;
  const int saved = dc->SaveDC();
  const CRect g = m_pFrame->GetGraphRect();
  dc->IntersectClipRect(&g);
  const CPoint a = StartPt(m_pFrame), b = EndPt(m_pFrame);
  const CRect r = Bounds(a, b);
  // Arc draws the complete ellipse when its start and end points are equal, and unlike Ellipse it
  // does not fill the inside.
  const POINT from{r.right, r.top + r.Height() / 2};
  dc->Arc(&r, from, from);
  if (mode != TL_DRAW_NORMAL) FrameCorners(dc, a, b, mode);
  dc->RestoreDC(saved);
}
