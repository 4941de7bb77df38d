/*
 * Draws a sort bar for a grid cell, with the sort field's heading on the left and the direction
 * text and an arrow on the right, and turns clicks on it into notifications. Drawing and hit
 * testing both look up their texts by field in one table. The direction is state of the cell type:
 * a left click on the right part flips it, notifies with 1 and redraws the grid, while the other
 * handled clicks notify with 0 and leave it alone.
 */
#include "UGCTMailSort.h"

#include <algorithm>
#include <iterator>

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "platform/windowdc.h"

namespace {

struct SortTexts {
  const char* heading;
  const char* ascending;
  const char* descending;
};

// Rows are picked by the numeric value of sortBy, so their order must follow that enumeration.
constexpr SortTexts kSortTexts[] = {
    {"Arranged By: Date", "Oldest on top", "Newest on top"},
    {"Arranged By: Conversation", "Z on top", "A on top"},
    {"Arranged By: From", "Z on top", "A on top"},
    {"Arranged By: To", "Z on top", "A on top"},
    {"Arranged By: Size", "Smallest on top", "Largest on top"},
    {"Arranged By: Subject", "Z on top", "A on top"},
    {"Arranged By: Type", "Z on top", "A on top"},
    {"Arranged By: Flag", "Unflagged on top", "Red on top"},
    {"Arranged By: Attachments", "None on top", "With on top"},
    {"Arranged By: Importance", "Z on top", "A on top"},
    {"Arranged By: Categories", "Z on top", "A on top"},
};

const SortTexts& TextsOf(CUGCTMailSort::sortBy field) {
  // The cast to an unsigned type turns a negative field into a huge index, so one test catches
  // values on both sides of the table; such a field shows the Date texts.
  const auto index = static_cast<std::size_t>(field);
  return kSortTexts[index < std::size(kSortTexts) ? index : 0];
}

}  // namespace

CUGCTMailSort::CUGCTMailSort() {
  m_canOverLap = 0;
  m_font.CreateFont(14, 0, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

const char* CUGCTMailSort::Heading(sortBy field) { return TextsOf(field).heading; }

const char* CUGCTMailSort::Direction(sortBy field, bool ascending) {
  return ascending ? TextsOf(field).ascending : TextsOf(field).descending;
}

void CUGCTMailSort::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  const int L = rect->left, T = rect->top, R = rect->right, B = rect->bottom;
  // Laid out in screen pixels; on paper each is `one` dots of the print scale.
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  const auto px = [scale](int pixels) { return mirrow::Scaled(pixels, scale); };
  const int one = std::max(1, px(1));
  dc->FillSolidRect(rect, RGB(236, 233, 216));
  dc->FillSolidRect(L, B - 3 * one, R - L, 3 * one, RGB(220, 216, 200));
  dc->FillSolidRect(L, B - 2 * one, R - L, 2 * one, RGB(210, 207, 190));
  dc->FillSolidRect(L, B - one, R - L, one, RGB(197, 194, 178));
  const mirrow::FontScope font(dc, &m_font, m_printScale);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  const char* heading = Heading(m_sortBy);
  const char* direction = Direction(m_sortBy, m_ascending);
  int split = (R - L) - mirrow::TextExtent(dc, direction).cx - px(40);
  // Room for the heading wins over room for the direction, but the last 15 pixels stay free. On
  // screen with a width of 300, a direction of 80 and a heading of 120, the split is 180; with a
  // width of 100 it goes from -20 to 130 and then to 85.
  split = std::max<int>(split, mirrow::TextExtent(dc, heading).cx + px(10));
  split = std::min(split, (R - L) - px(15));
  RECT headingRect{L + px(2), T + px(2), L + split, B};
  dc->DrawText(heading, -1, &headingRect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  dc->FillSolidRect(L + split, T + px(2), one, B - px(4) - (T + px(2)), RGB(172, 168, 153));
  dc->FillSolidRect(L + split + one, T + px(2), one, B - px(4) - (T + px(2)), RGB(255, 255, 255));
  RECT directionRect{L + split + px(4), T + px(2), R - px(14), B - px(4)};
  dc->DrawText(direction, -1, &directionRect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  // A small arrow at the right end, pointing up when ascending, lit from the top left: rows of
  // 1, 3, 5 and 7 pixels over a white line.
  const int x = R - px(11), y = T + (B - T) / 2 - px(3);
  for (int i = 0; i < 4; ++i) {
    // Descending fills the rows from the bottom up, so the narrowest row lands on y + 3 and the
    // tip points down.
    const int line = m_ascending ? y + i * one : y + (3 - i) * one;
    dc->FillSolidRect(x + px(3 - i), line, px(1 + 2 * i), one, RGB(172, 168, 153));
  }
  dc->FillSolidRect(x - px(1), m_ascending ? y + 4 * one : y - one, px(9), one, RGB(255, 255, 255));
}

int CUGCTMailSort::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  if (!updn) return 0;
  CClientDC dc(m_ctrl->m_CUGGrid);
  CFont* old = dc.SelectObject(&m_font);
  const int width = mirrow::TextExtent(&dc, Direction(Date, m_ascending)).cx;
  dc.SelectObject(old);
  if (point->x < rect->right - width - 40) {
    OnCellTypeNotify(m_ID, col, row, 0, reinterpret_cast<long>(point));
    return 0;
  }
  // Flipped before the notification, so a handler that reads the direction finds the new one.
  m_ascending = !m_ascending;
  OnCellTypeNotify(m_ID, col, row, 1, reinterpret_cast<long>(point));
  m_ctrl->RedrawAll();
  return 1;
}

int CUGCTMailSort::OnRClicked(int col, long row, int, RECT*, POINT* point) {
  OnCellTypeNotify(m_ID, col, row, 0, reinterpret_cast<long>(point));
  return 1;
}
