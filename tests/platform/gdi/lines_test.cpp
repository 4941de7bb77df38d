#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gdi_fixture.h"

namespace {

struct LineCase {
  const char* name;
  POINT from, to;
  PixelSet expected;
};

class LineTest : public GdiTest {
 protected:
  void Line(POINT from, POINT to) {
    MoveToEx(m_hdc, from.x, from.y, nullptr);
    LineTo(m_hdc, to.x, to.y);
  }
  // Clips the DC to the union of `parts`.
  void ClipTo(const std::vector<RECT>& parts) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : parts) {
      HRGN part = CreateRectRgnIndirect(&r);
      CombineRgn(region, region, part, RGN_OR);
      DeleteObject(part);
    }
    SelectClipRgn(m_hdc, region);
    DeleteObject(region);
  }
};

bool Inside(const std::vector<RECT>& parts, int x, int y) {
  for (const RECT& r : parts)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// The pixels of a one-pixel line from a to b, a left in and b left out, inside a w x h surface: at
// each step along the major axis the pixel nearest the ideal line across it, a tie going to the
// smaller coordinate. The ideal minor coordinate is minor0 + i dMinor / steps; the nearest whole
// one, ties down, is the least n with n >= ideal - 1/2: n = ceil((2 i dMinor - steps) / 2 steps).
PixelSet PixelRule(POINT a, POINT b, int w, int h) {
  const bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
  const long long major0 = xMajor ? a.x : a.y, minor0 = xMajor ? a.y : a.x;
  const long long dMajor = xMajor ? b.x - a.x : b.y - a.y, dMinor = xMajor ? b.y - a.y : b.x - a.x;
  const long long steps = std::abs(dMajor), direction = dMajor > 0 ? 1 : -1;
  PixelSet pixels;
  for (long long i = 0; i < steps; ++i) {
    const long long twice = 2 * i * dMinor - steps, across = 2 * steps;
    const long long n = twice >= 0 ? (twice + across - 1) / across : -((-twice) / across);
    const long long major = major0 + i * direction, minor = minor0 + n;
    const int x = static_cast<int>(xMajor ? major : minor), y = static_cast<int>(xMajor ? minor : major);
    if (x >= 0 && x < w && y >= 0 && y < h) pixels.insert({x, y});
  }
  return pixels;
}

TEST_F(LineTest, OnePixelPenCoversExactlyTheGdiPixelsAndLeavesOutTheLastOne) {
  const LineCase cases[] = {
      {"right", {5, 10}, {15, 10}, Span(5, 10, 15, 11)},
      {"left", {15, 10}, {5, 10}, Span(6, 10, 16, 11)},
      {"down", {20, 3}, {20, 9}, Span(20, 3, 21, 9)},
      {"up", {20, 9}, {20, 3}, Span(20, 4, 21, 10)},
      {"diagonal", {2, 2}, {8, 8}, {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
      {"anti-diagonal", {8, 2}, {2, 8}, {{8, 2}, {7, 3}, {6, 4}, {5, 5}, {4, 6}, {3, 7}}},
      {"point", {7, 7}, {7, 7}, {}},
  };
  for (int width : {0, 1}) {
    for (const LineCase& c : cases) {
      Reset(64, 48);
      HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
      HGDIOBJ old = SelectObject(m_hdc, pen);
      Line(c.from, c.to);
      EXPECT_EQ(Ink(), c.expected) << c.name << " width " << width;
      EXPECT_EQ(PixelsOf(RGB(0, 0, 0)), c.expected) << c.name << ": no grey pixels";
      SelectObject(m_hdc, old);
      DeleteObject(pen);
    }
  }
}

TEST_F(LineTest, SlopedLineHasOnePixelPerMajorStepAlongTheIdealLine) {
  const POINT ends[][2] = {{{0, 0}, {40, 13}}, {{50, 5}, {3, 30}}, {{10, 40}, {17, 2}}};
  for (const auto& e : ends) {
    Reset(64, 48);
    SelectObject(m_hdc, GetStockObject(BLACK_PEN));
    Line(e[0], e[1]);
    PixelSet ink = Ink();
    int dx = std::abs(e[1].x - e[0].x), dy = std::abs(e[1].y - e[0].y);
    ASSERT_EQ(static_cast<int>(ink.size()), std::max(dx, dy));
    EXPECT_TRUE(ink.count({e[0].x, e[0].y}));
    EXPECT_FALSE(ink.count({e[1].x, e[1].y}));
    for (auto [x, y] : ink) {
      // distance from the ideal line, in pixels
      double cross = double(x - e[0].x) * (e[1].y - e[0].y) - double(y - e[0].y) * (e[1].x - e[0].x);
      double d = std::abs(cross) / std::hypot(dx, dy);
      EXPECT_LE(d, 0.75) << x << "," << y;
    }
  }
}

// Each pixel of a sloped one-pixel line is the one nearest the ideal line across its major axis,
// a tie going to the smaller coordinate, whichever way the line runs and however long it is, and
// a line that leaves the surface keeps its pixels on it; several polylines drawn in one call each
// leave out their own last point.
TEST_F(LineTest, SlopedLinesTakeTheNearestPixelTiesToTheSmallerCoordinate) {
  const POINT ends[][2] = {
      {{0, 0}, {4, 1}},     {{4, 1}, {0, 0}},     {{1, 2}, {7, 5}},     {{7, 5}, {1, 2}},   {{2, 40}, {60, 3}},
      {{3, 1}, {5, 46}},    {{60, 45}, {1, 44}},  {{10, 10}, {13, 19}}, {{50, 2}, {48, 30}}, {{0, 47}, {63, 0}},
      {{-9, 20}, {70, 31}}, {{30, -6}, {41, 55}},
  };
  PixelSet all;
  std::vector<POINT> points;
  std::vector<DWORD> counts;
  for (const auto& e : ends) {
    const PixelSet expected = PixelRule(e[0], e[1], 64, 48);
    const std::string what = std::to_string(e[0].x) + "," + std::to_string(e[0].y) + " to " +
                             std::to_string(e[1].x) + "," + std::to_string(e[1].y);
    Reset(64, 48);
    SelectObject(m_hdc, GetStockObject(BLACK_PEN));
    MoveToEx(m_hdc, e[0].x, e[0].y, nullptr);
    LineTo(m_hdc, e[1].x, e[1].y);
    EXPECT_EQ(Ink(), expected) << what;
    all.insert(expected.begin(), expected.end());
    points.push_back(e[0]);
    points.push_back(e[1]);
    counts.push_back(2);
  }
  Reset(64, 48);
  SelectObject(m_hdc, GetStockObject(BLACK_PEN));
  PolyPolyline(m_hdc, points.data(), counts.data(), static_cast<DWORD>(counts.size()));
  EXPECT_EQ(Ink(), all);
}

// Many sloped lines inside the surface (drawn as runs along their major axis): each pixel the
// nearest to the ideal line across the major axis, ties to the smaller coordinate, the last point
// left out; every slope from flat to steep, both ways, short and long.
TEST_F(LineTest, SlopedLinesInsideTheSurfaceKeepThePixelRuleAtEverySlope) {
  unsigned seed = 2026;
  auto next = [&](int n) { return static_cast<int>(((seed = seed * 1103515245 + 12345) >> 8) % static_cast<unsigned>(n)); };
  for (int line = 0; line < 3000; ++line) {
    const POINT a{next(64), next(48)};
    // Short lines often: every small slope and length comes up.
    const int reach = line % 3 == 0 ? 64 : 9;
    POINT b{std::clamp(a.x + next(2 * reach + 1) - reach, 0, 63), std::clamp(a.y + next(2 * reach + 1) - reach, 0, 47)};
    const PixelSet expected = PixelRule(a, b, 64, 48);
    Reset(64, 48);
    SelectObject(m_hdc, GetStockObject(BLACK_PEN));
    MoveToEx(m_hdc, a.x, a.y, nullptr);
    LineTo(m_hdc, b.x, b.y);
    ASSERT_EQ(Ink(), expected) << a.x << "," << a.y << " to " << b.x << "," << b.y;
  }
}

// Sloped lines through a clip that lets a little of them through (a band across the surface, a
// small box, two boxes apart), many starting or ending far outside it: inside the clip each
// keeps exactly the pixels of the rule, and nothing lands outside.
TEST_F(LineTest, SlopedLinesThroughASmallClipKeepThePixelRuleInsideIt) {
  struct Clip {
    const char* name;
    std::vector<RECT> parts;
  };
  const Clip clips[] = {{"band", {{0, 20, 64, 23}}}, {"box", {{30, 10, 34, 15}}}, {"two boxes", {{2, 2, 9, 6}, {50, 30, 60, 44}}}};
  unsigned seed = 41;
  auto next = [&](int n) { return static_cast<int>(((seed = seed * 1103515245 + 12345) >> 8) % static_cast<unsigned>(n)); };
  for (const Clip& clip : clips) {
    for (int line = 0; line < 1500; ++line) {
      // Ends up to a few hundred pixels off the surface, either side.
      const int far = line % 2 ? 400 : 40;
      const POINT a{next(64 + 2 * far) - far, next(48 + 2 * far) - far};
      const POINT b{next(64 + 2 * far) - far, next(48 + 2 * far) - far};
      PixelSet expected;
      for (const auto& pixel : PixelRule(a, b, 64, 48))
        if (Inside(clip.parts, pixel.first, pixel.second)) expected.insert(pixel);
      Reset(64, 48);
      ClipTo(clip.parts);
      SelectObject(m_hdc, GetStockObject(BLACK_PEN));
      POINT ends[] = {a, b};
      Polyline(m_hdc, ends, 2);
      ASSERT_EQ(Ink(), expected) << clip.name << ": " << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }
  }
}

TEST_F(LineTest, PolylineJoinsSegmentsAndLeavesOutOnlyTheFinalPoint) {
  SelectObject(m_hdc, GetStockObject(BLACK_PEN));
  POINT pts[] = {{5, 5}, {15, 5}, {15, 12}, {8, 12}};
  Polyline(m_hdc, pts, 4);
  PixelSet expected = Span(5, 5, 15, 6);
  for (const auto& p : Span(15, 5, 16, 12)) expected.insert(p);
  for (const auto& p : Span(9, 12, 16, 13)) expected.insert(p);
  EXPECT_EQ(Ink(), expected);
}

// A graph of many bars a pixel column gives polylines of several points per column (first,
// highest, lowest, last bar) and one step to the next column. Whatever the pen, clip and mix,
// a polyline covers the pixels of its segments one after the other, each leaving out its last
// point: strokes in one column, drawn at once, add nothing and leave out nothing, the polyline's
// final point included. Under XOR a pixel drawn twice goes back.
TEST_F(LineTest, PolylineStrokesWithinOneColumnCoverWhatTheirSegmentsCover) {
  unsigned seed = 77;
  auto next = [&](int n) { return static_cast<int>(((seed = seed * 1103515245 + 12345) >> 8) % static_cast<unsigned>(n)); };
  const std::vector<RECT> noClip, band{{0, 14, 64, 30}}, boxes{{3, 0, 20, 48}, {40, 10, 52, 20}};
  for (int shape = 0; shape < 600; ++shape) {
    // From two points to forty, one to four a column, mostly a column apart, at times a jump or
    // a step back; rows anywhere, some off the surface.
    std::vector<POINT> points;
    const int n = 2 + next(39);
    POINT at{next(8) - 2, next(48)};
    for (int i = 0; i < n; ++i) {
      if (i > 0) {
        const int move = next(10);
        at.x += move < 5 ? 0 : move < 9 ? 1 : next(7) - 3;
      }
      at.y = next(64) - 8;
      points.push_back(at);
    }
    const int mix = shape % 3 == 2 ? R2_XORPEN : R2_COPYPEN;
    const std::vector<RECT>& clip = shape % 4 == 1 ? band : shape % 4 == 3 ? boxes : noClip;
    std::map<std::pair<int, int>, int> times;
    for (std::size_t i = 1; i < points.size(); ++i)
      for (const auto& pixel : PixelRule(points[i - 1], points[i], 64, 48)) ++times[pixel];
    PixelSet expected;
    for (const auto& [pixel, count] : times) {
      const bool inside = clip.empty() || Inside(clip, pixel.first, pixel.second);
      if (inside && (mix == R2_COPYPEN || count % 2)) expected.insert(pixel);
    }
    Reset(64, 48);
    if (!clip.empty()) ClipTo(clip);
    SetROP2(m_hdc, mix);
    // Black copied on the white surface shows; white under XOR turns it black, and back.
    HPEN pen = CreatePen(PS_SOLID, shape % 2, mix == R2_COPYPEN ? RGB(0, 0, 0) : RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(m_hdc, pen);
    Polyline(m_hdc, points.data(), static_cast<int>(points.size()));
    SelectObject(m_hdc, old);
    DeleteObject(pen);
    std::string what = "shape " + std::to_string(shape) + ":";
    for (const POINT& p : points) what += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    ASSERT_EQ(Ink(), expected) << what;
  }
}

TEST_F(LineTest, CurrentPositionFollowsMoveToAndLineTo) {
  POINT old{-1, -1};
  MoveToEx(m_hdc, 3, 4, &old);
  EXPECT_EQ(old.x, 0);
  LineTo(m_hdc, 10, 11);
  POINT pos;
  GetCurrentPositionEx(m_hdc, &pos);
  EXPECT_EQ(pos.x, 10);
  EXPECT_EQ(pos.y, 11);
}

TEST_F(LineTest, StyledPenRepeatsItsPatternWithBackgroundGapsWhenOpaque) {
  struct Case {
    int style;
    std::vector<int> pattern;
  } cases[] = {{PS_DASH, {18, 6}}, {PS_DOT, {3, 3}}, {PS_DASHDOT, {9, 6, 3, 6}}, {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}}};
  for (const Case& c : cases) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
      Reset(64, 48);
      HPEN pen = CreatePen(c.style, 0, RGB(0, 0, 0));
      SelectObject(m_hdc, pen);
      SetBkColor(m_hdc, RGB(255, 0, 0));
      SetBkMode(m_hdc, mode);
      Line({0, 10}, {60, 10});
      std::size_t index = 0;
      int left = c.pattern[0];
      for (int x = 0; x < 60; ++x) {
        bool on = index % 2 == 0;
        COLORREF want = on ? RGB(0, 0, 0) : mode == OPAQUE ? RGB(255, 0, 0) : RGB(255, 255, 255);
        ASSERT_EQ(m_surface->GetPixel(x, 10), want) << "style " << c.style << " mode " << mode << " x " << x;
        if (--left == 0) {
          index = (index + 1) % c.pattern.size();
          left = c.pattern[index];
        }
      }
      SelectObject(m_hdc, GetStockObject(BLACK_PEN));
      DeleteObject(pen);
    }
  }
}

TEST_F(LineTest, WidePenIsCentredOnTheLineAndGeometricCapsDiffer) {
  HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
  SelectObject(m_hdc, wide);
  Line({10, 20}, {50, 20});
  for (int y = 0; y < 48; ++y) EXPECT_EQ(m_surface->GetPixel(30, y) == RGB(0, 0, 0), y >= 18 && y <= 22) << y;
  SelectObject(m_hdc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);

  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  auto inkWidth = [&](DWORD cap) {
    Reset(64, 48);
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | cap, 6, &lb, 0, nullptr);
    SelectObject(m_hdc, pen);
    Line({20, 20}, {40, 20});
    SelectObject(m_hdc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    RECT box = InkBox();
    return box.right - box.left;
  };
  int flat = inkWidth(PS_ENDCAP_FLAT), square = inkWidth(PS_ENDCAP_SQUARE), round = inkWidth(PS_ENDCAP_ROUND);
  EXPECT_NEAR(flat, 20, 1);
  EXPECT_NEAR(square, 26, 1);
  EXPECT_NEAR(round, 26, 1);
}

TEST_F(LineTest, WideCosmeticStyledPenDrawsSolid) {
  HPEN pen = CreatePen(PS_DOT, 3, RGB(0, 0, 0));
  SelectObject(m_hdc, pen);
  Line({5, 20}, {55, 20});
  for (int x = 6; x < 54; ++x) EXPECT_EQ(m_surface->GetPixel(x, 20), RGB(0, 0, 0)) << x;
  SelectObject(m_hdc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

// Vertical one-pixel strokes and narrow fills (a chart's wicks, sticks and columns) put exactly the
// pixels of the rule, whichever way they run and however short: every ROP2 combines the pen with
// what is there, pixel by pixel, inside a clip of several rectangles, the stroke's last pixel
// left out. The expected pixels come from the ROP2's truth table applied to a noisy ground.
TEST_F(LineTest, VerticalStrokesAndNarrowFillsCombineEveryPixelInsideTheClip) {
  struct Stroke {
    int x, from, to;
  };
  const Stroke strokes[] = {
      {3, 2, 40},  {5, 40, 2},  {7, 10, 11}, {9, 11, 10}, {11, 10, 12}, {13, -5, 60},
      {15, 60, -5}, {17, 30, 30}, {63, 0, 48}, {0, 47, 46}, {40, 18, 30}, {41, 30, 18},
  };
  // Rows 20..25 are clipped away, and right of column 40 below them.
  const RECT clipParts[] = {{0, 0, 64, 20}, {0, 26, 41, 48}};
  auto inClip = [&](int x, int y) {
    for (const RECT& c : clipParts)
      if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return true;
    return false;
  };
  // What a ROP2 makes of pen p over screen d: bit (2 p + d) of rop - 1, for every bit of the pixel.
  auto combine = [](int rop, COLORREF p, COLORREF d) {
    COLORREF out = 0;
    for (int bit = 0; bit < 24; ++bit) {
      const int index = 2 * ((p >> bit) & 1) + ((d >> bit) & 1);
      out |= static_cast<COLORREF>(((rop - 1) >> index) & 1) << bit;
    }
    return out;
  };
  const COLORREF ink = RGB(0x12, 0x9A, 0xF0);
  auto ground = [&]() {
    unsigned seed = 7;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        seed = seed * 1103515245 + 12345;
        SetPixel(m_hdc, x, y, (seed >> 8) & 0xFFFFFF);
      }
    std::vector<COLORREF> was;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) was.push_back(m_surface->GetPixel(x, y));
    HRGN clip = CreateRectRgnIndirect(&clipParts[0]);
    HRGN lower = CreateRectRgnIndirect(&clipParts[1]);
    CombineRgn(clip, clip, lower, RGN_OR);
    SelectClipRgn(m_hdc, clip);
    DeleteObject(clip);
    DeleteObject(lower);
    return was;
  };
  auto check = [&](const std::vector<COLORREF>& was, auto covered, int rop, const std::string& what) {
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const COLORREF before = was[static_cast<std::size_t>(y * 64 + x)];
        const COLORREF want = covered(x, y) && inClip(x, y) ? combine(rop, ink, before) : before;
        if (m_surface->GetPixel(x, y) != want && ++wrong <= 3) ADD_FAILURE() << what << " at " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0) << what;
  };
  for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop) {
    Reset(64, 48);
    const std::vector<COLORREF> was = ground();
    HPEN pen = CreatePen(PS_SOLID, 0, ink);
    HGDIOBJ old = SelectObject(m_hdc, pen);
    SetROP2(m_hdc, rop);
    for (const Stroke& s : strokes) Line({s.x, s.from}, {s.x, s.to});
    // Two strokes in one polyline, down and back up one column over.
    const POINT zigzag[] = {{20, 5}, {20, 35}, {21, 35}, {21, 5}};
    Polyline(m_hdc, zigzag, 4);
    check(was, [&](int x, int y) {
      for (const Stroke& s : strokes) {
        if (x != s.x) continue;
        if (s.from < s.to ? y >= s.from && y < s.to : y > s.to && y <= s.from) return true;
      }
      return (x == 20 && y >= 5 && y < 35) || (y == 35 && x == 20) || (x == 21 && y > 5 && y <= 35);
    }, rop, "strokes under ROP2 " + std::to_string(rop));
    SetROP2(m_hdc, R2_COPYPEN);
    SelectObject(m_hdc, old);
    DeleteObject(pen);
  }
  // Fills one to six pixels wide (the narrow ones walk their column) and pen-framed rectangles
  // of a column or two, copied; an inverted region of narrow rectangles, under R2_NOT.
  Reset(64, 48);
  std::vector<COLORREF> was = ground();
  for (int width = 1; width <= 6; ++width) {
    RECT rc{width * 8, 3 + width, width * 8 + width, 44 - width};
    HBRUSH brush = CreateSolidBrush(ink);
    FillRect(m_hdc, &rc, brush);
    DeleteObject(brush);
  }
  HPEN pen = CreatePen(PS_SOLID, 0, ink);
  HGDIOBJ oldPen = SelectObject(m_hdc, pen);
  Rectangle(m_hdc, 2, 1, 3, 47);
  Rectangle(m_hdc, 58, 15, 60, 33);
  SelectObject(m_hdc, oldPen);
  DeleteObject(pen);
  check(was, [&](int x, int y) {
    for (int width = 1; width <= 6; ++width)
      if (x >= width * 8 && x < width * 8 + width && y >= 3 + width && y < 44 - width) return true;
    return (x == 2 && y >= 1 && y < 47) || (x >= 58 && x < 60 && y >= 15 && y < 33);
  }, R2_COPYPEN, "fills");
  Reset(64, 48);
  was = ground();
  HRGN columns = CreateRectRgn(4, 2, 5, 46);
  HRGN second = CreateRectRgn(30, 10, 33, 40);
  CombineRgn(columns, columns, second, RGN_OR);
  InvertRgn(m_hdc, columns);
  DeleteObject(columns);
  DeleteObject(second);
  check(was, [&](int x, int y) { return (x == 4 && y >= 2 && y < 46) || (x >= 30 && x < 33 && y >= 10 && y < 40); },
        R2_NOT, "inverted region");
}

}  // namespace
