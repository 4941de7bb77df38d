/*
 * Translates drag and drop events on the cell area from window points to cells and hands them to
 * the engine, whose answer becomes the drop effect. The target keeps no state of the drag between
 * events, so each one finds its cell anew.
 */
#include "UGDropTarget.h"

#include "UGCtrl.h"

namespace {

constexpr int kScrollZone = 10;

// Plain text of a drop: the clipboard's text format, or the system's own drag text.
bool PlainText(COleDataObject* data, CString* text) {
  return data && (data->GetText(CF_TEXT, *text) || data->GetText(CF_DRAGTEXT, *text));
}

}  // namespace

DROPEFFECT CUGDropTarget::OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) {
  return static_cast<DROPEFFECT>(m_ctrl->OnDragEnter(data));
}

DROPEFFECT CUGDropTarget::OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  // Scrolling comes first, so the cell looked up below is the one under the point in the scrolled
  // view.
  OnDragScroll(window, keyState, point);
  int col = -1;
  long row = -1;
  // A point outside the cells is still reported to the engine, as column -1 and row -1.
  if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row) != 0) col = -1, row = -1;
  return static_cast<DROPEFFECT>(m_ctrl->OnDragOver(data, col, row));
}

BOOL CUGDropTarget::OnDrop(CWnd*, COleDataObject* data, DWORD, CPoint point) {
  int col = -1;
  long row = -1;
  if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row) != 0) col = -1, row = -1;
  const int effect = m_ctrl->OnDragDrop(data, col, row);
  // An effect of 0 is the engine's refusal: the cell does not move and nothing is pasted.
  if (!effect) return FALSE;
  CString text;
  if (PlainText(data, &text)) m_ctrl->GotoCell(col, row);
  m_ctrl->Paste(text);
  return TRUE;
}

// Takes one direction per call, left and right before up and down, so near a corner the view moves
// sideways only.
DROPEFFECT CUGDropTarget::OnDragScroll(CWnd*, DWORD, CPoint point) {
  CUGGridInfo* gi = m_ctrl->m_GI;
  if (point.x < kScrollZone)
    m_ctrl->SetLeftCol(gi->m_leftCol - 1);
  else if (point.x > gi->m_gridWidth - kScrollZone)
    m_ctrl->SetLeftCol(gi->m_leftCol + 1);
  else if (point.y < kScrollZone)
    m_ctrl->SetTopRow(gi->m_topRow - 1);
  else if (point.y > gi->m_gridHeight - kScrollZone)
    m_ctrl->SetTopRow(gi->m_topRow + 1);
  return DROPEFFECT_NONE;
}
