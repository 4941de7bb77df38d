/*
 * Fills the line style and line width combos with numbered items and draws each item as a sample
 * line. The base class does the filling, on creation or on attaching, and the derived classes
 * supply the text format and the drawing. The number kept as item data, 0 to 4, goes straight into
 * the pen as its style or its width.
 */
#include "ComboBoxLine.h"

#include "ComboItemDraw.h"
#include "platform/gdiobject.h"

namespace {
constexpr int kItemCount = 5;
}

void CComboBoxLineBase::Initialize() {
  if (!m_bFilled) {
    for (int i = 0; i < kItemCount; ++i) {
      CString text;
      text.Format(m_pszItemFormat, i);
      const int added = AddString(text);
      // Both error codes are negative and must not reach SetItemData as an index.
      if (added == CB_ERRSPACE || added == CB_ERR) break;
      SetItemData(added, static_cast<DWORD_PTR>(i));
    }
  }
  SetItemHeight(-1, 16);
  m_bFilled = TRUE;
}

int CComboBoxLineBase::OnCreate(LPCREATESTRUCT cs) {
  if (CComboBox::OnCreate(cs) == -1) return -1;
  Initialize();
  SetCurSel(0);
  return 0;
}

void CComboBoxLineBase::PreSubclassWindow() {
  Initialize();
  CComboBox::PreSubclassWindow();
  SetCurSel(0);
}

void CComboBoxLineType::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC& dc = *CDC::FromHandle(dis->hDC);
  PaintComboItemBack(dc, *dis);
  if (static_cast<int>(dis->itemID) < 0) return;
  const CRect item(dis->rcItem);
  // The width stays 1 because GDI draws dashed and dotted styles as solid in wider pens.
  CPen pen(static_cast<int>(GetItemData(static_cast<int>(dis->itemID))), 1, RGB(0, 0, 0));
  CPen* old = dc.SelectObject(&pen);
  const int y = (item.top + item.bottom) / 2;
  dc.MoveTo(item.left + 2, y);
  dc.LineTo(item.right - 2, y);
  // The pen has to leave the DC before its destructor runs, since GDI does not delete a selected
  // object.
  dc.SelectObject(old);
}

void CComboBoxLineWidth::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC& dc = *CDC::FromHandle(dis->hDC);
  ComboItemColors colors = PaintComboItemBack(dc, *dis);
  const int index = static_cast<int>(dis->itemID);
  if (index < 0) return;
  const CRect item(dis->rcItem);
  if (dis->itemState & ODS_DISABLED) colors.text = ::GetSysColor(COLOR_INACTIVECAPTIONTEXT);
  CString text;
  GetLBText(index, text);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc.SetTextColor(colors.text);
  dc.TextOut(item.left + item.Width() / 2 + 2, item.top + 2, text);
  dc.SetTextColor(oldText);
  dc.SetBkMode(oldMode);

  const int width = static_cast<int>(GetItemData(index));
  CPen pen(PS_SOLID, width, RGB(0, 0, 0));
  CPen* old = dc.SelectObject(&pen);
  // With top 0, bottom 16 and width 4, y is 6. A width of 0 still draws a line one pixel thick.
  const int y = (item.top + item.bottom - width) / 2;
  dc.MoveTo(item.left + 2, y);
  dc.LineTo(item.Width() / 2, y);
  dc.SelectObject(old);
}
