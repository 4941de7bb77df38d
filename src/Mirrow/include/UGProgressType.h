// CUGProgressType: a bar filled to the cell's number (0 to 100) with a percent text ("% 42"), or
// the cell's label when the extended style is 2; the filled part in the highlight colours.
#pragma once

#include "CellType.h"

class CUGProgressType : public CUGCellType {
 public:
  CUGProgressType();

  const char* GetName() override { return "Progress Bar"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

  // The text a cell shows: its label, or the percent sign, a blank and the value.
  static CString Text(CUGCell* cell, bool label);
};
