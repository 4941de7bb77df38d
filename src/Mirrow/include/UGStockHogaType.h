// CUGStockHogaType: the order-book ("hoga") cell type the form grid registers (id 8). Behind
// its text the cell shows a bar as long as its value's share of a full value taken from the
// cell's DrawInfo field: 500 of 1000 fills the left half of the cell.
#pragma once

#include "CellType.h"

class CUGStockHogaType : public CUGCellType {
 public:
  const char* GetName() override { return "Stock Hoga"; }
  const UGID* GetUGID() override;
  void DrawBackground(CDC* dc, RECT* rect, COLORREF back, int row, int col, CUGCell* cell, bool current,
                      bool selected) override;
};
