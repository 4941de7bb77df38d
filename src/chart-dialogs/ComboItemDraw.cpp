/*
 * Paints the background of an owner-drawn combo item, returning the colours its caller draws with,
 * and separately widens a drop-down list to fit its longest text.
 */
#include "ComboItemDraw.h"

#include <algorithm>

#include "platform/windowdc.h"

namespace {
constexpr COLORREF kSelectedBack = RGB(0x80, 0x80, 0xff);
}

ComboItemColors PaintComboItemBack(CDC& dc, const DRAWITEMSTRUCT& dis) {
  const COLORREF windowText = ::GetSysColor(COLOR_WINDOWTEXT);
  // Selected text is the inverse of the window text, so black 0x000000 becomes white 0xffffff. The
  // mask clears the high byte, which a plain RGB value keeps at zero.
  const ComboItemColors colors = (dis.itemState & ODS_SELECTED)
                                     ? ComboItemColors{~windowText & 0xffffff, kSelectedBack}
                                     : ComboItemColors{windowText, ::GetSysColor(COLOR_WINDOW)};
  CRect rect(dis.rcItem);
  dc.FillSolidRect(&rect, colors.back);
  if (dis.itemState & ODS_FOCUS) dc.DrawFocusRect(&rect);
  return colors;
}

void FitDroppedWidth(CComboBox& combo, int beside) {
  if (!combo.m_hWnd) return;
  CClientDC dc(&combo);
  // A fresh DC holds the system font, so measuring without the combo's own font would give wrong
  // widths.
  CFont* old = dc.SelectObject(combo.GetFont());
  int widest = 0;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString text;
    combo.GetLBText(i, text);
    widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
  }
  dc.SelectObject(old);
  CRect rect;
  combo.GetWindowRect(&rect);
  // The list's border and scroll bar take their share too.
  const int width = widest + beside + ::GetSystemMetrics(SM_CXVSCROLL) + 8;
  // For example, 100 of text, 18 beside it and a 17 pixel scroll bar make 143; a combo 160 wide
  // keeps 160.
  combo.SetDroppedWidth(static_cast<UINT>(std::max(width, static_cast<int>(rect.Width()))));
}
