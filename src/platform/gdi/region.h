// A set of pixels as non-overlapping rectangles: the data behind HRGN, clip regions and the
// rasterised shapes (ellipses, round rectangles, polygons) regions can be made of.
#pragma once

#include <cairo.h>

#include <vector>

#include "handles.h"

namespace gdi {

class Region {
 public:
  Region() : m_r(cairo_region_create()) {}
  explicit Region(const RECT& rc);
  Region(const Region& other) : m_r(cairo_region_copy(other.m_r)) {}
  Region(Region&& other) noexcept : m_r(other.m_r) { other.m_r = cairo_region_create(); }
  Region& operator=(const Region& other);
  ~Region() { cairo_region_destroy(m_r); }

  // A huge rectangle standing for "no limit".
  static Region Everything();
  // The pixels a path covers when filled without antialiasing (path in pixel coordinates).
  template <typename BuildPath>
  static Region FromPath(const RECT& bounds, cairo_fill_rule_t rule, BuildPath build);

  bool IsEmpty() const { return cairo_region_is_empty(m_r); }
  int Complexity() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  RECT Extents() const;
  int Count() const { return cairo_region_num_rectangles(m_r); }
  RECT RectAt(int i) const;
  std::vector<RECT> Rects() const;
  bool Contains(int x, int y) const { return cairo_region_contains_point(m_r, x, y); }
  bool Overlaps(const RECT& rc) const;
  bool Equals(const Region& other) const { return cairo_region_equal(m_r, other.m_r); }

  void Intersect(const Region& other) { cairo_region_intersect(m_r, other.m_r); }
  void Intersect(const RECT& rc);
  void Union(const Region& other) { cairo_region_union(m_r, other.m_r); }
  void Subtract(const Region& other) { cairo_region_subtract(m_r, other.m_r); }
  void Subtract(const RECT& rc);
  void Xor(const Region& other) { cairo_region_xor(m_r, other.m_r); }
  void Offset(int dx, int dy) { cairo_region_translate(m_r, dx, dy); }
  // Applies an RGN_* mode with `other` as the second operand; false for unknown modes.
  bool Combine(const Region& other, int mode);

  cairo_region_t* Raw() const { return m_r; }

 private:
  friend Region RoundedBandRegion(const RECT& box, int cornerWidth, int cornerHeight);
  static Region FromMask(const RECT& bounds, cairo_surface_t* mask);
  cairo_region_t* m_r;
};

template <typename BuildPath>
Region Region::FromPath(const RECT& bounds, cairo_fill_rule_t rule, BuildPath build) {
  int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  if (w <= 0 || h <= 0) return Region();
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, rule);
  cairo_translate(cr, -bounds.left, -bounds.top);
  build(cr);
  cairo_fill(cr);
  cairo_destroy(cr);
  Region result = FromMask(bounds, mask);
  cairo_surface_destroy(mask);
  return result;
}

class RegionObj : public Object {
 public:
  static bool Accepts(DWORD type) { return type == OBJ_REGION; }
  RegionObj() : Object(OBJ_REGION) {}
  explicit RegionObj(Region rgn) : Object(OBJ_REGION), m_rgn(std::move(rgn)) {}
  Region m_rgn;
};

// One pixel row of a rounded box: the outline runs at the left and right ends and the interior
// between them (all inclusive; the interior is empty when the runs meet).
struct BandRow {
  int y;
  int left0, left1;
  int right0, right1;
};
// The rows of a box with elliptic corners of the given size (the whole box for an ellipse,
// 0 for square corners), mirror-symmetric both ways, outline 8-connected and one pixel thick.
std::vector<BandRow> RoundedBandRows(const RECT& box, int cornerWidth, int cornerHeight);
// All pixels of such a box as a region.
Region RoundedBandRegion(const RECT& box, int cornerWidth, int cornerHeight);

// Path builders shared by shapes and the regions made of them (pixel-corner coordinates).
void EllipsePath(cairo_t* cr, double left, double top, double right, double bottom);
void RoundRectPath(cairo_t* cr, double left, double top, double right, double bottom, double width, double height);

}  // namespace gdi
