// The figures of the analytic drawing tools as plain functions of pixels and price series:
// Fibonacci levels, time zones, fans and arcs, Gann angles and grids, speed-resistance thirds,
// regression channels, cycle lines and range levels. The tool classes draw and hit-test what
// these give; nothing here touches a device context or a chart object.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/geometry.h"

class CDataSet;

namespace vantrel {

struct ToolSegment {
  CPoint a;
  CPoint b;
};

// A ratio of a tool's table with the text it is labelled with ("" for none).
struct ToolLevel {
  double ratio;
  const char* label;
};

// Percent tables of the Fibonacci tools.
extern const double kFiboFanRatios[4];     // fan and arcs
extern const double kFiboRetraceRatios[6];  // 0 and 100 unlabelled
extern const ToolLevel kFiboBoxLevels[6];
// Gann fan angles in drawing order; 45 is the drawn line.
extern const ToolLevel kGannFanAngles[9];

// "%.1f%%" of a percent value, the label of the fan, arcs and retracement.
CString PercentLabel(double ratio);

// Rows of the retracement levels: level 0 at the end anchor's row, level 100 at the start's.
std::vector<int> FiboRetraceRows(int y1, int y2);

// The slope of the fan line of a percent ratio: the drawn angle shrunk by the ratio.
double FiboFanSlope(double drawnSlope, double ratio);
// The slope of a Gann fan ray of an angle value: the drawn angle times angle / 45.
double GannFanSlope(double drawnSlope, double angle);
// The slope of the k-th speed-resistance line (k of 3).
double SpeedLineSlope(double drawnSlope, int k);
// Where a fan ray's label stands: a sixth of the way back from its border point to the start.
CPoint FanLabelPoint(CPoint start, CPoint border);

// A half circle around the end anchor facing the start anchor, as Arc draws it.
struct HalfArc {
  int radius = 0;
  CRect box;
  CPoint from;    // counterclockwise from here
  CPoint to;
  CPoint label;
  bool upper = true;  // the upper half (end at or below the start)
};
// The distance between the anchor pixels, from the whole sum of squares.
double AnchorDistance(CPoint start, CPoint end);
HalfArc MakeHalfArc(CPoint start, CPoint end, int radius);
// Whether a point lies on the half that MakeHalfArc draws (the other half does not count).
bool OnDrawnHalf(const HalfArc& arc, CPoint end, CPoint pt);
// Arc radii: the Fibonacci ratios of the distance, and its thirds.
int FiboArcRadius(double distance, double ratio);
int SpeedArcRadius(double distance, int third);

// The Fibonacci box: it opens right of the right-hand anchor and spans 1.618 times the drawn
// width and height, divided at the box table's ratios both ways.
struct FiboBox {
  CPoint corner;       // the right-hand anchor
  bool upper = false;  // the corner is the upper anchor: levels go down
  int right = 0;       // end of the horizontal levels
  int far = 0;         // end row of the vertical levels
  int rows[6] = {};
  int cols[6] = {};
};
FiboBox MakeFiboBox(CPoint p1, CPoint p2);

// Fibonacci time zones: the line offsets from the anchor bar (0, 1, 3, 6, 11, 19, ...) and the
// width of the zone that ends at each. The walk ends by itself after kMaxTimeZones lines, far
// beyond any chart, so that a zero-width area cannot make it endless.
struct TimeZone {
  int offset;
  int width;
};
constexpr int kMaxTimeZones = 40;
std::vector<TimeZone> FiboTimeZones();
// The anchor bar of the time zones, the cycle tool's hit bars and the range bars: index + 0.5
// made whole.
int RoundIdx(double idx);

// Gann grid: the two families of parallel lines through points dx apart on the start anchor's
// horizontal, each from the top edge to the bottom edge, in the walk order (forward, then
// backward; drawn slope, then mirrored) and only those with an end between the left and right
// edges. Nothing when the anchors share a column or a row.
std::vector<ToolSegment> GannGridSegments(CPoint p1, CPoint p2, const CRect& area);

// Speed-resistance fan: the box between the anchors in thirds both ways.
struct SpeedFan {
  int cols[4] = {};  // x1 ... x2
  int rows[4] = {};  // y1 ... y2
  std::vector<ToolSegment> fanLines;  // from the end anchor to the third points
};
SpeedFan MakeSpeedFan(CPoint p1, CPoint p2);

// Bars between two anchor indexes, clamped to the axis: lo and hi are axis slots.
struct BarRange {
  int lo = 0;
  int hi = 0;
};
BarRange ClampBarRange(double startIdx, double endIdx, int rightSpan, int totalCnt);

// Least-squares line through the closes of a bar range (t = 1 at lo), with the distance of the
// parallel lines of each channel kind.
enum class Channel { None, StdDev, StdErr, Raff };
struct RegressionFit {
  int n = 0;  // bars read; 0 when the range holds none
  double slope = 0.0;
  double intercept = 0.0;
  double vLo = 0.0;  // fitted value at lo
  double vHi = 0.0;  // at hi (the last bar read)
  double width = 0.0;
  int hi = 0;  // the slot of the last bar read
};
RegressionFit FitRegression(const CDataSet& data, const BarRange& range, int rightSpan, Channel channel);

// Highest high and lowest low over a bar range (0 and 0 when no bar is read), and the levels
// that the Trione tool (thirds) and the quadrant tool (quarters) draw from the top.
struct PriceRange {
  double high = 0.0;
  double low = 0.0;
};
PriceRange RangeExtremes(const CDataSet& data, const BarRange& range, int rightSpan);
std::vector<double> TrioneLevels(const PriceRange& r);
std::vector<double> QuadrantLevels(const PriceRange& r);

// Cycle lines: the slots equal to the start bar modulo the cycle, from the oldest shown slot to
// the newest; nothing when both anchors stand on one bar.
std::vector<int> CycleLineSlots(double startIdx, double endIdx, int showStart, int showEnd);
// The cycle length in bars as drawn.
int CycleLength(double startIdx, double endIdx);

}  // namespace vantrel
