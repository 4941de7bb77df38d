// CUGMem: the in-memory data source each sheet owns. It holds the cells written to it, body and
// heading cells alike (headings have negative rows and columns), as one run of consecutive rows,
// each a run of consecutive columns that reaches column 0. A row or column record may hold no
// cell. Cells whose properties are plain values are kept as 16 bytes (their text or number and a
// reference to the shared set of their other properties), so that a quote board of 100,000 rows
// stays small; other cells are kept whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "UGFeedwell.h"

class CUGCell;

class CUGMem : public CUGFeedwell {
 public:
  CUGMem();
  ~CUGMem() override;

  long GetNumRows() override;
  int AppendRow() override { return 0; }
  int InsertRow(long row) override;
  int AppendCol() override { return 0; }
  int InsertCol(int col) override;
  int DeleteRow(long row) override;
  int DeleteCol(int col) override;
  int DeleteCell(int col, long row) override;
  int Empty() override;
  int GetCell(int col, long row, CUGCell* cell) override;
  int SetCell(int col, long row, CUGCell* cell) override;
  int FindFirst(CString* text, int* col, long* row, long flags) override;
  int FindNext(CString* text, int* col, long* row, int flags) override;
  int SortBy(int* cols, int count, int flags) override;
  int SortBy(int col, int flags) override;
  int GetPrevNonBlankCol(int* col, long row) override;
  // Sorts the stored rows from startRow to endRow (stably; rows outside keep their places).
  // `moves`, when given, receives (new row, former row) for every row that moved.
  int SortBy(long startRow, long endRow, int* cols, int count, int flags,
             std::vector<std::pair<long, long>>* moves = nullptr);
  // The cells of every row from column col on move one column right (an empty column at col),
  // or the cells at col go and the later ones move left; column translations are left alone.
  void ShiftColsRight(int col);
  void RemoveCol(int col);

  // Counts every change of the stored cells or of their places (a cell set or deleted, rows or
  // columns inserted, removed or sorted), so a reader that knows what the store held at one count
  // can tell that nothing changed since.
  std::uint64_t Version() const { return m_version; }

  // Cells kept whole rather than in the small form (for tests and measurements).
  long CountWholeCells() const;
  // Distinct property sets shared by the cells in the small form.
  long CountSharedStyles() const { return static_cast<long>(m_styles.size()); }

  struct Slot;

 private:
  struct Style;
  struct Row;
  struct SortEntry;

  Row* FindRow(long row);
  Slot* FindSlot(int col, long row);
  Row& MakeRow(long row);
  // Null when the row would reach more columns than a record can hold.
  Slot* MakeSlot(Row& record, int col);
  int KindOf(const Slot& slot) const;
  void Store(Slot& slot, CUGCell* cell);
  void Load(const Slot& slot, CUGCell* cell) const;
  // The slot's own text or number into a cell that holds its style already.
  void LoadValue(const Slot& slot, CUGCell* cell) const;
  void SortByKeys(long first, const int* cols, int count, int flags, std::vector<std::size_t>& order);
  // A one-column sort whose cells all compare alike (all numbers, or all texts, none bound past
  // its field's values): false, and nothing sorted, when some cell does not.
  bool SortAlike(long first, int col, int flags, std::vector<std::size_t>& order);
  void SortByNotification(long first, const int* cols, int count, int flags, std::vector<std::size_t>& order);
  void Release(Slot& slot);
  void ReleaseRow(Row& record);
  std::uint32_t Intern(CUGCell* cell, int kind);
  bool SameStyle(const Style& style, CUGCell* cell, int kind) const;
  void Unref(std::uint32_t style);
  int TextLength(const Slot& slot) const;
  bool Matches(const Slot& slot, const CString& text, int flags, CUGCell& scratch) const;
  long GridRows();
  int GridCols();

  std::vector<Row> m_rows;
  std::uint64_t m_version = 0;
  long m_firstRow = 0;
  int m_findCol = 0;
  long m_findRow = 0;
  int m_widest = 0;  // the most columns a row reaches, without a grid to ask
  std::vector<std::unique_ptr<Style>> m_styleTable;  // index + 1 is a style's id
  std::vector<std::uint32_t> m_freeStyles;
  std::unordered_map<std::string, std::uint32_t> m_styles;
  // What a sort works in, kept from one sort to the next: a click on a heading of 100,000 rows
  // then writes into memory the process already has instead of fresh pages.
  std::vector<SortEntry> m_sortEntries;
  std::vector<std::size_t> m_sortOrder;
  std::string m_sortTexts;
  std::vector<Row> m_sortRows;
};
