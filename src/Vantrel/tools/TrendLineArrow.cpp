/*
 * Draws arrow marks from a table of outlines and holds the up and down arrow tools. DrawArrowShape
 * finds an outline by its shape number, scales it to a box and draws it filled or as a bare line.
 * The up arrow's DrawAll and HitTest build the same box around the start anchor, so the mark and
 * its hit area stay together.
 */
#include "tools/TrendLineArrow.h"

#include "ColorRes.h"
#include "SubFrame.h"
#include "platform/dc.h"

namespace {

struct ArrowShape {
  int shape;
  int colorId;
  int count;
  POINT points[8];
};

// Outlines lie on a grid from 0 to 39. Each repeats its first point at the end, because Polyline
// does not close a figure by itself.
constexpr ArrowShape kShapes[] = {
    {1, 19, 8, {{20, 0}, {0, 20}, {13, 20}, {13, 39}, {27, 39}, {27, 20}, {39, 20}, {20, 0}}},
    {2, 19, 4, {{20, 0}, {0, 39}, {39, 39}, {20, 0}}},
    {4, 20, 4, {{20, 39}, {39, 0}, {0, 0}, {20, 39}}},
    {5, 20, 8, {{20, 39}, {39, 20}, {27, 20}, {27, 0}, {13, 0}, {13, 20}, {0, 20}, {20, 39}}},
};

// Half the side of the arrow's box around its anchor.
constexpr int kHalfBox = 8;

}  // namespace

void DrawArrowShape(CDC* dc, const CRect& box, int shape, BOOL filled, float scale) {
  if (!dc || box.Width() <= 2) return;
  for (const ArrowShape& s : kShapes) {
    if (s.shape != shape) continue;
    // One grid step is a fortieth of the box height. A box 16 high at scale 1 gives 0.4, so 20
    // lands on pixel 8, the middle, and 39 on 15.
    const double unit = scale * (box.Height() * 0.025);
    POINT points[8];
    for (int i = 0; i < s.count; ++i)
      points[i] = POINT{box.left + static_cast<LONG>(s.points[i].x * unit), box.top + static_cast<LONG>(s.points[i].y * unit)};
    CColorRes color;
    color.FromID(s.colorId);
    CPen pen(PS_SOLID, 1, color);
    CPen* oldPen = dc->SelectObject(&pen);
    if (filled) {
      CBrush brush(color);
      CBrush* oldBrush = dc->SelectObject(&brush);
      dc->Polygon(points, s.count);
      dc->SelectObject(oldBrush);
    } else {
      dc->Polyline(points, s.count);
    }
    dc->SelectObject(oldPen);
    return;
  }
}

CTrendLineUpArrow::CTrendLineUpArrow() { m_nObjType = 715; }
CTrendLineUpArrow::~CTrendLineUpArrow() = default;

CTrendLineBase* CTrendLineUpArrow::Clone() { return InitClone(new CTrendLineUpArrow); }

int CTrendLineUpArrow::HitTest(int x, int y) {
  if (!InReach(CPoint(x, y))) return 0;
  const CPoint anchor = StartPt(m_pFrame);
  const CRect box(anchor.x - kHalfBox, anchor.y - kHalfBox, anchor.x + kHalfBox, anchor.y + kHalfBox);
  // PtInRect leaves out the right and bottom edges: 8 pixels left of the anchor hits, 8 pixels
  // right of it does not.
  if (!box.PtInRect(CPoint(x, y))) return 0;
  m_nHitPart = TL_HIT_BODY;
  return 1;
}

void CTrendLineUpArrow::DrawAll(CDC* dc, int mode) {
  if (!m_pXAxis || !m_pFrame) return;
  const int saved = dc->SaveDC();
  const CRect g = m_pFrame->GetGraphRect();
  dc->IntersectClipRect(&g);
  const CPoint anchor = StartPt(m_pFrame);
  DrawArrowShape(dc, CRect(anchor.x - kHalfBox, anchor.y - kHalfBox, anchor.x + kHalfBox, anchor.y + kHalfBox),
                 m_nArrowShape, mode == TL_DRAW_SELECTED, 1.0f);
  dc->RestoreDC(saved);
}

CTrendLineDownArrow::CTrendLineDownArrow() {
  m_nObjType = 716;
  m_nArrowShape = 5;
}
CTrendLineDownArrow::~CTrendLineDownArrow() = default;

// The base CopyAttr does not carry m_nArrowShape; the copy gets its 5 from the constructor.
CTrendLineBase* CTrendLineDownArrow::Clone() { return InitClone(new CTrendLineDownArrow); }
