// CCStartScreenDlg: the options dialog's "Start Screen" page: what the browser opens after
// sign-in (nothing, the last session's screens, one screen by its TR code, or the default), read
// from StartScreen.xml when the page opens and written back when it closes. A double click on a
// screen of the menu tree picks it.
#pragma once

#include "ThessalDialog/MenuTrees.h"
#include "ThessalDialog/ComDialogBase.h"
#include "platform/imagelist.h"
#include "platform/treeview.h"

class IApplication;

class CCStartScreenDlg : public CComDialogBase {
 public:
  enum {
    IDD = 5005,
    IDC_BLANK = 5007,
    IDC_LAST_SCREEN = 5009,
    IDC_USER_FORM = 5010,
    IDC_DEFAULT = 5011,
    IDC_TRCODE = 1000,
    IDC_MENU_TREE = 21225,
  };

  explicit CCStartScreenDlg(CWnd* parent) : CComDialogBase(IDD, parent) {}

  int SetValuePtr(const char* name, void* value) override;
  int SetValueString(const char* name, const char* value) override { return 1; }
  // thessal::kUnsaved: non-zero when StartScreen.xml could not be written as the page closed.
  int GetValueString(const char* name, CString& value) override { return thessal::UnsavedAnswer(name, m_bUnsaved, value); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { thessal::PassEscapeOn(this); }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnDestroy() override;

 private:
  void ShowMode(int mode);
  int ReadMode() const;

  IApplication* m_pApplication = nullptr;
  bool m_bUnsaved = false;
  CImageList m_images;
  CTreeCtrl m_menuTree;
};
