// CLinkFormDlg ("Thessal.LinkFormDlg.1"): the screens linked to a form. The user picks screens
// from the application's menu tree into the "Linked Screen" tree; the list of their TR codes
// goes in and out through the pointer value "Array".
#pragma once

#include "ThessalDialog/ComDialogBase.h"
#include "platform/array.h"
#include "platform/imagelist.h"
#include "platform/treeview.h"

class IApplication;
class IMenuItemData;
class IMenuManager;

class CLinkFormDlg : public CComDialogBase {
 public:
  enum {
    IDD = 5002,
    IDC_MENU_TREE = 21225,
    IDC_LINK_TREE = 21224,
    IDC_ADD = 21265,
    IDC_UP = 21386,
    IDC_DOWN = 21402,
    IDC_DELETE = 21208,
    IDC_SEARCH = 21226,
    IDC_FIND = 21213,
  };

  explicit CLinkFormDlg(CWnd* parent) : CComDialogBase(IDD, parent) {}

  int SetValuePtr(const char* name, void* value) override;
  int GetValuePtr(const char* name, void*& value) override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void OnFind();
  void OnAdd();
  void OnUp();
  void OnDown();
  void OnDelete();

  IMenuItemData* FindMenuItem(const CString& trCode);
  // The list position of a linked screen's tree item; -1 when no listed code shows that name.
  int FindInList(HTREEITEM item);
  HTREEITEM FindName(HTREEITEM from, const CString& name);
  HTREEITEM InsertLink(IMenuItemData* item, HTREEITEM after);
  // Takes a linked screen out and puts it back after `after` (TVI_FIRST for the first place).
  HTREEITEM MoveLink(HTREEITEM item, HTREEITEM after);
  HTREEITEM SelectedLink();

  IApplication* m_pApplication = nullptr;
  IMenuManager* m_pMenuManager = nullptr;
  CStringArray m_arrLinks;
  CString m_strSearch;
  CImageList m_images;
  CTreeCtrl m_menuTree;
  CTreeCtrl m_linkTree;
  HTREEITEM m_hRoot = nullptr;
};
