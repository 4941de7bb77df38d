#include <algorithm>
#include <cstdlib>

#include "DrawHelpers.h"
#include "painter_fixture.h"

namespace {

int ChannelDistance(COLORREF a, COLORREF b) {
  return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                   std::abs(GetBValue(a) - GetBValue(b))});
}

using GradientTest = PainterTest;

TEST_F(GradientTest, TheLibraryFindsTheGradientPrimitiveWhenItLoads) {
  EXPECT_EQ(CDrawHelpers::m_bTryInit, 1);
  EXPECT_NE(CDrawHelpers::m_pfnFastGradientFill, nullptr);
  WithoutGradientPrimitive slow;
  TRIVERTEX v[2] = {};
  GRADIENT_RECT r{0, 1};
  EXPECT_FALSE(CDrawHelpers::GradientFill(m_dc.GetSafeHdc(), v, 2, &r, 1, GRADIENT_FILL_RECT_V));
}

TEST_F(GradientTest, TwoRowsWithoutThePrimitiveAreFromAndTheExactMiddle) {
  WithoutGradientPrimitive slow;
  const COLORREF from = RGB(200, 10, 51), to = RGB(0, 255, 100);
  CRect rect(3, 4, 13, 6);
  CDrawHelpers::GradientFill(&m_dc, rect, from, to, 0);
  EXPECT_EQ(Pixel(3, 4), from);
  EXPECT_EQ(Pixel(12, 4), from);
  EXPECT_EQ(Pixel(3, 5), RGB(100, 132, 75));
  EXPECT_EQ(Pixel(3, 3), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(3, 6), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(13, 5), RGB(255, 255, 255));
}

TEST_F(GradientTest, SlowPathColoursEveryLineAndStopsOneStepShort) {
  WithoutGradientPrimitive slow;
  const COLORREF from = RGB(0, 0, 0), to = RGB(200, 100, 40);
  CRect rect(0, 0, 10, 20);
  CDrawHelpers::GradientFill(&m_dc, rect, from, to, 1);
  for (int x = 0; x < 10; ++x) {
    COLORREF expected = CDrawHelpers::BlendColors(from, to, 1.0f - x / 10.0f);
    EXPECT_EQ(Pixel(x, 0), expected) << x;
    EXPECT_EQ(Pixel(x, 19), expected) << x;
  }
  EXPECT_NE(Pixel(9, 5), to);
}

TEST_F(GradientTest, SlowPathDrawsOnlyInsideTheClipButKeepsTheRectanglesScale) {
  WithoutGradientPrimitive slow;
  const COLORREF from = RGB(255, 0, 0), to = RGB(0, 0, 255);
  m_dc.IntersectClipRect(0, 5, 64, 8);
  CRect rect(0, 0, 10, 10);
  CDrawHelpers::GradientFill(&m_dc, rect, from, to, 0);
  m_dc.SelectClipRgn(nullptr);
  EXPECT_EQ(Pixel(0, 4), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(0, 5), CDrawHelpers::BlendColors(from, to, 0.5f));
  EXPECT_EQ(Pixel(0, 7), CDrawHelpers::BlendColors(from, to, 1.0f - 7 / 10.0f));
  EXPECT_EQ(Pixel(0, 8), RGB(255, 255, 255));
}

// The primitive rounds its blend in integers, the line path in single precision: they may
// differ by one step in a channel, never more, and agree on the first line.
TEST_F(GradientTest, BothPathsPaintTheSameGradient) {
  struct Case {
    CRect rect;
    int horizontal;
  };
  const Case cases[] = {{{0, 0, 5, 1}, 0}, {{0, 0, 7, 3}, 0}, {{2, 1, 40, 47}, 0}, {{0, 0, 64, 9}, 1}, {{5, 5, 6, 30}, 1}};
  const COLORREF from = RGB(250, 30, 129), to = RGB(3, 220, 128);
  for (const Case& c : cases) {
    Reset(64, 48, RGB(255, 255, 255));
    CDrawHelpers::GradientFill(&m_dc, const_cast<CRect*>(&c.rect), from, to, c.horizontal);
    auto fast = Copy();
    Reset(64, 48, RGB(255, 255, 255));
    {
      WithoutGradientPrimitive slow;
      CDrawHelpers::GradientFill(&m_dc, const_cast<CRect*>(&c.rect), from, to, c.horizontal);
    }
    EXPECT_EQ(fast->GetPixel(c.rect.left, c.rect.top), from);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_LE(ChannelDistance(fast->GetPixel(x, y), Pixel(x, y)), 1) << x << "," << y;
  }
}

TEST_F(GradientTest, LowResolutionDeviceGetsOneSolidFill) {
  CDC mono;
  mono.CreateCompatibleDC(&m_dc);
  CBitmap bits;
  bits.CreateBitmap(16, 16, 1, 1, nullptr);
  HGDIOBJ old = mono.SelectObject(static_cast<HGDIOBJ>(bits));
  ASSERT_TRUE(CDrawHelpers::IsLowResolution(mono.GetSafeHdc()));
  // Black to white would turn half the rows white if it were drawn as a gradient.
  CRect rect(0, 0, 16, 16);
  CDrawHelpers::GradientFill(&mono, rect, RGB(0, 0, 0), RGB(255, 255, 255), 0);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(mono.GetPixel(8, y), RGB(0, 0, 0)) << y;
  mono.SelectObject(old);
}

TEST_F(GradientTest, EmptyOrMissingRectangleDrawsNothing) {
  auto before = Copy();
  CRect empty(10, 10, 10, 20), inverted(10, 10, 5, 20);
  CDrawHelpers::GradientFill(&m_dc, empty, RGB(0, 0, 0), RGB(9, 9, 9), 0);
  CDrawHelpers::GradientFill(&m_dc, inverted, RGB(0, 0, 0), RGB(9, 9, 9), 1);
  CDrawHelpers::GradientFill(&m_dc, nullptr, RGB(0, 0, 0), RGB(9, 9, 9), 0);
  CDrawHelpers::GradientFill(nullptr, empty, RGB(0, 0, 0), RGB(9, 9, 9), 0);
  EXPECT_TRUE(DiffersFrom(before).empty());
}

TEST(Resolution, WindowSurfacesAreNotLowResolution) {
  CSurface surface(4, 4);
  HDC hdc = CreateSurfaceDC(&surface, POINT{0, 0}, nullptr);
  EXPECT_FALSE(CDrawHelpers::IsLowResolution(hdc));
  DeleteDC(hdc);
}

using ShapeHelperTest = PainterTest;

TEST_F(ShapeHelperTest, ArrowsAreNineByFiveAroundTheCentre) {
  const COLORREF ink = RGB(10, 20, 30);
  struct Case {
    int up;
    int tipY, baseY;
  };
  // A 20 x 10 rectangle at (0, 0) centres the arrow on (10, 5).
  for (Case c : {Case{1, 3, 7}, Case{0, 7, 3}}) {
    Reset(32, 16, RGB(255, 255, 255));
    CRect rect(0, 0, 20, 10);
    CDrawHelpers::Triangle(&m_dc, rect, ink, c.up);
    PixelSet arrow = PixelsOf(ink);
    int minY = 99, maxY = -1;
    for (auto [x, y] : arrow) {
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
      EXPECT_TRUE(arrow.count({20 - x, y})) << "not symmetric at " << x << "," << y;
    }
    EXPECT_EQ(minY, 3);
    EXPECT_EQ(maxY, 7);
    for (int x = 6; x <= 14; ++x) EXPECT_TRUE(arrow.count({x, c.baseY})) << x;
    EXPECT_FALSE(arrow.count({5, c.baseY}));
    EXPECT_FALSE(arrow.count({15, c.baseY}));
    EXPECT_TRUE(arrow.count({10, c.tipY}));
    EXPECT_FALSE(arrow.count({9, c.tipY}));
  }
}

TEST_F(ShapeHelperTest, ArrowLeavesPenAndBrushAsTheyWere) {
  HGDIOBJ pen = m_dc.SelectObject(::GetStockObject(WHITE_PEN));
  HGDIOBJ brush = m_dc.SelectObject(::GetStockObject(GRAY_BRUSH));
  CRect rect(0, 0, 20, 10);
  CDrawHelpers::Triangle(&m_dc, rect, RGB(1, 2, 3), 1);
  EXPECT_EQ(::GetCurrentObject(m_dc, OBJ_PEN), ::GetStockObject(WHITE_PEN));
  EXPECT_EQ(::GetCurrentObject(m_dc, OBJ_BRUSH), ::GetStockObject(GRAY_BRUSH));
  m_dc.SelectObject(pen);
  m_dc.SelectObject(brush);
}

TEST_F(ShapeHelperTest, ExcludedCornersStayUntouched) {
  CDrawHelpers::ExcludeCorners(&m_dc, CRect(4, 4, 20, 12));
  m_dc.FillSolidRect(0, 0, 64, 48, RGB(255, 0, 0));
  for (POINT p : {POINT{4, 4}, POINT{19, 4}, POINT{4, 11}, POINT{19, 11}})
    EXPECT_EQ(Pixel(p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
  for (POINT p : {POINT{5, 4}, POINT{4, 5}, POINT{18, 11}, POINT{19, 10}, POINT{0, 0}})
    EXPECT_EQ(Pixel(p.x, p.y), RGB(255, 0, 0)) << p.x << "," << p.y;
}

TEST_F(ShapeHelperTest, BlurAveragesPairsAndIgnoresAPixelWithoutOffset) {
  m_dc.SetPixel(5, 5, RGB(200, 100, 0));
  m_dc.SetPixel(6, 5, RGB(101, 51, 255));
  m_dc.SetPixel(7, 7, RGB(0, 0, 0));
  POINT points[3] = {{5, 5}, {1, 0}, {7, 7}};
  CDrawHelpers::BlurPoints(&m_dc, points, 3);
  EXPECT_EQ(Pixel(5, 5), RGB(150, 75, 127));
  EXPECT_EQ(Pixel(6, 5), RGB(101, 51, 255));
  EXPECT_EQ(Pixel(7, 7), RGB(0, 0, 0));
  CDrawHelpers::BlurPoints(&m_dc, points, 0);
  CDrawHelpers::BlurPoints(&m_dc, points, -4);
  EXPECT_EQ(Pixel(5, 5), RGB(150, 75, 127));
}

}  // namespace
