/*
 * Draws a cell as a percentage bar whose text changes colour where the fill passes beneath it.
 * OnDraw splits the cell into a filled and an empty part and writes the same text at the same spot
 * in both, each time clipped to that part. GetBestSize measures the string OnDraw would show,
 * since both get it from Text.
 */
#include "UGProgressType.h"

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGXPThemes.h"

namespace {

constexpr UGID kProgressId = {0x4585888D, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
constexpr UGXPCellType kThemeFill = 262144, kThemeEmpty = 524288;

}  // namespace

CUGProgressType::CUGProgressType() { m_canOverLap = 0; }

const UGID* CUGProgressType::GetUGID() { return &kProgressId; }

// Extended type 2 shows the label, with a missing one treated as empty. Otherwise the percentage
// follows its sign, as in "% 45".
CString CUGProgressType::Text(CUGCell* cell, bool label) {
  if (label) return cell->GetLabelText() ? cell->GetLabelText() : "";
  return CString::Formatted("%% %d", mirrow::Percent(cell));
}

void CUGProgressType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  dc->FillSolidRect(&inner, cell->GetBackColor());
  const int value = mirrow::Percent(cell);
  const CString text = Text(cell, cell->GetCellTypeEx() == 2);
  if (CFont* font = cell->GetFont()) dc->SelectObject(font);
  const POINT at = mirrow::AlignedText(inner, cell->GetAlignment(), mirrow::TextExtent(dc, text));
  RECT bar{inner.left, inner.top + 1, inner.right, inner.bottom - 1};
  RECT filled = bar, empty = bar;
  // The two parts meet at one x: a bar 200 wide at 30 percent is split 60 from its left edge.
  filled.right = empty.left = bar.left + (bar.right - bar.left) * value / 100;
  HWND window = mirrow::GridWindow(m_ctrl);
  const int state = UGXPThemes::GetState(selected > 0, current > 0);
  dc->SetBkMode(TRANSPARENT);
  auto part = [&](const RECT& area, UGXPCellType style, COLORREF back, COLORREF fore) {
    // The plain colour is filled in whenever themes are off or the theme could not draw the part.
    if (!(Themed() && UGXPThemes::DrawBackground(window, dc->GetSafeHdc(), style, state, &area, &area)))
      dc->FillSolidRect(&area, back);
    dc->SetTextColor(fore);
    dc->ExtTextOut(at.x, at.y, ETO_CLIPPED, &area, text, nullptr);
  };
  part(filled, kThemeFill, cell->GetHBackColor(), cell->GetHTextColor());
  // At 100 percent nothing is left for the empty part.
  if (value < 100) part(empty, kThemeEmpty, cell->GetBackColor(), cell->GetTextColor());
}

void CUGProgressType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CFont* font = mirrow::CellFont(m_ctrl, cell);
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  *size = mirrow::TextExtent(dc, Text(cell, cell->GetCellTypeEx() == 2));
  if (old) dc->SelectObject(old);
}
