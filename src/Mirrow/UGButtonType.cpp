/*
 * Makes a cell behave as a push button that reports down, up and clicked through OnCellTypeNotify.
 * A press records the cell and its rectangle, moves with the button held switch m_pressed as the
 * pointer leaves and re-enters that rectangle, and OnDraw shows the result. On screen a painter,
 * if there is one, draws the button; otherwise, and on paper, a raised or recessed border does.
 */
#include "UGButtonType.h"

#include "Brushwright.h"
#include "UGCtrl.h"
#include "UGXPThemes.h"

namespace {

constexpr long kNoFocusRect = 0x10;
constexpr long kClicked = 1, kDown = 2, kUp = 3;

}  // namespace

int CUGButtonType::OnLClicked(int col, long row, int updn, RECT* rect, POINT*) {
  if (updn) {
    OnCellTypeNotify(m_ID, col, row, kDown, 0);
    m_pressed = 1;
    m_pressedCol = col;
    m_pressedRow = row;
    m_buttonRect = *rect;
  } else {
    OnCellTypeNotify(m_ID, col, row, kUp, 0);
    // A click needs the release on the pressed cell with m_pressed still set. OnMouseMove clears
    // it once the pointer leaves, so dragging off and letting go reports up but no click.
    if (col == m_pressedCol && row == m_pressedRow && m_pressed) OnCellTypeNotify(m_ID, col, row, kClicked, 0);
    m_pressed = 0;
  }
  m_ctrl->RedrawCell(col, row);
  // When the release lands on another cell, the pressed one must be redrawn too, or it would go on
  // looking pressed.
  if (col != m_pressedCol || row != m_pressedRow) m_ctrl->RedrawCell(m_pressedCol, m_pressedRow);
  return 1;
}

int CUGButtonType::OnKeyDown(int, long, UINT* key) {
  if (*key != VK_RETURN) return 0;
  // Return reports a click on the current cell with no down or up before it.
  OnCellTypeNotify(m_ID, m_ctrl->GetCurrentCol(), m_ctrl->GetCurrentRow(), kClicked, 0);
  return 1;
}

// While the mouse button is held the button shows pressed only with the pointer over it.
int CUGButtonType::OnMouseMove(int, long, POINT* point, UINT flags) {
  if (!(flags & MK_LBUTTON)) return 0;
  const bool inside = point->x >= m_buttonRect.left && point->x <= m_buttonRect.right &&
                      point->y >= m_buttonRect.top && point->y <= m_buttonRect.bottom;
  // Redraws just when the state changes, not on every move.
  if (inside != (m_pressed != 0)) {
    m_pressed = inside ? 1 : 0;
    m_ctrl->RedrawCell(m_pressedCol, m_pressedRow);
  }
  return inside ? 1 : 0;
}

void CUGButtonType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  const bool down = m_pressed && current && col == m_pressedCol && row == m_pressedRow;
  if (m_painter && !dc->IsPrinting()) {
    const COLORREF face = GetBackColor(row, cell, selected, current, false);
    dc->FillSolidRect(rect, face);
    const int flags = (down ? BWS_PRESSED : BWS_NORMAL) | (current ? BWS_FOCUSED : 0);
    RECT button = *rect;
    m_painter->DrawButton(dc, &button, face, RGB(0, 0, 0), face, flags);
    int format = DT_SINGLELINE | DT_VCENTER;
    const short alignment = cell->GetAlignment();
    // With neither bit set the format stays left-aligned, which is the default of the DT_ flags.
    if (alignment & UG_ALIGNCENTER) format |= DT_CENTER;
    if (alignment & UG_ALIGNRIGHT) format |= DT_RIGHT;
    RECT text{rect->left + 4, rect->top + 2, rect->right - 4, rect->bottom - 2};
    if (cell->GetTextLength() > 0) {
      CFont* old = cell->GetFont() ? dc->SelectObject(cell->GetFont()) : nullptr;
      dc->SetTextColor(cell->GetTextColor());
      m_painter->DrawTextTransparent(dc, &text, cell->GetText(), format, flags);
      if (old) dc->SelectObject(old);
    }
    // The painter was already told about the focus through BWS_FOCUSED, so the control's own focus
    // rectangle is left out.
    m_ctrl->TempDisableFocusRect();
  } else {
    // This overwrites the border style in the cell object passed in, and has to come before
    // DrawBorder is given that cell.
    cell->SetBorder(down ? UG_BDR_RECESSED : UG_BDR_RAISED);
    RECT inner = *rect;
    DrawBorder(dc, rect, &inner, cell);
    DrawText(dc, &inner, 0, col, row, cell, selected, current);
  }
  const long style = cell->IsPropertySet(UGCELL_CELLTYPEEX_SET) ? cell->GetCellTypeEx() : 0;
  if (current && (style & kNoFocusRect)) m_ctrl->TempDisableFocusRect();
}
