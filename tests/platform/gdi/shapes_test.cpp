/*
 * Pins down exactly which pixels GDI shapes touch. A test draws with a black pen and red brush on
 * white, then compares the set of coloured pixels, or single samples, with rectangles written as
 * left, top, right, bottom with the last two excluded. The fixture selects that pen and brush
 * again on every Reset, so a test may restart on a clean surface halfway through.
 */
#include "gdi_fixture.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Takes the inner rectangle out of the outer one, leaving a border one pixel thick. For
// 10,10,20,16 that is 10 * 6 - 8 * 4 = 28 pixels.
PixelSet Frame(int l, int t, int r, int b) {
  PixelSet out = Span(l, t, r, b);
  for (const auto& p : Span(l + 1, t + 1, r - 1, b - 1)) out.erase(p);
  return out;
}

class ShapeTest : public GdiTest {
 protected:
  void Reset(int w, int h) override {
    GdiTest::Reset(w, h);
    if (m_red) SelectObject(m_hdc, m_red);
    SelectObject(m_hdc, GetStockObject(BLACK_PEN));
  }
  void SetUp() override {
    // Made before the base set-up, so that a Reset run from there can already select it.
    m_red = CreateSolidBrush(kRed);
    GdiTest::SetUp();
  }
  void TearDown() override {
    // The base fixture finishes with its DC first; the brush is deleted after that.
    GdiTest::TearDown();
    DeleteObject(m_red);
  }
  // Reflects each drawn pixel within columns l to r - 1 and looks for its partner. With 10 and 41,
  // column 10 pairs with 40 and 25 with itself. Position counts, colour doesn't.
  bool MirrorSymmetric(int l, int r) const {
    PixelSet ink = Ink();
    for (auto [x, y] : ink) {
      if (!ink.count({l + r - 1 - x, y})) return false;
    }
    return true;
  }
  HBRUSH m_red = nullptr;
};

TEST_F(ShapeTest, RectangleLeavesOutItsRightAndBottomEdge) {
  Rectangle(m_hdc, 10, 10, 20, 16);
  EXPECT_EQ(PixelsOf(kBlack), Frame(10, 10, 20, 16));
  EXPECT_EQ(PixelsOf(kRed), Span(11, 11, 19, 15));
  EXPECT_EQ(Ink(), Span(10, 10, 20, 16));
}

TEST_F(ShapeTest, RectanglesTwoPixelsWideOrHighOrLessAreAllFrame) {
  // At a width or height of one or two, the border takes up everything and no red is left.
  const struct {
    int l, t, r, b;
  } cases[] = {{10, 10, 11, 11}, {10, 10, 11, 30}, {10, 10, 12, 30}, {10, 10, 30, 11}, {10, 10, 30, 12}, {10, 10, 12, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b);
    Reset(64, 64);
    Rectangle(m_hdc, c.l, c.t, c.r, c.b);
    EXPECT_EQ(PixelsOf(kBlack), Span(c.l, c.t, c.r, c.b));
    EXPECT_EQ(Ink(), Span(c.l, c.t, c.r, c.b));
    // Drawn from right to left and bottom to top, the same.
    Reset(64, 64);
    Rectangle(m_hdc, c.r, c.b, c.l, c.t);
    EXPECT_EQ(PixelsOf(kBlack), Span(c.l, c.t, c.r, c.b));
  }
}

TEST_F(ShapeTest, RectangleWithNullPenIsOnePixelSmaller) {
  SelectObject(m_hdc, GetStockObject(NULL_PEN));
  Rectangle(m_hdc, 10, 10, 20, 16);
  // Without a pen the filled area also loses its last column and row: 10 to 20 becomes 10 to 19.
  EXPECT_EQ(Ink(), Span(10, 10, 19, 15));
}

TEST_F(ShapeTest, RectangleFramesTheSameWithPatternedFill) {
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  SelectObject(m_hdc, hatch);
  Rectangle(m_hdc, 10, 10, 30, 26);
  EXPECT_EQ(PixelsOf(kBlack), Frame(10, 10, 30, 26));
  SelectObject(m_hdc, m_red);
  DeleteObject(hatch);
}

TEST_F(ShapeTest, FillRectExcludesRightAndBottomAndTakesSystemColourIndexes) {
  RECT rc{10, 10, 20, 16};
  FillRect(m_hdc, &rc, m_red);
  EXPECT_EQ(Ink(), Span(10, 10, 20, 16));
  RECT rc2{30, 30, 33, 33};
  // A system colour index plus one may stand in for a brush handle; the one keeps index 0 apart
  // from null.
  FillRect(m_hdc, &rc2, reinterpret_cast<HBRUSH>(COLOR_WINDOWTEXT + 1));
  EXPECT_EQ(PixelsOf(GetSysColor(COLOR_WINDOWTEXT)), Span(30, 30, 33, 33));
}

TEST_F(ShapeTest, EllipseFillsItsBoxExclusivelyAndSymmetrically) {
  Ellipse(m_hdc, 10, 5, 41, 26);
  RECT box = InkBox();
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 5);
  EXPECT_EQ(box.right, 41);
  EXPECT_EQ(box.bottom, 26);
  EXPECT_TRUE(MirrorSymmetric(10, 41));
  EXPECT_EQ(m_surface->GetPixel(25, 15), kRed);
  EXPECT_EQ(m_surface->GetPixel(10, 15), kBlack);
  EXPECT_EQ(m_surface->GetPixel(10, 5), kWhite);
}

TEST_F(ShapeTest, RoundRectAndPolygonStayInsideTheirBoxes) {
  RoundRect(m_hdc, 10, 5, 40, 25, 10, 10);
  RECT box = InkBox();
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.right, 40);
  EXPECT_EQ(box.bottom, 25);
  EXPECT_EQ(m_surface->GetPixel(10, 5), kWhite);
  EXPECT_TRUE(MirrorSymmetric(10, 40));

  Reset(64, 48);
  SelectObject(m_hdc, GetStockObject(NULL_PEN));
  POINT square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  Polygon(m_hdc, square, 4);
  EXPECT_EQ(Ink(), Span(10, 10, 20, 20));
  SelectObject(m_hdc, GetStockObject(BLACK_PEN));
  Polygon(m_hdc, square, 4);
  // The pen runs along the vertices themselves, so column and row 20 are now drawn, which the fill
  // alone left out.
  EXPECT_EQ(Ink(), Span(10, 10, 21, 21));
}

TEST_F(ShapeTest, ArcsRunCounterClockwiseUnlessTold) {
  // The two radial points lie at 31,20 and 20,10 around a centre near 20,20, so the
  // counter-clockwise slice is the upper right quarter.
  Pie(m_hdc, 10, 10, 31, 31, 31, 20, 20, 10);  // from 3 o'clock to 12 o'clock
  for (auto [x, y] : Ink()) {
    EXPECT_GE(x, 20);
    EXPECT_LE(y, 21);
  }
  EXPECT_EQ(m_surface->GetPixel(25, 15), kRed);

  Reset(64, 48);
  // The same end points now give the other three quarters, so the upper right at 28,14 stays
  // white.
  SetArcDirection(m_hdc, AD_CLOCKWISE);
  Arc(m_hdc, 10, 10, 31, 31, 31, 20, 20, 10);
  EXPECT_EQ(m_surface->GetPixel(10, 20), kBlack);  // 9 o'clock lies on the long way round
  EXPECT_EQ(m_surface->GetPixel(28, 14), kWhite);
}

TEST_F(ShapeTest, HatchBrushRepeatsEveryEightPixelsWithOpaqueBackground) {
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, kBlack);
  SetBkColor(m_hdc, kRed);
  RECT rc{0, 0, 16, 16};
  FillRect(m_hdc, &rc, hatch);
  for (int y = 0; y < 16; ++y) {
    COLORREF first = m_surface->GetPixel(0, y);
    for (int x = 0; x < 16; ++x) ASSERT_EQ(m_surface->GetPixel(x, y), first);
    // The modulo wraps the lower eight rows back to the upper eight, comparing each row with its
    // partner one period away.
    EXPECT_EQ(first, m_surface->GetPixel(0, (y + 8) % 16));
  }
  // Sixteen rows hold two hatch lines of 16 pixels each, leaving 14 red rows.
  EXPECT_EQ(PixelsOf(kBlack).size(), 2u * 16);

  SetBkMode(m_hdc, TRANSPARENT);
  RECT rc2{20, 0, 36, 16};
  FillRect(m_hdc, &rc2, hatch);
  // The 14 * 16 red pixels are those of the first fill; the transparent one must add none.
  EXPECT_EQ(PixelsOf(kRed).size(), 14u * 16) << "transparent gaps leave the white alone";
  DeleteObject(hatch);
}

TEST_F(ShapeTest, MonochromePatternBrushTakesTextAndBackgroundColours) {
  BYTE bits[16] = {};  // rows of two bytes; a set bit where x + y is even
  // The highest bit is the leftmost pixel: 0xAA sets the even columns of even rows, 0x55 the odd
  // columns of odd rows. Rows are padded to two bytes, hence i * 2.
  for (int i = 0; i < 8; ++i) bits[i * 2] = i % 2 == 0 ? 0xAA : 0x55;
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH brush = CreatePatternBrush(bm);
  SetTextColor(m_hdc, kRed);
  SetBkColor(m_hdc, RGB(0, 0, 255));
  RECT rc{0, 0, 16, 16};
  FillRect(m_hdc, &rc, brush);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      COLORREF want = ((x + y) % 2 == 0) ? RGB(0, 0, 255) : kRed;  // set bits take the background
      ASSERT_EQ(m_surface->GetPixel(x, y), want) << x << "," << y;
    }
  }
  DeleteObject(brush);
  DeleteObject(bm);
}

TEST_F(ShapeTest, GradientRunsFromFirstToSecondColour) {
  // Vertex colours have 16 bits a channel, so 0xFF00 is 255 in the high byte.
  TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {50, 10, 0, 0, 0xFF00, 0}};
  GRADIENT_RECT r{0, 1};
  GradientFill(m_hdc, v, 2, &r, 1, GRADIENT_FILL_RECT_H);
  EXPECT_EQ(m_surface->GetPixel(0, 5), kRed);
  COLORREF last = m_surface->GetPixel(49, 5);
  // Column 49 is the last one inside; one step of 50 before the end leaves about 255 / 50 = 5 of
  // red.
  EXPECT_LE(GetRValue(last), 10);
  EXPECT_GE(GetBValue(last), 245);
  for (int x = 1; x < 50; ++x) EXPECT_LE(GetRValue(m_surface->GetPixel(x, 5)), GetRValue(m_surface->GetPixel(x - 1, 5)));
  EXPECT_EQ(m_surface->GetPixel(50, 5), kWhite);
}

TEST_F(ShapeTest, EdgesUseTheClassicBevelColoursAndAdjust) {
  RECT rc{5, 5, 25, 20};
  DrawEdge(m_hdc, &rc, EDGE_RAISED, BF_RECT | BF_ADJUST);
  EXPECT_EQ(m_surface->GetPixel(5, 5), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(m_surface->GetPixel(24, 19), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(m_surface->GetPixel(6, 6), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(m_surface->GetPixel(23, 18), GetSysColor(COLOR_BTNSHADOW));
  // The bevel is two pixels deep, and BF_ADJUST shrinks the rectangle by it: 5 + 2 = 7 and 20 - 2
  // = 18.
  EXPECT_EQ(rc.left, 7);
  EXPECT_EQ(rc.bottom, 18);
}

TEST_F(ShapeTest, Draw3dRectAndFillSolidRectFollowMfc) {
  CDC* dc = CDC::FromHandle(m_hdc);
  dc->Draw3dRect(10, 10, 10, 8, kRed, kBlack);
  EXPECT_EQ(m_surface->GetPixel(10, 10), kRed);
  // The last two arguments before the colours are width and height, so the box ends at 20,18. The
  // top edge stops at column 18 because the corner at 19 belongs to the second colour.
  EXPECT_EQ(m_surface->GetPixel(18, 10), kRed);
  EXPECT_EQ(m_surface->GetPixel(19, 10), kBlack);
  EXPECT_EQ(m_surface->GetPixel(10, 17), kBlack);
  EXPECT_EQ(m_surface->GetPixel(20, 10), kWhite);
  // Two full rows of 10 and two columns of the 6 rows between them, 32 pixels without counting
  // corners twice.
  EXPECT_EQ(Ink().size(), 2u * 10 + 2u * 6);
  dc->FillSolidRect(30, 30, 4, 4, RGB(1, 2, 3));
  EXPECT_EQ(dc->GetBkColor(), RGB(1, 2, 3)) << "FillSolidRect leaves its colour as the background colour";
  CDC::DeleteTempMap();
}

TEST_F(ShapeTest, PixelsRoundTripAndOutsideIsInvalid) {
  EXPECT_EQ(SetPixel(m_hdc, 3, 4, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(m_hdc, 3, 4), RGB(10, 20, 30));
  // The surface is 64 wide, so column 64 is the first one outside.
  EXPECT_EQ(GetPixel(m_hdc, 64, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(m_hdc, -1, 0, kBlack), CLR_INVALID);
}

}  // namespace
