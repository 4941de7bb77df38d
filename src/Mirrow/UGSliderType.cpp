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

int ValueOf(CUGCell* cell) {
  const char* text = cell->GetText();
  return text ? std::clamp(std::atoi(text), 0, 100) : 0;
}

void HLine(CDC* dc, CPen* pen, int x1, int x2, int y) {
  CPen* old = dc->SelectObject(pen);
  dc->MoveTo(x1, y);
  dc->LineTo(x2, y);
  dc->SelectObject(old);
}

}  // namespace

CUGSliderType::CUGSliderType() {
  m_canTextEdit = 0;
  m_canOverLap = 0;
  m_lightPen.CreatePen(PS_SOLID, 1, RGB(200, 200, 200));
  m_darkPen.CreatePen(PS_SOLID, 1, RGB(100, 100, 100));
}

const UGID* CUGSliderType::GetUGID() { return &kSliderId; }

int CUGSliderType::ThumbX(const RECT& rect, int value) { return rect.left + (rect.right - rect.left - 6) * value / 100 + 3; }

int CUGSliderType::ValueAt(const RECT& rect, int x) {
  const int width = std::max<int>(1, rect.right - rect.left - 6);
  return std::clamp(std::max(0, x - rect.left - 3) * 100 / width, 0, 100);
}

void CUGSliderType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  dc->FillSolidRect(&inner, cell->GetBackColor());
  if (inner.right - inner.left - 6 <= 6) return;
  const int middle = (inner.top + inner.bottom) / 2;
  const int x = ThumbX(inner, ValueOf(cell));
  HWND window = mirrow::GridWindow(m_ctrl);
  const int state = current ? 2 : selected ? 4 : 1;
  const RECT track{inner.left + 3, middle - 1, inner.right - 3, middle + 2};
  if (!(Themed() && UGXPThemes::DrawBackground(window, dc->GetSafeHdc(), L"TRACKBAR", kTrackPart, state, &track, &track,
                                               true))) {
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    HLine(dc, &black, track.left, track.right, middle - 1);
    HLine(dc, &m_darkPen, track.left, track.right, middle);
    HLine(dc, &black, track.left, track.right, middle + 1);
  }
  const RECT thumbArea{x - 4, inner.top + 2, x + 4, inner.bottom - 2};
  if (Themed() && UGXPThemes::DrawBackground(window, dc->GetSafeHdc(), L"TRACKBAR", kThumbPart, state, &thumbArea,
                                             &thumbArea, true))
    return;
  const int l = x - 2, r = x + 3, t = inner.top + 2, b = inner.bottom - 2;
  dc->FillSolidRect(l, t, r - l, b - t, RGB(0, 0, 0));
  dc->FillSolidRect(l + 1, t + 1, r - l - 2, b - t - 2, RGB(100, 100, 100));
  dc->FillSolidRect(l + 1, t + 1, r - l - 3, b - t - 3, RGB(255, 255, 255));
  dc->FillSolidRect(l + 2, t + 2, r - l - 4, b - t - 4, RGB(200, 200, 200));
}

int CUGSliderType::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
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
  if (value != ValueOf(&cell)) {
    cell.SetNumber(value);
    m_ctrl->SetCell(col, row, &cell);
    m_ctrl->RedrawCell(col, row);
    OnCellTypeNotify(m_ID, col, row, kMoved, value);
  }
  return 1;
}
