/*
 * Checks that drawing stays inside the clip, and that saved state, surface DC origins and mapping
 * modes turn logical into device coordinates correctly. The tests set up a DC, usually paint more
 * than fits, and compare the changed pixels from Ink() with the rectangles expected from Span(),
 * whose right and bottom are exclusive. Reset() gives a white surface and a DC without the earlier
 * clip, so each part sets its own again.
 */
#include "gdi_fixture.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

class ClipTest : public GdiTest {
 protected:
  void FillAll(HDC hdc) {
    // Reaches past the 64 x 48 surface on all sides, even from a shifted origin, so the clip alone
    // decides what gets painted.
    RECT all{-100, -100, 200, 200};
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
};

TEST_F(ClipTest, ClipRectanglesLimitEveryKindOfDrawing) {
  IntersectClipRect(m_hdc, 10, 10, 30, 20);
  FillAll(m_hdc);
  EXPECT_EQ(Ink(), Span(10, 10, 30, 20));

  Reset(64, 48);
  IntersectClipRect(m_hdc, 10, 10, 30, 20);
  ExcludeClipRect(m_hdc, 15, 12, 20, 14);
  FillAll(m_hdc);
  PixelSet want = Span(10, 10, 30, 20);
  for (const auto& p : Span(15, 12, 20, 14)) want.erase(p);
  EXPECT_EQ(Ink(), want);

  Reset(64, 48);
  IntersectClipRect(m_hdc, 10, 10, 30, 20);
  // The line, the ellipse and the text all start outside the clip box and run across it.
  MoveToEx(m_hdc, 0, 15, nullptr);
  LineTo(m_hdc, 63, 15);
  SelectObject(m_hdc, GetStockObject(BLACK_BRUSH));
  Ellipse(m_hdc, 0, 0, 64, 48);
  HFONT font = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(m_hdc, font);
  TextOut(m_hdc, 0, 0, "WWWWWWW", 7);
  for (auto [x, y] : Ink()) {
    EXPECT_TRUE(x >= 10 && x < 30 && y >= 10 && y < 20) << x << "," << y;
  }
  SelectObject(m_hdc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST_F(ClipTest, ClipRegionOfAnyShapeHolds) {
  HRGN ellipse = CreateEllipticRgn(5, 5, 45, 35);
  SelectClipRgn(m_hdc, ellipse);
  FillAll(m_hdc);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      // SelectClipRgn works on a copy, so the region can still be queried here and must be deleted
      // by the test.
      ASSERT_EQ(m_surface->GetPixel(x, y) == kBlack, PtInRegion(ellipse, x, y) != FALSE) << x << "," << y;
    }
  }
  SelectClipRgn(m_hdc, nullptr);
  RECT box;
  EXPECT_EQ(GetClipBox(m_hdc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 64);
  DeleteObject(ellipse);
}

TEST_F(ClipTest, SaveAndRestoreBringBackClipObjectsAndColours) {
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(m_hdc, red);
  SetTextColor(m_hdc, RGB(1, 2, 3));
  int level = SaveDC(m_hdc);
  EXPECT_EQ(level, 1);
  IntersectClipRect(m_hdc, 0, 0, 5, 5);
  SelectObject(m_hdc, GetStockObject(BLACK_PEN));
  SetTextColor(m_hdc, RGB(9, 9, 9));
  SaveDC(m_hdc);
  SetViewportOrgEx(m_hdc, 7, 7, nullptr);
  // Going back to level 1 also drops the second save, together with the clip, pen, colour and
  // origin set since.
  EXPECT_TRUE(RestoreDC(m_hdc, level));
  EXPECT_EQ(GetCurrentObject(m_hdc, OBJ_PEN), red);
  EXPECT_EQ(GetTextColor(m_hdc), RGB(1, 2, 3));
  POINT org;
  GetViewportOrgEx(m_hdc, &org);
  EXPECT_EQ(org.x, 0);
  FillAll(m_hdc);
  // A full 64 x 48 of ink shows that the 5 x 5 clip is gone.
  EXPECT_EQ(Ink().size(), 64u * 48);
  EXPECT_FALSE(RestoreDC(m_hdc, -1)) << "nothing left to restore";
  SelectObject(m_hdc, GetStockObject(BLACK_PEN));
  DeleteObject(red);
}

TEST_F(ClipTest, SurfaceDcPlacesLogicalOriginAndKeepsToItsClip) {
  HRGN visible = CreateRectRgn(20, 10, 40, 30);
  // The region is in surface coordinates, while the origin makes surface point (20, 10) the DC's
  // (0, 0). The clip box below is therefore 0, 0, 20, 20.
  HDC child = CreateSurfaceDC(m_surface.get(), POINT{20, 10}, visible);
  FillAll(child);
  EXPECT_EQ(Ink(), Span(20, 10, 40, 30));
  RECT box;
  GetClipBox(child, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.bottom, 20);

  Reset(64, 48);
  HDC child2 = CreateSurfaceDC(m_surface.get(), POINT{20, 10}, visible);
  SetPixel(child2, 0, 0, kBlack);
  HRGN inner = CreateRectRgn(5, 5, 50, 50);  // device units of the child
  SelectClipRgn(child2, inner);
  FillAll(child2);
  // Shifted by the origin, inner covers 25, 15 to 70, 60. Cut by the visible region, 25, 15 to 40,
  // 30 remains: a selected clip cannot widen it.
  PixelSet want = Span(25, 15, 40, 30);
  // Drawn before inner was selected, so it stays.
  want.insert({20, 10});
  EXPECT_EQ(Ink(), want);
  DeleteDC(child);
  DeleteDC(child2);
  DeleteObject(inner);
  DeleteObject(visible);
}

TEST_F(ClipTest, OriginsAndExtentsMapLogicalToDevice) {
  SetWindowOrgEx(m_hdc, 10, 0, nullptr);
  SetViewportOrgEx(m_hdc, 0, 5, nullptr);
  RECT rc{10, 0, 14, 2};
  FillRect(m_hdc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Device = logical - window origin + viewport origin: x is 10 - 10 + 0 = 0 and y is 0 - 0 + 5 =
  // 5.
  EXPECT_EQ(Ink(), Span(0, 5, 4, 7));

  Reset(64, 48);
  // Must precede the extents, which are ignored in the default MM_TEXT mode.
  SetMapMode(m_hdc, MM_ANISOTROPIC);
  SetWindowExtEx(m_hdc, 100, 100, nullptr);
  SetViewportExtEx(m_hdc, 200, 300, nullptr);
  RECT small{1, 1, 5, 5};
  FillRect(m_hdc, &small, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The scale is 200 / 100 = 2 across and 300 / 100 = 3 down, so 1, 1, 5, 5 becomes 2, 3, 10, 15.
  EXPECT_EQ(Ink(), Span(2, 3, 10, 15));
  POINT p{2, 2};
  LPtoDP(m_hdc, &p, 1);
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(p.y, 6);
  DPtoLP(m_hdc, &p, 1);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 2);
  RECT box;
  GetClipBox(m_hdc, &box);
  // The clip box is reported in logical units: 64 / 2 = 32 and 48 / 3 = 16.
  EXPECT_EQ(box.right, 32);
  EXPECT_EQ(box.bottom, 16);
}

}  // namespace
