// Copying pixels between DCs and from DIBs: BitBlt/StretchBlt with ternary raster operations,
// transparent and alpha blits, DIB output and scrolling. Raster targets are written pixel by
// pixel (nearest-neighbour stretching, colour/monochrome conversion as Windows does it);
// printers get the source as an image painted into the page.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imagecodec.h"
#include "paint.h"
#include "record.h"

using namespace gdi;

namespace {

DcObj* Dc(HDC hdc) { return Lookup<DcObj>(hdc); }

enum class Combine { Rop, Transparent, Alpha };

struct BlitOp {
  Combine kind = Combine::Rop;
  DWORD rop = SRCCOPY;
  std::uint32_t key = 0;
  BLENDFUNCTION blend{};
};

struct Source {
  const CSurface* surface = nullptr;
  bool mono = false;
  COLORREF bkColor = RGB(255, 255, 255);  // the source DC's, for colour to monochrome
};

bool IsMonoTarget(const DcObj& dc) {
  return dc.Kind() == DcKind::Memory && dc.st.bitmap && dc.st.bitmap->IsMono();
}

// Converts a source pixel for the destination: monochrome sources take the destination's text
// (black bits) and background (white bits) colours; colour sources going to monochrome turn
// white where they match the source's background colour.
class ColorMap {
 public:
  ColorMap(const DcObj& dst, const Source& src) {
    bool dstMono = IsMonoTarget(dst);
    if (src.mono && !dstMono) {
      m_kind = 1;
      m_fore = ToPixel(dst.st.textColor);
      m_back = ToPixel(dst.st.bkColor);
    } else if (!src.mono && dstMono) {
      m_kind = 2;
      m_back = ToPixel(src.bkColor);
    }
  }
  bool Identity() const { return m_kind == 0; }
  std::uint32_t operator()(std::uint32_t p) const {
    switch (m_kind) {
      case 1: return (p & 0xFFFFFF) ? m_back : m_fore;
      case 2: return (p & 0xFFFFFF) == m_back ? 0xFFFFFF : 0;
      default: return p;
    }
  }

 private:
  int m_kind = 0;
  std::uint32_t m_fore = 0, m_back = 0;
};

std::uint32_t Threshold(std::uint32_t p) {
  int lum = ((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11;
  return lum >= 12750 ? 0xFFFFFF : 0;
}

std::uint32_t Blend(std::uint32_t s, std::uint32_t d, const BLENDFUNCTION& bf) {
  unsigned sca = bf.SourceConstantAlpha;
  unsigned a = (bf.AlphaFormat & AC_SRC_ALPHA) ? (s >> 24) : 255;
  unsigned keep = 255 - a * sca / 255;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    unsigned c = ((s >> shift) & 0xFF) * sca / 255 + ((d >> shift) & 0xFF) * keep / 255;
    out |= std::min(c, 255u) << shift;
  }
  return out;
}

// Maps destination pixel centres to source pixels along one axis.
std::vector<int> AxisMap(int lo, int hi, int d0, int d1, int s0, int s1) {
  std::vector<int> map(std::max(0, hi - lo));
  double scale = double(s1 - s0) / double(d1 - d0);
  for (int i = lo; i < hi; ++i) map[i - lo] = s0 + static_cast<int>(std::floor((i + 0.5 - d0) * scale));
  return map;
}

// The source as an ARGB image for printers (and smooth stretching): paper counts as white
// where a raster operation would read the destination.
cairo_surface_t* SourceImage(DcObj& dst, const Source& src, const RECT& area, const BlitOp& op, const ColorMap& map) {
  int w = area.right - area.left, h = area.bottom - area.top;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(img));
  int stride = cairo_image_surface_get_stride(img) / 4;
  BrushSource brush(dst, *dst.st.brush);
  std::uint32_t pattern = brush.IsNull() ? 0xFFFFFF : brush.Solid();
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = src.surface->Row(area.top + y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t s = map(row[area.left + x]);
      std::uint32_t out;
      switch (op.kind) {
        case Combine::Transparent:
          out = (s & 0xFFFFFF) == op.key ? 0 : 0xFF000000 | s;
          break;
        case Combine::Alpha: {
          unsigned a = ((op.blend.AlphaFormat & AC_SRC_ALPHA) ? (s >> 24) : 255) * op.blend.SourceConstantAlpha / 255;
          out = (a << 24) | (Blend(s, 0, op.blend) & 0xFFFFFF);
          break;
        }
        default:
          out = 0xFF000000 | Rop3(op.rop, pattern, s & 0xFFFFFF, 0xFFFFFF);
          break;
      }
      data[y * stride + x] = out;
    }
  }
  cairo_surface_mark_dirty(img);
  return img;
}

BOOL PaintImage(DcObj& dst, POINT d0, POINT d1, const Source& src, POINT s0, POINT s1, const RECT& area,
                const BlitOp& op, const ColorMap& map, bool smooth) {
  cairo_t* cr = dst.Cairo();
  if (!cr) return FALSE;
  cairo_surface_t* img = SourceImage(dst, src, area, op, map);
  cairo_save(cr);
  cairo_rectangle(cr, std::min(d0.x, d1.x), std::min(d0.y, d1.y), std::abs(d1.x - d0.x), std::abs(d1.y - d0.y));
  cairo_clip(cr);
  cairo_translate(cr, d0.x, d0.y);
  cairo_scale(cr, double(d1.x - d0.x) / (s1.x - s0.x), double(d1.y - d0.y) / (s1.y - s0.y));
  cairo_set_source_surface(cr, img, area.left - s0.x, area.top - s0.y);
  cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(img);
  return TRUE;
}

// Pixel-by-pixel blit into a raster target.
void BlitPixels(DcObj& dst, POINT d0, POINT d1, const Source& src, POINT s0, POINT s1, const RECT& area,
                const BlitOp& op, const ColorMap& map) {
  RECT drc{std::min(d0.x, d1.x), std::min(d0.y, d1.y), std::max(d0.x, d1.x), std::max(d0.y, d1.y)};
  RECT box = dst.Clip().Extents();
  if (!IntersectRect(&drc, &drc, &box)) return;
  std::vector<int> cols = AxisMap(drc.left, drc.right, d0.x, d1.x, s0.x, s1.x);
  std::vector<int> rows = AxisMap(drc.top, drc.bottom, d0.y, d1.y, s0.y, s1.y);
  bool dstMono = IsMonoTarget(dst);
  bool plainCopy = op.kind == Combine::Rop && op.rop == SRCCOPY && map.Identity() && !dstMono &&
                   d1.x - d0.x == s1.x - s0.x;
  BrushSource brush(dst, *dst.st.brush);
  bool usesPattern = op.kind == Combine::Rop && RopUsesPattern(op.rop);
  dst.BeginPixels();
  ForEachClippedSpan(dst, drc, [&](std::uint32_t* row, int l, int r, int y) {
    int sy = rows[y - drc.top];
    if (sy < area.top || sy >= area.bottom) return;
    const std::uint32_t* srow = src.surface->Row(sy);
    if (plainCopy) {
      // Unscaled copies move whole runs; the source may lie partly outside its bitmap.
      int sl = cols[l - drc.left];
      int from = std::max(l, l + area.left - sl), to = std::min(r, r + area.right - (sl + (r - l)));
      if (from < to) std::memmove(row + from, srow + sl + (from - l), (to - from) * 4);
      return;
    }
    for (int x = l; x < r; ++x) {
      int sx = cols[x - drc.left];
      if (sx < area.left || sx >= area.right) continue;
      std::uint32_t s = map(srow[sx]);
      std::uint32_t& d = row[x];
      switch (op.kind) {
        case Combine::Transparent:
          if ((s & 0xFFFFFF) != op.key) d = s & 0xFFFFFF;
          break;
        case Combine::Alpha:
          d = Blend(s, d, op.blend);
          break;
        default: {
          std::uint32_t p = 0;
          if (usesPattern && !brush.At(x, y, &p)) continue;
          std::uint32_t out = Rop3(op.rop, p, s & 0xFFFFFF, d & 0xFFFFFF);
          d = dstMono ? Threshold(out) : out;
          break;
        }
      }
    }
  });
  dst.EndPixels();
}

// The core of every blit: source corners s0/s1 in source surface pixels, destination corners
// d0/d1 in target pixels (either pair may be mirrored).
BOOL Blit(DcObj& dst, POINT d0, POINT d1, const Source& srcIn, POINT s0, POINT s1, const BlitOp& op) {
  if (d0.x == d1.x || d0.y == d1.y || s0.x == s1.x || s0.y == s1.y || !srcIn.surface) return TRUE;
  Source src = srcIn;
  RECT area{0, 0, src.surface->Width(), src.surface->Height()};
  RECT needed{std::min(s0.x, s1.x), std::min(s0.y, s1.y), std::max(s0.x, s1.x), std::max(s0.y, s1.y)};
  if (!IntersectRect(&area, &area, &needed)) return TRUE;
  cairo_surface_flush(src.surface->CairoSurface());
  ColorMap map(dst, src);
  // Blitting within one surface reads a copy, so overlapping moves come out right.
  std::unique_ptr<CSurface> copy;
  if (src.surface == dst.Surface()) {
    copy = std::make_unique<CSurface>(area.right - area.left, area.bottom - area.top);
    for (int y = area.top; y < area.bottom; ++y) {
      std::memcpy(copy->Row(y - area.top), src.surface->Row(y) + area.left, (area.right - area.left) * 4);
    }
    s0 = POINT{s0.x - area.left, s0.y - area.top};
    s1 = POINT{s1.x - area.left, s1.y - area.top};
    area = RECT{0, 0, copy->Width(), copy->Height()};
    src.surface = copy.get();
  }
  bool scaled = std::abs(d1.x - d0.x) != std::abs(s1.x - s0.x) || std::abs(d1.y - d0.y) != std::abs(s1.y - s0.y);
  bool smooth = dst.st.stretchMode == HALFTONE && scaled;
  if (!dst.IsRaster()) return PaintImage(dst, d0, d1, src, s0, s1, area, op, map, smooth);
  if (smooth && op.kind == Combine::Rop && op.rop == SRCCOPY && !IsMonoTarget(dst)) {
    return PaintImage(dst, d0, d1, src, s0, s1, area, op, map, true);
  }
  BlitPixels(dst, d0, d1, src, s0, s1, area, op, map);
  return TRUE;
}

Source SourceOf(DcObj& dc) {
  Source src;
  src.surface = dc.Surface();
  src.mono = IsMonoTarget(dc);
  src.bkColor = dc.st.bkColor;
  return src;
}

BOOL DcBlit(HDC hdst, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, const BlitOp& op) {
  DcObj* dst = Dc(hdst);
  if (!dst) return FALSE;
  Record(*dst, "Blt", {x, y, w, h}, op.kind == Combine::Rop ? op.rop : 0);
  if (op.kind == Combine::Rop && !RopUsesSource(op.rop)) {
    PatRect(*dst, dst->ToTargetRect(x, y, x + w, y + h), nullptr, op.rop);
    return TRUE;
  }
  DcObj* src = Dc(hsrc);
  if (!src || !src->IsRaster() || !src->Surface()) return FALSE;
  // A negative extent runs backwards from, and includes, the pixel at the start coordinate.
  auto corners = [](DcObj& dc, int x0, int y0, int cx, int cy, POINT* a, POINT* b) {
    int ax = cx < 0 ? x0 + 1 : x0, ay = cy < 0 ? y0 + 1 : y0;
    *a = dc.ToTarget(ax, ay);
    *b = dc.ToTarget(ax + cx, ay + cy);
  };
  POINT d0, d1, s0, s1;
  corners(*dst, x, y, w, h, &d0, &d1);
  corners(*src, xs, ys, ws, hs, &s0, &s1);
  // A window's pixels copied out (a picture of a screen) hold what other programs show in it; a
  // window scrolling its own pixels does not ask.
  if (src->Kind() == DcKind::Surface && src->Surface() != dst->Surface())
    BeforeSurfaceRead(hsrc, RECT{std::min(s0.x, s1.x), std::min(s0.y, s1.y), std::max(s0.x, s1.x), std::max(s0.y, s1.y)});
  return Blit(*dst, d0, d1, SourceOf(*src), s0, s1, op);
}

// A DIB's rows as a top-down surface, with the top-down row of the surface's first row.
struct DibBand {
  DecodedImage image;
  int top = 0;
};

DibBand DecodeBand(const BITMAPINFO* info, const void* bits, UINT startScan, UINT lines) {
  DibBand band;
  if (!info) return band;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  int rows = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(std::max(0, height))));
  std::size_t size = DibStride(h.biWidth, h.biBitCount) * static_cast<std::size_t>(std::max(rows, 0));
  band.image = DecodeDib(info, bits, size, rows);
  band.top = h.biHeight < 0 ? static_cast<int>(startScan) : height - static_cast<int>(startScan) - rows;
  return band;
}

// DIB source coordinates count from the bottom-left corner of a bottom-up DIB.
int DibTop(const BITMAPINFOHEADER& h, int ySrc, int rows) {
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  return h.biHeight < 0 ? ySrc : height - ySrc - rows;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  BlitOp op;
  op.rop = rop;
  return DcBlit(dst, x, y, width, height, src, xSrc, ySrc, width, height, op);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
  BlitOp op;
  op.rop = rop;
  return DcBlit(dst, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, op);
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent) {
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;
  BlitOp op;
  op.kind = Combine::Transparent;
  op.key = ToPixel(transparent & 0xFFFFFF);
  return DcBlit(dst, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, op);
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0 || blend.BlendOp != AC_SRC_OVER) return FALSE;
  BlitOp op;
  op.kind = Combine::Alpha;
  op.blend = blend;
  return DcBlit(dst, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, op);
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  DcObj* dc = Dc(hdc);
  if (!dc || !info || !bits) return 0;
  DibBand band = DecodeBand(info, bits, startScan, lines);
  if (!band.image.surface) return 0;
  int w = static_cast<int>(width), h = static_cast<int>(height);
  int top = DibTop(info->bmiHeader, ySrc, h) - band.top;
  Source src;
  src.surface = band.image.surface.get();
  BlitOp op;
  Blit(*dc, dc->ToTarget(xDest, yDest), dc->ToTarget(xDest + w, yDest + h), src, POINT{xSrc, top},
       POINT{xSrc + w, top + h}, op);
  return band.image.surface->Height();
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  DcObj* dc = Dc(hdc);
  if (!dc || !info || !bits) return 0;
  int height = std::abs(info->bmiHeader.biHeight);
  DibBand band = DecodeBand(info, bits, 0, static_cast<UINT>(height));
  if (!band.image.surface) return 0;
  int top = DibTop(info->bmiHeader, ySrc, srcHeight);
  Source src;
  src.surface = band.image.surface.get();
  BlitOp op;
  op.rop = rop;
  Blit(*dc, dc->ToTarget(xDest, yDest), dc->ToTarget(xDest + destWidth, yDest + destHeight), src,
       POINT{xSrc, top}, POINT{xSrc + srcWidth, top + srcHeight}, op);
  return height;
}

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect) {
  DcObj* dc = Dc(hdc);
  if (!dc || !dc->IsRaster() || !dc->Surface()) return FALSE;
  RECT box;
  GetClipBox(hdc, &box);
  RECT area = scroll ? *scroll : box;
  if (clip) IntersectRect(&area, &area, clip);
  RECT moved = area;
  OffsetRect(&moved, dx, dy);
  RECT target = moved;
  if (clip) IntersectRect(&target, &target, clip);
  if (!IsRectEmpty(&target)) {
    BitBlt(hdc, target.left, target.top, target.right - target.left, target.bottom - target.top, hdc,
           target.left - dx, target.top - dy, SRCCOPY);
  }
  // What scrolling uncovered, in logical coordinates.
  Region uncovered(area);
  uncovered.Subtract(target);
  if (auto* rgn = Lookup<RegionObj>(update)) rgn->m_rgn = uncovered;
  if (updateRect) *updateRect = uncovered.IsEmpty() ? RECT{0, 0, 0, 0} : uncovered.Extents();
  return TRUE;
}
