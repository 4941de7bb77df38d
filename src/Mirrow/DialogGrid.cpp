/*
 * Gives grids in dialogs a common look and fills their template cells. PrepareDialogGrid applies
 * SetDialogGridLook first, then empties the rows and lays out the columns with their headings.
 * FillTemplateCell works on a single cell: the first character of the item decides whether it
 * becomes editable, a drop list or read-only.
 */
#include "DialogGrid.h"

#include "ColorRes.h"

namespace {

constexpr int kHeadingBackColor = 12;
constexpr int kHeadingTextColor = 13;
constexpr int kFixedCellColor = 14;
constexpr int kEditableCellColor = 17;
constexpr short kVCenter = 32;
constexpr int kHeadingHeight = 18;

}  // namespace

COLORREF EditableCellColor() { return CColorRes().FromID(kEditableCellColor); }

void SetDialogGridLook(CMirrowCtrl& grid, CFont* font) {
  grid.SetDefFont(font);
  grid.SetTH_NumberRows(1);
  grid.SetTH_Height(kHeadingHeight);
  grid.setAllowSort(u"0");
  CUGCell cell;
  grid.GetHeadingDefault(&cell);
  cell.SetBackColor(CColorRes().FromID(kHeadingBackColor));
  cell.SetTextColor(CColorRes().FromID(kHeadingTextColor));
  grid.SetHeadingDefault(&cell);
  grid.GetGridDefault(&cell);
  cell.SetAlignment(kVCenter);
  grid.SetGridDefault(&cell);
}

void PrepareDialogGrid(CMirrowCtrl& grid, CFont* font, std::initializer_list<DialogGridColumn> columns,
                       int rowHeight) {
  SetDialogGridLook(grid, font);
  grid.SetDefRowHeight(rowHeight);
  grid.SetNumberRows(0, 0);
  grid.SetNumberCols(static_cast<int>(columns.size()), 0);
  int col = 0;
  for (const DialogGridColumn& column : columns) {
    grid.SetColWidth(col, column.width);
    // Row -1 is the one heading row that SetDialogGridLook set up; `col` moves on only after both
    // width and heading are set.
    grid.QuickSetText(col++, -1, column.heading);
  }
}

void FillTemplateCell(CUGCell& cell, const CString& item) {
  // An empty item gets the kind '\0' and so ends as a read-only cell without text.
  const char kind = item.IsEmpty() ? '\0' : item[0];
  const bool editable = kind == 'E' || kind == 'C';
  cell.SetReadOnly(editable ? FALSE : TRUE);
  cell.SetBackColor(editable ? EditableCellColor() : static_cast<COLORREF>(CColorRes().FromID(kFixedCellColor)));
  cell.SetCellType(UGCT_NORMAL);
  if (kind == 'C') {
    const int open = item.Find('(');
    CString choices = open < 0 ? CString() : item.Mid(open + 1);
    // "CSide(Buy;Sell)" gives the text "Side" and the choices "Buy,Sell,"; without a "(" the
    // choices stay empty.
    choices.Replace(";", ",");
    choices.Replace(")", ",");
    cell.SetText(open < 0 ? item.Mid(1) : item.Mid(1, open - 1));
    cell.SetCellType(UGCT_DROPLIST);
    cell.SetLabelText(choices);
    cell.SetComboKeys(choices);
    return;
  }
  cell.SetText(kind == 'E' || kind == 'T' ? item.Mid(1) : item);
}
