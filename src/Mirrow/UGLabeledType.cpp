/*
 * Draws a cell as a label strip at the top with the normal cell text below it. OnDraw, GetEditArea
 * and GetBestSize all reserve m_labelHeight for the strip, so a change to one of them has to be
 * matched in the others.
 */
#include "UGLabeledType.h"

#include <algorithm>
#include <cstring>

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGGrid.h"

namespace {

constexpr UGID kLabeledId = {0x10F07B47, 0xDCDE, 0x11D5, {0x9B, 0x3A, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};

}  // namespace

CUGLabeledType::CUGLabeledType() {
  m_canOverLap = 0;
  m_labelFont.CreateFont(12, 0, 0, 0, 300, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

const UGID* CUGLabeledType::GetUGID() { return &kLabeledId; }

int CUGLabeledType::SetLabelFont(int height, int weight, const char* face, COLORREF color) {
  // The new font is built in a local first, so a failure returns 1 and leaves the old font, height
  // and color in place.
  CFont font;
  if (height <= 0 || !font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face ? face : ""))
    return 1;
  m_labelFont.DeleteObject();
  // Detach gives up the handle, so the local's destructor does not delete the font now in use.
  m_labelFont.Attach(font.Detach());
  m_labelHeight = height;
  m_labelColor = color;
  return 0;
}

void CUGLabeledType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  const bool marked = mirrow::Marked(m_ctrl, selected, current);
  DrawBackground(dc, &inner, marked ? cell->GetHBackColor() : cell->GetBackColor(), static_cast<int>(row), col, cell,
                 current > 0, selected > 0);
  dc->SetBkMode(TRANSPARENT);
  const int labelHeight = dc->IsPrinting() ? mirrow::Scaled(m_labelHeight, m_printScale) : m_labelHeight;
  if (const char* label = cell->GetLabelText(); label && *label) {
    const mirrow::FontScope font(dc, &m_labelFont, m_printScale);
    dc->SetTextColor(m_labelColor);
    const RECT strip{inner.left, inner.top, inner.right, std::min<int>(inner.bottom, inner.top + labelHeight)};
    dc->ExtTextOut(inner.left + 1, inner.top, ETO_CLIPPED, &strip, label, std::strlen(label), nullptr);
  }
  RECT text = inner;
  // In a cell lower than the label the text area becomes empty: a cell from 0 to 10 with a label
  // of 12 gives top 10, and the text is skipped.
  text.top = std::min<int>(inner.bottom, inner.top + labelHeight);
  if (text.bottom > text.top) DrawText(dc, &text, 0, col, row, cell, selected, current);
  dc->SetBkMode(OPAQUE);
}

int CUGLabeledType::GetEditArea(RECT* rect) {
  rect->top += m_labelHeight;
  return 0;
}

void CUGLabeledType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CUGCellType::GetBestSize(dc, size, cell);
  CFont* old = dc->SelectObject(&m_labelFont);
  const CSize label = mirrow::TextExtent(dc, cell->GetLabelText());
  dc->SelectObject(old);
  // Label and text are stacked, so the width is the larger of the two while the heights add up.
  size->cx = std::max<int>(size->cx, label.cx);
  size->cy += m_labelHeight;
}
