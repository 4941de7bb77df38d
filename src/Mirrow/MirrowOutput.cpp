/*
 * Turns a grid into output for use elsewhere: copied text, a spreadsheet workbook, a Python print
 * script and printed pages. CellTexts builds one table of shown texts, which CopyAllText joins
 * with tabs and WriteWorkbook writes as sheet cells. For reports, ReportPaging works out which
 * rows belong to a page, and PrintReportRows places their cells and draws them through
 * PrintReportCell. PrintGrid instead hands the grid's own printing to the print system through two
 * hooks, BeginGridPrint for setup and PrintGridPage for each page. Heading rows have negative
 * numbers throughout, with -1 next to body row 0.
 */
#include "MirrowOutput.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>

#include "Field.h"
#include "UGCell.h"
#include "UGCtrl.h"
#include "UGPrint.h"
#include "platform/dc.h"
#include "platform/fileapi.h"
#include "platform/printinfo.h"
#include "platform/printpreview.h"
#include "platform/savefile.h"
#include "platform/thread.h"
#include "platform/winapp.h"

namespace mirrow {

namespace {

// The grid writes a line break inside a cell as the two characters backslash and n.
CString ExpandLineBreaks(const CString& text) {
  if (text.Find("\\n") < 0) return text;
  CString expanded = text;
  expanded.Replace("\\n", "\n");
  return expanded;
}

// In a joined block only the first cell shows text; the covered cells return an empty string, so
// the block's text appears once. A return of 0 from GetJoinInfo means that the cell is joined. A
// sign mark, if there is one, is placed before the text with a space between.
CString ShownText(CUGCell& cell) {
  int isStart = 0, cols = 0;
  long rows = 0;
  if (cell.GetJoinInfo(&isStart, &cols, &rows) == 0 && !isStart) return CString();
  const char* text = cell.GetText();
  CString shown;
  const char* sign = cell.GetSignMark();
  if (sign && *sign) shown = CString(sign) + " ";
  shown += text ? text : "";
  return ExpandLineBreaks(shown);
}

CString BodyText(CUGCtrl& grid, int col, long row) {
  CUGCell cell;
  // In virtual mode a body row is read through the column's default cell, and the row index must
  // be set on it before its text is asked for. Heading rows are read the usual way even then.
  if (grid.m_virtualMode && row >= 0) {
    grid.GetColDefault(col, &cell);
    cell.SetCurIndex(static_cast<int>(row));
    return ShownText(cell);
  }
  grid.GetCellIndirect(col, row, &cell);
  return ShownText(cell);
}

// Inside quotes a quote is doubled, as spreadsheets read pasted text.
CString Quoted(const CString& text) {
  // Only a text with a line break is put in quotes. A text such as 5" on its own is passed
  // unchanged, but with a line break after it the mark is doubled to 5"" and the whole is quoted.
  if (text.Find('\n') < 0) return text;
  CString inner = text;
  inner.Replace("\"", "\"\"");
  return "\"" + inner + "\"";
}

// The column's default cell decides, not the individual cells, so a whole column is treated alike
// when the workbook is written.
bool RightAligned(CUGCtrl& grid, int col) {
  CUGCell cell;
  grid.GetColDefault(col, &cell);
  return (cell.GetAlignment() & UG_ALIGNRIGHT) != 0;
}

// A number as a spreadsheet reads one pasted: digits with optional thousands separators, a sign
// and decimals. `grouped` and `decimals` say how it was written.
bool ParseNumber(const CString& text, double* value, bool* grouped, int* decimals) {
  // Only the sign, digits and decimal point are collected, because strtod would stop at a comma.
  // "-1,234.50" is collected as "-1234.50" and gives -1234.5, grouped, with 2 decimals.
  std::string digits;
  const char* p = text.c_str();
  *grouped = false;
  *decimals = 0;
  if (*p == '+' || *p == '-') digits += *p++;
  bool seenDigit = false, seenPoint = false;
  for (; *p; ++p) {
    if (std::isdigit(static_cast<unsigned char>(*p))) {
      digits += *p;
      seenDigit = true;
      if (seenPoint) ++*decimals;
    } else if (*p == ',' && seenDigit && !seenPoint) {
      *grouped = true;
    } else if (*p == '.' && !seenPoint) {
      digits += *p;
      seenPoint = true;
    } else {
      return false;
    }
  }
  // A lone sign, a lone point or an empty text gets through the loop, so at least one digit is
  // required here.
  if (!seenDigit) return false;
  *value = std::strtod(digits.c_str(), nullptr);
  return true;
}

// Width in character cells: wide (Hangul, Han, full-width) letters take two.
int DisplayWidth(const CString& text) {
  // Measures the widest line of the text, not its total length, since a cell shows its lines one
  // below the other.
  int width = 0, line = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
  while (*p) {
    if (*p == '\n') {
      width = std::max(width, line);
      line = 0;
      ++p;
      continue;
    }
    unsigned code = *p;
    // The first byte of a UTF-8 letter tells how many bytes it has. The Hangul letter U+AC00 is
    // stored as EA B0 80, so the length is 3, the decoded value is 0xAC00 and the width is 2.
    int length = code < 0x80 ? 1 : code < 0xE0 ? 2 : code < 0xF0 ? 3 : 4;
    if (length == 3) code = ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    line += (length >= 3 && code >= 0x1100) ? 2 : 1;
    for (int i = 0; i < length && *p; ++i) ++p;
  }
  // The last line has no line break after it, so it is compared here.
  return std::max(width, line);
}

// A text as a Python string literal whose value is exactly the text.
CString PythonLiteral(const CString& text) {
  CString out = "\"";
  for (const char* p = text.c_str(); *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      // Python reads exactly two hex digits after \x, and the format pads to two, so a digit that
      // follows in the text stays a separate character.
      out += CString::Formatted("\\x%02x", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A control name as part of a Python function name.
CString Identifier(const char* name) {
  // "Grid-1" becomes "Grid_1". A leading digit does no harm, since the caller puts the result
  // after the word Print, and a null name gives an empty string.
  CString out;
  for (const char* p = name ? name : ""; *p; ++p)
    out += (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') ? *p : '_';
  return out;
}

// The flags are tested in a fixed order, so centre wins over right and right over left. A cell
// with none of them gets 0, the same as centre.
int AlignmentCode(short alignment) {
  if (alignment & UG_ALIGNCENTER) return 0;
  if (alignment & UG_ALIGNRIGHT) return 1;
  if (alignment & UG_ALIGNLEFT) return -1;
  return 0;
}

int RowHeight(CUGCtrl& grid, long row) { return row < 0 ? grid.GetTH_RowHeight(static_cast<int>(row)) : grid.GetRowHeight(row); }

}  // namespace

// ---- Copy All ----------------------------------------------------------------------------------------

std::vector<std::vector<CString>> CellTexts(CUGCtrl& grid, bool withHeadings) {
  std::vector<std::vector<CString>> table;
  const int cols = grid.GetNumberCols();
  if (cols <= 0) return table;
  for (long row = withHeadings ? -grid.GetTH_NumberRows() : 0; row < grid.GetNumberRows(); ++row) {
    auto& line = table.emplace_back();
    for (int col = 0; col < cols; ++col) line.push_back(BodyText(grid, col, row));
  }
  for (long row = 0; row < grid.GetTT_NumberRows(); ++row) {
    auto& line = table.emplace_back();
    for (int col = 0; col < cols; ++col) {
      CString text;
      grid.QuickGetText(col, row, &text, 1);
      line.push_back(text);
    }
  }
  return table;
}

CString CopyAllText(CUGCtrl& grid, bool withHeadings) {
  std::string out;
  for (const auto& line : CellTexts(grid, withHeadings))
    for (std::size_t col = 0; col < line.size(); ++col) {
      out += Quoted(line[col]).str();
      // Each row ends in a line break, the last one included, and tabs stand only between columns.
      out += col + 1 < line.size() ? '\t' : '\n';
    }
  return CString(out);
}

// ---- workbook ----------------------------------------------------------------------------------------

CString ColumnLetters(int index) {
  // Valid indexes run from 0 to 701, which is A to ZZ; outside that range the result is empty.
  // Index 26 gives AA: 26 / 26 - 1 is 0 for the first letter, and 26 % 26 is 0 for the second.
  if (index < 0 || index >= 26 * 27) return CString();
  if (index < 26) return CString(static_cast<char>('A' + index));
  CString letters(static_cast<char>('A' + index / 26 - 1));
  letters += static_cast<char>('A' + index % 26);
  return letters;
}

namespace {

// The spreadsheet library writes the file it is given as it goes. It writes a private file in the
// temporary folder instead, and the finished workbook takes the user's file's place at once.
CString ScratchWorkbookPath() {
  // The process number separates programs running at the same time, and the counter separates
  // calls within one of them, including calls on different threads.
  static std::atomic<unsigned> count{0};
  char folder[1024] = "";
  GetTempPath(sizeof folder, folder);
  return CString::Formatted("%sorvex-workbook-%lu-%u.xlsx", folder, static_cast<unsigned long>(GetCurrentProcessId()),
                            count++);
}

bool TakeFile(const CString& path, std::string* bytes) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return false;
  const ULONGLONG length = file.GetLength();
  bytes->resize(static_cast<std::size_t>(length));
  // An empty file counts as read, while a read that returns fewer bytes than the file's length is
  // a failure.
  const bool read = length == 0 || file.Read(bytes->data(), static_cast<UINT>(length)) == length;
  file.Close();
  return read;
}

}  // namespace

// Returns 0 on success and 1 on failure, with the reason placed in error if the caller gave one.
// The user's file is not touched until the whole workbook has been built and read back.
int WriteWorkbook(CUGCtrl& grid, const char* path, CString* error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return 1;
  };
  const int cols = grid.GetNumberCols();
  const int headRows = grid.GetTH_NumberRows();
  if (cols > LXW_COL_MAX) return fail("The grid has more columns than a worksheet holds.");
  const auto table = CellTexts(grid, true);
  const CString scratch = ScratchWorkbookPath();
  lxw_workbook* book = workbook_new(scratch);
  if (!book) return fail("The workbook cannot be made.");
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  lxw_format* text = workbook_add_format(book);
  format_set_num_format(text, "@");
  format_set_text_wrap(text);
  lxw_format* wrap = workbook_add_format(book);
  format_set_text_wrap(wrap);
  // Seven formats for 0 to 6 decimals, each with and without thousands separators. Grouped with 2
  // decimals gives "#,##0.00".
  lxw_format* numbers[2][7];  // [grouped][decimals]
  for (int g = 0; g < 2; ++g)
    for (int d = 0; d < 7; ++d) {
      numbers[g][d] = workbook_add_format(book);
      std::string pattern = g ? "#,##0" : "0";
      if (d > 0) pattern += "." + std::string(static_cast<std::size_t>(d), '0');
      format_set_num_format(numbers[g][d], pattern.c_str());
    }

  std::vector<bool> textCol(static_cast<std::size_t>(cols));
  std::vector<int> widths(static_cast<std::size_t>(cols), 4);
  // A column that is not right-aligned is written as text, so an entry such as 007 keeps its zeros
  // and does not become the number 7.
  for (int col = 0; col < cols; ++col) textCol[col] = !RightAligned(grid, col);
  auto write = [&](lxw_row_t row, int col, const CString& value) {
    double number = 0;
    bool grouped = false;
    int decimals = 0;
    if (value.IsEmpty()) return;
    if (!textCol[col] && ParseNumber(value, &number, &grouped, &decimals)) {
      // Beyond six decimals the six-place format is used. This limits only what is displayed; the
      // cell still receives the parsed value.
      worksheet_write_number(sheet, row, static_cast<lxw_col_t>(col), number, numbers[grouped][std::min(decimals, 6)]);
      return;
    }
    worksheet_write_string(sheet, row, static_cast<lxw_col_t>(col), value.c_str(),
                           textCol[col] ? text : (value.Find('\n') >= 0 ? wrap : nullptr));
  };
  for (std::size_t r = 0; r < table.size() && r <= LXW_ROW_MAX; ++r)
    for (int col = 0; col < cols; ++col) {
      write(static_cast<lxw_row_t>(r), col, table[r][col]);
      // Widths start at 4 and stop at 80 so that one long text cannot stretch a column without
      // limit. With the 2 added below, columns are 6 to 82 wide.
      widths[col] = std::max(widths[col], std::min(DisplayWidth(table[r][col]), 80));
    }
  for (int col = 0; col < cols; ++col)
    worksheet_set_column(sheet, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), widths[col] + 2,
                         textCol[col] ? text : nullptr);

  // Merging blanks the cells of the block and writes its text again into its first cell.
  for (int col = 0; col < cols; ++col)
    for (long row = -headRows; row < grid.GetNumberRows(); ++row) {
      CUGCell cell;
      int isStart = 0, joinCols = 0;
      long joinRows = 0;
      if (grid.GetCell(col, row, &cell) != 0 || cell.GetJoinInfo(&isStart, &joinCols, &joinRows) != 0) continue;
      // Covered cells and blocks of a single cell are skipped. The join counts are the extra
      // columns and rows after the first, so a block at column 1 with joinCols 2 covers columns 1
      // to 3.
      if (!isStart || (joinCols == 0 && joinRows == 0)) continue;
      const auto first = static_cast<lxw_row_t>(row + headRows);
      const int lastCol = std::min(col + joinCols, cols - 1);
      worksheet_merge_range(sheet, first, static_cast<lxw_col_t>(col), static_cast<lxw_row_t>(first + joinRows),
                            static_cast<lxw_col_t>(lastCol), "", textCol[col] ? text : nullptr);
      write(first, col, table[first][col]);
    }
  // Closing writes the file and also frees the workbook with its sheet and formats, so none of
  // those pointers may be used afterwards. Between workbook_new and this call there is no early
  // return, which would leak the workbook.
  const lxw_error closed = workbook_close(book);
  std::string bytes;
  const bool taken = closed == LXW_NO_ERROR && TakeFile(scratch, &bytes);
  // The scratch file is removed before the results are tested, so the failure returns below do not
  // leave it behind.
  CFile::Remove(scratch);
  if (closed != LXW_NO_ERROR) return fail(lxw_strerror(closed));
  if (!taken) return fail("The workbook cannot be read back from the temporary folder.");
  CString reason;
  if (!orvex::SaveFileReplacing(path, bytes, &reason)) return fail(reason);
  return 0;
}

// ---- print script ------------------------------------------------------------------------------------

CString SimplePrintScript(CUGCtrl& grid, const char* name) {
  const int cols = grid.GetNumberCols();
  if (cols <= 0) return CString();
  CString script = CString::Formatted("def Print%s() : \n", Identifier(name).c_str());
  script += "\tsp1.BeginPaint()\n";
  CString widths;
  for (int col = 0; col < cols; ++col) {
    const int width = grid.m_GI->m_colInfo[col].width;
    if (width <= 0) continue;
    if (!widths.IsEmpty()) widths += ",";
    widths += CString::Formatted("%d", width);
  }
  script += "\tsp1.SetTab(0, 0,\"" + widths + "\")\n";
  for (long row = -grid.GetTH_NumberRows(); row < 0; ++row)
    for (int col = 0; col < cols; ++col) {
      CUGCell cell;
      grid.GetCellIndirect(col, row, &cell);
      const char* heading = cell.GetText();
      // Heading text goes through PythonLiteral, so a quote or line break in it cannot end the
      // string early and spoil the script.
      script += CString::Formatted("\tsp1.TabItem(\"HTB\", %d, 0, %s, %d, 0, 0, 0, \"res:12\")\n", col,
                                   PythonLiteral(heading ? heading : "").c_str(), AlignmentCode(cell.GetAlignment()));
    }
  // The field names are taken from body row 0, so a grid without body rows gets no BFB lines.
  // Cells that have no field are passed over.
  for (int col = 0; col < cols && grid.GetNumberRows() > 0; ++col) {
    CUGCell cell;
    grid.GetCellIndirect(col, 0, &cell);
    IField* field = cell.GetFieldText();
    if (!field) continue;
    script += CString::Formatted("\tsp1.TabItem(\"BFB\", %d, 0, %s, %d, 0, 0, 0, \"res:0\")\n", col,
                                 PythonLiteral(field->GetFieldFullName()).c_str(), AlignmentCode(cell.GetAlignment()));
  }
  return script + "\tsp1.Redraw()";
}

// ---- report printing ---------------------------------------------------------------------------------

// A page or row height of 0, or a row higher than the room left on the grid's first page, would
// divide by zero: the grid then takes one row a page.
ReportPaging::ReportPaging(int topEdge, int height, int rowHeight) : top(topEdge), pageHeight(height) {
  if (pageHeight <= 0) return;
  // With top 1200, a page height of 1000 and a row height of 20, the grid begins on page index 1,
  // and (2000 - 1200) / 20 gives 40 rows a page.
  firstPage = top / pageHeight;
  if (rowHeight > 0) rowsPerPage = std::max(1, (pageHeight * (firstPage + 1) - top) / rowHeight);
}

int ReportPaging::MaxPage(long rows, int headRows) const {
  // The division rounds up. With 100 rows, 2 heading rows and 37 rows a page, 101 / 37 is 2, and
  // adding 1 gives 3 pages when the grid starts on the first page.
  return static_cast<int>((rows + headRows - 1) / rowsPerPage) + firstPage + 1;
}

bool ReportPaging::PageRows(int page, long rows, int headRows, bool headPane, long* startRow, long* endRow) const {
  if (page <= firstPage) return false;
  // Pages count from 1, and the heading rows take up room on the first of them. With 37 rows a
  // page, 2 heading rows and firstPage 0, page 1 covers rows -2 to 34 and page 2 starts at 35.
  const long start = static_cast<long>(page - firstPage - 1) * rowsPerPage - headRows;
  *endRow = std::min(start + rowsPerPage, rows) - 1;
  *startRow = headPane ? -headRows : start;
  return true;
}

void PrintReportCell(CUGCtrl& grid, CDC* dc, RECT* rect, int col, long row, double scale) {
  CUGCell cell;
  grid.GetCellIndirect(col, row, &cell);
  CUGCellType* type = grid.GetCellType(cell.IsPropertySet(UGCELL_CELLTYPE_SET) ? cell.GetCellType() : -1);
  const int saved = dc->SaveDC();
  // The pen grows with the scale: 8 gives a width of 4, and 1 gives 0, which GDI draws as a single
  // pixel. The cell is handed the pen's address, so the pen must exist until OnPrint returns.
  CPen pen(PS_SOLID, static_cast<int>(scale * 0.5 + 0.1), RGB(0, 0, 0));
  cell.SetBorderColor(&pen);
  type->OnPrint(dc, rect, col, row, &cell);
  // Restoring the context puts back the pen and other objects selected before, so the local pen is
  // no longer in use when it is destroyed.
  dc->RestoreDC(saved);
}

void PrintReportRows(CUGCtrl& grid, CDC* dc, POINT origin, int rightLimit, long startRow, long endRow, double scale) {
  const int cols = grid.GetNumberCols();
  // Each width is cut to a whole number on its own, and joined blocks add up these same numbers,
  // so their edges meet those of the single cells in other rows.
  auto width = [&](int col) { return static_cast<int>(grid.GetColWidth(col) * scale); };
  auto height = [&](long row) { return static_cast<int>(RowHeight(grid, row) * scale); };
  int y = origin.y;
  for (long row = startRow; row <= endRow; ++row) {
    const int h = height(row);
    if (h <= 0) continue;
    int x = origin.x;
    for (int col = 0; col < cols; ++col) {
      const int w = width(col);
      if (w <= 0) continue;
      CUGCell cell;
      int isStart = 0, joinCols = 0;
      long joinRows = 0;
      const bool joined = grid.GetCell(col, row, &cell) == 0 && cell.GetJoinInfo(&isStart, &joinCols, &joinRows) == 0;
      // The first cell of the block draws the whole area, so a covered cell only moves the
      // position along.
      if (joined && !isStart) {
        x += w;
        continue;
      }
      RECT rect{x, y, x + w, y + h};
      if (joined) {
        for (int c = col + 1; c <= std::min(col + joinCols, cols - 1); ++c) rect.right += std::max(0, width(c));
        // A block that runs past the last row of this page is cut off at endRow.
        for (long r = row + 1; r <= std::min(row + joinRows, endRow); ++r) rect.bottom += std::max(0, height(r));
      }
      // A cell that starts beyond the right limit is not drawn, and one that crosses it is
      // narrowed to fit.
      if (rect.left <= rightLimit) {
        rect.right = std::min<LONG>(rect.right, rightLimit);
        PrintReportCell(grid, dc, &rect, col, row, scale);
      }
      x += w;
    }
    y += h;
  }
}

// ---- Print Grid --------------------------------------------------------------------------------------

void BeginGridPrint(CUGCtrl& grid, CDC* dc, CPrintInfo* info) {
  grid.PrintSetOption(UG_PRINT_TOPHEADING, 1);
  CDC* screen = grid.GetDC();
  const int screenDpi = screen ? screen->GetDeviceCaps(LOGPIXELSX) : 96;
  if (screen) grid.ReleaseDC(screen);
  const int printerDpi = std::max(1, dc->GetDeviceCaps(LOGPIXELSX));
  // The PDF printer's page has no unprintable edge, which a paper printer's drawing area leaves
  // out: a quarter inch stands in for it.
  const long margin = std::max(static_cast<long>(info->m_rectDraw.left) * screenDpi / printerDpi, static_cast<long>(screenDpi / 4));
  grid.PrintSetOption(UG_PRINT_LEFTMARGIN, margin);
  grid.PrintSetOption(UG_PRINT_RIGHTMARGIN, margin);
  grid.PrintSetOption(UG_PRINT_TOPMARGIN, 80);
  grid.PrintSetOption(UG_PRINT_BOTTOMMARGIN, 45);
  grid.PrintSetOption(UG_PRINT_FRAME, 0);
  // The user data, when present, is an array of at least two ints: the first brings in the title
  // band setting, and PrintGridPage writes the bottom position of the page to the second.
  if (auto* user = static_cast<int*>(info->m_lpUserData)) grid.PrintSetOption(UG_PRINT_TITLEBAND, user[0]);
  // The options have to be set before this call, which prepares the print run and returns its page
  // count. At least one page is reported, even if the grid yields none.
  const int pages = grid.PrintInit(dc, nullptr, 0, 0, grid.GetNumberCols() - 1, grid.GetNumberRows() - 1);
  info->SetMaxPage(static_cast<UINT>(std::max(pages, 1)));
}

void PrintGridPage(CUGCtrl& grid, CDC* dc, CPrintInfo* info) {
  int bottom = 0;
  grid.PrintPage(dc, static_cast<int>(info->m_nCurPage), bottom);
  if (auto* user = static_cast<int*>(info->m_lpUserData)) user[1] = bottom;
}

BOOL PrintGrid(CUGCtrl& grid) {
  CPrintHooks hooks;
  // The hooks hold the grid by reference, so it must stay alive for as long as they can be called.
  hooks.begin = [&grid](CDC* dc, CPrintInfo* info) { BeginGridPrint(grid, dc, info); };
  hooks.print = [&grid](CDC* dc, CPrintInfo* info) { PrintGridPage(grid, dc, info); };
  const char* title = AfxGetAppName();
  hooks.docName = title && *title ? title : "Grid";
  return orvex::print::PrintDocument(hooks, grid.m_hWnd);
}

}  // namespace mirrow
