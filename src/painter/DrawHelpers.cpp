#include "DrawHelpers.h"

#include <algorithm>

#include "DcStateGuard.h"
#include "platform/gdi.h"
#include "platform/win.h"

CDrawHelpers CDrawHelpers::m_instance;
int CDrawHelpers::m_bTryInit = 0;
HMODULE CDrawHelpers::m_hMsImgDll = nullptr;
CDrawHelpers::PFN_GradientFill CDrawHelpers::m_pfnFastGradientFill = nullptr;

namespace {

BYTE ClampChannel(double value) {
  if (value <= 0) return 0;
  if (value >= 255) return 255;
  return static_cast<BYTE>(value);  // cut, not rounded
}

template <typename F>
COLORREF PerChannel(COLORREF a, COLORREF b, F f) {
  return RGB(f(GetRValue(a), GetRValue(b)), f(GetGValue(a), GetGValue(b)), f(GetBValue(a), GetBValue(b)));
}

void FillSolid(CDC* dc, const RECT& rect, COLORREF color) {
  CBrush brush(color);
  ::FillRect(dc->GetSafeHdc(), &rect, brush);
}

TRIVERTEX Vertex(LONG x, LONG y, COLORREF color) {
  return TRIVERTEX{x, y, static_cast<COLOR16>(GetRValue(color) << 8), static_cast<COLOR16>(GetGValue(color) << 8),
                   static_cast<COLOR16>(GetBValue(color) << 8), 0};
}

}  // namespace

CDrawHelpers::CDrawHelpers() {
  if (m_bTryInit) return;
  // The gradient primitive is part of the drawing layer here, always present: no separate
  // library to load or free.
  m_pfnFastGradientFill = &::GradientFill;
  m_bTryInit = 1;
}

CDrawHelpers::~CDrawHelpers() = default;

COLORREF CDrawHelpers::LightColor(COLORREF color, int percent) {
  return PerChannel(color, color, [percent](int ch, int) { return ClampChannel(ch + (255 - ch) * percent * 0.01); });
}

COLORREF CDrawHelpers::DarkColor(COLORREF color, int percent) {
  return PerChannel(color, color, [percent](int ch, int) { return ClampChannel(ch * (1 - percent * 0.01)); });
}

COLORREF CDrawHelpers::MixColor(COLORREF a, COLORREF b) {
  return PerChannel(a, b, [](int x, int y) { return static_cast<BYTE>((x + y) / 2); });
}

COLORREF CDrawHelpers::BlendColors(COLORREF a, COLORREF b, float x) {
  return PerChannel(a, b, [x](int ca, int cb) { return ClampChannel(ca * x + cb * (1.0f - x)); });
}

void CDrawHelpers::GradientFill(CDC* dc, RECT* rect, COLORREF from, COLORREF to, int horizontal) {
  if (!dc || !rect || ::IsRectEmpty(rect)) return;
  if (from == to || IsLowResolution(dc->GetSafeHdc())) {
    FillSolid(dc, *rect, from);
    return;
  }
  if (m_pfnFastGradientFill)
    GradientFillFast(dc, rect, from, to, horizontal);
  else
    GradientFillSlow(dc, rect, from, to, horizontal);
}

BOOL CDrawHelpers::GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount,
                                ULONG mode) {
  if (!m_pfnFastGradientFill) return FALSE;
  return m_pfnFastGradientFill(hdc, vertices, vertexCount, mesh, meshCount, mode);
}

void CDrawHelpers::GradientFillFast(CDC* dc, RECT* rect, COLORREF from, COLORREF to, int horizontal) {
  TRIVERTEX vertices[2] = {Vertex(rect->left, rect->top, from), Vertex(rect->right, rect->bottom, to)};
  GRADIENT_RECT span{0, 1};
  GradientFill(dc->GetSafeHdc(), vertices, 2, &span, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

void CDrawHelpers::GradientFillSlow(CDC* dc, RECT* rect, COLORREF from, COLORREF to, int horizontal) {
  // Only the visible part is drawn, one line at a time.
  CRect area(*rect), clip;
  if (dc->GetClipBox(&clip) != ERROR && !clip.IsRectEmpty() && !area.IntersectRect(&clip, rect)) return;
  if (horizontal) {
    float width = static_cast<float>(std::max<LONG>(1, rect->right - rect->left));
    for (int x = area.left; x < area.right; ++x) {
      COLORREF color = BlendColors(from, to, 1.0f - static_cast<float>(x - rect->left) / width);
      FillSolid(dc, RECT{x, area.top, x + 1, area.bottom}, color);
    }
    return;
  }
  float height = static_cast<float>(std::max<LONG>(1, rect->bottom - rect->top));
  for (int y = area.top; y < area.bottom; ++y) {
    COLORREF color = BlendColors(from, to, 1.0f - static_cast<float>(y - rect->top) / height);
    FillSolid(dc, RECT{area.left, y, area.right, y + 1}, color);
  }
}

void CDrawHelpers::Triangle(CDC* dc, RECT* rect, COLORREF color, int up) {
  if (!dc || !rect) return;
  // The outline on a 40 x 40 design grid, mapped onto a 9 x 5 pixel box.
  static constexpr POINT kUp[4] = {{20, 0}, {0, 40}, {40, 40}, {20, 0}};
  static constexpr POINT kDown[4] = {{20, 40}, {40, 0}, {0, 0}, {20, 40}};
  const POINT* design = up ? kUp : kDown;
  int cx = (rect->left + rect->right) / 2, cy = (rect->top + rect->bottom) / 2;
  int x0 = cx - 4, y0 = cy - 2;
  POINT points[4];
  for (int i = 0; i < 4; ++i) {
    points[i].x = x0 + static_cast<int>(design[i].x * 8 / 40.0 + 0.5);
    points[i].y = y0 + static_cast<int>(design[i].y * 4 / 40.0 + 0.5);
  }
  CPen pen(PS_SOLID, 1, color);
  CBrush brush(color);
  CDcStateGuard guard(dc);
  dc->SelectObject(static_cast<HGDIOBJ>(pen));
  dc->SelectObject(static_cast<HGDIOBJ>(brush));
  dc->Polygon(points, 4);
}

void CDrawHelpers::ExcludeCorners(CDC* dc, CRect rect) {
  if (!dc) return;
  dc->ExcludeClipRect(rect.left, rect.top, rect.left + 1, rect.top + 1);
  dc->ExcludeClipRect(rect.right - 1, rect.top, rect.right, rect.top + 1);
  dc->ExcludeClipRect(rect.left, rect.bottom - 1, rect.left + 1, rect.bottom + 1);
  dc->ExcludeClipRect(rect.right - 1, rect.bottom - 1, rect.right, rect.bottom + 1);
}

void CDrawHelpers::BlurPoints(CDC* dc, POINT* points, int count) {
  if (!dc || !points) return;
  // A trailing pixel without its offset is left alone: there is nothing to read it from.
  for (int i = 0; i + 1 < count; i += 2) {
    POINT p = points[i], d = points[i + 1];
    COLORREF own = dc->GetPixel(p.x, p.y);
    COLORREF other = dc->GetPixel(p.x + d.x, p.y + d.y);
    if (own == CLR_INVALID || other == CLR_INVALID) continue;
    dc->SetPixel(p.x, p.y, MixColor(own, other));
  }
}

BOOL CDrawHelpers::IsLowResolution(HDC hdc) {
  int bits = 0;
  if (hdc) {
    bits = ::GetDeviceCaps(hdc, BITSPIXEL);
  } else {
    HDC screen = ::GetDC(nullptr);  // the screen's context
    bits = ::GetDeviceCaps(screen, BITSPIXEL);
    ::ReleaseDC(nullptr, screen);
  }
  return bits >= 1 && bits <= 8;
}
