// CListBoxSelDlg ("Pemberth.ListBoxSelDlg.1"): picks one text out of a list the caller gives
// (which bound item to unbind, which item a dropped field binds to).
#pragma once

#include "ThessalDialog/ComDialogBase.h"
#include "platform/containers.h"
#include "platform/listbox.h"

class CListBoxSelDlg : public CComDialogBase {
 public:
  explicit CListBoxSelDlg(CWnd* parent);

  int SetValuePtr(const char* name, void* value) override;
  int GetValueString(const char* name, CString& value) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CStringArray* m_pItems = nullptr;  // borrowed
  CString m_strChosen;
  CListBox m_list;
};
