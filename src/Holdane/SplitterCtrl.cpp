/*
 * Gives the splitter its standard look and measures by acting as the layout and draw manager of
 * its own base class. The base asks it for bar and border sizes while laying out the cells, then
 * on each paint has it fill the bars and, last of all, add the edge lines, which follow the cell
 * rectangles of that layout. Tracking bars are drawn by inverting pixels, so drawing one twice in
 * the same place removes it.
 */
#include "SplitterCtrl.h"

IMPLEMENT_DYNCREATE(SplitterCtrl, SplitterCtrlBase)

namespace {

// The 50 % grey checker the tracking bar is inverted with.
HBRUSH HalftoneBrush() {
  // Made on the first call and kept for the life of the process. The brush has its own copy of the
  // pattern, so the bitmap can go at once.
  static HBRUSH brush = [] {
    static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, pattern);
    HBRUSH made = bitmap ? ::CreatePatternBrush(bitmap) : nullptr;
    if (bitmap) ::DeleteObject(bitmap);
    return made;
  }();
  return brush;
}

void Invert(CDC* dc, const CRect& r) {
  if (r.IsRectEmpty()) return;
  HGDIOBJ old = ::SelectObject(dc->GetSafeHdc(), HalftoneBrush());
  dc->PatBlt(r.left, r.top, r.Width(), r.Height(), PATINVERT);
  ::SelectObject(dc->GetSafeHdc(), old);
}

// A tracking bar is drawn one pixel in from both of its long sides.
CRect Narrowed(const CRect* r, bool rowBar) {
  if (!r) return CRect();
  CRect out = *r;
  if (rowBar) out.DeflateRect(0, 1);
  else out.DeflateRect(1, 0);
  return out;
}

}  // namespace

SplitterCtrl::SplitterCtrl() {
  SetRecalcManager(this);
  SetDrawManager(this);
}

SplitterCtrl::~SplitterCtrl() = default;

// The 2 extra pixels hold the edge lines DrawEnd draws on either side of a bar: a default of 4
// gives a bar of 6.
int SplitterCtrl::GetSplitterWidth(ISplitterCtrlRecalc* base) { return base->GetSplitterWidth(nullptr) + 2; }
int SplitterCtrl::GetSplitterHeight(ISplitterCtrlRecalc* base) { return base->GetSplitterHeight(nullptr) + 2; }
int SplitterCtrl::GetBorderWidth(ISplitterCtrlRecalc* base) { return base->GetBorderWidth(nullptr); }

COLORREF SplitterCtrl::GetSplitterColor() { return ::GetSysColor(COLOR_WINDOW); }
COLORREF SplitterCtrl::GetInnerBorderColor() { return ::GetSysColor(COLOR_BTNSHADOW); }
COLORREF SplitterCtrl::GetOuterBorderColor() { return ::GetSysColor(COLOR_BTNSHADOW); }

void SplitterCtrl::DrawSplitter(CDC* dc, bool, int, const CRect* bar) {
  if (dc && bar) dc->FillSolidRect(bar, GetSplitterColor());
}

void SplitterCtrl::DrawDragRect(CDC* dc, bool rowBar, bool first, const CRect* last, const CRect* now) {
  if (!dc) return;
  if (!first) Invert(dc, Narrowed(last, rowBar));
  Invert(dc, Narrowed(now, rowBar));
}

void SplitterCtrl::DrawBorder(CDC* dc, const CRect* window) {
  if (dc && window) dc->Draw3dRect(window, GetOuterBorderColor(), GetOuterBorderColor());
}

void SplitterCtrl::DrawEnd(CDC* dc) {
  if (!dc || m_nRows == 0 || m_nColumns == 0) return;
  CPen pen(PS_SOLID, 1, GetInnerBorderColor());
  CPen* oldPen = dc->SelectObject(&pen);
  const bool fromTop = GetSnapMode() == SPLITTERCTRL_SNAP_LEFT_TOP || GetSnapMode() == SPLITTERCTRL_SNAP_RIGHT_TOP;
  const bool fromLeft = GetSnapMode() == SPLITTERCTRL_SNAP_LEFT_TOP || GetSnapMode() == SPLITTERCTRL_SNAP_LEFT_BOTTOM;
  auto line = [dc](int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
  };
  for (int r = 0; r < m_nRows; ++r)
    for (int c = 0; c < m_nColumns; ++c) {
      const RECT& cell = m_cells[r][c].rc;
      // An edge faces a bar when a neighbouring cell lies on that side.
      const bool firstRow = r == 0;
      const bool lastRow = r == m_nRows - 1;
      const bool firstColumn = c == 0;
      const bool lastColumn = c == m_nColumns - 1;
      // Rows count from the anchored edge. With three rows anchored at the bottom, row 0 is the
      // lowest, so its top faces a bar and its bottom does not.
      const bool topFaces = fromTop ? !firstRow : !lastRow;
      const bool bottomFaces = fromTop ? !lastRow : !firstRow;
      const bool leftFaces = fromLeft ? !firstColumn : !lastColumn;
      const bool rightFaces = fromLeft ? !lastColumn : !firstColumn;
      if (topFaces) line(cell.left - 1, cell.top - 1, cell.right, cell.top - 1);
      if (bottomFaces) line(cell.left - 1, cell.bottom, cell.right, cell.bottom);
      if (leftFaces) line(cell.left - 1, cell.top - 1, cell.left - 1, cell.bottom);
      // LineTo leaves out its end point, so the + 1 is what closes the bottom right corner.
      if (rightFaces) line(cell.right, cell.top - 1, cell.right, cell.bottom + 1);
    }
  dc->SelectObject(oldPen);
}
