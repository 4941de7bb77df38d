/*
 * Draws a cell's number as a thumb on a horizontal track and lets the user drag it. The number
 * lives in the cell's text and is read through ValueOf; ThumbX turns it into a position and
 * ValueAt turns a mouse position back into a number. OnLClicked decides whether a drag starts, and
 * OnMouseMove acts only while m_dragging is set and the left button is down.
 */
#include "UGSliderType.h"

#include <algorithm>
#include <cstdlib>

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGXPThemes.h"

namespace {

constexpr UGID kSliderId = {0x45858892, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
constexpr long kMoved = 100;
constexpr int kTrackPart = 3, kThumbPart = 4;

// Missing or non-numeric text counts as 0, and "150" is read as 100.
int ValueOf(CUGCell* cell) {
  const char* text = cell->GetText();
  return text ? std::clamp(std::atoi(text), 0, 100) : 0;
}

}  // namespace

CUGSliderType::CUGSliderType() {
  m_canTextEdit = 0;
  m_canOverLap = 0;
}

const UGID* CUGSliderType::GetUGID() { return &kSliderId; }

// The margins at both ends come off the travel first: in a rect from 0 to 106 with a margin of 3,
// value 50 lands at 100 * 50 / 100 + 3 = 53.
int CUGSliderType::ThumbX(const RECT& rect, int value, double scale) {
  const int margin = mirrow::Scaled(3, scale);
  return rect.left + (rect.right - rect.left - 2 * margin) * value / 100 + margin;
}

// Reverses ThumbX in screen pixels: x = 53 in a rect from 0 to 106 gives 50 * 100 / 100 = 50. The
// width is at least 1 so that a very narrow cell causes no division by zero.
int CUGSliderType::ValueAt(const RECT& rect, int x) {
  const int width = std::max<int>(1, rect.right - rect.left - 6);
  return std::clamp(std::max(0, x - rect.left - 3) * 100 / width, 0, 100);
}

void CUGSliderType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  // Drawn in screen pixels, each `one` device pixels wide (more on paper).
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  const auto px = [scale](int pixels) { return mirrow::Scaled(pixels, scale); };
  const int one = std::max(1, px(1));
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  dc->FillSolidRect(&inner, cell->GetBackColor());
  if (inner.right - inner.left - px(6) <= px(6)) return;
  const int middle = (inner.top + inner.bottom) / 2;
  const int x = ThumbX(inner, ValueOf(cell), scale);
  HWND window = mirrow::GridWindow(m_ctrl);
  const int state = current ? 2 : selected ? 4 : 1;
  const RECT track{inner.left + px(3), middle - one, inner.right - px(3), middle + 2 * one};
  if (!(Themed() && UGXPThemes::DrawBackground(window, dc->GetSafeHdc(), L"TRACKBAR", kTrackPart, state, &track, &track,
                                               true))) {
    const int width = track.right - track.left;
    dc->FillSolidRect(track.left, middle - one, width, one, RGB(0, 0, 0));
    dc->FillSolidRect(track.left, middle, width, one, RGB(100, 100, 100));
    dc->FillSolidRect(track.left, middle + one, width, one, RGB(0, 0, 0));
  }
  const RECT thumbArea{x - px(4), inner.top + px(2), x + px(4), inner.bottom - px(2)};
  if (Themed() && UGXPThemes::DrawBackground(window, dc->GetSafeHdc(), L"TRACKBAR", kThumbPart, state, &thumbArea,
                                             &thumbArea, true))
    return;
  // A raised block: black outside, a dark and a white edge, light grey inside.
  const int l = x - px(2), r = x + px(3), t = inner.top + px(2), b = inner.bottom - px(2);
  dc->FillSolidRect(l, t, r - l, b - t, RGB(0, 0, 0));
  dc->FillSolidRect(l + one, t + one, r - l - 2 * one, b - t - 2 * one, RGB(100, 100, 100));
  // Each fill covers part of the one before. With one = 1 the block is 5 wide, the dark fill 3,
  // the white 2 and the grey 1, which leaves white at the left and top and dark at the right and
  // bottom.
  dc->FillSolidRect(l + one, t + one, r - l - 3 * one, b - t - 3 * one, RGB(255, 255, 255));
  dc->FillSolidRect(l + 2 * one, t + 2 * one, r - l - 4 * one, b - t - 4 * one, RGB(200, 200, 200));
}

int CUGSliderType::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  // Cleared first, so that a release or a press 6 or more pixels from the thumb leaves no drag
  // running.
  m_dragging = 0;
  if (!updn) return 0;
  CUGCell cell;
  m_ctrl->GetCellIndirect(col, row, &cell);
  if (std::abs(point->x - ThumbX(*rect, ValueOf(&cell))) >= 6) return 0;
  m_dragging = 1;
  return 1;
}

int CUGSliderType::OnMouseMove(int col, long row, POINT* point, UINT flags) {
  if (!m_dragging || !(flags & MK_LBUTTON)) return 0;
  CUGCell cell;
  m_ctrl->GetCell(col, row, &cell);
  if (cell.GetReadOnly()) return 0;
  RECT rect;
  m_ctrl->GetCellRect(col, row, &rect);
  const int value = ValueAt(rect, point->x);
  // Moves that stay on the same value write and notify nothing, but still count as handled.
  if (value != ValueOf(&cell)) {
    cell.SetNumber(value);
    m_ctrl->SetCell(col, row, &cell);
    m_ctrl->RedrawCell(col, row);
    OnCellTypeNotify(m_ID, col, row, kMoved, value);
  }
  return 1;
}
