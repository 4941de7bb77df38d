/*
 * Prints a range of grid cells on as many sheets as it needs. PrintInit turns the stored margins
 * and percentage into printer units, cuts the columns and the rows into spans and keeps one page
 * for each pair of spans. PrintPage finds such a page by its number, places its columns and rows
 * and has the cell types paint them. It works with the scales and converted margins that PrintInit
 * left in the members, so PrintInit must run first, and again before a changed margin or scale
 * shows on paper. The CUGCtrl methods at the end only pass calls on.
 */
#include "UGPrint.h"

#include <algorithm>

#include "UGCtrl.h"

namespace {

constexpr int kScreenDpi = 96;

// Falls back to 96 when there is no screen DC or the device reports nothing, so PrintInit can
// divide by the result.
int ScreenDpi(HWND window, int cap) {
  HDC screen = ::GetDC(window);
  const int dpi = screen ? ::GetDeviceCaps(screen, cap) : 0;
  if (screen) ::ReleaseDC(window, screen);
  return dpi > 0 ? dpi : kScreenDpi;
}

}  // namespace

// Only stores the value. Margins and the title band are screen pixels here and become printer
// units in PrintInit. An unknown code changes nothing and still returns 0, while PrintGetOption
// answers 1 for it.
int CUGPrint::PrintSetOption(int code, long value) {
  switch (code) {
    case UG_PRINT_TOPHEADING: m_printTopHdg = value ? 1 : 0; break;
    case UG_PRINT_SIDEHEADING: m_printSideHdg = value ? 1 : 0; break;
    case UG_PRINT_LEFTMARGIN: m_leftMargin = static_cast<int>(value); break;
    case UG_PRINT_TOPMARGIN: m_topMargin = static_cast<int>(value); break;
    case UG_PRINT_RIGHTMARGIN: m_rightMargin = static_cast<int>(value); break;
    case UG_PRINT_BOTTOMMARGIN: m_bottomMargin = static_cast<int>(value); break;
    case UG_PRINT_FRAME: m_frame = value ? 1 : 0; break;
    case UG_PRINT_TITLEBAND: m_titleBand = static_cast<int>(value); break;
    default: break;
  }
  return 0;
}

// The value pointer may be null, in which case the return code just tells whether the option
// exists.
int CUGPrint::PrintGetOption(int code, long* value) const {
  long v = 0;
  switch (code) {
    case UG_PRINT_TOPHEADING: v = m_printTopHdg; break;
    case UG_PRINT_SIDEHEADING: v = m_printSideHdg; break;
    case UG_PRINT_LEFTMARGIN: v = m_leftMargin; break;
    case UG_PRINT_TOPMARGIN: v = m_topMargin; break;
    case UG_PRINT_RIGHTMARGIN: v = m_rightMargin; break;
    case UG_PRINT_BOTTOMMARGIN: v = m_bottomMargin; break;
    case UG_PRINT_FRAME: v = m_frame; break;
    case UG_PRINT_TITLEBAND: v = m_titleBand; break;
    default:
      if (value) *value = 0;
      return 1;
  }
  if (value) *value = v;
  return 0;
}

// Zero or a negative percentage is a valid setting: PrintInit then works out a scale that fits the
// range to one page across.
int CUGPrint::PrintSetScale(int percent) {
  m_scale = percent;
  return 0;
}

// Fills pages greedily. Each page begins with `start` already used (the repeated headings), and
// the first one also with `firstExtra`. With start 20, limit 100 and sizes 50, 40, 30 the first
// item brings the page to 70, the second would make it 110 and so opens a new page, where 20 + 40
// + 30 = 90 fits: the spans are item 0 and items 1 to 2.
template <typename Size>
std::vector<CUGPrint::Span> CUGPrint::Divide(long from, long to, int start, int firstExtra, int limit, Size size) {
  std::vector<Span> spans;
  long first = from;
  long used = start + firstExtra;
  for (long i = from; i <= to; ++i) {
    const int s = size(i);
    // Without `i > first` an item too big for a fresh page would push an empty span before itself.
    if (used + s > limit && i > first) {
      spans.push_back({first, i - 1});
      first = i;
      used = start;
    }
    used += s;
    // Too wide (or high) for any page: it gets one of its own instead of moving on for ever.
    if (used > limit) {
      // Here `first` always equals `i`, because the check above has already closed the span of any
      // earlier items.
      spans.push_back({first, i});
      first = i + 1;
      used = start;
    }
  }
  // After an oversized last item `first` is past `to`, and no empty span may follow.
  if (first <= to) spans.push_back({first, to});
  return spans;
}

// Returns the number of pages, or 0 without a DC, a control or a cell left after clamping the
// range to the grid. The old pages are dropped before those checks, so a failed call leaves none
// for PrintPage to find.
int CUGPrint::PrintInit(CDC* dc, CPrintDialog*, int startCol, long startRow, int endCol, long endRow) {
  m_pages.clear();
  m_pagesAcross = m_pagesDown = 0;
  if (!dc || !m_ctrl) return 0;
  CUGGridInfo* gi = m_ctrl->m_GI;
  startCol = std::max(startCol, 0);
  startRow = std::max(startRow, 0L);
  endCol = std::min(endCol, gi->m_numberCols - 1);
  endRow = std::min(endRow, gi->m_numberRows - 1);
  if (startCol > endCol || startRow > endRow) return 0;
  m_rangeStartRow = startRow;

  // Printer dots per screen pixel: 600 dpi on paper against 96 on screen gives 6.25, so an 80
  // pixel column becomes 500 dots.
  m_vScale = static_cast<float>(dc->GetDeviceCaps(LOGPIXELSY)) / ScreenDpi(m_ctrl->m_hWnd, LOGPIXELSY);
  m_hScale = static_cast<float>(dc->GetDeviceCaps(LOGPIXELSX)) / ScreenDpi(m_ctrl->m_hWnd, LOGPIXELSX);
  // Margins and title band are converted before the percentage goes into the scales, so they keep
  // their size on paper whatever the print scale.
  m_pLeftMargin = static_cast<int>(m_leftMargin * m_hScale);
  m_pRightMargin = static_cast<int>(m_rightMargin * m_hScale);
  m_pTopMargin = static_cast<int>(m_topMargin * m_vScale);
  m_pTitleBand = static_cast<int>(m_titleBand * m_vScale);
  m_pageWidth = dc->GetDeviceCaps(HORZRES);
  m_pageHeight = dc->GetDeviceCaps(VERTRES);
  // The usable area is counted in screen pixels, the unit of the column widths and row heights it
  // is compared with.
  double usableWidth = static_cast<int>(m_pageWidth / m_hScale - m_leftMargin - m_rightMargin);
  double usableHeight = static_cast<int>(m_pageHeight / m_vScale - m_topMargin - m_bottomMargin);

  int sideWidth = 0, topHeight = 0;
  if (m_printSideHdg)
    for (int c = -gi->m_numberSideHdgCols; c < 0; ++c) sideWidth += m_ctrl->GetSH_ColWidth(c);
  if (m_printTopHdg)
    for (int r = -gi->m_numberTopHdgRows; r < 0; ++r) topHeight += m_ctrl->GetTH_RowHeight(r);

  // Fitting counts the side heading too, which every page repeats: the range then takes one
  // page across. Columns that are all hidden leave the scale at 1.
  double s = m_scale / 100.0;
  if (m_scale <= 0) {
    long sum = sideWidth;
    for (int c = startCol; c <= endCol; ++c) sum += m_ctrl->GetColWidth(c);
    // Fitting only shrinks: 1000 pixels of columns on 700 usable ones give 0.7, while a narrow
    // range stays at 1.
    s = sum > 0 ? std::min(1.0, usableWidth / sum) : 1.0;
  }
  // Margins that use up the whole paper would make the fitted scale zero or negative, and it is a
  // divisor below.
  if (s <= 0) s = 1.0;
  m_vScale = static_cast<float>(m_vScale * s);
  m_hScale = static_cast<float>(m_hScale * s);
  // Smaller cells mean more of them on a page: at a scale of 0.5, 700 usable pixels hold 1400
  // pixels of columns.
  usableWidth /= s;
  usableHeight /= s;

  // A grid narrower than the paper is widened to fill it.
  long allWidth = sideWidth;
  for (int c = 0; c < gi->m_numberCols; ++c) allWidth += m_ctrl->GetColWidth(c);
  const double printable = m_pageWidth - m_pLeftMargin - m_pRightMargin;
  // The sum covers every column of the grid, not just the printed range, and only the horizontal
  // scale changes. With 4000 printable dots, a scale of 5 and 400 pixels of columns, 400 is below
  // 800 and the scale becomes 10.
  if (allWidth > 0 && allWidth < printable / m_hScale) m_hScale = static_cast<float>(printable / allWidth);

  const auto across = Divide(startCol, endCol, sideWidth, 0, static_cast<int>(usableWidth),
                             [this](long c) { return m_ctrl->GetColWidth(static_cast<int>(c)); });
  // The band does not shrink with the cells, but the limit was divided by `s`, so the band must be
  // too: 50 pixels at 0.5 count as 100.
  const auto down = Divide(startRow, endRow, topHeight, static_cast<int>(m_titleBand / s),
                           static_cast<int>(usableHeight), [this](long r) { return m_ctrl->GetRowHeight(r); });
  m_pagesAcross = static_cast<int>(across.size());
  m_pagesDown = static_cast<int>(down.size());
  // Pages are numbered across first, then down: with two across, the second row span starts at
  // page 3.
  for (int d = 0; d < m_pagesDown; ++d)
    for (int a = 0; a < m_pagesAcross; ++a) AddPage(a + 1 + d * m_pagesAcross, across[a], down[d]);
  return m_pagesAcross * m_pagesDown;
}

void CUGPrint::AddPage(int number, const Span& cols, const Span& rows) {
  m_pages.push_back({number, static_cast<int>(cols.first), static_cast<int>(cols.last), rows.first, rows.last});
}

// The pointer leads into m_pages and is good only until PrintInit clears the list.
const CUGPrint::Page* CUGPrint::FindPage(int number) const {
  for (const Page& page : m_pages)
    if (page.number == number) return &page;
  return nullptr;
}

// Each column is rounded down by itself and PrintPage adds up the rounded widths, so neighbouring
// cells share an edge without gaps.
int CUGPrint::ScaledWidth(int col) const {
  return static_cast<int>((col < 0 ? m_ctrl->GetSH_ColWidth(col) : m_ctrl->GetColWidth(col)) * m_hScale);
}

int CUGPrint::ScaledHeight(long row) const {
  return static_cast<int>((row < 0 ? m_ctrl->GetTH_RowHeight(static_cast<int>(row)) : m_ctrl->GetRowHeight(row)) *
                          m_vScale);
}

// Gives 1 and a bottom of 0 for an unknown page or no DC. Otherwise `bottom` is the y just below
// the last printed row.
int CUGPrint::PrintPage(CDC* dc, int number, int& bottom) {
  bottom = 0;
  const Page* page = FindPage(number);
  if (!page || !dc) return 1;
  CUGGridInfo* gi = m_ctrl->m_GI;
  const int left = m_pLeftMargin;
  // Every page that begins with the range's first row leaves room for the title band, not just
  // page 1.
  const int top = m_pTopMargin + (page->startRow == m_rangeStartRow ? m_pTitleBand : 0);

  m_colExtents.clear();
  int x = left;
  auto addCol = [&](int col) {
    const int w = ScaledWidth(col);
    m_colExtents.push_back({col, x, x + w});
    x += w;
  };
  if (m_printSideHdg)
    for (int c = -gi->m_numberSideHdgCols; c < 0; ++c) addCol(c);
  for (int c = page->startCol; c <= page->endCol; ++c) addCol(c);

  std::vector<std::pair<long, int>> rows;  // row, top y
  int y = top;
  auto addRow = [&](long row) {
    const int h = ScaledHeight(row);
    // Hidden rows are left out of the list, whereas hidden columns stay in m_colExtents with equal
    // edges and have to be skipped wherever it is read.
    if (h <= 0) return;
    rows.emplace_back(row, y);
    y += h;
  };
  if (m_printTopHdg)
    for (long r = -gi->m_numberTopHdgRows; r < 0; ++r) addRow(r);
  for (long r = page->startRow; r <= page->endRow; ++r) addRow(r);

  m_printing = page;
  bool cornerDone = false;
  for (const auto& [row, rowTop] : rows) {
    const int h = ScaledHeight(row);
    for (const ColExtent& e : m_colExtents) {
      if (e.right <= e.left) continue;
      // The cells where side and top headings cross print as one: the first visible one triggers
      // the corner and the others are passed over.
      if (e.col < 0 && row < 0) {
        if (!cornerDone) PrintCorner(dc, left, top);
        cornerDone = true;
        continue;
      }
      PrintCell(dc, e.col, row, RECT{e.left, rowTop, e.right, rowTop + h}, rows);
    }
  }
  m_printing = nullptr;
  if (m_frame && x > left && y > top) {
    // Draws the left edge upwards and then the top edge; the other two sides get no line here.
    dc->MoveTo(left, y - 1);
    dc->LineTo(left, top);
    dc->LineTo(x - 1, top);
  }
  bottom = y;
  return 0;
}

void CUGPrint::PrintCorner(CDC* dc, int left, int top) {
  int width = 0, height = 0;
  for (const ColExtent& e : m_colExtents)
    if (e.col < 0) width += e.right - e.left;
  for (long r = -m_ctrl->m_GI->m_numberTopHdgRows; r < 0; ++r) height += ScaledHeight(r);
  CUGCell cell;
  m_ctrl->GetCellIndirect(-1, -1, &cell);
  RECT rect{left, top, left + width, top + height - 1};
  Print(dc, -1, -1, &cell, rect);
}

void CUGPrint::Print(CDC* dc, int col, long row, CUGCell* cell, RECT rect) {
  CUGCellType* type = m_ctrl->GetCellType(cell->IsPropertySet(UGCELL_CELLTYPE_SET) ? cell->GetCellType() : -1);
  // Fonts, colours and clipping that a cell type sets while printing must not reach the next cell.
  const int saved = dc->SaveDC();
  type->OnPrint(dc, &rect, col, row, cell);
  dc->RestoreDC(saved);
}

// A cell outside any join prints in its own rectangle. For a joined one the rectangle is stretched
// over the columns and rows of the block that this page holds.
void CUGPrint::PrintCell(CDC* dc, int col, long row, RECT rect, const std::vector<std::pair<long, int>>& rows) {
  CUGCell cell;
  m_ctrl->GetCellIndirect(col, row, &cell);
  int isStart = 0, joinCols = 0;
  long joinRows = 0;
  if (!m_ctrl->m_GI->m_enableJoins || cell.GetJoinInfo(&isStart, &joinCols, &joinRows) != 0) {
    Print(dc, col, row, &cell, rect);
    return;
  }
  int startCol = col, endCol = col;
  long startRow = row, endRow = row;
  if (m_ctrl->GetJoinRange(&startCol, &startRow, &endCol, &endRow) != 0) {
    Print(dc, col, row, &cell, rect);
    return;
  }
  // The block's first cell on this page stands for its start: only it prints, over the part of
  // the block the page holds, with the start cell's contents.
  const ColExtent* firstCol = nullptr;
  for (const ColExtent& e : m_colExtents)
    if (e.col >= startCol && e.col <= endCol && e.right > e.left) {
      if (!firstCol) firstCol = &e;
      rect.right = e.right;
    }
  const std::pair<long, int>* firstRow = nullptr;
  int printedRows = 0;
  for (const auto& r : rows)
    if (r.first >= startRow && r.first <= endRow) {
      if (!firstRow) firstRow = &r;
      rect.bottom = r.second + ScaledHeight(r.first);
      ++printedRows;
    }
  // The other cells of the block print nothing, or they would paint over it. A block continued
  // from an earlier page is printed again by its first visible cell here.
  if (!firstCol || !firstRow || firstCol->col != col || firstRow->first != row) return;
  int printedCols = 0;
  for (const ColExtent& e : m_colExtents) printedCols += e.col >= startCol && e.col <= endCol && e.right > e.left;
  CUGCell start;
  m_ctrl->GetCellIndirect(startCol, startRow, &start);
  // The join is cut to this page, counting what lies beyond the first cell: three visible columns
  // and two rows give 2 and 1.
  start.SetJoinInfo(1, printedCols - 1, printedRows - 1);
  Print(dc, startCol, startRow, &start, rect);
}

// ---- the engine forwards its printing here ----------------------------------------------------------

int CUGCtrl::PrintInit(CDC* dc, CPrintDialog* dialog, int startCol, long startRow, int endCol, long endRow) {
  return m_CUGPrint->PrintInit(dc, dialog, startCol, startRow, endCol, endRow);
}
int CUGCtrl::PrintPage(CDC* dc, int page, int& bottom) { return m_CUGPrint->PrintPage(dc, page, bottom); }
int CUGCtrl::PrintSetMargin(int which, int size) { return m_CUGPrint->PrintSetMargin(which, size); }
int CUGCtrl::PrintSetScale(int percent) { return m_CUGPrint->PrintSetScale(percent); }
int CUGCtrl::PrintSetOption(int option, long value) { return m_CUGPrint->PrintSetOption(option, value); }
int CUGCtrl::PrintGetOption(int option, long* value) { return m_CUGPrint->PrintGetOption(option, value); }
