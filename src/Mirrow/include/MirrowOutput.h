// What the form grid sends off the screen, worked out on the grid engine alone: every cell as
// clipboard text, a spreadsheet workbook, the print script for the print-sheet control, the page
// split of a printed report and the drawing of one report page, and the grid's own print job.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/types.h"

class CUGCtrl;
class CDC;
class CPrintInfo;

namespace mirrow {

// The texts of heading (with `withHeadings`), body and then tail rows, as shown: a cell inside a
// join other than its start is empty, a sign mark comes before the text with a blank, and with
// virtual mode a body cell shows its column's bound field at its row. The grid's two-character
// escape backslash-n stands for a line break.
std::vector<std::vector<CString>> CellTexts(CUGCtrl& grid, bool withHeadings);
// Cells separated by tabs, rows ended by line feeds; a text with a line break is quoted.
CString CopyAllText(CUGCtrl& grid, bool withHeadings);

// The spreadsheet's name of a column: "A" to "Z", then "AA" to "ZZ"; empty beyond.
CString ColumnLetters(int index);
// Writes the grid with its headings as an .xlsx workbook: columns whose default is not right
// aligned hold text, the others take numbers as numbers; joined heading and body cells are
// merged; widths fit the texts. 0, or 1 with the reason in `error`.
int WriteWorkbook(CUGCtrl& grid, const char* path, CString* error);

// The Python function "Print<name>" that fills the print-sheet control sp1 with the grid's
// column widths, heading texts and the fields bound to row 0. Empty for a grid without columns.
CString SimplePrintScript(CUGCtrl& grid, const char* name);

// How a report page cuts the grid that lies `top` pixels down its form.
struct ReportPaging {
  ReportPaging(int top, int pageHeight, int rowHeight);
  // The last page the grid reaches.
  int MaxPage(long rows, int headRows) const;
  // The rows page `page` (1-based) prints: false when the grid starts on a later page. Heading
  // rows are negative; `headPane` starts every page at the first heading row.
  bool PageRows(int page, long rows, int headRows, bool headPane, long* startRow, long* endRow) const;

  int top;
  int pageHeight;
  int firstPage = 0;
  int rowsPerPage = 1;
};

// Prints rows startRow..endRow of the grid at `scale` from the origin, cells cut at `rightLimit`.
void PrintReportRows(CUGCtrl& grid, CDC* dc, POINT origin, int rightLimit, long startRow, long endRow, double scale);
// One cell as shown, framed with a black pen as wide as the scale asks.
void PrintReportCell(CUGCtrl& grid, CDC* dc, RECT* rect, int col, long row, double scale);

// The grid's print options for a page of `info` and the page split of the whole grid; the page
// count becomes the info's last page. The info's user data, when given, is two ints: the space
// above the grid on the first page, and what the last printed page reports.
void BeginGridPrint(CUGCtrl& grid, CDC* dc, CPrintInfo* info);
void PrintGridPage(CUGCtrl& grid, CDC* dc, CPrintInfo* info);
// The print dialog and every page of the grid into the printer; FALSE when cancelled or failed.
BOOL PrintGrid(CUGCtrl& grid);

}  // namespace mirrow
