/*
 * Draws an up and a down button, one above the other, at the right of a text cell and reports
 * presses on them. A press in OnLClicked records the cell, the half and its rectangle, and
 * notifies at once; OnMouseMove then shows the button as up or down while the pointer leaves and
 * returns, and the release clears the record. OnDraw reads the same fields to decide which button
 * looks pressed.
 */
#include "UGSpinButtonType.h"

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGXPThemes.h"

namespace {

constexpr UGID kSpinId = {0x45858899, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
constexpr long kCurrentOnly = 0x200;
constexpr long kUp = 16, kDown = 17;
constexpr UGXPCellType kThemeUp = 65536, kThemeDown = 131072;

}  // namespace

CUGSpinButtonType::CUGSpinButtonType() : m_btnWidth(::GetSystemMetrics(SM_CXVSCROLL)) {
  m_facePen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
  m_faceBrush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
}

const UGID* CUGSpinButtonType::GetUGID() { return &kSpinId; }

void CUGSpinButtonType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  // With this bit set, a cell that is not current is drawn as a plain cell without buttons.
  if ((cell->GetCellTypeEx() & kCurrentOnly) && !current) {
    CUGCellType::OnDraw(dc, rect, col, row, cell, selected, 0);
    return;
  }
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  const RECT strip = mirrow::ButtonStrip(dc, inner, m_btnWidth, scale);
  const int middle = (strip.top + strip.bottom) / 2;
  const bool mine = current && m_pressedCol == col && m_pressedRow == row;
  HWND window = mirrow::GridWindow(m_ctrl);
  auto button = [&](RECT box, bool pressed, bool up) {
    const int state = pressed ? ThemeStatePressed : UGXPThemes::GetState(selected > 0, current > 0);
    if (Themed() && UGXPThemes::DrawBackground(window, dc->GetSafeHdc(), up ? kThemeUp : kThemeDown, state, &box, &box))
      return;
    mirrow::DrawButtonFace(dc, box, pressed, &m_facePen, &m_faceBrush, std::max(1, mirrow::Scaled(1, scale)));
    // Cells 9 units high or less get the button faces without arrows.
    if (rect->bottom - rect->top <= 9) return;
    mirrow::SmallArrow(dc, box, RGB(0, 0, 0), up, scale);
  };
  button(RECT{strip.left, strip.top, strip.right, middle}, mine && m_upPressed, true);
  button(RECT{strip.left, middle, strip.right, strip.bottom}, mine && m_downPressed, false);
  RECT text = inner;
  text.right -= mirrow::Scaled(m_btnWidth + 1, scale);
  if (text.right > text.left) DrawText(dc, &text, 0, col, row, cell, selected, current);
}

// Redraws only on a change, so that mouse moves within a button cause no repainting. The redraw
// uses the recorded cell, which must therefore still be set.
void CUGSpinButtonType::SetPressed(bool up, bool down) {
  if (m_upPressed == up && m_downPressed == down) return;
  m_upPressed = up;
  m_downPressed = down;
  m_ctrl->RedrawCell(m_pressedCol, m_pressedRow);
}

int CUGSpinButtonType::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  if (!updn) {
    const bool wasPressed = m_upPressed || m_downPressed;
    // Has to run before the record is reset to -1, or the redraw would miss the cell that was
    // pressed.
    SetPressed(false, false);
    m_pressedCol = -1;
    m_pressedRow = -1;
    return wasPressed ? 1 : 0;
  }
  if (point->x <= rect->right - m_btnWidth) return 0;
  const int middle = (rect->top + rect->bottom) / 2;
  // The middle row belongs to the lower button: in a cell from 0 to 21 the middle is 10, so y = 9
  // is up and y = 10 is down.
  const bool up = point->y < middle;
  m_half = up ? 1 : 2;
  m_btnRect = RECT{rect->right - m_btnWidth, up ? rect->top : middle, rect->right, up ? middle : rect->bottom};
  m_pressedCol = col;
  m_pressedRow = row;
  m_upPressed = up;
  m_downPressed = !up;
  OnCellTypeNotify(m_ID, col, row, up ? kUp : kDown, 0);
  m_ctrl->RedrawCell(col, row);
  return 1;
}

// The second press of a double click counts as a full press, so fast clicking notifies for each
// one.
int CUGSpinButtonType::OnDClicked(int col, long row, RECT* rect, POINT* point) {
  return OnLClicked(col, row, 1, rect, point);
}

int CUGSpinButtonType::OnMouseMove(int, long, POINT* point, UINT flags) {
  if (m_pressedCol < 0) return 0;
  if (!(flags & MK_LBUTTON)) {
    SetPressed(false, false);
    return 0;
  }
  const bool inside = PtInRect(&m_btnRect, *point);
  // m_half remembers which button the press began on, so dragging onto the other one does not
  // press it, while coming back to the first does.
  SetPressed(inside && m_half == 1, inside && m_half == 2);
  return 1;
}

int CUGSpinButtonType::GetEditArea(RECT* rect) {
  // Matches the text area in OnDraw at screen scale, which keeps the editor one pixel clear of the
  // buttons.
  rect->right -= m_btnWidth + 1;
  return 1;
}

void CUGSpinButtonType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CUGCellType::GetBestSize(dc, size, cell);
  if (!(cell->GetCellTypeEx() & kCurrentOnly)) size->cx += m_btnWidth;
}
