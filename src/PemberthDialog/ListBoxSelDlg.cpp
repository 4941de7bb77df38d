/*
 * Shows the caller's texts in a list box and returns the chosen one. The array is borrowed and
 * read again in OnOK, so it has to outlive the run of the dialog. With no array or no selection
 * the answer is empty.
 */
#include "ListBoxSelDlg.h"

#include "DialogRegistry.h"

PEMBERTH_DIALOG("Pemberth.ListBoxSelDlg.1", CListBoxSelDlg)

namespace {
constexpr UINT kTemplate = 4006;
constexpr int kList = 4012;
}  // namespace

CListBoxSelDlg::CListBoxSelDlg(CWnd* parent) : CComDialogBase(kTemplate, parent) {}

int CListBoxSelDlg::SetValuePtr(const char*, void* value) {
  m_pItems = static_cast<CStringArray*>(value);
  return 1;
}

int CListBoxSelDlg::GetValueString(const char*, CString& value) {
  value = m_strChosen;
  return 1;
}

BOOL CListBoxSelDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  LoadI18NResource("CListBoxSelDlg");
  m_list.SubclassDlgItem(kList, this);
  if (m_pItems && m_pItems->GetSize() > 0) {
    m_list.ResetContent();
    // Row numbers serve as array indexes in OnOK, so the rows have to keep the array's order.
    for (int i = 0; i < m_pItems->GetSize(); ++i) m_list.AddString(m_pItems->GetAt(i));
    m_list.SetCurSel(0);
  }
  return TRUE;
}

void CListBoxSelDlg::OnOK() {
  // The array's text, not the row's: equal texts give the same answer either way.
  const int selected = m_list.GetCurSel();
  const bool valid = m_pItems && selected >= 0 && selected < m_pItems->GetSize();
  m_strChosen = valid ? m_pItems->GetAt(selected) : CString();
  CComDialogBase::OnOK();
}
