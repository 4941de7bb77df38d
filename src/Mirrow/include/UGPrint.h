// CUGPrint: prints a range of the grid onto printer pages. PrintInit divides the range into pages
// (across first, then down) at a scale that maps grid pixels to printer dots; PrintPage draws one
// page, every cell through its cell type's OnPrint, with the top heading rows and side heading
// columns repeated on each page when asked and joined blocks cut at the page's edges.
#pragma once

#include <utility>
#include <vector>

#include "platform/dc.h"

class CUGCtrl;
class CUGCell;
class CPrintDialog;

// Option codes of PrintSetOption and PrintGetOption (PrintSetMargin takes the margin codes).
#define UG_PRINT_TOPHEADING 1
#define UG_PRINT_SIDEHEADING 2
#define UG_PRINT_LEFTMARGIN 3
#define UG_PRINT_TOPMARGIN 4
#define UG_PRINT_RIGHTMARGIN 5
#define UG_PRINT_BOTTOMMARGIN 6
#define UG_PRINT_FRAME 10
#define UG_PRINT_TITLEBAND 11

class CUGPrint {
 public:
  struct Page {
    int number;
    int startCol, endCol;
    long startRow, endRow;
  };
  // Left and right x of a printed column on the page being printed, in printer dots.
  struct ColExtent {
    int col;
    int left, right;
  };

  explicit CUGPrint(CUGCtrl* ctrl) : m_ctrl(ctrl) {}

  // Codes outside the table change nothing; 0.
  int PrintSetOption(int code, long value);
  // 0 and the value; 1 and 0 for a code outside the table.
  int PrintGetOption(int code, long* value) const;
  int PrintSetMargin(int code, int value) { return PrintSetOption(code, value); }
  // Percent; 0 or less fits the range's width to the page without enlarging it.
  int PrintSetScale(int percent);
  // The number of pages the range takes (pages across times pages down).
  int PrintInit(CDC* dc, CPrintDialog* dialog, int startCol, long startRow, int endCol, long endRow);
  // Prints one page: 0 and the y just below its last row in `bottom`; 1 (bottom 0) for a page
  // number PrintInit did not make.
  int PrintPage(CDC* dc, int page, int& bottom);

  const std::vector<Page>& GetPages() const { return m_pages; }
  // The page PrintPage is printing, null between pages: its last column and row are closed by
  // the lines the grid's last ones get, so that a page cut from a wider grid has its right and
  // bottom edges.
  const Page* GetPrintingPage() const { return m_printing; }
  int GetPagesAcross() const { return m_pagesAcross; }
  int GetPagesDown() const { return m_pagesDown; }

  // Printer dots per grid pixel; the cell types' paper drawing reads them.
  float m_vScale = 1.0f;
  float m_hScale = 1.0f;
  int m_printSideHdg = 0;
  std::vector<ColExtent> m_colExtents;

 private:
  struct Span {
    long first, last;
  };
  // The range's columns (or rows) cut into spans that each fit `limit`; `start` is the space
  // taken before the first one on every page, `firstExtra` the space taken only on the first.
  template <typename Size>
  static std::vector<Span> Divide(long from, long to, int start, int firstExtra, int limit, Size size);
  void AddPage(int number, const Span& cols, const Span& rows);
  const Page* FindPage(int number) const;
  // `rows`: the rows printed on the page with their top y.
  void PrintCell(CDC* dc, int col, long row, RECT rect, const std::vector<std::pair<long, int>>& rows);
  void PrintCorner(CDC* dc, int left, int top);
  void Print(CDC* dc, int col, long row, CUGCell* cell, RECT rect);
  int ScaledWidth(int col) const;
  int ScaledHeight(long row) const;

  CUGCtrl* m_ctrl;
  std::vector<Page> m_pages;
  const Page* m_printing = nullptr;
  int m_pagesAcross = 0;
  int m_pagesDown = 0;
  long m_rangeStartRow = 0;
  // In printer dots, from PrintInit.
  int m_pLeftMargin = 0, m_pTopMargin = 0, m_pRightMargin = 0;
  int m_pTitleBand = 0;
  int m_pageWidth = 0, m_pageHeight = 0;
  // In screen pixels, as set.
  int m_leftMargin = 25, m_topMargin = 25, m_rightMargin = 25, m_bottomMargin = 25;
  int m_titleBand = 0;
  int m_frame = 1;
  int m_printTopHdg = 0;
  int m_scale = 100;
};
