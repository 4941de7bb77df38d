// CUserMenu: the user's favourites, read from and written to UserMenu.xml in the user-data
// folder. It owns every entry, attached or not, until DeleteItem or its own end.
//
//   <UserMenu>
//     <Group Title="Daily">
//       <Item TrCode="0101" Title="Current Price"/>
//     </Group>
//   </UserMenu>
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "UserMenuItem.h"
#include "platform/xmlnode.h"

namespace orvex {
class XmlDocument;
}

class CUserMenu : public IUserMenu {
 public:
  CUserMenu();
  virtual ~CUserMenu();

  int FillTree(CTreeCtrl* tree) override;
  void SetModified(int modified) override;
  int IsModified() override { return m_bModified ? 1 : 0; }
  int Commit() override;
  IUserMenuItem* NewItem() override;
  void DeleteItem(IUserMenuItem* item) override;
  int Save() override;
  void SetMenuManager(IMenuManager* menu) override { m_pMenu = menu; }
  int Load(const char* path) override;
  IUserMenuItem* GetRoot() override { return m_root.get(); }

 private:
  bool IsOwned(IUserMenuItem* item) const;
  void ReadEntries(const orvex::XmlNode& parent, IUserMenuItem& group);
  void WriteEntries(orvex::XmlDocument& document, IUserMenuItem& group, orvex::XmlNode& parent,
                    std::set<IUserMenuItem*>& written);
  void CollectSubtree(IUserMenuItem* item, std::set<IUserMenuItem*>& subtree);

  std::unique_ptr<CUserMenuItem> m_root;
  std::vector<std::unique_ptr<CUserMenuItem>> m_items;
  IMenuManager* m_pMenu = nullptr;
  CString m_strPath;
  bool m_bModified = false;
  // Changed since the file was last written.
  bool m_bUnsaved = false;
  // The file was there but could not be read: kept aside before it is replaced.
  bool m_bUnreadable = false;
};
