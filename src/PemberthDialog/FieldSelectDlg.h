// CFieldSelectDlg: the field picker. Shows the input and output records of the data source set
// as "FEEDWELL" with their fields and answers the chosen row's second text: a record's name, or
// "record.field" for a field. The record information dialog opens it directly.
#pragma once

#include "ThessalDialog/ComDialogBase.h"
#include "TreeListCtrl.h"

class IFeedwell;

class CFieldSelectDlg : public CComDialogBase {
 public:
  explicit CFieldSelectDlg(CWnd* parent);

  int SetValuePtr(const char* name, void* value) override;
  int GetValueString(const char* name, CString& value) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnOK() override;

 private:
  // The second text of the list's row at the position; false when no row is there.
  bool RowText(int item, CString& text) const;

  IFeedwell* m_pFeedwell = nullptr;
  CString m_strResult;
  CTreeListCtrl m_recordList;
};
