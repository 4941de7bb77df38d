#include "painter_fixture.h"

#include <cstring>

void PainterTest::Reset(int width, int height, COLORREF fill) {
  m_dc.DeleteDC();
  m_surface = std::make_unique<CSurface>(width, height);
  m_dc.Attach(CreateSurfaceDC(m_surface.get(), POINT{0, 0}, nullptr));
  m_dc.FillSolidRect(0, 0, width, height, fill);
  m_dc.SetBkColor(RGB(255, 255, 255));
}

PixelSet PainterTest::PixelsOf(COLORREF color) const {
  PixelSet out;
  for (int y = 0; y < m_surface->Height(); ++y)
    for (int x = 0; x < m_surface->Width(); ++x)
      if (Pixel(x, y) == color) out.insert({x, y});
  return out;
}

PixelSet PainterTest::DiffersFrom(const std::unique_ptr<CSurface>& before) const {
  PixelSet out;
  for (int y = 0; y < m_surface->Height(); ++y)
    for (int x = 0; x < m_surface->Width(); ++x)
      if (Pixel(x, y) != before->GetPixel(x, y)) out.insert({x, y});
  return out;
}

std::unique_ptr<CSurface> PainterTest::Copy() const {
  auto copy = std::make_unique<CSurface>(m_surface->Width(), m_surface->Height());
  for (int y = 0; y < m_surface->Height(); ++y)
    std::memcpy(copy->Row(y), m_surface->Row(y), m_surface->Width() * 4);
  return copy;
}

PixelSet Frame(int left, int top, int right, int bottom) {
  PixelSet out;
  for (int x = left; x < right; ++x) {
    out.insert({x, top});
    out.insert({x, bottom - 1});
  }
  for (int y = top; y < bottom; ++y) {
    out.insert({left, y});
    out.insert({right - 1, y});
  }
  return out;
}
