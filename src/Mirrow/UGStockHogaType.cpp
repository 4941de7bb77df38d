#include "UGStockHogaType.h"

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
  RECT bar{rect->left, rect->top + 3, rect->left, rect->bottom - 3};
  const long width = static_cast<long>(std::trunc(static_cast<double>(rect->right - rect->left) / full * value + 0.5));
  if (width > 0) bar.right = rect->left + width;
  if (IsRectEmpty(&bar)) return;
  CUGCellType::DrawBackground(dc, &bar, MakeOddColor(back, RGB(210, 210, 210)), row, col, cell, current, selected);
}
