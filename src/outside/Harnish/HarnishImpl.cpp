#include "Harnish/HarnishImpl.h"

#include "FormLinks.h"
#include "HotKeys.h"
#include "ListFile.h"
#include "Memory/MemoryImpl.h"
#include "MenuManager.h"
#include "ToolBarList.h"
#include "UserMenu.h"

CHarnishImpl::CHarnishImpl()
    : m_pMenuManager(std::make_unique<CMenuManager>()),
      m_pUserMenu(std::make_unique<CUserMenu>()),
      m_pToolBar(std::make_unique<CToolBarList>()),
      m_pFormLinks(std::make_unique<CFormLinks>()),
      m_pHotKeys(std::make_unique<CHotKeys>()) {
  m_pUserMenu->SetMenuManager(m_pMenuManager.get());
  m_pHotKeys->SetMenuManager(m_pMenuManager.get());
}

CHarnishImpl::~CHarnishImpl() = default;

int CHarnishImpl::Load() {
  const CString data = CMemoryImpl::GetDataDir();
  const CString userData = CMemoryImpl::GetUserDataDir();
  const int menu = m_pMenuManager->Load(harnish::ConfiguredFile("MainMenu", "MainMenu.xml", data));
  m_pUserMenu->Load(harnish::ConfiguredFile("UserMenu", "UserMenu.xml", userData));
  m_pToolBar->Load(harnish::ConfiguredFile("ToolBar", "ToolBar.xml", data));
  m_pFormLinks->Load(harnish::ConfiguredFile("FormLink", "UserFormLink.xml", userData));
  m_pHotKeys->Load(harnish::ConfiguredFile("HotKey", "UserHotKey.xml", data));
  m_pHotKeys->Load(harnish::ConfiguredFile("HotKey", "UserHotKey.xml", userData));
  return menu;
}

IMenuManager* CHarnishImpl::GetMenuManager() { return m_pMenuManager.get(); }
IUserMenu* CHarnishImpl::GetUserMenu() { return m_pUserMenu.get(); }
IToolBar* CHarnishImpl::GetToolBar() { return m_pToolBar.get(); }
IFormLinks* CHarnishImpl::GetFormLinks() { return m_pFormLinks.get(); }
IHotKeys* CHarnishImpl::GetHotKeys() { return m_pHotKeys.get(); }
