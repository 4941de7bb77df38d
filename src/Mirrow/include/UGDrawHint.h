// CUGDrawHint: the cells a grid window repaints in its next drawing pass, as ranges in the order
// they were added, and the joined blocks already drawn in the pass (a block is drawn once, from
// its start cell). Heading cells have negative indexes.
#pragma once

#include <unordered_set>
#include <vector>

class CUGDrawHint {
 public:
  void AddHint(int col, long row) { AddHint(col, row, col, row); }
  void AddHint(int startCol, long startRow, int endCol, long endRow);
  // Widens the first range (and the bounds) to cover the range; the same as AddHint when empty.
  void AddToHint(int col, long row) { AddToHint(col, row, col, row); }
  void AddToHint(int startCol, long startRow, int endCol, long endRow);
  int IsInvalid(int col, long row) const;
  int IsValid(int col, long row) const;
  void SetAsValid(int col, long row);
  int GetTotalRange(int* startCol, long* startRow, int* endCol, long* endRow) const;
  void ClearHints();
  bool IsEmpty() const { return m_hints.empty(); }
  // The cells a drawing pass is about to ask about: many hints (a real-time batch) are then
  // looked up in a table of that window, built once.
  void SetWindow(int startCol, long startRow, int endCol, long endRow);

 private:
  struct Range {  // columns first: 24 bytes a hint, not 32
    int startCol;
    int endCol;
    long startRow;
    long endRow;
  };
  struct CellHash {
    std::size_t operator()(const std::pair<int, long>& cell) const {
      return std::hash<long>()(cell.second) * 31 + std::hash<int>()(cell.first);
    }
  };
  void Widen(const Range& range);
  bool InWindow(int col, long row) const;
  void Mark(const Range& range) const;
  void BuildMarks() const;

  std::vector<Range> m_hints;
  Range m_window{0, -1, 0, -1};
  mutable std::vector<unsigned char> m_marks;  // one per cell of the window, once built
  mutable bool m_marked = false;
  std::unordered_set<std::pair<int, long>, CellHash> m_drawn;
  Range m_bounds{0, 0, 0, 0};
};
