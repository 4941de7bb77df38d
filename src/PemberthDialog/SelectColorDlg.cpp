/*
 * Fills an owner-drawn list with the cached theme colours and a closing row for a free colour,
 * then turns the chosen row back into text. The text set before the dialog opens is read in
 * OnInitDialog to colour the swatch of that last row; it does not preselect a row. OnOK replaces
 * the text, and GetValueString hands it out whatever name is asked for. Row numbers double as
 * colour ids, which ties the filling loop to OnOK.
 */
#include "SelectColorDlg.h"

#include "ColorRes.h"
#include "DialogRegistry.h"
#include "ResourceFactory.h"
#include "platform/colordialog.h"
#include "platform/gdi.h"

PEMBERTH_DIALOG("Pemberth.SelectColor.1", CSelectColorDlg)

namespace {
constexpr UINT kTemplate = 4000;
constexpr int kColorList = 4000;
}  // namespace

void CColorListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // An empty list that gets the focus is drawn with itemID -1, which the cast turns negative;
  // there is no text or colour to fetch then.
  if (static_cast<int>(dis->itemID) < 0) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  const CRect row(dis->rcItem);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  dc->SetBkMode(TRANSPARENT);
  dc->FillSolidRect(row, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  dc->SetTextColor(::GetSysColor(selected ? COLOR_WINDOW : COLOR_WINDOWTEXT));

  CString text;
  GetText(static_cast<int>(dis->itemID), text);
  CRect textRect(row.left + 22, row.top, row.right, row.bottom);
  dc->DrawText(text, textRect, DT_SINGLELINE | DT_VCENTER);

  // The swatch keeps its colour on a selected row; only the background follows the selection.
  CRect swatch(row.left + 2, row.top + 2, row.left + 20, row.bottom - 2);
  dc->Rectangle(swatch);
  swatch.DeflateRect(1, 1);
  dc->FillSolidRect(swatch, static_cast<COLORREF>(dis->itemData));
}

CSelectColorDlg::CSelectColorDlg(CWnd* parent) : CComDialogBase(kTemplate, parent) {}

int CSelectColorDlg::GetValueString(const char*, CString& value) {
  value = m_strValue;
  return 1;
}

int CSelectColorDlg::SetValueString(const char*, const char* value) {
  m_strValue = value ? value : "";
  return 1;
}

BOOL CSelectColorDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  m_list.SubclassDlgItem(kColorList, this);
  if (const CCachedColor* colors = CResourceFactory::GetCachedColor()) {
    const CStringArray& names = colors->GetNames();
    for (int i = 0; i < names.GetSize(); ++i) {
      const int row = m_list.AddString(names[i]);
      CColorRes color;
      // The colour is looked up by i, while OnOK writes the row number as the id, so the names
      // must stay in index order in the list.
      m_list.SetItemData(row, color.FromID(i).GetColor());
    }
  }
  const int other = m_list.AddString("Other...");
  if (!m_strValue.IsEmpty()) {
    CColorRes current;
    current.FromPropertyString(m_strValue);
    m_list.SetItemData(other, current.GetColor());
  }
  return TRUE;
}

void CSelectColorDlg::OnOK() {
  const int selected = m_list.GetCurSel();
  if (selected < 0) {
    m_strValue.Empty();
  } else if (selected == m_list.GetCount() - 1) {
    // A cancelled colour dialog keeps the text that was given, and this dialog still ends with OK.
    CColorDialog picker(0, 0, this);
    if (picker.DoModal() == IDOK) m_strValue = CColorRes(picker.GetColor()).ToPropertyString();
  } else {
    // With 12 names, rows 0 to 11 give "res:0" to "res:11", and row 12 is the free colour.
    m_strValue.Format("res:%d", selected);
  }
  CComDialogBase::OnOK();
}
