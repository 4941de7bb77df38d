/*
 * Tools that span a range of bars. The cycle tool repeats vertical lines at the distance between
 * its two anchors, while the range tools draw horizontal levels computed from the price extremes
 * between theirs. Positions are worked out afresh from the anchors on drawing and on hit testing,
 * so the two must agree about the geometry. Bar indices grow to the left, which decides where the
 * walks over the bars stop.
 */
#include "tools/TrendLineCycle.h"

#include "ChartMath.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "tools/ToolDraw.h"

using namespace vantrel;

CTrendLineCycle::CTrendLineCycle() { m_nObjType = 710; }
CTrendLineCycle::~CTrendLineCycle() = default;
CTrendLineBase* CTrendLineCycle::Clone() { return InitClone(new CTrendLineCycle); }

void CTrendLineCycle::UpdateColor(CDC* dc) { m_savedLabel.Restore(dc); }

BOOL CTrendLineCycle::IsInFrame(CSubFrame* frame) { return ShowsToolAxes(frame, m_pXAxis, m_pYAxis); }

void CTrendLineCycle::DrawAll(CDC* dc, int mode) {
  if (!m_pSheet || !m_pXAxis || CycleLength(m_dStartIdx, m_dEndIdx) == 0) return;
  // The small addition keeps an index stored just under a whole bar, such as 6.999995, on bar 7.
  const int b = Cut(m_dStartIdx + 0.00001), c = Cut(m_dEndIdx + 0.00001);
  const int showStart = m_pXAxis->GetShowStart(), showEnd = m_pXAxis->GetShowEnd();
  const std::vector<int> slots = CycleLineSlots(m_dStartIdx, m_dEndIdx, showStart, showEnd);
  const CString text = CString::Formatted("Cycle:%d", CycleLength(m_dStartIdx, m_dEndIdx));
  const int align = m_pXAxis->GetAlign();
  for (int n = 0; n < m_pSheet->GetFrameCnt(); ++n) {
    CSubFrame* f = m_pSheet->GetFrame(n);
    if (!IsInFrame(f)) continue;
    const CRect g = f->GetGraphRect();
    const int right = g.right + 1, bottom = g.bottom + 1, mid = (g.top + bottom) / 2;
    // The label goes on the X axis's label area when the start bar is shown; the screen under
    // it is kept, as a filled box cannot be taken away by drawing it again.
    const CRect area = showStart <= b && b <= showEnd ? XLabelArea(f, align) : CRect();
    const int xb = f->GetXPos(m_pXAxis, b);
    if (!area.IsRectEmpty()) {
      CRect box = CXAxis::GetPostRect(area, dc->GetTextExtent(text), xb, align);
      box.InflateRect(m_nLineWidth, m_nLineWidth);
      // The old label is taken away before the new area is saved; otherwise the copy could contain
      // the old label and bring it back later. The box was widened by the line width to take in
      // the border.
      m_savedLabel.Restore(dc);
      m_savedLabel.Save(dc, &box);
    }
    for (int i : slots) {
      const int x = f->GetXPos(m_pXAxis, i);
      if (x < g.left || x > right) continue;
      Segment(dc, CPoint(x, g.top), CPoint(x, bottom));
      if (mode == TL_DRAW_NORMAL) continue;
      // The start bar gets a frame and the end bar a filled handle, which lets the user tell the
      // two anchors apart.
      if (i == b) FrameHandle(dc, CPoint(x, mid), mode);
      else if (i == c) DrawHandle(dc, CPoint(x, mid), mode);
    }
    if (!area.IsRectEmpty()) DrawPosLabel(dc, xb, area, text);
  }
}

// Walks the repeated lines outwards from the start bar, first through the end bar, then the other
// way. With anchors on bars 10 and 15 the first walk visits 10, 15, 20 and the second 5, 0, -5.
// Handles are tested before the line they sit on.
int CTrendLineCycle::HitTest(int x, int y) {
  const CPoint pt(x, y);
  m_nHitPart = TL_HIT_NONE;
  if (!m_pXAxis || !m_pSheet) return 0;
  const int s = RoundIdx(m_dStartIdx), e = RoundIdx(m_dEndIdx);
  for (int n = 0; n < m_pSheet->GetFrameCnt(); ++n) {
    CSubFrame* f = m_pSheet->GetFrame(n);
    if (!IsInFrame(f)) continue;
    const CRect g = f->GetGraphRect();
    const int right = g.right + 1, bottom = g.bottom + 1, mid = (g.top + bottom) / 2;
    if (!CRect(g.left, g.top, right, bottom).PtInRect(pt)) continue;
    if (s == e) {
      // A cycle on one bar is grabbed by its end on that bar only, so that the press that
      // places it drags its end while it stays invisible elsewhere.
      const int xs = f->GetXPos(m_pXAxis, s);
      if (std::abs(xs - pt.x) < 6 || RoundIdx(f->GetDIdx(m_pXAxis, pt.x)) == s) return m_nHitPart = TL_HIT_END;
      continue;
    }
    const int step = e - s;
    // A pane too narrow to separate the bars would never reach its edges: the walks stop after
    // as many lines as the axis has slots.
    const int most = m_pXAxis->GetTotalCnt() / std::abs(step) + 2;
    for (int i = s, count = 0; count <= most; i += step, ++count) {
      const int xi = f->GetXPos(m_pXAxis, i);
      // Stops at the edge the walk is heading for: the left one for a positive step, the right one
      // for a negative step. Lines still beyond the opposite edge are skipped below instead, since
      // later ones may come into view.
      if ((step < 0 && xi >= right) || (step > 0 && xi <= g.left)) break;
      if (xi <= g.left || xi >= right) continue;
      // Counts 0 and 1 are the start and end bars, the two lines that carry handles.
      if (count < 2 && CRect(xi - 6, mid - 6, xi + 6, mid + 6).PtInRect(pt))
        return m_nHitPart = count == 0 ? TL_HIT_START : TL_HIT_END;
      if (std::abs(xi - pt.x) < 3) return m_nHitPart = TL_HIT_BODY;
    }
    for (int i = s - step, count = 0; count <= most; i -= step, ++count) {
      const int xi = f->GetXPos(m_pXAxis, i);
      if ((step > 0 && xi >= right) || (step < 0 && xi <= g.left)) break;
      if (xi > g.left && xi < right && std::abs(xi - pt.x) < 3) return m_nHitPart = TL_HIT_BODY;
    }
  }
  return 0;
}

// Shared by drawing and hit testing, so that what can be grabbed is what is shown. The edges come
// from the range after clamping, whereas a and b keep the unclamped anchor bars, from which
// HitTest learns which edge belongs to which anchor. The levels are read from the data on each
// call and follow changes in it.
bool CTrendLineRangeLevels::Compute(Figure& out) {
  CDataSet* data = GetDataSet();
  if (!data || !m_pFrame || !m_pYAxis) return false;
  const int span = m_pXAxis->GetRightSpan();
  out.a = RoundIdx(m_dStartIdx);
  out.b = RoundIdx(m_dEndIdx);
  const BarRange range = ClampBarRange(m_dStartIdx, m_dEndIdx, span, m_pXAxis->GetTotalCnt());
  out.xLo = m_pFrame->GetXPos(m_pXAxis, range.lo);
  out.xHi = m_pFrame->GetXPos(m_pXAxis, range.hi);
  for (double level : Levels(RangeExtremes(*data, range, span))) out.rows.push_back(m_pFrame->GetYPos(m_pYAxis, level));
  return true;
}

void CTrendLineRangeLevels::DrawAll(CDC* dc, int mode) {
  Figure figure;
  if (!Compute(figure)) return;
  const CRect g = m_pFrame->GetGraphRect();
  ClipScope clip(dc, g);
  for (int row : figure.rows) Segment(dc, CPoint(figure.xLo, row), CPoint(figure.xHi, row));
  if (mode == TL_DRAW_NORMAL) return;
  for (int x : {figure.xLo, figure.xHi}) Segment(dc, CPoint(x, g.top), CPoint(x, g.bottom));
}

int CTrendLineRangeLevels::HitTest(int x, int y) {
  const CPoint pt(x, y);
  if (!InReach(pt)) return 0;
  Figure figure;
  if (!Compute(figure)) return 0;
  // xLo belongs to the anchor with the lower index: with a = 5 and b = 12 it is the start. When
  // both anchors are on one bar the end is reported, so a new figure can be pulled open.
  if (std::abs(figure.xLo - pt.x) <= 2) return m_nHitPart = figure.a < figure.b ? TL_HIT_START : TL_HIT_END;
  if (std::abs(figure.xHi - pt.x) <= 2) return m_nHitPart = figure.b < figure.a ? TL_HIT_START : TL_HIT_END;
  for (int row : figure.rows)
    if (OnSegment(CPoint(figure.xLo, row), CPoint(figure.xHi, row), pt)) return m_nHitPart = TL_HIT_BODY;
  return 0;
}

CTrendLineTrione::CTrendLineTrione() { m_nObjType = 723; }
CTrendLineBase* CTrendLineTrione::Clone() { return InitClone(new CTrendLineTrione); }
CTrendLineQuadrant::CTrendLineQuadrant() { m_nObjType = 724; }
CTrendLineBase* CTrendLineQuadrant::Clone() { return InitClone(new CTrendLineQuadrant); }
