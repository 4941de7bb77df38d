// Text coming into the grid from outside it: dropped on the cell area or pasted, as cells
// separated by tabs and rows separated by line ends.
#include <algorithm>

#include "UGCtrl.h"
#include "UGDropTarget.h"
#include "UGGrid.h"

int CUGCtrl::DragDropTarget(int on) {
  if (!on) {
    m_dropTarget.reset();
    return 0;
  }
  if (!m_dropTarget) m_dropTarget = std::make_unique<CUGDropTarget>(this);
  if (m_CUGGrid->m_hWnd && m_dropTarget->GetWindow() != m_CUGGrid->m_hWnd) m_dropTarget->Initialize(m_CUGGrid, nullptr);
  return 0;
}

int CUGCtrl::Paste(CString& text) {
  CUGGridInfo* gi = m_GI;
  const int startCol = std::max(gi->m_currentCol, 0);
  int col = startCol, lastCol = startCol;
  long row = std::max(gi->m_currentRow, 0L), lastRow = row;
  const std::string_view all = text.view();
  auto store = [&](std::string_view field) {
    if (col < 0 || col >= gi->m_numberCols || row < 0 || row >= gi->m_numberRows) return;
    CUGCell cell;
    GetCell(col, row, &cell);
    if (cell.GetReadOnly()) return;
    cell.SetText(std::string(field).c_str());
    SetCell(col, row, &cell);
    if (!field.empty()) {
      lastCol = std::max(lastCol, col);
      lastRow = std::max(lastRow, row);
    }
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i <= all.size(); ++i) {
    const char c = i < all.size() ? all[i] : '\0';
    if (i < all.size() && c != '\t' && c != '\r' && c != '\n') continue;
    if (i < all.size() || start < i) store(all.substr(start, i - start));
    if (c == '\t') {
      ++col;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
      ++row;
      col = startCol;
    }
    start = i + 1;
  }
  ClearSelections();
  SelectRange(startCol, std::max(gi->m_currentRow, 0L), lastCol, lastRow);
  RedrawAll();
  return 0;
}
