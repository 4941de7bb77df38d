// CUGBottomHdg: the tail heading of the grid engine, the tail rows (0 ..) under the cell area.
// It draws and hit-tests like the top heading, with tail cells and the bottom-heading
// notifications.
#pragma once

#include "UGTopHdg.h"

class CUGBottomHdg : public CUGTopHdg {
  DECLARE_DYNAMIC(CUGBottomHdg)

 public:
  void Update() override;

 protected:
  long FirstRow() const override { return 0; }
  long EndRow() const override;
  int RowHeight(long row) override;
  int Tail() const override { return 1; }
  int Section() const override { return UG_BOTTOMHEADING; }
  void Clicked(int button, int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  void DoubleClicked(int col, long row, RECT* rect, POINT* point, int processed) override;
};
