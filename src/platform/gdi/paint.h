// How pens and brushes put pixels down. Windows drawing rules are kept here in one place:
// no antialiasing, one-pixel pens on pixel centres with the last pixel of a line left out,
// styled pens with background-coloured gaps in OPAQUE mode, and raster operations (ROP2 and
// ternary ROPs) applied to the pixels themselves, since Cairo has no XOR. Printer DCs get the
// same shapes as vector paths.
#pragma once

#include <cairo.h>

#include <functional>

#include "dcobj.h"

namespace gdi {

std::uint32_t Rop2(int rop2, std::uint32_t pen, std::uint32_t dst);
std::uint32_t Rop3(DWORD rop, std::uint32_t pattern, std::uint32_t src, std::uint32_t dst);
bool RopUsesSource(DWORD rop);
bool RopUsesPattern(DWORD rop);

// A brush's colour per target pixel (hatches and patterns aligned to the brush origin).
class BrushSource {
 public:
  BrushSource(DcObj& dc, const BrushObj& brush);
  bool IsNull() const { return m_null; }
  bool IsSolid() const { return m_solid; }
  std::uint32_t Solid() const { return m_color; }
  // False where the brush leaves the pixel alone (hatch gaps in TRANSPARENT mode).
  bool At(int x, int y, std::uint32_t* pixel) const;

 private:
  bool m_null = false;
  bool m_solid = true;
  std::uint32_t m_color = 0;
  std::uint32_t m_back = 0;
  bool m_opaque = true;
  int m_hatch = -1;
  const CSurface* m_pattern = nullptr;
  bool m_mono = false;
  std::uint32_t m_fore = 0;
  int m_orgX = 0, m_orgY = 0;
};

// Sets the brush as Cairo's source; false for a null brush.
bool SetBrushSource(DcObj& dc, cairo_t* cr, const BrushObj& brush);

// A shape as paths in target coordinates: the interior (pixel-corner coordinates) and the
// outline, given the offset to pixel centres (0 for the one-pixel rasteriser, 0.5 for strokes).
using FillPath = std::function<void(cairo_t*)>;
using OutlinePath = std::function<void(cairo_t*, double offset)>;

// Fills with the DC's brush and outlines with its pen, under the DC's ROP2.
BOOL PaintShape(DcObj& dc, const FillPath* fill, const OutlinePath* outline);
// Ellipses and round rectangles drawn row by row on raster DCs with a one-pixel solid pen or
// none; false when the pen or target needs the general path.
BOOL PaintRoundedBox(DcObj& dc, const RECT& box, int cornerWidth, int cornerHeight);
// Draws connected lines in target coordinates with the DC's one-pixel pen straight into the
// pixels (raster DCs with a thin pen only); the last point is left out unless `closed`.
void ThinPolyline(DcObj& dc, const POINT* points, int count, bool closed);
// Several open polylines one after another, their points in one array: each drawn as above (a
// dashed pen's pattern starts again with each), in one pass over the pixels.
void ThinPolylines(DcObj& dc, const POINT* points, const std::vector<int>& counts);
// Fills a target rectangle with `brush` (the DC's when NULL) under a ternary ROP that reads no
// source (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS ...).
void PatRect(DcObj& dc, const RECT& rc, const BrushObj* brush, DWORD rop);
// Copies a colour into a target rectangle, clipped; the fast path of fills.
void FillSolid(DcObj& dc, const RECT& rc, COLORREF color);
// Applies a ROP2 with one colour to the pixels of a region (target coordinates).
void RopRegion(DcObj& dc, const Region& rgn, int rop2, COLORREF color);

// Visits every pixel of `rc` that the DC's clip lets through, row by row: fn(row, x0, x1, y).
template <typename Fn>
void ForEachClippedSpan(DcObj& dc, const RECT& rc, Fn fn) {
  CSurface* s = dc.Surface();
  if (!s) return;
  for (const RECT& c : dc.ClipRects()) {
    int l = std::max(rc.left, c.left), r = std::min(rc.right, c.right);
    int t = std::max(rc.top, c.top), b = std::min(rc.bottom, c.bottom);
    if (l >= r || t >= b) continue;
    for (int y = t; y < b; ++y) fn(s->Row(y), l, r, y);
  }
}

}  // namespace gdi
