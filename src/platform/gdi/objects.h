// The data of pens, brushes and bitmaps (fonts live in font.h, regions in region.h).
#pragma once

#include <memory>
#include <vector>

#include "handles.h"
#include "platform/surface.h"

namespace gdi {

class PenObj : public Object {
 public:
  static bool Accepts(DWORD type) { return type == OBJ_PEN || type == OBJ_EXTPEN; }
  explicit PenObj(DWORD type) : Object(type) {}

  int Style() const { return static_cast<int>(m_style & PS_STYLE_MASK); }
  bool IsNull() const { return Style() == PS_NULL; }
  // One pixel wide whatever the mapping: width 0 or 1 cosmetic pens.
  bool IsThin() const { return !m_geometric && m_width <= 1; }

  DWORD m_style = PS_SOLID;  // as given, with end cap and join bits
  int m_width = 0;           // logical units
  COLORREF m_color = 0;
  bool m_geometric = false;
  bool m_dcPen = false;  // the DC_PEN stock pen: the colour is the DC's
  std::vector<DWORD> m_userStyle;
};

class BrushObj : public Object {
 public:
  static bool Accepts(DWORD type) { return type == OBJ_BRUSH; }
  BrushObj() : Object(OBJ_BRUSH) {}

  bool IsNull() const { return m_style == BS_NULL; }

  UINT m_style = BS_SOLID;
  COLORREF m_color = 0;
  int m_hatch = 0;
  std::shared_ptr<CSurface> m_pattern;  // pattern brushes own a copy of the bitmap
  bool m_monoPattern = false;           // 1-bit patterns take the DC's text and background colours
  bool m_dcBrush = false;               // the DC_BRUSH stock brush: the colour is the DC's
};

class BitmapObj : public Object {
 public:
  static bool Accepts(DWORD type) { return type == OBJ_BITMAP; }
  BitmapObj(int width, int height, int bitsPixel)
      : Object(OBJ_BITMAP), m_surface(std::make_unique<CSurface>(width, height)), m_bitsPixel(bitsPixel) {}
  BitmapObj(std::unique_ptr<CSurface> surface, int bitsPixel)
      : Object(OBJ_BITMAP), m_surface(std::move(surface)), m_bitsPixel(bitsPixel) {}

  bool IsMono() const { return m_bitsPixel == 1; }

  std::unique_ptr<CSurface> m_surface;
  int m_bitsPixel;                 // 1 (black and white) or 32
  bool m_dibSection = false;
  const void* m_selectedIn = nullptr;  // the memory DC it is selected into (one at a time)
};

// Pixel <-> COLORREF: surfaces hold 0x00RRGGBB, COLORREF is 0x00BBGGRR.
inline std::uint32_t ToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(std::uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

}  // namespace gdi
