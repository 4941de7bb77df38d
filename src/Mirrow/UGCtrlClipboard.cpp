// Cell texts going out of the grid and coming in as plain text: copy, cut and paste through the
// clipboard, text dropped on the cell area, and a selection dragged out to another window.
#include <algorithm>
#include <cstring>

#include "DragDrop.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGPasteText.h"
#include "platform/clipboard.h"

int CUGCtrl::CopySelected(int cut) {
  CString text;
  CreateSelectedString(text, 0);
  if (CopyToClipBoard(&text) != 0) return 1;
  if (!cut) return 0;
  // The cells are cleared only once the clipboard holds their texts, so a failed cut loses nothing.
  int col = 0;
  long row = 0;
  for (int more = EnumFirstSelected(&col, &row); more == 0; more = EnumNextSelected(&col, &row)) ClearCellForCut(col, row);
  ClearSelections();
  RedrawAll();
  return 0;
}

void CUGCtrl::ClearCellForCut(int col, long row) {
  CUGCell cell;
  if (GetCell(col, row, &cell) != 0 || cell.GetReadOnly()) return;
  CUGCell cleared;
  SetCell(col, row, &cleared);
}

int CUGCtrl::CreateSelectedString(CString& text, int cut) {
  std::string out;
  int col = 0;
  long row = 0, lastRow = 0;
  bool first = true;
  CUGCell cell;
  for (int more = EnumFirstSelected(&col, &row); more == 0; more = EnumNextSelected(&col, &row)) {
    if (!first) out += row != lastRow ? '\n' : '\t';
    first = false;
    lastRow = row;
    cell.ClearAll();
    GetCellIndirect(col, row, &cell);
    const char* shown = cell.GetText();
    const char* sign = cell.GetSignMark();
    if (sign && *sign) {
      out += sign;
      out += ' ';
    }
    if (shown) out += shown;
    if (cut) ClearCellForCut(col, row);
  }
  text = CString(out);
  return 0;
}

int CUGCtrl::CopyToClipBoard(CString* text) {
  if (!text || !::OpenClipboard(m_hWnd)) return 1;
  ::EmptyClipboard();
  const std::size_t size = static_cast<std::size_t>(text->GetLength()) + 1;
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
  bool placed = false;
  if (void* bytes = memory ? ::GlobalLock(memory) : nullptr) {
    std::memcpy(bytes, text->GetString(), size);
    ::GlobalUnlock(memory);
    placed = ::SetClipboardData(CF_TEXT, memory) != nullptr;
  }
  if (!placed && memory) ::GlobalFree(memory);
  ::CloseClipboard();
  return placed ? 0 : 1;
}

int CUGCtrl::CopyFromClipBoard(CString* text) {
  if (!text || !::OpenClipboard(m_hWnd)) return 1;
  HGLOBAL memory = ::IsClipboardFormatAvailable(CF_TEXT) ? ::GetClipboardData(CF_TEXT) : nullptr;
  const char* bytes = memory ? static_cast<const char*>(::GlobalLock(memory)) : nullptr;
  if (!bytes) {
    ::CloseClipboard();
    return 1;
  }
  // The block need not end in a terminator: read no further than it reaches.
  *text = CString(bytes, static_cast<int>(strnlen(bytes, ::GlobalSize(memory))));
  ::GlobalUnlock(memory);
  ::CloseClipboard();
  return 0;
}

int CUGCtrl::Paste() {
  CString text;
  if (CopyFromClipBoard(&text) != 0) return 1;
  Paste(text);
  return 0;
}

int CUGCtrl::Paste(CString& text) { return PasteText(text, false); }

int CUGCtrl::PasteEditable() {
  CUGCell current;
  if (GetCellIndirect(m_GI->m_currentCol, m_GI->m_currentRow, &current) != 0 || current.GetReadOnly()) return 1;
  CString text;
  if (CopyFromClipBoard(&text) != 0) return 1;
  return PasteText(text, true);
}

// `asShown` judges a cell read-only as it is shown, with the defaults under it; otherwise only
// the stored cell's own flag counts.
int CUGCtrl::PasteText(const CString& text, bool asShown) {
  CUGGridInfo* gi = m_GI;
  const int startCol = std::max(gi->m_currentCol, 0);
  const long startRow = std::max(gi->m_currentRow, 0L);
  int lastCol = startCol;
  long lastRow = startRow;
  CUGCell cell;
  mirrow::ForEachPastedField(text.view(), [&](int colOffset, long rowOffset, std::string_view field) {
    const int col = startCol + colOffset;
    const long row = startRow + rowOffset;
    if (col >= gi->m_numberCols || row >= gi->m_numberRows) return;
    if (asShown) {
      cell.ClearAll();
      GetCellIndirect(col, row, &cell);
      if (cell.GetReadOnly()) return;
    }
    cell.ClearAll();
    GetCell(col, row, &cell);
    if (cell.GetReadOnly()) return;
    cell.SetText(std::string(field).c_str());
    SetCell(col, row, &cell);
    if (!field.empty()) {
      lastCol = std::max(lastCol, col);
      lastRow = std::max(lastRow, row);
    }
  });
  ClearSelections();
  SelectRange(startCol, startRow, lastCol, lastRow);
  RedrawAll();
  return 0;
}

int CUGCtrl::StartDragDrop() {
  ::ReleaseCapture();
  CString text;
  CreateSelectedString(text, 0);
  COleDataObject data;
  data.SetText(text, CF_TEXT);
  POINT at{0, 0};
  ::GetCursorPos(&at);
  CDropSource source;
  source.DoDragDrop(data, nullptr, at, DROPEFFECT_COPY);
  data.Empty();
  return 0;
}
