// CHarnishImpl: the data manager the application object owns. It holds the menu, the user
// menu, the tool-bar list, the form links and the hot keys, ties the lists to the menu, and
// loads them from the files the configuration names ("File" values MainMenu, ToolBar, HotKey
// in the data folder; UserMenu, FormLink, HotKey in the user-data folder).
#pragma once

#include <memory>

#include "api/MenuManager.h"

class CMenuManager;
class CUserMenu;
class CToolBarList;
class CFormLinks;
class CHotKeys;

class CHarnishImpl {
 public:
  CHarnishImpl();
  ~CHarnishImpl();
  CHarnishImpl(const CHarnishImpl&) = delete;
  CHarnishImpl& operator=(const CHarnishImpl&) = delete;

  // Loads every list in the order the browser needs them: the menu first (the others find
  // their screens in it), then the user menu, tool bar, form links, the installation's hot keys
  // and the user's. Non-zero when the menu was read; missing lists stay empty.
  int Load();

  IMenuManager* GetMenuManager();
  IUserMenu* GetUserMenu();
  IToolBar* GetToolBar();
  IFormLinks* GetFormLinks();
  IHotKeys* GetHotKeys();

 private:
  std::unique_ptr<CMenuManager> m_pMenuManager;
  std::unique_ptr<CUserMenu> m_pUserMenu;
  std::unique_ptr<CToolBarList> m_pToolBar;
  std::unique_ptr<CFormLinks> m_pFormLinks;
  std::unique_ptr<CHotKeys> m_pHotKeys;
};
