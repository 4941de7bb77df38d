#include "PromptDialog.h"

#include "platform/ddx.h"

int CPromptDialog::SetValueString(const char* name, const char* value) {
  const CString text(value ? value : "");
  if (CString(name ? name : "") == "OLDVALUE") m_strInput = text;
  else m_strLabel = text;
  return 1;
}

int CPromptDialog::GetValueString(const char*, CString& value) {
  value = m_strInput;
  return 1;
}

void CPromptDialog::DoDataExchange(CDataExchange* dx) {
  CComDialogBase::DoDataExchange(dx);
  // OK copies back only the input; the label is shown, not read.
  if (!dx->m_bSaveAndValidate) DDX_Text(dx, IDC_LABEL, m_strLabel);
  DDX_Text(dx, IDC_INPUT, m_strInput);
}
