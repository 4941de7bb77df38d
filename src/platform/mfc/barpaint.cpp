#include "platform/barpaint.h"

#include "platform/gdi.h"
#include "platform/window.h"

namespace orvex::bars {

namespace {

CBarPaintTheme*& Theme() {
  static CBarPaintTheme* theme = nullptr;
  return theme;
}

}  // namespace

void SetPaintTheme(CBarPaintTheme* theme) { Theme() = theme; }

CBarPaintTheme* GetPaintTheme() { return Theme(); }

void FillBackground(HDC dc, const RECT& rect, CBarPaintTheme::BarKind kind, CBarPaintTheme::Side side, int fallback) {
  if (Theme() && Theme()->FillBarBackground(dc, rect, kind, side)) return;
  ::FillRect(dc, &rect, ::GetSysColorBrush(fallback));
}

COLORREF TextColor(CBarPaintTheme::BarKind kind, int fallback) {
  const COLORREF color = Theme() ? Theme()->GetBarTextColor(kind) : CLR_INVALID;
  return color == CLR_INVALID ? ::GetSysColor(fallback) : color;
}

}  // namespace orvex::bars
