// Rectangles and regions filled with brushes or raster operations, the 3-D edges and frame
// controls of the classic look, gradients and single pixels.
#include <algorithm>
#include <cmath>

#include "paint.h"
#include "record.h"

using namespace gdi;

namespace {

DcObj* Dc(HDC hdc) { return Lookup<DcObj>(hdc); }

// FillRect and friends also take a system colour index plus one in place of a brush.
BrushObj* Brush(HBRUSH brush) {
  auto value = reinterpret_cast<std::uintptr_t>(brush);
  // The values 1 to COLOR_MENUBAR + 1 are colour indexes, not handles: COLOR_WINDOW + 1 is 6 and
  // selects system colour 5. Zero skips this branch, because it stands for no colour.
  if (value > 0 && value <= COLOR_MENUBAR + 1) return Lookup<BrushObj>(GetSysColorBrush(static_cast<int>(value - 1)));
  return Lookup<BrushObj>(brush);
}

RECT Target(DcObj& dc, const RECT& rc) { return dc.ToTargetRect(rc.left, rc.top, rc.right, rc.bottom); }

// A logical region in target coordinates.
Region TargetRegion(DcObj& dc, const Region& rgn) {
  // Without scaling the mapping is a plain shift, so the whole region moves by wherever logical
  // (0, 0) lands. A window origin of 10 and a target origin of 30 give a shift of 20.
  if (!dc.IsScaled()) {
    Region out = rgn;
    POINT o = dc.ToTarget(0, 0);
    out.Offset(o.x, o.y);
    return out;
  }
  Region out;
  for (const RECT& rc : rgn.Rects()) out.Union(Region(dc.ToTargetRect(rc.left, rc.top, rc.right, rc.bottom)));
  return out;
}

// Draws a ring one pixel wide on the sides asked for. Top and left stop one pixel short while
// bottom and right run the full length, so the top-right and bottom-left corners take the
// bottomRight colour. On a 10 by 10 rectangle the top line covers x 0 to 8 and the right line y 0
// to 9.
void FillFrame(DcObj& dc, const RECT& rc, COLORREF topLeft, COLORREF bottomRight, UINT sides) {
  if (sides & BF_TOP) FillSolid(dc, RECT{rc.left, rc.top, rc.right - 1, rc.top + 1}, topLeft);
  if (sides & BF_LEFT) FillSolid(dc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom - 1}, topLeft);
  if (sides & BF_BOTTOM) FillSolid(dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, bottomRight);
  if (sides & BF_RIGHT) FillSolid(dc, RECT{rc.right - 1, rc.top, rc.right, rc.bottom}, bottomRight);
}

// Moves in only the sides that were drawn, so the next layer or the middle reaches right up to a
// side without an edge.
void Inset(RECT& rc, UINT sides) {
  if (sides & BF_LEFT) ++rc.left;
  if (sides & BF_TOP) ++rc.top;
  if (sides & BF_RIGHT) --rc.right;
  if (sides & BF_BOTTOM) --rc.bottom;
}

struct EdgeColors {
  int topLeft, bottomRight;
};

// Classic bevel colours per layer; the soft style lightens the outer top-left of a raised edge.
EdgeColors OuterColors(UINT edge, UINT flags) {
  // The order decides: mono wins over flat, and flat over the bevel colours. An edge without
  // BDR_RAISEDOUTER is taken as sunken, since DrawEdge asks only when an outer bit is set.
  if (flags & BF_MONO) return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
  if (flags & BF_FLAT) return {COLOR_BTNSHADOW, COLOR_BTNSHADOW};
  if (edge & BDR_RAISEDOUTER) return {(flags & BF_SOFT) ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
  return {(flags & BF_SOFT) ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
}

EdgeColors InnerColors(UINT edge, UINT flags) {
  if (flags & BF_MONO) return {COLOR_WINDOW, COLOR_WINDOW};
  if (flags & BF_FLAT) return {COLOR_BTNFACE, COLOR_BTNFACE};
  if (edge & BDR_RAISEDINNER) return {(flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
  return {(flags & BF_SOFT) ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

// Filled triangles for frame-control glyphs; `dir` 0 up, 1 down, 2 left, 3 right.
void Triangle(DcObj& dc, int cx, int cy, int size, int dir, COLORREF color) {
  // Each step draws a line one pixel thick and 2 * i + 1 long, from the tip to the base. Size 3
  // gives lengths 1, 3 and 5; pointing up with cy = 10, they lie on rows 9, 10 and 11.
  for (int i = 0; i < size; ++i) {
    int half = i;
    switch (dir) {
      case 0: FillSolid(dc, RECT{cx - half, cy - size / 2 + i, cx + half + 1, cy - size / 2 + i + 1}, color); break;
      case 1: FillSolid(dc, RECT{cx - half, cy + size / 2 - i, cx + half + 1, cy + size / 2 - i + 1}, color); break;
      case 2: FillSolid(dc, RECT{cx - size / 2 + i, cy - half, cx - size / 2 + i + 1, cy + half + 1}, color); break;
      default: FillSolid(dc, RECT{cx + size / 2 - i, cy - half, cx + size / 2 - i + 1, cy + half + 1}, color); break;
    }
  }
}

void Cross(DcObj& dc, const RECT& rc, COLORREF color) {
  int size = std::min(rc.right - rc.left, rc.bottom - rc.top) / 2;
  int x0 = (rc.left + rc.right - size) / 2, y0 = (rc.top + rc.bottom - size) / 2;
  for (int i = 0; i < size; ++i) {
    FillSolid(dc, RECT{x0 + i, y0 + i, x0 + i + 2, y0 + i + 1}, color);
    FillSolid(dc, RECT{x0 + size - i - 2, y0 + i, x0 + size - i, y0 + i + 1}, color);
  }
}

void CheckMark(DcObj& dc, const RECT& rc, COLORREF color) {
  int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
  // Three columns step down, then four step up, each three pixels tall, so the mark is seven
  // pixels wide whatever the size of rc. The columns at cx - 1 and cx both start at cy + 1 and
  // form the turn.
  for (int i = 0; i < 3; ++i) FillSolid(dc, RECT{cx - 3 + i, cy - 1 + i, cx - 2 + i, cy + 2 + i}, color);
  for (int i = 0; i < 4; ++i) FillSolid(dc, RECT{cx + i, cy + 1 - i, cx + 1 + i, cy + 4 - i}, color);
}

// rc is in logical units and comes back as the room left for the glyph. Both edge styles have two
// layers, so BF_ADJUST takes 2 from each side: 0,0,16,16 becomes 2,2,14,14. Only a pushed button
// then moves it by 1,1, so that the glyph follows the press; a checked one is just sunken.
void PushButton(HDC hdc, DcObj& dc, RECT& rc, UINT state) {
  UINT edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
  UINT flags = BF_RECT | BF_MIDDLE | BF_ADJUST | ((state & DFCS_FLAT) ? BF_FLAT : 0) | ((state & DFCS_MONO) ? BF_MONO : 0);
  DrawEdge(hdc, &rc, edge, flags);
  if (state & DFCS_PUSHED) OffsetRect(&rc, 1, 1);
}

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DcObj* dc = Dc(hdc);
  BrushObj* b = Brush(brush);
  if (!dc || !rect || !b) return FALSE;
  Record(*dc, "FillRect", {rect->left, rect->top, rect->right, rect->bottom});
  PatRect(*dc, Target(*dc, *rect), b, PATCOPY);
  return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DcObj* dc = Dc(hdc);
  BrushObj* b = Brush(brush);
  if (!dc || !rect || !b) return FALSE;
  Record(*dc, "FrameRect", {rect->left, rect->top, rect->right, rect->bottom});
  RECT rc = Target(*dc, *rect);
  if (rc.right <= rc.left || rc.bottom <= rc.top) return TRUE;
  // The frame is one target pixel thick at any scale. Top and bottom take the full width and the
  // sides leave those rows out, so the corners are not painted twice.
  PatRect(*dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, b, PATCOPY);
  PatRect(*dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, b, PATCOPY);
  PatRect(*dc, RECT{rc.left, rc.top + 1, rc.left + 1, rc.bottom - 1}, b, PATCOPY);
  PatRect(*dc, RECT{rc.right - 1, rc.top + 1, rc.right, rc.bottom - 1}, b, PATCOPY);
  return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  DcObj* dc = Dc(hdc);
  if (!dc || !rect) return FALSE;
  Record(*dc, "InvertRect", {rect->left, rect->top, rect->right, rect->bottom});
  PatRect(*dc, Target(*dc, *rect), nullptr, DSTINVERT);
  return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  DcObj* dc = Dc(hdc);
  if (!dc || RopUsesSource(rop)) return FALSE;
  Record(*dc, "PatBlt", {x, y, width, height}, rop);
  // A negative width or height works because the corners get sorted: x = 10 with width -4 covers 6
  // to 10.
  PatRect(*dc, dc->ToTargetRect(x, y, x + width, y + height), nullptr, rop);
  return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  DcObj* dc = Dc(hdc);
  auto* region = Lookup<RegionObj>(rgn);
  BrushObj* b = Brush(brush);
  if (!dc || !region || !b) return FALSE;
  for (const RECT& rc : TargetRegion(*dc, region->m_rgn).Rects()) PatRect(*dc, rc, b, PATCOPY);
  return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
  DcObj* dc = Dc(hdc);
  return dc ? FillRgn(hdc, rgn, static_cast<HBRUSH>(dc->st.brush->Handle())) : FALSE;
}

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height) {
  DcObj* dc = Dc(hdc);
  auto* region = Lookup<RegionObj>(rgn);
  BrushObj* b = Brush(brush);
  if (!dc || !region || !b || width < 0 || height < 0) return FALSE;
  const Region& outer = region->m_rgn;
  Region inner = outer;
  const POINT shifts[] = {{width, 0}, {-width, 0}, {0, height}, {0, -height}};
  // A point stays in inner only if the points width to its left and right and height above and
  // below it are in the region too. For a 10 by 10 square with width 1 and height 2, inner is 8 by
  // 6 and the frame has 100 - 48 = 52 pixels.
  for (POINT s : shifts) {
    Region moved = outer;
    moved.Offset(s.x, s.y);
    inner.Intersect(moved);
  }
  Region frame = outer;
  frame.Subtract(inner);
  for (const RECT& rc : TargetRegion(*dc, frame).Rects()) PatRect(*dc, rc, b, PATCOPY);
  return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
  DcObj* dc = Dc(hdc);
  auto* region = Lookup<RegionObj>(rgn);
  if (!dc || !region) return FALSE;
  RopRegion(*dc, TargetRegion(*dc, region->m_rgn), R2_NOT, 0);
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  DcObj* dc = Dc(hdc);
  if (!dc || !rect) return FALSE;
  Record(*dc, "FocusRect", {rect->left, rect->top, rect->right, rect->bottom});
  RECT rc = Target(*dc, *rect);
  if (!dc->IsRaster() || rc.right <= rc.left || rc.bottom <= rc.top) return TRUE;
  // Every other pixel of the frame, inverted: drawing it again takes it away.
  POINT o = dc->Origin();
  Region frame(rc);
  frame.Subtract(RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1});
  dc->BeginPixels();
  for (const RECT& part : frame.Rects()) {
    ForEachClippedSpan(*dc, part, [&](std::uint32_t* row, int l, int r, int y) {
      for (int x = l; x < r; ++x) {
        // The parity counts from the DC's origin, not the surface's, so the dots depend on the
        // position inside the DC. The XOR leaves the top byte of the pixel alone.
        if (((x - o.x + y - o.y) & 1) == 0) row[x] ^= 0xFFFFFF;
      }
    });
  }
  dc->EndPixels();
  return TRUE;
}

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
  DcObj* dc = Dc(hdc);
  if (!dc || !rect) return FALSE;
  Record(*dc, "Edge", {rect->left, rect->top, rect->right, rect->bottom}, edge);
  RECT rc = Target(*dc, *rect);
  UINT sides = flags & BF_RECT;
  // Layers go from the outside in, each on the rectangle that Inset left behind. EDGE_RAISED has
  // an outer and an inner bit, so it runs both blocks.
  if (edge & BDR_OUTER) {
    EdgeColors c = OuterColors(edge, flags);
    FillFrame(*dc, rc, GetSysColor(c.topLeft), GetSysColor(c.bottomRight), sides);
    Inset(rc, sides);
  }
  if (edge & BDR_INNER) {
    EdgeColors c = InnerColors(edge, flags);
    FillFrame(*dc, rc, GetSysColor(c.topLeft), GetSysColor(c.bottomRight), sides);
    Inset(rc, sides);
  }
  if (flags & BF_MIDDLE) FillSolid(*dc, rc, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
  if (flags & BF_ADJUST) {
    // The caller's rectangle shrinks by one unit per layer, on the requested sides only:
    // EDGE_SUNKEN with BF_LEFT alone adds 2 to left and leaves the rest.
    int layers = ((edge & BDR_OUTER) ? 1 : 0) + ((edge & BDR_INNER) ? 1 : 0);
    if (sides & BF_LEFT) rect->left += layers;
    if (sides & BF_TOP) rect->top += layers;
    if (sides & BF_RIGHT) rect->right -= layers;
    if (sides & BF_BOTTOM) rect->bottom -= layers;
  }
  return TRUE;
}

BOOL DrawFrameControl(HDC hdc, RECT* rect, UINT type, UINT state) {
  DcObj* dc = Dc(hdc);
  if (!dc || !rect) return FALSE;
  // PushButton and DrawEdge shrink the rectangle they are given; a copy leaves the caller's
  // unchanged.
  RECT logical = *rect;
  COLORREF glyph = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  UINT kind = state & 0xFF;
  switch (type) {
    case DFC_SCROLL: {
      PushButton(hdc, *dc, logical, state);
      RECT rc = Target(*dc, logical);
      // The arrow is a third of the shorter side and at least 2 deep. A 16 by 16 unscaled button
      // has 12 pixels left inside its edges, which gives 4 lines.
      int size = std::max(2, std::min(rc.right - rc.left, rc.bottom - rc.top) / 3);
      int cx = (rc.left + rc.right - 1) / 2, cy = (rc.top + rc.bottom - 1) / 2;
      static const int kDir[] = {0, 1, 2, 3, 1, 1};
      Triangle(*dc, cx, cy, size, kind < 6 ? kDir[kind] : 1, glyph);
      return TRUE;
    }
    case DFC_CAPTION: {
      PushButton(hdc, *dc, logical, state);
      RECT rc = Target(*dc, logical);
      if (kind == DFCS_CAPTIONCLOSE) Cross(*dc, rc, glyph);
      if (kind == DFCS_CAPTIONMIN) FillSolid(*dc, RECT{rc.left + 3, rc.bottom - 5, rc.right - 5, rc.bottom - 3}, glyph);
      return TRUE;
    }
    case DFC_BUTTON: {
      if (kind & DFCS_BUTTONPUSH) {
        PushButton(hdc, *dc, logical, state);
        return TRUE;
      }
      DrawEdge(hdc, &logical, EDGE_SUNKEN, BF_RECT | BF_ADJUST | ((state & DFCS_FLAT) ? BF_FLAT : 0));
      RECT rc = Target(*dc, logical);
      FillSolid(*dc, rc, GetSysColor((state & (DFCS_INACTIVE | DFCS_PUSHED)) ? COLOR_BTNFACE : COLOR_WINDOW));
      if (state & DFCS_CHECKED) {
        if (kind & DFCS_BUTTONRADIO) {
          int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
          // Two crossed bars, 4 by 2 and 2 by 4, make a 4 by 4 dot without its corners.
          FillSolid(*dc, RECT{cx - 2, cy - 1, cx + 2, cy + 1}, glyph);
          FillSolid(*dc, RECT{cx - 1, cy - 2, cx + 1, cy + 2}, glyph);
        } else {
          CheckMark(*dc, rc, glyph);
        }
      }
      return TRUE;
    }
    case DFC_MENU: {
      RECT rc = Target(*dc, logical);
      if (kind == DFCS_MENUCHECK) CheckMark(*dc, rc, glyph);
      if (kind == DFCS_MENUARROW) {
        Triangle(*dc, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2,
                 std::max(2, (rc.bottom - rc.top) / 3), 3, glyph);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

BOOL GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode) {
  DcObj* dc = Dc(hdc);
  if (!dc || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) return FALSE;
  auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  bool horizontal = mode == GRADIENT_FILL_RECT_H;
  for (ULONG m = 0; m < meshCount; ++m) {
    // The indexes are checked as each rectangle is reached, so a bad one ends the call with FALSE
    // after the earlier rectangles have been painted.
    if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount) return FALSE;
    TRIVERTEX a = vertices[rects[m].UpperLeft], b = vertices[rects[m].LowerRight];
    // The colour runs from vertex a's side to vertex b's side, whichever way round they lie.
    bool flip = horizontal ? a.x > b.x : a.y > b.y;
    if (flip) std::swap(a, b);
    RECT rc = dc->ToTargetRect(a.x, a.y, b.x, b.y);
    int steps = horizontal ? rc.right - rc.left : rc.bottom - rc.top;
    for (int i = 0; i < steps; ++i) {
      // Only the high byte of a channel counts, and the last line stops one step short of b's
      // colour: red from 0 to 0xFF00 over 4 lines gives 0, 63, 127 and 191. With no steps the loop
      // does not run, so nothing is divided by zero.
      auto mix = [&](COLOR16 c1, COLOR16 c2) { return static_cast<BYTE>(((c1 >> 8) * (steps - i) + (c2 >> 8) * i) / steps); };
      COLORREF color = RGB(mix(a.Red, b.Red), mix(a.Green, b.Green), mix(a.Blue, b.Blue));
      RECT line = horizontal ? RECT{rc.left + i, rc.top, rc.left + i + 1, rc.bottom}
                             : RECT{rc.left, rc.top + i, rc.right, rc.top + i + 1};
      FillSolid(*dc, line, color);
    }
  }
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DcObj* dc = Dc(hdc);
  if (!dc) return CLR_INVALID;
  Record(*dc, "Pixel", {x, y}, color & 0xFFFFFF);
  POINT p = dc->ToTarget(x, y);
  if (!dc->Clip().Contains(p.x, p.y)) return CLR_INVALID;
  FillSolid(*dc, RECT{p.x, p.y, p.x + 1, p.y + 1}, color & 0xFFFFFF);
  // Masking to 24 bits keeps the result apart from CLR_INVALID, which is all ones; SetPixelV
  // depends on that to tell success from failure.
  return color & 0xFFFFFF;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  DcObj* dc = Dc(hdc);
  if (!dc || !dc->Surface()) return CLR_INVALID;
  POINT p = dc->ToTarget(x, y);
  if (!dc->Clip().Contains(p.x, p.y)) return CLR_INVALID;
  // Drawing that Cairo still holds back must reach the pixels before one is read. Nothing is
  // written here, so no EndPixels follows.
  dc->BeginPixels();
  return dc->Surface()->GetPixel(p.x, p.y);
}
