// CUGPieChartType: a pie of the numbers of a block of cells, each slice in its cell's highlight
// background colour. The cell's text names the block as four lines: first column, first row,
// last column, last row. With extended style 0x40 the cell is instead a legend entry: a colour
// swatch (at the right, or at the left with 0x80) beside the text.
#pragma once

#include "CellType.h"

class CUGPieChartType : public CUGCellType {
 public:
  CUGPieChartType();

  const char* GetName() override { return "Pie Chart"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int GetEditArea(RECT* rect) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

  // How far slices stand apart from the centre: 0 to 64 pixels; 1 refuses.
  int SetSeparation(int separation);
  void SetSquarePie(int square) { m_squarePie = square; }
  // A slice from `start` to `end` degrees, counter-clockwise from three o'clock.
  // `away`: how far a slice moves out from the middle when slices are separated.
  void DrawPieSlice(CDC* dc, const RECT& rect, int start, int end, int separation, COLORREF color, int away);
  void OnDrawChartData(CDC* dc, RECT* rect, CUGCell* cell, int selected, int current);
  // The block a text names; false unless it has four lines and the last cell is not before the first.
  static bool ParseBlock(const char* text, int* firstCol, long* firstRow, int* lastCol, long* lastRow);

 private:
  void DrawSwatch(CDC* dc, RECT* rect, CUGCell* cell, int selected, int current);

  int m_swatchWidth;
  int m_separation = 0;
  int m_squarePie = 1;
};
