// CUGEllipsisType: a text cell with a button showing three dots at its right; a click on the
// button tells the grid 100, for the owner to open whatever picks the value. Extended style
// 0x200 shows the button on the current cell only.
#pragma once

#include "CellType.h"

class CUGEllipsisType : public CUGCellType {
 public:
  CUGEllipsisType();

  const char* GetName() override { return "Ellipsis Text"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnDClicked(int col, long row, RECT* rect, POINT* point) override { return 1; }
  int OnMouseMove(int col, long row, POINT* point, UINT flags) override;
  int GetEditArea(RECT* rect) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

 private:
  int m_btnWidth;
  int m_pressed = 0;
  RECT m_btnRect{};
  int m_pressedCol = -1;
  long m_pressedRow = -1;
  CPen m_facePen;
  CBrush m_faceBrush;
};
