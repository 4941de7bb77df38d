#include "UGStockUpDownType.h"

#include <algorithm>
#include <vector>

#include "ColorRes.h"
#include "Field.h"
#include "UGCtrl.h"

namespace {

constexpr UGID kStockArrowId = {0xF0D0E50A, 0xC2C3, 0x41DF, {0xB5, 0x10, 0x4E, 0xE1, 0xA3, 0xA2, 0x12, 0x4F}};
constexpr int kUpColor = 19, kDownColor = 20;
constexpr int kNoSign = 3;

const std::vector<POINT>* Shape(int code) {
  static const std::vector<POINT> upArrow{{20, 0}, {0, 20}, {13, 20}, {13, 39}, {27, 39}, {27, 20}, {39, 20}, {20, 0}};
  static const std::vector<POINT> upTriangle{{20, 0}, {0, 39}, {39, 39}, {20, 0}};
  static const std::vector<POINT> downTriangle{{20, 39}, {39, 0}, {0, 0}, {20, 39}};
  static const std::vector<POINT> downArrow{{20, 39}, {39, 20}, {27, 20}, {27, 0}, {13, 0}, {13, 20}, {0, 20}, {20, 39}};
  switch (code) {
    case 1: return &upArrow;
    case 2: return &upTriangle;
    case 4: return &downTriangle;
    case 5: return &downArrow;
  }
  return nullptr;
}

// The "Up" or "Down" colour resource of a sign code.
CColorRes ColorOf(int code) {
  CColorRes color;
  color.FromID(code == 1 || code == 2 ? kUpColor : kDownColor);
  return color;
}

}  // namespace

CUGStockUpDownType::CUGStockUpDownType() : m_arrowWidth(::GetSystemMetrics(SM_CXVSCROLL)) {}

const UGID* CUGStockUpDownType::GetUGID() { return &kStockArrowId; }

void CUGStockUpDownType::DrawArrow(CDC* dc, CRect box, int code, int fill, float scale) {
  const std::vector<POINT>* shape = Shape(code);
  if (box.Width() <= 2 || !shape) return;
  const double unit = box.Height() * 0.025;
  std::vector<POINT> points;
  for (const POINT& p : *shape)
    points.push_back(POINT{box.left + static_cast<int>(p.x * scale * unit), box.top + static_cast<int>(p.y * scale * unit)});
  const COLORREF color = ColorOf(code).GetColor();
  CBrush brush(color);
  CPen pen(PS_SOLID, 1, color);
  CBrush* oldBrush = dc->SelectObject(&brush);
  CPen* oldPen = dc->SelectObject(&pen);
  if (fill)
    dc->Polygon(points.data(), static_cast<int>(points.size()));
  else
    dc->Polyline(points.data(), static_cast<int>(points.size()));
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

void CUGStockUpDownType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  const bool paper = dc->IsPrinting();
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  const float scale = paper ? static_cast<float>(m_printScale) : 1.0f;
  DrawBackground(dc, &inner, cell->GetBackColor(), static_cast<int>(row), col, cell, current > 0, selected > 0);
  // The background as a text cell has it (selection, highlight, odd rows), without the text.
  CUGCell back;
  back.SetBackColor(cell->GetBackColor());
  if (cell->GetFieldBackColor()) back.SetFieldBackColor(cell->GetFieldBackColor());
  back._SetCurIndex(cell->GetCurIndex());
  DrawText(dc, &inner, 0, col, row, &back, selected, current);
  const int zoom = m_ctrl ? m_ctrl->m_zoom : 100;
  const int area = static_cast<int>(zoom * 0.01 * (m_arrowWidth * scale));
  const int textLeft = std::min<int>(inner.left + area, inner.right);
  int code = kNoSign;
  bool coded = false;
  IField* info = cell->GetFieldDrawInfo();
  if (info && info->GetCount() > cell->GetCurIndex()) {
    code = static_cast<int>(info->GetAtLong(cell->GetCurIndex()));
    coded = true;
  }
  // The box's margins are screen pixels, scaled on paper like the arrow area, so that the arrow
  // keeps its size against the cell. The box is then in the device's pixels and the shape's unit
  // comes from its height: scaling the points again would draw the arrow that many times over.
  const auto scaled = [scale](int pixels) { return static_cast<int>(pixels * scale); };
  const CRect box(inner.left + scaled(2), inner.top + scaled(3), textLeft, inner.bottom - scaled(5));
  if (coded) DrawArrow(dc, box, code, 1, 1.0f);
  if (Shape(code)) cell->SetTextColor(ColorOf(code));
  RECT text{textLeft, inner.top, inner.right, inner.bottom};
  DrawText(dc, &text, 0, col, row, cell, selected, current);
}

void CUGStockUpDownType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CUGCellType::GetBestSize(dc, size, cell);
  size->cx += m_arrowWidth;
}
