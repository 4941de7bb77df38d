// CMenuRightsManagementDlg ("Pemberth.MenuRightsManagementDlg.1"): edits the application's main
// menu: each item's type, file, TR code, tab group, "Display" and "Multi" flags, and which of the
// six rights each role of RoleList.xml holds on it. Edits are kept by the dialog and reach the
// menu manager only on OK, which also saves MainMenu.xml; only an administering role may edit.
#pragma once

#include <map>
#include <memory>

#include "MirrowCtrl.h"
#include "ThessalDialog/ComDialogBase.h"
#include "platform/array.h"
#include "platform/imagelist.h"
#include "platform/treeview.h"

class IApplication;
class IMenuItemData;
class IMenuManager;

// One role of RoleList.xml; its value identifies it to the menu items.
struct CRoleEntry {
  CString m_strName;
  int m_nDefCheck = 1;
  long m_nValue = -1;
};

class CMenuRightsManagementDlg : public CComDialogBase {
 public:
  explicit CMenuRightsManagementDlg(CWnd* parent);
  ~CMenuRightsManagementDlg() override;

  int SetValuePtr(const char* name, void* value) override;
  int GetValuePtr(const char* name, void*& value) override;

  const std::map<CString, std::unique_ptr<CRoleEntry>>& GetRoles() const { return m_roles; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnOK() override;
  void OnDestroy() override;
  // Reads the roles of the file into the map and the grid's rows.
  virtual void ReadRoleList(const char* path);

 private:
  // What the controls show of one menu item; kept until OK applies it.
  struct CEntryEdit {
    int display = 1;
    int multi = 1;
    int type = -1;
    CString file;
    CString trCode;
    int group = 0;
    std::map<long, BYTE> rights;
  };

  void SetUpGrid();
  CEntryEdit ReadEntry(IMenuItemData& item) const;
  void LoadEntry(HTREEITEM item);
  void StoreEntry(HTREEITEM item);
  IMenuItemData* EntryOf(HTREEITEM item) const;
  const CRoleEntry* RoleOfRow(long row);
  void OnSearch();
  // Null when every edit can be applied, else the message that says why not.
  CString CheckEdits();
  void ApplyEdits();

  IApplication* m_pApplication = nullptr;
  IMenuManager* m_pMenuManager = nullptr;
  CStringArray m_texts;
  std::map<CString, std::unique_ptr<CRoleEntry>> m_roles;
  std::map<IMenuItemData*, CEntryEdit> m_edits;
  CTreeCtrl m_tree;
  // The item the controls show (the first root item until one is selected).
  HTREEITEM m_hShown = nullptr;
  CImageList m_images;
  CMirrowCtrl m_grid;
};
