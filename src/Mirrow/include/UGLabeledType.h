// CUGLabeledType: a text cell with a small label line (the cell's label text) above its text,
// for forms laid out in a grid.
#pragma once

#include "CellType.h"

class CUGLabeledType : public CUGCellType {
 public:
  CUGLabeledType();

  const char* GetName() override { return "Labeled"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int GetEditArea(RECT* rect) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

  // The label's height becomes `height` and its font that height, weight and face: 0 when made.
  int SetLabelFont(int height, int weight, const char* face, COLORREF color);
  int GetLabelHeight() const { return m_labelHeight; }

 private:
  int m_labelHeight = 12;
  CFont m_labelFont;
  COLORREF m_labelColor = RGB(0, 0, 0);
};
