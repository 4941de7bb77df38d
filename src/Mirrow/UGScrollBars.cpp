// The grid engine's two scroll bars (they share the command table's shape).
#include <algorithm>
#include <cmath>

#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGHScroll.h"
#include "UGHint.h"
#include "UGSideHdg.h"
#include "UGVScroll.h"

IMPLEMENT_DYNAMIC(CUGVScroll, CScrollBar)
IMPLEMENT_DYNAMIC(CUGHScroll, CScrollBar)

namespace {

constexpr long kFineSteps = 1000;

void FocusCellArea(CUGCtrl* ctrl) {
  // Asks first, so that focus messages are not sent when the cell area already has the focus.
  if (ctrl->m_CUGGrid && ctrl->m_CUGGrid->m_hWnd && ::GetFocus() != ctrl->m_CUGGrid->m_hWnd) ctrl->m_CUGGrid->SetFocus();
}

// The pointer in the engine window's client coordinates.
CPoint CursorIn(CUGCtrl* ctrl) {
  CPoint pt;
  ::GetCursorPos(&pt);
  ctrl->ScreenToClient(&pt);
  return pt;
}

void HideTip(CUGCtrl* ctrl, int enabled) {
  if (enabled && ctrl->m_CUGHint) ctrl->m_CUGHint->Hide();
}

// A right press opens the grid's popup menu for the bar; the bar still gets it after.
void StartBarMenu(CUGCtrl* ctrl, CWnd* bar, CPoint pt, int section) {
  if (!ctrl->m_GI->m_enablePopupMenu) return;
  CPoint screen = pt;
  bar->ClientToScreen(&screen);
  ctrl->StartMenu(0, 0, &screen, section);
}

}  // namespace

void CUGVScroll::Update() {
  Moved();
  if (m_hWnd) Invalidate(TRUE);
}

// Works in two steps: the range is rebuilt when the last top row, the scroll mode or the number of
// locked rows differs from the remembered values, then the thumb is placed. Without a window or
// with painting off nothing is remembered either, so the next call catches up.
void CUGVScroll::Moved() {
  if (!m_hWnd || !m_GI->m_paintMode) return;
  bool setUp = false;
  if (m_GI->m_maxTopRow != m_lastMaxTopRow || m_GI->m_vScrollMode != m_lastScrollMode ||
      m_GI->m_numLockRows != m_lastNumLockRow) {
    m_lastMaxTopRow = m_GI->m_maxTopRow;
    m_lastScrollMode = m_GI->m_vScrollMode;
    m_lastNumLockRow = m_GI->m_numLockRows;
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    // In joystick mode the range is 0 to 2 and the thumb rests at 1, which leaves room to push it
    // either way.
    if (m_GI->m_vScrollMode == UG_SCROLLJOYSTICK) {
      si.nMax = 2;
      si.nPage = 0;
      m_rangeFactor = m_positionFactor = 1;
    } else if (m_GI->m_maxTopRow > kFineSteps) {
      // Positions 0 to 1000 still reach every top row; the page makes the thumb as long as the
      // share of the rows the view shows.
      m_rangeFactor = static_cast<double>(kFineSteps) / m_GI->m_maxTopRow;
      // The two factors undo each other. With a last top row of 50000 they are 0.02 and 50: row
      // 20000 puts the thumb at 400, and 400 leads back to row 20000.
      m_positionFactor = m_GI->m_maxTopRow * 0.001;
      const long rows = m_GI->m_gridHeight / std::max(1, m_GI->m_defRowHeight * m_ctrl->m_zoom / 100);
      // For 25 visible rows and a last top row of 5000 the page is 5, and never less than 1.
      const long page = std::max(1L, std::lround(static_cast<double>(rows) * kFineSteps / m_GI->m_maxTopRow));
      // Windows stops the thumb at nMax - nPage + 1. With a page of 5, nMax is 1004 and the thumb
      // can just reach 1000.
      si.nMax = static_cast<int>(kFineSteps + page - 1);
      si.nPage = static_cast<UINT>(page);
    } else {
      // The height is a divisor on the next line, and the corrected value stays in the shared grid
      // info.
      if (m_GI->m_defRowHeight < 1) m_GI->m_defRowHeight = 1;
      const int page = m_GI->m_gridHeight / m_GI->m_defRowHeight;
      si.nMin = m_GI->m_numLockRows;
      // The page is added for the same reason: a last top row of 100 and a page of 20 give 119, so
      // the thumb ends at 100.
      si.nMax = static_cast<int>(m_GI->m_maxTopRow) + page - 1;
      si.nPage = static_cast<UINT>(std::max(page, 0));
      m_rangeFactor = m_positionFactor = 1;
    }
    // No redraw yet, since SetScrollPos below redraws the bar with its new position.
    SetScrollInfo(&si, FALSE);
    Invalidate(FALSE);
    setUp = true;
  }
  // A new range can change the factor, so the thumb is placed again even if the top row stayed
  // where it was.
  if (m_GI->m_topRow != m_GI->m_lastTopRow || setUp) {
    const int position =
        m_GI->m_vScrollMode == UG_SCROLLJOYSTICK ? 1 : static_cast<int>(m_GI->m_topRow * m_rangeFactor);
    SetScrollPos(position, TRUE);
    m_ctrl->OnViewMoved(UG_VSCROLL, m_GI->m_lastTopRow, m_GI->m_topRow);
  }
}

// The move type says scrolling only while the control moves and goes back to the keyboard kind at
// the end, so a new case must not return early.
void CUGVScroll::VScroll(UINT code, UINT position) {
  FocusCellArea(m_ctrl);
  m_GI->m_moveType = UG_SELKIND_SCROLL;
  switch (code) {
    case SB_LINEUP:
      m_ctrl->MoveTopRow(UG_LINEUP);
      break;
    case SB_LINEDOWN:
      m_ctrl->MoveTopRow(UG_LINEDOWN);
      break;
    case SB_PAGEUP:
      m_ctrl->MoveTopRow(UG_PAGEUP);
      break;
    case SB_PAGEDOWN:
      m_ctrl->MoveTopRow(UG_PAGEDOWN);
      break;
    case SB_THUMBPOSITION:
      HideTip(m_ctrl, m_GI->m_enableVScrollHints);
      m_ctrl->SetTopRow(static_cast<long>(position * m_positionFactor));
      break;
    case SB_THUMBTRACK:
      // The rows follow a drag only in tracking mode. The row for the tip is worked out in any
      // mode, and otherwise the view moves when the thumb is let go.
      if (m_GI->m_vScrollMode == UG_SCROLLTRACKING) m_ctrl->SetTopRow(static_cast<long>(position * m_positionFactor));
      m_trackRow = static_cast<long>(position * m_positionFactor) + m_GI->m_numLockRows;
      if (m_GI->m_enableVScrollHints) ShowTip();
      break;
    case SB_TOP:
      m_ctrl->MoveTopRow(UG_TOP);
      break;
    case SB_BOTTOM:
      m_ctrl->MoveTopRow(UG_BOTTOM);
      break;
  }
  m_GI->m_moveType = UG_SELKIND_KEY;
  if (m_ctrl->m_CUGSideHdg && m_ctrl->m_CUGSideHdg->m_hWnd) m_ctrl->m_CUGSideHdg->Invalidate(FALSE);
}

void CUGHScroll::Update() {
  Moved();
  if (m_hWnd) Invalidate(TRUE);
}

// Columns are not scaled as rows are: one step is one column, counted from the first column that
// is not locked.
void CUGHScroll::Moved() {
  if (!m_hWnd || !m_GI->m_paintMode) return;
  if (m_GI->m_maxLeftCol != m_lastMaxLeftCol || m_GI->m_numLockCols != m_lastNumLockCols) {
    m_lastMaxLeftCol = m_GI->m_maxLeftCol;
    m_lastNumLockCols = m_GI->m_numLockCols;
    const int page = (m_GI->m_gridWidth - m_GI->m_lockColWidth) / std::max(1, m_GI->m_defColWidth);
    // With a last left column of 30, two locked and a page of 5, nMax is 32 and the thumb ends at
    // 32 - 5 + 1 = 28, which is column 30.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE, 0, m_GI->m_maxLeftCol + page - m_GI->m_numLockCols - 1,
                  static_cast<UINT>(std::max(page, 0)), 0, 0};
    SetScrollInfo(&si, FALSE);
    if (m_GI->m_hScrollRect.bottom - m_GI->m_hScrollRect.top <= 0) m_ctrl->AdjustComponentSizes();
  }
  if (m_GI->m_leftCol != m_GI->m_lastLeftCol) {
    SetScrollPos(m_GI->m_leftCol - m_GI->m_numLockCols, TRUE);
    m_ctrl->OnViewMoved(UG_HSCROLL, m_GI->m_lastLeftCol, m_GI->m_leftCol);
  }
}

void CUGHScroll::HScroll(UINT code, UINT position) {
  FocusCellArea(m_ctrl);
  m_GI->m_moveType = UG_SELKIND_SCROLL;
  switch (code) {
    case SB_LINELEFT:
      m_ctrl->MoveLeftCol(UG_LINEUP);
      break;
    case SB_LINERIGHT:
      m_ctrl->MoveLeftCol(UG_LINEDOWN);
      break;
    case SB_PAGELEFT:
      m_ctrl->MoveLeftCol(UG_PAGEUP);
      break;
    case SB_PAGERIGHT:
      m_ctrl->MoveLeftCol(UG_PAGEDOWN);
      break;
    case SB_THUMBPOSITION:
      HideTip(m_ctrl, m_GI->m_enableHScrollHints);
      // Adds back the locked columns that Moved takes off: with two locked, position 5 is column
      // 7.
      m_ctrl->SetLeftCol(static_cast<int>(position) + m_GI->m_numLockCols);
      break;
    case SB_THUMBTRACK:
      if (m_GI->m_hScrollMode == UG_SCROLLTRACKING) m_ctrl->SetLeftCol(static_cast<int>(position) + m_GI->m_numLockCols);
      m_trackCol = static_cast<int>(position) + m_GI->m_numLockCols;
      if (m_GI->m_enableHScrollHints) ShowTip();
      break;
    case SB_LEFT:
      m_ctrl->MoveLeftCol(UG_TOP);
      break;
    case SB_RIGHT:
      m_ctrl->MoveLeftCol(UG_BOTTOM);
      break;
  }
  m_GI->m_moveType = UG_SELKIND_KEY;
}

// ---- tips, menu and help -------------------------------------------------------------------------

void CUGVScroll::ShowTip() {
  // The tip may not exist or may have no window yet; dragging then goes on without it.
  CUGHint* tip = m_ctrl->m_CUGHint;
  if (!tip || !tip->m_hWnd) return;
  CString text;
  // The handler gets the row under the thumb, which outside tracking mode is not the top row on
  // screen.
  m_ctrl->OnVScrollHint(m_trackRow, &text);
  tip->SetWindowAlign(UG_ALIGNRIGHT | UG_ALIGNVCENTER);
  tip->SetTextAlign(UG_ALIGNCENTER);
  tip->SetText(text, 1);
  // The tip keeps to the left of the bar and follows the pointer up and down.
  tip->MoveHintWindow(m_GI->m_vScrollRect.left - 1, CursorIn(m_ctrl).y, 40);
  tip->Show();
}

void CUGHScroll::ShowTip() {
  CUGHint* tip = m_ctrl->m_CUGHint;
  if (!tip || !tip->m_hWnd) return;
  CString text;
  m_ctrl->OnHScrollHint(m_trackCol, &text);
  tip->SetWindowAlign(UG_ALIGNCENTER | UG_ALIGNBOTTOM);
  tip->SetTextAlign(UG_ALIGNCENTER);
  tip->SetText(text, 1);
  // Here the tip stays above the bar and follows the pointer sideways.
  tip->MoveHintWindow(CursorIn(m_ctrl).x, m_GI->m_hScrollRect.top - 1, 20);
  tip->Show();
}

void CUGVScroll::OnRButtonDown(UINT flags, CPoint pt) {
  StartBarMenu(m_ctrl, this, pt, UG_VSCROLL);
  CScrollBar::OnRButtonDown(flags, pt);
}

void CUGHScroll::OnRButtonDown(UINT flags, CPoint pt) {
  StartBarMenu(m_ctrl, this, pt, UG_HSCROLL);
  CScrollBar::OnRButtonDown(flags, pt);
}

LRESULT CUGVScroll::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A bar has no cell of its own, so help is asked for the current cell together with the bar's
  // section.
  if (message == WM_HELPHITTEST) return m_ctrl->OnGetContextHelpID(m_GI->m_currentCol, m_GI->m_currentRow, UG_VSCROLL);
  return CScrollBar::WindowProc(message, wParam, lParam);
}

LRESULT CUGHScroll::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELPHITTEST) return m_ctrl->OnGetContextHelpID(m_GI->m_currentCol, m_GI->m_currentRow, UG_HSCROLL);
  return CScrollBar::WindowProc(message, wParam, lParam);
}
