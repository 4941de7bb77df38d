// CMainFrame: the browser's MDI main window. Its creation is the start-up proper: the
// application object and the login, then the status bar, menus, tool bar, TR-code box and
// docking panes. A 1000 ms timer watches the channel manager's window and counts idle seconds
// for the script's idle hook. Every way of opening a screen ends in OpenFormByTrCode.
#pragma once

#include <chrono>

#include <memory>
#include <vector>

#include "GradientBarTheme.h"
#include "MyXTPDialogBar.h"
#include "Harnish/StartScreen.h"
#include "ThemeHelper.h"
#include "TrCodeCombo.h"
#include "WallTabClientWnd.h"
#include "XTPToolBarNoExp.h"
#include "api/ConnectionStatus.h"
#include "platform/dockpanemanager.h"
#include "platform/mdiframewnd.h"
#include "platform/statusbar.h"
#include "platform/toolbar.h"
#include "platform/treeview.h"

class CChildFrame;
struct TraceRecord;
class IApplication;
class IFormCtrl;
class IMenuItemData;

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CMainFrame)

 public:
  // Height of the non-MDI strip below its caption and menu when its bars cannot be measured.
  static constexpr int kStripHeight = 70;

  CMainFrame();
  ~CMainFrame() override;

  // The new child frame; null when the code is unknown ("Invalid Trcode : %s"), the user may not
  // open it, or an open single-copy screen was raised instead.
  CChildFrame* OpenFormByTrCode(const char* trCode, const char* argument, int zoom);
  // The screen in a modeless form dialog (non-MDI mode, or a floated screen of a layout), owned by
  // the main window in MDI mode; its window or null.
  HWND OpenFormDialogByTrCode(const char* trCode, const char* argument);
  // A form floated out of its frame comes back in a new child frame.
  CChildFrame* AttachFormFrame(IFormCtrl* form, const char* title);
  // Where the screen in `window` (a child frame, or a form dialog) at `rect` (in the desktop's
  // coordinates for a child frame, else the screen's) goes to be within the user's reach: moved
  // inside, and made as large as the area holds where it is larger.
  RECT PlaceOfScreen(HWND window, const RECT& rect) const;
  // Moves and sizes the screen in `window` (none: nothing) to its place of PlaceOfScreen; a
  // maximised or minimised one stays.
  void PlaceScreen(HWND window) const;
  // A layout's place of a screen on a virtual screen and the place of its window: the same in the
  // desktop; without it the place is that of the window manager's frame, counted from the corner
  // of the area below the strip.
  RECT DeskToWindow(HWND window, const RECT& desk) const;
  RECT WindowToDesk(HWND window, const RECT& place) const;
  // Shows the child frames of screen n (1..4) and hides the others; 0 re-applies the current one.
  void ShowVirtualScreen(int screen);
  int GetVirtualScreen() const { return m_nVirtualScreen; }
  // Colour theme 1 to 4 (View > Color): the forms' resources, the frame and the bars change.
  void ApplyColorTheme(int theme);
  int GetColorTheme() const { return m_nColorTheme; }
  const CGradientBarTheme& GetBarTheme() const { return m_barTheme; }
  // The "Ticker" bar with the form "File" "DialogBar" names; null when there is none.
  CMyXTPDialogBar* GetTickerBar() const { return m_pTickerBar.get(); }
  IFormCtrl* GetTickerForm() const { return m_pTickerForm; }
  int IsMDIMode() const { return m_bMDIMode; }
  HICON GetMainIcon() const { return m_hMainIcon; }
  CTrCodeCombo& GetTrCodeBox() { return m_wndTrCode; }
  CXTPToolBarNoExp& GetToolBar() { return m_wndToolBar; }
  CTreeCtrl& GetMenuTree() { return m_wndMenuTree; }
  CTreeCtrl& GetUserMenuTree() { return m_wndUserMenuTree; }
  CStatusBar& GetStatusBar() { return m_wndStatusBar; }
  CWallTabClientWnd& GetTabClient() { return m_wndTabClient; }
  UINT_PTR GetTimerId() const { return m_nTimerId; }
  // The frame's own dealings with the channel manager's window and the idle hook, one tick.
  void OnWatchTick();
  // The layout the user saved under the name; FALSE when there is none or it holds no layout.
  BOOL LoadUserLayout(const char* name);
  const harnish::StartScreen& GetStartScreen() const { return m_startScreen; }
  // The trading connection as the status bar shows it: "Connected to 127.0.0.1:9100".
  CString GetConnectionText() const;
  ConnectionState GetConnectionState() const { return m_connection.state; }
  // The last script error shown, as the message bar showed it; empty before any.
  const CString& GetLastScriptError() const { return m_strLastScriptError; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // True for the Enter that follows a code typed whole into the TR-code box: it is spent.
  BOOL SpendsKey(const MSG* msg);
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Without the desktop, a bar shown or hidden (View menu) takes the strip's height along.
  void RecalcLayout(BOOL notify = TRUE) override;
  // The Window menu lists the screens in windows of their own (floated out of the desktop, or
  // opened without it) after its own commands: one hidden behind other windows is found there.
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
  enum : UINT { ID_SCREEN_WINDOW_FIRST = 0xFF20, ID_SCREEN_WINDOW_LAST = 0xFF28 };
  // The main window across every monitor, and back: Window > Dual Screen Maximize (its command id
  // fits the 16 bits a menu command carries, which the system menu's 92060 does not), Ctrl+Shift+F11.
  static constexpr UINT ID_WINDOW_DUAL_SCREEN = 32797;
  void ToggleDualScreen();
  bool IsDualScreen() const { return m_bDualScreen; }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnClose() override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;
  void OnSysCommand(UINT id, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  // MainFrm.cpp
  void OnStarted();
  void CallApplicationHook(const char* event, const char* format, int value);
  // The windows of their own that hold the application's forms (screens floated out or opened
  // without the desktop, dialogs the forms opened).
  std::vector<HWND> FormDialogs() const;
  void CloseFormDialogs();
  void ListScreenWindows(HMENU windowMenu);
  BOOL OnScreenWindowCommand(UINT id, int code, void* extra);
  BOOL OnHotKey(const MSG* msg);
  // MainFrmNotices.cpp
  BOOL OnCopyData(WPARAM wParam, const COPYDATASTRUCT* data);
  void OnConnectionTip(const char* tip);
  void ShowConnection();
  // Into the frame's message bar and every screen's message line.
  void TellScreens(const CString& text);
  void MarkDataStale();
  // Once a connection that came back has held for a moment (the watchdog's tick looks), the
  // screens greyed by the loss ask again.
  void AskAgainOnceSettled();
  void AskStaleDataAgain();
  // The open form whose script engine is `engine`; null when none is.
  IFormCtrl* FormOfScript(const void* engine) const;
  void OnTraceRecord(const TraceRecord& record, const void* origin);
  // MainFrmInput.cpp
  // Key and mouse input anywhere on the desktop, also to other programs, restarts the idle count.
  void WatchInput(bool on);
  void OnRawInput(LPARAM input);
  // MainFrmLayout.cpp
  void ReadStartScreen();
  void OnFirstShow();
  void SaveLayouts();
  void OnSaveWorkspace();
  void OnLoadWorkspace();
  CString PaneLayoutFile() const;
  // FormLayoutMgr.cpp
  void SaveMainWindowPosition();
  void LoadMainWindowPosition();
  // Where screens on their own stand: the work area, below the strip without the desktop.
  RECT ScreenArea() const;
  void DeskFrame(HWND window, POINT& corner, RECT& edges) const;
  // The height the bars along the top and the bottom take together.
  int BarsHeight() const;
  // Without the desktop: the frame's height is its caption, menu and bars, or `fallback` for
  // the bars when none is measured.
  void FitStrip(int fallback);
  // MainFrmBars.cpp
  void LoadMainIcon();
  BOOL CreateStatusBar();
  BOOL LoadDataManager();
  BOOL CreateMenuBar();
  BOOL CreateToolBar();
  void CreatePanes();
  void CreateTickerBar();
  void FitTickerForm();
  // MainFrmTheme.cpp
  void InstallColorThemes();
  void SetCommandBarColors();
  BOOL OnThemeCommand(UINT id, int code, void* extra);
  // MainFrmTrees.cpp
  void RefreshUserMenuTree();
  void AddUserLayoutFolder();
  void OnTreeDoubleClick(UINT id);
  LRESULT OnTreeCustomDraw(UINT id, NMTVCUSTOMDRAW* draw);
  // OpenItem.cpp
  BOOL OnMenuItemCommand(UINT id, int code, void* extra);
  BOOL OnToolItemCommand(UINT id, int code, void* extra);
  void OpenMenuItem(IMenuItemData* item);
  void RaiseOpenForm(IFormCtrl* form, const char* argument);
  CChildFrame* CreateChildFrame(IFormCtrl* form, IMenuItemData* item, const CString& path, const char* title,
                                const char* argument);
  BOOL OnScreenCommand(UINT id, int code, void* extra);

  CWallTabClientWnd m_wndTabClient;
  CStatusBar m_wndStatusBar;
  CXTPToolBarNoExp m_wndToolBar;
  CTrCodeCombo m_wndTrCode;
  CDockPaneManager m_paneManager;
  CTreeCtrl m_wndUserMenuTree;
  CTreeCtrl m_wndMenuTree;
  HICON m_hMainIcon = nullptr;
  int m_nVirtualScreen = 1;
  int m_nColorTheme = 1;
  CThemeHelper m_theme;
  CGradientBarTheme m_barTheme;
  std::unique_ptr<CMyXTPDialogBar> m_pTickerBar;
  IFormCtrl* m_pTickerForm = nullptr;
  int m_bMDIMode = 1;
  int m_bPrintPreview = 0;
  bool m_bPanesInstalled = false;
  bool m_bShownOnce = false;
  bool m_bStripPlaced = false;  // without the desktop: the strip has its place across the top
  harnish::StartScreen m_startScreen;
  UINT_PTR m_nTimerId = 0;
  ConnectionStatus m_connection;
  bool m_bConnected = false;       // the connection was up at the last news
  bool m_bConnectionLost = false;  // lost, and not back since
  bool m_bAskAgain = false;        // back, and the greyed screens not asked again yet
  std::chrono::steady_clock::time_point m_backSince;
  CString m_strLastScriptError;
  std::vector<HWND> m_listedScreenWindows;  // the Window menu's entries, in their order
  bool m_bDualScreen = false;
  WINDOWPLACEMENT m_dualPlacement{};  // where the window was before it went across the monitors
};

CMainFrame* GetMainFrame();
IApplication* GetApplication();
