/*
 * Draws a cell's text with a small sort triangle at its right edge. OnDraw paints border and
 * background, places the arrow, strokes it in black and white, and gives the text what remains to
 * the left. Screen and paper take separate paths: the first derives the triangle from
 * m_arrowWidth, the second from fixed offsets multiplied by the print scale.
 */
#include "UGSortArrowType.h"

#include <algorithm>

#include "UGCtrl.h"

namespace {

constexpr UGID kSortArrowId = {0x45858895, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
constexpr long kAscending = 0x10;

void Segment(CDC* dc, int x, int y) { dc->LineTo(x, y); }

}  // namespace

CUGSortArrowType::CUGSortArrowType() : m_arrowWidth(::GetSystemMetrics(SM_CXVSCROLL)) {}

const UGID* CUGSortArrowType::GetUGID() { return &kSortArrowId; }

void CUGSortArrowType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  const bool paper = dc->IsPrinting();
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  const double s = paper ? m_printScale : 1.0;
  DrawBackground(dc, &inner, cell->GetBackColor(), static_cast<int>(row), col, cell, current > 0, selected > 0);
  // The direction bit counts only when the cell has its extended type set; otherwise the arrow is
  // drawn as descending.
  const bool ascending = cell->IsPropertySet(UGCELL_CELLTYPEEX_SET) && (cell->GetCellTypeEx() & kAscending);
  int left = inner.left, right = inner.right;
  const int top = inner.top, height = inner.bottom - inner.top;
  int a = right - static_cast<int>(m_arrowWidth * s);
  int k = m_arrowWidth / 4;
  if (k >= height) k = height - static_cast<int>(s);
  const int y0 = top + height / 2 - k;
  if (a < left) {
    // In a cell narrower than the arrow, the arrow starts at the left edge; the text rect below is
    // then empty and no text is drawn.
    a = left;
    right = left + m_arrowWidth;
  }
  // On paper the lines are a screen pixel wide at the scale.
  const int line = std::max(1, static_cast<int>(s));
  CPen black(PS_SOLID, line, RGB(0, 0, 0)), white(PS_SOLID, line, RGB(255, 255, 255));
  CPen* old = dc->GetCurrentPen();
  if (!paper) {
    if (ascending) {
      // LineTo goes on from the last point, so the pen can change between sides without breaking
      // the triangle. Here the base and right side are white and the left side is black.
      dc->SelectStockObject(WHITE_PEN);
      dc->MoveTo(a + k, y0 + 2 * k);
      Segment(dc, right - k, y0 + 2 * k);
      Segment(dc, a + 2 * k, y0);
      dc->SelectStockObject(BLACK_PEN);
      Segment(dc, a + k, y0 + 2 * k);
    } else {
      dc->SelectStockObject(BLACK_PEN);
      dc->MoveTo(right - k, y0);
      Segment(dc, a + k, y0);
      Segment(dc, a + 2 * k, y0 + 2 * k);
      dc->SelectStockObject(WHITE_PEN);
      Segment(dc, right - k, y0);
    }
  } else {
    const int m = height / 2;
    // With s = 2.5, n(12) is 30 and n(-4) is -10, so subtracting n(-4) puts a point 10 below the
    // middle.
    auto n = [s](double x) { return static_cast<int>(x * s); };
    if (ascending) {
      dc->SelectObject(&black);
      dc->MoveTo(right - n(8), top + m - n(4));
      Segment(dc, right - n(12), top + m - n(-4));
      dc->SelectObject(&white);
      Segment(dc, right - n(4), top + m - n(-4));
      Segment(dc, right - n(8), top + m - n(4));
    } else {
      dc->SelectObject(&black);
      dc->MoveTo(right - n(4), top + m - n(4));
      Segment(dc, right - n(12), top + m - n(4));
      Segment(dc, right - n(8), top + m - n(-4));
      dc->SelectObject(&white);
      Segment(dc, right - n(4), top + m - n(4));
    }
  }
  // Must come before black and white are destroyed on return, since a GDI pen may not be deleted
  // while selected.
  dc->SelectObject(old);
  RECT text{left, inner.top, a, inner.bottom};
  if (text.right > text.left) DrawText(dc, &text, 0, col, row, cell, selected, current);
}

void CUGSortArrowType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CUGCellType::GetBestSize(dc, size, cell);
  size->cx += m_arrowWidth;
}
