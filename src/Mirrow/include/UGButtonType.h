// CUGButtonType: the push-button cell type (id 5): a button filling the cell with the cell's
// text as its caption. The grid hears 2 when the button goes down, 3 when it comes up, and 1
// for a click: the release on the pressed cell while the button still shows pressed, or Enter
// on the current cell. Drawn by the controls' painter when one is set, else with cell borders.
#pragma once

#include "CellType.h"

class IBrushwright;

class CUGButtonType : public CUGCellType {
 public:
  CUGButtonType() { m_canOverLap = 0; }

  int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnDClicked(int col, long row, RECT* rect, POINT* point) override { return 1; }
  int OnKeyDown(int col, long row, UINT* key) override;
  int OnMouseMove(int col, long row, POINT* point, UINT flags) override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  void OnKillFocus(int col, long row, CUGCell* cell) override { m_pressed = 0; }
  virtual void SetBrushwright(IBrushwright* painter) { m_painter = painter; }

 private:
  int m_pressed = 0;
  int m_pressedCol = -1;
  long m_pressedRow = -1;
  RECT m_buttonRect{0, 0, 0, 0};
  IBrushwright* m_painter = nullptr;
};
