// Regions: creation from rectangles and shapes, set operations, queries.
#include <algorithm>
#include <cstring>

#include "region.h"

using namespace gdi;

namespace {

RegionObj* Rgn(HRGN rgn) { return Lookup<RegionObj>(rgn); }

HRGN Make(Region rgn) { return static_cast<HRGN>(Register(new RegionObj(std::move(rgn)))); }

RECT Normalized(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return Make(Region(Normalized(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  return Make(RoundedBandRegion(Normalized(left, top, right, bottom), width, height));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  RECT rc = Normalized(left, top, right, bottom);
  return Make(RoundedBandRegion(rc, rc.right - rc.left, rc.bottom - rc.top));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
  return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 0) return nullptr;
  if (count < 3) return Make(Region());
  RECT bounds{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < count; ++i) {
    bounds.left = std::min(bounds.left, points[i].x);
    bounds.top = std::min(bounds.top, points[i].y);
    bounds.right = std::max(bounds.right, points[i].x);
    bounds.bottom = std::max(bounds.bottom, points[i].y);
  }
  auto rule = fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
  return Make(Region::FromPath(bounds, rule, [&](cairo_t* cr) {
    cairo_move_to(cr, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
    cairo_close_path(cr);
  }));
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  RegionObj* d = Rgn(dst);
  RegionObj* a = Rgn(src1);
  if (!d || !a) return ERROR;
  if (mode == RGN_COPY) {
    d->m_rgn = a->m_rgn;
    return d->m_rgn.Complexity();
  }
  RegionObj* b = Rgn(src2);
  if (!b) return ERROR;
  Region result = a->m_rgn;
  if (!result.Combine(b->m_rgn, mode)) return ERROR;
  d->m_rgn = std::move(result);
  return d->m_rgn.Complexity();
}

int GetRgnBox(HRGN rgn, RECT* rect) {
  RegionObj* r = Rgn(rgn);
  if (!r || !rect) return ERROR;
  *rect = r->m_rgn.IsEmpty() ? RECT{0, 0, 0, 0} : r->m_rgn.Extents();
  return r->m_rgn.Complexity();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  RegionObj* r = Rgn(rgn);
  if (!r) return ERROR;
  r->m_rgn.Offset(dx, dy);
  return r->m_rgn.Complexity();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  RegionObj* r = Rgn(rgn);
  return r && r->m_rgn.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  RegionObj* r = Rgn(rgn);
  if (!r || !rect) return FALSE;
  return r->m_rgn.Overlaps(Normalized(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  RegionObj* ra = Rgn(a);
  RegionObj* rb = Rgn(b);
  return ra && rb && ra->m_rgn.Equals(rb->m_rgn) ? TRUE : FALSE;
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  RegionObj* r = Rgn(rgn);
  if (!r) return FALSE;
  r->m_rgn = Region(Normalized(left, top, right, bottom));
  return TRUE;
}

DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data) {
  RegionObj* r = Rgn(rgn);
  if (!r) return 0;
  std::vector<RECT> rects = r->m_rgn.Rects();
  DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data || size < needed) return needed;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  data->rdh.rcBound = r->m_rgn.IsEmpty() ? RECT{0, 0, 0, 0} : r->m_rgn.Extents();
  if (!rects.empty()) std::memcpy(reinterpret_cast<char*>(data) + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  return needed;
}
