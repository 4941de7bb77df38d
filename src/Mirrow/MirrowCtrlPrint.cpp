// The grid on paper and beyond the screen: Print Grid, printing with its form, report printing,
// Copy All, export to a spreadsheet file and the print script generator. The work itself is in
// MirrowOutput.cpp; this file ties it to the control's properties, events and dialogs.
#include <algorithm>
#include <cctype>

#include "Memory/MemoryImpl.h"
#include "MirrowCtrl.h"
#include "MirrowOutput.h"
#include "platform/desktopopen.h"
#include "platform/fileapi.h"
#include "platform/filedialog.h"
#include "platform/printinfo.h"
#include "platform/process.h"
#include "platform/systime.h"

// ---- printing with the form -------------------------------------------------------------------------

void CMirrowCtrl::PreparePrinting(CPrintInfo*) {
  PrintSetScale(m_nPrintScale);
  m_arrSavedColWidths.clear();
  const int count = std::min(static_cast<int>(m_arrPrintColWidths.size()), GetNumberCols());
  for (int col = 0; col < count; ++col) {
    m_arrSavedColWidths.push_back(m_GI->m_colInfo[col].width);
    if (m_arrPrintColWidths[col] != 0) SetColWidth(col, m_arrPrintColWidths[col]);
  }
}

void CMirrowCtrl::BeginPrinting(CDC* dc, CPrintInfo* info) { OnBeginPrinting(dc, info); }

void CMirrowCtrl::Print(CDC* dc, CPrintInfo* info) { OnPrint(dc, info); }

void CMirrowCtrl::EndPrinting(CDC*, CPrintInfo*) {
  const int count = std::min(static_cast<int>(m_arrSavedColWidths.size()), GetNumberCols());
  for (int col = 0; col < count; ++col)
    if (col < static_cast<int>(m_arrPrintColWidths.size()) && m_arrPrintColWidths[col] != 0)
      SetColWidth(col, m_arrSavedColWidths[col]);
  m_arrSavedColWidths.clear();
}

void CMirrowCtrl::OnBeginPrinting(CDC* dc, CPrintInfo* info) { mirrow::BeginGridPrint(*this, dc, info); }

void CMirrowCtrl::OnPrint(CDC* dc, CPrintInfo* info) { mirrow::PrintGridPage(*this, dc, info); }

void CMirrowCtrl::Print() { mirrow::PrintGrid(*this); }

// ---- report printing -------------------------------------------------------------------------------

namespace {

int TopOnForm(const CRealRect& rect) { return rect.top(); }

}  // namespace

int CMirrowCtrl::ReportGetMaxPage(int pageHeight) {
  const mirrow::ReportPaging paging(TopOnForm(m_rcRect), pageHeight, m_GI->m_defRowHeight);
  return paging.MaxPage(GetNumberRows(), m_nHeadRows);
}

void CMirrowCtrl::ReportPrint(CDC* dc, CPrintInfo* info, int pageHeight, double scale, int, int pane) {
  if (!dc || !info || pageHeight <= 0) return;
  const int top = TopOnForm(m_rcRect);
  const mirrow::ReportPaging paging(top, pageHeight, m_GI->m_defRowHeight);
  const int page = static_cast<int>(info->m_nCurPage);
  long startRow = 0, endRow = 0;
  if (!paging.PageRows(page, GetNumberRows(), m_nHeadRows, pane == -1, &startRow, &endRow)) return;
  if (pane != -1) EventCall("OnReportPrint", nullptr, "iii", static_cast<int>(startRow), static_cast<int>(endRow), page);
  const CRect& area = info->m_rectDraw;
  const POINT origin{area.left + static_cast<int>(m_rcRect.left() * scale), area.top + static_cast<int>((top % pageHeight) * scale)};
  const int rightLimit = area.left + static_cast<int>(m_rcRect.right() * scale);
  mirrow::PrintReportRows(*this, dc, origin, rightLimit, startRow, endRow, scale);
}

void CMirrowCtrl::ReportPrintCell(CDC* dc, RECT* rect, int col, long row, double scale) {
  mirrow::PrintReportCell(*this, dc, rect, col, row, scale);
}

// ---- Copy All, export and the print script ---------------------------------------------------------

void CMirrowCtrl::CopyAll(int withHeadings, int) {
  BeginWaitCursor();
  CString text = mirrow::CopyAllText(*this, withHeadings != 0);
  CopyToClipBoard(&text);
  EndWaitCursor();
}

// No spreadsheet program is driven here: the grid goes into a workbook file the user names.
namespace {

constexpr char kWorkbookType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
constexpr char kExportTitle[] = "Export to Excel";

// A name the grid's own name gives, safe in any folder: letters, digits and a few marks.
CString WorkbookName(const CString& grid) {
  CString name;
  for (int i = 0; i < grid.GetLength() && name.GetLength() < 64; ++i) {
    const unsigned char c = static_cast<unsigned char>(grid[i]);
    name += (std::isalnum(c) || c == '-' || c == '_') ? static_cast<char>(c) : '_';
  }
  return name.IsEmpty() ? CString("Grid") : name;
}

}  // namespace

// The desktop's spreadsheet program shows the grid in a new window, as the export always did: the
// workbook it opens lies in the temporary folder, named after the grid and the time, for the user
// to save where he likes from there. Without such a program the user names the file.
void CMirrowCtrl::ToExcel() {
  const CString name = WorkbookName(GetName());
  if (!orvex::DesktopHandlerFor(kWorkbookType).IsEmpty()) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const CString folder = CMemoryImpl::GetTempDir();
    orvex::CreateFolders(folder);
    const CString path = CString::Formatted("%s/%s %04u-%02u-%02u %02u%02u%02u.xlsx", folder.GetString(), name.GetString(),
                                            now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    if (!WriteWorkbookTo(path)) return;
    if (m_hWorkbookOpener) {
      CloseHandle(m_hWorkbookOpener);
      m_hWorkbookOpener = nullptr;
    }
    m_hWorkbookOpener = orvex::OpenInDesktop(path);
    m_strOpenedWorkbook = path;
    if (!m_hWorkbookOpener) {
      ::MessageBox(m_hWnd, "The workbook was saved as " + path + ", but the spreadsheet program cannot be started.",
                   kExportTitle, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    SetTimer(kOpenerTimer, kOpenerPeriod, nullptr);
    return;
  }
  CFileDialog dialog(FALSE, "xlsx", name + ".xlsx", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "Excel Workbook (*.xlsx)|*.xlsx||", this);
  dialog.m_ofn.lpstrTitle = "Save the workbook (no spreadsheet program is registered for .xlsx on this desktop)";
  if (dialog.DoModal() != IDOK) return;
  WriteWorkbookTo(dialog.GetPathName());
}

bool CMirrowCtrl::WriteWorkbookTo(const CString& path) {
  CString error;
  BeginWaitCursor();
  const int failed = mirrow::WriteWorkbook(*this, path, &error);
  EndWaitCursor();
  if (failed)
    ::MessageBox(m_hWnd, "The workbook cannot be written: " + error, kExportTitle, MB_OK | MB_ICONEXCLAMATION);
  return !failed;
}

// The opener ends once the program took the workbook, or says why it could not.
void CMirrowCtrl::WatchWorkbookOpener() {
  DWORD code = STILL_ACTIVE;
  if (m_hWorkbookOpener && GetExitCodeProcess(m_hWorkbookOpener, &code) && code == STILL_ACTIVE) return;
  KillTimer(kOpenerTimer);
  if (m_hWorkbookOpener) CloseHandle(m_hWorkbookOpener);
  m_hWorkbookOpener = nullptr;
  if (code == 0 || code == STILL_ACTIVE) return;
  ::MessageBox(m_hWnd,
               "The workbook was saved as " + m_strOpenedWorkbook + ", but the spreadsheet program did not open it: " +
                   orvex::DesktopOpenError(code) + ".",
               kExportTitle, MB_OK | MB_ICONEXCLAMATION);
}

int CMirrowCtrl::fnCFCopyAll(int, const char*, CPoint&) {
  CopyAll(1, 0);
  return 1;
}

int CMirrowCtrl::fnCFToExcel(int, const char*, CPoint&) {
  ToExcel();
  return 1;
}

int CMirrowCtrl::fnCFPrint(int, const char*, CPoint&) {
  Print();
  return 1;
}

int CMirrowCtrl::fnMakeSimpleScript(int, const char*, CPoint&) {
  CString script = mirrow::SimplePrintScript(*this, GetName());
  if (script.IsEmpty()) return 0;
  CopyToClipBoard(&script);
  return 1;
}
