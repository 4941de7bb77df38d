// Lines and filled shapes. Coordinates are mapped to the target first; each shape then gives
// its interior and its outline as paths and paint.cpp applies the pen, brush and ROP2.
#include <algorithm>
#include <cmath>
#include <vector>

#include "paint.h"
#include "record.h"

using namespace gdi;

namespace {

DcObj* Dc(HDC hdc) { return Lookup<DcObj>(hdc); }

std::vector<POINT> ToTarget(DcObj& dc, const POINT* points, int count) {
  std::vector<POINT> out(count);
  // Unscaled, every point moves by the same offset (a curve's 100,000 strokes in one call): the
  // offset is taken once.
  const DcState& st = dc.st;
  if (st.mapMode == MM_TEXT || (st.viewportExt.cx == st.windowExt.cx && st.viewportExt.cy == st.windowExt.cy)) {
    const POINT at = dc.ToTarget(0, 0);
    for (int i = 0; i < count; ++i) out[i] = POINT{points[i].x + at.x, points[i].y + at.y};
    return out;
  }
  for (int i = 0; i < count; ++i) out[i] = dc.ToTarget(points[i].x, points[i].y);
  return out;
}

void AddPolyline(cairo_t* cr, const POINT* pts, int count, double off, bool closed) {
  if (count < 1) return;
  cairo_move_to(cr, pts[0].x + off, pts[0].y + off);
  for (int i = 1; i < count; ++i) cairo_line_to(cr, pts[i].x + off, pts[i].y + off);
  if (closed) cairo_close_path(cr);
}

// Lines: the one-pixel pen goes straight to the pixels; other pens are stroked paths.
BOOL DrawLines(DcObj& dc, const std::vector<POINT>& pts, const std::vector<int>& counts) {
  if (dc.IsRaster() && dc.st.pen->IsThin()) {
    ThinPolylines(dc, pts.data(), counts);
    return TRUE;
  }
  OutlinePath outline = [&](cairo_t* cr, double off) {
    const POINT* p = pts.data();
    for (int n : counts) {
      AddPolyline(cr, p, n, off, false);
      p += n;
    }
  };
  return PaintShape(dc, nullptr, &outline);
}

// The box a pen outlines: PS_INSIDEFRAME keeps wide pens inside the rectangle.
RECT OutlineBox(DcObj& dc, RECT rc) {
  const PenObj& pen = *dc.st.pen;
  if (pen.Style() == PS_INSIDEFRAME && !pen.IsThin()) {
    int half = static_cast<int>(pen.m_width * (dc.IsScaled() ? std::abs(dc.ScaleX()) : 1.0) / 2);
    rc.left += half;
    rc.top += half;
    rc.right -= half;
    rc.bottom -= half;
  }
  return rc;
}

bool CanFillDirect(DcObj& dc) {
  const PenObj& pen = *dc.st.pen;
  const BrushObj& brush = *dc.st.brush;
  return dc.IsRaster() && dc.st.rop2 == R2_COPYPEN && (brush.IsNull() || brush.m_style == BS_SOLID) &&
         (pen.IsNull() || (pen.IsThin() && pen.Style() == PS_SOLID));
}

enum class ArcKind { Arc, Pie, Chord };

BOOL DrawArc(HDC hdc, ArcKind kind, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  static const char* const kNames[] = {"Arc", "Pie", "Chord"};
  Record(*dc, kNames[static_cast<int>(kind)], {left, top, right, bottom, xs, ys, xe, ye});
  RECT rc = dc->ToTargetRect(left, top, right, bottom);
  if (rc.right - rc.left < 2 || rc.bottom - rc.top < 2) return TRUE;
  POINT s = dc->ToTarget(xs, ys), e = dc->ToTarget(xe, ye);
  bool ccw = dc->st.arcDirection == AD_COUNTERCLOCKWISE;
  // On a y-down surface, counter-clockwise on screen runs towards smaller angles.
  // pointOff places the start and end points in the same coordinates as the box.
  auto path = [=](cairo_t* cr, double l, double t, double r, double b, double pointOff) {
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    double a1 = std::atan2((s.y + pointOff - cy) / ry, (s.x + pointOff - cx) / rx);
    double a2 = std::atan2((e.y + pointOff - cy) / ry, (e.x + pointOff - cx) / rx);
    if (std::abs(a1 - a2) < 1e-9) a2 = ccw ? a1 - 2 * M_PI : a1 + 2 * M_PI;
    if (kind == ArcKind::Pie) {
      cairo_move_to(cr, cx, cy);
    } else {
      cairo_new_sub_path(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    if (ccw) {
      cairo_arc_negative(cr, 0, 0, 1, a1, a2);
    } else {
      cairo_arc(cr, 0, 0, 1, a1, a2);
    }
    cairo_restore(cr);
    if (kind != ArcKind::Arc) cairo_close_path(cr);
  };
  RECT box = OutlineBox(*dc, rc);
  OutlinePath outline = [=](cairo_t* cr, double off) {
    path(cr, box.left + off, box.top + off, box.right - 1 + off, box.bottom - 1 + off, off);
  };
  FillPath fill = [=](cairo_t* cr) { path(cr, rc.left + 0.5, rc.top + 0.5, rc.right - 0.5, rc.bottom - 0.5, 0.5); };
  return PaintShape(*dc, kind == ArcKind::Arc ? nullptr : &fill, &outline);
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.pos;
  dc->st.pos = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  Record(*dc, "Line", {dc->st.pos.x, dc->st.pos.y, x, y});
  std::vector<POINT> pts{dc->ToTarget(dc->st.pos.x, dc->st.pos.y), dc->ToTarget(x, y)};
  dc->st.pos = POINT{x, y};
  return DrawLines(*dc, pts, {2});
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* pos) {
  DcObj* dc = Dc(hdc);
  if (!dc || !pos) return FALSE;
  *pos = dc->st.pos;
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  DcObj* dc = Dc(hdc);
  if (!dc || !points || count < 2) return FALSE;
  if (dc->m_pRecords) Record(*dc, "Polyline", Coords(points, count));
  return DrawLines(*dc, ToTarget(*dc, points, count), {count});
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
  DcObj* dc = Dc(hdc);
  if (!dc || !points || count == 0) return FALSE;
  if (dc->m_pRecords) {
    std::vector<int> coords{dc->st.pos.x, dc->st.pos.y};
    for (int v : Coords(points, static_cast<int>(count))) coords.push_back(v);
    Record(*dc, "Polyline", coords);
  }
  std::vector<POINT> pts{dc->ToTarget(dc->st.pos.x, dc->st.pos.y)};
  for (DWORD i = 0; i < count; ++i) pts.push_back(dc->ToTarget(points[i].x, points[i].y));
  dc->st.pos = points[count - 1];
  return DrawLines(*dc, pts, {static_cast<int>(pts.size())});
}

BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines) {
  DcObj* dc = Dc(hdc);
  if (!dc || !points || !counts) return FALSE;
  std::vector<int> sizes;
  int total = 0;
  for (DWORD i = 0; i < polylines; ++i) {
    if (counts[i] < 2) return FALSE;
    sizes.push_back(static_cast<int>(counts[i]));
    total += static_cast<int>(counts[i]);
  }
  if (dc->m_pRecords) Record(*dc, "PolyPolyline", Coords(points, total));
  return DrawLines(*dc, ToTarget(*dc, points, total), sizes);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  Record(*dc, "Rectangle", {left, top, right, bottom});
  RECT rc = dc->ToTargetRect(left, top, right, bottom);
  if (rc.right - rc.left < 1 || rc.bottom - rc.top < 1) return TRUE;
  // The interior stops one pixel short of the right and bottom edges; the pen frames the rest.
  RECT inner{rc.left, rc.top, rc.right - 1, rc.bottom - 1};
  if (CanFillDirect(*dc)) {
    // Two pixels wide or high or less, the pen's frame covers the whole rectangle: one fill (the
    // many one-pixel columns of a chart with every bar in view).
    if (!dc->st.pen->IsNull() && (rc.right - rc.left <= 2 || rc.bottom - rc.top <= 2)) {
      FillSolid(*dc, rc, dc->PenColor());
      return TRUE;
    }
    if (!dc->st.brush->IsNull()) FillSolid(*dc, inner, dc->BrushColor());
    if (!dc->st.pen->IsNull()) {
      COLORREF pen = dc->PenColor();
      FillSolid(*dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, pen);
      FillSolid(*dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, pen);
      FillSolid(*dc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom}, pen);
      FillSolid(*dc, RECT{rc.right - 1, rc.top, rc.right, rc.bottom}, pen);
    }
    return TRUE;
  }
  RECT box = OutlineBox(*dc, rc);
  FillPath fill = [=](cairo_t* cr) {
    cairo_rectangle(cr, inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top);
  };
  OutlinePath outline = [=](cairo_t* cr, double off) {
    cairo_rectangle(cr, box.left + off, box.top + off, box.right - box.left - 1, box.bottom - box.top - 1);
  };
  return PaintShape(*dc, &fill, &outline);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  Record(*dc, "RoundRect", {left, top, right, bottom, width, height});
  RECT rc = dc->ToTargetRect(left, top, right, bottom);
  if (rc.right - rc.left < 1 || rc.bottom - rc.top < 1) return TRUE;
  double w = width * std::abs(dc->ScaleX()), h = height * std::abs(dc->ScaleY());
  if (PaintRoundedBox(*dc, rc, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)))) return TRUE;
  RECT box = OutlineBox(*dc, rc);
  FillPath fill = [=](cairo_t* cr) { RoundRectPath(cr, rc.left + 0.5, rc.top + 0.5, rc.right - 0.5, rc.bottom - 0.5, w, h); };
  OutlinePath outline = [=](cairo_t* cr, double off) {
    RoundRectPath(cr, box.left + off, box.top + off, box.right - 1 + off, box.bottom - 1 + off, w, h);
  };
  return PaintShape(*dc, &fill, &outline);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  Record(*dc, "Ellipse", {left, top, right, bottom});
  RECT rc = dc->ToTargetRect(left, top, right, bottom);
  if (rc.right - rc.left < 1 || rc.bottom - rc.top < 1) return TRUE;
  if (PaintRoundedBox(*dc, rc, rc.right - rc.left, rc.bottom - rc.top)) return TRUE;
  RECT box = OutlineBox(*dc, rc);
  FillPath fill = [=](cairo_t* cr) { EllipsePath(cr, rc.left + 0.5, rc.top + 0.5, rc.right - 0.5, rc.bottom - 0.5); };
  OutlinePath outline = [=](cairo_t* cr, double off) {
    if (box.right - box.left <= 1 || box.bottom - box.top <= 1) {
      cairo_rectangle(cr, box.left + off, box.top + off, box.right - box.left - 1, box.bottom - box.top - 1);
      return;
    }
    EllipsePath(cr, box.left + off, box.top + off, box.right - 1 + off, box.bottom - 1 + off);
  };
  return PaintShape(*dc, &fill, &outline);
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  return DrawArc(hdc, ArcKind::Arc, left, top, right, bottom, xs, ys, xe, ye);
}

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  return DrawArc(hdc, ArcKind::Pie, left, top, right, bottom, xs, ys, xe, ye);
}

BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  return DrawArc(hdc, ArcKind::Chord, left, top, right, bottom, xs, ys, xe, ye);
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
  DcObj* dc = Dc(hdc);
  if (!dc || !points || !counts || polygons < 1) return FALSE;
  int total = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  if (dc->m_pRecords) Record(*dc, polygons == 1 ? "Polygon" : "PolyPolygon", Coords(points, total));
  std::vector<POINT> pts = ToTarget(*dc, points, total);
  std::vector<int> sizes(counts, counts + polygons);
  FillPath fill = [&](cairo_t* cr) {
    const POINT* p = pts.data();
    for (int n : sizes) {
      AddPolyline(cr, p, n, 0, true);
      p += n;
    }
  };
  OutlinePath outline = [&](cairo_t* cr, double off) {
    const POINT* p = pts.data();
    for (int n : sizes) {
      AddPolyline(cr, p, n, off, true);
      p += n;
    }
  };
  return PaintShape(*dc, &fill, &outline);
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  INT counts[] = {count};
  return PolyPolygon(hdc, points, counts, 1);
}
