// CFavoriteDlg: the options dialog's "My Favorities" page. Screens of the system menu go into the
// user menu (added next to the selected entry or into the selected group, or dropped there), and
// the user menu's entries move up and down, go away, gather in new groups and get new names.
// The user menu is saved when the page closes.
#pragma once

#include "MenuTreePage.h"

class IUserMenu;
class IUserMenuItem;

class CFavoriteDlg : public CMenuTreePage {
 public:
  enum { IDD = 21008, IDC_UP = 21386, IDC_DOWN = 21402, IDC_NEW_GROUP = 21278, IDC_RENAME = 21210 };

  explicit CFavoriteDlg(CWnd* parent) : CMenuTreePage(IDD, parent, "CFavoriteDlg") {}

 protected:
  void FillUserTree() override;
  void OnButton(UINT id) override;
  void OnDropItem(IMenuItemData* source, HTREEITEM target) override;
  void OnDestroy() override;

 private:
  void OnAdd();
  void Move(bool up);
  void OnDelete();
  void OnNewGroup();
  void OnRename();
  // The screen goes next to a selected screen or into a selected group.
  void Insert(IMenuItemData* source, HTREEITEM target);
  // The entry of the screen at or after `from`, selected, with "Already added screen"; FALSE
  // when the user menu does not have it there.
  BOOL ShowAlreadyAdded(IMenuItemData* source, HTREEITEM from);
  IUserMenuItem* EntryOf(HTREEITEM item) const;
  HTREEITEM InsertTreeItem(const CString& text, int image, IUserMenuItem* entry, HTREEITEM parent, HTREEITEM after);
  void Modified();

  IUserMenu* m_pUserMenu = nullptr;
};
