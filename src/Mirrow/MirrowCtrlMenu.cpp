// The grid's context menu and the cell, heading, row and column commands behind it.
#include "ContextMenu.h"
#include "MirrowCtrl.h"

void CMirrowCtrl::OnContextMenu(CContextMenu* menu, CPoint& point) { CCtrlBindableBase::OnContextMenu(menu, point); }

BOOL CMirrowCtrl::OnDrop(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  return CCtrlBindableBase::OnDrop(window, data, keyState, point);
}

int CMirrowCtrl::fnCFMergeCell(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::fnCFUnMergeCell(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::fnCFCopySelected(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::fnCFCopyPaste(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::fnCFSelectAll(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::fnHDMergeCell(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::fnHDUnMergeCell(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMCellColor(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMColColor(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMColAlign(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMCellAlign(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMColType(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMCellType(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMColParam(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMCellParam(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnHDCellText(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnHDCellHide(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnHDCellShow(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnHDCellAlign(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnHDCellColor(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnHDDelColume(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnHDInsColume(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnInsRow(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnDelRow(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMBorder(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMFont(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMWidthSame(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMWidthChar(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMWidthPixel(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::OnCMFieldIndex(int, const char*, CPoint&) { return 0; }
