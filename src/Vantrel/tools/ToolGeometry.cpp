/*
 * Holds the arithmetic behind the analytic tools, without any drawing: levels and slopes, arcs,
 * boxes and grids in pixels, and regression fits and price ranges from bar data. Anchors and data
 * go in, and plain points, rows or fit values come out. For the data tools, ClampBarRange first
 * turns two anchor indexes into an ordered slot range, and FitRegression and RangeExtremes then
 * subtract the right span to reach positions in the series. Screen y grows downward throughout.
 */
#include "tools/ToolGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "ChartMath.h"
#include "data/DataSet.h"

namespace vantrel {

const double kFiboFanRatios[4] = {23.6, 38.2, 50.0, 61.8};
const double kFiboRetraceRatios[6] = {0.0, 23.6, 38.2, 50.0, 61.8, 100.0};
const ToolLevel kFiboBoxLevels[6] = {{0.0, ""},    {38.2, "38.2"}, {50.0, "50"},
                                     {61.8, "61.8"}, {100.0, "100"}, {161.8, "161.8"}};
const ToolLevel kGannFanAngles[9] = {{82.5, "1x8"}, {75.0, "1x4"},  {71.25, "1x3"}, {63.75, "1x2"}, {45.0, "1x1"},
                                     {26.25, "2x1"}, {18.75, "3x1"}, {15.0, "4x1"},   {7.5, "8x1"}};

namespace {

constexpr double kBoxExtension = 1.618;
// Grid lines that run far outside the area are cut here, along the line, so that their pixels
// stay well inside the int range of the drawing calls.
constexpr double kFarPixel = 1 << 24;

// The whole multiple of a percent of a pixel span, toward zero.
int PercentOf(int span, double ratio) { return Cut(span * ratio / 100.0); }

}  // namespace

CString PercentLabel(double ratio) { return CString::Formatted("%.1f%%", ratio); }

// Rows run from y2 at 0 percent to y1 at 100. With y1 = 100 and y2 = 300, 23.6 percent is -47.2,
// cut to -47, which gives row 253.
std::vector<int> FiboRetraceRows(int y1, int y2) {
  std::vector<int> rows;
  for (double ratio : kFiboRetraceRatios) rows.push_back(y2 + PercentOf(y1 - y2, ratio));
  return rows;
}

// The fan functions scale the angle, not the slope. From a drawn slope of 1 (45 degrees), a ratio
// of 50 leaves 22.5 degrees, a slope of about 0.414.
double FiboFanSlope(double drawnSlope, double ratio) { return std::tan(std::atan(drawnSlope) * (1.0 - ratio / 100.0)); }
// An angle of 45 gives back the drawn line; other angles scale it in proportion.
double GannFanSlope(double drawnSlope, double angle) { return std::tan(std::atan(drawnSlope) * angle / 45.0); }
double SpeedLineSlope(double drawnSlope, int k) { return std::tan(std::atan(drawnSlope) * k / 3.0); }

CPoint FanLabelPoint(CPoint start, CPoint border) {
  // One sixth of the way back along the ray: from start (0, 0) and border (600, 120) the label
  // sits at (500, 100).
  return CPoint(border.x - (border.x - start.x) / 6, border.y + (start.y - border.y) / 6);
}

double AnchorDistance(CPoint start, CPoint end) {
  // The wide type keeps the squares below from overflowing an int on long distances.
  const long long dx = end.x - start.x;
  const long long dy = end.y - start.y;
  return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

HalfArc MakeHalfArc(CPoint start, CPoint end, int radius) {
  HalfArc arc;
  arc.radius = radius;
  arc.box = CRect(end.x - radius, end.y - radius, end.x + radius, end.y + radius);
  // The arc faces the start anchor, and an equal row counts as upper. The end points swap between
  // the branches so that a counterclockwise arc runs over the wanted half.
  arc.upper = end.y >= start.y;
  if (arc.upper) {
    arc.from = CPoint(end.x + radius, end.y);
    arc.to = CPoint(end.x - radius, end.y);
    arc.label = CPoint(end.x + radius / 2, end.y - radius);
  } else {
    arc.from = CPoint(end.x - radius, end.y);
    arc.to = CPoint(end.x + radius, end.y);
    arc.label = CPoint(end.x - radius / 2, end.y + radius);
  }
  return arc;
}

bool OnDrawnHalf(const HalfArc& arc, CPoint end, CPoint pt) { return arc.upper ? pt.y <= end.y : pt.y >= end.y; }

int FiboArcRadius(double distance, double ratio) { return Cut(distance * ratio * 0.01); }
int SpeedArcRadius(double distance, int third) { return Cut(third * distance / 3.0); }

FiboBox MakeFiboBox(CPoint p1, CPoint p2) {
  FiboBox box;
  // The box grows from the right-hand anchor, or from p1 when both share a column. Anchors (100,
  // 200) and (200, 100) give corner (200, 100), which is the upper one, so rows run downward:
  // right is 200 + 161 = 361, far is 261, and the 38.2 row is 138.
  box.corner = p1.x < p2.x ? p2 : p1;
  box.upper = box.corner.y == std::min(p1.y, p2.y);
  const int w = std::abs(p1.x - p2.x);
  const int h = std::abs(p1.y - p2.y);
  const int toward = box.upper ? 1 : -1;
  box.right = box.corner.x + Cut(kBoxExtension * w);
  box.far = box.corner.y + toward * Cut(kBoxExtension * h);
  for (int i = 0; i < 6; ++i) {
    box.rows[i] = box.corner.y + toward * PercentOf(h, kFiboBoxLevels[i].ratio);
    box.cols[i] = box.corner.x + PercentOf(w, kFiboBoxLevels[i].ratio);
  }
  return box;
}

std::vector<TimeZone> FiboTimeZones() {
  std::vector<TimeZone> zones;
  int f = 0, g = 0, s = 0;
  while (static_cast<int>(zones.size()) < kMaxTimeZones) {
    const int w = f + g;
    s += w;
    zones.push_back({s, w});
    g = f;
    f = w;
    // Two zeros would add up to zero for good, so the first pass plants a 1. Widths then run 0, 1,
    // 2, 3, 5 and positions 0, 1, 3, 6, 11.
    if (f == 0 && g == 0) f = 1;
  }
  return zones;
}

int RoundIdx(double idx) { return Cut(idx + 0.5); }

namespace {

// One grid line from the top row to the bottom row, its far end pulled in along the line.
ToolSegment GridSegment(double xTop, double xBottom, int top, int bottom) {
  // Moves a far end to the limit and shifts its y in the same proportion, so the visible part
  // keeps its slope. The second call already sees the first end's new place.
  auto pull = [&](double& x, double& y, double xOther, double yOther) {
    if (std::fabs(x) <= kFarPixel) return;
    const double limit = x > 0 ? kFarPixel : -kFarPixel;
    y = yOther + (y - yOther) * (limit - xOther) / (x - xOther);
    x = limit;
  };
  double yTop = top, yBottom = bottom;
  pull(xTop, yTop, xBottom, yBottom);
  pull(xBottom, yBottom, xTop, yTop);
  return {CPoint(Cut(xTop), Cut(yTop)), CPoint(Cut(xBottom), Cut(yBottom))};
}

// The k whose end e + k * dx lies between left and right.
void StepsInside(double e, int dx, int left, int right, std::set<long long>& ks) {
  // A negative dx turns the bounds round, hence the swap below. With edges 0 and 300, e = 50 and
  // dx = 100, the bounds are -0.5 and 2.5, so k runs from 0 to 2.
  double a = (left - e) / dx, b = (right - e) / dx;
  if (a > b) std::swap(a, b);
  const double lo = std::ceil(a), hi = std::floor(b);
  for (double k = lo; k <= hi; ++k) ks.insert(static_cast<long long>(k));
}

void GridFamily(CPoint p1, int dx, double slope, const CRect& area, std::vector<ToolSegment>& out) {
  // A nearly level slope sends the crossing very far out. The clamp keeps it where a double still
  // holds whole numbers exactly and k still fits a long long. The caller has ruled out a slope of
  // 0.
  const double xT = std::trunc(std::clamp(p1.x + (area.top - p1.y) / slope, -1e15, 1e15));
  const double xB = std::trunc(std::clamp(p1.x + (area.bottom - p1.y) / slope, -1e15, 1e15));
  // A line can be found from its top end and again from its bottom end; the set keeps it once.
  std::set<long long> ks;
  StepsInside(xT, dx, area.left, area.right, ks);
  StepsInside(xB, dx, area.left, area.right, ks);
  auto add = [&](long long k) {
    out.push_back(GridSegment(xT + static_cast<double>(k) * dx, xB + static_cast<double>(k) * dx, area.top, area.bottom));
  };
  // Both walks of the grid: forward from the start anchor's line, then backward.
  for (auto it = ks.lower_bound(0); it != ks.end(); ++it) add(*it);
  for (auto it = std::make_reverse_iterator(ks.lower_bound(0)); it != ks.rend(); ++it) add(*it);
}

}  // namespace

std::vector<ToolSegment> GannGridSegments(CPoint p1, CPoint p2, const CRect& area) {
  std::vector<ToolSegment> out;
  const int dx = p2.x - p1.x;
  // Anchors on one row have no crossing with the top and bottom edges: no grid.
  if (dx == 0 || p2.y == p1.y) return out;
  const double m = static_cast<double>(p2.y - p1.y) / dx;
  GridFamily(p1, dx, m, area, out);
  GridFamily(p1, dx, -m, area, out);
  return out;
}

SpeedFan MakeSpeedFan(CPoint p1, CPoint p2) {
  SpeedFan fan;
  const int dx = p1.x - p2.x;
  const int dy = p1.y - p2.y;
  for (int k = 0; k < 4; ++k) {
    // Multiplying before dividing makes the last column land exactly on p2. From 100 to 0 the
    // columns are 100, 67, 34 and 0.
    fan.cols[k] = p1.x - k * dx / 3;
    fan.rows[k] = p1.y - k * dy / 3;
  }
  for (int k = 1; k <= 2; ++k) fan.fanLines.push_back({p2, CPoint(fan.cols[k], p1.y)});
  for (int k = 1; k <= 2; ++k) fan.fanLines.push_back({p2, CPoint(p1.x, fan.rows[k])});
  return fan;
}

BarRange ClampBarRange(double startIdx, double endIdx, int rightSpan, int totalCnt) {
  const int a = RoundIdx(startIdx), b = RoundIdx(endIdx);
  // Slots below the right span hold no bars. Anchors at 20.3 and 2.6 with a span of 5 and 100
  // slots become 20 and 3, and then the range 5 to 20.
  auto clamp = [&](int v) { return std::min(std::max(v, rightSpan), totalCnt - 1); };
  return {clamp(std::min(a, b)), clamp(std::max(a, b))};
}

namespace {

// The data positions of a bar range that every listed series holds.
int BarsHeld(const BarRange& range, int rightSpan, std::initializer_list<const CSeries*> series) {
  const int first = range.lo - rightSpan;
  // On an axis with no more slots than its right span, ClampBarRange returns a range below the
  // span; that counts as no bars.
  if (first < 0) return 0;
  int n = range.hi - range.lo + 1;
  for (const auto* s : series) n = std::min<int>(n, static_cast<int>(s->GetSize()) - first);
  return std::max(n, 0);
}

}  // namespace

// Fits a least-squares line through the closes, with t = 1 at range.lo. The data runs newest
// first, so t grows toward older bars and a price that rises over time has a negative slope.
// Closes 10, 12, 14 give sums 6, 36, 76 and 14, a slope of 12 / 6 = 2, an intercept of 8, and end
// values of 10 and 14.
RegressionFit FitRegression(const CDataSet& data, const BarRange& range, int rightSpan, Channel channel) {
  RegressionFit fit;
  const int first = range.lo - rightSpan;
  const int n = channel == Channel::Raff ? BarsHeld(range, rightSpan, {&data.m_arrClose, &data.m_arrHigh, &data.m_arrLow})
                                         : BarsHeld(range, rightSpan, {&data.m_arrClose});
  if (n == 0) return fit;
  fit.n = n;
  // A short series ends the fit early, so hi is the last slot really used, which can lie below
  // range.hi.
  fit.hi = range.lo + n - 1;
  auto close = [&](int t) { return data.m_arrClose.GetData()[first + t - 1]; };
  double sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
  for (int t = 1; t <= n; ++t) {
    const double c = close(t);
    sx += t;
    sy += c;
    sxy += t * c;
    sxx += static_cast<double>(t) * t;
    syy += c * c;
  }
  const double denom = n * sxx - sx * sx;
  // One bar has no slope: the line stands level at its close.
  fit.slope = denom == 0 ? 0.0 : (n * sxy - sx * sy) / denom;
  fit.intercept = (sy - fit.slope * sx) / n;
  fit.vLo = fit.intercept + fit.slope;
  fit.vHi = fit.intercept + fit.slope * n;
  switch (channel) {
    case Channel::None:
      break;
    case Channel::StdDev: {
      // The spread is taken around the mean close, not around the fitted line: closes 10, 12, 14
      // give sqrt(8 / 3), about 1.63.
      const double mean = sy / n;
      double sum = 0;
      for (int t = 1; t <= n; ++t) sum += (close(t) - mean) * (close(t) - mean);
      fit.width = std::sqrt(sum / n);
      break;
    }
    case Channel::StdErr:
      // A line through two bars or fewer leaves no residual to measure.
      if (n > 2 && denom != 0) {
        const double cross = n * sxy - sx * sy;
        // Twice the standard error of the fit. For a perfect line the difference is 0 and rounding
        // can push it just below, so fabs keeps the root defined.
        fit.width = 2.0 * std::sqrt(std::fabs(n * syy - sy * sy - cross * cross / denom) / (n * (n - 2.0)));
      }
      break;
    case Channel::Raff:
      for (int t = 1; t <= n; ++t) {
        const double f = fit.intercept + fit.slope * t;
        fit.width = std::max({fit.width, std::fabs(data.m_arrHigh.GetData()[first + t - 1] - f),
                              std::fabs(data.m_arrLow.GetData()[first + t - 1] - f)});
      }
      break;
  }
  return fit;
}

PriceRange RangeExtremes(const CDataSet& data, const BarRange& range, int rightSpan) {
  PriceRange r;
  const int n = BarsHeld(range, rightSpan, {&data.m_arrHigh, &data.m_arrLow});
  const int first = range.lo - rightSpan;
  for (int i = 0; i < n; ++i) {
    const double h = data.m_arrHigh.GetData()[first + i], l = data.m_arrLow.GetData()[first + i];
    // The first bar seeds both extremes, so an initial value cannot win over real prices.
    r.high = i == 0 ? h : std::max(r.high, h);
    r.low = i == 0 ? l : std::min(r.low, l);
  }
  return r;
}

std::vector<double> TrioneLevels(const PriceRange& r) {
  // Levels go from high to low: a range of 90 to 120 gives 110, 105 and 100.
  const double third = (r.high - r.low) / 3;
  return {r.high - third, (r.high + r.low) / 2, r.low + third};
}

std::vector<double> QuadrantLevels(const PriceRange& r) {
  const double quarter = (r.high - r.low) / 4;
  return {r.high, r.high - quarter, (r.high + r.low) / 2, r.low + quarter, r.low};
}

int CycleLength(double startIdx, double endIdx) {
  // The small addend lifts an index that sits just under a whole number, so 7.999995 counts as 8
  // and not 7.
  return std::abs(Cut(startIdx + 0.00001) - Cut(endIdx + 0.00001));
}

std::vector<int> CycleLineSlots(double startIdx, double endIdx, int showStart, int showEnd) {
  std::vector<int> slots;
  const int d = CycleLength(startIdx, endIdx);
  if (d == 0) return slots;
  const int b = Cut(startIdx + 0.00001);
  // Lines share the start anchor's remainder. Start 13 and end 18 give a cycle of 5 and a
  // remainder of 3; with slots 20 to 42 shown, the lines run 43, 38, 33, 28, 23. The first can
  // fall just outside the view, by less than one cycle.
  const int first = b % d + d * (showEnd / d);
  const int last = b % d + d * (showStart / d);
  for (int i = first; i >= last; i -= d) slots.push_back(i);
  return slots;
}

}  // namespace vantrel
