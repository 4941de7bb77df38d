/*
 * Fetches the cell to paint and has its cell type draw it. A caller goes on to DrawCell when
 * ReadCell returns true, with the rect, col and row that ReadCell may have moved to a joined
 * block's start.
 */
#include "UGCellPaint.h"

#include "CellType.h"
#include "UGCtrl.h"
#include "UGDrawHint.h"

namespace mirrow {

bool ReadCell(CUGCtrl* ctrl, CUGDrawHint& hints, CUGCell& cell, RECT& rect, int& col, long& row, int tail,
              JoinRectFn joinRect, void* window) {
  cell.ClearAll();
  ctrl->GetCellIndirect(col, row, &cell, tail);
  if (!cell.IsPropertySet(UGCELL_JOIN_SET) || !ctrl->m_GI->m_enableJoins || !joinRect) return true;
  int startCol = col;
  long startRow = row;
  RECT block = rect;
  if (!joinRect(ctrl, window, &startCol, &startRow, &block)) return true;
  // The list is keyed by the start cell, so whichever cell of the block is reached first draws it.
  if (hints.IsValid(startCol, startRow)) return false;
  hints.SetAsValid(startCol, startRow);
  rect = block;
  if (startCol != col || startRow != row) {
    col = startCol;
    row = startRow;
    cell.ClearAll();
    ctrl->GetCellIndirect(col, row, &cell, tail);
  }
  return true;
}

void DrawCell(CUGCtrl* ctrl, CDC* dc, CUGCell& cell, RECT& rect, int col, long row, int selected, int current) {
  CUGCellType* type = ctrl->GetCellType(cell.IsPropertySet(UGCELL_CELLTYPE_SET) ? cell.GetCellType() : -1);
  const int saved = dc->SaveDC();
  if (ctrl->m_virtualMode) cell._SetCurIndex(static_cast<int>(row));
  type->OnDraw(dc, &rect, col, row, &cell, selected, current);
  dc->RestoreDC(saved);
}

}  // namespace mirrow
