// CUGFilterDS: the cell store of the form grid, registered as its default data source. It keeps
// the cells that were set in three sections, body rows, heading rows (negative rows) and tail
// rows (the bottom heading, addressed from 0 with the tail flag), each in the grid's compact
// memory store, so an empty grid of any size costs nothing. It also sorts the body rows below
// the locked ones and searches cell texts.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "UGFeedwell.h"
#include "UGMem.h"

class CUGFilterDS : public CUGFeedwell {
 public:
  // Told when body rows move through the store, with the body's count (CUGMem::Version) before
  // and after, so that what a grid keeps about its rows can follow them instead of being made
  // again from every cell.
  class RowWatcher {
   public:
    // (new row, former row) for every row that moved.
    virtual void RowsMoved(std::uint64_t before, std::uint64_t after, const std::vector<std::pair<long, long>>& moves) = 0;
    // An empty row came in at `row`, or the row went; the store holds `storeRows` rows after.
    virtual void RowInserted(std::uint64_t before, std::uint64_t after, long row, long storeRows) = 0;
    virtual void RowDeleted(std::uint64_t before, std::uint64_t after, long row, long storeRows) = 0;

   protected:
    ~RowWatcher() = default;
  };
  void SetRowWatcher(RowWatcher* watcher) { m_watcher = watcher; }
  std::uint64_t Version() const { return m_body.Version(); }

  long GetNumRows() override { return m_numRows; }
  int AppendRow() override;
  int InsertRow(long row) override;
  int AppendCol() override { return 0; }
  int InsertCol(int col) override;
  int DeleteRow(long row) override;
  int DeleteCol(int col) override;
  int DeleteCell(int col, long row) override { return 0; }
  int Empty() override;
  // 1 (the cell untouched) when nothing is stored there.
  int GetCell(int col, long row, CUGCell* cell) override;
  int SetCell(int col, long row, CUGCell* cell) override;
  int GetCellTail(int col, long row, CUGCell* cell) override;
  int SetCellTail(int col, long row, CUGCell* cell) override;
  // Flags UG_FIND_*: 0 and the hit's column and row, 1 when nothing matches up to the last row
  // (the first row going up). Without case the search text itself is turned to upper case.
  int FindFirst(CString* text, int* col, long* row, long flags) override;
  int FindNext(CString* text, int* col, long* row, int flags) override;
  // Sorts the unlocked body rows by the first column given: 1 when it sorted, 0 when there was
  // nothing to sort. Non-uniform row heights move with their rows.
  int SortBy(int* cols, int count, int flags) override;
  int SortBy(int col, int flags) override { return SortBy(&col, 1, flags); }
  int SortBy(long firstRow, long lastRow, int* cols, int count, int flags);

  int DeleteRowTail(long row);
  // Body rows become `rows`: the ones from there on are dropped, new ones are empty.
  int SetSize(int rows);

 private:
  CUGMem& Body();
  // The engine column whose translation is the store's column; the column itself when none.
  int GridPosition(int col) const;
  long LastRow() const;
  int LastCol() const;
  CString TextAt(int col, long row);

  CUGMem m_body;
  CUGMem m_heading;  // heading row r kept as row -r-1
  CUGMem m_tail;
  long m_numRows = 0;
  RowWatcher* m_watcher = nullptr;
  long m_findRow = 0;
  int m_findCol = 0;
};
