/*
 * Handles a vertical line that stands at one x-axis index and runs through the panes of a sheet.
 * Its place is m_dStartIdx alone, which DragTo sets, OnAxisShift corrects when the axis changes,
 * and drawing and hit tests turn into a pixel for each frame. LabelFrame picks the one pane that
 * carries the date box while the line is dragged.
 */
#include "tools/TrendLineVert.h"

#include "Sheet.h"
#include "SubFrame.h"
#include "ToolLabels.h"
#include "XAxis.h"
#include "platform/dc.h"

using vantrel::tools::StrictlyIn;

CTrendLineVert::CTrendLineVert() {
  m_nObjType = 702;
  m_bAllFrames = 1;
}
CTrendLineVert::~CTrendLineVert() = default;

CTrendLineBase* CTrendLineVert::Clone() { return InitClone(new CTrendLineVert); }

// A null frame gives 0, as the loop condition tests it before each use.
BOOL CTrendLineVert::IsInFrame(CSubFrame* frame) {
  for (int i = 0; frame && i < frame->GetXAxisCnt(); ++i)
    if (frame->GetXAxis(i) == m_pXAxis) return 1;
  return 0;
}

int CTrendLineVert::HitTest(int x, int y) {
  m_nHitPart = TL_HIT_NONE;
  if (!m_pXAxis || !m_pYAxis || !m_pSheet) return 0;
  for (int f = 0; f < m_pSheet->GetFrameCnt(); ++f) {
    CSubFrame* frame = m_pSheet->GetFrame(f);
    const CRect g = frame->GetGraphRect();
    const int lineX = frame->GetXPos(m_pXAxis, m_dStartIdx);
    // The index is converted per frame, since panes can differ in place and width. A line outside
    // a pane or on its left or right border cannot be grabbed there, just as DrawInFrame does not
    // show it.
    if (!StrictlyIn(lineX, g.left, g.right) || x < g.left || x > g.right || y < g.top || y > g.bottom) continue;
    // Up to 2 pixels to either side count as a hit.
    if (std::abs(lineX - x) < 3) {
      m_nHitPart = TL_HIT_BODY;
      return 1;
    }
  }
  return 0;
}

void CTrendLineVert::DragTo(const CPoint& pt) {
  // The index comes from m_pDownFrame rather than from the pane under the mouse, so crossing into
  // another pane does not change the scale during a drag.
  if (m_pDownFrame && m_pXAxis) m_dStartIdx = m_pDownFrame->GetDIdx(m_pXAxis, pt.x);
}

void CTrendLineVert::EndTrack(const CPoint& pt) {
  DragTo(pt);
  m_areaLabel.Free();
}

void CTrendLineVert::OnAxisShift(CXAxis* axis, int n) {
  // Other axes of the sheet are ignored; the index moves by the span change, so that the line
  // stays with its bar.
  if (axis && axis == m_pXAxis) m_dStartIdx += axis->GetSpanChange(n);
}

CSubFrame* CTrendLineVert::LabelFrame() {
  const int align = m_pXAxis ? m_pXAxis->GetAlign() : 0;
  for (int f = 0; m_pSheet && f < m_pSheet->GetFrameCnt(); ++f) {
    CSubFrame* frame = m_pSheet->GetFrame(f);
    const CRect shown = frame->GetAxisVisiblity();
    // The first frame that has this axis and shows it on the aligned side wins. If none does, the
    // result is null and no date box is drawn while tracking.
    if (IsInFrame(frame) && (align == XALIGN_TOP ? shown.top : shown.bottom)) return frame;
  }
  return nullptr;
}

void CTrendLineVert::DrawInFrame(CDC* dc, CSubFrame* frame, int mode) {
  const CRect g = frame->GetGraphRect();
  const int x = frame->GetXPos(m_pXAxis, m_dStartIdx);
  if (!StrictlyIn(x, g.left, g.right)) return;
  // While tracking, one pane keeps the date box: a box per pane would be taken back by the next.
  if (mode != TL_DRAW_TRACKING || frame == LabelFrame())
    vantrel::tools::DrawDateBox(dc, this, frame, m_dStartIdx, x, mode, m_areaLabel, m_nLineWidth);
  vantrel::tools::Line(dc, x, g.top, x, g.bottom + 1);
}
