// CFrameWnd: a top-level (or MDI child) window that holds a menu, control bars (tool bars at the
// top, the status bar at the bottom), docking panes and, in the middle, a view or the MDI client.
// It routes commands to the active view and its document before itself and the application,
// keeps menu items and bar buttons up to date through CCmdUI, shows messages in the status bar,
// sets its title from the active document, and closes the application when it is the main
// window. Frames are made with new and delete themselves when their window is destroyed.
#pragma once

#include <vector>

#include "platform/cmdui.h"
#include "platform/controlbar.h"
#include "platform/wnd.h"

class CDocument;
class CDocTemplate;
class CView;
class CDockPaneManager;

// The frame's standard parts (the bar ids come with the control bars)
#define AFX_IDW_PANE_LAST 0xE9FF
// The print preview window while it replaces the frame's middle.
#define AFX_IDW_PREVIEW_PANE 0xE9FE
#define AFX_IDM_FIRST_MDICHILD 0xFF00
#define AFX_IDM_WINDOW_FIRST 0xE130
#define AFX_IDM_WINDOW_LAST 0xE13F

// Standard commands
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#define ID_FILE_PAGE_SETUP 0xE105
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_DIRECT 0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801

// Frame styles (kept in the window style; taken out before the window is created)
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

// What a frame needs to make its view: the view class, the document it shows, its template.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

// What a frame keeps while print preview replaces its contents.
struct CPrintPreviewState {
  HWND hWndFocus = nullptr;
  CView* pViewActiveOld = nullptr;
  HMENU hMenu = nullptr;
  std::vector<HWND> hiddenWindows;  // shown again when the preview ends
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  static const CRect rectDefault;

  CFrameWnd() = default;
  ~CFrameWnd() override;

  // Makes the window with the menu of resource `resourceId` (our "<id>.menu" file) and the title
  // m_strTitle (the application name when empty).
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style = WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCSTR menuName = nullptr,
                      DWORD exStyle = 0, CCreateContext* context = nullptr);

  // Layout: control bars first (each CControlBar takes its strip through WM_SIZEPARENT), then
  // docking panes, then the middle (the view, or the MDI client with its tab row).
  virtual void RecalcLayout(BOOL notify = TRUE);
  CWnd* GetControlBar(UINT id) const;
  void ShowControlBar(CWnd* bar, BOOL show, BOOL delay = FALSE);
  CDockPaneManager* GetDockPaneManager() const { return m_pDockPaneManager; }

  // The status bar's first pane.
  void SetMessageText(LPCSTR text);
  CWnd* GetMessageBar() const { return GetControlBar(AFX_IDW_STATUS_BAR); }

  // Views and documents
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame() { return this; }
  CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
  // Shows the frame (cmdShow -1: the usual way) and brings it to the front.
  virtual void ActivateFrame(int cmdShow = -1);
  // After the document is loaded: OnInitialUpdate of the views, the title, then ActivateFrame.
  void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  void UpdateFrameTitleForDocument(LPCSTR docName);
  void SetTitle(LPCSTR title) { m_strTitle = title; }
  CString GetTitle() const { return m_strTitle; }

  // Print preview takes the frame's middle: bars, panes and the middle are hidden while
  // `preview` is on and come back when it goes off.
  virtual void OnSetPreviewMode(BOOL preview, CPrintPreviewState* state);
  BOOL IsInPreview() const { return m_bPreview; }

  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CString m_strTitle;
  HMENU m_hMenuDefault = nullptr;
  UINT m_nIDHelp = 0;
  int m_nWindow = 0;  // the frame's number among its document's frames (":2" in the title); 0 alone

 protected:
  friend class CDockPaneManager;
  virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
  // Places what fills the rectangle left by bars and panes.
  virtual void LayoutMiddle(const CRect& rect);
  // Commands every frame knows: bars on and off, close, exit.
  BOOL OnFrameCommand(UINT id, int code, void* extra);
  // Commands of the application object (new document, exit, ...), after the frame's own.
  BOOL OnAppCommand(UINT id, int code, void* extra);
  virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  // Idle time: menus and bars ask for their state; a delayed layout runs.
  virtual void OnIdleUpdateCmdUI();

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnClose() override;
  void OnDestroy() override;
  void OnNcDestroy() override;
  void PostNcDestroy() override;
  void OnSetFocus(CWnd* oldWnd) override;

  CView* m_pViewActive = nullptr;
  CDockPaneManager* m_pDockPaneManager = nullptr;
  BOOL m_bPreview = FALSE;
  bool m_bInRecalcLayout = false;
  bool m_bLayoutPending = false;

 private:
  void UpdateBarButtons(CWnd* bar);
};
