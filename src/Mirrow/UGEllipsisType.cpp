/*
 * Draws a cell with a "..." button at its right edge and sends a notification when that button is
 * clicked. A press stores the cell and the button's rectangle, mouse moves raise or lower the
 * button as the pointer leaves or returns, and the release notifies only if it is still down.
 * m_pressedCol and m_pressedRow hold the cell from press to release, with -1 for none, while
 * m_pressed follows the pointer.
 */
#include "UGEllipsisType.h"

#include <algorithm>

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGXPThemes.h"

namespace {

constexpr UGID kEllipsisId = {0x45858885, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
constexpr long kCurrentOnly = 0x200;
constexpr long kClicked = 100;

}  // namespace

CUGEllipsisType::CUGEllipsisType() : m_btnWidth(::GetSystemMetrics(SM_CXVSCROLL)) {
  m_canOverLap = 0;
  m_facePen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
  m_faceBrush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
}

const UGID* CUGEllipsisType::GetUGID() { return &kEllipsisId; }

void CUGEllipsisType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  // With this style bit only the current cell shows a button; the others are drawn as plain text
  // cells.
  if ((cell->GetCellTypeEx() & kCurrentOnly) && !current) {
    CUGCellType::OnDraw(dc, rect, col, row, cell, selected, 0);
    return;
  }
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  const RECT button = mirrow::ButtonStrip(dc, inner, m_btnWidth, scale);
  const bool pressed = m_pressed && current && m_pressedCol == col && m_pressedRow == row;
  HWND window = mirrow::GridWindow(m_ctrl);
  const int state = pressed ? ThemeStatePressed : UGXPThemes::GetState(selected > 0, current > 0);
  RECT face = button;
  // If themes are off or either themed step fails, the plain button is drawn over whatever is
  // there.
  if (!(Themed() &&
        UGXPThemes::DrawBackground(window, dc->GetSafeHdc(), XPCellTypeButton, state, &face, &face) &&
        UGXPThemes::WriteText(window, dc->GetSafeHdc(), XPCellTypeButton, state, "...", 3,
                              DT_CENTER | DT_VCENTER | DT_SINGLELINE, &face))) {
    dc->SetBkColor(::GetSysColor(COLOR_BTNFACE));
    mirrow::DrawButtonFace(dc, button, pressed, &m_facePen, &m_faceBrush, std::max(1, mirrow::Scaled(1, scale)));
    // Three dots one pixel wide, three pixels apart, take 7 pixels. A 17 pixel button leaves (17 -
    // 7) / 2 = 5 before the first, so they stand at 5, 8 and 11.
    const int x0 = button.left + (mirrow::Scaled(m_btnWidth, scale) - mirrow::Scaled(7, scale)) / 2;
    const int y0 = button.top + ((button.bottom - button.top) / 4) * 3;
    const int dot = std::max(1, mirrow::Scaled(2, scale));
    const int thin = std::max(1, mirrow::Scaled(1, scale));
    for (int i = 0; i < 3; ++i) dc->FillSolidRect(x0 + mirrow::Scaled(3 * i, scale), y0, thin, dot, RGB(0, 0, 0));
  }
  RECT text = inner;
  text.right -= mirrow::Scaled(m_btnWidth, scale) + mirrow::Scaled(1, scale);
  if (text.right > text.left) DrawText(dc, &text, 0, col, row, cell, selected, current);
}

int CUGEllipsisType::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  if (!updn) {
    // The pointer was dragged off the button before the release, or no press began on it: no click
    // is reported.
    if (!m_pressed) {
      m_pressedCol = -1;
      m_pressedRow = -1;
      return 0;
    }
    // The handler runs while the button is still drawn pressed; it is raised when the handler
    // returns.
    OnCellTypeNotify(m_ID, m_pressedCol, m_pressedRow, kClicked, 0);
    m_pressed = 0;
    m_ctrl->RedrawCell(m_pressedCol, m_pressedRow);
    m_pressedCol = -1;
    m_pressedRow = -1;
    return 1;
  }
  if (point->x <= rect->right - m_btnWidth) {
    m_pressedCol = -1;
    m_pressedRow = -1;
    return 0;
  }
  // Kept for OnMouseMove, which is not given the cell's rectangle.
  m_btnRect = RECT{rect->right - m_btnWidth, rect->top, rect->right, rect->bottom};
  m_pressedCol = col;
  m_pressedRow = row;
  m_pressed = 1;
  m_ctrl->RedrawCell(col, row);
  return 1;
}

// Follows a press that began on the button while the left button is held, and redraws only when
// the pointer crosses the button's edge.
int CUGEllipsisType::OnMouseMove(int, long, POINT* point, UINT flags) {
  if (m_pressedCol < 0 || !(flags & MK_LBUTTON)) return 0;
  const int inside = PtInRect(&m_btnRect, *point) ? 1 : 0;
  if (inside != m_pressed) {
    m_pressed = inside;
    m_ctrl->RedrawCell(m_pressedCol, m_pressedRow);
  }
  return 1;
}

int CUGEllipsisType::GetEditArea(RECT* rect) {
  rect->right -= m_btnWidth + 1;
  return 0;
}

void CUGEllipsisType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CUGCellType::GetBestSize(dc, size, cell);
  // A button shown on the current cell only is not counted in the column's best width.
  if (!(cell->GetCellTypeEx() & kCurrentOnly)) size->cx += m_btnWidth;
}
