/*
 * Prints a whole grid to a PDF by joining the grid's own print calls to the print job's hooks:
 * begin counts the pages, print draws one.
 */
#include "GridPrint.h"

#include "UGPrint.h"
#include "platform/printdialog.h"
#include "platform/printpreview.h"

namespace gridhost {

int PrintGrid(CUGCtrl& grid, HWND owner, const char* pdf, int scale) {
  PrintSettings settings = orvex::print::CurrentSettings();
  settings.outputFile = pdf;
  orvex::print::SetCurrentSettings(settings);
  grid.PrintSetScale(scale);
  grid.PrintSetOption(UG_PRINT_TOPHEADING, 1);
  grid.PrintSetOption(UG_PRINT_SIDEHEADING, 1);
  int pages = 0;
  CPrintHooks hooks;
  hooks.docName = "Grid";
  // The page count depends on the printer's context, so it is known only here. An empty grid still
  // gets one page.
  hooks.begin = [&](CDC* dc, CPrintInfo* info) {
    pages = grid.PrintInit(dc, nullptr, 0, 0, grid.GetNumberCols() - 1, grid.GetNumberRows() - 1);
    info->SetMaxPage(static_cast<UINT>(std::max(pages, 1)));
  };
  hooks.print = [&](CDC* dc, CPrintInfo* info) {
    int bottom = 0;
    grid.PrintPage(dc, static_cast<int>(info->m_nCurPage), bottom);
  };
  // `pages` is filled by the begin hook while PrintDocument runs.
  return orvex::print::PrintDocument(hooks, owner, TRUE) ? pages : -1;
}

}  // namespace gridhost
