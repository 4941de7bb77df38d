/*
 * The stop-loss rules of a strategy are shown in a small grid and read back from it. CreateInBox
 * must come first; AddStopLoss then builds the rows from a CSysTradeProp, and StopLossToProp
 * parses the cell texts into one. Between the two calls the cells alone hold the user's edits. A
 * row number is at the same time the index into kRules and into the property's arrays, so these
 * must keep one order.
 */
#include "StopLossGrid.h"

#include <algorithm>
#include <cstdlib>

#include "DialogGrid.h"
#include "platform/windowdc.h"
#include "TextToDouble.h"
#include "systrade/SysTradeProp.h"

namespace {

// In the order of the Column enum. FitColumns uses them as proportions, not as final widths.
constexpr int kColumnWidths[CStopLossGrid::kColumns] = {40, 90, 84, 50, 50, 50, 50};
// Inset of the grid in its group box: left, top (below the caption), right, bottom.
constexpr RECT kInset{4, 15, 4, 4};
// The unit choices: percent and points.
constexpr const char* kUnitChoices = "%,pt,";

struct RuleTexts {
  const char* type;
  const char* name;
};
// Row n labels element n of the stop-loss arrays in CSysTradeProp; reordering would put names
// beside the wrong values.
constexpr RuleTexts kRules[CSysTradeProp::kStopLossCount] = {
    {"Inactivity", "MinChange"}, {"Maxium", "Max Loss"}, {"Profit", "Profit Target"}, {"Trailing", "Profit Risk"}};

}  // namespace

BOOL CStopLossGrid::CreateInBox(CWnd* dialog, UINT groupBoxId) {
  CWnd* box = dialog ? dialog->GetDlgItem(static_cast<int>(groupBoxId)) : nullptr;
  if (!box) return FALSE;
  CRect rect;
  box->GetWindowRect(&rect);
  // The box's rectangle comes in screen coordinates, while a child window is placed in those of
  // its parent.
  dialog->ScreenToClient(&rect);
  rect.DeflateRect(kInset.left, kInset.top, kInset.right, kInset.bottom);
  if (!CreateGrid(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, rect, dialog, kControlId)) return FALSE;
  PrepareDialogGrid(*this, dialog->GetFont(), {});
  SetNumberCols(kColumns, 0);
  // The border takes one line on the left and one on the right, so the columns must share a little
  // less than the window's width.
  FitColumns(dialog, rect.Width() - 2 * ::GetSystemMetrics(SM_CXBORDER));
  return TRUE;
}

void CStopLossGrid::FitColumns(CWnd* dialog, int width) {
  // Each column needs its widest text with a margin (a drop list its button too); the room
  // beyond goes to the columns in proportion to their usual widths. A grid wider than its box
  // would take a scroll bar and hide the last rule.
  const char* const texts[kColumns][CSysTradeProp::kStopLossCount + 1] = {
      {"Use"},
      {"Type", kRules[0].type, kRules[1].type, kRules[2].type, kRules[3].type},
      {"Setting", kRules[0].name, kRules[1].name, kRules[2].name, kRules[3].name},
      {"000.00"},
      {"pt"},
      {"Period"},
      {"000"}};
  CClientDC dc(dialog);
  CFont* old = dc.SelectObject(dialog->GetFont());
  int needed[kColumns], total = 0, usual = 0;
  for (int col = 0; col < kColumns; ++col) {
    needed[col] = 0;
    // Columns with fewer texts than the Type column have null pointers in the rest of their row,
    // and these are skipped.
    for (const char* text : texts[col])
      if (text) needed[col] = std::max(needed[col], static_cast<int>(dc.GetTextExtent(text).cx) + 8);
    if (col == kUnit) needed[col] += ::GetSystemMetrics(SM_CXVSCROLL);
    total += needed[col];
    usual += kColumnWidths[col];
  }
  // The dialog's font must be out of the device context before that is released.
  dc.SelectObject(old);
  const int spare = std::max(0, width - total);
  int given = 0;
  for (int col = 0; col < kColumns; ++col) {
    // With 100 pixels to spare and usual widths adding up to 414, the first column gets 100 * 40 /
    // 414 = 9 more. The last column takes whatever is left, including the pixels lost by rounding
    // down.
    int w = needed[col] + spare * kColumnWidths[col] / usual;
    if (col == kColumns - 1) w = std::max(needed[col], width - given);
    // Too narrow a box shrinks every column alike.
    if (total > width) w = needed[col] * width / total;
    SetColWidth(col, w);
    given += w;
  }
}

void CStopLossGrid::AddStopLoss(const CSysTradeProp& prop) {
  // Dropping the rows first makes a refill for another strategy start from nothing. Row -1 is the
  // heading.
  SetNumberRows(0, 0);
  QuickSetText(kUse, -1, "Use");
  QuickSetText(kType, -1, "Type");
  QuickSetText(kName, -1, "Setting");
  JoinCells(kName, -1, kPeriod, -1);
  SetNumberRows(CSysTradeProp::kStopLossCount, 0);
  const COLORREF editable = EditableCellColor();
  for (long row = 0; row < CSysTradeProp::kStopLossCount; ++row) {
    CUGCell cell;
    GetCell(kUse, row, &cell);
    cell.SetCellType(UGCT_CHECKBOX);
    // The check box state is the cell's text, "1" or "0", and StopLossToProp compares with just
    // that.
    cell.SetText(prop.m_nStopLossUse[row] ? "1" : "0");
    SetCell(kUse, row, &cell);
    SetFixedText(kType, row, kRules[row].type);
    SetFixedText(kName, row, kRules[row].name);
    // Only the first rule has a period, so the other rows get empty cells that cannot be edited.
    if (row > 0) SetFixedText(kPeriodLabel, row, "");
    if (row > 0) SetFixedText(kPeriod, row, "");
    GetCell(kValue, row, &cell);
    cell.SetText(CString::Formatted("%.2f", prop.m_dStopLossValue[row]));
    cell.SetBackColor(editable);
    SetCell(kValue, row, &cell);
    GetCell(kUnit, row, &cell);
    cell.SetCellType(UGCT_DROPLIST);
    // Zero is percent and any other value points.
    cell.SetText(prop.m_nStopLossValueType[row] ? "pt" : "%");
    cell.SetComboKeys(kUnitChoices);
    cell.SetLabelText(kUnitChoices);
    cell.SetBackColor(editable);
    SetCell(kUnit, row, &cell);
  }
  SetFixedText(kPeriodLabel, 0, "Period");
  CUGCell period;
  GetCell(kPeriod, 0, &period);
  period.SetText(CString::Formatted("%d", prop.m_nStopLossPeriod[0]));
  period.SetBackColor(editable);
  SetCell(kPeriod, 0, &period);
  RedrawAll();
}

void CStopLossGrid::SetFixedText(int col, long row, const char* text) {
  CUGCell cell;
  // Reading the cell before writing it keeps its other attributes.
  GetCell(col, row, &cell);
  cell.SetText(text);
  cell.SetReadOnly(TRUE);
  SetCell(col, row, &cell);
}

void CStopLossGrid::StopLossToProp(CSysTradeProp& prop) {
  for (long row = 0; row < CSysTradeProp::kStopLossCount; ++row) {
    CString text;
    QuickGetText(kUse, row, &text);
    prop.m_nStopLossUse[row] = text == "1" ? 1 : 0;
    QuickGetText(kValue, row, &text);
    prop.m_dStopLossValue[row] = TextToDouble(text);
    QuickGetText(kUnit, row, &text);
    // The reverse of AddStopLoss: only "%" gives 0, so any other text counts as points.
    prop.m_nStopLossValueType[row] = text == "%" ? 0 : 1;
    QuickGetText(kPeriod, row, &text);
    // The empty period cells of the later rules, like text that is no number, give 0.
    prop.m_nStopLossPeriod[row] = static_cast<int>(std::strtol(text.GetString(), nullptr, 10));
  }
}
