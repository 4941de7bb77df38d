#include "Palette.h"

#include "CtrlFactory.h"
#include "platform/gdi.h"
#include "platform/gdiapi.h"

namespace {

// What a row stands for, kept as its item data: an index into the factory's array, or these.
constexpr INT_PTR kPointer = -1;
constexpr INT_PTR kGroup = -2;
constexpr int kIndent = 14;

INT_PTR RowKind(DWORD_PTR data) { return static_cast<INT_PTR>(data); }

}  // namespace

BOOL CPalette::CreatePalette(CWnd* parent, UINT id) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                      LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
  if (!Create(style, CRect(0, 0, kWidth, 100), parent, id)) return FALSE;
  SetItemHeight(0, kRowHeight);
  const auto add = [this](const CString& text, INT_PTR kind) {
    SetItemData(AddString(text), static_cast<DWORD_PTR>(kind));
  };
  add("Pointer", kPointer);
  const CCtrlInfoArray& entries = CCtrlFactory::GetCtrlFactoryArray();
  CString group;
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    if (!entries[i]) continue;
    if (i == 0 || entries[i]->m_strGroup != group) add(entries[i]->m_strGroup, kGroup);
    group = entries[i]->m_strGroup;
    add(entries[i]->m_strName, i);
  }
  ShowArmed(-1);
  return TRUE;
}

int CPalette::RowOf(int tool) const {
  const INT_PTR wanted = tool < 0 ? kPointer : tool;
  for (int row = 0; row < GetCount(); ++row)
    if (RowKind(GetItemData(row)) == wanted) return row;
  return 0;
}

void CPalette::ShowArmed(int tool) {
  m_nArmed = tool;
  if (m_hWnd) SetCurSel(RowOf(tool));
}

BOOL CPalette::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_COMMAND || HIWORD(wParam) != LBN_SELCHANGE)
    return CListBox::OnChildNotify(message, wParam, lParam, result);
  const int row = GetCurSel();
  const INT_PTR kind = row < 0 ? kGroup : RowKind(GetItemData(row));
  if (kind == kGroup) {
    ShowArmed(m_nArmed);
    return TRUE;
  }
  m_nArmed = static_cast<int>(kind);
  if (m_onArm) m_onArm(m_nArmed);
  return TRUE;
}

void CPalette::DrawItem(LPDRAWITEMSTRUCT dis) {
  const int row = static_cast<int>(dis->itemID);
  if (row < 0) return;
  CDC& dc = *CDC::FromHandle(dis->hDC);
  CRect box(dis->rcItem);
  const bool group = RowKind(GetItemData(row)) == kGroup;
  const bool armed = !group && (dis->itemState & ODS_SELECTED);
  dc.FillSolidRect(&box, ::GetSysColor(group ? COLOR_BTNFACE : armed ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  CString text;
  GetText(row, text);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const int textColor = armed ? COLOR_HIGHLIGHTTEXT : group ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
  const COLORREF oldColor = dc.SetTextColor(::GetSysColor(textColor));
  box.left += group || row == 0 ? 4 : kIndent;
  dc.DrawText(text, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  dc.SetTextColor(oldColor);
  dc.SetBkMode(oldMode);
}
