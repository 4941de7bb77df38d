// CInsertItemDlg: the name prompt, one line of text. After OK the typed text, unchanged, is in
// m_strText. The request generator opens it to name a new record or field.
#pragma once

#include "platform/dialog.h"

class CInsertItemDlg : public CDialog {
 public:
  explicit CInsertItemDlg(CWnd* parent = nullptr);

  CString m_strText;

 protected:
  void OnOK() override;
};
