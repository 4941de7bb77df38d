#include "MainFrm.h"

#include <algorithm>
#include <vector>

#include "Application/Application.h"
#include "BrowserMessages.h"
#include "CastimerApp.h"
#include "ChildFrm.h"
#include "CustomizeSheet.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "ScriptBudget.h"
#include "TypeImpl.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "api/MenuManager.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/messagebox.h"
#include "platform/window.h"
#include "platform/workarea.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

namespace {

constexpr UINT_PTR kWatchTimer = 100;
constexpr UINT kWatchInterval = 1000;
constexpr int kIdleHookTicks = 60;
constexpr char kConfigFile[] = "config.xml";
constexpr char kNetworkClosed[] = "Network connection is closed, please re-start this program";
constexpr char kNoOptions[] = "The options dialog is not available in this installation.";

enum : UINT {
  ID_CONFIG = 32772,
  ID_SHOW_MENUTREE = 32773,
  ID_SHOW_USERMENU = 32774,
  ID_TOGGLE_TABROW = 32782,
  ID_SCREEN_FIRST = 32786,
  ID_SCREEN_LAST = 32789,
  ID_SAVE_WORKSPACE = 32795,
  ID_LOAD_WORKSPACE = 32796,
};
enum : UINT { kUserMenuPane = 4000, kMenuTreePane = 4001 };

CString ChannelManagerTitle() {
  const CString title = CMemoryImpl::GetValue("Application::Brevant");
  return title.IsEmpty() ? CString("Brevant") : title;
}

bool Held(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

CMainFrame* GetMainFrame() {
  CWnd* main = AfxGetMainWnd();
  return main ? dynamic_cast<CMainFrame*>(main) : nullptr;
}

IApplication* GetApplication() { return castimer::TheApplication(); }

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.lpszClass = GetCastimerApp()->m_strWindowClass;
  cs.style &= ~(FWS_ADDTOTITLE | FWS_PREFIXTITLE);
  m_strTitle = CMemoryImpl::GetValue("Application", "Name");
  // Made where the system would choose, the desktop would be a window of a few screens: the
  // browser is made over the work area, and its first showing keeps its frame inside it.
  if (cs.x == CW_USEDEFAULT && cs.cx == CW_USEDEFAULT) {
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    cs.x = work.left;
    cs.y = work.top;
    cs.cx = work.right - work.left;
    cs.cy = work.bottom - work.top;
  }
  return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;

  IApplication*& application = castimer::TheApplication();
  if (!application) application = CreateApplication(kConfigFile);
  if (!application) {
    ORVEX_LOG(CLog::Error, "CMainFrame : the application object can not be made");
    return -1;
  }
  // Read once the application has loaded the configuration: before, the value is never there.
  if (CMemoryImpl::GetValue("Application", "MDI").CompareNoCase("NO") == 0) m_bMDIMode = 0;
  ReadStartScreen();
  if (m_hWndMDIClient && m_wndTabClient.SubclassWindow(m_hWndMDIClient))
    m_wndTabClient.LoadWall(CMemoryImpl::GetImageDir() + "\\Theme\\BackWall.jpg");
  LoadMainIcon();
  if (m_hMainIcon) SetIcon(m_hMainIcon, FALSE);
  if (!application->Login(m_hWnd)) return -1;

  // The server is part of the title with no separator; without one the name stands alone.
  m_strTitle = CMemoryImpl::GetValue("Application", "Name") + CMemoryImpl::GetValue("Application", "Server");
  SetWindowText(m_strTitle);

  struct Bar {
    BOOL (CMainFrame::*create)();
    const char* name;
  };
  static const Bar bars[] = {{&CMainFrame::CreateStatusBar, "status bar"},
                             {&CMainFrame::LoadDataManager, "data manager"},
                             {&CMainFrame::CreateMenuBar, "menu bar"},
                             {&CMainFrame::CreateToolBar, "tool bar"}};
  for (const Bar& bar : bars) {
    if ((this->*bar.create)()) continue;
    ORVEX_LOG(CLog::Error, "CMainFrame : the %s can not be made", bar.name);
    return -1;
  }
  CreatePanes();
  CLog::SetRealTime(TRUE, m_hWnd);
  CreateTickerBar();
  InstallColorThemes();
  if (::GetSystemMetrics(SM_CMONITORS) >= 2)
    if (CMenu* system = GetSystemMenu(FALSE))
      system->InsertMenu(0, MF_BYPOSITION | MF_STRING, CChildFrame::ID_DUAL_SCREEN, "Dual Screen Maximize");
  AfxGetApp()->m_pMainWnd = this;
  WatchInput(true);
  PostMessage(WM_BROWSER_STARTED);
  return 0;
}

void CMainFrame::OnStarted() {
  // The application script starts with the first engine of its language; offline no form has
  // asked for one yet, and the start hook would find nothing to call.
  IApplication* application = GetApplication();
  if (application && !application->GetScriptObject("Application", "Python"))
    if (IScript* engine = application->GetScript("Python")) application->ReleaseScript(engine, "Python");
  CallApplicationHook("OnStart", nullptr, 0);
  m_nTimerId = SetTimer(kWatchTimer, kWatchInterval);
}

// The hooks live in the application script of the "Application" object in Python, as its
// events ("Application_OnIdle").
void CMainFrame::CallApplicationHook(const char* event, const char* format, int value) {
  IApplication* application = GetApplication();
  ITypeImpl* object = application ? application->GetScriptObject("Application", "Python") : nullptr;
  if (!object) return;
  if (format) object->EventCall(event, nullptr, format, value);
  else object->EventCall(event, nullptr, "");
}

void CMainFrame::OnTimer(UINT_PTR id) {
  // A tick already queued when the watchdog stopped the timer must not say it again.
  if (m_nTimerId) OnWatchTick();
  CMDIFrameWnd::OnTimer(id);
}

void CMainFrame::OnWatchTick() {
  if (!::FindWindow(nullptr, ChannelManagerTitle())) {
    KillTimer(m_nTimerId);
    ::MessageBox(m_hWnd, CMemoryImpl::I18N(kNetworkClosed), AfxGetAppName(), MB_OK);
    PostMessage(WM_CLOSE);
    // The close that follows asks nothing.
    m_nTimerId = 0;
    return;
  }
  IApplication* application = GetApplication();
  if (!application) return;
  const int tick = application->GetTick() + 1;
  application->SetTick(tick);
  if (tick % kIdleHookTicks == 0) {
    // Run by the timer: on the time of an update, as the screens' timers are.
    const CScriptBudget::CPass pass(CScriptBudget::Update);
    CallApplicationHook("OnIdle", "i", tick);
  }
  AskAgainOnceSettled();
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
  IApplication* application = GetApplication();
  // Any key or mouse input restarts the idle count.
  const bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                     (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
  if (input && application) application->SetTick(0);
  if (msg->message == WM_KEYDOWN) {
    const HWND box = m_wndTrCode.m_hWnd;
    if (msg->wParam == VK_RETURN && box && (msg->hwnd == box || ::IsChild(box, msg->hwnd))) {
      m_wndTrCode.OnEnter();
      return TRUE;
    }
    OnHotKey(msg);
  }
  return CMDIFrameWnd::PreTranslateMessage(msg);
}

// The next key or click after a code typed into the box opened its screen: an Enter then is
// the one that ends the code, already served. Asked before the screen's own windows see it.
BOOL CMainFrame::SpendsKey(const MSG* msg) {
  const bool press = msg->message == WM_KEYDOWN || msg->message == WM_LBUTTONDOWN ||
                     msg->message == WM_RBUTTONDOWN || msg->message == WM_MBUTTONDOWN;
  return press && m_wndTrCode.m_hWnd && m_wndTrCode.TakeOpenedByTyping() && msg->message == WM_KEYDOWN &&
         msg->wParam == VK_RETURN;
}

// The key is always passed on afterwards.
BOOL CMainFrame::OnHotKey(const MSG* msg) {
  const UINT vk = static_cast<UINT>(msg->wParam);
  if (vk == VK_F11 && Held(VK_CONTROL) && Held(VK_SHIFT) && !Held(VK_MENU)) {
    if (::GetSystemMetrics(SM_CMONITORS) >= 2) ToggleDualScreen();
    return TRUE;
  }
  if (vk == VK_F12) {
    if (m_wndTrCode.m_hWnd) {
      m_wndTrCode.SetFocus();
      m_wndTrCode.SetEditSel(0, -1);
    }
    return TRUE;
  }
  CString key;
  if (Held(VK_CONTROL) && vk >= 'A' && vk <= 'Z') key.Format("%c", static_cast<char>(vk));
  else if (!Held(VK_CONTROL) && !Held(VK_MENU) && !Held(VK_SHIFT) && vk >= VK_F2 && vk <= VK_F10)
    key.Format("F%d", static_cast<int>(vk - VK_F1 + 1));
  IApplication* application = GetApplication();
  IHotKeys* keys = application && !key.IsEmpty() ? application->GetHotKeys() : nullptr;
  IMenuItemData* item = keys ? keys->FindHotKey(key) : nullptr;
  if (!item) return FALSE;
  const CString code = item->GetTrCode();
  application->SendCommand(m_hWnd, reinterpret_cast<WPARAM>(code.GetString()), 0);
  return TRUE;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_BROWSER_OPENITEM || message == WM_BROWSER_ATTACHFORM) && SentFromOtherProcess()) {
    ORVEX_LOG(CLog::Warning, "CMainFrame : message %u from another process refused", message);
    return 0;
  }
  switch (message) {
    case WM_BROWSER_OPENITEM: {
      const char* code = reinterpret_cast<const char*>(wParam);
      const char* argument = reinterpret_cast<const char*>(lParam);
      if (!code) return 1;
      if (m_bMDIMode) OpenFormByTrCode(code, argument, 100);
      else PlaceScreen(OpenFormDialogByTrCode(code, argument));
      return 1;
    }
    case WM_BROWSER_ATTACHFORM:
      AttachFormFrame(reinterpret_cast<IFormCtrl*>(wParam), reinterpret_cast<const char*>(lParam));
      return 1;
    case WM_BROWSER_STARTED:
      OnStarted();
      return 0;
    case WM_SHOWWINDOW:
      if (wParam && !IsWindowVisible() && !m_bShownOnce) {
        m_bShownOnce = true;
        const LRESULT result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
        OnFirstShow();
        return result;
      }
      break;
    case WM_BROWSER_REFRESHUSERMENU:
      if (wParam == 0) RefreshUserMenuTree();
      return 0;
    case WM_COPYDATA:
      if (OnCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam))) return 1;
      break;
    case WM_INPUT: OnRawInput(lParam); break;
  }
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (id == ID_TRCODE_BOX && !extra && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
    if (code == CBN_EDITCHANGE) m_wndTrCode.OnEditChange();
    else m_wndTrCode.OnSelectHistory();
    return TRUE;
  }
  if (id >= ID_MENUITEM_FIRST && id <= ID_MENUITEM_LAST) return OnMenuItemCommand(id, code, extra);
  if (id >= ID_TOOLITEM_FIRST && id <= ID_TOOLITEM_LAST) return OnToolItemCommand(id, code, extra);
  if (OnScreenCommand(id, code, extra) || OnThemeCommand(id, code, extra) || OnScreenWindowCommand(id, code, extra))
    return TRUE;
  if (CMDIFrameWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  // Printing belongs to a screen's form: with no screen to take it, it is greyed, not left
  // enabled to do nothing.
  if ((id == ID_FILE_PRINT || id == ID_FILE_PRINT_DIRECT || id == ID_FILE_PRINT_PREVIEW) &&
      code == CN_UPDATE_COMMAND_UI && extra) {
    static_cast<CCmdUI*>(extra)->Enable(FALSE);
    return TRUE;
  }
  return FALSE;
}

BOOL CMainFrame::OnScreenCommand(UINT id, int code, void* extra) {
  if (id >= ID_SCREEN_FIRST && id <= ID_SCREEN_LAST) {
    const int screen = static_cast<int>(id - ID_SCREEN_FIRST) + 1;
    if (code == CN_UPDATE_COMMAND_UI && extra) static_cast<CCmdUI*>(extra)->SetCheck(screen == m_nVirtualScreen);
    else if (code == CN_COMMAND && !extra) ShowVirtualScreen(screen);
    return TRUE;
  }
  if ((id == ID_SHOW_MENUTREE || id == ID_SHOW_USERMENU) && code == CN_UPDATE_COMMAND_UI && extra) {
    static_cast<CCmdUI*>(extra)->Enable(m_bPanesInstalled);
    return TRUE;
  }
  // The window manager draws the main window's title bar and opens its own menu there, so the
  // command lives in the Window menu as well as in the window's own system menu.
  if (id == ID_WINDOW_DUAL_SCREEN && code == CN_UPDATE_COMMAND_UI && extra) {
    static_cast<CCmdUI*>(extra)->Enable(::GetSystemMetrics(SM_CMONITORS) >= 2);
    static_cast<CCmdUI*>(extra)->SetCheck(m_bDualScreen);
    return TRUE;
  }
  if (code != CN_COMMAND || extra) return FALSE;
  switch (id) {
    case ID_WINDOW_DUAL_SCREEN:
      if (::GetSystemMetrics(SM_CMONITORS) >= 2 || m_bDualScreen) ToggleDualScreen();
      return TRUE;
    case ID_SHOW_MENUTREE: m_paneManager.ShowPane(kMenuTreePane); return TRUE;
    case ID_SHOW_USERMENU: m_paneManager.ShowPane(kUserMenuPane); return TRUE;
    case ID_TOGGLE_TABROW: ShowTabRow(!IsTabRowShown()); return TRUE;
    case ID_SAVE_WORKSPACE: OnSaveWorkspace(); return TRUE;
    case ID_LOAD_WORKSPACE: OnLoadWorkspace(); return TRUE;
    case CXTPToolBarNoExp::ID_CUSTOMIZE: {
      CMenu* bar = m_hMenuDefault ? CMenu::FromHandle(m_hMenuDefault) : GetMenu();
      CCustomizeSheet sheet(this, bar ? bar->m_hMenu : nullptr, {&m_wndToolBar});
      sheet.DoModal();
      return TRUE;
    }
    case ID_CONFIG: {
      IApplication* application = GetApplication();
      IComDialog* dialog = application ? application->CreateComDialog("Thessal.DlgEnvOption.1", 0, this) : nullptr;
      if (!dialog) {
        // The command stays in the menu; the user learns why nothing opens.
        ::MessageBox(m_hWnd, CMemoryImpl::I18N(kNoOptions), AfxGetAppName(), MB_OK | MB_ICONINFORMATION);
        return TRUE;
      }
      dialog->SetValuePtr("Application", application);
      dialog->DoModalDlg();
      application->DestroyComDialog("Thessal.DlgEnvOption.1", dialog, 0);
      IUserMenu* user = application->GetUserMenu();
      if (user && user->IsModified() && user->Commit()) SendMessage(WM_BROWSER_REFRESHUSERMENU, 0, 0);
      if (IHotKeys* keys = application->GetHotKeys(); keys && keys->IsModified()) keys->Commit();
      return TRUE;
    }
  }
  return FALSE;
}

void CMainFrame::ShowVirtualScreen(int screen) {
  if (screen == m_nVirtualScreen) return;
  if (screen > 0) m_nVirtualScreen = screen;
  CChildFrame* first = nullptr;
  for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    auto* frame = dynamic_cast<CChildFrame*>(CWnd::FromHandlePermanent(child));
    if (!frame) continue;
    const bool here = frame->m_nVirtualScreen == m_nVirtualScreen;
    frame->ShowWindow(here ? SW_SHOW : SW_HIDE);
    if (here && !first) first = frame;
  }
  if (first) MDIActivate(first);
}

void CMainFrame::OnSysCommand(UINT id, LPARAM lParam) {
  if (id == CChildFrame::ID_DUAL_SCREEN) {
    ToggleDualScreen();
    return;
  }
  CMDIFrameWnd::OnSysCommand(id, lParam);
}

void CMainFrame::ToggleDualScreen() {
  if (!m_bDualScreen) {
    m_dualPlacement.length = sizeof m_dualPlacement;
    if (!GetWindowPlacement(&m_dualPlacement)) return;
    CRect area(::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0);
    area.right = area.left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    area.bottom = area.top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // A panel along the primary monitor's bottom, where it reaches the desktop's, stays visible.
    CRect work;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    if (screenHeight >= area.bottom) area.bottom -= screenHeight - work.bottom;
    // The window manager's frame, title bar and all, lies inside the monitors too.
    const RECT edges = orvex::FrameEdges(m_hWnd);
    area.left += edges.left;
    area.top += edges.top;
    area.right -= edges.right;
    area.bottom -= edges.bottom;
    if (IsZoomed()) ShowWindow(SW_RESTORE);
    MoveWindow(&area);
  } else {
    SetWindowPlacement(&m_dualPlacement);
  }
  m_bDualScreen = !m_bDualScreen;
  if (CMenu* system = GetSystemMenu(FALSE))
    system->CheckMenuItem(CChildFrame::ID_DUAL_SCREEN, MF_BYCOMMAND | (m_bDualScreen ? MF_CHECKED : MF_UNCHECKED));
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

BOOL CMainFrame::OnEraseBkgnd(CDC*) { return TRUE; }

void CMainFrame::OnClose() {
  if (m_nTimerId) {
    const int answer = ::MessageBox(m_hWnd, CMemoryImpl::I18N("Are you sure you want to exit ?"),
                                    CMemoryImpl::I18N("Confirm"), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) return;
  }
  if (m_bPrintPreview) m_bPrintPreview = 0;
  else SaveLayouts();
  CMDIFrameWnd::OnClose();
}

// A screen floated out of its frame, or opened without the desktop, lies in a top-level dialog
// that the frame does not own: it ends with the browser, as the screens in frames do, while the
// application and the library that made its dialog are still there. Left open, it would outlive
// both, its window and theme listener calling into code that is gone.
std::vector<HWND> CMainFrame::FormDialogs() const {
  IApplication* application = GetApplication();
  CArray<IFormCtrl*, IFormCtrl*>* forms = application ? application->GetForms() : nullptr;
  std::vector<HWND> dialogs;
  for (INT_PTR i = 0; forms && i < forms->GetSize(); ++i) {
    const HWND window = (*forms)[i]->GetFormHwnd();
    const HWND root = ::IsWindow(window) ? ::GetAncestor(window, GA_ROOT) : nullptr;
    if (root && root != window && root != m_hWnd && std::find(dialogs.begin(), dialogs.end(), root) == dialogs.end())
      dialogs.push_back(root);
  }
  return dialogs;
}

void CMainFrame::CloseFormDialogs() {
  // Each dialog closes its form, and a form may close others: the list is of windows, each
  // looked at again before it goes.
  for (HWND dialog : FormDialogs())
    if (::IsWindow(dialog)) ::DestroyWindow(dialog);
}

void CMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  CMenu* bar = GetMenu();
  if (!sysMenu && popup && bar && popup->m_hMenu == GetWindowMenuPopup(bar->m_hMenu)) ListScreenWindows(popup->m_hMenu);
  CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

void CMainFrame::ListScreenWindows(HMENU menu) {
  // The earlier list goes, with the separator before it.
  int first = -1;
  for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
    const UINT id = ::GetMenuItemID(menu, i);
    if (id < ID_SCREEN_WINDOW_FIRST || id > ID_SCREEN_WINDOW_LAST) continue;
    ::RemoveMenu(menu, i, MF_BYPOSITION);
    first = i;
  }
  if (first > 0 && ::GetMenuItemID(menu, first - 1) == 0) ::RemoveMenu(menu, first - 1, MF_BYPOSITION);
  m_listedScreenWindows.clear();
  for (HWND dialog : FormDialogs())
    if (::IsWindowVisible(dialog) && m_listedScreenWindows.size() <= ID_SCREEN_WINDOW_LAST - ID_SCREEN_WINDOW_FIRST)
      m_listedScreenWindows.push_back(dialog);
  if (m_listedScreenWindows.empty()) return;
  // Right after the menu's own commands: the desktop's screens follow at the end.
  int at = 0;
  for (int i = 0, n = ::GetMenuItemCount(menu); i < n; ++i) {
    const UINT id = ::GetMenuItemID(menu, i);
    if ((id >= AFX_IDM_WINDOW_FIRST && id <= AFX_IDM_WINDOW_LAST) || id == ID_WINDOW_DUAL_SCREEN) at = i + 1;
  }
  ::InsertMenu(menu, at++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  const HWND active = ::GetActiveWindow();
  for (size_t i = 0; i < m_listedScreenWindows.size(); ++i) {
    CString title;
    CWnd::FromHandle(m_listedScreenWindows[i])->GetWindowText(title);
    title.Replace("&", "&&");
    const UINT flags = MF_BYPOSITION | MF_STRING | (m_listedScreenWindows[i] == active ? MF_CHECKED : 0);
    ::InsertMenu(menu, at++, flags, ID_SCREEN_WINDOW_FIRST + static_cast<UINT>(i), title);
  }
}

BOOL CMainFrame::OnScreenWindowCommand(UINT id, int code, void* extra) {
  if (id < ID_SCREEN_WINDOW_FIRST || id > ID_SCREEN_WINDOW_LAST) return FALSE;
  const size_t index = id - ID_SCREEN_WINDOW_FIRST;
  const HWND window = index < m_listedScreenWindows.size() ? m_listedScreenWindows[index] : nullptr;
  if (code == CN_UPDATE_COMMAND_UI && extra) {
    static_cast<CCmdUI*>(extra)->Enable(::IsWindow(window));
    return TRUE;
  }
  if (code != CN_COMMAND || extra || !::IsWindow(window)) return TRUE;
  if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
  ::SetForegroundWindow(window);
  return TRUE;
}

void CMainFrame::OnDestroy() {
  CloseFormDialogs();
  if (m_nTimerId) KillTimer(m_nTimerId);
  m_nTimerId = 0;
  CLog::SetRealTime(FALSE, nullptr);
  if (orvex::bars::GetPaintTheme() == &m_barTheme) orvex::bars::SetPaintTheme(nullptr);
  if (m_pTickerForm && GetApplication()) GetApplication()->CloseForm(m_pTickerForm);
  m_pTickerForm = nullptr;
  m_theme.Stop();
  if (!m_bMDIMode) orvex::SetTopStrip(nullptr);
  WatchInput(false);
  CMDIFrameWnd::OnDestroy();
  // The child frames, destroyed after this, only keep the handle; a destroyed icon is not drawn.
  if (m_hMainIcon) ::DestroyIcon(m_hMainIcon);
  m_hMainIcon = nullptr;
}
