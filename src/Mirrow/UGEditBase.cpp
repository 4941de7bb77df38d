/*
 * The common base of the cell editors: it finds the grid engine, has typed keys verified, turns
 * navigation keys into moves to another cell and ends the edit when the focus leaves. Keys arrive
 * in WindowProc, which asks EditKey first and passes on what that does not use. A move stores its
 * target in the continue fields and then shifts the focus to the grid; the resulting WM_KILLFOCUS
 * reaches FocusLost, which hands text, flags and target to the engine. The fields therefore have
 * to be set before the focus moves.
 */
#include "UGEditBase.h"

#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGXPThemes.h"

IMPLEMENT_DYNAMIC(CUGEditBase, CEdit)

namespace {

bool Held(int vk) { return ::GetKeyState(vk) < 0; }

}  // namespace

void CUGEditBase::TakeEngine() {
  if (m_ctrl) return;
  // Climbs through the parent windows to the first one that is a CUGCtrl. FromHandlePermanent
  // gives null for a window without a lasting object, and the climb goes on.
  for (HWND w = ::GetParent(m_hWnd); w && !m_ctrl; w = ::GetParent(w))
    m_ctrl = dynamic_cast<CUGCtrl*>(CWnd::FromHandlePermanent(w));
}

void CUGEditBase::UpdateCtrl() {
  if (!UGXPThemes::IsThemed() || !m_hWnd) return;
  CRect rect;
  GetWindowRect(&rect);
  if (CWnd* parent = GetParent()) {
    parent->ScreenToClient(&rect);
    // The parent repaints what lies behind the editor before the editor itself is drawn again.
    parent->InvalidateRect(&rect, TRUE);
  }
  Invalidate();
}

// The data source is asked before the engine, and its refusal is final. Both get the key's address
// and can replace the character; without an engine each key is accepted.
bool CUGEditBase::VerifyKey(UINT* key) {
  if (!m_ctrl) return true;
  const int col = m_ctrl->m_editCol;
  const long row = m_ctrl->m_editRow;
  if (CUGFeedwell* source = m_ctrl->m_GI->m_defDataSource; source && !source->OnEditVerify(col, row, this, key))
    return false;
  return m_ctrl->OnEditVerify(col, row, this, key) != 0;
}

void CUGEditBase::ContinueTo(int col, long row) {
  m_continueCol = col;
  m_continueRow = row;
  m_continueFlag = 1;
  // Kept in a local because SetFocus ends the edit, and the redraw after it should not depend on
  // this object's fields.
  CUGCtrl* ctrl = m_ctrl;
  ctrl->SetFocus();
  ctrl->RedrawCell(col, row);
}

// Returns true when the key is used up, and WM_KEYDOWN then never reaches the edit control.
bool CUGEditBase::EditKey(UINT key) {
  if (!m_ctrl) return false;
  const int col = m_ctrl->m_editCol;
  const long row = m_ctrl->m_editRow;
  int start = 0, end = 0;
  GetSel(start, end);
  switch (key) {
    case VK_TAB:
      ContinueTo(Held(VK_SHIFT) ? col - 1 : col + 1, row);
      return true;
    case VK_RETURN:
      // In cells with this style bit, Ctrl+Enter stays in the editor; otherwise Enter moves down
      // like the Down key.
      if (Held(VK_CONTROL) && (m_ctrl->m_editCell.GetCellTypeEx() & 2)) return false;
      [[fallthrough]];
    case VK_DOWN:
      ContinueTo(col, row + 1);
      UpdateCtrl();
      return true;
    case VK_UP:
      ContinueTo(col, row - 1);
      return true;
    case VK_ESCAPE:
      m_cancel = 1;
      m_continueFlag = 0;
      m_ctrl->SetFocus();
      return true;
    case VK_LEFT:
      // Left leaves the cell only when the caret stands before the first character and nothing is
      // selected.
      if (start != end || start != 0) return false;
      ContinueTo(col - 1, row);
      return true;
    case VK_RIGHT: {
      const int length = GetWindowTextLength();
      const bool atEnd = start == end && end == length;
      // The whole text is selected when the editor opens, so Right then moves on at once. In "abc"
      // a selection of 3 to 3 or 0 to 3 leaves the cell, 1 to 3 does not.
      const bool wholeSelected = start == 0 && end == length;
      if (!atEnd && !wholeSelected) return false;
      ContinueTo(col + 1, row);
      return true;
    }
    case VK_DELETE: {
      // Delete produces no WM_CHAR, so it is verified here, as character 127.
      UINT verified = 127;
      return !VerifyKey(&verified);  // a refused Delete goes no further
    }
  }
  return false;
}

void CUGEditBase::FocusGained() {
  m_lastKey = 0;
  m_cancel = 0;
  m_continueFlag = 0;
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
  if (m_ctrl && m_ctrl->m_editCell.GetReadOnly()) SetReadOnly(TRUE);
}

// The edit ends when the focus leaves; a grid that refuses to end it gets the editor back.
void CUGEditBase::FocusLost(HWND next) {
  if (!m_ctrl) return;
  CUGCtrl* ctrl = m_ctrl;
  const bool toGrid = next == ctrl->m_hWnd;
  const bool toChild = next && ::GetParent(next) == ctrl->m_hWnd;
  // In this mode, going to a window that is neither the grid nor a direct child of it discards the
  // edit.
  if (ctrl->m_GI->m_cancelMode && !toGrid && !toChild) m_cancel = 1;
  if (!toGrid)
    ctrl->OnKillFocus(UG_GRID, CWnd::FromHandle(next));
  else if (ctrl->m_CUGGrid->m_hWnd)
    ctrl->m_CUGGrid->SetFocus();
  CString text;
  GetWindowText(text);
  // A result of 0 means the engine did not accept the end of the edit: the edited cell becomes
  // current again and the editor takes the focus back.
  if (ctrl->EditCtrlFinished(text, m_cancel, m_continueFlag, m_continueCol, m_continueRow) != 0) return;
  ctrl->GotoCell(ctrl->m_editCol, ctrl->m_editRow);
  if (::GetCapture()) ::ReleaseCapture();
  SetFocus();
}

void CUGEditBase::OnChar(UINT ch, UINT repeat, UINT flags) {
  // Passes on the character it was given, which may be one that VerifyKey put in place of the
  // typed one.
  DefWindowProc(WM_CHAR, ch, MAKELPARAM(repeat, flags));
}

bool CUGEditBase::SendToParent(UINT code) {
  CWnd* parent = GetParent();
  if (!parent) return false;
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
  return true;
}

void CUGEditBase::ShowOwnText(const CString& text) {
  // The counter tells TakeWindowText that this text comes from the editor itself and is to be
  // stored as it is.
  ++m_internalUpdate;
  SetWindowText(text);
  --m_internalUpdate;
  // Setting the text clears the modify flag, so it is raised afterwards.
  SetModify(TRUE);
}

// Handles WM_SETTEXT in two ways. Text from ShowOwnText is stored and the parent notified; text
// from outside goes to read instead. While read runs, m_notifyChange is 0, so whatever it shows
// through ShowOwnText sends EN_UPDATE but no EN_CHANGE.
LRESULT CUGEditBase::TakeWindowText(WPARAM wParam, LPARAM lParam, const std::function<void(const char*)>& read) {
  if (m_internalUpdate) {
    const LRESULT result = CUGEditBase::WindowProc(WM_SETTEXT, wParam, lParam);
    SendToParent(EN_UPDATE);
    if (m_notifyChange) SendToParent(EN_CHANGE);
    return result;
  }
  m_notifyChange = 0;
  read(reinterpret_cast<const char*>(lParam));
  m_notifyChange = 1;
  return 1;
}

LRESULT CUGEditBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      TakeEngine();
      break;
    case WM_SETFOCUS: {
      TakeEngine();
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      FocusGained();
      return result;
    }
    case WM_KEYDOWN:
      m_lastKey = static_cast<UINT>(wParam);
      if (EditKey(static_cast<UINT>(wParam))) return 0;
      break;
    case WM_CHAR: {
      m_lastKey = static_cast<UINT>(wParam);
      // These keys were already dealt with as key presses; their characters must not end up in the
      // text.
      if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
      UINT key = static_cast<UINT>(wParam);
      if (!VerifyKey(&key)) return 0;
      return CEdit::WindowProc(message, key, lParam);
    }
    case WM_KILLFOCUS: {
      // Undoes the read-only state FocusGained may have set, so that it does not carry over to the
      // next cell.
      SetReadOnly(FALSE);
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      FocusLost(reinterpret_cast<HWND>(wParam));
      return result;
    }
    case WM_GETDLGCODE:
      // Asks for all keys, so a surrounding dialog does not take Tab, Enter, Escape or the arrows
      // for itself.
      return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_MOUSEMOVE:
      UpdateCtrl();
      break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}
