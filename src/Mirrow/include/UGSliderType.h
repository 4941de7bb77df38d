// CUGSliderType: a track with a thumb at the cell's value (0 to 100). Dragging the thumb sets
// the value and tells the grid 100 with it; read-only cells do not move.
#pragma once

#include "CellType.h"

class CUGSliderType : public CUGCellType {
 public:
  CUGSliderType();

  const char* GetName() override { return "Slider Control"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnMouseMove(int col, long row, POINT* point, UINT flags) override;

  // The thumb's centre for a value in a cell rectangle.
  static int ThumbX(const RECT& rect, int value, double scale = 1.0);
  // The value the pointer's x gives in a cell rectangle.
  static int ValueAt(const RECT& rect, int x);

 private:
  int m_dragging = 0;
};
