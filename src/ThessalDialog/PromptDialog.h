// CPromptDialog ("Thessal.PromptDialog.1"): one line of input under a label. "OLDVALUE" is the
// text the edit starts with, any other name sets the label; the typed text comes back from
// GetValueString.
#pragma once

#include "ThessalDialog/ComDialogBase.h"

class CPromptDialog : public CComDialogBase {
 public:
  enum { IDD = 5001, IDC_INPUT = 5000, IDC_LABEL = 5001 };

  explicit CPromptDialog(CWnd* parent) : CComDialogBase(IDD, parent) {}

  int SetValueString(const char* name, const char* value) override;
  int GetValueString(const char* name, CString& value) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  CString m_strLabel;
  CString m_strInput;
};
