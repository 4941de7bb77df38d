// Drawing of one cell by a grid window: the cell as shown, a joined block once per pass from
// its start cell, the cell's type. The cell area, the headings and the corner button share it.
#pragma once

#include "platform/gdi.h"

class CUGCtrl;
class CUGCell;
class CUGDrawHint;

namespace mirrow {

// The rectangle of the joined block of (col, row), with col and row moved to its start cell;
// false when the cell is not joined.
using JoinRectFn = bool (*)(CUGCtrl* ctrl, void* window, int* col, long* row, RECT* rect);

// Reads the cell (col, row) as shown into `cell`. For a joined cell `rect`, col and row become
// the block's and its start cell is read instead; false when that block was drawn already in
// this pass (the drawn list of `hints`).
bool ReadCell(CUGCtrl* ctrl, CUGDrawHint& hints, CUGCell& cell, RECT& rect, int& col, long& row, int tail,
              JoinRectFn joinRect, void* window);
// Draws the cell with its type, the device context's state kept.
void DrawCell(CUGCtrl* ctrl, CDC* dc, CUGCell& cell, RECT& rect, int col, long row, int selected, int current);

}  // namespace mirrow
