// CUGCTOutlookHeader: a heading cell in a blue gradient with its text in white.
#pragma once

#include "CellType.h"

class CUGCTOutlookHeader : public CUGCellType {
 public:
  CUGCTOutlookHeader();

  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;

 private:
  CFont m_font;
};
