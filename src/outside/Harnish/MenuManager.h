// CMenuManager: the menu of the data manager. Finds items by TR code, form file and command id,
// answers the user's rights on them, builds the menu bar's popups and the menu trees, and reads
// and writes MainMenu.xml (CMenuFile).
#pragma once

#include <memory>
#include <vector>

#include "ListFile.h"
#include "MenuItem.h"

class CMenuManager : public IMenuManager {
 public:
  CMenuManager();
  virtual ~CMenuManager();

  IMenuItemData* FindItem(const char* trCode, int flag) override;
  IMenuItemData* FindItemByFile(const char* path) override;
  int HasRight(int right, const char* trCode) override;
  int Load(const char* path) override;
  int Save(const char* path) override;
  IMenuItemData* FindItemById(UINT commandId) override;
  int CheckItem(IMenuItemData* item, int right) override;
  const CMenuItemList& GetItems() override { return m_root->GetChildren(); }
  int GetGroupItems(int group, CMenuItemList& items) override;
  int AddToMenu(HMENU menu) override;
  void Refresh() override;
  int FillTree(CTreeCtrl* tree, int flag) override;
  int GetRightNames(CStringArray& names) override;
  int RunProgram(IMenuItemData* item) override;
  // The roles of "AccessRight" "AdminRoles" (a comma list of role values) may.
  int MayEditRights() override;

  // The right names of the configuration, or the built-in list when it names none.
  static void ReadRightNames(CStringArray& names);
  // The signed-in user's role ("Login" "ROLE"); false when the user has none.
  static bool GetCurrentRole(long& role);

 private:
  // Every item but folders and separators, in menu order, until `visit` answers false; false
  // when it was stopped.
  template <typename Visit>
  bool ForEachItem(CMenuItem& folder, Visit&& visit);
  int ItemHasRight(IMenuItemData* item, int right);
  void AddEntries(CMenuItem& folder, HMENU menu);

  std::unique_ptr<CMenuItem> m_root;
  // Menus of earlier loads: forms and lists may still hold their items.
  std::vector<std::unique_ptr<CMenuItem>> m_retired;
  CString m_strPath;
  orvex::XmlDocument m_document;  // the file loaded last, which a save rewrites in place
  // The menus AddToMenu filled, for Refresh.
  std::vector<HMENU> m_menus;
};
