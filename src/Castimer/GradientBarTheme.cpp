/*
 * Paints bar backgrounds and picks text colours from a small table of theme colours. SetColor has
 * to fill the table first, since the painting only reads it. BaseColor turns a bar's kind into one
 * stored colour, and both the fill and the text choice start from it and derive the gradient's
 * ends through Light and Dark, so text is judged against the shades drawn.
 */
#include "GradientBarTheme.h"

#include <algorithm>

#include "ColorContrast.h"
#include "platform/gdi.h"

namespace {

// Slots 30 to 37 map to indexes 0 to 7. kSlotCount must match the size of m_colors, because the
// range checks rely on it.
constexpr int kFirstSlot = 30, kSlotCount = 8, kStep = 10;

void Gradient(HDC dc, const RECT& rect, COLORREF from, COLORREF to, bool vertical) {
  TRIVERTEX vertices[2] = {};
  vertices[0].x = rect.left;
  vertices[0].y = rect.top;
  vertices[1].x = rect.right;
  vertices[1].y = rect.bottom;
  const COLORREF colors[2] = {from, to};
  for (int i = 0; i < 2; ++i) {
    // GradientFill takes 16-bit channels, so the 8-bit value goes into the high byte: 255 becomes
    // 0xFF00.
    vertices[i].Red = static_cast<COLOR16>(GetRValue(colors[i]) << 8);
    vertices[i].Green = static_cast<COLOR16>(GetGValue(colors[i]) << 8);
    vertices[i].Blue = static_cast<COLOR16>(GetBValue(colors[i]) << 8);
  }
  GRADIENT_RECT mesh{0, 1};
  ::GradientFill(dc, vertices, 2, &mesh, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

void Solid(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

}  // namespace

void CGradientBarTheme::SetColor(int slot, COLORREF color) {
  if (slot >= kFirstSlot && slot < kFirstSlot + kSlotCount) m_colors[slot - kFirstSlot] = color;
}

// A slot out of range gives CLR_INVALID; one never set gives 0, which is black.
COLORREF CGradientBarTheme::GetColor(int slot) const {
  return slot >= kFirstSlot && slot < kFirstSlot + kSlotCount ? m_colors[slot - kFirstSlot] : CLR_INVALID;
}

COLORREF CGradientBarTheme::Light(COLORREF c) {
  // Scaling the distance left to 255 cannot overflow: 0 becomes 10, 255 stays 255.
  auto up = [](int v) { return v + (255 - v) * kStep / 255; };
  return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

COLORREF CGradientBarTheme::Dark(COLORREF c) {
  auto down = [](int v) { return v * (255 - kStep) / 255; };
  return RGB(down(GetRValue(c)), down(GetGValue(c)), down(GetBValue(c)));
}

COLORREF CGradientBarTheme::BaseColor(BarKind kind) const {
  return kind == barPaneCaption ? GetColor(kPaneAccent) : GetColor(kBar);
}

BOOL CGradientBarTheme::FillBarBackground(HDC dc, const RECT& rect, BarKind kind, Side side) {
  const COLORREF base = BaseColor(kind);
  if (kind == barStatusBar || side == sideFloating) {
    Solid(dc, rect, base);
    return TRUE;
  }
  // Bars along the top or bottom shade vertically, across their thickness.
  const bool across = side == sideTop || side == sideBottom;
  Gradient(dc, rect, Light(base), Dark(base), across);
  return TRUE;
}

// Black or white, whichever reads better over the whole gradient: its worse end decides. A
// middle blue (the "Blue" theme's pane captions) reads better in black than in white, though it
// looks dark.
COLORREF CGradientBarTheme::GetBarTextColor(BarKind kind) {
  const COLORREF base = BaseColor(kind);
  const auto least = [&](COLORREF text) {
    return std::min(rastwick::Contrast(text, Light(base)), rastwick::Contrast(text, Dark(base)));
  };
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  // A tie goes to black.
  return least(black) >= least(white) ? black : white;
}
