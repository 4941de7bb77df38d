#include "UGStockHogaType.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Field.h"
#include "UGCtrl.h"

namespace {

constexpr UGID kStockHogaId = {0xF0D0E50A, 0xC2C3, 0x41DF, {0xB5, 0x10, 0x4E, 0xE1, 0xA3, 0xA2, 0x12, 0x4F}};

// The leading whole number of a quantity as shown, its thousands separators skipped.
long Quantity(const char* text) {
  std::string digits;
  for (const char* p = text ? text : ""; *p; ++p)
    if (*p != ',') digits += *p;
  return std::atol(digits.c_str());
}

}  // namespace

const UGID* CUGStockHogaType::GetUGID() { return &kStockHogaId; }

void CUGStockHogaType::DrawBackground(CDC* dc, RECT* rect, COLORREF back, int row, int col, CUGCell* cell,
                                      bool current, bool selected) {
  CUGCellType::DrawBackground(dc, rect, back, row, col, cell, current, selected);
  IField* info = cell ? cell->GetFieldDrawInfo() : nullptr;
  if (!info) return;
  const int index = cell->GetCurIndex();
  const long count = info->GetCount();
  if (count <= index && count < 1) return;
  const long full = info->GetAtLong(count > index ? index : 0);
  const long value = Quantity(cell->GetText());
  if (value == 0 || full == 0) return;
  // A bar stays inside its cell: a value above the full one fills the cell, on paper as on the
  // screen (where the cell's clipping cut it). Its margins are 3 screen pixels on paper too.
  const int margin = static_cast<int>(3 * (dc->IsPrinting() ? m_printScale : 1.0));
  RECT bar{rect->left, rect->top + margin, rect->left, rect->bottom - margin};
  const long cellWidth = rect->right - rect->left;
  const double width = std::trunc(static_cast<double>(cellWidth) / full * value + 0.5);
  if (width > 0) bar.right = rect->left + static_cast<long>(std::min<double>(width, cellWidth));
  if (IsRectEmpty(&bar)) return;
  CUGCellType::DrawBackground(dc, &bar, MakeOddColor(back, RGB(210, 210, 210)), row, col, cell, current, selected);
}
