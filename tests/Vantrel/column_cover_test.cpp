// The column cover that finds which of a pixel column's bars can show (the bars a row shows are
// the last painted over it): against painting every bar row by row, for columns of many bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graphs/ColumnCover.h"

namespace {

// A bar of the column: the values its rows come from and the runs of rows it paints.
struct CoverBar {
  double lo, hi;
  std::vector<std::pair<int, int>> rows;  // top, bottom (not painted)
};

// Rows follow values up one to one: value v lands on row floor(v).
int RowOf(double v) { return static_cast<int>(std::floor(v)); }

// A block between two levels, as a one-pixel-wide rectangle paints it: a row less than its
// span, or one row when both levels land on one.
CoverBar Block(double from, double to) {
  const double lo = std::min(from, to), hi = std::max(from, to);
  const int top = RowOf(lo), bottom = RowOf(hi);
  return CoverBar{lo, hi, {{top, bottom == top ? top + 1 : bottom}}};
}

struct CoverCase {
  std::string name;
  std::vector<CoverBar> bars;
  int from, to;  // met in this order, the last painted first
  int clipTop, clipBottom;
  // Most bars are passed over unmet. (Not so where every bar's lowest row, short of its bottom,
  // may be free: a bar of one row there would take it.)
  bool passesOver = true;
};

std::vector<CoverCase> CoverCases() {
  std::vector<CoverCase> cases;
  std::mt19937 random(62);
  // A walk of blocks from each close to the next, as the tower paints them.
  std::vector<CoverBar> walk;
  double close = 500;
  for (int i = 0; i < 3000; ++i) {
    const double next = close + std::normal_distribution<double>(0, 3)(random);
    walk.push_back(Block(close, next));
    close = next;
  }
  cases.push_back({"walk, newest first", walk, 0, 2999, 0, 1000});
  cases.push_back({"walk, oldest first from unaligned ends", walk, 2990, 5, 0, 1000});
  cases.push_back({"walk clipped to a band of rows", walk, 0, 2999, 495, 505});
  cases.push_back({"one column's worth", walk, 1000, 1130, 0, 1000});
  cases.push_back({"equal bars of one row", std::vector<CoverBar>(600, Block(10.2, 10.7)), 0, 599, 0, 100});
  cases.push_back({"equal bars", std::vector<CoverBar>(600, Block(10, 20)), 0, 599, 0, 100, false});
  // Bars of one row, bars that paint nothing (no values, or rows of no height), a bar wholly
  // outside the clip.
  std::vector<CoverBar> thin;
  for (int i = 0; i < 700; ++i) {
    if (i % 3 == 0) thin.push_back(CoverBar{HUGE_VAL, -HUGE_VAL, {}});
    else if (i % 5 == 0) thin.push_back(CoverBar{250.5, 250.5, {{250, 250}}});
    else if (i % 7 == 0) thin.push_back(Block(200 + i % 11, 200 + i % 11));
    else thin.push_back(Block(40 + i % 50, 40 + i % 50 + 0.5));
  }
  thin.push_back(Block(-50, -20));
  cases.push_back({"one-row and empty bars", thin, 700, 0, 0, 300});
  // Bars of two runs with a gap between (a body and a wick apart) that older bars fill.
  std::vector<CoverBar> gaps;
  for (int i = 0; i < 500; ++i) {
    const double base = 100 + (i * 37) % 60;
    gaps.push_back(CoverBar{base, base + 30, {{RowOf(base), RowOf(base) + 5}, {RowOf(base) + 25, RowOf(base) + 30}}});
  }
  cases.push_back({"bars with gaps", gaps, 0, 499, 0, 400});
  // A bar whose values are not numbers is met on its own, and shows.
  std::vector<CoverBar> odd(300, Block(10, 20));
  odd[150] = CoverBar{std::nan(""), 15, {{5, 9}}};
  odd[0] = Block(12, 14);
  cases.push_back({"a value that is not a number", odd, 0, 299, 0, 100});
  return cases;
}

// The bars that show on some row, from painting them all in turn, the first painted first.
std::vector<int> Showing(const CoverCase& c) {
  std::vector<int> owner(static_cast<std::size_t>(c.clipBottom - c.clipTop), -1);
  const int step = c.from <= c.to ? 1 : -1;
  for (int i = c.to;; i -= step) {
    for (const auto& [top, bottom] : c.bars[static_cast<std::size_t>(i)].rows)
      for (int y = std::max(top, c.clipTop); y < std::min(bottom, c.clipBottom); ++y)
        owner[static_cast<std::size_t>(y - c.clipTop)] = i;
    if (i == c.from) break;
  }
  std::vector<int> shown;
  for (int i = c.from;; i += step) {
    if (std::find(owner.begin(), owner.end(), i) != owner.end()) shown.push_back(i);
    if (i == c.to) break;
  }
  return shown;
}

}  // namespace

TEST(ColumnCover, KeepsExactlyTheBarsThatShowAndPassesOverTheRest) {
  for (const CoverCase& c : CoverCases()) {
    SCOPED_TRACE(c.name);
    vantrel::CColumnCover cover;
    // Built in two parts, as a push adds the newest bars to what stands.
    cover.Resize(static_cast<int>(c.bars.size()) / 2);
    for (int i = 0; i < cover.Count(); ++i) cover.Set(i, c.bars[i].lo, c.bars[i].hi);
    cover.Build();
    const int built = cover.Count();
    for (std::size_t i = static_cast<std::size_t>(built); i < c.bars.size(); ++i)
      cover.Append({c.bars[i].lo, c.bars[i].hi, c.bars[i].lo, c.bars[i].hi});
    cover.Build(built);
    std::vector<int> kept;
    int met = 0;
    cover.Walk(
        c.from, c.to, c.clipTop, c.clipBottom,
        [](const vantrel::CColumnCover::Span& s, int& top, int& below) {
          if (!std::isfinite(s.lo) || !std::isfinite(s.hi)) return false;
          top = RowOf(s.lo);
          below = RowOf(s.hi) + 1;
          return true;
        },
        [&](int i, auto&& take) {
          ++met;
          for (const auto& [top, bottom] : c.bars[static_cast<std::size_t>(i)].rows) take(top, bottom);
        },
        [&](int i) { kept.push_back(i); });
    EXPECT_EQ(kept, Showing(c));
    // Long columns are not met bar by bar.
    const int bars = std::abs(c.to - c.from) + 1;
    if (c.passesOver && bars >= 500) {
      EXPECT_LT(met, bars / 2) << met << " of " << bars;
    }
  }
}

TEST(ColumnCover, AStaleSpanIsTakenAgainFromWhereItChanged) {
  // The newest bar moves above every older one: a cover built before would pass it over.
  std::vector<CoverBar> bars(1000, Block(10, 20));
  vantrel::CColumnCover cover;
  cover.Resize(1000);
  for (int i = 0; i < 1000; ++i) cover.Set(i, bars[i].lo, bars[i].hi);
  cover.Build();
  bars[999] = Block(30, 40);
  cover.Set(999, 30, 40);
  cover.Build(999);
  std::vector<int> kept;
  cover.Walk(
      0, 999, 0, 100,
      [](const vantrel::CColumnCover::Span& s, int& top, int& below) {
        top = RowOf(s.lo);
        below = RowOf(s.hi) + 1;
        return true;
      },
      [&](int i, auto&& take) {
        for (const auto& [top, bottom] : bars[static_cast<std::size_t>(i)].rows) take(top, bottom);
      },
      [&](int i) { kept.push_back(i); });
  EXPECT_EQ(kept, (std::vector<int>{0, 999}));
}
