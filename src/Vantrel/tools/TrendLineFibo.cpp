/*
 * Draws five Fibonacci-based chart tools and decides whether a mouse position touches them. In the
 * fan, arc, retracement and box, both anchors are converted to pixels of m_pFrame and the levels
 * are derived afresh from those pixels. DrawAll and HitTest call the same helper for this, so a
 * change to the geometry reaches both. The time zones work from the start index alone and go
 * through the frames of the sheet. A hit is both returned and left in m_nHitPart.
 */
#include "tools/TrendLineFibo.h"

#include <algorithm>

#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "tools/ToolDraw.h"

using namespace vantrel;

namespace {

// The radii come from the pixel distance between the anchors, not from index and value, so the
// arcs change size whenever the drawn line does.
std::vector<ArcLevel> FiboArcs(CPoint start, CPoint end) {
  const double d = AnchorDistance(start, end);
  std::vector<ArcLevel> arcs;
  for (double r : kFiboFanRatios) arcs.push_back({FiboArcRadius(d, r), PercentLabel(r)});
  return arcs;
}

// Needs start.x != end.x, which both callers check first, because the slope divides by the column
// difference. The cast keeps the fraction: from (10, 10) to (110, 60) m is 50 / 100 = 0.5, where
// integer division would give 0.
std::vector<FanRay> FiboFanRays(CPoint start, CPoint end) {
  const double m = static_cast<double>(end.y - start.y) / (end.x - start.x);
  std::vector<FanRay> rays;
  for (double r : kFiboFanRatios) rays.push_back({FiboFanSlope(m, r), PercentLabel(r)});
  return rays;
}

}  // namespace

// NewTrendLine creates this class under the same number, so the two must change together.
CTrendLineFiboFan::CTrendLineFiboFan() { m_nObjType = 707; }
CTrendLineFiboFan::~CTrendLineFiboFan() = default;
CTrendLineBase* CTrendLineFiboFan::Clone() { return InitClone(new CTrendLineFiboFan); }

void CTrendLineFiboFan::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame) return;
  const CPoint p1 = StartPt(m_pFrame), p2 = EndPt(m_pFrame);
  // Anchors in one column have no finite slope; nothing is drawn then, not even the handles.
  if (p1.x == p2.x) return;
  const CRect g = m_pFrame->GetGraphRect();
  ClipScope clip(dc, g);
  Segment(dc, p1, p2);
  DrawFanRays(dc, p1, p1.x < p2.x, g, FiboFanRays(p1, p2), mode != TL_DRAW_TRACKING);
  if (mode == TL_DRAW_NORMAL) return;
  FrameHandle(dc, p1, mode);
  DrawHandle(dc, p2, mode);
}

int CTrendLineFiboFan::HitTest(int x, int y) {
  const CPoint pt(x, y);
  CPoint p1, p2;
  // True means the answer is already settled in m_nHitPart; only after false are p1 and p2 used.
  if (HitPrefix(pt, p1, p2)) return m_nHitPart;
  if (p1 == p2) return 0;
  if (OnSegment(p1, p2, pt)) m_nHitPart = TL_HIT_BODY;
  // The column check must come before FiboFanRays, which would divide by zero. A vertical line can
  // still be grabbed by its segment, tested just above.
  if (m_nHitPart || p1.x == p2.x) return m_nHitPart;
  if (OnFanRays(p1, p1.x < p2.x, m_pFrame->GetGraphRect(), FiboFanRays(p1, p2), pt)) m_nHitPart = TL_HIT_BODY;
  return m_nHitPart;
}

CTrendLineFiboArc::CTrendLineFiboArc() { m_nObjType = 708; }
CTrendLineFiboArc::~CTrendLineFiboArc() = default;
CTrendLineBase* CTrendLineFiboArc::Clone() { return InitClone(new CTrendLineFiboArc); }

void CTrendLineFiboArc::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame) return;
  const CPoint p1 = StartPt(m_pFrame), p2 = EndPt(m_pFrame);
  ClipScope clip(dc, m_pFrame->GetGraphRect());
  Segment(dc, p1, p2);
  DrawHalfArcs(dc, p1, p2, FiboArcs(p1, p2), mode != TL_DRAW_TRACKING);
  if (mode == TL_DRAW_NORMAL) return;
  FrameHandle(dc, p1, mode);
  DrawHandle(dc, p2, mode);
}

int CTrendLineFiboArc::HitTest(int x, int y) {
  const CPoint pt(x, y);
  CPoint p1, p2;
  if (HitPrefix(pt, p1, p2)) return m_nHitPart;
  if (OnSegment(p1, p2, pt)) return m_nHitPart = TL_HIT_BODY;
  if (p1 == p2) return 0;
  if (OnHalfArcs(p1, p2, FiboArcs(p1, p2), pt)) m_nHitPart = TL_HIT_BODY;
  return m_nHitPart;
}

CTrendLineFiboRetrace::CTrendLineFiboRetrace() { m_nObjType = 709; }
CTrendLineFiboRetrace::~CTrendLineFiboRetrace() = default;
CTrendLineBase* CTrendLineFiboRetrace::Clone() { return InitClone(new CTrendLineFiboRetrace); }

void CTrendLineFiboRetrace::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame) return;
  const CPoint p1 = StartPt(m_pFrame), p2 = EndPt(m_pFrame);
  const CRect g = m_pFrame->GetGraphRect();
  ClipScope clip(dc, g);
  Segment(dc, p1, p2);
  const int left = std::min(p1.x, p2.x);
  // The loop index serves both rows and kFiboRetraceRatios, so the two must keep the same order.
  const std::vector<int> rows = FiboRetraceRows(p1.y, p2.y);
  for (size_t i = 0; i < rows.size(); ++i) {
    Segment(dc, CPoint(left, rows[i]), CPoint(g.right, rows[i]));
    // The anchors' own levels carry no label.
    if (mode != TL_DRAW_TRACKING && i > 0 && i + 1 < rows.size())
      dc->TextOut(left, rows[i], PercentLabel(kFiboRetraceRatios[i]));
  }
  if (mode == TL_DRAW_NORMAL) return;
  FrameHandle(dc, p1, mode);
  DrawHandle(dc, p2, mode);
}

int CTrendLineFiboRetrace::HitTest(int x, int y) {
  const CPoint pt(x, y);
  CPoint p1, p2;
  if (HitPrefix(pt, p1, p2)) return m_nHitPart;
  const CRect g = m_pFrame->GetGraphRect();
  if (p1 == p2) return 0;
  if (OnSegment(p1, p2, pt)) return m_nHitPart = TL_HIT_BODY;
  const int left = std::min(p1.x, p2.x), right = std::max(p1.x, g.right);
  // A row is grabbed up to 2 pixels away: for row 100, y from 98 to 102 hits and 103 does not.
  for (int row : FiboRetraceRows(p1.y, p2.y))
    if (pt.x >= left && pt.x <= right && std::abs(pt.y - row) < 3) return m_nHitPart = TL_HIT_BODY;
  return 0;
}

CTrendLineFiboBox::CTrendLineFiboBox() { m_nObjType = 714; }
CTrendLineFiboBox::~CTrendLineFiboBox() = default;
CTrendLineBase* CTrendLineFiboBox::Clone() { return InitClone(new CTrendLineFiboBox); }

void CTrendLineFiboBox::DrawAll(CDC* dc, int mode) {
  if (!m_pFrame) return;
  const CPoint p1 = StartPt(m_pFrame), p2 = EndPt(m_pFrame);
  ClipScope clip(dc, m_pFrame->GetGraphRect());
  Segment(dc, p1, p2);
  // Rows run across from corner.x to right, columns from corner.y to far. Entry i of rows, cols
  // and kFiboBoxLevels belongs to one level, so the three must stay parallel.
  const FiboBox box = MakeFiboBox(p1, p2);
  const bool labels = mode != TL_DRAW_TRACKING;
  for (int i = 0; i < 6; ++i) {
    Segment(dc, CPoint(box.corner.x, box.rows[i]), CPoint(box.right, box.rows[i]));
    if (labels) dc->TextOut(box.corner.x, box.rows[i], kFiboBoxLevels[i].label);
  }
  for (int i = 0; i < 6; ++i) {
    Segment(dc, CPoint(box.cols[i], box.corner.y), CPoint(box.cols[i], box.far));
    if (labels) dc->TextOut(box.cols[i], box.corner.y, kFiboBoxLevels[i].label);
  }
  if (mode == TL_DRAW_NORMAL) return;
  FrameHandle(dc, p1, mode);
  DrawHandle(dc, p2, mode);
}

int CTrendLineFiboBox::HitTest(int x, int y) {
  const CPoint pt(x, y);
  CPoint p1, p2;
  if (HitPrefix(pt, p1, p2)) return m_nHitPart;
  if (OnSegment(p1, p2, pt)) return m_nHitPart = TL_HIT_BODY;
  if (p1 == p2) return 0;
  const FiboBox box = MakeFiboBox(p1, p2);
  for (int row : box.rows)
    if (pt.x >= box.corner.x && pt.x <= box.right && std::abs(pt.y - row) < 3) return m_nHitPart = TL_HIT_BODY;
  // The far side may lie above or below the corner, so the vertical range is sorted before the
  // columns are tested.
  const int top = std::min(box.corner.y, box.far), bottom = std::max(box.corner.y, box.far);
  for (int col : box.cols)
    if (pt.y >= top && pt.y <= bottom && std::abs(pt.x - col) < 3) return m_nHitPart = TL_HIT_BODY;
  return 0;
}

CTrendLineFiboTimeZone::CTrendLineFiboTimeZone() { m_nObjType = 713; }
CTrendLineFiboTimeZone::~CTrendLineFiboTimeZone() = default;
CTrendLineBase* CTrendLineFiboTimeZone::Clone() { return InitClone(new CTrendLineFiboTimeZone); }

BOOL CTrendLineFiboTimeZone::IsInFrame(CSubFrame* frame) { return ShowsToolAxes(frame, m_pXAxis, m_pYAxis); }

// Lower indexes are newer bars, so subtracting the offset steps forward in time: from base 50, an
// offset of 8 gives index 42. The loop stops at the first line past the right edge, which relies
// on FiboTimeZones() being ordered by growing offset. A line exactly on the graph's right edge is
// kept.
std::vector<CTrendLineFiboTimeZone::ZoneLine> CTrendLineFiboTimeZone::ZoneLines(CSubFrame* frame) {
  const int base = RoundIdx(m_dStartIdx);
  const int right = frame->GetGraphRect().right + 1;
  std::vector<ZoneLine> lines;
  for (const TimeZone& zone : FiboTimeZones()) {
    const int x = frame->GetXPos(m_pXAxis, base - zone.offset);
    if (x >= right) break;
    lines.push_back({x, zone.width});
  }
  return lines;
}

void CTrendLineFiboTimeZone::DrawAll(CDC* dc, int mode) {
  if (!m_pSheet || !m_pXAxis) return;
  const int align = m_pXAxis->GetAlign();
  for (int n = 0; n < m_pSheet->GetFrameCnt(); ++n) {
    CSubFrame* f = m_pSheet->GetFrame(n);
    if (!IsInFrame(f)) continue;
    const CRect g = f->GetGraphRect();
    // An empty rectangle stands for no labels, which is the case during tracking.
    const CRect labels = mode == TL_DRAW_TRACKING ? CRect() : XLabelArea(f, align);
    for (const ZoneLine& line : ZoneLines(f)) {
      // Skips the line but goes on, since later zones lie further right and may still be in view.
      if (line.x <= g.left) continue;
      Segment(dc, CPoint(line.x, g.top), CPoint(line.x, g.bottom + 1));
      // The first zones are too narrow to carry a number.
      if (line.width >= 3 && !labels.IsRectEmpty())
        DrawPosLabel(dc, line.x, labels, CString::Formatted("%d", line.width));
    }
  }
}

int CTrendLineFiboTimeZone::HitTest(int x, int y) {
  m_nHitPart = TL_HIT_NONE;
  if (!m_pSheet || !m_pXAxis) return 0;
  for (int n = 0; n < m_pSheet->GetFrameCnt(); ++n) {
    CSubFrame* f = m_pSheet->GetFrame(n);
    // A line is grabbed at any height of a pane that shows it, and nowhere else: presses meant
    // for other sheets and panes in its column stay theirs.
    if (!IsInFrame(f) || !f->GetRect().PtInRect(CPoint(x, y))) continue;
    const int left = f->GetGraphRect().left;
    for (const ZoneLine& line : ZoneLines(f)) {
      if (line.x <= left) break;
      if (std::abs(line.x - x) < 3) return m_nHitPart = TL_HIT_BODY;
    }
  }
  return 0;
}
