/*
 * Paints a header cell as a vertical blue gradient with white text on top; the base class draws
 * first, so the gradient covers what it painted inside the cell.
 */
#include "UGCTOutlookHeader.h"

#include <cstring>

#include "CellTypeParts.h"
#include "UGCtrl.h"

CUGCTOutlookHeader::CUGCTOutlookHeader() {
  m_font.CreateFont(20, 0, 0, 0, FW_SEMIBOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

void CUGCTOutlookHeader::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  CUGCellType::OnDraw(dc, rect, col, row, cell, selected, current);
  // Gradient colour channels are 16 bits wide, so the 8-bit values are shifted up: the red of 89
  // becomes 22784 at the top and 3 becomes 768 at the bottom.
  TRIVERTEX corners[2] = {{rect->left, rect->top, 89 << 8, 135 << 8, 214 << 8, 0},
                          {rect->right, rect->bottom, 3 << 8, 56 << 8, 147 << 8, 0}};
  GRADIENT_RECT mesh{0, 1};
  dc->GradientFill(corners, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
  const mirrow::FontScope font(dc, &m_font, m_printScale);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(255, 255, 255));
  const char* text = cell->GetText();
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  if (text && *text)
    dc->ExtTextOut(rect->left + mirrow::Scaled(6, scale), rect->top + mirrow::Scaled(4, scale), ETO_CLIPPED, rect, text,
                   std::strlen(text), nullptr);
}
