// CUGSpinButtonType: a text cell with an up and a down button at its right. A press on the
// upper button tells the grid 16, on the lower one 17; the owner changes the value. Extended
// style 0x200 shows the buttons on the current cell only.
#pragma once

#include "CellType.h"

class CUGSpinButtonType : public CUGCellType {
 public:
  CUGSpinButtonType();

  const char* GetName() override { return "Spin Button"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnDClicked(int col, long row, RECT* rect, POINT* point) override;
  int OnMouseMove(int col, long row, POINT* point, UINT flags) override;
  int GetEditArea(RECT* rect) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

 private:
  void SetPressed(bool up, bool down);

  int m_upPressed = 0;
  int m_half = 0;  // 1 the upper button was pressed, 2 the lower
  int m_btnWidth;
  int m_downPressed = 0;
  RECT m_btnRect{};
  int m_pressedCol = -1;
  long m_pressedRow = -1;
  CPen m_facePen;
  CBrush m_faceBrush;
};
