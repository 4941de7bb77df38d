/*
 * Holds the drawing helpers that cell types share: placing text, painting button strips, arrows,
 * pictures and frames, and selecting fonts. Helpers that take a scale apply it on a printing DC,
 * so parts sized in screen pixels keep their proportions on paper. The button helpers build on
 * each other: ButtonStrip finds the area, and DrawButtonFace paints it with DrawEdgeLines.
 */
#include "CellTypeParts.h"

#include <algorithm>
#include <cstring>

#include "UGCtrl.h"
#include "UGGrid.h"
#include "platform/windowdc.h"

namespace mirrow {

bool Marked(CUGCtrl* ctrl, int selected, int current) {
  return selected > 0 || (current > 0 && ctrl && (ctrl->m_GI->m_currentCellMode & 2));
}

// Turns a cell's number into a whole percentage from 0 to 100, cutting off fractions: 99.9 gives
// 99. Empty text gives 0.
int Percent(CUGCell* cell) {
  if (!cell->GetText() || !*cell->GetText()) return 0;
  const double value = cell->GetNumber();
  // Written as a negated test so that a NaN also gives 0 and never reaches the cast.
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

// Takes the strip from the right end of the cell. In a cell narrower than the button it stops at
// the left edge, so the strip is never wider than the cell.
RECT ButtonStrip(CDC* dc, const RECT& inner, int width, double scale) {
  RECT strip = inner;
  if (dc->IsPrinting()) InflateRect(&strip, -Scaled(1, scale), -Scaled(1, scale));
  strip.left = std::max(strip.left, strip.right - Scaled(width, scale));
  return strip;
}

void DrawButtonFace(CDC* dc, const RECT& strip, bool pressed, CPen* facePen, CBrush* faceBrush, int line) {
  RECT edge = strip;
  // DrawEdgeLines shrinks edge as it draws, so the brush fills just the face inside the edges.
  DrawEdgeLines(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, line);
  dc->FillRect(&edge, faceBrush);
  // The dividing line lies outside the strip, at its left. For a thicker line it is filled in the
  // pen's colour, because the pen would draw at its own width.
  if (line > 1) {
    LOGPEN pen{};
    facePen->GetLogPen(&pen);
    dc->FillSolidRect(strip.left - line, strip.top, line, strip.bottom - strip.top, pen.lopnColor);
    return;
  }
  CPen* old = dc->SelectObject(facePen);
  dc->MoveTo(strip.left - 1, strip.top);
  dc->LineTo(strip.left - 1, strip.bottom);
  dc->SelectObject(old);
}

void DrawEdgeLines(CDC* dc, RECT* rect, UINT edge, int line) {
  // Each layer drawn `line` times, one pixel further in each time, keeps its own colours.
  for (const UINT layer : {edge & BDR_OUTER, edge & BDR_INNER})
    for (int i = 0; layer && i < line; ++i) dc->DrawEdge(rect, layer, BF_RECT | BF_ADJUST);
}

void SmallArrow(CDC* dc, const RECT& box, COLORREF color, bool up, double scale) {
  if (scale == 1.0 || !dc->IsPrinting()) {
    const int x = box.left + (box.right - box.left - 5) / 2;
    const int y = box.top + (box.bottom - box.top - 3) / 2;
    // Stacks rows 5, 3 and 1 pixels wide, the widest at the bottom when pointing up and at the top
    // when pointing down.
    for (int i = 0; i < 3; ++i) dc->FillSolidRect(x + i, up ? y + 2 - i : y + i, 5 - 2 * i, 1, color);
    return;
  }
  // The pixels' outline at the scale: a base 5 wide and a point 3 below (or above) it.
  const int width = Scaled(5, scale), height = Scaled(3, scale);
  const int x = box.left + (box.right - box.left - width) / 2;
  const int y = box.top + (box.bottom - box.top - height) / 2;
  const int base = up ? y + height : y, tip = up ? y : y + height;
  POINT triangle[3] = {{x, base}, {x + width, base}, {x + width / 2, tip}};
  CBrush fill(color);
  // Without the null pen, Polygon would also outline the triangle in the DC's current pen.
  CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
  CBrush* oldBrush = dc->SelectObject(&fill);
  dc->Polygon(triangle, 3);
  dc->SelectObject(oldBrush);
  if (oldPen) dc->SelectObject(oldPen);
}

void DrawImage(CDC* dc, CImageList& list, int index, POINT at, double scale, UINT style) {
  if (scale == 1.0 || !dc->IsPrinting()) {
    list.Draw(dc, index, at, style);
    return;
  }
  int cx = 0, cy = 0;
  if (!list.GetIconSize(&cx, &cy) || cx <= 0 || cy <= 0) return;
  // Put together at its own size on a key colour where it lets the ground through, then
  // stretched onto the paper.
  constexpr COLORREF kKey = RGB(255, 0, 255);
  CWindowDC screen(nullptr);
  CDC memory;
  CBitmap picture;
  if (!memory.CreateCompatibleDC(&screen) || !picture.CreateCompatibleBitmap(&screen, cx, cy)) return;
  CBitmap* old = memory.SelectObject(&picture);
  const COLORREF back = list.GetBkColor();
  // Either the style or a list without a background colour asks for transparency. The key colour
  // then stays wherever the picture draws nothing, and TransparentBlt leaves those pixels out.
  const bool keyed = (style & ILD_TRANSPARENT) || back == CLR_NONE;
  memory.FillSolidRect(0, 0, cx, cy, keyed ? kKey : back);
  list.Draw(&memory, index, POINT{0, 0}, keyed ? ILD_TRANSPARENT : style);
  const int width = Scaled(cx, scale), height = Scaled(cy, scale);
  if (keyed) dc->TransparentBlt(at.x, at.y, width, height, &memory, 0, 0, cx, cy, kKey);
  else dc->StretchBlt(at.x, at.y, width, height, &memory, 0, 0, cx, cy, SRCCOPY);
  // The picture must leave the memory DC before it is destroyed, which happens first because it
  // was declared last.
  memory.SelectObject(old);
}

void FrameBox(CDC* dc, const RECT& box, int width, COLORREF color) {
  const int w = box.right - box.left, h = box.bottom - box.top;
  if (w <= 0 || h <= 0) return;
  // Limits the width to half the box, rounded up, so opposite sides stay inside it: a width of 10
  // in a 5 by 5 box becomes 3 and fills it.
  width = std::max(1, std::min({width, (w + 1) / 2, (h + 1) / 2}));
  dc->FillSolidRect(box.left, box.top, w, width, color);
  dc->FillSolidRect(box.left, box.bottom - width, w, width, color);
  dc->FillSolidRect(box.left, box.top, width, h, color);
  dc->FillSolidRect(box.right - width, box.top, width, h, color);
}

HWND GridWindow(CUGCtrl* ctrl) { return ctrl && ctrl->m_CUGGrid ? ctrl->m_CUGGrid->m_hWnd : nullptr; }

CFont* CellFont(CUGCtrl* ctrl, CUGCell* cell) {
  if (CFont* own = cell->GetFont()) return own;
  return ctrl ? ctrl->m_GI->m_defFont : nullptr;
}

// Selects the font for the life of the object, enlarged when printing at a scale other than 1. If
// the enlarged font can't be created, the given one is used; a null font changes nothing.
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
  // Runs before m_scaled is released, so the enlarged font is no longer selected when it is
  // deleted.
  if (m_old) m_dc->SelectObject(m_old);
}

}  // namespace mirrow
