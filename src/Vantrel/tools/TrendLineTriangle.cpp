/*
 * Builds a triangle from up to three presses, then draws it, finds the part under the mouse and
 * drags a corner or the whole shape. The points live in parallel arrays of which the first
 * m_nPoints entries count; SetStartPos and AddReadPoint raise that number. A point whose position
 * text is not empty has no pixel place yet, and PointPx is the gate that keeps it out of drawing
 * and hit tests. HitTest leaves the part it found in m_nHitPart, which DragTo reads to choose what
 * moves.
 */
#include "tools/TrendLineTriangle.h"

#include "ChartFunc.h"
#include "SubFrame.h"
#include "tools/ToolDraw.h"
#include "tools/ToolPoints.h"

using namespace vantrel;

namespace {

// The sides in drawing order: the closed outline 0, 1, 2, 0.
constexpr int kSides[3][2] = {{0, 1}, {1, 2}, {2, 0}};
// Sides in the order a press tries them.
constexpr int kHitSides[3][2] = {{0, 1}, {0, 2}, {1, 2}};

}  // namespace

CTrendLineTriangle::CTrendLineTriangle() { m_nObjType = 729; }
CTrendLineTriangle::~CTrendLineTriangle() = default;

// The spans are views on the member arrays, not copies: writing through them changes the triangle,
// and they must not outlive it.
PointList CTrendLineTriangle::Points() {
  return PointList{std::span<double>(m_dPtIdx, m_nPoints), std::span<double>(m_dPtVal, m_nPoints),
                   std::span<CString>(m_strPtPos, m_nPoints)};
}

// On false pt is left untouched, so callers have to test the result before they use the pixel.
bool CTrendLineTriangle::PointPx(int i, CPoint& pt) {
  if (i >= m_nPoints || !m_strPtPos[i].IsEmpty()) return false;
  pt = PointPt(Points(), i);
  return true;
}

// Three points are not enough: one that still waits for its place keeps the triangle from being
// whole.
bool CTrendLineTriangle::IsWhole() { return m_nPoints == kMaxPoints && !Points().AnyPending(); }

void CTrendLineTriangle::SetStartPos(double idx, double val) {
  // A call after the third point leaves the corners alone but still reaches the base class below.
  if (m_nPoints < kMaxPoints) {
    m_dPtIdx[m_nPoints] = idx;
    m_dPtVal[m_nPoints] = val;
    // Clearing the text marks the point as placed; with a leftover text PointPx would refuse it.
    m_strPtPos[m_nPoints].Empty();
    ++m_nPoints;
  }
  m_nClickCnt = m_nPoints;
  CTrendLineBase::SetStartPos(idx, val);
}

// ---- drawing ----

void CTrendLineTriangle::FrameHandles(CDC* dc, int mode) {
  CPoint pt;
  for (int i = 0; i < m_nPoints; ++i)
    if (PointPx(i, pt)) FrameHandle(dc, pt, mode);
}

void CTrendLineTriangle::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame || !m_pXAxis || !m_pYAxis) return;
  ClipScope clip(dc, m_pFrame->GetGraphRect());
  if (m_nPoints == kMaxPoints) {
    CPoint p[kMaxPoints];
    bool on[kMaxPoints];
    // With point 1 pending, on is true, false, true: the outline is not possible, and of the three
    // sides just 2-0 is drawn.
    for (int i = 0; i < kMaxPoints; ++i) on[i] = PointPx(i, p[i]);
    if (on[0] && on[1] && on[2]) {
      // One path, so that the corners are not XORed twice during a drag.
      const POINT outline[] = {p[0], p[1], p[2], p[0]};
      dc->Polyline(outline, 4);
    } else {
      for (const auto& side : kSides)
        if (on[side[0]] && on[side[1]]) Segment(dc, p[side[0]], p[side[1]]);
    }
  }
  // A triangle being placed shows the points it has in every mode.
  if (mode != TL_DRAW_NORMAL || m_nPoints < kMaxPoints) FrameHandles(dc, mode);
}

// ---- hit and drag ----

int CTrendLineTriangle::HitHandle(const CPoint& pt) {
  const int t = GrabTolerance();
  CPoint p;
  for (int i = 0; i < m_nPoints; ++i)
    if (PointPx(i, p) && NearPt(p, pt, t)) return kPointPart[i];
  return TL_HIT_NONE;
}

int CTrendLineTriangle::HitTest(int x, int y) {
  const CPoint pt(x, y);
  if (!InReach(pt) || m_nPoints < kMaxPoints) return 0;
  // The assignment is meant: it stores the handle and tests it at once, TL_HIT_NONE being zero.
  // Handles go first because each corner also lies on two sides, where it would be taken for the
  // body.
  if ((m_nHitPart = HitHandle(pt))) return 1;
  CPoint a, b;
  for (const auto& side : kHitSides)
    if (PointPx(side[0], a) && PointPx(side[1], b) && OnSegment(a, b, pt)) {
      m_nHitPart = TL_HIT_BODY;
      return 1;
    }
  return 0;
}

void CTrendLineTriangle::DragTo(const CPoint& pt) {
  if (!m_pFrame || !m_pXAxis || !m_pYAxis) return;
  if (m_nHitPart == TL_HIT_BODY) {
    MovePointsTo(pt);
    return;
  }
  // A corner drag replaces that point's index and value alone; the other two stay, so the triangle
  // changes shape.
  for (int i = 0; i < m_nPoints; ++i)
    if (kPointPart[i] == m_nHitPart) {
      m_dPtIdx[i] = m_pFrame->GetDIdx(m_pXAxis, pt.x);
      m_dPtVal[i] = m_pFrame->GetVal(m_pYAxis, pt.y);
    }
}

// A triangle read back with fewer than three points is still being placed.
bool CTrendLineTriangle::AddReadPoint() {
  // Returning false at three points keeps a file with more of them from writing past the arrays.
  if (m_nPoints >= kMaxPoints) return false;
  ++m_nPoints;
  return true;
}

// ---- copies ----

CTrendLineBase* CTrendLineTriangle::ClonePoints(CTrendLineTriangle* copy) {
  InitClone(copy);
  copy->m_nPoints = m_nPoints;
  copy->m_nClickCnt = m_nPoints;
  // All three slots are copied, including those beyond m_nPoints, so a half-placed triangle is
  // duplicated as it stands.
  for (int i = 0; i < kMaxPoints; ++i) {
    copy->m_dPtIdx[i] = m_dPtIdx[i];
    copy->m_dPtVal[i] = m_dPtVal[i];
    copy->m_strPtPos[i] = m_strPtPos[i];
  }
  OffsetClone(copy);
  return copy;
}

CTrendLineBase* CTrendLineTriangle::Clone() { return ClonePoints(new CTrendLineTriangle); }
