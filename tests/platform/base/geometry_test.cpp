/*
 * Checks rectangle arithmetic by exact corner values: which edges count as inside, how the
 * operators combine two rectangles, and that the corner accessors write through to the rectangle.
 */
#include <gtest/gtest.h>

#include "platform/geometry.h"

TEST(Geometry, RectanglesAreHalfOpen) {
  const CRect r(10, 20, 30, 40);
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(30, 25)));
  EXPECT_FALSE(r.PtInRect(CPoint(15, 40)));
  EXPECT_EQ(r.Width(), 20);
  EXPECT_EQ(r.CenterPoint(), CPoint(20, 30));
}

TEST(Geometry, IntersectUnionSubtract) {
  const CRect a(0, 0, 10, 10);
  EXPECT_EQ(a & CRect(5, 5, 20, 20), CRect(5, 5, 10, 10));
  EXPECT_TRUE((a & CRect(10, 0, 20, 10)).IsRectEmpty());
  EXPECT_EQ(a | CRect(5, 5, 20, 20), CRect(0, 0, 20, 20));
  EXPECT_EQ(a | CRect(), a);
  CRect d;
  d.SubtractRect(&a, CRect(0, 0, 10, 4));
  EXPECT_EQ(d, CRect(0, 4, 10, 10));
  // A hole in the middle leaves a shape that is no rectangle, so the source comes back whole.
  d.SubtractRect(&a, CRect(2, 2, 4, 4));
  EXPECT_EQ(d, a);
  EXPECT_FALSE(d.SubtractRect(&a, CRect(-1, -1, 11, 11)));
}

TEST(Geometry, TopLeftAliasesTheRectangle) {
  CRect r(1, 2, 3, 4);
  r.TopLeft() = CPoint(0, 0);
  r.BottomRight().Offset(1, 1);
  EXPECT_EQ(r, CRect(0, 0, 4, 5));
  CRect n(10, 10, 0, 0);
  n.NormalizeRect();
  EXPECT_EQ(n, CRect(0, 0, 10, 10));
}
