// CToolBarList: the buttons of the browser's tool bar, in groups, read from ToolBar.xml in the
// data folder. Buttons get the command ids 3000 to 4000 in file order.
//
//   <ToolBar>
//     <Group Name="Quotes">
//       <Tool Caption="Price" Icon="Price.bmp" Style="2" Kind="0" TrCode="0101"/>
//       <Tool Caption="Notes" Icon="Notes.bmp" Style="1" Kind="2" Program="Notes"/>
//     </Group>
//   </ToolBar>
//
// Kind 0 opens the menu item of TrCode, kind 2 runs Program (relative to the bin folder);
// Icon is relative to the image folder. Buttons that cannot be used are logged and left out.
#pragma once

#include <memory>
#include <vector>

#include "api/MenuManager.h"
#include "platform/xmlnode.h"

class CToolItem : public IToolItem {
 public:
  virtual ~CToolItem() = default;

  UINT GetId() override { return m_nId; }
  CString GetCaption() override { return m_strCaption; }
  CString GetIconFile() override { return m_strIconFile; }
  int GetStyle() override { return m_nStyle; }
  int GetKind() override { return m_nKind; }
  CString GetTrCode() override { return m_strTrCode; }
  CString GetProgram() override { return m_strProgram; }

  UINT m_nId = 0;
  CString m_strCaption;
  CString m_strIconFile;
  int m_nStyle = STYLE_ICON_CAPTION;
  int m_nKind = KIND_MENUITEM;
  CString m_strTrCode;
  CString m_strProgram;
};

class CToolBarList : public IToolBar {
 public:
  enum { FIRST_COMMAND_ID = 3000, LAST_COMMAND_ID = 4000 };

  CToolBarList();
  virtual ~CToolBarList();

  int Load(const char* path) override;
  int GetGroupCount() override { return static_cast<int>(m_groups.size()); }
  CString GetGroupName(int group) override;
  int GetItemCount(int group) override;
  IToolItem* GetItem(int group, int index) override;
  IToolItem* FindItem(UINT id) override;
  int RunProgram(IToolItem* item) override;

 private:
  struct Group {
    CString name;
    std::vector<std::unique_ptr<CToolItem>> items;
  };
  void ReadGroup(const orvex::XmlNode& node, Group& group, UINT& nextId);

  std::vector<std::unique_ptr<Group>> m_groups;
  // Buttons of earlier loads: the browser's bar may still hold them.
  std::vector<std::unique_ptr<Group>> m_retired;
  CString m_strPath;
};
