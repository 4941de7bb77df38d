/*
 * Checks a rectangle that holds its edges as doubles and hands out rounded integer views of them.
 * Most tests build one from fractional edges, call an operation, then compare either the doubles
 * or the rounded integers, which can differ for the same rectangle. A separately stored integer
 * copy can lag behind the doubles, so the test about it depends on the order of its calls.
 */
#include <gtest/gtest.h>

#include "RealRect.h"

namespace {

struct Edges {
  double left, top, right, bottom;
};

// Goes through SetDoubleRect so that fractional edges arrive unrounded.
CRealRect Make(const Edges& e) {
  CRealRect r;
  r.SetDoubleRect(e.left, e.top, e.right, e.bottom);
  return r;
}

// Compares the doubles themselves, so an edge that is off by a fraction fails even where the
// rounded integers would agree.
void ExpectEdges(const CRealRect& r, const Edges& e, const char* what) {
  EXPECT_DOUBLE_EQ(r.dLeft(), e.left) << what;
  EXPECT_DOUBLE_EQ(r.dTop(), e.top) << what;
  EXPECT_DOUBLE_EQ(r.dRight(), e.right) << what;
  EXPECT_DOUBLE_EQ(r.dBottom(), e.bottom) << what;
}

}  // namespace

TEST(RealRect, RoundingAddsAHalfAndDropsTheFractionTowardZeroButKeepsWholeNumbers) {
  struct Case {
    double value;
    int rounded;
  };
  // -1.6 becomes -1.1 and is cut to -1, while 2.5 becomes 3.0 and stays 3. Whole numbers need
  // their own path: -5 plus a half would be cut to -4. Values beyond the int range end at its
  // limits.
  const Case cases[] = {{2.5, 3},   {2.49, 2}, {-1.5, -1}, {-1.6, -1}, {-0.4, 0},     {-2.6, -2},
                        {0, 0},     {7, 7},    {-1, -1},   {-5, -5},   {1e12, INT_MAX}, {-1e12, INT_MIN}};
  for (const Case& c : cases) EXPECT_EQ(CRealRect::Round(c.value), c.rounded) << c.value;
}

TEST(RealRect, IntegerViewRoundsEachEdgeAndWidthOnce) {
  const CRealRect r = Make({10.4, 10.5, 20.5, 30.49});
  EXPECT_EQ(r.GetRect(), CRect(10, 11, 21, 30));
  EXPECT_EQ(r.Left(), 10);
  EXPECT_EQ(r.bottom(), 30);
  EXPECT_EQ(r.Width(), 10);  // round(10.1), not 21 - 10
  EXPECT_EQ(r.Height(), 20);  // round(19.99)
  EXPECT_DOUBLE_EQ(r.doubleWidth(), 10.1);
  EXPECT_EQ(r.Size(), CSize(10, 20));
  EXPECT_EQ(r.TopLeft(), CPoint(10, 11));
}

TEST(RealRect, PointsOnTheRightAndBottomEdgesAreInside) {
  const CRealRect r(0, 0, 10, 20);
  struct Case {
    CPoint point;
    BOOL inside;
  };
  const Case cases[] = {{{10, 20}, TRUE}, {{0, 0}, TRUE}, {{11, 5}, FALSE}, {{5, 21}, FALSE}, {{-1, 5}, FALSE}};
  for (const Case& c : cases) EXPECT_EQ(r.PtInRect(c.point), c.inside) << c.point.x << "," << c.point.y;
  EXPECT_TRUE(Make({0.4, 0.4, 9.6, 9.6}).PtInRect(CPoint(10, 0)));  // compared with the rounded edges
}

TEST(RealRect, ScaleRectMapsBetweenFrames) {
  struct Case {
    const char* what;
    Edges rect, from, to, expected;
  };
  // An edge keeps its relative place in the frame: with shifted frames, right is (20 - 10) * 50 /
  // 100 = 5 and bottom is (20 - 10) * 100 / 50 = 20. A source side of zero would be a division by
  // zero, so the rectangle stays as it was.
  const Case cases[] = {
      {"zoom 125%", {10, 20, 50, 60}, {0, 0, 100, 100}, {0, 0, 125, 125}, {12.5, 25, 62.5, 75}},
      {"shifted frames", {10, 10, 20, 20}, {10, 10, 110, 60}, {0, 0, 50, 100}, {0, 0, 5, 20}},
      {"source of zero width: unchanged", {1, 2, 3, 4}, {5, 0, 5, 10}, {0, 0, 100, 100}, {1, 2, 3, 4}},
      {"source of zero height: unchanged", {1, 2, 3, 4}, {0, 7, 10, 7}, {0, 0, 100, 100}, {1, 2, 3, 4}},
      {"target of zero width: 0.1 units", {0, 0, 10, 10}, {0, 0, 10, 10}, {5, 0, 5, 10}, {5, 0, 5.1, 10}},
      {"target of zero height: 0.1 units", {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 3, 10, 3}, {0, 3, 10, 3.1}},
  };
  for (const Case& c : cases) {
    CRealRect r = Make(c.rect);
    r.ScaleRect(Make(c.from), Make(c.to));
    ExpectEdges(r, c.expected, c.what);
    // The integer overload must give the same result; the casts lose nothing because every frame
    // in the table has whole edges.
    CRealRect i = Make(c.rect);
    i.ScaleRect(CRect(int(c.from.left), int(c.from.top), int(c.from.right), int(c.from.bottom)),
                CRect(int(c.to.left), int(c.to.top), int(c.to.right), int(c.to.bottom)));
    ExpectEdges(i, c.expected, c.what);
  }
}

TEST(RealRect, ZoomingThereAndBackDoesNotDrift) {
  CRealRect r(13, 17, 101, 203);
  const CRealRect at100(0, 0, 100, 100);
  const CRealRect at125 = Make({0, 0, 125, 125});
  for (int i = 0; i < 50; ++i) {
    r.ScaleRect(at100, at125);
    r.ScaleRect(at125, at100);
  }
  // Compared after rounding, so floating-point residue well below half a unit is accepted.
  EXPECT_EQ(r.GetRect(), CRect(13, 17, 101, 203));
}

TEST(RealRect, OnlyTheConversionOperatorsRefreshTheStoredIntegerCopy) {
  CRealRect r(1, 2, 3, 4);
  CRect& stored = r;  // refreshes
  EXPECT_EQ(stored, CRect(1, 2, 3, 4));
  // Empties the doubles only. GetRect rounds those afresh without touching the stored copy, so
  // GetIntRect has to be read before the next conversion.
  r.SetRectEmpty();
  EXPECT_EQ(r.GetRect(), CRect(0, 0, 0, 0));
  EXPECT_EQ(r.GetIntRect(), CRect(1, 2, 3, 4));  // still the old copy
  RECT* refreshed = r;
  EXPECT_EQ(CRect(refreshed), CRect(0, 0, 0, 0));

  CRealRect copy = r;
  EXPECT_EQ(copy.GetIntRect(), CRect(0, 0, 0, 0));  // assignment copies both
}

TEST(RealRect, ConstructionOffsetsAndEquality) {
  const RECT rc{1, 2, 3, 4};
  EXPECT_EQ(CRealRect(rc).GetRect(), CRect(1, 2, 3, 4));
  EXPECT_EQ(CRealRect(&rc).GetRect(), CRect(1, 2, 3, 4));
  EXPECT_EQ(CRealRect(CPoint(5, 6), CSize(10, 20)).GetRect(), CRect(5, 6, 15, 26));

  CRealRect r = Make({0.5, 0.5, 10.5, 10.5});
  r.OffsetRect(CPoint(2, -1));
  ExpectEdges(r, {2.5, -0.5, 12.5, 9.5}, "offset by point");
  r.OffsetRect(CSize(-2, 1));
  ExpectEdges(r, {0.5, 0.5, 10.5, 10.5}, "offset by size");
  // 0.5 and 10.5 round to 1 and 11, so a comparison of rounded edges would have called these
  // equal.
  EXPECT_FALSE(r.IsEqual(CRect(1, 1, 11, 11)));  // the doubles are compared, not the rounding
  r.SetLeft(1);
  r.SetTop(1);
  r.SetRight(11);
  r.SetBottom(11);
  EXPECT_TRUE(r.IsEqual(CRect(1, 1, 11, 11)));
  r = RECT{7, 8, 9, 10};
  EXPECT_TRUE(r.IsEqual(CRect(7, 8, 9, 10)));
}
