// The drawing passes of a pane: floor, focus highlight, axes with separators and frame border,
// graphs clipped to the graph area, and the close / previous / next buttons.
#include <algorithm>

#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "graphs/GraphBase.h"
#include "platform/dc.h"
#include "platform/gdi.h"

namespace {

// Selects a pen and a brush for a scope.
class CSelectPenBrush {
 public:
  // A null pen or brush leaves the current one selected, and there is then nothing to put back for
  // it.
  CSelectPenBrush(CDC* dc, CPen* pen, CBrush* brush) : m_dc(dc) {
    if (pen) m_oldPen = dc->SelectObject(pen);
    if (brush) m_oldBrush = dc->SelectObject(brush);
  }
  // The pen and brush have to outlive this object, so callers declare them first: locals are
  // destroyed in reverse order, and the old objects are selected again before the new ones go.
  ~CSelectPenBrush() {
    if (m_oldBrush) m_dc->SelectObject(m_oldBrush);
    if (m_oldPen) m_dc->SelectObject(m_oldPen);
  }
  // A copy would put the old pen and brush back a second time.
  CSelectPenBrush(const CSelectPenBrush&) = delete;
  CSelectPenBrush& operator=(const CSelectPenBrush&) = delete;

 private:
  CDC* m_dc;
  CPen* m_oldPen = nullptr;
  CBrush* m_oldBrush = nullptr;
};

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

// The four edges of r by the switches; each line leaves out its end point.
void DrawEdges(CDC* dc, const CRect& r, const CRect& on) {
  // The lines run round the rectangle so that each edge starts on the corner the one before it
  // leaves out. With all four on, every corner is painted once; with the left edge alone, the top
  // left pixel stays empty.
  if (on.left) Line(dc, r.left, r.bottom, r.left, r.top);
  if (on.top) Line(dc, r.left, r.top, r.right, r.top);
  if (on.right) Line(dc, r.right, r.top, r.right, r.bottom);
  if (on.bottom) Line(dc, r.right, r.bottom, r.left, r.bottom);
}

}  // namespace

// Paints from the back to the front: axis strips, graph area, shadow, border, and the gap-dragging
// marks last. The graph area has to follow the strips, whose bands run the full width or height of
// the pane.
void CSubFrame::DrawFloor(CDC* dc) {
  if (!dc) return;
  // The border and the sheet's background may be theme colours, which change under the chart.
  UpdateShadow();
  CPen pen(PS_SOLID, 1, m_clrBorder);
  CBrush brush(m_clrGraphBg);
  {
    CSelectPenBrush select(dc, &pen, &brush);
    DrawAxisBg(dc);
    // One pixel larger than the graph area at the left and top and two at the right and bottom.
    // For a graph from 56 to 544, g runs from 55 to 546: the fill covers pixels 56 to 544 and the
    // border lines fall on 55 and 545, just outside it.
    const CRect g(m_rcGraph.left - 1, m_rcGraph.top - 1, m_rcGraph.right + 2, m_rcGraph.bottom + 2);
    dc->FillSolidRect(g.left + 1, g.top + 1, g.Width() - 2, g.Height() - 2, m_clrGraphBg);
    if (m_pSheet && m_pSheet->GetDrawGraphBorderShadow()) {
      // The shadow bands are 3 pixels thick, lie outside the border and start 2 pixels in from the
      // corner, which gives the shifted look. A side without a border line gets no shadow.
      if (m_rcGraphBorder.bottom) dc->FillSolidRect(g.left + 2, g.bottom, g.Width(), 3, m_clrShadow);
      if (m_rcGraphBorder.right) dc->FillSolidRect(g.right, g.top + 2, 3, g.Height(), m_clrShadow);
    }
    DrawGraphBorder(dc, g);
  }
  if (m_nGapDragMode != 0 && !(GetChart() && GetChart()->ChkDisable(0x1000))) DrawGapScaling(dc);
  m_GapTracker1.Draw(dc);
  m_GapTracker2.Draw(dc);
}

// Hidden strips are not painted here, so what lies under them stays as it was.
void CSubFrame::DrawAxisBg(CDC* dc) {
  const COLORREF back = m_pSheet ? m_pSheet->GetBgColor() : RGB(255, 255, 255);
  const CRect f = GetRect();
  if (m_rcAxisVisible.top) dc->FillSolidRect(CRect(f.left, m_rcTopAxis.top, f.right, m_rcTopAxis.bottom), back);
  if (m_rcAxisVisible.bottom)
    dc->FillSolidRect(CRect(f.left, m_rcBottomAxis.top, f.right, m_rcBottomAxis.bottom), back);
  if (m_rcAxisVisible.left) dc->FillSolidRect(CRect(m_rcLeftAxis.left, f.top, m_rcLeftAxis.right, f.bottom), back);
  if (m_rcAxisVisible.right)
    dc->FillSolidRect(CRect(m_rcRightAxis.left, f.top, m_rcRightAxis.right, f.bottom), back);
}

// The right and bottom of a rectangle lie one past its last pixel, so they are pulled in by one to
// put the lines inside r.
void CSubFrame::DrawGraphBorder(CDC* dc, CRect r) {
  r.right -= 1;
  r.bottom -= 1;
  DrawEdges(dc, r, m_rcGraphBorder);
}

void CSubFrame::DrawFrameBorder(CDC* dc, CRect r) { DrawEdges(dc, r, m_rcBorder); }

void CSubFrame::DrawFocusedFrame(CDC* dc) {
  if (!dc || m_nFocusPart == FOCUS_NONE) return;
  struct Part {
    CRect rect;
    int l, t, r, b;
  };
  const CRect leftColumn(m_rcLeftAxis.left, m_rcGraph.top, m_rcLeftAxis.right, m_rcGraph.bottom);
  const CRect rightColumn(m_rcRightAxis.left, m_rcGraph.top, m_rcRightAxis.right, m_rcGraph.bottom);
  // Indexed by m_nFocusPart, so the order of the rows has to follow the values of the focus parts.
  // The four numbers are how far the left, top, right and bottom sides are pulled in.
  const Part parts[] = {{m_rcGraph, 2, 2, 0, 0},
                        {m_rcBottomAxis, 2, 3, 0, 1},
                        {leftColumn, 3, 2, 1, 1},
                        {rightColumn, 3, 2, 1, 1},
                        {GetRect(), 3, 3, 2, 2}};
  if (m_nFocusPart < 0 || m_nFocusPart >= static_cast<int>(std::size(parts))) return;
  const Part& p = parts[m_nFocusPart];
  CPen pen(PS_SOLID, 2, m_clrBorder);
  CBrush brush(m_clrBorder);
  CSelectPenBrush select(dc, &pen, &brush);
  // The rectangle is filled as well as outlined, so it covers what was painted there before; axes
  // and graphs have to be drawn after it.
  dc->Rectangle(p.rect.left + p.l, p.rect.top + p.t, p.rect.right - p.r, p.rect.bottom - p.b);
}

// Scales are drawn once the sheet's data is ready; the frame border at the end is drawn in either
// case.
void CSubFrame::DrawAxis(CDC* dc, const CRect& clip) {
  if (!dc) return;
  CPen pen(PS_SOLID, 1, m_clrBorder);
  CSelectPenBrush select(dc, &pen, nullptr);
  if (m_pSheet && m_pSheet->GetDataReady()) {
    const bool gapMarks = !(GetChart() && GetChart()->ChkDisable(0x1000));
    // Tell a scale whether it is the first in its strip; top and bottom are counted apart.
    int firstTop = 1, firstBottom = 1;
    for (INT_PTR i = 0; i < m_arrXAxis.GetSize(); ++i) {
      CXAxis* axis = m_arrXAxis[i];
      // A repaint of part of the chart skips a scale whose strip and grid lines it does not touch.
      const bool top = axis->GetAlign() == XALIGN_TOP;
      const CRect& strip = top ? m_rcTopAxis : m_rcBottomAxis;
      const bool needed = dc->RectVisible(&strip) || (axis->HasGridLines() && dc->RectVisible(&clip));
      if (top && m_rcAxisVisible.top) {
        if (needed) axis->Draw(dc, m_rcTopAxis, clip, firstTop);
        // Cleared even when the draw was skipped, so that a partial repaint gives the later scales
        // the same flag as a full one.
        firstTop = 0;
      } else if (!top && axis->GetAlign() == XALIGN_BOTTOM && m_rcAxisVisible.bottom) {
        Line(dc, m_rcGraph.left, m_rcGraph.bottom, m_rcGraph.right, m_rcGraph.bottom);
        if (needed) axis->Draw(dc, m_rcBottomAxis, clip, firstBottom);
        firstBottom = 0;
      }
    }
    // Each side column has room for one scale: the first with that alignment in the list is drawn
    // and later ones are passed over.
    bool leftDone = false, rightDone = false;
    for (INT_PTR i = 0; i < m_arrYAxis.GetSize(); ++i) {
      CYAxis* axis = m_arrYAxis[i];
      const int first = i == 0 ? 1 : 0;
      if (axis->GetAlign() == YALIGN_LEFT && m_rcAxisVisible.left && !leftDone) {
        const CRect& a = m_rcLeftAxis;
        if (gapMarks) {
          // Short marks of 10 pixels at both ends of the strip, where the gaps begin. The 0x1000
          // switch that stops the gap dragging line hides them too.
          Line(dc, a.right, a.bottom, a.right - 10, a.bottom);
          Line(dc, a.right, a.top, a.right - 10, a.top);
        }
        // Two pixels out from the graph area, next to the graph border's left line, which is one
        // pixel out.
        Line(dc, m_rcGraph.left - 2, m_rcGraph.top, m_rcGraph.left - 2, m_rcGraph.bottom);
        // Labels may use the column beside the gaps too, never the pane above or below.
        axis->Draw(dc, a, CRect(a.left, m_rcGraph.top, a.right, m_rcGraph.bottom), clip, first,
                   AxisPosts(dc, YALIGN_LEFT));
        leftDone = true;
      } else if (axis->GetAlign() == YALIGN_RIGHT && m_rcAxisVisible.right && !rightDone) {
        const CRect& a = m_rcRightAxis;
        if (gapMarks) {
          Line(dc, a.left, a.bottom, a.left + 10, a.bottom);
          Line(dc, a.left, a.top, a.left + 10, a.top);
        }
        Line(dc, m_rcGraph.right + 2, m_rcGraph.top, m_rcGraph.right + 2, m_rcGraph.bottom);
        axis->Draw(dc, a, CRect(a.left, m_rcGraph.top, a.right, m_rcGraph.bottom), clip, first,
                   AxisPosts(dc, YALIGN_RIGHT));
        rightDone = true;
      }
    }
  }
  DrawFrameBorder(dc, GetRect());
}

// Gathers the places that the graphs on one side need for their marks on the axis, and hands them
// to the scale as it draws. Graphs on any axis with that alignment count, not just those on the
// axis being drawn.
std::vector<CRect> CSubFrame::AxisPosts(CDC* dc, int align) {
  std::vector<CRect> posts;
  if (!m_pSheet || !m_pSheet->GetDataReady()) return posts;
  for (INT_PTR i = 0; i < m_arrGraph.GetSize(); ++i) {
    CGraphBase* graph = m_arrGraph[i];
    if (graph->GetYAxis() && graph->GetYAxis()->GetAlign() == align) graph->GetAxisPostRects(dc, posts);
  }
  return posts;
}

void CSubFrame::DrawGraph(CDC* dc) {
  if (!dc) return;
  // The clip to the graph area set next has to end before the axis marks are drawn below, since
  // they lie in the strips outside it.
  const int saved = dc->SaveDC();
  // A part of the chart repainted apart from this pane's graphs shows none of them: the graphs
  // are not walked for it (a graph that cannot tell where it is clipped would paint every bar).
  const bool shown = dc->IntersectClipRect(m_rcGraph.left, m_rcGraph.top, m_rcGraph.right + 1, m_rcGraph.bottom + 1) != NULLREGION;
  if (shown && m_pSheet && m_pSheet->GetDataReady()) {
    CGraphBase* base = GetGraphByInsertOrder(0);
    for (INT_PTR i = 0; i < m_arrGraph.GetSize(); ++i) {
      CGraphBase* graph = m_arrGraph[i];
      // Drawn ahead of the base graph, so the graph's own lines come out on top, and drawn even
      // when that graph is hidden.
      if (m_bMinMaxLabel && graph == base) graph->DrawMinMaxLabel(dc);
      if (graph->IsVisible()) graph->Draw(dc);
    }
  }
  // After the graphs, so that the legends are not painted over.
  if (shown && m_bDrawRemark) DrawRemark(dc);
  dc->RestoreDC(saved);
  for (INT_PTR i = 0; i < m_arrGraph.GetSize(); ++i) m_arrGraph[i]->DrawAxisPost(dc);
}

void CSubFrame::DrawRemark(CDC* dc) {
  if (!dc || m_arrGraphByInsert.IsEmpty()) return;
  int x = 0, y = 0, extent = 0, moved = 0;
  // Legends go in order of insertion, so a change of z-order does not reshuffle them. Hidden
  // graphs have none.
  for (INT_PTR i = 0; i < m_arrGraphByInsert.GetSize(); ++i)
    if (m_arrGraphByInsert[i]->IsVisible()) moved |= m_arrGraphByInsert[i]->DrawRemark(dc, x, y, extent, m_nRemarkMode);
  // A legend that moved asks for another paint. DrawRemark of a graph has to return 0 once its
  // place is settled, or the chart would go on repainting.
  if (moved) Invalidate();
}

void CSubFrame::DrawGapScaling(CDC* dc) {
  if (!dc) return;
  CPen pen(PS_SOLID, 3, m_clrBorder);
  CPen* oldPen = dc->SelectObject(&pen);
  // With this mode, drawing the same line a second time brings the old pixels back, so the line
  // can be moved without repainting what is under it. It has to be reset afterwards, or later
  // drawing would be mixed with the background.
  const int oldRop = dc->SetROP2(R2_NOTXORPEN);
  // Mode 3 draws an upright line through the whole sheet, across its other panes; other modes draw
  // a level line over this pane alone.
  if (m_nGapDragMode == 3) {
    const CRect sheet = m_pSheet ? m_pSheet->GetRect() : GetRect();
    Line(dc, m_nDragLineX, sheet.top, m_nDragLineX, sheet.bottom);
  } else {
    const CRect r = GetRect();
    Line(dc, r.left, m_nDragLineY, r.right, m_nDragLineY);
  }
  dc->SetROP2(oldRop);
  dc->SelectObject(oldPen);
}

int CSubFrame::OnMouseMoveCrossIndicator(CPoint) {
  // The legends show the values under the mouse: they are laid out again at the next paint.
  if (CShChart* chart = GetChart()) chart->InvalidateRect(m_rcGraph);
  return 1;
}

// Empty rectangles stand for no buttons: GetFrameFuncBtnArea and DrawFrameFuncBtn both test the
// close button for that.
void CSubFrame::CalcFrameFuncBtnRect() {
  if (!m_bFrameButtonRoom) {
    m_rcCloseBtn = m_rcPrevBtn = m_rcNextBtn = CRect();
    return;
  }
  // Each button is 11 wide and the step of 13 leaves 2 pixels between them. For a graph ending at
  // 544, close runs from 532 to 543, previous from 519 to 530 and next from 506 to 517.
  m_rcCloseBtn = CRect(m_rcGraph.right - 12, m_rcGraph.top + 2, m_rcGraph.right - 1, m_rcGraph.top + kFrameButtonRoom);
  m_rcPrevBtn = m_rcCloseBtn;
  m_rcPrevBtn.OffsetRect(-13, 0);
  m_rcNextBtn = m_rcPrevBtn;
  m_rcNextBtn.OffsetRect(-13, 0);
}

CRect CSubFrame::GetFrameFuncBtnArea() const {
  if (!m_pSheet || !m_pSheet->GetUseFrameFuncBtn() || m_pSheet->GetFrameCnt() < 2 || m_rcCloseBtn.IsRectEmpty() ||
      m_rcCloseBtn.Height() >= m_rcGraph.Height())
    return CRect();
  CRect area;
  // Next is the leftmost button and close the rightmost, so their union takes in the previous
  // button and the spaces between as well.
  area.UnionRect(&m_rcNextBtn, &m_rcCloseBtn);
  return area;
}

void CSubFrame::DrawFrameFuncBtn(CDC* dc) {
  // Goes by the rectangles alone and, unlike GetFrameFuncBtnArea, does not ask the sheet whether
  // the buttons are in use.
  if (!dc || m_rcCloseBtn.IsRectEmpty() || m_rcCloseBtn.Height() >= m_rcGraph.Height()) return;
  CPen pen(PS_SOLID, 1, m_clrBorder);
  CBrush brush(m_clrGraphBg);
  CSelectPenBrush select(dc, &pen, &brush);
  for (const CRect* r : {&m_rcCloseBtn, &m_rcPrevBtn, &m_rcNextBtn}) dc->Rectangle(r);
  const CRect& c = m_rcCloseBtn;
  Line(dc, c.left, c.top, c.right, c.bottom);
  // Starts one pixel in from the right because the right edge lies outside the button.
  Line(dc, c.right - 1, c.top, c.left, c.bottom - 1);
  const CRect& p = m_rcPrevBtn;
  // An arrow pointing up: from low on the left to a peak near the top and down again. The next
  // button has the same shape turned over.
  dc->MoveTo(p.left + 1, p.bottom - 4);
  dc->LineTo(p.left + 5, p.top + 3);
  dc->LineTo(p.right - 1, p.bottom - 3);
  const CRect& n = m_rcNextBtn;
  dc->MoveTo(n.left + 1, n.top + 4);
  dc->LineTo(n.left + 5, n.bottom - 3);
  dc->LineTo(n.right - 1, n.top + 3);
}
