// The grid on paper and beyond the screen: Print Grid, printing with its form, report printing,
// Copy All, export to a spreadsheet file and the print script generator.
#include "MirrowCtrl.h"

void CMirrowCtrl::Print(CDC*, CPrintInfo*) {}
void CMirrowCtrl::PreparePrinting(CPrintInfo*) {}
void CMirrowCtrl::BeginPrinting(CDC*, CPrintInfo*) {}
void CMirrowCtrl::EndPrinting(CDC*, CPrintInfo*) {}
int CMirrowCtrl::ReportGetMaxPage(int) { return 0; }
void CMirrowCtrl::ReportPrint(CDC*, CPrintInfo*, int, double, int, int) {}
void CMirrowCtrl::ReportPrintCell(CDC*, RECT*, int, long, double) {}
void CMirrowCtrl::Print() {}
void CMirrowCtrl::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CMirrowCtrl::OnPrint(CDC*, CPrintInfo*) {}
void CMirrowCtrl::CopyAll(int, int) {}
void CMirrowCtrl::ToExcel() {}

int CMirrowCtrl::fnCFCopyAll(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::fnCFToExcel(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::fnCFPrint(int, const char*, CPoint&) { return 0; }
int CMirrowCtrl::fnMakeSimpleScript(int, const char*, CPoint&) { return 0; }
