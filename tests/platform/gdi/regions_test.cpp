/*
 * Checks region arithmetic without any DC: combining, hit tests, moving, comparing, exporting the
 * rectangles, and building regions from shapes. Expected answers rest on half-open rectangles,
 * where the right and bottom edges lie outside. Regions are plain handles here, so each test
 * deletes those it creates.
 */
#include <cstring>
#include <vector>

#include "gdi_fixture.h"

namespace {

TEST(RegionTest, CombineModesGiveTheExpectedPixels) {
  struct Case {
    int mode;
    int type;
    std::vector<POINT> inside, outside;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {{7, 7}}, {{2, 2}, {12, 12}}},
      {RGN_OR, COMPLEXREGION, {{2, 2}, {7, 7}, {12, 12}}, {{12, 2}}},
      {RGN_XOR, COMPLEXREGION, {{2, 2}, {12, 12}}, {{7, 7}}},
      {RGN_DIFF, COMPLEXREGION, {{2, 2}}, {{7, 7}, {12, 12}}},
      {RGN_COPY, SIMPLEREGION, {{2, 2}, {7, 7}}, {{12, 12}}},
  };
  // The two squares share 5 to 10 on both axes: 2,2 is in a alone, 7,7 in both, 12,12 in b alone
  // and 12,2 in neither.
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  for (const Case& c : cases) {
    // CombineRgn needs an existing region to write to; its old contents are replaced.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.type) << c.mode;
    for (POINT p : c.inside) EXPECT_TRUE(PtInRegion(out, p.x, p.y)) << c.mode << " " << p.x;
    for (POINT p : c.outside) EXPECT_FALSE(PtInRegion(out, p.x, p.y)) << c.mode << " " << p.x;
    DeleteObject(out);
  }
  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  HRGN none = CreateRectRgn(20, 20, 30, 30);
  EXPECT_EQ(CombineRgn(empty, a, none, RGN_AND), NULLREGION);
  DeleteObject(empty);
  DeleteObject(none);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(RegionTest, QueriesAndEditsAnswerInRegionCoordinates) {
  HRGN r = CreateRectRgn(10, 20, 30, 25);
  RECT box;
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 25);
  EXPECT_FALSE(PtInRegion(r, 30, 20)) << "right edge is outside";
  RECT touching{30, 20, 40, 25};
  EXPECT_FALSE(RectInRegion(r, &touching));
  // Overlaps the region in the single pixel 29,24, while the rectangle above merely touches it at
  // x = 30.
  RECT crossing{29, 24, 40, 40};
  EXPECT_TRUE(RectInRegion(r, &crossing));
  // 10,20,30,25 moved by 5,-20 becomes 15,0,35,5.
  OffsetRgn(r, 5, -20);
  HRGN same = CreateRectRgn(15, 0, 35, 5);
  EXPECT_TRUE(EqualRgn(r, same));
  SetRectRgn(same, 0, 0, 1, 1);
  EXPECT_FALSE(EqualRgn(r, same));

  HRGN two = CreateRectRgn(0, 0, 4, 4);
  HRGN other = CreateRectRgn(10, 10, 12, 12);
  CombineRgn(two, two, other, RGN_OR);
  // The first call, without a buffer, returns the bytes needed; the second fills a buffer of that
  // size.
  DWORD size = GetRegionData(two, 0, nullptr);
  std::vector<char> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  ASSERT_EQ(GetRegionData(two, size, data), size);
  EXPECT_EQ(data->rdh.nCount, 2u);
  RECT rects[2];
  // The rectangles follow the header directly, upper one first, so rects[1] is the one starting at
  // 10,10.
  std::memcpy(rects, buffer.data() + sizeof(RGNDATAHEADER), sizeof rects);
  EXPECT_EQ(rects[1].left, 10);
  EXPECT_EQ(data->rdh.rcBound.right, 12);
  for (HRGN h : {r, same, two, other}) DeleteObject(h);
}

TEST(RegionTest, ShapedRegionsCoverTheirFilledShape) {
  HRGN ellipse = CreateEllipticRgn(0, 0, 20, 10);
  RECT box;
  EXPECT_EQ(GetRgnBox(ellipse, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.bottom, 10);
  EXPECT_TRUE(PtInRegion(ellipse, 10, 5));
  EXPECT_FALSE(PtInRegion(ellipse, 0, 0));

  POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN triangle = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(triangle, 1, 1));
  // The slanted side is x + y = 10; 8 + 8 lies beyond it.
  EXPECT_FALSE(PtInRegion(triangle, 8, 8));
  HRGN round = CreateRoundRectRgn(0, 0, 20, 20, 8, 8);
  EXPECT_FALSE(PtInRegion(round, 0, 0));
  // Corner ellipses of 8 x 8 cut off about 4 pixels at each end, so 10,0 is on the straight part
  // of the top edge.
  EXPECT_TRUE(PtInRegion(round, 10, 0));
  for (HRGN h : {ellipse, triangle, round}) DeleteObject(h);
}

}  // namespace
