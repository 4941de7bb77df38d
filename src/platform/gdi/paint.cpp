#include "paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <limits>
#include <vector>

namespace gdi {

namespace {

// A run of one pixel value. A long run goes to the C library's wide fill (wchar_t is 32 bits
// here), which writes whole vector registers where a plain loop stores one pixel at a time.
static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
void FillPixels(std::uint32_t* first, int count, std::uint32_t pixel) {
  if (count >= 32) std::wmemset(reinterpret_cast<wchar_t*>(first), static_cast<wchar_t>(pixel), count);
  else std::fill(first, first + std::max(count, 0), pixel);
}

// Puts `pixel` (copied, or combined under a ROP2) into every pixel of `rc` that the DC's clip lets
// through. A run one to four pixels wide (a chart's wicks, sticks and column extremes, which
// come by the thousand) is walked down its column a row step at a time, rather than through a
// row address and a fill of a few pixels per row.
void PutClipped(DcObj& dc, const RECT& rc, std::uint32_t pixel, int rop) {
  CSurface* s = dc.Surface();
  if (!s) return;
  const std::ptrdiff_t stride = s->Stride();
  for (const RECT& c : dc.ClipRects()) {
    const int l = std::max(rc.left, c.left), r = std::min(rc.right, c.right);
    const int t = std::max(rc.top, c.top), b = std::min(rc.bottom, c.bottom);
    if (l >= r || t >= b) continue;
    const int width = r - l;
    if (width <= 4) {
      auto* at = reinterpret_cast<BYTE*>(s->Row(t) + l);
      if (rop == R2_COPYPEN && width == 1) {
        for (int y = t; y < b; ++y, at += stride) *reinterpret_cast<std::uint32_t*>(at) = pixel;
      } else if (rop == R2_COPYPEN) {
        for (int y = t; y < b; ++y, at += stride) std::fill_n(reinterpret_cast<std::uint32_t*>(at), width, pixel);
      } else {
        for (int y = t; y < b; ++y, at += stride) {
          auto* px = reinterpret_cast<std::uint32_t*>(at);
          for (int x = 0; x < width; ++x) px[x] = Rop2(rop, pixel, px[x]);
        }
      }
      continue;
    }
    for (int y = t; y < b; ++y) {
      std::uint32_t* row = s->Row(y);
      if (rop == R2_COPYPEN) {
        FillPixels(row + l, width, pixel);
      } else {
        for (int x = l; x < r; ++x) row[x] = Rop2(rop, pixel, row[x]);
      }
    }
  }
}

// ---- Raster operation tables --------------------------------------------------------------------

inline std::uint32_t Rop3Generic(unsigned code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(code & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

// ---- Hatches ------------------------------------------------------------------------------------

bool HatchBit(int hatch, int x, int y) {
  x &= 7;
  y &= 7;
  switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x == 7 - y;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x == 7 - y;
    default: return false;
  }
}

void SetSourceColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// ---- Pen styles ---------------------------------------------------------------------------------

struct StyleTable {
  int style;
  std::vector<int> pattern;  // on, off, on, off ... in pixels
};

const std::vector<int>& CosmeticPattern(int style) {
  static const StyleTable kTable[] = {
      {PS_DASH, {18, 6}}, {PS_DOT, {3, 3}}, {PS_DASHDOT, {9, 6, 3, 6}}, {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}},
      {PS_ALTERNATE, {1, 1}},
  };
  static const std::vector<int> kSolid;
  for (const StyleTable& t : kTable) {
    if (t.style == style) return t.pattern;
  }
  return kSolid;
}

// The on/off pattern of a one-pixel pen (empty = solid).
std::vector<int> ThinPattern(const PenObj& pen) {
  if (pen.Style() != PS_USERSTYLE) return CosmeticPattern(pen.Style());
  std::vector<int> pattern(pen.m_userStyle.begin(), pen.m_userStyle.end());
  if (pattern.size() % 2) pattern.insert(pattern.end(), pattern.begin(), pattern.end());
  if (std::all_of(pattern.begin(), pattern.end(), [](int v) { return v <= 0; })) pattern.clear();
  return pattern;
}

bool IsStyled(const PenObj& pen) {
  int s = pen.Style();
  return s == PS_DASH || s == PS_DOT || s == PS_DASHDOT || s == PS_DASHDOTDOT || s == PS_ALTERNATE ||
         s == PS_USERSTYLE;
}

double PenWidth(const DcObj& dc, const PenObj& pen) {
  if (pen.IsThin()) return 1.0;
  double scale = dc.IsScaled() ? std::abs(dc.ScaleX()) : 1.0;
  return std::max(1.0, pen.m_width * scale);
}

// Width, caps, joins and dashes of a stroke; the colour is set by the caller.
void SetStrokeGeometry(const DcObj& dc, cairo_t* cr, const PenObj& pen) {
  double width = PenWidth(dc, pen);
  cairo_set_line_width(cr, width);
  if (pen.IsThin()) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  } else {
    DWORD cap = pen.m_style & PS_ENDCAP_MASK, join = pen.m_style & PS_JOIN_MASK;
    cairo_set_line_cap(cr, cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                           : cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                                                   : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                            : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                    : CAIRO_LINE_JOIN_ROUND);
  }
  std::vector<double> dashes;
  if (pen.IsThin()) {
    for (int v : ThinPattern(pen)) dashes.push_back(v);
  } else if (pen.m_geometric && IsStyled(pen)) {
    // Wide cosmetic pens draw styled lines solid, as Windows does; geometric ones scale the style.
    static const StyleTable kGeometric[] = {
        {PS_DASH, {3, 1}}, {PS_DOT, {1, 1}}, {PS_DASHDOT, {3, 1, 1, 1}}, {PS_DASHDOTDOT, {3, 1, 1, 1, 1, 1}}};
    for (const StyleTable& t : kGeometric) {
      if (t.style == pen.Style()) {
        for (int v : t.pattern) dashes.push_back(v * width);
      }
    }
    if (pen.Style() == PS_USERSTYLE) {
      double scale = dc.IsScaled() ? std::abs(dc.ScaleX()) : 1.0;
      for (DWORD v : pen.m_userStyle) dashes.push_back(v * scale);
    }
  }
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
}

// ---- One-pixel rasteriser -----------------------------------------------------------------------

class ClipTest {
 public:
  explicit ClipTest(const std::vector<RECT>& rects) : m_rects(rects) {
    for (const RECT& r : rects) {
      if (r.left >= r.right || r.top >= r.bottom) continue;
      if (m_bounds.left >= m_bounds.right) m_bounds = r;
      m_bounds.left = std::min(m_bounds.left, r.left), m_bounds.top = std::min(m_bounds.top, r.top);
      m_bounds.right = std::max(m_bounds.right, r.right), m_bounds.bottom = std::max(m_bounds.bottom, r.bottom);
    }
  }
  bool operator()(int x, int y) const {
    for (const RECT& r : m_rects) {
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
  }
  // The box around every rectangle (empty when nothing is let through).
  const RECT& Bounds() const { return m_bounds; }

 private:
  const std::vector<RECT>& m_rects;
  RECT m_bounds{0, 0, 0, 0};
};

// Writes pen pixels straight into the target (copy or ROP2).
class DirectSink {
 public:
  DirectSink(DcObj& dc, int rop2, COLORREF pen)
      : m_dc(dc),
        m_clip(dc.ClipRects()),
        m_rop(rop2),
        m_pen(ToPixel(pen)),
        m_bk(ToPixel(dc.st.bkColor)),
        m_opaque(dc.st.bkMode == OPAQUE) {}

  void Pixel(int x, int y, bool on) {
    if ((!on && !m_opaque) || !m_clip(x, y)) return;
    std::uint32_t& d = m_dc.Surface()->Row(y)[x];
    std::uint32_t p = on ? m_pen : m_bk;
    d = m_rop == R2_COPYPEN ? p : Rop2(m_rop, p, d);
  }
  // Whether the pen's pixels inside `box` may be put without a test each (Run): copied, and the
  // box within one clip rectangle.
  bool Plain(const RECT& box) const {
    if (m_rop != R2_COPYPEN || !m_dc.Surface()) return false;
    for (const RECT& r : m_dc.ClipRects())
      if (box.left >= r.left && box.top >= r.top && box.right <= r.right && box.bottom <= r.bottom) return true;
    return false;
  }
  // Pixels first..last of row `minor` (xMajor) or of column `minor`, copied; inside the clip.
  void Run(bool xMajor, int minor, int first, int last) {
    CSurface* s = m_dc.Surface();
    if (xMajor) {
      std::fill(s->Row(minor) + first, s->Row(minor) + last + 1, m_pen);
      return;
    }
    auto* at = reinterpret_cast<BYTE*>(s->Row(first) + minor);
    for (int y = first; y <= last; ++y, at += s->Stride()) *reinterpret_cast<std::uint32_t*>(at) = m_pen;
  }
  void Span(const RECT& rc) { PutClipped(m_dc, rc, m_pen, m_rop); }
  const RECT& Bounds() const { return m_clip.Bounds(); }

 private:
  DcObj& m_dc;
  ClipTest m_clip;
  int m_rop;
  std::uint32_t m_pen, m_bk;
  bool m_opaque;
};

struct PenPixel {
  int x, y;
  bool on;
};

// Records pen pixels inside the clip, so a fill can leave them out before both are applied.
class CollectSink {
 public:
  CollectSink(DcObj& dc, std::vector<PenPixel>& out)
      : m_clip(dc.ClipRects()), m_opaque(dc.st.bkMode == OPAQUE), m_out(out) {}
  void Pixel(int x, int y, bool on) {
    if ((on || m_opaque) && m_clip(x, y)) m_out.push_back({x, y, on});
  }
  bool Plain(const RECT&) const { return false; }
  void Run(bool, int, int, int) {}
  const RECT& Bounds() const { return m_clip.Bounds(); }
  void Span(const RECT& rc) {
    for (int y = rc.top; y < rc.bottom; ++y) {
      for (int x = rc.left; x < rc.right; ++x) Pixel(x, y, true);
    }
  }

 private:
  ClipTest m_clip;
  bool m_opaque;
  std::vector<PenPixel>& m_out;
};

class ThinLine {
 public:
  explicit ThinLine(std::vector<int> pattern) : m_pattern(std::move(pattern)) {
    if (!m_pattern.empty()) m_left = m_pattern[0];
  }

  // Bresenham from (x0,y0) towards (x1,y1), leaving out the last pixel.
  template <typename Sink>
  int Segment(int x0, int y0, int x1, int y1, Sink& sink) {
    if (m_pattern.empty() && (x0 == x1 || y0 == y1)) {
      // Axis-aligned solid lines are spans: from the start up to, not including, the end.
      if (x0 == x1 && y0 == y1) return 0;
      RECT rc{x0, y0, x0 + 1, y0 + 1};
      if (x1 > x0) rc.right = x1;
      if (x1 < x0) rc.left = x1 + 1;
      if (y1 > y0) rc.bottom = y1;
      if (y1 < y0) rc.top = y1 + 1;
      sink.Span(rc);
      return std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    }
    // Each pixel is the one nearest the ideal line along the minor axis (ties to the smaller
    // coordinate), so a segment covers the same pixels whichever way it is drawn: at major step
    // i the minor coordinate is minor0 + ceil((2 i dMinor - A) / 2A), A the major length. The
    // quotient is carried from step to step (the numerator grows by 2 dMinor, at most 2A, so it
    // moves by at most one) instead of divided out at every pixel.
    // A solid segment that lies in one clip rectangle is written without a test per pixel.
    // Its pixels then go down as runs along the major axis, one run per minor coordinate.
    if (m_pattern.empty() &&
        sink.Plain(RECT{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1}))
      return Runs(x0, y0, x1, y1, [&](bool xMajor, int minor, int from, int to) { sink.Run(xMajor, minor, from, to); });
    // A solid segment through a small part of the clip (a chart's strokes repainted in a band
    // across the pane) walks only the steps that may land in the clip's box: a dashed one walks
    // every step, its dashes running on.
    long long from = 0, to = std::numeric_limits<long long>::max();
    if (m_pattern.empty()) StepsWithin(x0, y0, x1, y1, sink.Bounds(), from, to);
    return Walk(x0, y0, x1, y1, [&](int x, int y) { sink.Pixel(x, y, Step()); }, from, to);
  }

  // The pixels Walk gives, as runs of one minor coordinate: run(xMajor, minor, first, last)
  // with first <= last along the major axis. How many steps a run lasts follows from the same
  // numerator: it grows by 2 dMinor a step and the quotient moves when it leaves (-2A, 0].
  template <typename Run>
  static int Runs(int x0, int y0, int x1, int y1, Run run) {
    const int dx = x1 - x0, dy = y1 - y0;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0) return 0;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const long long major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const long long dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const int step = dMajor > 0 ? 1 : -1;
    const long long across = std::abs(dMajor), both = 2 * across, grow = 2 * dMinor;
    long long quotient = 0, rest = -across;
    // Runs of a few pixels (a line near the diagonal) are counted by stepping the numerator,
    // which costs less than a division each.
    const bool shortRuns = 4 * std::abs(dMinor) >= across;
    for (long long i = 0; i < steps;) {
      // Steps from i that keep this quotient: the next move comes after k more steps.
      long long k = 1;
      if (shortRuns) {
        const long long left = steps - i;
        if (grow > 0)
          for (long long t = rest + grow; t <= 0 && k < left; t += grow) ++k;
        else
          for (long long t = rest + grow; t > -both && k < left; t += grow) ++k;
      } else if (grow > 0) {
        k = -rest / grow + 1;
      } else if (grow < 0) {
        k = (rest + both + (-grow) - 1) / (-grow);
      } else {
        k = steps;
      }
      const long long last = std::min<long long>(steps - 1, i + k - 1);
      const long long a = major0 + i * step, b = major0 + last * step;
      run(xMajor, static_cast<int>(minor0 + quotient), static_cast<int>(std::min(a, b)), static_cast<int>(std::max(a, b)));
      if (grow > 0) {
        rest += k * grow - both;
        ++quotient;
      } else if (grow < 0) {
        rest += k * grow + both;
        --quotient;
      }
      i = last + 1;
    }
    return steps;
  }

 private:
  // Narrows the steps from..to-1 of the segment to those whose pixel may lie in `box`: along the
  // major axis exactly; along the minor one from the slope, since a step's pixel lies within half
  // a pixel of the ideal line, with a step to spare each side.
  static void StepsWithin(int x0, int y0, int x1, int y1, const RECT& box, long long& from, long long& to) {
    const long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
    const long long steps = std::max(std::abs(dx), std::abs(dy));
    if (box.left >= box.right || box.top >= box.bottom || steps == 0) {
      to = from;
      return;
    }
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const long long major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const long long dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const long long low = xMajor ? box.left : box.top, high = xMajor ? box.right : box.bottom;
    // Major coordinate major0 + i (or - i) within low..high-1.
    long long first = dMajor > 0 ? low - major0 : major0 - high + 1, last = dMajor > 0 ? high - major0 : major0 - low + 1;
    // Minor coordinate minor0 + q with q within i s - 1/2 .. i s + 1/2, s the slope, in a..b-1.
    const double a = static_cast<double>((xMajor ? box.top : box.left) - minor0);
    const double b = static_cast<double>((xMajor ? box.bottom : box.right) - minor0);
    if (dMinor == 0) {
      if (!(a <= 0 && 0 < b)) first = last;
    } else {
      const double s = static_cast<double>(dMinor) / static_cast<double>(std::abs(dMajor));
      double lo = (a - 0.5) / s, hi = (b + 0.5) / s;
      if (s < 0) std::swap(lo, hi);
      const double limit = static_cast<double>(steps) + 2;
      lo = std::clamp(std::floor(lo) - 2, -2.0, limit), hi = std::clamp(std::ceil(hi) + 2, -2.0, limit);
      first = std::max(first, static_cast<long long>(lo)), last = std::min(last, static_cast<long long>(hi));
    }
    from = std::max({from, first, 0LL});
    to = std::min({to, last, steps});
  }

  static long long CeilDiv(long long n, long long d) { return n / d + (n % d != 0 && n > 0 ? 1 : 0); }

  // Plots steps from..to-1 (of the whole segment by default).
  template <typename Plot>
  static int Walk(int x0, int y0, int x1, int y1, Plot plot, long long from = 0,
                  long long to = std::numeric_limits<long long>::max()) {
    int dx = x1 - x0, dy = y1 - y0;
    int steps = std::max(std::abs(dx), std::abs(dy));
    bool xMajor = std::abs(dx) >= std::abs(dy);
    long long major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    long long dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    int step = dMajor > 0 ? 1 : -1;
    const long long across = std::abs(dMajor), both = 2 * across, grow = 2 * dMinor;
    to = std::min<long long>(to, steps);
    if (from >= to) return steps;
    // At step i the quotient is ceil((i grow - A) / 2A) and the rest what is left of the
    // numerator, in (-2A, 0]: at step 0, 0 and -A.
    long long quotient = CeilDiv(from * grow - across, both), rest = from * grow - across - quotient * both;
    for (long long i = from; i < to; ++i) {
      if (i > from) {
        rest += grow;
        if (rest > 0) {
          ++quotient;
          rest -= both;
        } else if (rest <= -both) {
          --quotient;
          rest += both;
        }
      }
      long long m = major0 + static_cast<long long>(i) * step, minor = minor0 + quotient;
      plot(static_cast<int>(xMajor ? m : minor), static_cast<int>(xMajor ? minor : m));
    }
    return steps;
  }

  bool Step() {
    if (m_pattern.empty()) return true;
    bool on = (m_index % 2) == 0;
    while (--m_left <= 0) {
      m_index = (m_index + 1) % m_pattern.size();
      m_left = m_pattern[m_index];
      if (m_left > 0) break;
    }
    return on;
  }

  std::vector<int> m_pattern;
  std::size_t m_index = 0;
  int m_left = 0;
};

cairo_t* Scratch() {
  thread_local struct Holder {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    ~Holder() {
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
    }
  } holder;
  return holder.cr;
}

int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Flattens the outline and draws it with the one-pixel rasteriser. A closed figure that
// collapsed to a point still shows that pixel.
template <typename Sink>
void RasteriseOutline(const OutlinePath& outline, const PenObj& pen, Sink& sink) {
  cairo_t* cr = Scratch();
  cairo_new_path(cr);
  outline(cr, 0.0);
  cairo_path_t* path = cairo_copy_path_flat(cr);
  cairo_new_path(cr);
  ThinLine line(ThinPattern(pen));
  int cx = 0, cy = 0, sx = 0, sy = 0, drawn = 0;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& d = path->data[i];
    switch (d.header.type) {
      case CAIRO_PATH_MOVE_TO:
        cx = sx = Round(path->data[i + 1].point.x);
        cy = sy = Round(path->data[i + 1].point.y);
        drawn = 0;
        break;
      case CAIRO_PATH_LINE_TO: {
        int nx = Round(path->data[i + 1].point.x), ny = Round(path->data[i + 1].point.y);
        drawn += line.Segment(cx, cy, nx, ny, sink);
        cx = nx;
        cy = ny;
        break;
      }
      case CAIRO_PATH_CLOSE_PATH:
        drawn += line.Segment(cx, cy, sx, sy, sink);
        if (drawn == 0) sink.Pixel(sx, sy, true);
        cx = sx;
        cy = sy;
        drawn = 0;
        break;
      default:
        break;
    }
  }
  cairo_path_destroy(path);
}

// ---- Masks for raster operations ----------------------------------------------------------------

class Mask {
 public:
  Mask(DcObj& dc, const RECT& box) : m_box(box) {
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_A8, box.right - box.left, box.bottom - box.top);
    // Kept at hand: the composite loops read every pixel of the box through them.
    m_data = cairo_image_surface_get_data(m_surface);
    m_stride = cairo_image_surface_get_stride(m_surface);
    m_cr = cairo_create(m_surface);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(m_cr, -box.left, -box.top);
    for (const RECT& rc : dc.ClipRects()) {
      cairo_rectangle(m_cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    }
    cairo_clip(m_cr);
    cairo_set_source_rgba(m_cr, 0, 0, 0, 1);
  }
  ~Mask() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
  }
  Mask(const Mask&) = delete;
  Mask& operator=(const Mask&) = delete;

  cairo_t* Cr() const { return m_cr; }
  // The mask value of pixel (x, y), in target coordinates inside the box.
  unsigned char& At(int x, int y) { return m_data[(y - m_box.top) * m_stride + (x - m_box.left)]; }
  void Flush() { cairo_surface_flush(m_surface); }
  bool Contains(int x, int y) const {
    return x >= m_box.left && x < m_box.right && y >= m_box.top && y < m_box.bottom;
  }
  const RECT& Box() const { return m_box; }

 private:
  RECT m_box;
  cairo_surface_t* m_surface;
  unsigned char* m_data;
  int m_stride;
  cairo_t* m_cr;
};

RECT PathBox(const FillPath* fill, const OutlinePath* outline, double penWidth) {
  cairo_t* cr = Scratch();
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  auto grow = [&](double a, double b, double c, double d) {
    x0 = std::min(x0, a);
    y0 = std::min(y0, b);
    x1 = std::max(x1, c);
    y1 = std::max(y1, d);
  };
  double a, b, c, d;
  if (fill) {
    cairo_new_path(cr);
    (*fill)(cr);
    cairo_path_extents(cr, &a, &b, &c, &d);
    grow(a, b, c, d);
  }
  if (outline) {
    cairo_new_path(cr);
    (*outline)(cr, 0.5);
    cairo_path_extents(cr, &a, &b, &c, &d);
    double m = penWidth + 2;
    grow(a - m, b - m, c + m, d + m);
  }
  cairo_new_path(cr);
  if (x0 > x1) return RECT{0, 0, 0, 0};
  return RECT{static_cast<LONG>(std::floor(x0)) - 1, static_cast<LONG>(std::floor(y0)) - 1,
              static_cast<LONG>(std::ceil(x1)) + 1, static_cast<LONG>(std::ceil(y1)) + 1};
}

BOOL PaintWithRop(DcObj& dc, const FillPath* fill, const OutlinePath* outline) {
  const PenObj& pen = *dc.st.pen;
  int rop = dc.st.rop2;
  RECT box = PathBox(fill, outline, PenWidth(dc, pen));
  RECT clipBox = dc.Clip().Extents();
  if (!IntersectRect(&box, &box, &clipBox)) return TRUE;
  cairo_fill_rule_t rule = dc.st.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;

  std::unique_ptr<Mask> fillMask, penMask;
  if (fill) {
    fillMask = std::make_unique<Mask>(dc, box);
    (*fill)(fillMask->Cr());
    cairo_set_fill_rule(fillMask->Cr(), rule);
    cairo_fill(fillMask->Cr());
  }
  std::vector<PenPixel> thin;
  if (outline && pen.IsThin()) {
    CollectSink sink(dc, thin);
    RasteriseOutline(*outline, pen, sink);
  } else if (outline) {
    penMask = std::make_unique<Mask>(dc, box);
    SetStrokeGeometry(dc, penMask->Cr(), pen);
    (*outline)(penMask->Cr(), 0.5);
    cairo_stroke(penMask->Cr());
  }

  if (fillMask) fillMask->Flush();
  if (penMask) penMask->Flush();
  dc.BeginPixels();
  CSurface* s = dc.Surface();
  if (fillMask) {
    for (const PenPixel& p : thin) {
      if (fillMask->Contains(p.x, p.y)) fillMask->At(p.x, p.y) = 0;
    }
    BrushSource brush(dc, *dc.st.brush);
    for (int y = box.top; y < box.bottom; ++y) {
      std::uint32_t* row = s->Row(y);
      for (int x = box.left; x < box.right; ++x) {
        std::uint32_t p;
        if (fillMask->At(x, y) && !(penMask && penMask->At(x, y)) && brush.At(x, y, &p)) {
          row[x] = Rop2(rop, p, row[x]);
        }
      }
    }
  }
  std::uint32_t penPixel = ToPixel(dc.PenColor()), bkPixel = ToPixel(dc.st.bkColor);
  for (const PenPixel& p : thin) {
    std::uint32_t& d = s->Row(p.y)[p.x];
    d = Rop2(rop, p.on ? penPixel : bkPixel, d);
  }
  if (penMask) {
    // A wide line covers a thin band of its box: runs of eight empty mask bytes are skipped whole.
    const int width = box.right - box.left;
    for (int y = box.top; y < box.bottom; ++y) {
      std::uint32_t* row = s->Row(y) + box.left;
      const unsigned char* mask = &penMask->At(box.left, y);
      for (int x = 0; x < width;) {
        std::uint64_t eight = 0;
        if (x + 8 <= width) std::memcpy(&eight, mask + x, 8);
        if (x + 8 <= width && !eight) {
          x += 8;
          continue;
        }
        if (mask[x]) row[x] = Rop2(rop, penPixel, row[x]);
        ++x;
      }
    }
  }
  dc.EndPixels();
  return TRUE;
}

// Printers cannot combine with what is on the page; the raster operations that only pick a
// colour still do.
COLORREF VectorRopColor(int rop, COLORREF color, bool* skip) {
  *skip = rop == R2_NOP;
  switch (rop) {
    case R2_BLACK: return RGB(0, 0, 0);
    case R2_WHITE: return RGB(255, 255, 255);
    case R2_NOTCOPYPEN: return ~color & 0xFFFFFF;
    default: return color;
  }
}

BOOL PaintVector(DcObj& dc, cairo_t* cr, const FillPath* fill, const OutlinePath* outline) {
  bool skip;
  if (fill) {
    cairo_new_path(cr);
    (*fill)(cr);
    cairo_set_fill_rule(cr, dc.st.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    if (dc.st.rop2 == R2_COPYPEN) {
      SetBrushSource(dc, cr, *dc.st.brush);
    } else {
      SetSourceColor(cr, VectorRopColor(dc.st.rop2, dc.BrushColor(), &skip));
    }
    cairo_fill(cr);
  }
  if (outline) {
    const PenObj& pen = *dc.st.pen;
    SetStrokeGeometry(dc, cr, pen);
    if (pen.IsThin() && IsStyled(pen) && dc.st.bkMode == OPAQUE) {
      cairo_new_path(cr);
      (*outline)(cr, 0.5);
      SetSourceColor(cr, dc.st.bkColor);
      cairo_save(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      cairo_stroke(cr);
      cairo_restore(cr);
    }
    cairo_new_path(cr);
    (*outline)(cr, 0.5);
    SetSourceColor(cr, VectorRopColor(dc.st.rop2, dc.PenColor(), &skip));
    cairo_stroke(cr);
  }
  return TRUE;
}

}  // namespace

std::uint32_t Rop2(int rop2, std::uint32_t p, std::uint32_t d) {
  switch (rop2) {
    case R2_COPYPEN: return p;
    case R2_XORPEN: return (p ^ d) & 0xFFFFFF;
    case R2_NOTXORPEN: return ~(p ^ d) & 0xFFFFFF;
    case R2_NOT: return ~d & 0xFFFFFF;
    default: break;
  }
  unsigned t = static_cast<unsigned>(rop2 - 1);
  std::uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r & 0xFFFFFF;
}

std::uint32_t Rop3(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (rop) {
    case SRCCOPY: return s;
    case PATCOPY: return p;
    case SRCINVERT: return (s ^ d) & 0xFFFFFF;
    case SRCAND: return s & d;
    case SRCPAINT: return s | d;
    case PATINVERT: return (p ^ d) & 0xFFFFFF;
    case DSTINVERT: return ~d & 0xFFFFFF;
    case NOTSRCCOPY: return ~s & 0xFFFFFF;
    case BLACKNESS: return 0;
    case WHITENESS: return 0xFFFFFF;
    default: return Rop3Generic((rop >> 16) & 0xFF, p, s, d) & 0xFFFFFF;
  }
}

bool RopUsesSource(DWORD rop) {
  unsigned code = (rop >> 16) & 0xFF;
  return ((code >> 2) ^ code) & 0x33;
}

bool RopUsesPattern(DWORD rop) {
  unsigned code = (rop >> 16) & 0xFF;
  return ((code >> 4) ^ code) & 0x0F;
}

BrushSource::BrushSource(DcObj& dc, const BrushObj& brush) {
  m_null = brush.IsNull();
  m_color = ToPixel(brush.m_dcBrush ? dc.st.dcBrushColor : brush.m_color);
  m_back = ToPixel(dc.st.bkColor);
  m_fore = ToPixel(dc.st.textColor);
  m_opaque = dc.st.bkMode == OPAQUE;
  POINT origin = dc.Origin();
  m_orgX = origin.x + dc.st.brushOrg.x;
  m_orgY = origin.y + dc.st.brushOrg.y;
  if (brush.m_style == BS_HATCHED) {
    m_solid = false;
    m_hatch = brush.m_hatch;
  } else if (brush.m_style == BS_PATTERN && brush.m_pattern) {
    m_solid = false;
    m_pattern = brush.m_pattern.get();
    m_mono = brush.m_monoPattern;
  }
}

bool BrushSource::At(int x, int y, std::uint32_t* pixel) const {
  if (m_null) return false;
  if (m_solid) {
    *pixel = m_color;
    return true;
  }
  int px = x - m_orgX, py = y - m_orgY;
  if (m_hatch >= 0) {
    if (HatchBit(m_hatch, px, py)) {
      *pixel = m_color;
      return true;
    }
    *pixel = m_back;
    return m_opaque;
  }
  int w = m_pattern->Width(), h = m_pattern->Height();
  std::uint32_t v = m_pattern->Row(((py % h) + h) % h)[((px % w) + w) % w] & 0xFFFFFF;
  *pixel = m_mono ? (v ? m_back : m_fore) : v;
  return true;
}

bool SetBrushSource(DcObj& dc, cairo_t* cr, const BrushObj& brush) {
  if (brush.IsNull()) return false;
  if (brush.m_style == BS_SOLID || (brush.m_style == BS_PATTERN && !brush.m_pattern)) {
    SetSourceColor(cr, brush.m_dcBrush ? dc.st.dcBrushColor : brush.m_color);
    return true;
  }
  // Hatches and patterns: one tile, repeated from the brush origin.
  int w = brush.m_pattern ? brush.m_pattern->Width() : 8, h = brush.m_pattern ? brush.m_pattern->Height() : 8;
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(tile));
  int stride = cairo_image_surface_get_stride(tile) / 4;
  BrushSource source(dc, brush);
  POINT origin = dc.Origin();
  int orgX = origin.x + dc.st.brushOrg.x, orgY = origin.y + dc.st.brushOrg.y;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t p;
      data[y * stride + x] = source.At(x + orgX, y + orgY, &p) ? (0xFF000000 | p) : 0;
    }
  }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -orgX, -orgY);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
  return true;
}

BOOL PaintShape(DcObj& dc, const FillPath* fill, const OutlinePath* outline) {
  if (fill && dc.st.brush->IsNull()) fill = nullptr;
  if (outline && dc.st.pen->IsNull()) outline = nullptr;
  if (dc.st.rop2 == R2_NOP || (!fill && !outline)) return TRUE;
  cairo_t* cr = dc.Cairo();
  if (!cr) return FALSE;
  if (!dc.IsRaster()) return PaintVector(dc, cr, fill, outline);
  if (dc.st.rop2 != R2_COPYPEN) return PaintWithRop(dc, fill, outline);
  if (fill) {
    cairo_new_path(cr);
    (*fill)(cr);
    cairo_set_fill_rule(cr, dc.st.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    SetBrushSource(dc, cr, *dc.st.brush);
    cairo_fill(cr);
  }
  if (!outline) return TRUE;
  const PenObj& pen = *dc.st.pen;
  if (pen.IsThin()) {
    dc.BeginPixels();
    DirectSink sink(dc, R2_COPYPEN, dc.PenColor());
    RasteriseOutline(*outline, pen, sink);
    dc.EndPixels();
    return TRUE;
  }
  cairo_new_path(cr);
  (*outline)(cr, 0.5);
  SetStrokeGeometry(dc, cr, pen);
  SetSourceColor(cr, dc.PenColor());
  cairo_stroke(cr);
  return TRUE;
}

void ThinPolyline(DcObj& dc, const POINT* points, int count, bool closed) {
  const PenObj& pen = *dc.st.pen;
  if (pen.IsNull() || dc.st.rop2 == R2_NOP || count < 2) return;
  dc.BeginPixels();
  DirectSink sink(dc, dc.st.rop2, dc.PenColor());
  ThinLine line(ThinPattern(pen));
  for (int i = 1; i < count; ++i) line.Segment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, sink);
  if (closed) line.Segment(points[count - 1].x, points[count - 1].y, points[0].x, points[0].y, sink);
  dc.EndPixels();
}

void ThinPolylines(DcObj& dc, const POINT* points, const std::vector<int>& counts) {
  const PenObj& pen = *dc.st.pen;
  if (pen.IsNull() || dc.st.rop2 == R2_NOP) return;
  // Many short polylines (a graph's strokes gathered a pixel row at a time) share the surface's
  // flush and the pen's pixel.
  dc.BeginPixels();
  DirectSink sink(dc, dc.st.rop2, dc.PenColor());
  const std::vector<int> pattern = ThinPattern(pen);
  // A solid pen that copies puts a pixel the same however often it is drawn, so the strokes of
  // one pixel column in a row of points (a graph of many bars a column: its first, highest,
  // lowest and last bar) go down as one run from the column's highest point to its lowest. The
  // segment out of the column draws its first point, so the run may hold the column's last one;
  // at the polyline's end, where no segment follows, the strokes are drawn as they come.
  const bool merge = pattern.empty() && dc.st.rop2 == R2_COPYPEN;
  for (int n : counts) {
    ThinLine line(pattern);
    for (int i = 1; i < n;) {
      // Points i - 1..last stand in one pixel column (last is i for a segment across columns).
      int last = i;
      if (points[i].x == points[i - 1].x)
        while (last + 1 < n && points[last + 1].x == points[i].x) ++last;
      if (merge && last > i && last + 1 < n) {
        int top = points[i - 1].y, bottom = points[i - 1].y;
        for (int k = i; k <= last; ++k) {
          top = std::min(top, static_cast<int>(points[k].y));
          bottom = std::max(bottom, static_cast<int>(points[k].y));
        }
        sink.Span(RECT{points[i].x, top, points[i].x + 1, bottom + 1});
      } else {
        for (int k = i; k <= last; ++k) line.Segment(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y, sink);
      }
      i = last + 1;
    }
    points += n;
  }
  dc.EndPixels();
}

BOOL PaintRoundedBox(DcObj& dc, const RECT& box, int cornerWidth, int cornerHeight) {
  const PenObj& pen = *dc.st.pen;
  bool thinSolid = pen.IsThin() && (pen.Style() == PS_SOLID || pen.Style() == PS_INSIDEFRAME);
  if (!dc.IsRaster() || !(pen.IsNull() || thinSolid)) return FALSE;
  int rop = dc.st.rop2;
  if (rop == R2_NOP) return TRUE;
  bool hasPen = !pen.IsNull();
  // Without a pen the shape is one pixel smaller, as rectangles are.
  RECT shape = box;
  if (!hasPen) {
    --shape.right;
    --shape.bottom;
  }
  BrushSource brush(dc, *dc.st.brush);
  std::uint32_t penPixel = ToPixel(dc.PenColor());
  auto penRun = [&](int y, int x0, int x1) {
    if (x0 > x1) return;
    ForEachClippedSpan(dc, RECT{x0, y, x1 + 1, y + 1}, [&](std::uint32_t* row, int l, int r, int) {
      for (int x = l; x < r; ++x) row[x] = rop == R2_COPYPEN ? penPixel : Rop2(rop, penPixel, row[x]);
    });
  };
  auto brushRun = [&](int y, int x0, int x1) {
    if (x0 > x1 || brush.IsNull()) return;
    ForEachClippedSpan(dc, RECT{x0, y, x1 + 1, y + 1}, [&](std::uint32_t* row, int l, int r, int py) {
      for (int x = l; x < r; ++x) {
        std::uint32_t p;
        if (brush.At(x, py, &p)) row[x] = rop == R2_COPYPEN ? p : Rop2(rop, p, row[x]);
      }
    });
  };
  dc.BeginPixels();
  for (const BandRow& r : RoundedBandRows(shape, cornerWidth, cornerHeight)) {
    int end = std::max(r.left1, r.right1);
    if (!hasPen) {
      brushRun(r.y, r.left0, end);
      continue;
    }
    penRun(r.y, r.left0, r.left1);
    if (r.right0 <= r.right1) {
      brushRun(r.y, r.left1 + 1, r.right0 - 1);
      penRun(r.y, r.right0, r.right1);
    }
  }
  dc.EndPixels();
  return TRUE;
}

void FillSolid(DcObj& dc, const RECT& rc, COLORREF color) {
  if (rc.left >= rc.right || rc.top >= rc.bottom) return;
  if (!dc.IsRaster()) {
    cairo_t* cr = dc.Cairo();
    if (!cr) return;
    cairo_new_path(cr);
    cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    SetSourceColor(cr, color);
    cairo_fill(cr);
    return;
  }
  dc.BeginPixels();
  PutClipped(dc, rc, ToPixel(color), R2_COPYPEN);
  dc.EndPixels();
}

void PatRect(DcObj& dc, const RECT& rc, const BrushObj* brushObj, DWORD rop) {
  const BrushObj& brush = brushObj ? *brushObj : *dc.st.brush;
  BrushSource source(dc, brush);
  if (rc.left >= rc.right || rc.top >= rc.bottom) return;
  if (rop == BLACKNESS) return FillSolid(dc, rc, RGB(0, 0, 0));
  if (rop == WHITENESS) return FillSolid(dc, rc, RGB(255, 255, 255));
  if (RopUsesPattern(rop) && source.IsNull()) return;
  if (rop == PATCOPY && source.IsSolid()) return FillSolid(dc, rc, ToColorRef(source.Solid()));
  if (!dc.IsRaster()) {
    cairo_t* cr = dc.Cairo();
    if (!cr || rop != PATCOPY) return;
    cairo_new_path(cr);
    cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    SetBrushSource(dc, cr, brush);
    cairo_fill(cr);
    return;
  }
  dc.BeginPixels();
  ForEachClippedSpan(dc, rc, [&](std::uint32_t* row, int l, int r, int y) {
    for (int x = l; x < r; ++x) {
      std::uint32_t p = 0;
      if (!source.At(x, y, &p) && RopUsesPattern(rop)) continue;
      row[x] = Rop3(rop, p, 0, row[x]);
    }
  });
  dc.EndPixels();
}

void RopRegion(DcObj& dc, const Region& rgn, int rop2, COLORREF color) {
  if (!dc.IsRaster()) return;
  std::uint32_t p = ToPixel(color);
  dc.BeginPixels();
  for (const RECT& rc : rgn.Rects()) PutClipped(dc, rc, p, rop2);
  dc.EndPixels();
}

}  // namespace gdi
