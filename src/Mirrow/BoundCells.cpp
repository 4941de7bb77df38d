#include "BoundCells.h"

#include "Field.h"

namespace {

constexpr int kTextKind = 0;

}  // namespace

void CBoundCells::Begin(long rows) {
  m_runs.clear();
  m_textRuns.clear();
  m_textRunIds.clear();
  m_goOn.clear();
  m_rowOfHome.resize(static_cast<std::size_t>(std::max(rows, 0L)));
  for (std::size_t home = 0; home < m_rowOfHome.size(); ++home) m_rowOfHome[home] = static_cast<int>(home);
  m_homeBase = 0;
  m_openCol = -1;
  m_full = true;
  m_valid = false;
}

bool CBoundCells::BeginRows(long fromRow, long toRow) {
  // Rows given up leave their homes behind; past a point the runs are made again instead.
  const long live = std::max(toRow, 0L);
  if (static_cast<long>(m_rowOfHome.size()) + (toRow - fromRow) > 2 * live + 1024) {
    Invalidate();
    return false;
  }
  for (int& row : m_rowOfHome)
    if (row >= fromRow) row = -1;
  m_homeBase = static_cast<long>(m_rowOfHome.size()) - fromRow;
  for (long row = fromRow; row < toRow; ++row) m_rowOfHome.push_back(static_cast<int>(row));
  // A column bound down its rows goes on with the new rows' cells.
  m_goOn.clear();
  for (std::size_t i = 0; i < m_runs.size(); ++i) {
    const Run& run = m_runs[i];
    m_goOn[std::make_tuple(run.col, run.kind, static_cast<long>(run.firstHome) + static_cast<long>(run.length) * run.homeStep,
                           run.firstIndex + run.length)] = static_cast<int>(i);
  }
  m_openCol = -1;
  m_full = false;
  return true;
}

void CBoundCells::AddText(IField* field, int index, int col, long row, int start, int step) {
  int textRun = -1;
  if (!m_textRuns.empty()) {
    const TextRun& last = m_textRuns.back();
    if (last.field == field && last.start == start && last.step == step) textRun = static_cast<int>(m_textRuns.size()) - 1;
  }
  if (textRun < 0) {
    const auto [it, added] =
        m_textRunIds.try_emplace(std::make_tuple(field, start, step), static_cast<int>(m_textRuns.size()));
    if (added) m_textRuns.push_back(TextRun{field, start, step, true});
    textRun = it->second;
  }
  Add(field, index, col, row, kTextKind, textRun);
}

void CBoundCells::AddColor(IField* field, int index, int col, long row, bool back) {
  Add(field, index, col, row, back ? 2 : 1, -1);
}

void CBoundCells::Add(IField* field, int index, int col, long row, int kind, int textRun) {
  const long home = row + m_homeBase;
  if (col != m_openCol) {
    m_openCol = col;
    for (int& open : m_open) open = -1;
  }
  int& open = m_open[kind];
  if (open < 0 && !m_goOn.empty()) {
    const auto it = m_goOn.find(std::make_tuple(col, kind, home, index));
    if (it != m_goOn.end()) open = it->second;
  }
  if (open >= 0) {
    Run& run = m_runs[static_cast<std::size_t>(open)];
    const long next = static_cast<long>(run.firstHome) + static_cast<long>(run.length) * run.homeStep;
    const bool goesOn = run.field == field && run.textRun == textRun && index == run.firstIndex + run.length &&
                        (run.length == 1 ? home > run.firstHome : home == next);
    if (goesOn) {
      if (run.length == 1) run.homeStep = static_cast<int>(home - run.firstHome);
      ++run.length;
      return;
    }
  }
  open = static_cast<int>(m_runs.size());
  m_runs.push_back(Run{field, index, col, static_cast<int>(home), 1, 1, kind, textRun});
}

void CBoundCells::CountTextRuns() {
  for (TextRun& textRun : m_textRuns) textRun.live = false;
  for (const Run& run : m_runs) {
    if (run.textRun < 0) continue;
    TextRun& textRun = m_textRuns[static_cast<std::size_t>(run.textRun)];
    for (int k = 0; k < run.length && !textRun.live; ++k)
      textRun.live = m_rowOfHome[static_cast<std::size_t>(run.firstHome + static_cast<long>(k) * run.homeStep)] >= 0;
  }
}

void CBoundCells::Finish(Stamp stamp) {
  std::sort(m_runs.begin(), m_runs.end(), [](const Run& a, const Run& b) {
    if (a.field != b.field) return std::less<IField*>()(a.field, b.field);
    return a.firstIndex < b.firstIndex;
  });
  m_fields.clear();
  m_fieldRuns.clear();
  m_longest.clear();
  for (std::size_t i = 0; i < m_runs.size(); ++i) {
    if (m_fields.empty() || m_fields.back() != m_runs[i].field) {
      m_fields.push_back(m_runs[i].field);
      m_fieldRuns.push_back(i);
      m_longest.push_back(0);
    }
    m_longest.back() = std::max(m_longest.back(), m_runs[i].length);
  }
  m_fieldRuns.push_back(m_runs.size());
  // Marks of fields no longer bound go: a field deleted since must not be asked.
  for (auto it = m_marks.begin(); it != m_marks.end();)
    it = std::binary_search(m_fields.begin(), m_fields.end(), it->first, std::less<IField*>()) ? std::next(it)
                                                                                             : m_marks.erase(it);
  CountTextRuns();
  m_goOn.clear();
  m_stamp = std::move(stamp);
  m_valid = true;
  if (m_full) m_moved = true;
}

long CBoundCells::MostRows(long least) const {
  long most = least;
  for (const TextRun& run : m_textRuns)
    if (run.live) most = std::max(most, (run.field->GetCount() - run.start) * static_cast<long>(run.step));
  return most;
}

void CBoundCells::MoveRows(const std::function<long(long)>& rowOf) {
  for (int& row : m_rowOfHome)
    if (row >= 0) row = static_cast<int>(rowOf(row));
  if (m_rowsMoved) m_rowsMoved(rowOf);
}

void CBoundCells::RowsMoved(std::uint64_t before, std::uint64_t after, const std::vector<std::pair<long, long>>& moves) {
  if (!m_valid || m_stamp.version != before) return;
  if (!moves.empty()) {
    long last = 0;
    for (const auto& [to, from] : moves) last = std::max({last, to, from});
    std::vector<long> rowOf(static_cast<std::size_t>(last) + 1);
    for (std::size_t r = 0; r < rowOf.size(); ++r) rowOf[r] = static_cast<long>(r);
    for (const auto& [to, from] : moves) rowOf[static_cast<std::size_t>(from)] = to;
    MoveRows([&](long row) { return row >= 0 && row <= last ? rowOf[static_cast<std::size_t>(row)] : row; });
  }
  m_stamp.version = after;
}

void CBoundCells::RowInserted(std::uint64_t before, std::uint64_t after, long row, long storeRows) {
  if (!m_valid || m_stamp.version != before) return;
  MoveRows([&](long at) { return at >= row ? at + 1 : at; });
  m_stamp.version = after;
  m_stamp.storeRows = storeRows;
  // The grid counts the row when its store took it.
  ++m_stamp.gridRows;
}

void CBoundCells::RowDeleted(std::uint64_t before, std::uint64_t after, long row, long storeRows) {
  if (!m_valid || m_stamp.version != before) return;
  for (int& at : m_rowOfHome)
    if (at == row) at = -1;
  // A mark on the row that went still clears its value's change when it runs out.
  MoveRows([&](long at) { return at > row ? at - 1 : at; });
  CountTextRuns();
  m_stamp.version = after;
  m_stamp.storeRows = storeRows;
  --m_stamp.gridRows;
}
