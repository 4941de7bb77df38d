/*
 * Draws the rays and half circles of the analytic tools and tests whether a point lies on them,
 * and decides which panes and label areas show a tool. Drawing and hit test take their shapes from
 * the same helpers, RayEnd for rays and MakeHalfArc for arcs, so a change to either helper moves
 * the picture and its clickable place together.
 */
#include "tools/ToolDraw.h"

#include <climits>

#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "tools/TrendLineBase.h"

namespace vantrel {

bool ShowsToolAxes(CSubFrame* frame, CXAxis* xAxis, CYAxis* yAxis) {
  if (!frame || !xAxis) return false;
  for (int i = 0; i < frame->GetXAxisCnt(); ++i)
    if (frame->GetXAxis(i) == xAxis) return true;
  // A missing Y axis gets type 0, which matches neither shared type, so the pane is refused.
  const int type = yAxis ? yAxis->GetYAxisType() : 0;
  if (type != 1 && type != 2) return false;
  for (int i = 0; i < frame->GetYAxisCnt(); ++i)
    if (frame->GetYAxis(i)->GetYAxisType() == type) return true;
  return false;
}

CRect XLabelArea(CSubFrame* frame, int align) {
  const CRect shown = frame->GetAxisVisiblity();
  if (align == XALIGN_TOP && shown.top) return frame->GetTopAxisRect();
  if (align == XALIGN_BOTTOM && shown.bottom) return frame->GetBottomAxisRect();
  return CRect();
}

bool RayEnd(CPoint o, double slope, bool toRight, const CRect& area, CPoint& out) {
  // INT_MIN marks an end point that was not written. The caller's out stays untouched on failure.
  POINT end{INT_MIN, INT_MIN};
  const BOOL onSide = ExtendToRect(&o, slope, &end, toRight ? TRUE : FALSE, &area);
  if (end.x == INT_MIN || !onSide) return false;
  out = end;
  return true;
}

bool OnSegment(CPoint a, CPoint b, CPoint pt) { return PtOnSegment(&a, &b, &pt) != 0; }

void DrawFanRays(CDC* dc, CPoint start, bool toRight, const CRect& area, const std::vector<FanRay>& rays, bool labels) {
  for (const FanRay& ray : rays) {
    CPoint border;
    if (!RayEnd(start, ray.slope, toRight, area, border)) continue;
    Segment(dc, start, border);
    if (!labels || ray.label.IsEmpty()) continue;
    const CPoint at = FanLabelPoint(start, border);
    dc->TextOut(at.x, at.y, ray.label);
  }
}

bool OnFanRays(CPoint start, bool toRight, const CRect& area, const std::vector<FanRay>& rays, CPoint pt) {
  for (const FanRay& ray : rays) {
    CPoint border;
    if (RayEnd(start, ray.slope, toRight, area, border) && OnSegment(start, border, pt)) return true;
  }
  return false;
}

void DrawHalfArcs(CDC* dc, CPoint start, CPoint end, const std::vector<ArcLevel>& arcs, bool labels) {
  for (const ArcLevel& level : arcs) {
    const HalfArc arc = MakeHalfArc(start, end, level.radius);
    // By default GDI draws arcs counterclockwise, so the order of the two end points picks which
    // half appears.
    dc->Arc(&arc.box, arc.from, arc.to);
    if (labels) dc->TextOut(arc.label.x, arc.label.y, level.label);
  }
}

bool OnHalfArcs(CPoint start, CPoint end, const std::vector<ArcLevel>& arcs, CPoint pt) {
  for (const ArcLevel& level : arcs) {
    if (level.radius <= 0) continue;
    const HalfArc arc = MakeHalfArc(start, end, level.radius);
    const POINT c1{arc.box.left, arc.box.top}, c2{arc.box.right, arc.box.bottom};
    // The ellipse test covers the whole circle, so the half that is not drawn has to be ruled out
    // separately.
    if (OnDrawnHalf(arc, end, pt) && PtOnEllipse(&c1, &c2, &pt)) return true;
  }
  return false;
}

}  // namespace vantrel
