// CUGMultiSelect: the selected cells of one sheet as an ordered list of rectangular blocks. The
// engine feeds it clicks, drags and key moves, asks it while drawing whether a cell is selected,
// and lets callers enumerate the selection cell by cell or block by block. A block may also
// deselect: a control-click on a selected cell removes it without splitting blocks.
#pragma once

#include <vector>

#include "UGDefs.h"

class CUGCtrl;
class CUGDrawHint;
class CUGGridInfo;

class CUGMultiSelect {
 public:
  CUGMultiSelect() = default;
  virtual ~CUGMultiSelect() { ClearAll(); }
  CUGMultiSelect(const CUGMultiSelect&) = delete;
  CUGMultiSelect& operator=(const CUGMultiSelect&) = delete;

  virtual int ClearAll();
  virtual int StartBlock(int col, long row);
  virtual int EndBlock(int col, long row);
  virtual int OnLClick(int col, long row, unsigned flags);
  virtual int OnRClick(int col, long row, unsigned flags);
  virtual int OnKeyMove(int col, long row);
  virtual int OnMouseMove(int col, long row, unsigned flags);
  virtual int ToggleCell(int col, long row);
  virtual int GetOrigCell(int* col, long* row);
  virtual int GetCurrentBlock(int* startCol, long* startRow, int* endCol, long* endRow);
  virtual int GetTotalRange(int* startCol, long* startRow, int* endCol, long* endRow);
  virtual int GetNumberBlocks();
  virtual int IsSelected(int col, long row, int* block = nullptr);
  virtual int IsCellInColSelected(int col);
  virtual int IsCellInRowSelected(long row);
  virtual int SelectMode(int mode);
  virtual int GetSelectMode();
  virtual int EnumFirstSelected(int* col, long* row);
  virtual int EnumNextSelected(int* col, long* row);
  virtual int EnumFirstBlock(int* startCol, long* startRow, int* endCol, long* endRow);
  virtual int EnumNextBlock(int* startCol, long* startRow, int* endCol, long* endRow);

  void AddTotalRangeToDrawHints(CUGDrawHint* hints);
  void SetGridCtrl(CUGCtrl* ctrl, CUGGridInfo* sheet) {
    m_ctrl = ctrl;
    m_sheet = sheet;
  }

 protected:
  struct Block {
    int startCol, endCol;
    long startRow, endRow;  // the corners as made: start is the anchor
    int left, right;
    long top, bottom;  // the normalised rectangle, inclusive
    int selected;
  };
  int NumberOfColumns() const;
  void WholeRow(Block& block) const;
  void Changed(const Block& block);
  void StartOver(int col, long row);
  // The block that decides a cell's state (last containing it, or first with mode bit 16).
  int DecidingBlock(bool (*contains)(const Block&, int, long), int col, long row) const;

  CUGCtrl* m_ctrl = nullptr;
  CUGGridInfo* m_sheet = nullptr;
  std::vector<Block> m_blocks;
  int m_blockStartCol = 0;
  long m_blockStartRow = 0;
  int m_blockInProgress = 0;
  int m_selectMode = 0;
  int m_newBlock = 0;
  int m_enumLeft = 0, m_enumRight = 0;
  long m_enumTop = 0, m_enumBottom = 0;
  int m_enumCol = 0;
  long m_enumRow = 0;
  int m_enumerating = 0;
  std::size_t m_enumBlock = 0;
  int m_lastClickCol = -1;
  long m_lastClickRow = -1;
  int m_origCol = 0;
  long m_origRow = 0;
};
