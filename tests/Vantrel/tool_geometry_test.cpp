// The figures of the analytic drawing tools: Fibonacci, Gann and speed-resistance pixels, time
// zones, cycle lines, range levels and regression channels (the channels also against Python's
// statistics module on the same closes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "tools/ToolGeometry.h"

using namespace vantrel;

namespace {

void Fill(CSeries& series, const std::vector<double>& values) {
  series.RemoveAll();
  for (double v : values) series.Add(v);
}

// A data set whose element 0 (the newest bar) holds the first value.
struct Bars {
  CDataSet data;
  Bars(const std::vector<double>& close, const std::vector<double>& high = {}, const std::vector<double>& low = {}) {
    Fill(data.m_arrClose, close);
    Fill(data.m_arrHigh, high);
    Fill(data.m_arrLow, low);
  }
};

std::vector<int> Zones(int anchor, int count) {
  std::vector<int> slots;
  for (const TimeZone& z : FiboTimeZones()) {
    if (static_cast<int>(slots.size()) == count) break;
    slots.push_back(anchor - z.offset);
  }
  return slots;
}

}  // namespace

TEST(FiboGeometry, RetracementLevelsRunFromEndToStart) {
  EXPECT_EQ(FiboRetraceRows(300, 100), (std::vector<int>{100, 147, 176, 200, 223, 300}));
  EXPECT_EQ(FiboRetraceRows(100, 300), (std::vector<int>{300, 253, 224, 200, 177, 100}));
  EXPECT_EQ(PercentLabel(23.6), "23.6%");
  EXPECT_EQ(PercentLabel(50.0), "50.0%");
}

TEST(FiboGeometry, TimeZonesStandOnFibonacciSpacings) {
  EXPECT_EQ(Zones(40, 7), (std::vector<int>{40, 39, 37, 34, 29, 21, 8}));
  std::vector<int> widths;
  for (const TimeZone& z : FiboTimeZones()) widths.push_back(z.width);
  ASSERT_EQ(widths.size(), static_cast<size_t>(kMaxTimeZones));
  EXPECT_EQ(std::vector<int>(widths.begin(), widths.begin() + 9), (std::vector<int>{0, 1, 2, 3, 5, 8, 13, 21, 34}));
  // The walk stays within int even at its last line.
  EXPECT_GT(FiboTimeZones().back().offset, 100000000);
}

TEST(FiboGeometry, FanAndArcsDivideTheDrawnLine) {
  // A fan placed at (300, 200) ends at (350, 150): slope -1; 50 % rises at half the angle.
  EXPECT_NEAR(std::atan(FiboFanSlope(-1.0, 50.0)), -M_PI / 8, 1e-12);
  EXPECT_NEAR(std::atan(FiboFanSlope(-1.0, 23.6)), -M_PI / 4 * 0.764, 1e-12);
  EXPECT_EQ(FanLabelPoint(CPoint(300, 200), CPoint(600, 80)).x, 550);
  EXPECT_EQ(FanLabelPoint(CPoint(300, 200), CPoint(600, 80)).y, 100);

  // Anchors 100 px apart, end above start: lower half circles, labels below the end.
  const CPoint start(100, 300), end(160, 220);
  ASSERT_DOUBLE_EQ(AnchorDistance(start, end), 100.0);
  std::vector<int> radii;
  for (double r : kFiboFanRatios) radii.push_back(FiboArcRadius(100.0, r));
  EXPECT_EQ(radii, (std::vector<int>{23, 38, 50, 61}));
  const HalfArc arc = MakeHalfArc(start, end, 50);
  EXPECT_FALSE(arc.upper);
  EXPECT_EQ(arc.label, CPoint(135, 270));
  EXPECT_EQ(arc.from, CPoint(110, 220));
  EXPECT_TRUE(OnDrawnHalf(arc, end, CPoint(160, 260)));
  EXPECT_FALSE(OnDrawnHalf(arc, end, CPoint(160, 180)));
}

TEST(FiboGeometry, BoxOpensRightOfTheRightHandAnchor) {
  const FiboBox box = MakeFiboBox(CPoint(100, 300), CPoint(200, 200));
  EXPECT_EQ(box.corner, CPoint(200, 200));
  EXPECT_TRUE(box.upper);
  const int levels[6] = {200, 238, 250, 261, 300, 361};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(box.rows[i], levels[i]) << i;
    EXPECT_EQ(box.cols[i], levels[i]) << i;
  }
  EXPECT_EQ(box.right, 361);
  EXPECT_EQ(box.far, 361);
  // Right-hand anchor below: the levels go up.
  const FiboBox down = MakeFiboBox(CPoint(200, 300), CPoint(100, 200));
  EXPECT_EQ(down.corner, CPoint(200, 300));
  EXPECT_FALSE(down.upper);
  EXPECT_EQ(down.rows[1], 262);
  EXPECT_EQ(down.far, 139);
}

TEST(GannGeometry, FanAnglesAreMultipliedNotClamped) {
  EXPECT_NEAR(GannFanSlope(-1.0, 45.0), -1.0, 1e-12);
  EXPECT_NEAR(std::atan(GannFanSlope(-1.0, 82.5)) * 180 / M_PI, -82.5, 1e-9);
  EXPECT_NEAR(std::atan(GannFanSlope(-1.0, 7.5)) * 180 / M_PI, -7.5, 1e-9);
  struct Case {
    double angle, slope, tolerance;
  } cases[] = {{82.5, 2.02, 0.01}, {75.0, 3.55, 0.01}, {71.25, 5.43, 0.01}, {63.75, -428, 2}};
  for (const Case& c : cases) EXPECT_NEAR(GannFanSlope(-2.0, c.angle), c.slope, c.tolerance) << c.angle;
}

TEST(GannGeometry, GridLinesCrossEveryRowDxApart) {
  const CRect area(0, 0, 400, 400);
  const auto segments = GannGridSegments(CPoint(200, 200), CPoint(240, 160), area);
  ASSERT_FALSE(segments.empty());
  std::vector<int> drawnRow, mirroredRow;
  for (const ToolSegment& s : segments) {
    ASSERT_EQ(s.a.y, 0);
    ASSERT_EQ(s.b.y, 400);
    const int atStartRow = (s.a.x + s.b.x) / 2;
    ((s.b.x < s.a.x) ? drawnRow : mirroredRow).push_back(atStartRow);
  }
  // Forward walk first (through the start anchor, then right), then backward.
  EXPECT_EQ(drawnRow.front(), 200);
  for (int x : drawnRow) EXPECT_EQ((x - 200) % 40, 0) << x;
  for (int x : mirroredRow) EXPECT_EQ((x - 200) % 40, 0) << x;
  EXPECT_EQ(drawnRow.size(), 21u);  // every one with an end between 0 and 400
  EXPECT_EQ(mirroredRow.size(), 21u);
  EXPECT_TRUE(GannGridSegments(CPoint(200, 200), CPoint(200, 100), area).empty());
  EXPECT_TRUE(GannGridSegments(CPoint(200, 200), CPoint(240, 200), area).empty());
}

TEST(GannGeometry, NearlyFlatGridStaysBoundedAndOnScreenRows) {
  const CRect area(0, 0, 400, 400);
  // A slope of 1/300000: the ends of a line lie a hundred million pixels apart and are pulled
  // in along the line; only the lines with an end inside the area are kept.
  const auto flat = GannGridSegments(CPoint(200, 200), CPoint(300000, 199), area);
  EXPECT_EQ(flat.size(), 4u);
  for (const ToolSegment& s : flat) {
    EXPECT_TRUE((s.a.x >= 0 && s.a.x <= 400) || (s.b.x >= 0 && s.b.x <= 400));
    EXPECT_LE(std::abs(s.a.x), 1 << 24);
    EXPECT_LE(std::abs(s.b.x), 1 << 24);
  }
  const auto steep = GannGridSegments(CPoint(200, 200), CPoint(201, -100000000), area);
  EXPECT_LE(steep.size(), 2u * 402);
}

TEST(SpeedResistanceGeometry, ThirdsOfArcsFanAndLines) {
  const double d = AnchorDistance(CPoint(100, 300), CPoint(400, 300));
  EXPECT_EQ(SpeedArcRadius(d, 1), 100);
  EXPECT_EQ(SpeedArcRadius(d, 2), 200);
  const HalfArc arc = MakeHalfArc(CPoint(100, 300), CPoint(400, 300), 100);
  EXPECT_TRUE(arc.upper);
  EXPECT_EQ(arc.label, CPoint(450, 200));
  EXPECT_EQ(MakeHalfArc(CPoint(100, 300), CPoint(400, 300), 200).label, CPoint(500, 100));

  const SpeedFan fan = MakeSpeedFan(CPoint(0, 0), CPoint(90, 60));
  EXPECT_EQ(std::vector<int>(fan.cols, fan.cols + 4), (std::vector<int>{0, 30, 60, 90}));
  EXPECT_EQ(std::vector<int>(fan.rows, fan.rows + 4), (std::vector<int>{0, 20, 40, 60}));
  const CPoint ends[] = {{30, 0}, {60, 0}, {0, 20}, {0, 40}};
  ASSERT_EQ(fan.fanLines.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(fan.fanLines[i].a, CPoint(90, 60));
    EXPECT_EQ(fan.fanLines[i].b, ends[i]);
  }
  EXPECT_NEAR(std::atan(SpeedLineSlope(-1.0, 1)), -M_PI / 12, 1e-12);
  EXPECT_NEAR(SpeedLineSlope(-1.0, 3), -1.0, 1e-12);
}

TEST(CycleGeometry, LinesRepeatTheAnchorDistanceOverTheShownSlots) {
  EXPECT_EQ(CycleLineSlots(100, 80, 0, 150), (std::vector<int>{140, 120, 100, 80, 60, 40, 20, 0}));
  EXPECT_EQ(CycleLength(100, 80), 20);
  // 10.6 is drawn on bar 10; the hit test rounds it to 11.
  EXPECT_EQ(CycleLineSlots(10.6, 4, 0, 20), (std::vector<int>{22, 16, 10, 4}));
  EXPECT_EQ(RoundIdx(10.6), 11);
  EXPECT_TRUE(CycleLineSlots(30.2, 30.4, 0, 150).empty());
}

TEST(RangeGeometry, TrioneAndQuadrantLevels) {
  Bars bars({0, 0, 0, 0}, {100, 120, 110, 95}, {95, 100, 90, 92});
  const PriceRange r = RangeExtremes(bars.data, ClampBarRange(3, 0, 0, 10), 0);
  EXPECT_EQ(r.high, 120);
  EXPECT_EQ(r.low, 90);
  EXPECT_EQ(TrioneLevels(r), (std::vector<double>{110, 105, 100}));
  EXPECT_EQ(QuadrantLevels(r), (std::vector<double>{120, 112.5, 105, 97.5, 90}));
  // An anchor right of the newest bar starts the range at the newest bar; past the oldest bar
  // the range is cut where the series end.
  const BarRange clamped = ClampBarRange(-2.0, 40.0, 2, 20);
  EXPECT_EQ(clamped.lo, 2);
  EXPECT_EQ(clamped.hi, 19);
  const PriceRange cut = RangeExtremes(bars.data, clamped, 2);
  EXPECT_EQ(cut.high, 120);
  EXPECT_EQ(cut.low, 90);
  const PriceRange none = RangeExtremes(Bars({}).data, clamped, 2);
  EXPECT_EQ(none.high, 0);
  EXPECT_EQ(none.low, 0);
}

TEST(RegressionGeometry, ChannelsOfTheWorkedExamples) {
  Bars rising({10, 11, 12, 13, 14});
  const RegressionFit line = FitRegression(rising.data, {0, 4}, 0, Channel::None);
  EXPECT_EQ(line.n, 5);
  EXPECT_NEAR(line.slope, 1.0, 1e-12);
  EXPECT_NEAR(line.intercept, 9.0, 1e-12);
  EXPECT_NEAR(line.vLo, 10.0, 1e-12);
  EXPECT_NEAR(line.vHi, 14.0, 1e-12);

  Bars zigzag({10, 12, 10, 12}, {11, 13, 11, 14}, {9, 11, 9, 11});
  EXPECT_NEAR(FitRegression(zigzag.data, {0, 3}, 0, Channel::None).vLo, 10.4, 1e-12);
  EXPECT_NEAR(FitRegression(zigzag.data, {0, 3}, 0, Channel::None).vHi, 11.6, 1e-12);
  EXPECT_NEAR(FitRegression(zigzag.data, {0, 3}, 0, Channel::StdDev).width, 1.0, 1e-12);
  EXPECT_NEAR(FitRegression(zigzag.data, {0, 3}, 0, Channel::StdErr).width, 2 * 1.264911064, 1e-8);
  EXPECT_NEAR(FitRegression(zigzag.data, {0, 3}, 0, Channel::Raff).width, 2.4, 1e-12);
}

TEST(RegressionGeometry, ShortAndCutRangesStayDefined) {
  Bars bars({10, 12, 15});
  const RegressionFit one = FitRegression(bars.data, {1, 1}, 0, Channel::StdErr);
  EXPECT_EQ(one.n, 1);
  EXPECT_EQ(one.slope, 0.0);
  EXPECT_EQ(one.vLo, 12.0);
  EXPECT_EQ(one.width, 0.0);
  EXPECT_EQ(FitRegression(bars.data, {0, 1}, 0, Channel::StdErr).width, 0.0);
  // Slots 2 to 9 with a right span of 2: only three bars are held.
  const RegressionFit cut = FitRegression(bars.data, {2, 9}, 2, Channel::StdDev);
  EXPECT_EQ(cut.n, 3);
  EXPECT_EQ(cut.hi, 4);
  EXPECT_EQ(FitRegression(Bars({}).data, {0, 5}, 0, Channel::Raff).n, 0);
  // Raff needs highs and lows as far as it reads closes.
  EXPECT_EQ(FitRegression(Bars({1, 2, 3}, {2, 3}, {0, 1}).data, {0, 2}, 0, Channel::Raff).n, 2);
}

namespace {

// slope, intercept, population deviation, twice the standard error and the largest high/low
// distance from the fit, as Python's statistics module computes them.
std::vector<double> PythonChannels(const std::vector<double>& c, const std::vector<double>& h, const std::vector<double>& l) {
  auto list = [](const std::vector<double>& v) {
    std::ostringstream out;
    out.precision(17);
    for (size_t i = 0; i < v.size(); ++i) out << (i ? "," : "") << v[i];
    return out.str();
  };
  const std::string script =
      "import sys, statistics as s, math\n"
      "c, h, l = ([float(x) for x in a.split(',')] for a in sys.argv[1:4])\n"
      "t = list(range(1, len(c) + 1))\n"
      "slope, icpt = s.linear_regression(t, c)\n"
      "fit = [icpt + slope * x for x in t]\n"
      "sse = sum((y - f) ** 2 for y, f in zip(c, fit))\n"
      "raff = max(max(abs(a - f), abs(b - f)) for a, b, f in zip(h, l, fit))\n"
      "print(repr(slope), repr(icpt), repr(s.pstdev(c)), repr(2 * math.sqrt(sse / (len(c) - 2))), repr(raff))\n";
  const std::string command = "/usr/bin/python3 -c \"" + script + "\" " + list(c) + " " + list(h) + " " + list(l);
  std::vector<double> out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    double v;
    while (std::fscanf(pipe, "%lf", &v) == 1) out.push_back(v);
    EXPECT_EQ(pclose(pipe), 0);
  }
  return out;
}

}  // namespace

TEST(RegressionGeometry, ChannelsAgreeWithPythonStatistics) {
  std::mt19937 random(44);
  std::uniform_real_distribution<double> step(-3.0, 3.0), spread(0.0, 4.0);
  for (int n : {3, 7, 30, 250}) {
    std::vector<double> close, high, low;
    double price = 1000;
    for (int i = 0; i < n; ++i) {
      price += step(random);
      close.push_back(price);
      high.push_back(price + spread(random));
      low.push_back(price - spread(random));
    }
    // Slots 5 to 5 + n - 1 with a right span of 5 read every bar, t = 1 at the newest.
    Bars bars(close, high, low);
    const BarRange range = ClampBarRange(5 + n - 1, 5, 5, n + 10);
    const std::vector<double> expected = PythonChannels(close, high, low);
    ASSERT_EQ(expected.size(), 5u) << n;
    const double ours[] = {FitRegression(bars.data, range, 5, Channel::None).slope,
                           FitRegression(bars.data, range, 5, Channel::None).intercept,
                           FitRegression(bars.data, range, 5, Channel::StdDev).width,
                           FitRegression(bars.data, range, 5, Channel::StdErr).width,
                           FitRegression(bars.data, range, 5, Channel::Raff).width};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(ours[i], expected[i], 1e-7 * (1 + std::fabs(expected[i]))) << n << " " << i;
  }
}
