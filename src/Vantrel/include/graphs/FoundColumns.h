// What a graph found in each pixel column of a long history at its last repaint, kept while the
// values stay what they were: a new bar moves every column by a bar at most, so the next repaint
// finds most columns again from what they held and the few bars each gained.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vantrel {

// Columns are known by the positions of their bars counted from the oldest value, which a new bar
// (inserted as the newest) leaves where they are. A repaint asks for its columns newest first.
template <typename Found>
class CFoundColumns {
 public:
  struct Column {
    int low, high;  // positions from the oldest value
    Found found;
  };

  // The values changed since: the `count` newest of them (-1: any, or the values were replaced).
  void Changed(int count) { m_stale = count < 0 || m_stale < 0 ? -1 : std::max(m_stale, count); }

  // A repaint over `length` values held at `values` begins. Columns found in other values, or
  // when more than the newest values changed, are dropped.
  void Begin(const void* values, int length) {
    if (m_stale < 0 || values != m_values || length < m_length) m_columns.clear();
    m_unchanged = m_length - std::max(m_stale, 0);
    m_old = 0;
    m_next.clear();
  }

  // The column of the last repaint that shares most bars with positions low..high, when none of
  // its values changed since; null when there is none.
  const Column* Match(int low, int high) {
    while (m_old < m_columns.size() && m_columns[m_old].low > high) ++m_old;
    std::size_t match = m_columns.size();
    int most = 0;
    for (std::size_t j = m_old; j < m_columns.size() && m_columns[j].high >= low; ++j) {
      const int shared = std::min(m_columns[j].high, high) - std::max(m_columns[j].low, low) + 1;
      if (shared > most) most = shared, match = j;
    }
    return match < m_columns.size() && m_columns[match].high < m_unchanged ? &m_columns[match] : nullptr;
  }

  // The last repaint's column `ahead` past the next one Match will look at (null past the end):
  // a repaint asks for its reads early, so that their waits overlap.
  const Column* Upcoming(std::size_t ahead) const {
    return m_old + ahead < m_columns.size() ? &m_columns[m_old + ahead] : nullptr;
  }

  // What this repaint found in positions low..high.
  void Keep(int low, int high, const Found& found) { m_next.push_back({low, high, found}); }

  // The repaint ends: its columns are kept, and those of the last repaint it did not reach (it
  // painted a part of the pane) stay, in their order around them, while their values are.
  void End(const void* values, int length) {
    m_merged.clear();
    std::size_t k = 0;
    if (!m_next.empty()) {
      for (; k < m_columns.size() && m_columns[k].low > m_next.front().high; ++k)
        if (m_columns[k].high < m_unchanged) m_merged.push_back(m_columns[k]);
      m_merged.insert(m_merged.end(), m_next.begin(), m_next.end());
      while (k < m_columns.size() && m_columns[k].high >= m_next.back().low) ++k;
    }
    for (; k < m_columns.size(); ++k)
      if (m_columns[k].high < m_unchanged) m_merged.push_back(m_columns[k]);
    m_columns.swap(m_merged);
    m_values = values;
    m_length = length;
    m_stale = 0;
  }

 private:
  std::vector<Column> m_columns, m_next, m_merged;
  const void* m_values = nullptr;  // the values the columns were found in
  int m_length = 0;                // how many there were
  int m_stale = -1;                // the newest values changed since (-1: any)
  int m_unchanged = 0;             // positions below it kept their values
  std::size_t m_old = 0;           // the first column Match may still meet
};

}  // namespace vantrel
