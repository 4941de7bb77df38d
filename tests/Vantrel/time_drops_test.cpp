// Where a newest-first series of bar times stops rising towards the newest bar, as the time scale
// looks for new days: against comparing each bar with the one before it, over days, bars without
// data, equal times, values that are not numbers and every start and end.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <vector>

#include "data/TimeDrops.h"

namespace {

int TimeDropByBar(const std::vector<double>& t, int k, int lo) {
  for (int j = k; j >= lo; --j)
    if (IsNoData(t[j]) || !(t[j] >= t[j + 1])) return j;
  return lo - 1;
}

TEST(TimeDrops, FindTheBarEachBarComparedFinds) {
  const double none = CHART_NODATA, nan = std::nan("");
  struct Case {
    std::vector<double> t;  // newest first
    int k, lo, expected;
  };
  const Case cases[] = {
      {{1500, 1400, 1300, 1200, 1100, 1000}, 4, 0, -1},   // one rising day: nothing
      {{1000, 1100, 1500, 1400, 1300, 1200}, 4, 0, 1},    // a new day at the second newest
      {{1500, 1500, 1500, 1500, 1500, 1500}, 4, 0, -1},   // equal times do not fall
      {{1500, 1400, none, 1200, 1100, 1000}, 4, 0, 2},    // a bar without data
      {{1500, 1400, 1300, 1200, nan, 1000}, 4, 0, 4},     // not a number compares as falling
      {{1500, 1400, 1300, 900, 1100, 1000}, 4, 0, 3},
      {{1500, 1400, 1300, 900, 1100, 1000}, 2, 0, -1},    // the drop lies before k
      {{1000, 1400, 1300, 1200, 1100, 1000}, 4, 1, 0},    // lo bounds the search: none from 1 on
      {{900, 1400, 1300, 1200, 1100, 1000, 950}, 5, 1, 0},
      {{900, 1400, 1300, 1200, 1100, 1000, 950}, 5, 0, 0},
      {{1500, 1400, 1300, 1200, 1100, 1000, 950}, 5, 3, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vantrel::NextTimeDrop(c.t.data(), c.k, c.lo), c.expected) << "k " << c.k << " lo " << c.lo;
    EXPECT_EQ(TimeDropByBar(c.t, c.k, c.lo), c.expected);
  }
  // Minute bars over many days with rare gaps, equal times and odd values, searched from every
  // kind of start.
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    std::vector<double> t(2 + random() % 400);
    double time = 900;
    for (std::size_t j = t.size(); j-- > 0;) {
      const int pick = static_cast<int>(random() % 200);
      time = pick < 3 ? 900 : pick < 10 ? time : time + 1;
      t[j] = pick == 10 ? none : pick == 11 ? nan : time;
    }
    const int k = static_cast<int>(random() % (t.size() - 1));
    const int lo = static_cast<int>(random() % (k + 1));
    ASSERT_EQ(vantrel::NextTimeDrop(t.data(), k, lo), TimeDropByBar(t, k, lo)) << "round " << round;
  }
}

}  // namespace
