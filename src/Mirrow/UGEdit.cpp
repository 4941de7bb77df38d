/*
 * An in-place cell editor that can grow over its neighbours while the user types. Gaining the
 * focus decides whether this edit may grow and resets the cancel and continue flags; after that,
 * messages that can change the text lead to CalcEditRect, which measures the text and moves the
 * window. Escape marks the edit as cancelled and gives the focus back to the grid.
 */
#include "UGEdit.h"

#include <algorithm>

#include "CellType.h"
#include "UGCtrl.h"
#include "UGGrid.h"

IMPLEMENT_DYNAMIC(CUGEdit, CUGEditBase)

int CUGEdit::SetAutoSize(int state) {
  // The new setting counts from the next time the editor gains the focus, when it is copied to
  // m_autoSizeActive.
  const int previous = m_autoSize;
  m_autoSize = state;
  return previous;
}

void CUGEdit::OnSetFocus(CWnd* oldWnd) {
  CUGEditBase::OnSetFocus(oldWnd);
  m_autoSizeActive = m_autoSize;
  if (m_ctrl) {
    CUGCell& cell = m_ctrl->m_editCell;
    CUGCellType* type = m_ctrl->GetCellType(cell.IsPropertySet(UGCELL_CELLTYPE_SET) ? cell.GetCellType() : -1);
    // A cell type that may not overlap its neighbours switches growing off for this edit, leaving
    // m_autoSize as it is.
    if (!type->CanOverLap(&cell)) m_autoSizeActive = 0;
  }
  CRect client;
  GetClientRect(&client);
  m_initialHeight = m_currentHeight = client.Height() + 4;
  CalcEditRect();
  m_cancel = 0;
  m_continueFlag = 0;
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
}

BOOL CUGEdit::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
  return TRUE;
}

BOOL CUGEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_ESCAPE || !m_ctrl) return CUGEditBase::PreTranslateMessage(msg);
  // The flags must be set before SetFocus, because the focus change is handled inside that call.
  m_cancel = 1;
  m_continueFlag = 0;
  m_ctrl->SetFocus();
  return TRUE;
}

LRESULT CUGEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class goes first, so the text measured below is the changed one. It may also end the
  // edit, hence the test of m_hWnd.
  const LRESULT result = CUGEditBase::WindowProc(message, wParam, lParam);
  // Whatever changed the text (typing, pasting, deleting) may ask for more room.
  if (m_hWnd && (message == WM_CHAR || message == WM_PASTE || message == WM_KEYDOWN || message == WM_CLEAR ||
                 message == WM_CUT || message == WM_SETTEXT || message == WM_IME_COMPOSITION)) {
    CalcEditRect();
    UpdateCtrl();
  }
  return result;
}

// Grows the editor over the neighbouring cells to fit its text: first to the right up to the
// edge of the cell the text reaches, then downward over whole rows; it never shrinks.
void CUGEdit::CalcEditRect() {
  if (!m_autoSizeActive || !m_ctrl || !m_ctrl->m_GI->m_enableCellOverLap || !::IsWindowVisible(m_hWnd)) return;
  CWnd* parent = GetParent();
  if (!parent) return;
  CString text;
  GetWindowText(text);
  // The extra characters reserve space, so the editor grows shortly before the text would touch
  // its edge.
  text += " X X";
  CRect editor;
  GetWindowRect(&editor);
  parent->ScreenToClient(&editor);
  CRect area;
  parent->GetClientRect(&area);
  CDC* dc = GetDC();
  if (!dc) return;
  CFont* old = GetFont() ? dc->SelectObject(GetFont()) : nullptr;
  // The text may use the width from the editor to the parent's right edge before it wraps;
  // DT_CALCRECT only measures and draws nothing.
  RECT measured{editor.left + 2, editor.top, area.right, editor.top};
  dc->DrawText(text, text.GetLength(), &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  if (old) dc->SelectObject(old);
  ReleaseDC(dc);
  measured.left -= 2;
  measured.bottom = std::min<LONG>(measured.bottom, area.bottom - 1);
  const bool inCellArea = parent == m_ctrl->m_CUGGrid;
  CRect grown = editor;
  auto cellAt = [&](int x, int y, RECT* cell) {
    int col = 0;
    long row = 0;
    // Fails for a point off the cells or an editor placed outside the cell area; the callers then
    // use the area's edge or the measured height.
    return inCellArea && m_ctrl->GetCellFromPoint(x, y, &col, &row, cell) == 0;
  };
  if (measured.right > editor.right) {
    RECT cell{};
    // Text reaching x = 230 in a cell from 200 to 280 widens the editor to 279, just inside that
    // cell.
    const int edge = cellAt(measured.right + 1, editor.top + 1, &cell) ? std::min<LONG>(cell.right, area.right) : area.right;
    grown.right = edge - 1;
  }
  if (measured.bottom > editor.bottom) {
    // The height was measured with lines wrapping at the area's right edge, so a taller editor
    // must take that full width.
    grown.right = area.right;
    RECT cell{};
    grown.bottom = cellAt(editor.left + 1, measured.bottom + 1, &cell) ? cell.bottom - 1 : measured.bottom;
    grown.bottom = std::min<LONG>(grown.bottom, area.bottom - 1);
  }
  grown.right = std::max(grown.right, editor.right);
  grown.bottom = std::max(grown.bottom, editor.bottom);
  if (grown == editor) return;
  MoveWindow(&grown, TRUE);
  // The editor now covers this part of the parent, so a pending repaint there is dropped.
  parent->ValidateRect(&grown);
  m_currentHeight = grown.Height();
}
