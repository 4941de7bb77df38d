/*
 * Draws and hit tests parallel rays, one from each point of the tool. The first point's ray heads
 * for the midpoint of the other two, and the rest take its direction. GetRays computes them in
 * pixels from the current pane, and both DrawAll and HitTest use its result, so what can be hit is
 * what is drawn.
 */
#include "tools/TrendLineAndrewsPF.h"

#include <cmath>

#include "SubFrame.h"
#include "tools/ToolDraw.h"

using namespace vantrel;

CTrendLineAndrewsPF::CTrendLineAndrewsPF() { m_nObjType = 730; }
CTrendLineAndrewsPF::~CTrendLineAndrewsPF() = default;

CTrendLineBase* CTrendLineAndrewsPF::Clone() { return ClonePoints(new CTrendLineAndrewsPF); }

bool CTrendLineAndrewsPF::GetRays(Rays& rays) {
  if (!m_pFrame || !m_pXAxis || !m_pYAxis || !IsWhole()) return false;
  CPoint p[kMaxPoints];
  for (int i = 0; i < kMaxPoints; ++i) PointPx(i, p[i]);
  const CPoint mid((p[1].x + p[2].x) / 2, (p[1].y + p[2].y) / 2);
  const CRect area = m_pFrame->GetGraphRect();
  for (int i = 0; i < kMaxPoints; ++i) {
    rays[i].from = p[i];
    rays[i].shown = false;
  }
  // With the first point on the midpoint there is no direction: the call succeeds with every ray
  // left hidden.
  if (mid == p[0]) return true;
  // Handled apart because the slope below would divide by zero.
  if (mid.x == p[0].x) {
    // A vertical median: straight up or down, toward the midpoint.
    const bool down = mid.y > p[0].y;
    const int edge = down ? area.bottom : area.top;
    for (Ray& ray : rays) {
      ray.to = CPoint(ray.from.x, edge);
      ray.shown = area.left <= ray.from.x && ray.from.x <= area.right && (down ? ray.from.y <= edge : ray.from.y >= edge);
    }
    return true;
  }
  const double slope = double(p[0].y - mid.y) / double(p[0].x - mid.x);
  const bool toRight = p[0].x < mid.x;
  for (Ray& ray : rays) ray.shown = RayEnd(ray.from, slope, toRight, area, ray.to);
  return true;
}

void CTrendLineAndrewsPF::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame || !m_pXAxis || !m_pYAxis) return;
  ClipScope clip(dc, m_pFrame->GetGraphRect());
  Rays rays;
  if (m_nPoints == kMaxPoints && GetRays(rays))
    for (const Ray& ray : rays)
      if (ray.shown) Segment(dc, ray.from, ray.to);
  // Until the last point is placed, the handles are all that is drawn.
  if (mode != TL_DRAW_NORMAL || m_nPoints < kMaxPoints) FrameHandles(dc, mode);
}

int CTrendLineAndrewsPF::HitTest(int x, int y) {
  const CPoint pt(x, y);
  if (!InReach(pt) || m_nPoints < kMaxPoints) return 0;
  // Handles go first, so a press where a ray starts takes the point and not the body.
  if ((m_nHitPart = HitHandle(pt))) return 1;
  Rays rays;
  if (!GetRays(rays)) return 0;
  for (const Ray& ray : rays)
    if (ray.shown && OnSegment(ray.from, ray.to, pt)) {
      m_nHitPart = TL_HIT_BODY;
      return 1;
    }
  return 0;
}
