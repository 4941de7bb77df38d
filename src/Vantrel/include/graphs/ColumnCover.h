// Which of a pixel column's bars can show, found without placing every bar: the graphs that
// paint many bars to a column, one over another, paint only those.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "data/BarSums.h"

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
    if (n > m_levels[0].capacity()) Reserve(RoomAhead(n));
    if (n < m_levels[0].size()) m_changed = std::min(m_changed, static_cast<int>(n));
    m_levels[0].resize(n);
  }
  int Count() const { return m_levels.empty() ? 0 : static_cast<int>(m_levels[0].size()); }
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
    m_changed = std::min(m_changed, std::max(0, from));
    std::size_t changed = static_cast<std::size_t>(std::max(0, from));
    for (m_depth = 1; m_levels[m_depth - 1].size() > 1; ++m_depth) {
      if (m_levels.size() <= m_depth) m_levels.emplace_back();
      const std::vector<Span>& below = m_levels[m_depth - 1];
      std::vector<Span>& level = m_levels[m_depth];
      // The levels above grow with the bars too, and take their room ahead as the bars' do.
      SizeWithRoomAhead(level, (below.size() + kFan - 1) / kFan);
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
    Start(clipTop, clipBottom);
    taken([&](int top, int bottom) { Take(top, bottom); });
    WalkOn(from, to, rows, pieces, keep, near);
  }

  // A walk in steps, for finding a column again from what an earlier walk found (CColumnMemory).
  // Start frees rows clipTop..clipBottom-1; TakeRows takes rows; KeepOnly leaves free only the
  // free rows within the runs given (top, bottom; in order and apart); WalkOn meets bars from..to
  // as Walk does, from the rows left free; Offer meets bar i alone, true when it took a row.
  void Start(int clipTop, int clipBottom) {
    m_free.clear();
    if (clipTop < clipBottom) m_free.push_back(Free{clipTop, clipBottom});
  }
  bool TakeRows(int top, int bottom) { return Take(top, bottom); }
  void KeepOnly(const std::vector<std::pair<int, int>>& runs) {
    std::vector<Free> kept;
    std::size_t r = 0;
    for (const Free& f : m_free) {
      while (r < runs.size() && runs[r].second <= f.top) ++r;
      for (std::size_t q = r; q < runs.size() && runs[q].first < f.bottom; ++q) {
        const int top = std::max(f.top, runs[q].first), bottom = std::min(f.bottom, runs[q].second);
        if (top < bottom) kept.push_back(Free{top, bottom});
      }
    }
    m_free.swap(kept);
  }
  template <class Pieces>
  bool Offer(int i, Pieces&& pieces) {
    bool shows = false;
    pieces(i, [&](int top, int bottom) { shows = Take(top, bottom) || shows; });
    return shows;
  }
  bool Full() const { return m_free.empty(); }
  // The rows left free, as runs (top, bottom) in order; and to set them so.
  void FreeRows(std::vector<std::pair<int, int>>& runs) const {
    runs.clear();
    for (const Free& f : m_free) runs.emplace_back(f.top, f.bottom);
  }
  void SetFree(const std::pair<int, int>* runs, std::size_t count) {
    m_free.clear();
    for (std::size_t r = 0; r < count; ++r) m_free.push_back(Free{runs[r].first, runs[r].second});
  }
  // The oldest bar given its span again since Seen() (INT_MAX when none): a column found before
  // then still holds where its bars lie below it.
  int Changed() const { return m_changed; }
  void Seen() { m_changed = INT_MAX; }

  template <class Rows, class Pieces, class Keep, class Near>
  void WalkOn(int from, int to, Rows&& rows, Pieces&& pieces, Keep&& keep, Near&& near) {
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
  int m_changed = 0;
};

// The bars each pixel column showed at the last paint, kept to find the columns again. A new bar
// with every bar in view moves every bar a little: most columns keep their bars but a few at
// their ends. Such a column is found from the one it was by meeting only the bars that came into
// it, and, where bars left the start of its walk, the bars that may show on the rows those held;
// the rest of the walk is what it was.
class CColumnMemory {
 public:
  using Runs = std::vector<std::pair<int, int>>;
  // Starts a paint over the cover. `key`: all that a bar's rows depend on besides the bar's own
  // values (the value axis's rows, the clip, the look); when it changes every column is forgotten,
  // as are columns holding bars the cover was given again since the last paint.
  void Begin(const CColumnCover& cover, const std::vector<double>& key) {
    if (key != m_key) m_entries.clear();
    m_key = key;
    const int changed = cover.Changed();
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) { return std::max(e.from, e.to) >= changed; }),
                    m_entries.end());
    m_next.clear();
    m_nextShown.clear();
    m_nextTaken.clear();
    m_nextFree.clear();
  }
  // What cover.Walk(from, to, clipTop, clipBottom, rows, pieces, keep, near, taken) finds, with
  // `taken` the runs of rows taken before the bars are met: keep(i) for each bar that shows, in
  // the walk's order.
  template <class Rows, class Pieces, class Keep, class Near>
  void Walk(CColumnCover& cover, int from, int to, int clipTop, int clipBottom, const Runs& taken, Rows&& rows,
            Pieces&& pieces, Keep&& keep, Near&& near) {
    const int dir = from <= to ? 1 : -1, lo = std::min(from, to), hi = std::max(from, to);
    auto before = [dir](int a, int b) { return dir * a < dir * b; };
    // The column of the last paint that shares most bars with this one, met the same way after
    // the same rows taken.
    const Entry* best = nullptr;
    int most = 0;
    auto first = std::partition_point(m_entries.begin(), m_entries.end(),
                                      [&](const Entry& e) { return std::min(e.from, e.to) > hi; });
    for (auto e = first; e != m_entries.end() && std::max(e->from, e->to) >= lo; ++e) {
      const int shared = std::min(hi, std::max(e->from, e->to)) - std::max(lo, std::min(e->from, e->to)) + 1;
      const int way = e->from <= e->to ? 1 : -1;
      if (shared <= most || (way != dir && e->from != e->to && from != to)) continue;
      if (!std::equal(taken.begin(), taken.end(), m_taken.begin() + static_cast<std::ptrdiff_t>(e->taken),
                      m_taken.begin() + static_cast<std::ptrdiff_t>(e->taken + e->takenCount)))
        continue;
      most = shared;
      best = &*e;
    }
    std::vector<int>& shown = m_found;
    shown.clear();
    auto push = [&](int i) { shown.push_back(i); };
    auto start = [&]() {
      cover.Start(clipTop, clipBottom);
      for (const auto& [top, bottom] : taken) cover.TakeRows(top, bottom);
    };
    // The rows the column leaves free, kept for a column that grows at its end: taken from the
    // cover after the walk, from the old column's, or not known.
    enum { kFromCover, kAsBefore, kUnknown } freeRows = kFromCover;
    if (!best) {
      start();
      cover.WalkOn(from, to, rows, pieces, push, near);
    } else {
      const int s0 = best->from, e0 = best->to;
      const int* was = m_shown.data() + best->shown;
      const std::size_t wasCount = best->shownCount;
      const std::pair<int, int>* wasFree = m_free.data() + best->free;
      // The rows left free after the old column's bars, before the bars that came at its end.
      auto freeAfterOld = [&]() {
        if (best->freeKnown) {
          cover.SetFree(wasFree, best->freeCount);
        } else {
          start();
          for (int i : shown) cover.Offer(i, pieces);
        }
      };
      if (s0 == from) {
        // The same start: the bars that showed up to the column's end still do, alone.
        for (std::size_t j = 0; j < wasCount && !before(to, was[j]); ++j) push(was[j]);
        if (before(e0, to)) {
          freeAfterOld();
          cover.WalkOn(e0 + dir, to, rows, pieces, push, near);
        } else {
          freeRows = to == e0 ? kAsBefore : kUnknown;
        }
      } else if (before(from, s0)) {
        // Bars came into the start: they are met first, then the bars that showed, in turn; bars
        // hidden before stay hidden behind the same bars.
        start();
        cover.WalkOn(from, s0 - dir, rows, pieces, push, near);
        for (std::size_t j = 0; j < wasCount && !cover.Full(); ++j) {
          if (before(to, was[j])) break;
          if (cover.Offer(was[j], pieces)) push(was[j]);
        }
        if (before(e0, to)) cover.WalkOn(e0 + dir, to, rows, pieces, push, near);
      } else {
        // Bars left the start: the rows they showed on are free for the bars after them. The bars
        // that showed still do; others may show only there.
        Runs& freed = m_freed;
        freed.clear();
        for (std::size_t j = 0; j < wasCount && before(was[j], from); ++j)
          pieces(was[j], [&](int top, int bottom) {
            if (top < bottom) freed.emplace_back(top, bottom);
          });
        Merge(freed);
        const int end = before(to, e0) ? to : e0;
        std::vector<int>& found = m_more;
        found.clear();
        start();
        cover.KeepOnly(freed);
        cover.WalkOn(from, end, rows, pieces, [&](int i) { found.push_back(i); }, near);
        std::size_t a = 0, b = 0;
        while (a < wasCount && before(was[a], from)) ++a;
        while (true) {
          const bool fromWas = a < wasCount && !before(end, was[a]);
          const bool fromFound = b < found.size();
          if (!fromWas && !fromFound) break;
          if (fromWas && (!fromFound || !before(found[b], was[a]))) {
            if (fromFound && found[b] == was[a]) ++b;
            push(was[a++]);
          } else {
            push(found[b++]);
          }
        }
        if (end == e0) {
          // What the old column left free, and what of the freed rows its remaining bars left.
          if (best->freeKnown) {
            cover.FreeRows(freed);
            freed.insert(freed.end(), wasFree, wasFree + best->freeCount);
            Merge(freed);
            cover.SetFree(freed.data(), freed.size());
          } else {
            freeAfterOld();
          }
          if (before(e0, to)) cover.WalkOn(e0 + dir, to, rows, pieces, push, near);
        } else {
          freeRows = kUnknown;
        }
      }
    }
    Entry entry{from, to, m_nextTaken.size(), taken.size(), m_nextShown.size(), shown.size(), m_nextFree.size(), 0, true};
    if (freeRows == kFromCover) {
      cover.FreeRows(m_freed);
      m_nextFree.insert(m_nextFree.end(), m_freed.begin(), m_freed.end());
    } else if (freeRows == kAsBefore && best->freeKnown) {
      m_nextFree.insert(m_nextFree.end(), m_free.begin() + static_cast<std::ptrdiff_t>(best->free),
                        m_free.begin() + static_cast<std::ptrdiff_t>(best->free + best->freeCount));
    } else {
      entry.freeKnown = false;
    }
    entry.freeCount = m_nextFree.size() - entry.free;
    m_next.push_back(entry);
    m_nextTaken.insert(m_nextTaken.end(), taken.begin(), taken.end());
    m_nextShown.insert(m_nextShown.end(), shown.begin(), shown.end());
    for (int i : shown) keep(i);
  }
  // Ends the paint: the columns it found are kept, with those it did not reach (a paint of part of
  // the pane) whose bars none of its columns holds.
  void End(CColumnCover& cover) {
    int lo = INT_MAX, hi = INT_MIN;
    for (const Entry& e : m_next) lo = std::min({lo, e.from, e.to}), hi = std::max({hi, e.from, e.to});
    for (const Entry& e : m_entries) {
      if (std::max(e.from, e.to) >= lo && std::min(e.from, e.to) <= hi) continue;
      m_next.push_back(Entry{e.from, e.to, m_nextTaken.size(), e.takenCount, m_nextShown.size(), e.shownCount,
                             m_nextFree.size(), e.freeCount, e.freeKnown});
      m_nextFree.insert(m_nextFree.end(), m_free.begin() + static_cast<std::ptrdiff_t>(e.free),
                        m_free.begin() + static_cast<std::ptrdiff_t>(e.free + e.freeCount));
      m_nextTaken.insert(m_nextTaken.end(), m_taken.begin() + static_cast<std::ptrdiff_t>(e.taken),
                         m_taken.begin() + static_cast<std::ptrdiff_t>(e.taken + e.takenCount));
      m_nextShown.insert(m_nextShown.end(), m_shown.begin() + static_cast<std::ptrdiff_t>(e.shown),
                         m_shown.begin() + static_cast<std::ptrdiff_t>(e.shown + e.shownCount));
    }
    std::sort(m_next.begin(), m_next.end(),
              [](const Entry& a, const Entry& b) { return std::max(a.from, a.to) > std::max(b.from, b.to); });
    m_entries.swap(m_next);
    m_shown.swap(m_nextShown);
    m_taken.swap(m_nextTaken);
    m_free.swap(m_nextFree);
    cover.Seen();
  }
  void Forget() {
    m_entries.clear();
    m_key.clear();
  }

 private:
  // A column: its bars from..to in the walk's order, the rows taken before them, the bars that
  // showed and the rows left free after them (when known), as places in the pools below.
  struct Entry {
    int from, to;
    std::size_t taken, takenCount, shown, shownCount, free, freeCount;
    bool freeKnown;
  };
  // Runs sorted by their tops and joined where they overlap.
  static void Merge(Runs& runs) {
    std::sort(runs.begin(), runs.end());
    std::size_t count = 0;
    for (const auto& run : runs) {
      if (count > 0 && run.first <= runs[count - 1].second) runs[count - 1].second = std::max(runs[count - 1].second, run.second);
      else runs[count++] = run;
    }
    runs.resize(count);
  }
  std::vector<double> m_key;
  std::vector<Entry> m_entries, m_next;  // the newest bars first; no two hold one bar
  std::vector<int> m_shown, m_nextShown, m_found, m_more;
  Runs m_taken, m_nextTaken, m_free, m_nextFree, m_freed;
};

}  // namespace vantrel
