// Which of a pixel column's bars can show, found without placing every bar: the graphs that
// paint many bars to a column, one over another, paint only those.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vantrel {

// Finds, among the bars of one pixel column painted one over another, those that can show on
// some row of it: a row shows the last bar painted over it, so the bars are met from the last
// painted back to the first, each taking the rows the ones met before left free, and a bar that
// finds none of its rows free shows nowhere. A run of bars whose lowest and highest values land
// only on rows already taken is passed over as a whole, from the extremes of blocks of 8, 64,
// 512... bars: with many bars to a column, a few bars are placed instead of every one.
class CColumnCover {
 public:
  // A bar's values, or a block's: the lowest and the highest, and how far from them the bar can
  // paint the row its lowest (highest) value lands on. Rows below a bar's lowest value's row and
  // above its highest's are never painted; the lowest value's own row is painted only when a
  // value up to lowEdge lands on it as well (the edge row of a rectangle is left out unless it
  // has no height), and likewise the highest's with a value from highEdge on, where rows grow
  // with the values (an inverted axis). +inf and -inf: never; lo and hi: whenever.
  struct Span {
    double lo, hi, lowEdge, highEdge;
  };
  static constexpr Span kNothing{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};

  // Bars 0..count-1, each given its span by Set or Append (lo above hi: it paints nothing; a
  // value that is not a number: it is never passed over); then Build. Bars below `count` keep
  // theirs.
  void Resize(int count) {
    if (m_levels.empty()) m_levels.emplace_back();
    const std::size_t n = static_cast<std::size_t>(std::max(0, count));
    if (n > m_levels[0].capacity()) Reserve(Room(n));
    m_levels[0].resize(n);
  }
  int Count() const { return m_levels.empty() ? 0 : static_cast<int>(m_levels[0].size()); }
  // What to make room for when `count` bars no longer fit. New bars come one at a time at the
  // end: with a quarter more taken each time room runs out, the first new bar after a long
  // history's load does not move every bar's copy to fresh memory (on 200,000 bars that move,
  // and the pages it touches first, cost a tick many frames long).
  static std::size_t Room(std::size_t count) { return count + std::max<std::size_t>(count / 4, 4096); }
  // Room for `count` bars in every level, so that growing to that many moves nothing.
  void Reserve(std::size_t count) {
    if (m_levels.empty()) m_levels.emplace_back();
    for (std::size_t l = 0, n = count; l < m_levels.size(); ++l, n = (n + kFan - 1) / kFan) m_levels[l].reserve(n);
  }
  void Set(int i, Span s) {
    if (std::isnan(s.lo) || std::isnan(s.hi) || std::isnan(s.lowEdge) || std::isnan(s.highEdge))
      s = Span{-HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL};
    m_levels[0][static_cast<std::size_t>(i)] = s;
  }
  // A bar that may paint the rows of both its edge values.
  void Set(int i, double lo, double hi) { Set(i, Span{lo, hi, lo, hi}); }
  // Bar Count() given its span, after the others.
  void Append(Span s) {
    Resize(Count() + 1);
    Set(Count() - 1, s);
  }
  // The spans of the blocks that hold bars `from` on; those of older blocks stand.
  void Build(int from = 0) {
    std::size_t changed = static_cast<std::size_t>(std::max(0, from));
    for (m_depth = 1; m_levels[m_depth - 1].size() > 1; ++m_depth) {
      if (m_levels.size() <= m_depth) m_levels.emplace_back();
      const std::vector<Span>& below = m_levels[m_depth - 1];
      std::vector<Span>& level = m_levels[m_depth];
      level.resize((below.size() + kFan - 1) / kFan);
      changed /= kFan;
      for (std::size_t b = changed; b < level.size(); ++b) {
        Span s = kNothing;
        for (std::size_t k = b * kFan, end = std::min(below.size(), k + kFan); k < end; ++k) {
          const Span& c = below[k];
          s.lo = std::min(s.lo, c.lo), s.hi = std::max(s.hi, c.hi);
          s.lowEdge = std::min(s.lowEdge, c.lowEdge), s.highEdge = std::max(s.highEdge, c.highEdge);
        }
        level[b] = s;
      }
    }
  }
  // Meets bars from..to in that order (the last painted first; `from` may lie above `to`) over
  // the rows clipTop..clipBottom-1 and calls keep(i) for each that may show. rows(span, top,
  // below) gives the rows top..below-1 the bars of a span can paint (false: it cannot tell, the
  // bars are met one by one); pieces(i, take) calls take(top, bottom) for each run of rows bar
  // i paints.
  template <class Rows, class Pieces, class Keep>
  void Walk(int from, int to, int clipTop, int clipBottom, Rows&& rows, Pieces&& pieces, Keep&& keep) {
    Walk(from, to, clipTop, clipBottom, rows, pieces, keep, [](int, int) {});
  }
  // The same; near(first, count) tells of a block of bars first..first+count-1 about to be met
  // one by one, for the caller to ask for their data ahead (they lie far apart in memory, and
  // met in turn each would wait for its own).
  template <class Rows, class Pieces, class Keep, class Near>
  void Walk(int from, int to, int clipTop, int clipBottom, Rows&& rows, Pieces&& pieces, Keep&& keep, Near&& near) {
    Walk(from, to, clipTop, clipBottom, rows, pieces, keep, near, [](auto&&) {});
  }
  // The same, with rows that something painted after all of these bars covers: taken(take)
  // calls take(top, bottom) for each run of them before the bars are met, so a bar showing only
  // there is not kept.
  template <class Rows, class Pieces, class Keep, class Near, class Taken>
  void Walk(int from, int to, int clipTop, int clipBottom, Rows&& rows, Pieces&& pieces, Keep&& keep, Near&& near,
            Taken&& taken) {
    m_free.clear();
    if (clipTop < clipBottom) m_free.push_back(Free{clipTop, clipBottom});
    taken([&](int top, int bottom) { Take(top, bottom); });
    if (m_free.empty()) return;
    // Bars that all lie in one block that shows nowhere are passed over at once.
    for (std::size_t l = 1; l < m_depth; ++l) {
      const int block = from >> (kShift * l);
      if (block != to >> (kShift * l)) continue;
      if (Hidden(m_levels[l][static_cast<std::size_t>(block)], rows)) return;
      break;
    }
    const int dir = from <= to ? 1 : -1;
    for (int pos = from; pos != to + dir && !m_free.empty();) {
      // The largest block that starts at pos in the walk's direction and ends within it.
      std::size_t level = 0;
      for (; level + 1 < m_depth; ++level) {
        const int size = 1 << (kShift * (level + 1)), start = pos / size * size;
        const int first = dir > 0 ? start : start + size - 1, last = dir > 0 ? start + size - 1 : start;
        if (first != pos || (dir > 0 ? last > to : last < to)) break;
      }
      // Passed over from the largest block that shows nowhere, down to the bar itself.
      bool passed = false;
      for (std::size_t l = level + 1; l-- > 0;) {
        if (!Hidden(m_levels[l][static_cast<std::size_t>(pos >> (kShift * l))], rows)) {
          if (l == 1) {
            const std::size_t first = static_cast<std::size_t>(pos) & ~(kFan - 1);
            const std::size_t count = std::min(kFan, m_levels[0].size() - first);
            for (std::size_t k = 0; k < count; k += 2) __builtin_prefetch(&m_levels[0][first + k]);
            near(static_cast<int>(first), static_cast<int>(count));
          }
          continue;
        }
        pos += dir * (1 << (kShift * l));
        passed = true;
        break;
      }
      if (passed) continue;
      bool shows = false;
      pieces(pos, [&](int top, int bottom) { shows = Take(top, bottom) || shows; });
      if (shows) keep(pos);
      pos += dir;
    }
  }

 private:
  static constexpr std::size_t kShift = 3, kFan = std::size_t{1} << kShift;
  struct Free {
    int top, bottom;
  };
  template <class Rows>
  bool Hidden(const Span& s, Rows& rows) const {
    if (s.lo > s.hi) return true;
    int top, below;
    if (!rows(s, top, below)) return false;
    for (const Free& f : m_free)
      if (f.top < below && top < f.bottom) return false;
    return true;
  }
  // Takes rows top..bottom-1 out of the free ones; true when any was free.
  bool Take(int top, int bottom) {
    bool took = false;
    if (top >= bottom) return took;
    for (std::size_t k = 0; k < m_free.size();) {
      const Free f = m_free[k];
      if (f.bottom <= top || bottom <= f.top) {
        ++k;
        continue;
      }
      took = true;
      if (f.top < top && bottom < f.bottom) {
        m_free[k].bottom = top;
        m_free.insert(m_free.begin() + static_cast<std::ptrdiff_t>(k) + 1, Free{bottom, f.bottom});
        k += 2;
      } else if (f.top < top) {
        m_free[k++].bottom = top;
      } else if (bottom < f.bottom) {
        m_free[k++].top = bottom;
      } else {
        m_free.erase(m_free.begin() + static_cast<std::ptrdiff_t>(k));
      }
    }
    return took;
  }

  std::vector<std::vector<Span>> m_levels;
  std::size_t m_depth = 1;
  std::vector<Free> m_free;
};

}  // namespace vantrel
