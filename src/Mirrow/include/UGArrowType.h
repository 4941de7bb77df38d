// CUGArrowType: the side-arrow cell type (id 3): a small arrow in the middle of the cell,
// pointing right (extended style 16 or none), left (32), or doubled right (64) or left (128).
#pragma once

#include "CellType.h"

class CUGArrowType : public CUGCellType {
 public:
  CUGArrowType() { m_canTextEdit = 0; }

  const char* GetName() override { return "Side Arrows"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;
};
