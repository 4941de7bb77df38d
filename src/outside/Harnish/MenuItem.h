// CMenuItem: one entry of the menu (a folder, a screen or a separator) as read from
// MainMenu.xml. A folder owns its entries; separators are kept in the entry order so that menus
// and the saved file keep them, but never show up as children.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "api/MenuManager.h"
#include "platform/xmlnode.h"

class CMenuItem : public IMenuItemData {
 public:
  explicit CMenuItem(CMenuItem* parent = nullptr, bool separator = false);
  virtual ~CMenuItem();

  CString GetTrCode() override { return m_strTrCode; }
  CString GetTitle() override { return m_strTitle; }
  CString GetName() override;
  CString GetFormFile() override { return m_strFormFile; }
  CString GetCaption() override;
  int GetKind() override { return m_nKind; }
  int IsMultiCopy() override { return m_bMultiCopy; }
  int GetScreenGroup() override { return m_nScreenGroup; }
  UINT GetCommandId() override { return m_nCommandId; }
  const CMenuItemList& GetChildren() override { return m_children; }
  IMenuItemData* GetParent() override { return m_pParent; }
  void SetEnable(int enable) override { m_bEnabled = enable ? 1 : 0; }
  int IsEnabled() override { return m_bEnabled; }
  int IsDisplayed() override { return m_bDisplayed; }
  BYTE GetRights(long role) override;
  int HasRoleRights() override { return m_rights.empty() ? 0 : 1; }

  void SetTrCode(const char* trCode) override { m_strTrCode = trCode; }
  void SetTitle(const char* title) override { m_strTitle = title; }
  void SetFormFile(const char* file) override { m_strFormFile = file; }
  void SetMultiCopy(int multi) override { m_bMultiCopy = multi ? 1 : 0; }
  void SetDisplayed(int displayed) override { m_bDisplayed = displayed ? 1 : 0; }
  void SetScreenGroup(int group) override { m_nScreenGroup = group; }
  void SetKind(int kind) override { m_nKind = kind; }
  void SetRights(long role, BYTE rights) override { m_rights[role] = rights; }

  bool IsSeparator() const { return m_bSeparator; }
  bool IsFolder() const { return m_nKind == KIND_FOLDER; }
  // Explicit texts from the file; empty ones fall back to the title.
  void SetExplicitName(const char* name) { m_strName = name; }
  void SetExplicitCaption(const char* caption) { m_strCaption = caption; }
  const CString& GetExplicitName() const { return m_strName; }
  const CString& GetExplicitCaption() const { return m_strCaption; }
  void SetCommandId(UINT id) { m_nCommandId = id; }
  const std::map<long, BYTE>& GetRoleRights() const { return m_rights; }
  // The element the entry was read from; a save writes its changes there. Null for an entry
  // the file did not hold.
  void SetSource(orvex::XmlNode element) { m_source = element; }
  orvex::XmlNode GetSource() const { return m_source; }

  // Appends an entry (item or separator) and hands it back.
  CMenuItem* AddEntry(std::unique_ptr<CMenuItem> entry);
  const std::vector<std::unique_ptr<CMenuItem>>& GetEntries() const { return m_entries; }

 private:
  CMenuItem* m_pParent;
  bool m_bSeparator;
  CString m_strTrCode;
  CString m_strTitle;
  CString m_strName;
  CString m_strCaption;
  CString m_strFormFile;
  int m_nKind = KIND_FOLDER;
  int m_bMultiCopy = 1;
  int m_nScreenGroup = 0;
  UINT m_nCommandId = 0;
  int m_bEnabled = 1;
  int m_bDisplayed = 1;
  std::map<long, BYTE> m_rights;
  orvex::XmlNode m_source;
  std::vector<std::unique_ptr<CMenuItem>> m_entries;
  CMenuItemList m_children;
};
