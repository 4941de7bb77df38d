#include "CellTypeParts.h"

#include <algorithm>
#include <cstring>

#include "UGCtrl.h"
#include "UGGrid.h"

namespace mirrow {

bool Marked(CUGCtrl* ctrl, int selected, int current) {
  return selected > 0 || (current > 0 && ctrl && (ctrl->m_GI->m_currentCellMode & 2));
}

int Percent(CUGCell* cell) {
  if (!cell->GetText() || !*cell->GetText()) return 0;
  const double value = cell->GetNumber();
  if (!(value > 0)) return 0;
  return value >= 100 ? 100 : static_cast<int>(value);
}

POINT AlignedText(const RECT& rect, short alignment, SIZE size) {
  POINT at{rect.left + 3, rect.top + 1};
  if (alignment & UG_ALIGNCENTER)
    at.x = rect.left + (rect.right - rect.left - size.cx) / 2;
  else if (alignment & UG_ALIGNRIGHT)
    at.x = rect.right - size.cx - 3;
  if (alignment & UG_ALIGNVCENTER)
    at.y = rect.top + (rect.bottom - rect.top - size.cy) / 2;
  else if (alignment & UG_ALIGNBOTTOM)
    at.y = rect.bottom - size.cy - 1;
  return at;
}

CSize TextExtent(CDC* dc, const char* text) {
  return text && *text ? dc->GetTextExtent(text, static_cast<int>(std::strlen(text))) : CSize(0, 0);
}

RECT ButtonStrip(CDC* dc, const RECT& inner, int width, double scale) {
  RECT strip = inner;
  if (dc->IsPrinting()) InflateRect(&strip, -Scaled(1, scale), -Scaled(1, scale));
  strip.left = std::max(strip.left, strip.right - Scaled(width, scale));
  return strip;
}

void DrawButtonFace(CDC* dc, const RECT& strip, bool pressed, CPen* facePen, CBrush* faceBrush) {
  RECT edge = strip;
  dc->DrawEdge(&edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  dc->FillRect(&edge, faceBrush);
  CPen* old = dc->SelectObject(facePen);
  dc->MoveTo(strip.left - 1, strip.top);
  dc->LineTo(strip.left - 1, strip.bottom);
  dc->SelectObject(old);
}

void SmallArrow(CDC* dc, const RECT& box, COLORREF color, bool up) {
  const int x = box.left + (box.right - box.left - 5) / 2;
  const int y = box.top + (box.bottom - box.top - 3) / 2;
  for (int i = 0; i < 3; ++i) dc->FillSolidRect(x + i, up ? y + 2 - i : y + i, 5 - 2 * i, 1, color);
}

HWND GridWindow(CUGCtrl* ctrl) { return ctrl && ctrl->m_CUGGrid ? ctrl->m_CUGGrid->m_hWnd : nullptr; }

CFont* CellFont(CUGCtrl* ctrl, CUGCell* cell) {
  if (CFont* own = cell->GetFont()) return own;
  return ctrl ? ctrl->m_GI->m_defFont : nullptr;
}

FontScope::FontScope(CDC* dc, CFont* font, double printScale) : m_dc(dc), m_old(nullptr) {
  if (font && dc->IsPrinting() && printScale != 1.0) {
    LOGFONT lf{};
    font->GetLogFont(&lf);
    lf.lfHeight = static_cast<LONG>(lf.lfHeight * printScale);
    m_scaled = std::make_unique<CFont>();
    if (m_scaled->CreateFontIndirect(&lf)) font = m_scaled.get();
  }
  if (font) m_old = dc->SelectObject(font);
}

FontScope::~FontScope() {
  if (m_old) m_dc->SelectObject(m_old);
}

}  // namespace mirrow
