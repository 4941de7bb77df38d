/*
 * Draws a pie chart from a block of grid cells named in the cell's own text, or a legend entry
 * made of a colour swatch and text. OnDraw picks between the two by the kLegend bit. For a chart,
 * OnDrawChartData reads the block with ParseBlock, takes each cell's number as a value and its
 * highlight background as the slice colour, and hands whole-degree angles to DrawPieSlice. Pixel
 * sizes are scaled when printing.
 */
#include "UGPieChartType.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGXPThemes.h"

namespace {

constexpr UGID kPieId = {0x4585888B, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
// Bits of the extended cell type. kWideSeparation has an effect only while the set separation is
// 0, and kSwatchLeft moves the swatch from the right side to the left.
constexpr long kWideSeparation = 0x10, kLegend = 0x40, kSwatchLeft = 0x80;
constexpr double kRadians = -3.14159 / 180;  // y grows downwards

}  // namespace

// The text names a block of cells: it is never shown, so it never runs into a neighbour.
CUGPieChartType::CUGPieChartType() : m_swatchWidth(::GetSystemMetrics(SM_CXVSCROLL)) { m_canOverLap = 0; }

const UGID* CUGPieChartType::GetUGID() { return &kPieId; }

// Accepts 0 to 64 pixels; other values return 1 and keep the old setting.
int CUGPieChartType::SetSeparation(int separation) {
  if (separation < 0 || separation > 64) return 1;
  m_separation = separation;
  return 0;
}

// Expects first column, first row, last column and last row, each closed by a newline, the last
// one too: "1\n0\n1\n4\n" is column 1, rows 0 to 4. The outputs are written only once all four are
// read, and a reversed block returns false.
bool CUGPieChartType::ParseBlock(const char* text, int* firstCol, long* firstRow, int* lastCol, long* lastRow) {
  long values[4];
  const char* p = text ? text : "";
  for (long& value : values) {
    const char* end = std::strchr(p, '\n');
    if (!end) return false;
    char* stop = nullptr;
    value = std::strtol(p, &stop, 10);
    if (stop == p) return false;
    p = end + 1;
  }
  *firstCol = static_cast<int>(values[0]);
  *firstRow = values[1];
  *lastCol = static_cast<int>(values[2]);
  *lastRow = values[3];
  return *lastCol >= *firstCol && *lastRow >= *firstRow;
}

void CUGPieChartType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  if (cell->GetCellTypeEx() & kLegend) {
    DrawSwatch(dc, rect, cell, selected, current);
    return;
  }
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  const int state = UGXPThemes::GetState(selected > 0, current > 0);
  HWND window = mirrow::GridWindow(m_ctrl);
  // The plain fill is used both when themes are off and when the themed drawing fails.
  if (!(Themed() && UGXPThemes::DrawBackground(window, dc->GetSafeHdc(), cell->GetXPStyle(), state, &inner, &inner)))
    dc->FillSolidRect(&inner, mirrow::Marked(m_ctrl, selected, current) ? cell->GetHBackColor() : cell->GetBackColor());
  OnDrawChartData(dc, &inner, cell, selected, current);
}

void CUGPieChartType::OnDrawChartData(CDC* dc, RECT* rect, CUGCell* cell, int, int) {
  int firstCol = 0, lastCol = 0;
  long firstRow = 0, lastRow = 0;
  if (!m_ctrl || !ParseBlock(cell->GetText(), &firstCol, &firstRow, &lastCol, &lastRow)) return;
  // Only cells of the grid count; a block reaching past it is cut to it.
  firstCol = std::max(firstCol, 0);
  firstRow = std::max(firstRow, 0L);
  lastCol = std::min(lastCol, m_ctrl->GetNumberCols() - 1);
  lastRow = std::min(lastRow, m_ctrl->GetNumberRows() - 1);
  struct Slice {
    double value;
    COLORREF color;
  };
  std::vector<Slice> slices;
  double sum = 0;
  CUGCell source;
  for (int c = firstCol; c <= lastCol; ++c)
    for (long r = firstRow; r <= lastRow; ++r) {
      // One cell object serves the whole loop, so it is emptied before each read.
      source.ClearAll();
      m_ctrl->GetCellIndirect(c, r, &source);
      const double value = source.GetNumber();
      slices.push_back({value, source.GetHBackColor()});
      if (value > 0) sum += value;
    }
  // Also ends here when cutting the block to the grid left no cells, and keeps 360 / sum from
  // dividing by zero.
  if (!(sum > 0)) return;
  // The gaps are screen pixels, at the print scale on paper.
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  const int separation =
      mirrow::Scaled(m_separation == 0 && (cell->GetCellTypeEx() & kWideSeparation) ? 2 : m_separation, scale);
  // Leaves a rim around the pie so that slices pushed outwards stay inside the cell.
  const int margin = separation + mirrow::Scaled(2, scale);
  RECT pie = *rect;
  InflateRect(&pie, -margin, -margin);
  // An area of 100 by 60 gives a side of 60, moved 20 to the right to stay centred.
  if (m_squarePie) {
    const int side = std::min(pie.right - pie.left, pie.bottom - pie.top);
    pie.left += (pie.right - pie.left - side) / 2;
    pie.top += (pie.bottom - pie.top - side) / 2;
    pie.right = pie.left + side;
    pie.bottom = pie.top + side;
  }
  if (pie.right - pie.left < 2 || pie.bottom - pie.top < 2) return;
  const double factor = 360 / sum;
  // Ends up just behind the last positive value. That slice runs to 360 and takes up what
  // truncation lost: seven equal values get 51 degrees each for the first six, which end at 306,
  // and the last gets 54.
  std::size_t last = slices.size();
  while (last > 0 && !(slices[last - 1].value > 0)) --last;
  const int away = separation + std::max(1, mirrow::Scaled(1, scale));
  int start = 0;
  for (std::size_t i = 0; i < last; ++i) {
    if (!(slices[i].value > 0)) continue;
    const int end = i + 1 == last ? 360 : start + static_cast<int>(factor * slices[i].value);
    // A slice that truncates to no degrees is skipped, since Pie draws the whole ellipse when both
    // radials coincide.
    if (end > start) DrawPieSlice(dc, pie, start, end, separation, slices[i].color, away);
    start = std::max(start, end);
  }
}

void CUGPieChartType::DrawPieSlice(CDC* dc, const RECT& rect, int start, int end, int separation, COLORREF color,
                                   int away) {
  RECT box = rect;
  if (separation > 0) {
    // The slice is moved along its middle angle, which opens even gaps between neighbours.
    const double middle = (start + end) / 2.0 * kRadians;
    OffsetRect(&box, static_cast<int>(away * std::cos(middle)), static_cast<int>(away * std::sin(middle)));
  }
  const int width = box.right - box.left, height = box.bottom - box.top;
  const int cx = box.left + width / 2, cy = box.top + height / 2;
  // Uses the full width and height rather than half, so the point lies outside the ellipse; Pie
  // needs only its direction from the centre.
  auto radial = [&](int degrees) {
    const double a = degrees * kRadians;
    return POINT{cx + static_cast<int>(width * std::cos(a)), cy + static_cast<int>(height * std::sin(a))};
  };
  CBrush brush(color);
  CBrush* old = dc->SelectObject(&brush);
  // Pie draws counterclockwise by default, the way angles grow with the negative kRadians. Angles
  // 0 and 360 point the same way, so a single slice fills the ellipse.
  dc->Pie(&box, radial(start), radial(end));
  dc->SelectObject(old);
}

void CUGPieChartType::DrawSwatch(CDC* dc, RECT* rect, CUGCell* cell, int selected, int current) {
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  const int cellWidth = rect->right - rect->left, cellHeight = rect->bottom - rect->top;
  // In a cell narrower than the swatch, the swatch takes the full width and no text is drawn.
  const int side = std::min(mirrow::Scaled(m_swatchWidth, scale), cellWidth);
  const bool left = cell->GetCellTypeEx() & kSwatchLeft;
  RECT square{left ? rect->left : rect->right - side, rect->top, left ? rect->left + side : rect->right, rect->bottom};
  dc->FillSolidRect(&square, cell->GetBackColor());
  // Centres the coloured box: a cell 20 high with a side of 17 gives dy 2 on screen, so the box
  // covers heights 2 to 18.
  const int dy = std::max(0, (cellHeight - side) / 2 + mirrow::Scaled(1, scale));
  const int dx = mirrow::Scaled(2, scale);
  const RECT box{square.left + dx, square.top + dy, square.right - dx, square.bottom - dy};
  if (box.right > box.left && box.bottom > box.top) dc->FillSolidRect(&box, cell->GetHBackColor());
  RECT text = *rect;
  if (left)
    text.left = square.right;
  else
    text.right = square.left;
  RECT inner = text;
  DrawCellBorder(dc, &text, &inner, 0, 0, cell);
  if (inner.right > inner.left) DrawText(dc, &inner, 0, 0, 0, cell, selected, current);
}

// Keeps the editor off the swatch, on the side the current cell's type names. The width is not
// scaled, as editing happens on screen.
int CUGPieChartType::GetEditArea(RECT* rect) {
  CUGCell current;
  if (m_ctrl) m_ctrl->GetCellIndirect(m_ctrl->GetCurrentCol(), m_ctrl->GetCurrentRow(), &current);
  if (current.GetCellTypeEx() & kSwatchLeft)
    rect->left += m_swatchWidth;
  else
    rect->right -= m_swatchWidth;
  return 1;
}

void CUGPieChartType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CUGCellType::GetBestSize(dc, size, cell);
  // Only legend cells draw a swatch, so only they need the extra width.
  if (cell->GetCellTypeEx() & kLegend) size->cx += m_swatchWidth;
}
