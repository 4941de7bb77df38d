// The main frame's bars: status bar, the menu bar with the data manager's folders, the
// "Standard" tool bar with the TR-code box, and the two menu-tree panes; also the main icon.
#include <vector>

#include "BitmapRes.h"
#include "CtrlBase.h"
#include "BrowserMessages.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "api/MenuManager.h"
#include "platform/dockpane.h"
#include "platform/imagelist.h"
#include "platform/menu.h"
#include "platform/path.h"

namespace {

enum : UINT { kUserMenuPane = 4000, kMenuTreePane = 4001 };
constexpr UINT kPane1 = 59145, kPane2 = 59144, kPane3 = 59143, kPane4 = 59146;
constexpr int kTrCodeBoxWidth = 90;
// Wide enough for "Disconnected from" and an address with its port.
constexpr int kConnectionPaneWidth = 220;
constexpr UINT kTickerBar = 0xE810;
constexpr COLORREF kMainIconMask = RGB(255, 0, 255);
// The data manager's folders go after the browser's own "File" and "View".
constexpr UINT kFirstDataMenu = 2;

// A list file named by "File" key inside its folder; empty (nothing loaded) when the name
// would leave the folder.
CString ListFile(const char* key, const char* defaultName, const CString& folder) {
  CString name = CMemoryImpl::GetValue("File", key);
  if (name.IsEmpty()) name = defaultName;
  CString full;
  if (orvex::path::ConfinedJoin(folder, name, orvex::path::NameRule::RelativePath, full)) return full;
  ORVEX_LOG(CLog::Error, "File::%s names a file outside its folder : %s", key, name.GetString());
  return CString();
}

}  // namespace

// A missing picture leaves the browser without an icon, and says nothing.
void CMainFrame::LoadMainIcon() {
  CBitmapRes picture;
  if (picture.FromPropertyString(CMemoryImpl::GetImageDir() + "/MainIcon.bmp")) m_hMainIcon = picture.MakeIcon(16, 16, kMainIconMask);
}

// The data manager's lists: the menu first, since the others find their items in it; the
// user's own hot keys override the installation's.
BOOL CMainFrame::LoadDataManager() {
  IApplication* application = GetApplication();
  IMenuManager* menu = application ? application->GetMenuManager() : nullptr;
  if (!menu) return FALSE;
  const CString data = CMemoryImpl::GetDataDir();
  const CString userData = CMemoryImpl::GetUserDataDir();
  if (!menu->Load(ListFile("MainMenu", "MainMenu.xml", data)))
    ORVEX_LOG(CLog::Error, "CMainFrame : the menu %s can not be read", ListFile("MainMenu", "MainMenu.xml", data).GetString());
  if (IUserMenu* user = application->GetUserMenu()) {
    user->SetMenuManager(menu);
    user->Load(ListFile("UserMenu", "UserMenu.xml", userData));
  }
  if (IToolBar* tools = application->GetToolBar()) tools->Load(ListFile("ToolBar", "ToolBar.xml", data));
  if (IFormLinks* links = application->GetFormLinks()) links->Load(ListFile("FormLink", "UserFormLink.xml", userData));
  if (IHotKeys* keys = application->GetHotKeys()) {
    keys->SetMenuManager(menu);
    keys->Load(ListFile("HotKey", "UserHotKey.xml", data));
    keys->Load(ListFile("HotKey", "UserHotKey.xml", userData));
  }
  return TRUE;
}

BOOL CMainFrame::CreateStatusBar() {
  static const UINT indicators[] = {ID_SEPARATOR, kPane2, kPane3, kPane4, ID_SEPARATOR,
                                    ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 8)) return FALSE;
  struct Pane {
    UINT id;
    UINT style;
    int width;
  };
  static const Pane panes[] = {{ID_SEPARATOR, SBPS_STRETCH | SBPS_NOBORDERS, 20},
                               {kPane1, SBPS_NOBORDERS, 120},
                               {kPane2, SBPS_NOBORDERS, 120},
                               {kPane3, SBPS_NOBORDERS, 100},
                               {kPane4, SBPS_NOBORDERS, kConnectionPaneWidth}};
  for (int i = 0; i < 5; ++i) m_wndStatusBar.SetPaneInfo(i, panes[i].id, panes[i].style, panes[i].width);
  for (int i = 5; i < m_wndStatusBar.GetCount(); ++i)
    m_wndStatusBar.SetPaneStyle(i, m_wndStatusBar.GetPaneStyle(i) | SBPS_NOBORDERS);
  const CString user =
      CMemoryImpl::GetValue("Login", "USERNAME") + "(" + CMemoryImpl::GetValue("Login", "USERID") + ")";
  m_wndStatusBar.SetPaneText(1, CMemoryImpl::GetValue("Login", "DEPTCODE"));
  m_wndStatusBar.SetPaneText(2, user);
  m_wndStatusBar.SetPaneText(3, CMemoryImpl::GetValue("Login", "IP"));
  // The last pane tells the state of the trading connection.
  m_wndStatusBar.SetPaneText(4, GetConnectionText());
  return TRUE;
}

// The data manager builds its folders into a menu of its own; they are moved into the bar so
// that the browser's "Window" and "Help" stay last.
BOOL CMainFrame::CreateMenuBar() {
  // During creation the bar is not yet the window's; the frame holds it until then.
  CMenu* bar = m_hMenuDefault ? CMenu::FromHandle(m_hMenuDefault) : GetMenu();
  IApplication* application = GetApplication();
  IMenuManager* manager = application ? application->GetMenuManager() : nullptr;
  if (!bar || !manager) {
    ORVEX_LOG(CLog::Error, "CMainFrame : %s", bar ? "no menu manager" : "no menu resource 128");
    return FALSE;
  }
  CMenu built;
  if (!built.CreateMenu()) return FALSE;
  manager->AddToMenu(built.m_hMenu);
  UINT at = kFirstDataMenu;
  while (built.GetMenuItemCount() > 0) {
    CString text;
    built.GetMenuString(0, text, MF_BYPOSITION);
    const HMENU popup = ::GetSubMenu(built.m_hMenu, 0);
    if (popup) bar->InsertMenu(at++, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text);
    else bar->InsertMenu(at++, MF_BYPOSITION | MF_STRING, built.GetMenuItemID(0), text);
    built.RemoveMenu(0, MF_BYPOSITION);
  }
  built.DestroyMenu();
  DrawMenuBar();
  return TRUE;
}

BOOL CMainFrame::CreateToolBar() {
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_LIST, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS)) return FALSE;
  IApplication* application = GetApplication();
  IToolBar* tools = application ? application->GetToolBar() : nullptr;
  std::vector<UINT> ids;
  std::vector<CString> texts;
  for (int g = 0; tools && g < tools->GetGroupCount(); ++g) {
    if (!ids.empty()) {
      ids.push_back(ID_SEPARATOR);
      texts.emplace_back();
    }
    for (int i = 0; i < tools->GetItemCount(g); ++i) {
      IToolItem* item = tools->GetItem(g, i);
      if (!item) continue;
      ids.push_back(item->GetId());
      texts.push_back(item->GetCaption());
    }
  }
  // The TR-code box sits over a widened separator at the end.
  ids.push_back(ID_SEPARATOR);
  texts.emplace_back();
  ids.push_back(ID_SEPARATOR);
  texts.emplace_back();
  if (!m_wndToolBar.SetButtons(ids.data(), static_cast<int>(ids.size()))) return FALSE;
  for (size_t i = 0; i < texts.size(); ++i)
    if (!texts[i].IsEmpty()) m_wndToolBar.SetButtonText(static_cast<int>(i), texts[i]);
  m_wndToolBar.SetSizes(CSize(64, 22), CSize(1, 1));
  const int boxIndex = static_cast<int>(ids.size()) - 1;
  m_wndToolBar.SetButtonInfo(boxIndex, ID_TRCODE_BOX, TBBS_SEPARATOR, kTrCodeBoxWidth);
  CRect rect;
  m_wndToolBar.GetItemRect(boxIndex, &rect);
  rect.bottom = rect.top + 200;
  if (!m_wndTrCode.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, rect, &m_wndToolBar,
                          ID_TRCODE_BOX) ||
      !m_wndToolBar.CreateExpandButton())
    return FALSE;
  m_wndTrCode.SetApplication(application);
  return TRUE;
}

// Without the MDI desktop the frame is a strip of bars: the trees would be squeezed into it,
// and the menu bar offers the same screens.
void CMainFrame::CreatePanes() {
  if (!m_bMDIMode) return;
  IApplication* application = GetApplication();
  if (!m_paneManager.InstallDockingPanes(this)) return;
  m_bPanesInstalled = true;
  CDockPane* menuPane = m_paneManager.CreatePane(kMenuTreePane, CSize(200, 240), CDockPaneManager::dockLeft);
  CDockPane* userPane =
      m_paneManager.CreatePane(kUserMenuPane, CSize(200, 160), CDockPaneManager::dockBottom, menuPane);
  const DWORD style = WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  if (menuPane && m_wndMenuTree.Create(style, CRect(0, 0, 0, 0), this, ID_MENUTREE)) {
    menuPane->SetTitle(CMemoryImpl::I18N("All Menu"));
    if (IMenuManager* manager = application ? application->GetMenuManager() : nullptr)
      manager->FillTree(&m_wndMenuTree, 0);
    menuPane->Attach(&m_wndMenuTree);
  }
  if (userPane && m_wndUserMenuTree.Create(style, CRect(0, 0, 0, 0), this, ID_USERMENUTREE)) {
    userPane->SetTitle(CMemoryImpl::I18N("User Menu"));
    RefreshUserMenuTree();
    userPane->Attach(&m_wndUserMenuTree);
  }
  m_paneManager.LoadLayout(PaneLayoutFile(), "GlimmetLayout");
}

// The form the configuration names sits in a bar across the bottom, as high as the form and as
// wide as the frame. A form that cannot be opened leaves no bar.
void CMainFrame::CreateTickerBar() {
  const CString file = CMemoryImpl::GetValue("File", "DialogBar");
  IApplication* application = GetApplication();
  if (file.IsEmpty() || !application) return;
  CString path;
  if (!orvex::path::ConfinedJoin(CMemoryImpl::GetFormDir(), file, orvex::path::NameRule::RelativePath, path)) {
    ORVEX_LOG(CLog::Error, "File::DialogBar names a form outside the form folder : %s", file.GetString());
    return;
  }
  auto bar = std::make_unique<CMyXTPDialogBar>();
  if (!bar->Create(this, "Ticker", kTickerBar)) return;
  bar->ShowCaption(FALSE);
  m_pTickerForm = application->OpenForm(bar->m_hWnd, path, 1, nullptr, nullptr, nullptr);
  CCtrlBase* control = m_pTickerForm ? m_pTickerForm->FindControl(nullptr) : nullptr;
  if (!control) {
    ORVEX_LOG(CLog::Error, "CMainFrame : the Ticker form %s can not be opened", path.GetString());
    if (m_pTickerForm) application->CloseForm(m_pTickerForm);
    m_pTickerForm = nullptr;
    bar->DestroyWindow();
    return;
  }
  RECT rect{};
  control->GetRect(&rect);
  bar->SetChildHeight(rect.bottom - rect.top);
  bar->SetChild(m_pTickerForm->GetFormHwnd());
  m_pTickerBar = std::move(bar);
  RecalcLayout();
  FitTickerForm();
}

void CMainFrame::FitTickerForm() {
  CCtrlBase* control = m_pTickerForm ? m_pTickerForm->FindControl(nullptr) : nullptr;
  if (!control || !m_pTickerBar || !m_pTickerBar->m_hWnd) return;
  RECT rect{};
  control->GetRect(&rect);
  CRect client;
  GetClientRect(&client);
  RECT fitted{0, 0, client.Width(), rect.bottom - rect.top};
  control->SetRect(&fitted);
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
  CMDIFrameWnd::OnSize(type, cx, cy);
  FitTickerForm();
}
