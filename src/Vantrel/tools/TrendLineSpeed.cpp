/*
 * Draws three speed-resistance tools, arcs, lines and a boxed fan, and tests whether a mouse
 * position touches them. All are computed in pixels from the two anchors, and each tool's DrawAll
 * and HitTest share one geometry helper. SRArc and SRLines begin their hit test with HitPrefix,
 * while SRFan checks the reach and the corners itself.
 */
#include "tools/TrendLineSpeed.h"

#include <algorithm>
#include <utility>

#include "SubFrame.h"
#include "tools/ToolDraw.h"

using namespace vantrel;

namespace {

// The second argument counts thirds and has to agree with the label beside it.
std::vector<ArcLevel> Thirds(CPoint start, CPoint end) {
  const double d = AnchorDistance(start, end);
  return {{SpeedArcRadius(d, 1), "1/3"}, {SpeedArcRadius(d, 2), "2/3"}};
}

// The rays of the speed lines from the left-hand anchor (p1 after ordering); none while the
// anchors share a column, where the drawn angle is undefined.
std::vector<FanRay> SpeedRays(CPoint& p1, CPoint& p2) {
  // Swaps through the references, so the caller's own points end up ordered from left to right.
  // From (110, 40) and (10, 100), p1 becomes (10, 100) and m is -60 / 100 = -0.6.
  if (p2.x < p1.x) std::swap(p1, p2);
  if (p1.x == p2.x) return {};
  const double m = static_cast<double>(p2.y - p1.y) / (p2.x - p1.x);
  return {{SpeedLineSlope(m, 1), ""}, {SpeedLineSlope(m, 2), ""}, {SpeedLineSlope(m, 3), ""}};
}

}  // namespace

CTrendLineSRArc::CTrendLineSRArc() { m_nObjType = 711; }
CTrendLineSRArc::~CTrendLineSRArc() = default;
CTrendLineBase* CTrendLineSRArc::Clone() { return InitClone(new CTrendLineSRArc); }

void CTrendLineSRArc::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame) return;
  const CPoint p1 = StartPt(m_pFrame), p2 = EndPt(m_pFrame);
  ClipScope clip(dc, m_pFrame->GetGraphRect());
  Segment(dc, p1, p2);
  if (mode != TL_DRAW_NORMAL) {
    FrameHandle(dc, p1, mode);
    DrawHandle(dc, p2, mode);
  }
  DrawHalfArcs(dc, p1, p2, Thirds(p1, p2), mode != TL_DRAW_TRACKING);
}

int CTrendLineSRArc::HitTest(int x, int y) {
  const CPoint pt(x, y);
  CPoint p1, p2;
  if (HitPrefix(pt, p1, p2)) return m_nHitPart;
  if (p1 == p2) return 0;
  if (OnSegment(p1, p2, pt) || OnHalfArcs(p1, p2, Thirds(p1, p2), pt)) m_nHitPart = TL_HIT_BODY;
  return m_nHitPart;
}

CTrendLineSRLines::CTrendLineSRLines() { m_nObjType = 725; }
CTrendLineSRLines::~CTrendLineSRLines() = default;
CTrendLineBase* CTrendLineSRLines::Clone() { return InitClone(new CTrendLineSRLines); }

void CTrendLineSRLines::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame) return;
  // Not const, because SpeedRays may swap them. The handles below therefore go by side, not by
  // which anchor was set first. With both anchors in one column there are no rays, yet the handles
  // are still drawn.
  CPoint left = StartPt(m_pFrame), right = EndPt(m_pFrame);
  const std::vector<FanRay> rays = SpeedRays(left, right);
  const CRect g = m_pFrame->GetGraphRect();
  ClipScope clip(dc, g);
  DrawFanRays(dc, left, true, g, rays, false);
  if (mode == TL_DRAW_NORMAL) return;
  FrameHandle(dc, left, mode);
  DrawHandle(dc, right, mode);
}

int CTrendLineSRLines::HitTest(int x, int y) {
  const CPoint pt(x, y);
  CPoint p1, p2;
  if (HitPrefix(pt, p1, p2)) return m_nHitPart;
  // Copies, since SpeedRays may reorder its arguments.
  CPoint left = p1, right = p2;
  const std::vector<FanRay> rays = SpeedRays(left, right);
  if (OnFanRays(left, true, m_pFrame->GetGraphRect(), rays, pt)) m_nHitPart = TL_HIT_BODY;
  return m_nHitPart;
}

CTrendLineSRFan::CTrendLineSRFan() { m_nObjType = 712; }
CTrendLineSRFan::~CTrendLineSRFan() = default;
CTrendLineBase* CTrendLineSRFan::Clone() { return InitClone(new CTrendLineSRFan); }

void CTrendLineSRFan::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame) return;
  const CPoint p1 = StartPt(m_pFrame), p2 = EndPt(m_pFrame);
  ClipScope clip(dc, m_pFrame->GetGraphRect());
  Segment(dc, p1, p2);
  const SpeedFan fan = MakeSpeedFan(p1, p2);
  // Only the inner columns, k = 1 and 2, have a fan line, taken from fanLines[0] and [1]. The rows
  // below use k + 1 and so take [2] and [3].
  for (int k = 0; k < 4; ++k) {
    Segment(dc, CPoint(fan.cols[k], p1.y), CPoint(fan.cols[k], p2.y));
    if (k == 1 || k == 2) Segment(dc, fan.fanLines[k - 1].a, fan.fanLines[k - 1].b);
  }
  for (int k = 0; k < 4; ++k) {
    Segment(dc, CPoint(p1.x, fan.rows[k]), CPoint(p2.x, fan.rows[k]));
    if (k == 1 || k == 2) Segment(dc, fan.fanLines[k + 1].a, fan.fanLines[k + 1].b);
  }
  if (mode != TL_DRAW_NORMAL) FrameCorners(dc, p1, p2, mode);
}

int CTrendLineSRFan::HitTest(int x, int y) {
  const CPoint pt(x, y);
  if (!InReach(pt)) return 0;
  if (ProgramHasFocus() && HitCorner(x, y, m_nLineWidth + 3)) return 1;
  const CPoint p1 = StartPt(m_pFrame), p2 = EndPt(m_pFrame);
  if (p1 == p2) return 0;
  // The whole box between the anchors, both edge columns and rows included.
  const CRect box(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x) + 1, std::max(p1.y, p2.y) + 1);
  // PtInRect leaves out the right and bottom edges, hence the + 1 in the box: for anchors at x 10
  // and 50, column 50 counts only because the right side is 51. Without this check the column and
  // row tests below would match at any height or width.
  if (!box.PtInRect(pt)) return 0;
  const SpeedFan fan = MakeSpeedFan(p1, p2);
  bool hit = OnSegment(p1, p2, pt);
  // Stops at the first match; an earlier hit on the anchor line skips the loop entirely.
  for (int k = 0; k < 4 && !hit; ++k) hit = std::abs(fan.cols[k] - x) < 3 || std::abs(fan.rows[k] - y) < 3;
  for (const ToolSegment& line : fan.fanLines) hit = hit || OnSegment(line.a, line.b, pt);
  if (hit) m_nHitPart = TL_HIT_BODY;
  return m_nHitPart;
}
