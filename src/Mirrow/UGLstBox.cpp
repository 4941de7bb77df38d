/*
 * Runs a drop-down list that picks the text for one grid cell. It captures the mouse when it gets
 * the focus; releasing the button on an item or pressing Enter leads to Select, which stores the
 * choice and gives the focus back to the grid. Losing the focus is what closes the window, through
 * the posted WM_CLOSE. The variables behind m_col and m_row end as -1 after Select and as -2 when
 * the focus goes without a choice.
 */
#include "UGLstBox.h"

#include "CellType.h"
#include "UGCtrl.h"
#include "UGGrid.h"

IMPLEMENT_DYNAMIC(CUGLstBox, CListBox)

void CUGLstBox::OnSetFocus(CWnd* oldWnd) {
  CListBox::OnSetFocus(oldWnd);
  SetCapture();
  m_HasFocus = 1;
  m_selected = 0;
}

void CUGLstBox::OnKillFocus(CWnd* newWnd) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  CListBox::OnKillFocus(newWnd);
  const bool chosen = m_selected != 0;
  m_HasFocus = 0;
  m_selected = 0;
  if (!chosen && m_col && m_row) {
    *m_col = -2;
    *m_row = -2;
  }
  // The window goes once this message is over: destroying it inside would pull it from under
  // the focus change that is running.
  PostMessage(WM_CLOSE);
  if (m_ctrl && m_ctrl->m_CUGGrid && m_ctrl->m_CUGGrid->m_hWnd) {
    m_ctrl->m_CUGGrid->Invalidate(FALSE);
    m_ctrl->m_CUGGrid->UpdateWindow();
  }
}

// A press outside the list (which holds the mouse) closes it without a choice; inside, the
// list moves its selection as usual.
void CUGLstBox::OnLButtonDown(UINT flags, CPoint pt) {
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(pt)) {
    CListBox::OnLButtonDown(flags, pt);
    // The base handler may have changed the capture, and without it a later press outside would
    // not reach the list.
    SetCapture();
    return;
  }
  CRect window;
  GetWindowRect(&window);
  CPoint screen = pt;
  ClientToScreen(&screen);
  if (!window.PtInRect(screen)) Close();
}

void CUGLstBox::OnLButtonUp(UINT flags, CPoint pt) {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  CListBox::OnLButtonUp(flags, pt);
  // The window may be gone after the base call, so the handle is tested again before it is used.
  if (!m_hWnd) return;
  if (!client.PtInRect(pt)) {
    SetCapture();
    return;
  }
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (GetCurSel() >= 0) Select();
}

void CUGLstBox::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_ESCAPE) {
    Close();
    return;
  }
  if (key == VK_RETURN) {
    if (GetCurSel() < 0) {
      m_HasFocus = 0;
      Close();
    } else {
      Select();
    }
    return;
  }
  CListBox::OnKeyDown(key, repeat, flags);
}

int CUGLstBox::OnMouseActivate(CWnd*, UINT, UINT) { return MA_ACTIVATE; }

UINT CUGLstBox::OnGetDlgCode() { return CListBox::OnGetDlgCode() | DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

void CUGLstBox::Close() {
  // With the focus on the list, moving it to the grid is enough, since OnKillFocus then posts the
  // close. Otherwise the window is destroyed directly.
  if (m_ctrl && m_ctrl->m_CUGGrid && m_ctrl->m_CUGGrid->m_hWnd && ::GetFocus() == m_hWnd)
    m_ctrl->m_CUGGrid->SetFocus();
  else if (m_hWnd)
    DestroyWindow();
}

void CUGLstBox::Select() {
  // This is set before the focus moves, so that OnKillFocus sees a choice and does not overwrite
  // the -1 values with -2.
  m_selected = 1;
  const int index = GetCurSel();
  if (m_ctrl && m_cellType && m_col && m_row && index >= 0) {
    const int col = *m_col;
    const long row = *m_row;
    CUGCell cell;
    m_ctrl->GetCell(col, row, &cell);
    if (!cell.GetReadOnly()) {
      CString item;
      GetText(index, item);
      m_cellType->OnCellTypeNotify(m_cellTypeId, col, row, 102, index);
      CString chosen = item;
      // The handler gets the address of a copy, so it can change the text before it is stored;
      // returning 0 leaves the cell untouched. Notification 103 follows only after the cell is
      // written.
      if (m_cellType->OnCellTypeNotify(m_cellTypeId, col, row, 101, reinterpret_cast<long>(&chosen))) {
        cell.SetText(chosen);
        m_ctrl->SetCell(col, row, &cell);
        m_cellType->OnCellTypeNotify(m_cellTypeId, col, row, 103, reinterpret_cast<long>(&chosen));
        m_ctrl->RedrawCell(col, row);
      }
    }
  }
  m_HasFocus = 0;
  if (m_col && m_row) {
    *m_col = -1;
    *m_row = -1;
  }
  if (m_ctrl && m_ctrl->m_CUGGrid && m_ctrl->m_CUGGrid->m_hWnd) m_ctrl->m_CUGGrid->SetFocus();
}
