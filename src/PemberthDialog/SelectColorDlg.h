// CSelectColorDlg ("Pemberth.SelectColor.1"): picks a theme colour by name, or a free colour
// through "Other...", and gives it back as a colour property text ("res:N" or the free colour's).
#pragma once

#include "ThessalDialog/ComDialogBase.h"
#include "platform/listbox.h"

// The owner-drawn list of colours: a row's text is the colour's name, its item data the COLORREF.
class CColorListBox : public CListBox {
 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
};

class CSelectColorDlg : public CComDialogBase {
 public:
  explicit CSelectColorDlg(CWnd* parent);

  int GetValueString(const char* name, CString& value) override;
  int SetValueString(const char* name, const char* value) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CString m_strValue;
  CColorListBox m_list;
};
