// CUGCTAutoSize: a normal cell that widens its column or heightens its row until its text fits,
// and keeps them from being sized smaller than that.
#pragma once

#include "CellType.h"

class CUGCTAutoSize : public CUGCellType {
 public:
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  void OnChangedCellWidth(int col, long row, int* width) override;
  void OnChangedCellHeight(int col, long row, int* height) override;
  LRESULT OnMessage(long param) override;

 private:
  CSize BestSize(int col, long row);

  bool m_relayoutPosted = false;
};
