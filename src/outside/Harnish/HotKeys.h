// CHotKeys: the screens opened by Ctrl + A..Z and F2..F10. The data folder's UserHotKey.xml
// gives the installation's keys, the user-data folder's the user's own, which override them;
// Save writes to the last file loaded only the keys that differ from what the files before it
// gave (a cleared key is written with an empty TrCode). Loading the first file again starts over.
//
//   <HotKeys>
//     <Key Name="A" TrCode="0101"/>
//     <Key Name="F5" TrCode=""/>
//   </HotKeys>
#pragma once

#include <array>
#include <vector>

#include "api/MenuManager.h"

class CHotKeys : public IHotKeys {
 public:
  enum { KEY_COUNT = 26 + 9 };

  CHotKeys();
  virtual ~CHotKeys();

  void SetMenuManager(IMenuManager* menu) override { m_pMenu = menu; }
  int Load(const char* path) override;
  int FillTree(CTreeCtrl* tree) override;
  void SetModified(int modified) override;
  int IsModified() override { return m_bModified ? 1 : 0; }
  int Commit() override;
  int SetHotKey(const char* key, IMenuItemData* item) override;
  IMenuItemData* FindHotKey(const char* key) override;
  int Save() override;

  // The slot of "A".."Z" (any case) or "F2".."F10"; -1 for anything else.
  static int KeyIndex(const char* key);
  // "A".."Z", "F2".."F10".
  static CString KeyText(int index);
  // The virtual-key code: 'A'..'Z', 0x71 (F2)..0x79 (F10).
  static int KeyCode(int index);

 private:
  // The tree label: "Ctrl + A : name" or "F2 : name".
  CString Label(int index);

  IMenuItemData* ItemOf(int index);

  std::array<CString, KEY_COUNT> m_codes;
  // What the files before the last one gave: the user's file holds only what differs.
  std::array<CString, KEY_COUNT> m_defaults;
  std::vector<CString> m_loaded;
  IMenuManager* m_pMenu = nullptr;
  CString m_strPath;
  bool m_bModified = false;
  bool m_bUnsaved = false;
  bool m_bUnreadable = false;
};
