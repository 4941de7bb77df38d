/*
 * Checks how drawing combines with what is already on the surface. One test draws each shape twice
 * under self-reversing operations and compares whole snapshots; one walks along wide lines looking
 * for pixels that were missed; one compares single pixels with bitwise results worked out by hand.
 * Each round starts with Reset and a fresh background, and puts stock objects back before the
 * test's own pens and brushes are deleted.
 */
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "gdi_fixture.h"

namespace {

class RasterOpTest : public GdiTest {
 protected:
  // A background of several colours, so a raster operation has something to combine with.
  void Paint() {
    const COLORREF colors[] = {RGB(200, 30, 40), RGB(10, 120, 250), RGB(90, 90, 90), RGB(255, 255, 0)};
    // Each rectangle is 30 x 25 and starts 14 right and 9 down from the one before, so they
    // overlap and shapes cross several colours. The last spans 42,27 to 72,52 and is clipped on a
    // 64 x 48 surface.
    for (int i = 0; i < 4; ++i) {
      HBRUSH b = CreateSolidBrush(colors[i]);
      RECT rc{i * 14, i * 9, i * 14 + 30, i * 9 + 25};
      FillRect(m_hdc, &rc, b);
      DeleteObject(b);
    }
  }
  void Fill(COLORREF color, int width, int height) {
    HBRUSH b = CreateSolidBrush(color);
    RECT all{0, 0, width, height};
    FillRect(m_hdc, &all, b);
    DeleteObject(b);
  }
};

TEST_F(RasterOpTest, XorDrawnTwiceRestoresTheImage) {
  HPEN thin = CreatePen(PS_SOLID, 1, RGB(0, 200, 100));
  HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 255, 128));
  HPEN dash = CreatePen(PS_DASH, 0, RGB(255, 128, 0));
  HBRUSH brush = CreateSolidBrush(RGB(60, 200, 10));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
  HDC mem = CreateCompatibleDC(m_hdc);
  HBITMAP bm = CreateCompatibleBitmap(m_hdc, 20, 20);
  HGDIOBJ oldBm = SelectObject(mem, bm);
  RECT memAll{0, 0, 20, 20};
  FillRect(mem, &memAll, brush);
  Ellipse(mem, 2, 2, 18, 18);

  // The lambdas capture the handles by reference, so the objects must live until the loops end.
  // Each one selects what it needs itself, which makes a second call repeat the first exactly.
  struct Case {
    const char* name;
    std::function<void()> draw;
  } cases[] = {
      {"thin line", [&] { SelectObject(m_hdc, thin); MoveToEx(m_hdc, 0, 5, nullptr); LineTo(m_hdc, 63, 40); }},
      {"dashed line", [&] { SelectObject(m_hdc, dash); MoveToEx(m_hdc, 0, 30, nullptr); LineTo(m_hdc, 63, 30); }},
      {"wide polyline", [&] { SelectObject(m_hdc, wide); POINT p[] = {{3, 3}, {50, 10}, {20, 40}}; Polyline(m_hdc, p, 3); }},
      {"rectangle", [&] { SelectObject(m_hdc, brush); Rectangle(m_hdc, 5, 5, 40, 30); }},
      {"hatched ellipse", [&] { SelectObject(m_hdc, hatch); Ellipse(m_hdc, 8, 4, 58, 44); }},
      {"polygon with wide pen", [&] {
         SelectObject(m_hdc, wide);
         SelectObject(m_hdc, brush);
         POINT p[] = {{10, 40}, {30, 2}, {55, 40}};
         Polygon(m_hdc, p, 3);
       }},
      {"pie", [&] { SelectObject(m_hdc, brush); Pie(m_hdc, 10, 10, 50, 44, 50, 27, 30, 10); }},
      {"patinvert", [&] { SelectObject(m_hdc, hatch); PatBlt(m_hdc, 4, 4, 40, 30, PATINVERT); }},
      {"dstinvert", [&] { PatBlt(m_hdc, 4, 4, 40, 30, DSTINVERT); }},
      {"invertrect", [&] { RECT rc{0, 0, 33, 21}; InvertRect(m_hdc, &rc); }},
      {"focus rect", [&] { RECT rc{3, 3, 40, 20}; DrawFocusRect(m_hdc, &rc); }},
      {"srcinvert blit", [&] { BitBlt(m_hdc, 10, 10, 20, 20, mem, 0, 0, SRCINVERT); }},
  };
  // Each of these undoes itself: (d ^ p) ^ p = d, the two inversions of the NOTXOR form cancel
  // out, and inverting twice gives d. The PatBlt, InvertRect, DrawFocusRect and BitBlt cases carry
  // their own inverting operation and don't depend on this mode.
  for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
    for (const Case& c : cases) {
      Reset(64, 48);
      Paint();
      std::string before = Snapshot();
      SetROP2(m_hdc, rop);
      c.draw();
      // Without this, a draw that did nothing would pass the restore check below.
      EXPECT_TRUE(Snapshot() != before) << c.name << " changed nothing";
      c.draw();
      EXPECT_TRUE(Snapshot() == before) << c.name << " with ROP2 " << rop;
      SelectObject(m_hdc, GetStockObject(BLACK_PEN));
      SelectObject(m_hdc, GetStockObject(WHITE_BRUSH));
    }
  }
  // The bitmap has to leave the memory DC before it is deleted.
  SelectObject(mem, oldBm);
  DeleteObject(bm);
  DeleteDC(mem);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(thin), static_cast<HGDIOBJ>(wide), static_cast<HGDIOBJ>(dash), static_cast<HGDIOBJ>(brush),
                    static_cast<HGDIOBJ>(hatch)}) {
    DeleteObject(o);
  }
}

// A wide pen under a raster operation goes through a coverage mask of the line's box; every
// pixel on the line's path is combined, wherever it falls in the box.
TEST_F(RasterOpTest, WideXorLinesCombineEveryPixelOnTheirPath) {
  struct Case {
    int x0, y0, x1, y1;
  } lines[] = {{1, 20, 90, 20}, {3, 2, 3, 45}, {0, 0, 95, 47}, {90, 5, 7, 40}, {10, 44, 11, 3}};
  const COLORREF background = RGB(90, 90, 90);
  for (int width : {2, 3, 5}) {
    for (const Case& c : lines) {
      Reset(96, 48);
      Fill(background, 96, 48);
      HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 200, 100));
      SelectObject(m_hdc, pen);
      // A pixel combined once turns from 90,90,90 into 165,109,193, since ~(90 ^ 0) = 165, ~(90 ^
      // 200) = 109 and ~(90 ^ 100) = 193 in eight bits. One combined twice would be back at the
      // background, so the check catches doubled pixels as well as missed ones.
      SetROP2(m_hdc, R2_NOTXORPEN);
      MoveToEx(m_hdc, c.x0, c.y0, nullptr);
      LineTo(m_hdc, c.x1, c.y1);
      // Stepping along the longer axis visits each of its positions once, with both ends left out.
      // For 10,44 to 11,3 there are 41 steps; at i = 20, x = 10 + 20 / 41 = 10 and y = 44 - 20 =
      // 24.
      const int steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
      for (int i = 1; i < steps; ++i) {
        const int x = c.x0 + (c.x1 - c.x0) * i / steps, y = c.y0 + (c.y1 - c.y0) * i / steps;
        ASSERT_NE(m_surface->GetPixel(x, y), background)
            << "width " << width << ", line " << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1 << " at " << x << "," << y;
      }
      SelectObject(m_hdc, GetStockObject(BLACK_PEN));
      DeleteObject(pen);
    }
  }
}

TEST_F(RasterOpTest, BinaryRasterOperationsCombinePenAndScreen) {
  const COLORREF dst = RGB(0x0F, 0xF0, 0x55), pen = RGB(0x33, 0x33, 0xFF);
  // The wanted colours are bitwise per channel. For XOR: 0x0F ^ 0x33 = 0x3C, 0xF0 ^ 0x33 = 0xC3,
  // 0x55 ^ 0xFF = 0xAA. For MASKPEN, which ANDs, they are 0x03, 0x30 and 0x55.
  struct Case {
    int rop;
    COLORREF want;
  } cases[] = {
      {R2_COPYPEN, pen},
      {R2_XORPEN, RGB(0x3C, 0xC3, 0xAA)},
      {R2_NOTXORPEN, RGB(0xC3, 0x3C, 0x55)},
      {R2_NOT, RGB(0xF0, 0x0F, 0xAA)},
      {R2_MASKPEN, RGB(0x03, 0x30, 0x55)},
      {R2_MERGEPEN, RGB(0x3F, 0xF3, 0xFF)},
      {R2_NOTCOPYPEN, RGB(0xCC, 0xCC, 0x00)},
      {R2_BLACK, RGB(0, 0, 0)},
      {R2_WHITE, RGB(255, 255, 255)},
      {R2_NOP, dst},
  };
  for (const Case& c : cases) {
    Reset(16, 16);
    Fill(dst, 16, 16);
    HPEN p = CreatePen(PS_SOLID, 1, pen);
    SelectObject(m_hdc, p);
    SetROP2(m_hdc, c.rop);
    MoveToEx(m_hdc, 2, 8, nullptr);
    LineTo(m_hdc, 12, 8);
    EXPECT_EQ(m_surface->GetPixel(5, 8), c.want) << "ROP2 " << c.rop;
    // LineTo stops short of its end point, so 12,8 keeps the background under every operation.
    EXPECT_EQ(m_surface->GetPixel(12, 8), dst);
    SelectObject(m_hdc, GetStockObject(BLACK_PEN));
    DeleteObject(p);
  }
}

}  // namespace
