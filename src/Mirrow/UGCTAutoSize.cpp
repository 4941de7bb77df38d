/*
 * Grows a column or row when a cell painted in it needs more room. OnDraw changes the size instead
 * of drawing and posts one message to the control; OnMessage then has the grid lay itself out
 * again. The two OnChanged methods keep a new width or height from falling below the cell's best
 * size.
 */
#include "UGCTAutoSize.h"

#include "UGCtrl.h"
#include "UGGrid.h"
#include "platform/windowdc.h"

void CUGCTAutoSize::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (dc->IsPrinting() || !m_ctrl || col < 0 || row < 0) {
    CUGCellType::OnDraw(dc, rect, col, row, cell, selected, current);
    return;
  }
  // Starting from the present size means that a dimension GetBestSize leaves alone asks for no
  // change.
  CSize best(rect->right - rect->left, rect->bottom - rect->top);
  GetBestSize(dc, &best, cell);
  bool resized = false;
  // Sizes just grow, one dimension per paint: a cell too small both ways gets its width now and
  // its height at a later paint.
  if (m_ctrl->GetColWidth(col) < best.cx) {
    m_ctrl->SetColWidth(col, best.cx);
    resized = true;
  } else if (m_ctrl->GetRowHeight(row) < best.cy) {
    m_ctrl->SetRowHeight(row, best.cy);
    resized = true;
  }
  if (!resized) {
    CUGCellType::OnDraw(dc, rect, col, row, cell, selected, current);
    return;
  }
  // The grid lays itself out again once this paint is over, and draws the cell at its new size.
  if (!m_relayoutPosted && m_ctrl->m_hWnd) {
    // Several cells can grow during one paint; the flag lets them share a single message.
    m_relayoutPosted = true;
    m_ctrl->PostMessage(UGCT_MESSAGE, static_cast<WPARAM>(m_ID), 0);
  }
}

LRESULT CUGCTAutoSize::OnMessage(long) {
  // Cleared before the layout, so that a paint it causes can post again.
  m_relayoutPosted = false;
  if (m_ctrl && m_ctrl->m_hWnd) m_ctrl->AdjustComponentSizes();
  return 0;
}

CSize CUGCTAutoSize::BestSize(int col, long row) {
  CClientDC dc(m_ctrl->m_CUGGrid);
  CUGCell cell;
  m_ctrl->GetCellIndirect(col, row, &cell);
  CSize best(0, 0);
  // The measuring context is a new one, so the grid's default font is selected before GetBestSize
  // is asked.
  if (CFont* font = m_ctrl->m_GI->m_defFont) dc.SelectObject(font);
  GetBestSize(&dc, &best, &cell);
  return best;
}

void CUGCTAutoSize::OnChangedCellWidth(int col, long row, int* width) {
  const CSize best = BestSize(col, row);
  // A larger width is kept; a smaller one is raised to the best size.
  if (*width < best.cx) *width = best.cx;
}

void CUGCTAutoSize::OnChangedCellHeight(int col, long row, int* height) {
  const CSize best = BestSize(col, row);
  if (*height < best.cy) *height = best.cy;
}
