/*
 * Fills an owner-drawn combo with the cached colour names and a final "Others..." entry, and
 * converts between its selection and a colour's property string. Item data links the parts: a
 * named entry holds its index in the cached names, used as the colour id, while "Others..." holds
 * kOthers and takes its colour from m_customColor. Selecting and drawing both read that data, so
 * the combo has to be filled first, by OnCreate, PreSubclassWindow or a direct Initialize.
 */
#include "VantrelDialog/ComboBoxColor.h"

#include <cstdlib>

#include "ColorRes.h"
#include "ComboItemDraw.h"
#include "ResourceFactory.h"
#include "platform/colordialog.h"

namespace {
// The swatch and its margin before an item's name.
constexpr int kTextLeft = 18;
}  // namespace

void CComboBoxColor::Initialize() {
  if (!m_bFilled) {
    const CCachedColor* colors = CResourceFactory::GetCachedColor();
    const CStringArray& names = colors->GetNames();
    for (INT_PTR i = 0; i < names.GetSize(); ++i) SetItemData(AddString(names[i]), static_cast<DWORD_PTR>(i));
    SetItemData(AddString("Others..."), kOthers);
  }
  // Index -1 addresses the selection field rather than the list items.
  SetItemHeight(-1, 16);
  m_bFilled = TRUE;
}

int CComboBoxColor::OnCreate(LPCREATESTRUCT cs) {
  if (CComboBox::OnCreate(cs) == -1) return -1;
  Initialize();
  SetCurSel(0);
  return 0;
}

void CComboBoxColor::PreSubclassWindow() {
  if (!m_bFillOnAttach) return;
  Initialize();
  CComboBox::PreSubclassWindow();
  SetCurSel(0);
}

CString CComboBoxColor::GetSelectedColor() {
  const int selected = GetCurSel();
  if (selected < 0) return "";
  const DWORD_PTR data = GetItemData(selected);
  if (data == kOthers) {
    CString text;
    // Two hex digits per channel, red first: RGB(255, 128, 0) gives "#ff8000".
    text.Format("#%02x%02x%02x", GetRValue(m_customColor), GetGValue(m_customColor), GetBValue(m_customColor));
    return text;
  }
  return CColorRes().FromID(static_cast<int>(data)).ToPropertyString();
}

void CComboBoxColor::SetSelectedColor(const CString& text) {
  const int count = GetCount();
  if (count <= 0) return;
  if (text.Left(1) == "#") {
    CColorRes color;
    if (color.FromPropertyString(text)) m_customColor = color.GetColor();
    // Relies on "Others..." having been added last. Text that fails to parse still selects it and
    // keeps the previous custom colour.
    SetCurSel(count - 1);
    return;
  }
  // Skips four leading characters and reads a decimal id, so "12" after them gives 12 and no
  // digits give 0. An id that matches no item leaves the selection unchanged.
  const long id = std::atol(text.Mid(4));
  for (int i = 0; i < count; ++i) {
    if (GetItemData(i) != static_cast<DWORD_PTR>(id)) continue;
    SetCurSel(i);
    return;
  }
}

BOOL CComboBoxColor::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Measured as the list opens: the dialog's font is set by then.
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_DROPDOWN) FitDroppedWidth(*this, kTextLeft);
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
    const int selected = GetCurSel();
    if (selected >= 0 && GetItemData(selected) == kOthers) {
      CColorDialog chooser(m_customColor, CC_FULLOPEN, this);
      // Cancelling keeps the earlier custom colour, with "Others..." still selected.
      if (chooser.DoModal() == IDOK) m_customColor = chooser.GetColor();
    }
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

void CComboBoxColor::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC& dc = *CDC::FromHandle(dis->hDC);
  ComboItemColors colors = PaintComboItemBack(dc, *dis);
  const int index = static_cast<int>(dis->itemID);
  // An itemID of -1 means there is no item to draw, so only the background is painted.
  if (index < 0) return;

  CRect swatch(dis->rcItem);
  swatch.DeflateRect(2, 2);
  // An absolute x, not a width: with the item's left at 0 the swatch spans 2 to 16, and the text
  // starts at 18.
  swatch.right = 16;
  const DWORD_PTR data = GetItemData(index);
  COLORREF fill;
  if (dis->itemState & ODS_DISABLED) {
    fill = colors.text = ::GetSysColor(COLOR_INACTIVECAPTIONTEXT);
  } else {
    fill = data == kOthers ? m_customColor : CColorRes().FromID(static_cast<int>(data)).GetColor();
  }
  CString text;
  GetLBText(index, text);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc.SetTextColor(colors.text);
  // A name wider than a narrow combo ends in "..." rather than in half a letter.
  CRect box(dis->rcItem.left + kTextLeft, dis->rcItem.top, dis->rcItem.right - 1, dis->rcItem.bottom);
  dc.DrawText(text, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  dc.SetTextColor(oldText);
  dc.SetBkMode(oldMode);
  dc.FillSolidRect(&swatch, fill);
  dc.FrameRect(&swatch, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
}
