#include "region.h"

#include <algorithm>
#include <cmath>

namespace gdi {
namespace {

cairo_rectangle_int_t ToCairo(const RECT& rc) {
  return {rc.left, rc.top, std::max(0, rc.right - rc.left), std::max(0, rc.bottom - rc.top)};
}

}  // namespace

Region::Region(const RECT& rc) {
  cairo_rectangle_int_t r = ToCairo(rc);
  m_r = r.width > 0 && r.height > 0 ? cairo_region_create_rectangle(&r) : cairo_region_create();
}

Region& Region::operator=(const Region& other) {
  if (this != &other) {
    cairo_region_t* copy = cairo_region_copy(other.m_r);
    cairo_region_destroy(m_r);
    m_r = copy;
  }
  return *this;
}

Region Region::Everything() {
  constexpr int kFar = 1 << 28;
  return Region(RECT{-kFar, -kFar, kFar, kFar});
}

int Region::Complexity() const {
  int n = Count();
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::Extents() const {
  cairo_rectangle_int_t r;
  cairo_region_get_extents(m_r, &r);
  return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

RECT Region::RectAt(int i) const {
  cairo_rectangle_int_t r;
  cairo_region_get_rectangle(m_r, i, &r);
  return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

std::vector<RECT> Region::Rects() const {
  std::vector<RECT> rects(Count());
  for (int i = 0; i < static_cast<int>(rects.size()); ++i) rects[i] = RectAt(i);
  return rects;
}

bool Region::Overlaps(const RECT& rc) const {
  cairo_rectangle_int_t r = ToCairo(rc);
  if (r.width <= 0 || r.height <= 0) return false;
  return cairo_region_contains_rectangle(m_r, &r) != CAIRO_REGION_OVERLAP_OUT;
}

void Region::Intersect(const RECT& rc) {
  cairo_rectangle_int_t r = ToCairo(rc);
  if (r.width <= 0 || r.height <= 0) {
    cairo_region_t* empty = cairo_region_create();
    cairo_region_destroy(m_r);
    m_r = empty;
    return;
  }
  cairo_region_intersect_rectangle(m_r, &r);
}

void Region::Subtract(const RECT& rc) {
  cairo_rectangle_int_t r = ToCairo(rc);
  if (r.width > 0 && r.height > 0) cairo_region_subtract_rectangle(m_r, &r);
}

bool Region::Combine(const Region& other, int mode) {
  switch (mode) {
    case RGN_AND: Intersect(other); return true;
    case RGN_OR: Union(other); return true;
    case RGN_XOR: Xor(other); return true;
    case RGN_DIFF: Subtract(other); return true;
    case RGN_COPY: *this = other; return true;
    default: return false;
  }
}

Region Region::FromMask(const RECT& bounds, cairo_surface_t* mask) {
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  int stride = cairo_image_surface_get_stride(mask);
  int w = cairo_image_surface_get_width(mask), h = cairo_image_surface_get_height(mask);
  std::vector<cairo_rectangle_int_t> spans;
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = data + y * stride;
    for (int x = 0; x < w;) {
      if (!row[x]) { ++x; continue; }
      int start = x;
      while (x < w && row[x]) ++x;
      spans.push_back({bounds.left + start, bounds.top + y, x - start, 1});
    }
  }
  Region result;
  cairo_region_destroy(result.m_r);
  result.m_r = cairo_region_create_rectangles(spans.data(), static_cast<int>(spans.size()));
  return result;
}

std::vector<BandRow> RoundedBandRows(const RECT& box, int cornerWidth, int cornerHeight) {
  std::vector<BandRow> rows;
  int w = box.right - box.left, h = box.bottom - box.top;
  if (w <= 0 || h <= 0) return rows;
  double a = (w - 1) / 2.0, b = (h - 1) / 2.0;
  double cx = box.left + a, cy = box.top + b;
  int twiceCx = box.left + box.right - 1;
  double ra = std::max(0, std::min(cornerWidth, w) - 1) / 2.0;
  double rb = std::max(0, std::min(cornerHeight, h) - 1) / 2.0;
  // Half the width of the shape at a vertical distance d from its centre; -1 beyond it.
  auto half = [&](double d) {
    if (d > b + 1e-9) return -1.0;
    double straight = b - rb;
    if (rb <= 0 || d <= straight) return a;
    double t = std::min(1.0, (d - straight) / rb);
    return (a - ra) + ra * std::sqrt(1 - t * t);
  };
  constexpr double kEps = 1e-9;
  for (int y = box.top; y < box.bottom; ++y) {
    // A row holds the outline where the curve crosses its band [d - 0.5, d + 0.5].
    double d = std::abs(y - cy);
    int outerR = static_cast<int>(std::floor(cx + half(std::max(d - 0.5, 0.0)) + kEps));
    int outerL = twiceCx - outerR;
    double inner = d + 0.5 <= b + kEps ? half(d + 0.5) : -1;
    BandRow row{y, outerL, outerR, outerR + 1, outerR};
    if (inner >= 0) {
      int innerR = static_cast<int>(std::floor(cx + inner + kEps));
      int start = std::min(innerR + 1, outerR);
      if (twiceCx - start + 1 < start) row = BandRow{y, outerL, twiceCx - start, start, outerR};
    }
    rows.push_back(row);
  }
  return rows;
}

Region RoundedBandRegion(const RECT& box, int cornerWidth, int cornerHeight) {
  std::vector<cairo_rectangle_int_t> spans;
  for (const BandRow& r : RoundedBandRows(box, cornerWidth, cornerHeight)) {
    spans.push_back({r.left0, r.y, std::max(r.left1, r.right1) - r.left0 + 1, 1});
  }
  Region result;
  cairo_region_destroy(result.m_r);
  result.m_r = cairo_region_create_rectangles(spans.data(), static_cast<int>(spans.size()));
  return result;
}

void EllipsePath(cairo_t* cr, double left, double top, double right, double bottom) {
  double rx = (right - left) / 2, ry = (bottom - top) / 2;
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, left + rx, top + ry);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, double left, double top, double right, double bottom, double width, double height) {
  double rx = std::min(std::abs(width) / 2, (right - left) / 2);
  double ry = std::min(std::abs(height) / 2, (bottom - top) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    return;
  }
  struct Corner { double cx, cy, from; };
  const Corner corners[] = {{right - rx, top + ry, -M_PI / 2}, {right - rx, bottom - ry, 0},
                            {left + rx, bottom - ry, M_PI / 2}, {left + rx, top + ry, M_PI}};
  cairo_new_sub_path(cr);
  for (const Corner& c : corners) {
    cairo_save(cr);
    cairo_translate(cr, c.cx, c.cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, c.from, c.from + M_PI / 2);
    cairo_restore(cr);
  }
  cairo_close_path(cr);
}

}  // namespace gdi
