// CUGStockUpDownType: the stock arrow cell type the form grid registers (id 7). The sign code in
// the cell's DrawInfo field (at the cell's current index) draws an arrow or triangle at the
// cell's left and colours the text: 1 up arrow and 2 up triangle in the "Up" colour, 4 down
// triangle and 5 down arrow in the "Down" colour, 3 or no code nothing. The text starts after
// the arrow area either way.
#pragma once

#include "CellType.h"

class CUGStockUpDownType : public CUGCellType {
 public:
  CUGStockUpDownType();

  const char* GetName() override { return "Stock Arrow"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

 protected:
  // The code's shape, 39 units square at the box's top left, a unit being a 40th of its height.
  void DrawArrow(CDC* dc, CRect box, int code, int fill, float scale);

 private:
  int m_arrowWidth;
};
