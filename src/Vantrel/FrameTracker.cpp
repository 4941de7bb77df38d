/*
 * Turns a drag inside a sub-frame's pane into a zoom of its X or Y axis. OnStartDrag fixes the
 * direction from the first offset, OnDragTo moves the far edge of m_rcSelect, RepaintTrack
 * invalidates, and DrawTrack paints the band with its labels. On release ApplyRange reads the
 * direction again: rightward or downward narrows the shown range, the opposite way resets it.
 * m_nMode ties these steps together, and MODE_NONE means there is no band.
 */
#include "FrameTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ChartFunc.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "platform/dc.h"
#include "platform/gdi.h"

CFrameTracker::CFrameTracker() { m_nObjType = SHOBJ_FRAMETRACKER; }

CFrameTracker::~CFrameTracker() = default;

void CFrameTracker::Attach(CSubFrame* frame) {
  m_pFrame = frame;
  Init(frame ? frame->GetChart() : nullptr, TRACK_DRAG | TRACK_CLIENTDC, 10);
}

// Gives 1 only with chart brush 0, an X axis with indexing and a point inside the pane.
// OnStartDrag and OnDragTo use m_pFrame unchecked, so a drag must not begin after a 0.
int CFrameTracker::HitTest(CPoint pt) {
  if (!m_pChart || m_pChart->GetChartBrush() != 0 || !m_pFrame) return 0;
  CXAxis* axis = m_pFrame->GetXAxis();
  if (!axis || !axis->GetIndexing()) return 0;
  return m_pFrame->GetRect().PtInRect(pt) ? 1 : 0;
}

void CFrameTracker::OnCaptureChanged(CWnd* wnd) {
  CShTracker::OnCaptureChanged(wnd);
  m_nMode = MODE_NONE;
}

void CFrameTracker::OnStartDrag(CDC*, CSize offset) {
  const CRect pane = m_pFrame->GetRect();
  m_rcSelect = CRect(pane.left + 4, pane.top + 4, pane.right - 3, pane.bottom - 3);
  // The longer component picks the direction and a tie goes to horizontal: (5, -12) is vertical,
  // (8, 8) horizontal. Only the two edges along the drag are replaced; the others keep the inset
  // pane.
  if (std::abs(offset.cx) < std::abs(offset.cy)) {
    m_nMode = MODE_VERT;
    m_rcSelect.top = m_ptPress.y;
    m_rcSelect.bottom = m_ptPress.y + offset.cy;
    SetCursor(8017);
  } else {
    m_nMode = MODE_HORZ;
    m_rcSelect.left = m_ptPress.x;
    m_rcSelect.right = m_ptPress.x + offset.cx;
    SetCursor(8013);
  }
}

// The pressed edge stays put, so a leftward or upward drag leaves the rectangle reversed. The
// label methods test for that order, and DrawTrack normalizes only a copy.
void CFrameTracker::OnDragTo(CDC*, CPoint pt) {
  const CRect pane = m_pFrame->GetRect();
  if (m_nMode == MODE_HORZ) m_rcSelect.right = std::clamp(pt.x, pane.left, pane.right);
  else if (m_nMode == MODE_VERT) m_rcSelect.bottom = std::clamp(pt.y, pane.top, pane.bottom);
}

void CFrameTracker::RepaintTrack() {
  if (!m_pChart || !m_pFrame) return;
  // The narrow repaint needs a horizontal band at the previous call too. A change of mode, such as
  // the return to MODE_NONE, takes the full repaint that clears the old band.
  const bool horizontal = m_nMode == MODE_HORZ && m_nLastMode == MODE_HORZ && m_bDragging;
  m_nLastMode = m_nMode;
  if (!horizontal) {
    m_nLastEdge = m_rcSelect.right;
    m_pChart->Invalidate();
    return;
  }
  const CRect pane = m_pFrame->GetRect();
  // Covers the edge's old and new place in either direction: a move from 200 to 230 invalidates
  // 197 to 234.
  const int from = std::min(m_nLastEdge, static_cast<int>(m_rcSelect.right));
  const int to = std::max(m_nLastEdge, static_cast<int>(m_rcSelect.right));
  m_nLastEdge = m_rcSelect.right;
  // The band's moving edge (its pen is 2 pixels wide) and the row of the labels: the end label
  // follows the edge and may stand left of the band while it is short.
  m_pChart->InvalidateRect(CRect(from - 3, pane.top, to + 4, pane.bottom));
  m_pChart->InvalidateRect(CRect(pane.left, pane.bottom - 48, pane.right, pane.bottom));
}

void CFrameTracker::OnDropAt(CDC*, CPoint pt) {
  // Must run before the mode is cleared, since ApplyRange chooses its axis by m_nMode.
  ApplyRange(m_ptPress.x, m_ptPress.y, pt.x, pt.y);
  m_nMode = MODE_NONE;
}

void CFrameTracker::DrawTrack(CDC* dc) {
  if (!dc || m_nMode == MODE_NONE || !m_pFrame) return;
  CPen pen(PS_SOLID, 2, m_pFrame->GetBorderColor());
  CBrush brush(BlendColor(50, m_pFrame->GetGraphBg(), m_pFrame->GetBorderColor()));
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  CFont* font = m_pChart ? m_pChart->GetFont() : nullptr;
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  // The band blends with the chart under it; over white this mode gives the pen's or brush's own
  // colour. It is undone before the labels so that their boxes cover what lies below.
  const int oldRop = dc->SetROP2(R2_NOTXORPEN);
  CRect band = m_rcSelect;
  band.NormalizeRect();
  band.right += 1;
  dc->Rectangle(&band);
  dc->SetROP2(oldRop);
  if (m_nMode == MODE_HORZ) {
    DrawStartXLabel(dc);
    DrawEndXLabel(dc);
  } else {
    DrawStartYLabel(dc);
    DrawEndYLabel(dc);
  }
  // The local pen and brush have to be out of the DC before their destructors run at the end of
  // the scope.
  if (oldFont) dc->SelectObject(oldFont);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// A box of the text's size plus 4 by 1 at (x, y), the text centred in it.
void CFrameTracker::DrawLabel(CDC* dc, const CString& text, int x, int y) {
  const CSize size = dc->GetTextExtent(text);
  dc->Rectangle(x, y, x + size.cx + 4, y + size.cy + 1);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER);
  TextOutCenter(dc, text, x, y, x + size.cx + 4, y + size.cy + 1, size.cy);
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldMode);
}

void CFrameTracker::DrawStartXLabel(CDC* dc) {
  CXAxis* axis = m_pFrame->GetXAxis();
  // A leftward drag gets no labels, because ApplyRange treats it as a reset and not as a range.
  if (!axis || m_nMode != MODE_HORZ || m_rcSelect.left >= m_rcSelect.right) return;
  const CString text = axis->GetData(m_pFrame->GetIdx(axis, m_rcSelect.left));
  const CSize size = dc->GetTextExtent(text);
  // This box starts 16 pixels above the end label's, so the two stay apart for text up to 15
  // pixels high, even in a short band.
  DrawLabel(dc, text, m_rcSelect.left + 5, m_pFrame->GetRect().bottom - size.cy - 22);
}

void CFrameTracker::DrawEndXLabel(CDC* dc) {
  CXAxis* axis = m_pFrame->GetXAxis();
  if (!axis || m_nMode != MODE_HORZ || m_rcSelect.left >= m_rcSelect.right) return;
  const CString text = axis->GetData(m_pFrame->GetIdx(axis, m_rcSelect.right));
  const CSize size = dc->GetTextExtent(text);
  DrawLabel(dc, text, m_rcSelect.right - size.cx - 9, m_pFrame->GetRect().bottom - size.cy - 6);
}

namespace {

// Where a Y label box of that width stands: inside the graph area, beside the axis column.
int YLabelLeft(CSubFrame* frame, CYAxis* axis, int width) {
  if (axis->GetAlign() == YALIGN_LEFT) return frame->GetLeftAxisRect().right + 5;
  return frame->GetRightAxisRect().left - 5 - width;
}

}  // namespace

void CFrameTracker::DrawStartYLabel(CDC* dc) {
  CYAxis* axis = m_pFrame->GetYAxis();
  if (!axis || m_nMode != MODE_VERT || m_rcSelect.top >= m_rcSelect.bottom) return;
  const CString text = axis->GetFormattedStr(m_pFrame->GetVal(axis, m_rcSelect.top));
  const CSize size = dc->GetTextExtent(text);
  // The 4 must match the padding DrawLabel adds, or a box beside a right-hand axis is misplaced.
  DrawLabel(dc, text, YLabelLeft(m_pFrame, axis, size.cx + 4), m_rcSelect.top + 5);
}

void CFrameTracker::DrawEndYLabel(CDC* dc) {
  CYAxis* axis = m_pFrame->GetYAxis();
  if (!axis || m_nMode != MODE_VERT || m_rcSelect.top >= m_rcSelect.bottom) return;
  const CString text = axis->GetFormattedStr(m_pFrame->GetVal(axis, m_rcSelect.bottom));
  const CSize size = dc->GetTextExtent(text);
  DrawLabel(dc, text, YLabelLeft(m_pFrame, axis, size.cx + 4), m_rcSelect.bottom - size.cy - 5);
}

void CFrameTracker::ApplyRange(int x1, int y1, int x2, int y2) {
  CXAxis* xAxis = m_pFrame ? m_pFrame->GetXAxis() : nullptr;
  CYAxis* yAxis = m_pFrame ? m_pFrame->GetYAxis() : nullptr;
  CSheet* sheet = m_pFrame ? m_pFrame->GetSheet() : nullptr;
  if (!xAxis || !yAxis || !sheet) return;
  const CRect graph = m_pFrame->GetGraphRect();
  auto clearTip = [this] {
    if (m_pChart && m_pChart->GetToolTipCtrl().m_hWnd) {
      const CRect none;
      m_pChart->GetToolTipCtrl().SetToolRect(m_pChart, 1, &none);
    }
  };
  if (m_nMode == MODE_HORZ) {
    if (std::abs(x1 - x2) <= m_nThreshold) return;
    x1 = std::clamp(x1, static_cast<int>(graph.left), static_cast<int>(graph.right));
    x2 = std::clamp(x2, static_cast<int>(graph.left), static_cast<int>(graph.right));
    int i1 = m_pFrame->GetIdx(xAxis, x1), i2 = m_pFrame->GetIdx(xAxis, x2);
    // Indexes fall as x grows, so the right end x2 gives the start of the range and x1 the end.
    // The limits keep the start at 0 or above and the end within the total count plus the left
    // span.
    i2 = std::max(i2, 0);
    i1 = std::min(i1, xAxis->GetTotalCnt() + xAxis->GetLeftSpan() - 1);
    if (x1 < x2) {
      // Ends fewer than 3 indexes apart are refused: 40 and 38 change nothing, 41 and 38 zoom.
      if (std::abs(i1 - i2) < 3) return;
      xAxis->SetShowStart(i2);
      xAxis->SetShowEnd(i1);
      sheet->UpdateAxis(nullptr);
    } else {
      xAxis->SetShowStart(0);
      xAxis->SetShowEnd(xAxis->GetTotalCnt() - 1);
      sheet->UpdateAxis(nullptr);
      yAxis->SetRangeType(0);
      sheet->UpdateAxis(nullptr);
    }
    clearTip();
    return;
  }
  if (m_nMode != MODE_VERT || std::abs(y1 - y2) <= m_nThreshold) return;
  y1 = std::clamp(y1, static_cast<int>(graph.top), static_cast<int>(graph.bottom));
  y2 = std::clamp(y2, static_cast<int>(graph.top), static_cast<int>(graph.bottom));
  const bool inverted = m_pFrame->GetPropA("INVERTY") != "0";
  double high = m_pFrame->GetVal(yAxis, y1), low = m_pFrame->GetVal(yAxis, y2);
  // Any INVERTY value but "0" counts as inverted. The upper point then holds the smaller value,
  // say 100 above 120, and the swap still yields SetMinMax(100, 120).
  if (inverted) std::swap(high, low);
  if (y1 < y2) {
    if (std::fabs(high - low) < 0.01) return;
    yAxis->SetMinMax(low, high);
    yAxis->SetRangeType(1);
    if (m_pChart) m_pChart->Invalidate();
    return;
  }
  yAxis->SetRangeType(0);
  sheet->UpdateAxis(nullptr);
  clearTip();
}
