/*
 * Draws a single or double arrow, pointing left or right, in the middle of a cell. The cell's
 * extended type picks the form, and a cell without that property gets a single right arrow. On
 * screen the arrows are built from one-pixel columns in the text colour; on paper they are black
 * triangles sized by the print scale.
 */
#include "UGArrowType.h"

#include "UGCtrl.h"

namespace {

constexpr UGID kArrowId = {0xF5C12593, 0xD930, 0x11D5, {0x9B, 0x36, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
constexpr long kLeft = 32, kDoubleRight = 64, kDoubleLeft = 128;

// One arrow 7 pixels high: a shaft at `shaft` and a head narrowing to a point 3 pixels away on
// the side `direction` (+1 right, -1 left).
void ScreenArrow(CDC* dc, int shaft, int y, int direction, COLORREF color) {
  dc->FillSolidRect(shaft, y - 3, 1, 7, color);
  // The columns after the shaft are 5, 3 and 1 pixels high, so the arrow is 4 pixels wide in all.
  for (int i = 1; i <= 3; ++i) dc->FillSolidRect(shaft + direction * i, y - 3 + i, 1, 7 - 2 * i, color);
}

// On paper: a black triangle `width` wide and `height` high between x and x + width.
void PaperArrow(CDC* dc, int x, int y, int width, int height, int direction) {
  const int tip = direction > 0 ? x + width : x;
  const int base = direction > 0 ? x : x + width;
  POINT triangle[3] = {{base, y - height / 2}, {base, y + height / 2}, {tip, y}};
  dc->SelectStockObject(BLACK_BRUSH);
  dc->SelectStockObject(BLACK_PEN);
  dc->Polygon(triangle, 3);
}

}  // namespace

const UGID* CUGArrowType::GetUGID() { return &kArrowId; }

void CUGArrowType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  // Being the current cell highlights it just when bit 2 of m_currentCellMode is set; otherwise it
  // takes the plain background.
  const bool highlighted = selected > 0 || (current > 0 && (m_ctrl->m_GI->m_currentCellMode & 2));
  const COLORREF back = highlighted ? GetBackColor(row, cell, selected, current) : GetBackColor(row, cell, 0, 0);
  DrawBackground(dc, &inner, back, static_cast<int>(row), col, cell, current > 0, selected > 0);
  if (inner.right - inner.left <= 3) return;
  const long style = cell->IsPropertySet(UGCELL_CELLTYPEEX_SET) ? cell->GetCellTypeEx() : 0;
  const int y = inner.top + (inner.bottom - inner.top) / 2;
  const int m = inner.left + (inner.right - inner.left) / 2;
  if (dc->IsPrinting()) {
    const double u = m_printScale;
    // At a scale of 10 a single arrow is 40 wide and 70 high. A double one has two triangles 40
    // wide, from m - 50 to m - 10 and from m + 10 to m + 50.
    const int w = static_cast<int>(4 * u), h = static_cast<int>(7 * u), d = static_cast<int>(u), e = static_cast<int>(5 * u);
    if (style == kDoubleRight || style == kDoubleLeft) {
      const int direction = style == kDoubleRight ? 1 : -1;
      PaperArrow(dc, m - e, y, e - d, h, direction);
      PaperArrow(dc, m + d, y, e - d, h, direction);
    } else {
      PaperArrow(dc, m - w / 2, y, w, h, (style & kLeft) ? -1 : 1);
    }
    return;
  }
  const COLORREF color = cell->GetTextColor();
  switch (style) {
    case kDoubleRight:
      // The pair covers m - 4 to m - 1 and m + 2 to m + 5, leaving two empty columns between; the
      // left pair mirrors this around m.
      ScreenArrow(dc, m - 4, y, 1, color);
      ScreenArrow(dc, m + 2, y, 1, color);
      break;
    case kDoubleLeft:
      ScreenArrow(dc, m - 2, y, -1, color);
      ScreenArrow(dc, m + 4, y, -1, color);
      break;
    default:
      // The double styles were matched as whole values above, while left is tested as a bit, so
      // other bits in the style do not stop it.
      if (style & kLeft)
        ScreenArrow(dc, m + 1, y, -1, color);
      else
        ScreenArrow(dc, m - 1, y, 1, color);
  }
}

void CUGArrowType::GetBestSize(CDC*, CSize* size, CUGCell* cell) {
  const long style = cell->IsPropertySet(UGCELL_CELLTYPEEX_SET) ? cell->GetCellTypeEx() : 0;
  // Just the width is set; the height stays as the caller passed it.
  size->cx = (style == kDoubleRight || style == kDoubleLeft) ? 14 : 10;
}
