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

// Columns found again from the last paint's: a partition of the bars into columns whose edges
// move a bar or two either way (as a new bar with every bar in view moves them), some bars given
// new values, rows taken before some columns' bars, walks from either end: every column keeps
// exactly the bars that show, and after the first paint far fewer bars are met than walking every
// column afresh.
TEST(ColumnMemory, FindsEachColumnAgainAsAFreshWalkWouldFindIt) {
  std::mt19937 random(7);
  for (int dir : {1, -1}) {
    SCOPED_TRACE(dir > 0 ? "oldest first" : "newest first");
    std::vector<CoverBar> bars;
    double close = 500;
    for (int i = 0; i < 4000; ++i) {
      const double next = close + std::normal_distribution<double>(0, 3)(random);
      bars.push_back(i % 97 == 0 ? CoverBar{close, next + 20, {{RowOf(close), RowOf(close) + 2}, {RowOf(next + 18), RowOf(next + 20)}}}
                                 : Block(close, next));
      close = next;
    }
    vantrel::CColumnCover cover;
    cover.Resize(static_cast<int>(bars.size()));
    for (int i = 0; i < cover.Count(); ++i) cover.Set(i, bars[static_cast<std::size_t>(i)].lo, bars[static_cast<std::size_t>(i)].hi);
    cover.Build();
    vantrel::CColumnMemory memory;
    // Column c holds bars edges[c]..edges[c+1]-1.
    std::vector<int> edges;
    for (int e = 0; e < 4000; e += 130) edges.push_back(e);
    edges.push_back(4000);
    int metFresh = 0, metAgain = 0;
    for (int paint = 0; paint < 12; ++paint) {
      SCOPED_TRACE("paint " + std::to_string(paint));
      if (paint > 0) {
        // Most edges stay, the others move by a bar or two either way, kept in order.
        const int moves[] = {0, 0, 0, 1, -1, 2, -2};
        for (std::size_t e = 1; e + 1 < edges.size(); ++e)
          edges[e] = std::clamp(edges[e] + moves[random() % 7], edges[e - 1] + 1, edges[e + 1] - 1);
      }
      if (paint == 5 || paint == 9) {
        // The newest bars take new values (a push), one of them above all the others.
        for (int i = 3990; i < 4000; ++i) bars[static_cast<std::size_t>(i)] = Block(400 + i % 7, 480 + (i == 3995 ? 300 : 0));
        for (int i = 3990; i < 4000; ++i) cover.Set(i, bars[static_cast<std::size_t>(i)].lo, bars[static_cast<std::size_t>(i)].hi);
        cover.Build(3990);
      }
      // A band of rows in one paint: another clip forgets the columns.
      const int clipTop = paint == 7 ? 480 : 0, clipBottom = paint == 7 ? 520 : 1000;
      memory.Begin(cover, {static_cast<double>(clipTop), static_cast<double>(clipBottom)});
      for (std::size_t c = 0; c + 1 < edges.size(); ++c) {
        const int first = edges[c], last = edges[c + 1] - 1;
        const int from = dir > 0 ? first : last, to = dir > 0 ? last : first;
        // Rows taken before the bars in every fifth column, the same in every paint.
        vantrel::CColumnMemory::Runs taken;
        if (c % 5 == 0) taken = {{495 + static_cast<int>(c % 3), 500}, {510, 512}};
        CoverCase fresh{"column", bars, from, to, clipTop, clipBottom};
        for (const auto& [top, bottom] : taken) fresh.bars.push_back(CoverBar{0, 0, {{top, bottom}}});
        // The taken rows are painted after every bar of the column: the reference paints them
        // as the column's last bar, met first.
        std::vector<int> want;
        {
          std::vector<int> owner(static_cast<std::size_t>(clipBottom - clipTop), -1);
          for (int i = to;; i -= dir) {
            for (const auto& [top, bottom] : bars[static_cast<std::size_t>(i)].rows)
              for (int y = std::max(top, clipTop); y < std::min(bottom, clipBottom); ++y) owner[static_cast<std::size_t>(y - clipTop)] = i;
            if (i == from) break;
          }
          for (const auto& [top, bottom] : taken)
            for (int y = std::max(top, clipTop); y < std::min(bottom, clipBottom); ++y) owner[static_cast<std::size_t>(y - clipTop)] = -2;
          for (int i = from;; i += dir) {
            if (std::find(owner.begin(), owner.end(), i) != owner.end()) want.push_back(i);
            if (i == to) break;
          }
        }
        std::vector<int> kept;
        int met = 0;
        auto rows = [](const vantrel::CColumnCover::Span& s, int& top, int& below) {
          if (!std::isfinite(s.lo) || !std::isfinite(s.hi)) return false;
          top = RowOf(s.lo);
          below = RowOf(s.hi) + 1;
          return true;
        };
        auto pieces = [&](int i, auto&& take) {
          ++met;
          for (const auto& [top, bottom] : bars[static_cast<std::size_t>(i)].rows) take(top, bottom);
        };
        memory.Walk(cover, from, to, clipTop, clipBottom, taken, rows, pieces, [&](int i) { kept.push_back(i); },
                    [](int, int) {});
        ASSERT_EQ(kept, want) << "column " << c << " (" << from << " to " << to << ")";
        if (paint > 0 && paint != 7 && paint != 8) metAgain += met;
        // The same column walked afresh, for the count of bars met.
        met = 0;
        cover.Walk(from, to, clipTop, clipBottom, rows, pieces, [](int) {}, [](int, int) {}, [&](auto&& take) {
          for (const auto& [top, bottom] : taken) take(top, bottom);
        });
        if (paint > 0 && paint != 7 && paint != 8) metFresh += met;
      }
      memory.End(cover);
    }
    EXPECT_LT(metAgain * 2, metFresh) << metAgain << " bars met found again, " << metFresh << " afresh";
  }
}
