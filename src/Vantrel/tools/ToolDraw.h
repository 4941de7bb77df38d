// Drawing and hit-test pieces shared by the analytic tools: the clip to a graph area, rays to its
// border, anchor handles and the half circles of the arc tools.
#pragma once

#include <cstdlib>
#include <vector>

#include "platform/cstring.h"
#include "platform/dc.h"
#include "platform/geometry.h"
#include "tools/ToolGeometry.h"

class CSubFrame;
class CXAxis;
class CYAxis;

namespace vantrel {

// Drawing stays inside the rectangle while the scope lives.
class ClipScope {
 public:
  ClipScope(CDC* dc, const CRect& r) : m_dc(dc), m_saved(dc->SaveDC()) { dc->IntersectClipRect(&r); }
  ~ClipScope() { m_dc->RestoreDC(m_saved); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  CDC* m_dc;
  int m_saved;
};

// Whether a pane shows a tool that draws across panes: one of its X axes is the tool's, or,
// for a tool on a price or volume Y axis (types 1 and 2), one of its Y axes has that type.
bool ShowsToolAxes(CSubFrame* frame, CXAxis* xAxis, CYAxis* yAxis);
// The pane's X-axis label area on the axis's side (3 top, 4 bottom); empty while the pane hides
// that area.
CRect XLabelArea(CSubFrame* frame, int align);

// Where the ray from o leaves the area on the asked side; false when it finds no border point.
bool RayEnd(CPoint o, double slope, bool toRight, const CRect& area, CPoint& out);

// The box between two corners, whichever way round they are.
inline CRect Bounds(CPoint a, CPoint b) {
  CRect r(a.x, a.y, b.x, b.y);
  r.NormalizeRect();
  return r;
}

inline bool NearPt(CPoint anchor, CPoint pt, int tolerance) {
  return std::abs(anchor.x - pt.x) <= tolerance && std::abs(anchor.y - pt.y) <= tolerance;
}
// 2 on the end anchor's handle, 1 on the start's, 0 elsewhere: the end is tried first.
inline int AnchorHandleHit(CPoint start, CPoint end, CPoint pt, int tolerance) {
  if (NearPt(end, pt, tolerance)) return 2;
  if (NearPt(start, pt, tolerance)) return 1;
  return 0;
}
bool OnSegment(CPoint a, CPoint b, CPoint pt);
inline void Segment(CDC* dc, CPoint a, CPoint b) {
  dc->MoveTo(a);
  dc->LineTo(b);
}

// Rays from the start anchor to the area's border on one side, each with its label; a ray
// that finds no border point is neither drawn nor hit.
struct FanRay {
  double slope;
  CString label;
};
void DrawFanRays(CDC* dc, CPoint start, bool toRight, const CRect& area, const std::vector<FanRay>& rays, bool labels);
bool OnFanRays(CPoint start, bool toRight, const CRect& area, const std::vector<FanRay>& rays, CPoint pt);

// Half circles around the end anchor facing the start, one per radius, labelled when asked.
struct ArcLevel {
  int radius;
  CString label;
};
void DrawHalfArcs(CDC* dc, CPoint start, CPoint end, const std::vector<ArcLevel>& arcs, bool labels);
bool OnHalfArcs(CPoint start, CPoint end, const std::vector<ArcLevel>& arcs, CPoint pt);

}  // namespace vantrel
