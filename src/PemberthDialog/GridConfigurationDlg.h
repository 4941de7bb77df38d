// CGridConfigurationDlg ("Pemberth.GridConfiguration.1"): the horizontal ("x") and vertical ("y")
// spacing of the design grid behind a form's controls.
#pragma once

#include "ThessalDialog/ComDialogBase.h"

class CGridConfigurationDlg : public CComDialogBase {
 public:
  explicit CGridConfigurationDlg(CWnd* parent);

  int GetValueLong(const char* name, long& value) override;
  int SetValueLong(const char* name, long value) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  long* Field(const char* name);

  long m_nX = 0;
  long m_nY = 0;
};
