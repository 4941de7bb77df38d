// The grid engine's side of editing in place: choosing, placing and opening the editor over a
// cell, storing what it gives back, and going on to the next cell when the editor asks.
#include <algorithm>

#include "CellType.h"
#include "UGCnrBtn.h"
#include "UGCtrl.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "UGMaskedEdit.h"
#include "UTMaskedEdit.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"

namespace {

constexpr long kMaskedInputParam = 1008;

// Moves `at` by `step` around the grid's edge until `size` gives it room; false when nothing
// along the way has any.
template <typename T, typename Size>
bool SkipHidden(T* at, int step, long count, Size size) {
  for (long tries = 0; size(*at) <= 0; ++tries) {
    if (step == 0 || tries >= count) return false;
    long next = static_cast<long>(*at) + step;
    if (next < 0) next = count - 1;
    if (next >= count) next = 0;
    *at = static_cast<T>(next);
  }
  return true;
}

}  // namespace

int CUGCtrl::StartEdit() { return StartEdit(m_GI->m_currentCol, m_GI->m_currentRow, 0); }
int CUGCtrl::StartEdit(int key) { return StartEdit(m_GI->m_currentCol, m_GI->m_currentRow, key); }

// The sheet's editor; for a masked cell its masked editor, unless only the plain one was
// replaced; a replaced masked editor wins over both.
CWnd* CUGCtrl::ChooseEditor() {
  CWnd* editor = m_GI->m_editCtrl;
  const char* mask = m_editCell.GetMask();
  if (!mask || !*mask) return editor;
  const bool plainReplaced = m_GI->m_editCtrl != m_CUGEdit;
  const bool maskedReplaced = m_GI->m_maskedEditCtrl != m_CUGMaskedEdit;
  return (maskedReplaced || !plainReplaced) ? m_GI->m_maskedEditCtrl : editor;
}

// Body cells lie in the cell area, heading cells in their heading, the corner cell in the
// corner button. The rectangle leaves the cell's right and bottom lines uncovered.
CWnd* CUGCtrl::EditPlacement(int col, long row, RECT* rect) {
  CWnd* parent = m_CUGGrid;
  if (col >= 0 && row >= 0) {
    GetCellRect(col, row, rect);
  } else if (col < 0 && row >= 0) {
    parent = m_CUGSideHdg;
    m_CUGSideHdg->GetCellRect(col, row, rect);
  } else if (col >= 0) {
    parent = m_CUGTopHdg;
    m_CUGTopHdg->GetCellRect(col, row, rect);
  } else {
    parent = m_CUGCnrBtn;
    m_CUGCnrBtn->GetClientRect(rect);
  }
  rect->right -= 1;
  rect->bottom -= 1;
  return parent;
}

int CUGCtrl::StartEdit(int col, long row, int key) {
  if (m_editInProgress) return 1;
  m_editInProgress = 1;
  m_editCol = col;
  m_editRow = row;
  m_editCell.ClearAll();
  auto stop = [this](int result) {
    m_editInProgress = 0;
    return result;
  };

  int startCol = 0, endCol = 0;
  long startRow = 0, endRow = 0;
  CUGMultiSelect* select = m_GI->m_multiSelect.get();
  const bool wider = select->GetTotalRange(&startCol, &startRow, &endCol, &endRow) == 0 &&
                     (startCol != endCol || startRow != endRow);
  select->ClearAll();
  if (wider) RedrawRange(startCol, startRow, endCol, endRow);

  const bool body = col >= 0 && row >= 0;
  if (body && (col != m_GI->m_currentCol || row != m_GI->m_currentRow) && GotoCell(col, row) != 0) return stop(2);
  if (!m_editInProgress) return 2;

  GetCellIndirect(col, row, &m_editCell);
  CUGCellType* type = GetCellType(m_editCell.IsPropertySet(UGCELL_CELLTYPE_SET) ? m_editCell.GetCellType() : -1);
  if (!type->CanTextEdit()) return stop(1);
  RECT rect{};
  CWnd* parent = EditPlacement(col, row, &rect);
  type->GetEditArea(&rect);
  if (m_editCell.GetReadOnly()) return stop(1);
  // A hidden column or row leaves no room: an editor there would sit over the next cell.
  if (rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0) return stop(1);

  CWnd* editor = ChooseEditor();
  CUGFeedwell* source = m_GI->m_defDataSource;
  const bool allowed = (!source || source->OnEditStart(col, row, &editor) != 0) && OnEditStart(col, row, &editor) != 0;
  if (!allowed || !editor || !editor->m_hWnd) {
    stop(1);
    RedrawCell(col, row);
    return 1;
  }
  m_editCtrl = editor;
  m_editParent = parent;
  editor->SetWindowText(m_editCell.GetText());
  // Without a font of the cell or the sheet the editor shows the font cells are drawn in.
  CFont* font = m_editCell.GetFont() ? m_editCell.GetFont() : m_GI->m_defFont;
  if (font)
    editor->SetFont(font, FALSE);
  else
    editor->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(SYSTEM_FONT)), FALSE);
  editor->SetParent(parent);
  editor->SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_SHOWWINDOW);
  editor->SetFocus();
  if (key > 0 && m_editInProgress && ::GetFocus() == editor->m_hWnd) editor->SendMessage(WM_CHAR, static_cast<WPARAM>(key), 1);
  return 0;
}

// Number, bool, time and currency cells convert the typed text to their type again.
void CUGCtrl::StoreEditedText(const char* text) {
  CUGCell shown;
  GetCellIndirect(m_editCol, m_editRow, &shown);
  const CString before = shown.GetText();
  const short dataType = shown.GetDataType();
  CString input = text ? text : "";
  if (shown.GetParam() == kMaskedInputParam) {
    if (auto* masked = dynamic_cast<CUGMaskedEdit*>(m_editCtrl))
      input = masked->GetInputData();
    else if (auto* positions = dynamic_cast<CUTMaskedEdit*>(m_editCtrl))
      input = positions->GetInputData();
  }
  CUGCell stored;
  GetCell(m_editCol, m_editRow, &stored);
  stored.SetText(input);
  if (dataType >= UGCELLDATA_NUMBER && dataType <= UGCELLDATA_CURRENCY) stored.SetDataType(dataType);
  SetCell(m_editCol, m_editRow, &stored);
  CUGCell after;
  GetCellIndirect(m_editCol, m_editRow, &after);
  if (before != after.GetText()) OnCellTypeNotify(-1, m_editCol, m_editRow, 0, 0);
}

// The cell editing continues in: out of a joined block, wrapped around the grid's edges, and
// agreed to by the data source and the grid.
bool CUGCtrl::NextEditCell(int* col, long* row) {
  CUGGridInfo* gi = m_GI;
  if (gi->m_numberCols <= 0 || gi->m_numberRows <= 0) return false;
  // Hidden columns and rows are passed over in the direction the edit moves.
  const int colStep = *col > m_editCol ? 1 : (*col < m_editCol ? -1 : 0);
  const int rowStep = *row > m_editRow ? 1 : (*row < m_editRow ? -1 : 0);
  int startCol = *col, endCol = 0;
  long startRow = *row, endRow = 0;
  const bool inside = *col >= 0 && *col < gi->m_numberCols && *row >= 0 && *row < gi->m_numberRows;
  if (inside && GetJoinRange(&startCol, &startRow, &endCol, &endRow) == 0) {
    if (startCol != m_editCol)
      *col = startCol;
    else if (*col > startCol)
      *col = endCol + 1;
    if (startRow != m_editRow)
      *row = startRow;
    else if (*row > startRow)
      *row = endRow + 1;
  }
  if (*col < 0) *col = gi->m_numberCols - 1;
  if (*col >= gi->m_numberCols) *col = 0;
  if (*row < 0) *row = gi->m_numberRows - 1;
  if (*row >= gi->m_numberRows) *row = 0;
  if (!SkipHidden(col, colStep, gi->m_numberCols, [this](long c) { return GetColWidth(static_cast<int>(c)); }) ||
      !SkipHidden(row, rowStep, gi->m_numberRows, [this](long r) { return GetRowHeight(r); }))
    return false;
  CUGFeedwell* source = gi->m_defDataSource;
  if (source && source->OnEditContinue(m_editCol, m_editRow, col, row) != 1) return false;
  return OnEditContinue(m_editCol, m_editRow, col, row) != 0;
}

int CUGCtrl::EditCtrlFinished(const char* text, int cancelled, int continueEdit, int nextCol, long nextRow) {
  if (!m_editInProgress) cancelled = 1;
  CUGFeedwell* source = m_GI->m_defDataSource;
  const bool allowed = (!source || source->OnEditFinish(m_editCol, m_editRow, m_editCtrl, text, cancelled) == 1) &&
                       OnEditFinish(m_editCol, m_editRow, m_editCtrl, text, cancelled) != 0;
  if (!allowed && m_editInProgress) return 0;
  const bool editing = m_editInProgress != 0;
  if (m_editCtrl && m_editCtrl->m_hWnd) m_editCtrl->ShowWindow(SW_HIDE);
  if (!cancelled && editing) {
    StoreEditedText(text);
    CUGCell next;
    const bool nextEmpty = m_editCol + 1 >= m_GI->m_numberCols ||
                           (GetCell(m_editCol + 1, m_editRow, &next) != 0 || next.GetTextLength() == 0);
    if (m_GI->m_enableCellOverLap && nextEmpty && m_editCtrl && m_editCtrl->m_hWnd) {
      CDC* dc = m_editCtrl->GetDC();
      if (dc) {
        CFont* old = m_editCtrl->GetFont() ? dc->SelectObject(m_editCtrl->GetFont()) : nullptr;
        const int width = dc->GetTextExtent(text ? text : "").cx;
        if (old) dc->SelectObject(old);
        m_editCtrl->ReleaseDC(dc);
        if (width > GetColWidth(m_editCol)) RedrawAll();
      }
    }
  }
  m_editInProgress = 0;
  const int editCol = m_editCol;
  const long editRow = m_editRow;
  if (editing && continueEdit && m_editParent == m_CUGGrid) {
    int col = nextCol;
    long row = nextRow;
    if (NextEditCell(&col, &row) && StartEdit(col, row, 0) == 0) {
      RedrawCell(editCol, editRow);
      return 1;
    }
  }
  RedrawCell(editCol, editRow);
  return 1;
}

int CUGCtrl::EditCancel() {
  if (!m_editInProgress) return 0;
  m_editInProgress = 0;
  if (m_editCtrl && m_editCtrl->m_hWnd) {
    if (::GetFocus() == m_editCtrl->m_hWnd) m_CUGGrid->SetFocus();
    m_editCtrl->ShowWindow(SW_HIDE);
  }
  return 0;
}
