// CBoundCells: which body cells of the form grid show which field value, so that a real-time
// update asks only the values its fields list as changed and finds their cells without reading
// every cell of the grid. Made from the cells once the store has changed in a way it cannot
// follow (a count the store keeps tells), and kept when the store sorts, inserts or deletes rows
// and when the grid adds rows for new values.
//
// A column bound down its rows shows one field's values in order, so the cells are kept as runs
// (a column, a first row, a row step, a field, a first index: the k-th cell of the run shows the
// value first index + k), a few for a whole grid, over "home" rows: the rows the cells had when
// they were read. Rows that move later only change where each home row is shown.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "UGFilterDS.h"

class IField;

// What the bound cells were made from: the body's count (CUGMem::Version), the store's rows, the
// grid's rows and the store's column behind each grid column. Any difference means the runs
// may be wrong.
struct CBoundCellsStamp {
  std::uint64_t version = 0;
  long storeRows = -1;
  long gridRows = -1;
  std::vector<int> translations;
  bool operator==(const CBoundCellsStamp& other) const = default;
};

class CBoundCells : public CUGFilterDS::RowWatcher {
 public:
  using Stamp = CBoundCellsStamp;
  virtual ~CBoundCells() = default;

  bool IsCurrent(const Stamp& now) const { return m_valid && m_stamp == now; }
  void Invalidate() { m_valid = false; }
  // Made again from every cell: Begin, Add each bound cell's items column by column (rows in
  // order), Finish.
  void Begin(long rows);
  // The grid's rows from `fromRow` on were made again (it added rows for new values, or gave
  // some up) and rows up to `toRow` are read again: Add their cells, then FinishRows.
  // False when rows came and went so often that the runs should be made again (Invalidate).
  bool BeginRows(long fromRow, long toRow);
  void AddText(IField* field, int index, int col, long row, int start, int step);
  // `back` tells the back colour from the fore colour.
  void AddColor(IField* field, int index, int col, long row, bool back);
  void Finish(Stamp stamp);
  void FinishRows(Stamp stamp) { Finish(std::move(stamp)); }

  // Calls f(col, row, text) for every cell showing the field's value: text true when the cell
  // shows it as its text, false as a colour.
  template <class F>
  void ForEachCell(IField* field, int index, F f) const;
  // Calls f(field, index, col, row, text) for every bound item of every cell.
  template <class F>
  void ForEachBound(F f) const;
  // The fields bound somewhere, once each.
  const std::vector<IField*>& Fields() const { return m_fields; }
  // The rows the text bindings need, as the grid counts them: (values - start) * step at most.
  long MostRows(long least) const;
  // The runs were made again since the last real-time update: values marked before may stand on
  // cells the grid has no mark of.
  bool TakeMoved() { return std::exchange(m_moved, false); }
  // Called with the new row of each former row when the store moved rows the runs followed, so
  // that what else the grid keeps by row (its change marks) follows them too.
  void SetRowsMoved(std::function<void(const std::function<long(long)>&)> moved) { m_rowsMoved = std::move(moved); }

  // What the full update's last pass over the bound cells left: the store as the pass wrote it,
  // and for each column the count of bound cells in a row the pass had reached at the last row.
  // While the store stays as it was, a full update that only adds rows goes on from the last
  // row instead of passing over every cell again: a pass over cells it wrote itself writes them
  // the same, and with every bound cell stepping one row only the last row hands a binding on
  // into rows added below.
  struct Walk {
    Stamp stamp;
    std::vector<int> lastRun;  // by column
    // By column, the start, end, step and current indexes the pass's cell held before it read
    // the last row (a read leaves those the cell read does not set).
    std::vector<std::array<int, 4>> carried;
    bool stepsOne = true;  // no bound cell steps more than one row
    bool valid = false;
  };
  Walk& LastWalk() { return m_walk; }

  // The grid's place in each field's list of real-time changes (IField::GetRealChanges).
  unsigned long long& Mark(IField* field) { return m_marks[field]; }
  // Room for one field's list of changes.
  std::vector<int>& ChangeBuffer() { return m_changes; }
  // In VirtualMode the column defaults hold the bindings: what they were at the last update.
  std::vector<std::tuple<IField*, IField*, IField*, int>>& VirtualColumns() { return m_virtualColumns; }

  void RowsMoved(std::uint64_t before, std::uint64_t after, const std::vector<std::pair<long, long>>& moves) override;
  void RowInserted(std::uint64_t before, std::uint64_t after, long row, long storeRows) override;
  void RowDeleted(std::uint64_t before, std::uint64_t after, long row, long storeRows) override;

 private:
  struct Run {
    IField* field;
    int firstIndex;
    int col;
    int firstHome;
    int homeStep;   // rows from one cell of the run to the next
    int length;
    int kind;       // 0 text, 1 fore colour, 2 back colour
    int textRun;    // the text binding (field, start, step) the cells belong to, or -1: a colour
  };
  struct TextRun {
    IField* field;
    int start;
    int step;
    bool live;  // some cell of it is still shown
  };
  void Add(IField* field, int index, int col, long row, int kind, int textRun);
  void CountTextRuns();
  void MoveRows(const std::function<long(long)>& rowOf);

  std::vector<Run> m_runs;          // by field, then first index, once finished
  std::vector<std::size_t> m_fieldRuns;  // m_runs of m_fields[i] from m_fieldRuns[i] to [i + 1]
  std::vector<int> m_longest;       // the longest run of each field
  std::vector<TextRun> m_textRuns;
  std::map<std::tuple<IField*, int, int>, int> m_textRunIds;
  std::vector<int> m_rowOfHome;     // -1: the row went
  std::vector<IField*> m_fields;
  // Runs being read: the last one of each kind (text, fore, back) in the column being read.
  int m_open[3] = {-1, -1, -1};
  int m_openCol = -1;
  long m_homeBase = 0;   // home row of the first row being read, less that row
  // Runs that cells of rows added later may go on: (col, kind, next home, next index) to the run.
  std::map<std::tuple<int, int, long, int>, int> m_goOn;
  bool m_full = false;  // being made from every cell
  std::unordered_map<IField*, unsigned long long> m_marks;
  std::vector<int> m_changes;
  std::vector<std::tuple<IField*, IField*, IField*, int>> m_virtualColumns;
  Stamp m_stamp;
  Walk m_walk;
  bool m_valid = false;
  bool m_moved = false;
  std::function<void(const std::function<long(long)>&)> m_rowsMoved;
};

template <class F>
void CBoundCells::ForEachCell(IField* field, int index, F f) const {
  const auto it = std::lower_bound(m_fields.begin(), m_fields.end(), field, std::less<IField*>());
  if (it == m_fields.end() || *it != field) return;
  const std::size_t slot = static_cast<std::size_t>(it - m_fields.begin());
  // Runs are ordered by their first index: only those starting within the longest run's length
  // before the index can hold it.
  const auto from = m_runs.begin() + static_cast<std::ptrdiff_t>(m_fieldRuns[slot]);
  const auto to = m_runs.begin() + static_cast<std::ptrdiff_t>(m_fieldRuns[slot + 1]);
  const long lowest = static_cast<long>(index) - m_longest[slot] + 1;
  auto run = std::lower_bound(from, to, lowest, [](const Run& r, long first) { return r.firstIndex < first; });
  for (; run != to && run->firstIndex <= index; ++run) {
    const long k = static_cast<long>(index) - run->firstIndex;
    if (k >= run->length) continue;
    const long row = m_rowOfHome[static_cast<std::size_t>(run->firstHome + k * run->homeStep)];
    if (row >= 0) f(run->col, row, run->textRun >= 0);
  }
}

template <class F>
void CBoundCells::ForEachBound(F f) const {
  for (const Run& run : m_runs) {
    for (int k = 0; k < run.length; ++k) {
      const long row = m_rowOfHome[static_cast<std::size_t>(run.firstHome + static_cast<long>(k) * run.homeStep)];
      if (row >= 0) f(run.field, run.firstIndex + k, run.col, row, run.textRun >= 0);
    }
  }
}
