/*
 * Draws three Gann tools, a single line, a fan and a grid, and tests whether a mouse position
 * touches them. Each takes its shape from two anchors converted to pixels of m_pFrame and gives up
 * when they share a column. The hit tests start with HitEndHandle, which resets m_nHitPart, fills
 * in the anchors and tries the end handle, and only then look at the lines.
 */
#include "tools/TrendLineGann.h"

#include "SubFrame.h"
#include "tools/ToolDraw.h"

using namespace vantrel;

namespace {

// Callers must rule out p1.x == p2.x, since the column difference is the divisor.
double DrawnSlope(CPoint p1, CPoint p2) { return static_cast<double>(p2.y - p1.y) / (p2.x - p1.x); }

std::vector<FanRay> GannFanRays(CPoint p1, CPoint p2) {
  std::vector<FanRay> rays;
  for (const ToolLevel& angle : kGannFanAngles) rays.push_back({GannFanSlope(DrawnSlope(p1, p2), angle.ratio), angle.label});
  return rays;
}

}  // namespace

CTrendLineGannLine::CTrendLineGannLine() { m_nObjType = 719; }
CTrendLineGannLine::~CTrendLineGannLine() = default;
CTrendLineBase* CTrendLineGannLine::Clone() { return InitClone(new CTrendLineGannLine); }

// The return value says whether the anchors can be used, not whether something was hit: a grabbed
// end handle shows only in m_nHitPart. Callers therefore check both before going on to the lines.
bool CTrendLineGannLine::HitEndHandle(CPoint pt, CPoint& p1, CPoint& p2) {
  m_nHitPart = TL_HIT_NONE;
  if (!m_pXAxis || !m_pYAxis || !m_pFrame) return false;
  p1 = StartPt(m_pFrame);
  p2 = EndPt(m_pFrame);
  if (p1.x == p2.x) return false;
  if (NearPt(p2, pt, GrabTolerance())) m_nHitPart = TL_HIT_END;
  return true;
}

void CTrendLineGannLine::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame) return;
  const CPoint p1 = StartPt(m_pFrame), p2 = EndPt(m_pFrame);
  if (p1.x == p2.x) return;
  const CRect g = m_pFrame->GetGraphRect();
  ClipScope clip(dc, g);
  // The line is a fan with one ray at the drawn slope; its label is empty and labels are off.
  DrawFanRays(dc, p1, p1.x < p2.x, g, {{DrawnSlope(p1, p2), ""}}, false);
  if (mode != TL_DRAW_NORMAL) FrameHandle(dc, p2, mode);
}

int CTrendLineGannLine::HitTest(int x, int y) {
  const CPoint pt(x, y);
  CPoint p1, p2;
  if (!HitEndHandle(pt, p1, p2) || m_nHitPart) return m_nHitPart;
  if (OnFanRays(p1, p1.x < p2.x, m_pFrame->GetGraphRect(), {{DrawnSlope(p1, p2), ""}}, pt)) m_nHitPart = TL_HIT_BODY;
  return m_nHitPart;
}

CTrendLineGannFan::CTrendLineGannFan() { m_nObjType = 720; }
CTrendLineGannFan::~CTrendLineGannFan() = default;
CTrendLineBase* CTrendLineGannFan::Clone() { return InitClone(new CTrendLineGannFan); }

void CTrendLineGannFan::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame) return;
  const CPoint p1 = StartPt(m_pFrame), p2 = EndPt(m_pFrame);
  if (p1.x == p2.x) return;
  const CRect g = m_pFrame->GetGraphRect();
  ClipScope clip(dc, g);
  DrawFanRays(dc, p1, p1.x < p2.x, g, GannFanRays(p1, p2), mode != TL_DRAW_TRACKING);
  if (mode != TL_DRAW_NORMAL) FrameHandle(dc, p2, mode);
}

int CTrendLineGannFan::HitTest(int x, int y) {
  const CPoint pt(x, y);
  CPoint p1, p2;
  if (!HitEndHandle(pt, p1, p2) || m_nHitPart) return m_nHitPart;
  // The start point counts as body, not as a handle. PtInRect leaves out the right and bottom
  // edges, so for p1.x = 100 the columns 97 to 102 hit.
  if (CRect(p1.x - 3, p1.y - 3, p1.x + 3, p1.y + 3).PtInRect(pt)) return m_nHitPart = TL_HIT_BODY;
  if (OnFanRays(p1, p1.x < p2.x, m_pFrame->GetGraphRect(), GannFanRays(p1, p2), pt)) m_nHitPart = TL_HIT_BODY;
  return m_nHitPart;
}

CTrendLineGannGrid::CTrendLineGannGrid() { m_nObjType = 722; }
CTrendLineGannGrid::~CTrendLineGannGrid() = default;
CTrendLineBase* CTrendLineGannGrid::Clone() { return InitClone(new CTrendLineGannGrid); }

void CTrendLineGannGrid::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame) return;
  const CPoint p1 = StartPt(m_pFrame), p2 = EndPt(m_pFrame);
  if (p1.x == p2.x) return;
  const CRect g = m_pFrame->GetGraphRect();
  ClipScope clip(dc, g);
  // HitTest builds its segments with the same call, so the grid lines drawn are the ones tested.
  for (const ToolSegment& s : GannGridSegments(p1, p2, g)) Segment(dc, s.a, s.b);
  if (mode == TL_DRAW_NORMAL) return;
  FrameHandle(dc, p1, mode);
  DrawHandle(dc, p2, mode);
}

int CTrendLineGannGrid::HitTest(int x, int y) {
  const CPoint pt(x, y);
  CPoint p1, p2;
  if (!HitEndHandle(pt, p1, p2) || m_nHitPart) return m_nHitPart;
  for (const ToolSegment& s : GannGridSegments(p1, p2, m_pFrame->GetGraphRect()))
    if (OnSegment(s.a, s.b, pt)) return m_nHitPart = TL_HIT_BODY;
  return 0;
}
