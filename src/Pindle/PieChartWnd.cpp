/*
 * Draws a tilted pie with a scrolling legend and finds the slice under a click. AddSlice and
 * RemoveAllSlices keep the slice list, its total and the shares, then refresh the legend's scroll
 * range. OnPaint draws the title and legend first, because the legend's width decides the space
 * for the pie, then projects the slices and paints them from back to front. HitTest repeats
 * projection and order but builds the same paths for testing, so a click matches what is seen.
 * Angles are degrees growing clockwise from the right, as y grows downward.
 */
#include "PieChartWnd.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "MemDC.h"
#include "platform/surface.h"
#include "platform/winapp.h"
#include "platform/windowdc.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr UINT kScrollId = 1;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// Each RGB channel moved toward white (light) or black (dark) by factor/255; opaque.
DWORD Lighter(DWORD colour, float factor) {
  DWORD out = 0xFF000000;
  for (int shift : {16, 8, 0}) {
    const double c = (colour >> shift) & 0xFF;
    // A channel of 100 with factor 51 rises by a fifth of its distance to white: 100 + 155 / 5 =
    // 131. The cap at 255 guards against larger factors.
    out |= static_cast<DWORD>(std::min(255.0, c + (255 - c) * (1.0 / 255) * factor)) << shift;
  }
  return out;
}

DWORD Darker(DWORD colour, float factor, BYTE alpha = 255) {
  DWORD out = static_cast<DWORD>(alpha) << 24;
  for (int shift : {16, 8, 0}) {
    const double c = (colour >> shift) & 0xFF;
    // A channel of 100 with factor 51 drops to 80; factor 200 leaves about a fifth of the colour.
    out |= static_cast<DWORD>(std::max(0.0, c - c * (1.0 / 255) * factor)) << shift;
  }
  return out;
}

void SetArgb(cairo_t* cr, DWORD argb, double alpha = -1) {
  // A negative alpha means that the top byte of the colour decides, so colours without that byte
  // set would be fully transparent.
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        alpha >= 0 ? alpha : ((argb >> 24) & 0xFF) / 255.0);
}

// Slice colours hold red in the high byte and COLORREF holds it in the low one, so the channels
// must be swapped before GDI calls.
COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// A font of the face at a size in points, with the style flags (1 bold, 2 italic, 4 underline,
// 8 strike-out).
void MakeFont(LOGFONT& out, const LOGFONT& base, int points, int style) {
  out = LOGFONT{};
  // Points become pixels at 96 dpi: 15 points give -20 and 9 points give -12. The minus sign asks
  // for character height, not cell height.
  out.lfHeight = -points * 96 / 72;
  out.lfWeight = style & 1 ? FW_BOLD : FW_NORMAL;
  out.lfItalic = (style & 2) != 0;
  out.lfUnderline = (style & 4) != 0;
  out.lfStrikeOut = (style & 8) != 0;
  std::snprintf(out.lfFaceName, sizeof out.lfFaceName, "%s", base.lfFaceName[0] ? base.lfFaceName : "Sans");
}

}  // namespace

// The projected pie of one painting.
struct CPieChartWnd::Geometry {
  CRect pie;
  // shrink is what the tilt takes from the vertical half-axis; lift is half the height of the side
  // wall.
  double shrink = 0, lift = 0;
  double cx = 0, cy = 0, rx = 0, ry = 0;  // the top face
  std::vector<double> starts;               // projected start of each slice
  // The top face's point at a direction (degrees, clockwise from +x); `down` moves it to the
  // bottom face.
  double Param(double degrees) const {
    // cairo draws the ellipse as a scaled circle, so it needs the circle's angle, not the
    // direction seen. With rx 100 and ry 50, direction 45 becomes about 63.4 degrees, which lands
    // on the ellipse at (44.7, 44.7).
    const double a = Radians(degrees);
    return std::atan2(rx * std::sin(a), ry * std::cos(a));
  }
};

CPieChartWnd::~CPieChartWnd() {
  if (m_hWnd) DestroyWindow();
}

int CPieChartWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // Keeps the chart's painting from covering the scroll bar, which is a child window.
  ModifyStyle(0, WS_CLIPCHILDREN);
  CRect client;
  GetClientRect(&client);
  m_scroll.Create(WS_CHILD | SBS_VERT, CRect(client.right - 40, client.top + 10, client.right - 20, client.bottom - 10),
                  this, kScrollId);
  return 0;
}

void CPieChartWnd::SetFonts(const LOGFONT& font) {
  int title = 0;
  // Any weight set makes the title bold, while the legend needs more than 400. A normal font of
  // weight 400 therefore gives a bold title and a plain legend, and a zeroed LOGFONT leaves both
  // plain.
  if (font.lfWeight != 0) title |= 1;
  if (font.lfItalic) title |= 2;
  if (font.lfUnderline) title |= 4;
  if (font.lfStrikeOut) title |= 8;
  int legend = font.lfWeight > 400 ? 1 : 0;
  // Passes on italic, underline and strike-out but not the title's bold bit.
  legend |= title & ~1;
  MakeFont(m_titleFont, font, 15, title);
  MakeFont(m_legendFont, font, 9, legend);
  if (m_hWnd) Invalidate(FALSE);
}

const PieSlice* CPieChartWnd::AddSlice(const CString& key, const CString& text, double value, DWORD colour) {
  // Refuses an empty key, a value of zero or less and, below, a key in use; null tells the caller
  // that nothing was added. Positive values keep the total above zero for the division.
  if (key.IsEmpty() || value <= 0) return nullptr;
  for (const PieSlice& slice : m_slices)
    if (slice.key == key) return nullptr;
  PieSlice slice;
  slice.key = key;
  slice.text = text;
  slice.value = value;
  slice.colour = colour;
  slice.light = Lighter(colour, slice.lightFactor);
  slice.dark = Darker(colour, slice.darkFactor);
  m_slices.push_back(slice);
  m_total += value;
  // Each new value changes the total and so the share of earlier slices too: a first slice of 30
  // covers 360 degrees, then 180 once a second 30 arrives.
  for (PieSlice& s : m_slices) {
    if (m_total > 0) {
      s.fraction = static_cast<float>(s.value / m_total);
      s.sweep = s.fraction * 360.0f;
    }
    // A starting value only; Project replaces it with the angle seen under the tilt.
    s.projectedSweep = s.sweep;
  }
  UpdateLegend();
  if (m_hWnd) Invalidate(FALSE);
  return &m_slices.back();
}

void CPieChartWnd::RemoveAllSlices() {
  m_slices.clear();
  m_total = 0;
  m_firstRow = 0;
  UpdateLegend();
  if (m_hWnd) Invalidate(FALSE);
}

void CPieChartWnd::SetTilt(int degrees) {
  // Stopping at 89 keeps the projected ellipse from becoming completely flat in usual sizes.
  m_tilt = std::clamp(degrees, 0, 89);
  if (m_hWnd) Invalidate(FALSE);
}

BOOL CPieChartWnd::SetThickness(int pixels) {
  if (pixels < 0) return FALSE;
  // Stores the thickness as a ratio so that it scales with the pie. At a pie height of 360 the
  // divisor is 178, and 40 pixels give about 0.22. Project multiplies this by the tilt's shrink,
  // so the wall nears 40 pixels at tilt 89 and is just 4 at tilt 10.
  const int divisor = LayoutRect(true).Height() * 89 / 180;
  m_depthRatio = divisor > 0 ? static_cast<double>(pixels) / divisor : 0;
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

CRect CPieChartWnd::LayoutRect(bool pie) const {
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  // Leaves room for the title above and makes the area square. A 600 by 400 client with m_pieRight
  // 400 gives 380 by 360, cut to 360 by 360.
  CRect r(client.left + 10, client.top + 30, pie ? m_pieRight - 10 : client.right, client.bottom - 10);
  if (r.Width() < r.Height()) {
    // A tall area is widened to at least 150 and centred vertically; a wide one keeps its left
    // edge.
    r.right = std::max<int>(r.right, r.left + 150);
    const int width = r.Width();
    r.top = (r.top + r.bottom) / 2 - width / 2;
    r.bottom = r.top + width;
  } else {
    r.bottom = std::max<int>(r.bottom, r.top + 150);
    r.right = r.left + r.Height();
  }
  // An even side lets Project halve width and height as integers without losing a pixel.
  if (pie && r.Height() % 2) {
    ++r.bottom;
    ++r.right;
  }
  return r;
}

// ---- legend and scrolling ----

void CPieChartWnd::UpdateLegend() {
  if (!m_hWnd) return;
  const CRect legend = LayoutRect(false);
  const int h = legend.Height();
  int a = 0;
  for (std::size_t i = 0; i < m_slices.size(); ++i) {
    // Remembers the bottom of the last row that fits whole. With rows of 24, gaps of 18 and a
    // height of 360, the ninth row ends exactly at 360.
    if (a + m_rowHeight <= h) m_visibleBottom = a + m_rowHeight;
    a += m_rowHeight + m_rowGap;
  }
  // The gap after the last row does not count: ten rows of 24 + 18 need 402, not 420.
  m_legendHeight = m_slices.empty() ? 0 : a - m_rowGap;
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  info.nMax = std::max(0, m_legendHeight);
  info.nPage = static_cast<UINT>(std::max(0, h));
  m_scroll.SetScrollInfo(&info, TRUE);
  m_scroll.ShowWindow(h < m_legendHeight ? SW_SHOW : SW_HIDE);
  // A changed range can move the scroll position, so the first row is derived from it again.
  FirstRowFromPosition(m_scroll.GetScrollPos(), false);
}

void CPieChartWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  CRect client;
  GetClientRect(&client);
  // A first guess at the pie's right limit; DrawLegend replaces it once the text widths are known.
  m_pieRight = std::max(2 * client.Width() / 3, 180);
  const CRect legend = LayoutRect(false);
  const int h = legend.Height(), w = legend.Width();
  // Sizes follow the legend height within limits: 360 gives rows of 24, boxes of 45 and gaps of
  // 18. They must be set before UpdateLegend, which measures with them, and the minimum of 1 keeps
  // the row step above zero.
  m_rowHeight = std::max(1, std::min(h / 15, 25));
  m_boxWidth = std::min(w, 375) / 8;
  m_rowGap = std::min(h / 20, 18);
  m_scroll.MoveWindow(client.right - m_scrollInset, legend.top, 20, h);
  UpdateLegend();
}

void CPieChartWnd::FirstRowFromPosition(int position, bool adjustEnd) {
  int low = 0, limit = 0;
  m_scroll.GetScrollRange(&low, &limit);
  const int step = m_rowHeight + m_rowGap;
  const int h = LayoutRect(false).Height();
  if (adjustEnd && limit == 0) return;
  // Close to the end the first row is counted from the bottom and the bar snaps to its limit. Ten
  // slices with height 360, row 24 and step 42 give 10 - 8 - 1 = 1. The test reads the bar's own
  // position, so callers must set that beforehand.
  if (adjustEnd && limit - m_scroll.GetScrollPos() < m_rowHeight) {
    m_firstRow = std::max(0, static_cast<int>(m_slices.size()) - (h - m_rowHeight) / step - 1);
    m_scroll.SetScrollPos(limit);
    return;
  }
  // Rounds down to whole rows: position 90 with step 42 starts at row 2.
  m_firstRow = position > 0 && step > 0 ? position / step : 0;
}

void CPieChartWnd::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  int low = 0, limit = 0;
  m_scroll.GetScrollRange(&low, &limit);
  const int step = m_rowHeight + m_rowGap;
  const int h = LayoutRect(false).Height();
  const int count = static_cast<int>(m_slices.size());
  int position = m_scroll.GetScrollPos();
  switch (code) {
    case SB_LINEUP:
      position -= step;
      m_firstRow = std::max(0, m_firstRow - 1);
      if (m_firstRow == 0) position = 0;
      break;
    case SB_LINEDOWN: {
      // last - 1 is the highest first row that still fills the legend, the same count as in
      // FirstRowFromPosition. Reaching it sends the bar to its limit.
      const int last = count - (h - m_rowHeight) / std::max(1, step);
      if (m_firstRow == count) break;
      position += step;
      if (m_firstRow != last - 1) ++m_firstRow;
      if (m_firstRow == last - 1) position = limit;
      break;
    }
    case SB_PAGEUP:
      position = std::max(0, position - h);
      FirstRowFromPosition(position, false);
      break;
    case SB_PAGEDOWN:
      position = std::min(limit, position + h);
      FirstRowFromPosition(position, false);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      // The full tracking position is queried because the scroll message carries just 16 bits of
      // it.
      info.fMask = SIF_TRACKPOS;
      m_scroll.GetScrollInfo(&info);
      position = info.nTrackPos;
      m_scroll.SetScrollPos(position);
      FirstRowFromPosition(position, true);
      // Read back since FirstRowFromPosition may have snapped the bar to its end.
      position = m_scroll.GetScrollPos();
      break;
    }
    default:
      break;
  }
  Invalidate(FALSE);
  m_scroll.SetScrollPos(std::clamp(position, 0, std::max(0, limit)));
  CWnd::OnVScroll(code, pos, bar);
}

CString CPieChartWnd::PieLabel(float fraction) {
  CString text;
  text.Format("%.2f%%", fraction * 100.0);
  return text;
}

CString CPieChartWnd::LegendLabel(float fraction) {
  CString text;
  // Small shares get a leading zero so the column lines up: 5.25 is shown as "05.25%".
  text.Format(fraction * 100.0 < 10 ? "0%.2f%%" : "%.2f%%", fraction * 100.0);
  return text;
}

void CPieChartWnd::DrawLegend(CDC& dc) {
  CRect client;
  GetClientRect(&client);
  const int W = client.Width();
  const CRect extent = LayoutRect(false);
  const int T = extent.top, B = extent.bottom;
  const int step = m_rowHeight + m_rowGap;
  // Centres the rows vertically but never starts above the area: five rows of step 42 between 30
  // and 390 start at 106, while ten start at 31.
  const int y0 = std::max(T, (T + B) / 2 - step * static_cast<int>(m_slices.size()) / 2) + 1;
  CFont font;
  font.CreateFontIndirect(&m_legendFont);
  CFont* oldFont = dc.SelectObject(&font);
  int textWidth = 0;
  for (const PieSlice& slice : m_slices) textWidth = std::max<int>(textWidth, dc.GetTextExtent(slice.text).cx);
  ++textWidth;
  const int percentWidth = dc.GetTextExtent("100.00%").cx + 1;
  int right = client.right;
  const int legendWidth = W / 10 + m_boxWidth + percentWidth + textWidth;
  // When the legend would leave less than 150 pixels, its right edge moves past the client area,
  // so the legend is cut off and the pie keeps its space.
  if (legendWidth + 150 > W) right = legendWidth + 150;
  const int columnX = right - percentWidth - W / 30;
  CRect column(columnX, y0 - 1, columnX + percentWidth, y0 - 1 + std::min(m_legendHeight, m_visibleBottom));
  dc.FillSolidRect(&column, ToColorRef(m_percentBack));
  const int percentX = right - percentWidth - W / 35;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(ToColorRef(m_textColour));
  const int textHeight = dc.GetTextExtent("0").cy;
  // Same position as computed for each row below. It is set here because m_pieRight needs it even
  // when no row is drawn.
  int boxX = percentX - W / 30 - textWidth - m_boxWidth - W / 30;
  int y = y0;
  for (std::size_t i = static_cast<std::size_t>(std::max(0, m_firstRow)); i < m_slices.size(); ++i) {
    // A row that would cross the lower edge is left out entirely, not clipped.
    if (y + m_rowHeight > B) break;
    const PieSlice& slice = m_slices[i];
    CRect percent(percentX, y, percentX + percentWidth, y + m_rowHeight);
    dc.DrawText(LegendLabel(slice.fraction), &percent, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    // Separators stand between rows, so the first drawn row has none above it.
    if (y != y0) {
      CPen line(PS_SOLID, 1, ToColorRef(Darker(m_percentBack, 200)));
      CPen* oldPen = dc.SelectObject(&line);
      const int ly = y - (step - textHeight) / 2;
      dc.MoveTo(column.left, ly);
      dc.LineTo(column.right, ly);
      dc.SelectObject(oldPen);
    }
    const int textX = percentX - W / 30 - textWidth;
    CRect label(textX, y, textX + textWidth, y + m_rowHeight);
    dc.DrawText(slice.text, &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    boxX = textX - m_boxWidth - W / 30;
    CRect box(boxX, y, boxX + m_boxWidth, y + m_rowHeight);
    dc.FillSolidRect(&box, ToColorRef(slice.colour));
    CPen frame(PS_SOLID, 2, ToColorRef(Darker(slice.colour, 200)));
    CPen* oldPen = dc.SelectObject(&frame);
    // Without the empty brush, Rectangle would paint over the colour just filled in.
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&box);
    // The old pen goes back before frame is destroyed at the end of the loop body, as GDI objects
    // must not be deleted while selected.
    dc.SelectObject(oldPen);
    if (oldBrush) dc.SelectObject(oldBrush);
    y += step;
  }
  dc.SelectObject(oldFont);
  // Gives the pie the space left of the legend; LayoutRect(true) uses it from the next call on.
  m_pieRight = static_cast<int>(boxX - W / 20.0);
}

// ---- the pie ----

CPieChartWnd::Geometry CPieChartWnd::Project() {
  Geometry g;
  g.pie = LayoutRect(true);
  const int H = g.pie.Height();
  // The tilt flattens the circle: height 360 at tilt 10 loses 20 from the half-axis, so ry is 160
  // beside rx 180.
  g.shrink = static_cast<int>(H * m_tilt / 180);
  g.lift = static_cast<int>(g.shrink * m_depthRatio * 0.5);
  const double pcx = (g.pie.left + g.pie.right) / 2, pcy = (g.pie.top + g.pie.bottom) / 2;
  const double rx0 = g.pie.Width() / 2, ry0 = H / 2;
  g.cx = pcx;
  // The top face goes up by lift and the bottom face lies as far below, which keeps the whole body
  // centred.
  g.cy = pcy - g.lift;
  g.rx = rx0;
  g.ry = std::max(0.0, ry0 - g.shrink);
  // The direction, seen from the top face's centre, of a point of the circle lifted onto it.
  auto projected = [&](double degrees) {
    const double a = Radians(degrees);
    const double dx = std::cos(a) * rx0;
    // Flattens the point like the ellipse: at 45 degrees, with half-axes 180 and 160, the
    // direction seen is about 41.6 degrees.
    const double dy = std::sin(a) * ry0 - std::sin(a) * g.shrink;
    if (dx == 0) return dy < 0 ? 270.0 : 90.0;
    double angle = std::atan(dy / dx) * 180 / kPi;
    // atan covers just -90 to 90, so the left half gets 180 and the upper right quarter 360,
    // giving angles from 0 up to 360.
    if (dx >= 0 && dy < 0) angle += 360;
    if (dx < 0) angle += 180;
    return angle;
  };
  double running = m_startAngle;
  double previous = projected(running);
  m_projectedStart = static_cast<float>(previous);
  double start = previous;
  for (PieSlice& slice : m_slices) {
    g.starts.push_back(start);
    running += slice.sweep;
    const double end = projected(running);
    double sweep = end - previous;
    // An end past the 0 direction looks smaller than the start: from 350 to 20 is -330, corrected
    // to 30.
    if (sweep < 0) sweep += 360;
    // A single slice ends where it starts and would come out as 0, so the full circle is set
    // outright.
    if (slice.sweep >= 360.0f) sweep = 360;
    slice.projectedSweep = static_cast<float>(sweep);
    previous = end;
    // start is not wrapped and may pass 360; SlicePaths allows for this.
    start += sweep;
  }
  // The slices that hold the nearest (90) and farthest (270) directions.
  auto holding = [&](double direction) {
    double a = m_projectedStart;
    for (std::size_t i = 0; i < m_slices.size(); ++i) {
      if (a >= 360) a -= 360;
      const double s = m_slices[i].projectedSweep;
      // The second test covers slices running over 0. One from 300 with sweep 100 ends at 40 and
      // so holds direction 30.
      if ((a <= direction && direction < a + s) || (a >= direction && a + s - 360 > direction)) return static_cast<int>(i);
      a += s;
    }
    return -1;
  };
  m_front = holding(90);
  m_back = holding(270);
  return g;
}

std::vector<int> CPieChartWnd::PaintOrder(const Geometry&) const {
  const int n = static_cast<int>(m_slices.size());
  std::vector<int> order;
  if (n == 0) return order;
  const int far = m_back >= 0 ? m_back : 0, near = m_front >= 0 ? m_front : far;
  // Painting starts at the back, goes round one side to the front, then round the other, and ends
  // with the front slice, so nearer walls cover farther ones. For five slices with back 3 and
  // front 1 the order is 3, 2, 4, 0, 1.
  order.push_back(far);
  for (int i = (far - 1 + n) % n; i != near && i != far; i = (i - 1 + n) % n) order.push_back(i);
  // When one slice is both front and back, the first loop has already taken all others; the search
  // prevents painting them twice.
  for (int i = (far + 1) % n; i != near && i != far; i = (i + 1) % n)
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  if (near != far) order.push_back(near);
  return order;
}

// Builds the visible parts of one slice: outer wall, radial walls, top face. With paint set it
// draws them and returns false, ignoring x and y. Otherwise it draws nothing and returns true at
// the first part containing the point. Needs the Geometry of a Project call made for the present
// slices.
bool CPieChartWnd::SlicePaths(cairo_t* cr, const Geometry& g, int index, bool paint, double x, double y) const {
  const PieSlice& slice = m_slices[static_cast<std::size_t>(index)];
  const double start = g.starts[static_cast<std::size_t>(index)];
  const double sweep = slice.projectedSweep;
  const double mid = Radians(start + sweep / 2);
  // Moves the whole slice outward along its middle direction when explode is not zero.
  const double ox = std::cos(mid) * slice.explode, oy = std::sin(mid) * slice.explode;
  const double thick = 2 * g.lift;
  auto arc = [&](double from, double to, double dy, bool reverse) {
    const double t1 = g.Param(from);
    double dt = g.Param(to) - t1;
    while (dt < 0) dt += 2 * kPi;
    // A full circle starts and ends at the same angle, so its difference would collapse to 0 and
    // nothing would be drawn.
    if (to - from >= 360 - 1e-6 || (dt < 1e-9 && to - from > 180)) dt = 2 * kPi;
    cairo_save(cr);
    cairo_translate(cr, g.cx + ox, g.cy + oy + dy);
    // A scale of zero would put cairo into an error state, hence the tiny minimum.
    cairo_scale(cr, std::max(g.rx, 1e-3), std::max(g.ry, 1e-3));
    if (reverse) cairo_arc_negative(cr, 0, 0, 1, t1 + dt, t1);
    else cairo_arc(cr, 0, 0, 1, t1, t1 + dt);
    // The path survives the restore, while the scaling does not, so outlines keep an even width.
    cairo_restore(cr);
  };
  auto rim = [&](double degrees, double dy) {
    const double t = g.Param(degrees);
    return std::pair<double, double>(g.cx + ox + g.rx * std::cos(t), g.cy + oy + dy + g.ry * std::sin(t));
  };
  // Fills (or tests) the current path; selected parts are highlighted over their fill.
  auto part = [&](auto fill, double pen, DWORD outline) {
    if (!paint) {
      const bool hit = cairo_in_fill(cr, x, y);
      // Clears the tested path so the next part is judged alone; when painting, cairo_stroke does
      // this.
      cairo_new_path(cr);
      return hit;
    }
    fill();
    cairo_fill_preserve(cr);
    if (slice.selected) {
      SetArgb(cr, m_selection, 100 / 255.0);
      cairo_fill_preserve(cr);
      SetArgb(cr, m_selection);
      cairo_set_line_width(cr, 1.0);
    } else {
      SetArgb(cr, outline);
      cairo_set_line_width(cr, pen);
    }
    cairo_stroke(cr);
    return false;
  };
  const DWORD wall = Darker(slice.colour, 120, slice.alpha);

  if (thick > 0) {
    // The outer wall where the arc lies on the near half.
    for (double k : {0.0, 360.0}) {
      // The near half is 0 to 180 and, as starts may pass 360, also 360 to 540. A slice from 300
      // to 400 gets no wall in the first pass and 360 to 400 in the second. A wide slice can get
      // two pieces.
      const double from = std::max(start, k), to = std::min(start + sweep, k + 180);
      if (to <= from) continue;
      arc(from, to, 0, false);
      const auto [bx, by] = rim(to, thick);
      cairo_line_to(cr, bx, by);
      // Runs backward along the bottom edge so that the outline closes as a band instead of
      // crossing itself.
      arc(from, to, thick, true);
      cairo_close_path(cr);
      auto fill = [&] {
        cairo_pattern_t* gradient = cairo_pattern_create_linear(g.cx - g.rx, 0, g.cx + g.rx, 0);
        cairo_pattern_add_color_stop_rgb(gradient, 0, ((slice.light >> 16) & 0xFF) / 255.0,
                                         ((slice.light >> 8) & 0xFF) / 255.0, (slice.light & 0xFF) / 255.0);
        cairo_pattern_add_color_stop_rgb(gradient, 1, ((slice.dark >> 16) & 0xFF) / 255.0,
                                         ((slice.dark >> 8) & 0xFF) / 255.0, (slice.dark & 0xFF) / 255.0);
        cairo_set_source(cr, gradient);
        // The context holds its own reference after cairo_set_source, so the pattern can be
        // released here.
        cairo_pattern_destroy(gradient);
      };
      if (part(fill, 0.8, wall)) return true;
    }
    // The radial walls that face the viewer.
    for (const double angle : {start, start + sweep}) {
      const bool isStart = angle == start;
      const double c = std::cos(Radians(angle));
      // A start wall shows on the left half and an end wall on the right; elsewhere the slice's
      // own body hides it. A full circle has no radial walls.
      if (sweep >= 360 || (isStart ? c >= 0 : c <= 0)) continue;
      const auto [tx, ty] = rim(angle, 0);
      const auto [bx, by] = rim(angle, thick);
      cairo_move_to(cr, g.cx + ox, g.cy + oy);
      cairo_line_to(cr, tx, ty);
      cairo_line_to(cr, bx, by);
      cairo_line_to(cr, g.cx + ox, g.cy + oy + thick);
      cairo_close_path(cr);
      if (part([&] { SetArgb(cr, wall); }, 0.8, wall)) return true;
    }
  }
  // The top face.
  cairo_move_to(cr, g.cx + ox, g.cy + oy);
  // cairo joins the centre to the start of the arc, and closing the path adds the other radius.
  arc(start, start + sweep, 0, false);
  cairo_close_path(cr);
  auto top = [&] {
    cairo_pattern_t* gradient =
        cairo_pattern_create_linear(g.cx - g.rx, g.cy - g.ry, g.cx + g.rx, g.cy + g.ry);
    cairo_pattern_add_color_stop_rgb(gradient, 0, ((slice.dark >> 16) & 0xFF) / 255.0, ((slice.dark >> 8) & 0xFF) / 255.0,
                                     (slice.dark & 0xFF) / 255.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, ((slice.light >> 16) & 0xFF) / 255.0,
                                     ((slice.light >> 8) & 0xFF) / 255.0, (slice.light & 0xFF) / 255.0);
    cairo_set_source(cr, gradient);
    cairo_pattern_destroy(gradient);
  };
  // The outline needs the alpha byte set because slice colours may come without one. As the last
  // part, its result is the answer of the hit test.
  return part(top, 0.8, slice.colour | 0xFF000000);
}

void CPieChartWnd::DrawLabels(CDC& dc, const Geometry& g) {
  CFont font;
  font.CreateFontIndirect(&m_legendFont);
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(ToColorRef(m_textColour));
  for (std::size_t i = 0; i < m_slices.size(); ++i) {
    const PieSlice& slice = m_slices[i];
    const double mid = g.starts[i] + slice.projectedSweep / 2;
    const double t = g.Param(mid);
    // Labels are centred at 80 percent of the radius along the middle of the slice as seen, which
    // keeps them inside the rim.
    const double x = g.cx + g.rx * 0.8 * std::cos(t), y = g.cy + g.ry * 0.8 * std::sin(t);
    const CString text = PieLabel(slice.fraction);
    const CSize size = dc.GetTextExtent(text);
    dc.TextOut(static_cast<int>(x - size.cx / 2.0), static_cast<int>(y - size.cy / 2.0), text);
  }
  dc.SelectObject(oldFont);
}

void CPieChartWnd::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  dc.FillSolidRect(&client, m_background);
  CFont title;
  title.CreateFontIndirect(&m_titleFont);
  CFont* oldFont = dc.SelectObject(&title);
  const CSize size = dc.GetTextExtent(m_title);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(ToColorRef(m_textColour));
  dc.TextOut((client.left + std::max<int>(client.right, 300)) / 2 - size.cx / 2, client.top + 5, m_title);
  dc.SelectObject(oldFont);
  // Must come before Project: it sets m_pieRight, which the pie's layout reads.
  DrawLegend(dc);
  const Geometry g = Project();
  if (CSurface* surface = GetDCSurface(dc.GetSafeHdc())) {
    // The pie goes through its own cairo context onto the surface that the device context draws
    // on, so pending drawing is flushed before and after. The labels follow later to lie over the
    // slices.
    cairo_surface_flush(surface->CairoSurface());
    cairo_t* cr = cairo_create(surface->CairoSurface());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    for (int index : PaintOrder(g)) SlicePaths(cr, g, index, true);
    cairo_destroy(cr);
    cairo_surface_flush(surface->CairoSurface());
    cairo_surface_mark_dirty(surface->CairoSurface());
  }
  if (m_showLabels) DrawLabels(dc, g);
}

int CPieChartWnd::HitTest(CPoint point) {
  const Geometry g = Project();
  std::vector<int> order = PaintOrder(g);
  // One pixel is enough, since cairo_in_fill looks at the path and ignores the surface size.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  int hit = -1;
  // Tests in reverse painting order, so where slices overlap the one painted last is hit.
  for (auto it = order.rbegin(); it != order.rend() && hit < 0; ++it)
    if (SlicePaths(cr, g, *it, false, point.x, point.y)) hit = *it;
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return hit;
}

void CPieChartWnd::OnLButtonDown(UINT flags, CPoint pt) {
  // Clearing all first allows one selected slice at most; a click beside the pie leaves none.
  for (PieSlice& slice : m_slices) slice.selected = 0;
  const int hit = HitTest(pt);
  if (hit >= 0) m_slices[static_cast<std::size_t>(hit)].selected = 1;
  Invalidate(FALSE);
  CWnd::OnLButtonDown(flags, pt);
}
