// CRecordInformDlg ("Pemberth.RecordInform.1"): edits one record definition in place: array or
// single, its name, and how its row count is found (length type, the length field picked with
// "..." or typed, or the fixed count). Set the record as pointer "record".
#pragma once

#include "ThessalDialog/ComDialogBase.h"

class CRecordInfo;

class CRecordInformDlg : public CComDialogBase {
 public:
  explicit CRecordInformDlg(CWnd* parent);

  int SetValuePtr(const char* name, void* value) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  // "...": the field picker over the record's data source; its choice becomes the length text.
  void OnPickField();

  CRecordInfo* m_pRecord = nullptr;
  int m_nRecordType = -1;
  CString m_strName;
  CString m_strLength;
};
