#include "ComboItemDraw.h"

namespace {
constexpr COLORREF kSelectedBack = RGB(0x80, 0x80, 0xff);
}

ComboItemColors PaintComboItemBack(CDC& dc, const DRAWITEMSTRUCT& dis) {
  const COLORREF windowText = ::GetSysColor(COLOR_WINDOWTEXT);
  const ComboItemColors colors = (dis.itemState & ODS_SELECTED)
                                     ? ComboItemColors{~windowText & 0xffffff, kSelectedBack}
                                     : ComboItemColors{windowText, ::GetSysColor(COLOR_WINDOW)};
  CRect rect(dis.rcItem);
  dc.FillSolidRect(&rect, colors.back);
  if (dis.itemState & ODS_FOCUS) dc.DrawFocusRect(&rect);
  return colors;
}
