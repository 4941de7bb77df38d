// CUserMenuItem: an entry of the user menu. A screen stands for a menu item (found again by its
// TR code when the file is read); a group holds entries in the order the user gave them.
#pragma once

#include "api/MenuManager.h"

class CUserMenuItem : public IUserMenuItem {
 public:
  explicit CUserMenuItem(bool root = false) : m_bRoot(root) {}
  virtual ~CUserMenuItem() = default;

  CString GetTrCode() override { return m_strTrCode; }
  CString GetTitle() override { return m_strTitle; }
  CString GetName() override;
  void SetTrCode(const char* trCode) override { m_strTrCode = trCode; }
  void SetTitle(const char* title) override { m_strTitle = title; }
  void SetParent(IUserMenuItem* parent) override { m_pParent = parent; }
  IUserMenuItem* GetParent() override { return m_pParent; }
  CUserMenuItemList& GetChildren() override { return m_children; }
  int IsFixed() override { return m_bRoot || IsScreen() ? 1 : 0; }
  void SetMenuItem(IMenuItemData* item) override { m_pMenuItem = item; }
  IMenuItemData* GetMenuItem() override { return m_pMenuItem; }

  // A screen has a TR code or a menu item; a group has neither.
  bool IsScreen() const { return m_pMenuItem || !m_strTrCode.IsEmpty(); }

 private:
  bool m_bRoot;
  CString m_strTrCode;
  CString m_strTitle;
  IUserMenuItem* m_pParent = nullptr;
  IMenuItemData* m_pMenuItem = nullptr;
  CUserMenuItemList m_children;
};
