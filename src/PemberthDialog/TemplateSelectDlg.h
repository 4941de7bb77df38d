// CTemplateSelectDlg ("Pemberth.TemplateSelectDialog.1"): picks one XML file of the configured
// template folder and gives back its full path.
#pragma once

#include "ThessalDialog/ComDialogBase.h"
#include "platform/listbox.h"

class CTemplateSelectDlg : public CComDialogBase {
 public:
  explicit CTemplateSelectDlg(CWnd* parent);

  int GetValueString(const char* name, CString& value) override;
  int SetValueString(const char* name, const char* value) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CString m_strTemplateDir;
  CString m_strResult;
  CListBox m_list;
};
