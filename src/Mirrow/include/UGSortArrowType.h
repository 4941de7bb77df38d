// CUGSortArrowType: the sort arrow cell type (id 4) of heading cells: the cell's text and, at
// its right end, a small triangle pointing up (extended style 16, sorted ascending) or down.
#pragma once

#include "CellType.h"

class CUGSortArrowType : public CUGCellType {
 public:
  CUGSortArrowType();

  const char* GetName() override { return "Sort Arrow"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

 private:
  int m_arrowWidth;
};
