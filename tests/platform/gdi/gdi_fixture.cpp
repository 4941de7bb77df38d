/*
 * Puts a DC on a fresh white surface for drawing, then reads the result straight from the surface
 * rather than through the DC. Reset must run before the readers, which use the surface without a
 * null check.
 */
#include "gdi_fixture.h"

#include <cstring>

void GdiTest::Reset(int width, int height) {
  // The old DC goes first, while the surface it was made on still exists; the assignment below
  // frees that surface.
  if (m_hdc) DeleteDC(m_hdc);
  m_surface = std::make_unique<CSurface>(width, height);
  m_hdc = CreateSurfaceDC(m_surface.get(), POINT{0, 0}, nullptr);
  RECT all{0, 0, width, height};
  FillRect(m_hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

PixelSet GdiTest::PixelsOf(COLORREF color) const {
  PixelSet out;
  for (int y = 0; y < m_surface->Height(); ++y) {
    for (int x = 0; x < m_surface->Width(); ++x) {
      if (m_surface->GetPixel(x, y) == color) out.insert({x, y});
    }
  }
  return out;
}

PixelSet GdiTest::Ink() const {
  PixelSet out;
  for (int y = 0; y < m_surface->Height(); ++y) {
    for (int x = 0; x < m_surface->Width(); ++x) {
      // The match is exact, so even RGB(254, 255, 255) counts as ink.
      if (m_surface->GetPixel(x, y) != RGB(255, 255, 255)) out.insert({x, y});
    }
  }
  return out;
}

RECT GdiTest::InkBox() const {
  RECT box{0, 0, 0, 0};
  bool any = false;
  for (auto [x, y] : Ink()) {
    // The first pixel seeds the box; otherwise the minimums would stay at 0. A lone pixel (5, 7)
    // gives {5, 7, 6, 8}, right and bottom excluded.
    if (!any) box = RECT{x, y, x + 1, y + 1};
    box.left = std::min<LONG>(box.left, x);
    box.top = std::min<LONG>(box.top, y);
    box.right = std::max<LONG>(box.right, x + 1);
    box.bottom = std::max<LONG>(box.bottom, y + 1);
    any = true;
  }
  return box;
}

std::string GdiTest::Snapshot() const {
  std::string bytes;
  for (int y = 0; y < m_surface->Height(); ++y) {
    const auto* row = reinterpret_cast<const char*>(m_surface->Row(y));
    // Takes three of each pixel's four bytes, so a difference in the fourth alone doesn't show.
    for (int x = 0; x < m_surface->Width(); ++x) bytes.append(row + x * 4, 3);
  }
  return bytes;
}

void GdiTest::Save(const char* name) const { m_surface->SavePng(name); }

PixelSet Span(int x0, int y0, int x1, int y1) {
  PixelSet out;
  // Reversed or equal bounds give an empty set.
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) out.insert({x, y});
  }
  return out;
}
