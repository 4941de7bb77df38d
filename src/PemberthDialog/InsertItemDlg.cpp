/*
 * Copies the edit's text into m_strText before the base class closes the dialog.
 */
#include "InsertItemDlg.h"

namespace {
constexpr UINT kTemplate = 4030;
constexpr int kTextEdit = 1000;
}  // namespace

CInsertItemDlg::CInsertItemDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

void CInsertItemDlg::OnOK() {
  GetDlgItemText(kTextEdit, m_strText);
  CDialog::OnOK();
}
