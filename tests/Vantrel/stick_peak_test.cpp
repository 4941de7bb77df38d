// The stick a pixel column of volume sticks shows: against the walk that takes a value only when
// it is above the one held, over columns with bars without data, nothing traded, ties, values
// that are not numbers and infinities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "graphs/StickPeak.h"

namespace {

int StickPeakByWalk(const std::vector<double>& v, int from, int to) {
  int tallest = -1;
  for (int k = from; k <= to; ++k)
    if (vantrel::StickDrawn(v[k]) && (tallest < 0 || v[k] > v[tallest])) tallest = k;
  return tallest;
}

TEST(StickPeak, FindsTheStickTheWalkFinds) {
  const double none = CHART_NODATA, nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> v;
    int from, to, expected;
  };
  const Case cases[] = {
      {{5, 7, 3}, 0, 2, 1},
      {{7, 7, 3}, 0, 2, 0},                // ties keep the first
      {{3, 7, 7}, 0, 2, 1},
      {{0, 0, 0}, 0, 2, -1},               // nothing traded: no stick
      {{none, none}, 0, 1, -1},            // no data
      {{none, 0, -2, 0}, 0, 3, 2},         // a lone negative value is still a stick
      {{-5, -2, -9}, 0, 2, 1},
      {{0, -1, none}, 0, 2, 1},            // zero and no data do not beat a negative value
      {{nan, 9, 12}, 0, 2, 0},             // not a number met first is held
      {{0, nan, 9}, 0, 2, 1},
      {{4, nan, 9, nan}, 0, 3, 2},         // met later, it is passed over
      {{-inf, -inf, 2}, 0, 2, 2},
      {{-inf, -inf}, 0, 1, 0},
      {{1, inf, inf}, 0, 2, 1},
      {{9, 1, 2, 3, 9}, 1, 3, 3},          // only the column's own range
      {{1, 2}, 1, 0, -1},                  // an empty range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vantrel::TallestStick(c.v.data(), c.from, c.to), c.expected) << "case with " << c.v.size() << " values";
    EXPECT_EQ(StickPeakByWalk(c.v, c.from, c.to), c.expected);
  }
  // Long columns of few distinct values, some without data or trade, not numbers, infinite,
  // negative or negative zero, cut at every length.
  std::mt19937 random(7);
  const double odd[] = {none, 0.0, -0.0, nan, inf, -inf, -3.0, 1e300};
  for (int round = 0; round < 2000; ++round) {
    std::vector<double> v(1 + random() % 300);
    const int rare = static_cast<int>(random() % 40);
    for (double& x : v)
      x = static_cast<int>(random() % 40) < rare ? odd[random() % std::size(odd)] : static_cast<double>(random() % 6);
    const int from = static_cast<int>(random() % v.size());
    const int to = from + static_cast<int>(random() % (v.size() - from));
    ASSERT_EQ(vantrel::TallestStick(v.data(), from, to), StickPeakByWalk(v, from, to)) << "round " << round;
  }
}

// A column of the next paint from the same values as one of the last: gaining or losing values
// at either end, moved whole, its tallest stick kept or lost, odd values anywhere.
TEST(StickPeak, ColumnFoundAgainFromTheLastPaintsColumn) {
  const double none = CHART_NODATA, nan = std::nan("");
  struct Case {
    std::vector<double> v;
    int oldFrom, oldTo, from, to;
  };
  const Case cases[] = {
      {{1, 5, 2, 3}, 1, 2, 0, 3},     // grown at both ends, the tallest kept
      {{6, 5, 2, 3}, 1, 2, 0, 2},     // a taller value gained in front
      {{5, 5, 2, 3}, 1, 2, 0, 2},     // an equal value gained in front comes first
      {{1, 5, 2, 5}, 1, 2, 1, 3},     // an equal value gained behind does not
      {{1, 5, 2, 7}, 1, 2, 2, 3},     // the tallest left: walked again
      {{nan, 5, 2}, 1, 2, 0, 2},      // the walk now meets a value that is not a number first
      {{0, nan, 5, 2}, 2, 3, 1, 3},
      {{5, nan, 4}, 0, 2, 1, 2},      // the new column starts on one
      {{none, 0, 5, 2}, 2, 3, 0, 3},  // values without a stick gained in front
      {{4, 9, 1}, 1, 1, 0, 2},
  };
  for (const Case& c : cases) {
    const int oldTallest = vantrel::TallestStick(c.v.data(), c.oldFrom, c.oldTo);
    EXPECT_EQ(vantrel::TallestStickAgain(c.v.data(), c.from, c.to, c.oldFrom, c.oldTo, oldTallest),
              StickPeakByWalk(c.v, c.from, c.to))
        << c.oldFrom << ".." << c.oldTo << " to " << c.from << ".." << c.to;
  }
  std::mt19937 random(11);
  const double odd[] = {none, 0.0, -0.0, nan, std::numeric_limits<double>::infinity(), -3.0};
  for (int round = 0; round < 4000; ++round) {
    std::vector<double> v(2 + random() % 200);
    const int rare = static_cast<int>(random() % 20);
    for (double& x : v)
      x = static_cast<int>(random() % 40) < rare ? odd[random() % std::size(odd)] : static_cast<double>(random() % 8);
    const int size = static_cast<int>(v.size());
    const int oldFrom = static_cast<int>(random() % size);
    const int oldTo = oldFrom + static_cast<int>(random() % (size - oldFrom));
    // Mostly a bar or two off the old column, as a new bar moves it; sometimes anywhere.
    int from, to;
    if (random() % 4) {
      from = std::clamp(oldFrom + static_cast<int>(random() % 5) - 2, 0, size - 1);
      to = std::clamp(oldTo + static_cast<int>(random() % 5) - 2, from, size - 1);
    } else {
      from = static_cast<int>(random() % size);
      to = from + static_cast<int>(random() % (size - from));
    }
    const int oldTallest = vantrel::TallestStick(v.data(), oldFrom, oldTo);
    ASSERT_EQ(vantrel::TallestStickAgain(v.data(), from, to, oldFrom, oldTo, oldTallest), StickPeakByWalk(v, from, to))
        << "round " << round;
  }
}

}  // namespace
