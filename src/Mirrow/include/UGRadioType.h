// CUGRadioType: a group of radio buttons in one cell, one per line of the cell's label (each
// line ends with a line feed); the cell's number is the chosen option. A click on a line or
// Space (the next option, after the last the first) chooses, and the grid is told 100 with the
// chosen index.
#pragma once

#include "CellType.h"

class CUGRadioType : public CUGCellType {
 public:
  CUGRadioType();

  const char* GetName() override { return "Radio Button"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnCharDown(int col, long row, UINT* key) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

  // The options of a label: the lines ended by a line feed.
  static int CountOptions(const char* label);

 private:
  // The height of one option line: that of "X" in the cell's font.
  int LineHeight(CUGCell* cell);
  void Choose(int col, long row, CUGCell* cell, int option);

  CPen m_black;
  CPen m_white;
};
