// CFrameWnd: creation with a menu, layout of bars, panes and the middle, command routing,
// command UI, titles, preview mode and closing.
#include "platform/framewnd.h"

#include <cstring>

#include "platform/dialogtemplate.h"
#include "platform/dockpanemanager.h"
#include "platform/document.h"
#include "platform/menu.h"
#include "platform/statusbar.h"
#include "platform/toolbar.h"
#include "platform/view.h"
#include "platform/winapp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {

// Windows expects a system colour in a class brush as its index plus one.
LPCSTR FrameClass() {
  return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                             reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)));
}

// An object of a run-time class that must be a T; anything else is not kept.
template <typename T>
T* MakeOf(CRuntimeClass* cls) {
  CObject* object = cls ? cls->CreateObject() : nullptr;
  if (object && object->IsKindOf(RUNTIME_CLASS(T))) return static_cast<T*>(object);
  delete object;
  return nullptr;
}

bool IsBarId(int id) { return id >= AFX_IDW_CONTROLBAR_FIRST && id <= AFX_IDW_CONTROLBAR_LAST; }

// Reads the window's own style bit. IsWindowVisible would also say no whenever the frame is
// hidden, and bars would then look switched off before the frame is first shown.
bool IsShown(HWND hwnd) { return (::GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

// Collects the handles first, so callers can show, hide or move the children without upsetting the
// walk.
std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> out;
  for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

// Each control bar takes its strip of the rectangle (WM_SIZEPARENT) in the order of the children.
void LayoutBars(HWND frame, CRect& rect) {
  AFX_SIZEPARENTPARAMS layout{nullptr, rect, SIZE{0, 0}, TRUE};
  for (HWND c : ChildrenOf(frame)) {
    // Only children with a lasting CControlBar object get the message; views, areas and plain
    // windows take no strip here.
    CWnd* wnd = CWnd::FromHandlePermanent(c);
    if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CControlBar)))
      ::SendMessage(c, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  // What the bars left over goes on to the docking areas and the middle.
  rect = layout.rect;
}

// Tool bar buttons answer through CCmdUI like menu items.
class ToolButtonUI : public CCmdUI {
 public:
  explicit ToolButtonUI(HWND bar) : m_bar(bar) {}
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    if ((::SendMessage(m_bar, TB_ISBUTTONENABLED, m_nID, 0) != 0) != (on != FALSE))
      ::SendMessage(m_bar, TB_ENABLEBUTTON, m_nID, MAKELPARAM(on ? TRUE : FALSE, 0));
  }
  // 0 is off, 1 pressed and 2 undetermined, which the tool bar holds as two separate states. Going
  // from 1 to 2 first clears the pressed state and then sets the undetermined one.
  void SetCheck(int check) override {
    if ((::SendMessage(m_bar, TB_ISBUTTONCHECKED, m_nID, 0) != 0) != (check == 1))
      ::SendMessage(m_bar, TB_CHECKBUTTON, m_nID, MAKELPARAM(check == 1, 0));
    if ((::SendMessage(m_bar, TB_ISBUTTONINDETERMINATE, m_nID, 0) != 0) != (check == 2))
      ::SendMessage(m_bar, TB_INDETERMINATE, m_nID, MAKELPARAM(check == 2, 0));
  }
  // A button keeps its text, so a handler written for a menu item can call this without effect.
  void SetText(LPCSTR) override {}

 private:
  HWND m_bar;
};

// Goes by the window class, so it also works for a tool bar without a C++ object of its own.
bool IsToolBar(HWND hwnd) {
  char name[64] = "";
  ::GetClassName(hwnd, name, sizeof(name));
  return std::strcmp(name, TOOLBARCLASSNAME) == 0;
}

// TRUE keeps the enumeration going. EnumChildWindows also visits deeper descendants, so views
// nested in other child windows are reached.
BOOL InitialUpdateChild(HWND hwnd, LPARAM) {
  if (auto* view = DYNAMIC_DOWNCAST(CView, CWnd::FromHandlePermanent(hwnd))) view->SendMessage(WM_INITIALUPDATE);
  return TRUE;
}

}  // namespace

CFrameWnd::~CFrameWnd() = default;

// A frame that shows the document's name puts it in front of its own title.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = FrameClass();
  if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
  return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       LPCSTR menuName, DWORD exStyle, CCreateContext* context) {
  m_strTitle = windowName ? windowName : "";
  HMENU menu = nullptr;
  // For a child window the menu argument of window creation is its control id, so no menu is
  // loaded there.
  if (menuName && !(style & WS_CHILD)) {
    menu = ::LoadMenu(nullptr, menuName);
    if (!menu) return FALSE;
  }
  // rectDefault has zeros for right and bottom, and subtracting CW_USEDEFAULT from them would give
  // a meaningless size. With the default mark in left, all four values therefore become
  // CW_USEDEFAULT.
  bool useDefault = rect.left == CW_USEDEFAULT;
  int x = rect.left, y = useDefault ? CW_USEDEFAULT : rect.top;
  int cx = useDefault ? CW_USEDEFAULT : rect.right - rect.left, cy = useDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
  // Known before the window is: OnCreateClient looks for the Window menu in it.
  m_hMenuDefault = menu;
  if (!CreateEx(exStyle, className, m_strTitle, style, x, y, cx, cy, parent ? parent->m_hWnd : nullptr, nullptr,
                context)) {
    // A window that was made and failed has deleted this object; one never made has not.
    if (menu) ::DestroyMenu(menu);
    // This path uses only the local menu after the failed call, since the members may be gone.
    return FALSE;
  }
  if (menu) ::SetMenu(m_hWnd, menu);  // the bar owns the menu from here on
  return TRUE;
}

// When this returns FALSE after a failed window creation, the frame may already have deleted
// itself, so the caller must let go of the pointer.
BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  CString title = m_strTitle.IsEmpty() ? CString(AfxGetAppName()) : m_strTitle;
  // A frame without its menu resource is still a frame.
  LPCSTR menuName = resourceId && !orvex::res::Find(MAKEINTRESOURCE(resourceId), "menu").IsEmpty()
                        ? MAKEINTRESOURCE(resourceId)
                        : nullptr;
  m_nIDHelp = resourceId;
  if (!Create(nullptr, title, style, rectDefault, parent, menuName, 0, context)) return FALSE;
  RecalcLayout();
  return TRUE;
}

// The context given to CreateEx arrives in lpCreateParams. Returning -1 makes Windows destroy the
// new window, and with it the frame object through PostNcDestroy.
int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  return OnCreateClient(cs, context) ? 0 : -1;
}

// A frame without a view class is valid and simply starts with an empty middle.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  if (context && context->m_pNewViewClass) return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

// The id decides the view's place: LayoutMiddle and InitialUpdateFrame look for
// AFX_IDW_PANE_FIRST. The view class may be any CWnd, not just a CView.
CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  if (!context || !context->m_pNewViewClass) return nullptr;
  auto* view = MakeOf<CWnd>(context->m_pNewViewClass);
  if (!view) return nullptr;
  // A view that fails deletes itself when its window goes (PostNcDestroy).
  if (!view->CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id, context))
    return nullptr;
  return view;
}

// Bars take their strips first, docking areas cut into what is left, and the middle window fills
// the rest. Moving children can send messages that lead back here, so nested calls are dropped.
// The pending mark is cleared at the start because this pass covers it.
void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd || m_bInRecalcLayout) return;
  m_bInRecalcLayout = true;
  m_bLayoutPending = false;
  CRect rect;
  GetClientRect(&rect);
  // In preview the bars and areas are hidden, so the preview window gets the whole client area.
  if (!m_bPreview) {
    LayoutBars(m_hWnd, rect);
    if (m_pDockPaneManager) m_pDockPaneManager->LayoutPanes(rect);
  }
  LayoutMiddle(rect);
  m_bInRecalcLayout = false;
}

// Only the window for the present mode is moved; without such a child nothing happens.
void CFrameWnd::LayoutMiddle(const CRect& rect) {
  UINT id = m_bPreview ? AFX_IDW_PREVIEW_PANE : AFX_IDW_PANE_FIRST;
  if (HWND middle = ::GetDlgItem(m_hWnd, static_cast<int>(id)))
    ::MoveWindow(middle, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

// Ids outside the control bar range give null even if a child has them. FromHandle may return a
// temporary object, so the pointer should not be kept.
CWnd* CFrameWnd::GetControlBar(UINT id) const {
  HWND bar = m_hWnd ? ::GetDlgItem(m_hWnd, static_cast<int>(id)) : nullptr;
  return bar && IsBarId(static_cast<int>(id)) ? CWnd::FromHandle(bar) : nullptr;
}

void CFrameWnd::ShowControlBar(CWnd* bar, BOOL show, BOOL delay) {
  if (!bar || !bar->m_hWnd) return;
  // SW_SHOWNA shows the bar without activating it, so the focus stays where it is.
  bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  // A delayed layout is made up by OnIdleUpdateCmdUI, which lets several bars change for one
  // layout.
  if (delay) m_bLayoutPending = true;
  else RecalcLayout();
}

void CFrameWnd::SetMessageText(LPCSTR text) {
  CWnd* bar = GetMessageBar();
  if (!bar) return;
  // CStatusBar keeps its panes' texts itself; a plain status window takes WM_SETTEXT as its first.
  if (auto* status = DYNAMIC_DOWNCAST(CStatusBar, CWnd::FromHandlePermanent(bar->m_hWnd)))
    status->SetPaneText(0, text ? text : "");
  else
    bar->SetWindowText(text ? text : "");
}

// The member is changed before the views are told, so a handler that asks for the active view gets
// the new one. The old view is told first, then the new one; either may be null.
void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = m_pViewActive;
  if (view == old) return;
  m_pViewActive = view;
  if (notify && old) old->OnActivateView(FALSE, view, old);
  if (notify && view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

// With -1 a hidden frame is shown normally and a minimised one is restored. For any other frame
// cmdShow stays -1 and ShowWindow is skipped, which keeps a maximised frame maximised.
void CFrameWnd::ActivateFrame(int cmdShow) {
  if (cmdShow == -1) {
    if (!IsWindowVisible()) cmdShow = SW_SHOWNORMAL;
    else if (IsIconic()) cmdShow = SW_RESTORE;
  }
  if (cmdShow != -1) ShowWindow(cmdShow);
  BringWindowToTop();
}

// Gives the views their first update before the frame is shown, so that the first painting already
// has contents. The local view is set only if this call chose the active view; the activation
// calls are left out when one was active before.
void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
  CView* view = nullptr;
  if (!GetActiveView()) {
    view = DYNAMIC_DOWNCAST(CView, CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)));
    // Set without notice, because the view is told below, once the frame is visible.
    if (view) SetActiveView(view, FALSE);
  }
  if (makeVisible) {
    ::EnumChildWindows(m_hWnd, &InitialUpdateChild, 0);
    if (view) view->OnActivateFrame(WA_INACTIVE, this);
    ActivateFrame(-1);
    if (view) view->OnActivateView(TRUE, view, view);
  }
  if (doc) doc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

// Without FWS_ADDTOTITLE the window text is left alone. With no document or addToTitle FALSE, the
// frame's own title is shown by itself.
void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  UpdateFrameTitleForDocument(addToTitle && doc ? doc->GetTitle().GetString() : nullptr);
}

// For document "a.txt", window number 2 and frame title "App", the prefix style gives "a.txt:2 -
// App" and the other style "App - a.txt:2". An empty frame title leaves just the document part.
void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR docName) {
  CString title = m_strTitle;
  if (docName && *docName) {
    CString doc = docName;
    if (m_nWindow > 0) doc.AppendFormat(":%d", m_nWindow);
    if (GetStyle() & FWS_PREFIXTITLE) title = m_strTitle.IsEmpty() ? doc : doc + " - " + m_strTitle;
    else title = m_strTitle.IsEmpty() ? doc : m_strTitle + " - " + doc;
  }
  CString now;
  // Compared first, so that an unchanged title does not redraw the caption.
  GetWindowText(now);
  if (now != title) SetWindowText(title);
}

// Does nothing without a state or when the mode is already the wanted one. A second entry would
// otherwise clear the list of hidden windows and they could not be restored.
void CFrameWnd::OnSetPreviewMode(BOOL preview, CPrintPreviewState* state) {
  if (!state || (preview != FALSE) == (m_bPreview != FALSE)) return;
  if (preview) {
    state->hWndFocus = ::GetFocus();
    state->pViewActiveOld = GetActiveView();
    state->hiddenWindows.clear();
    // Only windows that are shown now are recorded, so bars the user had switched off stay hidden
    // after the preview.
    for (HWND c : ChildrenOf(m_hWnd))
      if (IsShown(c) && ::GetDlgCtrlID(c) != AFX_IDW_PREVIEW_PANE) {
        state->hiddenWindows.push_back(c);
        ::ShowWindow(c, SW_HIDE);
      }
    m_bPreview = TRUE;
  } else {
    m_bPreview = FALSE;
    // A recorded window may have been destroyed during the preview, hence the test.
    for (HWND c : state->hiddenWindows)
      if (::IsWindow(c)) ::ShowWindow(c, SW_SHOWNA);
    state->hiddenWindows.clear();
    if (::IsWindow(state->hWndFocus)) ::SetFocus(state->hWndFocus);
  }
  // Runs after m_bPreview has changed, since the flag decides which window fills the middle.
  RecalcLayout();
}

// The active view is asked first, then the frame's own handlers, the built-in bar commands and
// finally the application. The first that answers ends the search.
BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (OnFrameCommand(id, code, extra)) return TRUE;
  // Child frames leave the application's commands to the frame they sit in.
  if (GetStyle() & WS_CHILD) return FALSE;
  return OnAppCommand(id, code, extra);
}

// The command id is also the control id of the bar, so one number finds both. Without such a bar
// the command is left to the next in line.
BOOL CFrameWnd::OnFrameCommand(UINT id, int code, void* extra) {
  if (id != ID_VIEW_TOOLBAR && id != ID_VIEW_STATUS_BAR) return FALSE;
  CWnd* bar = GetControlBar(id);
  if (!bar) return FALSE;
  bool shown = IsShown(bar->m_hWnd);
  if (code == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
    // The menu item is ticked while the bar is shown.
    if (extra) static_cast<CCmdUI*>(extra)->SetCheck(shown ? 1 : 0);
    return TRUE;
  }
  if (code != CN_COMMAND) return FALSE;
  ShowControlBar(bar, !shown, FALSE);
  return TRUE;
}

// The application's own handlers come before the built-in New and Exit, so a program can replace
// both.
BOOL CFrameWnd::OnAppCommand(UINT id, int code, void* extra) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  if (app->OnCmdMsg(id, code, extra, nullptr)) return TRUE;
  if (code != CN_COMMAND) return FALSE;
  switch (id) {
    case ID_FILE_NEW: app->OnFileNew(); return TRUE;
    case ID_APP_EXIT:
      // Leaving goes through WM_CLOSE, so OnClose can still ask about unsaved changes.
      if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_CLOSE);
      return TRUE;
  }
  return FALSE;
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITMENUPOPUP:
      // The low word is the position of the popup, and the high word tells whether it is the
      // system menu.
      OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_IDLEUPDATECMDUI:
      OnIdleUpdateCmdUI();
      return 0;
    case WM_WINDOWPOSCHANGED: {
      // Bars lay themselves out only while they can be seen, so the frame's first showing
      // lays them out again.
      LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      // The handle is tested again because handling the message may have destroyed the window.
      if (pos && (pos->flags & SWP_SHOWWINDOW) && m_hWnd) RecalcLayout();
      return result;
    }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// Brings each item up to date just before the menu opens by sending it through the command routing
// of this frame. The system menu is left to Windows.
void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
  if (sysMenu || !popup || !popup->m_hMenu) return;
  CCmdUI state;
  state.m_pMenu = popup;
  int count = ::GetMenuItemCount(popup->m_hMenu);
  for (int i = 0; i < count; ++i) {
    UINT id = ::GetMenuItemID(popup->m_hMenu, i);
    if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separators and sub-menus
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = id;
    state.DoUpdate(this);
  }
}

// Layouts put off by ShowControlBar are done first. Hidden bars are skipped and catch up at the
// first idle round after they are shown.
void CFrameWnd::OnIdleUpdateCmdUI() {
  if (m_bLayoutPending) RecalcLayout();
  for (HWND c : ChildrenOf(m_hWnd))
    if (IsBarId(::GetDlgCtrlID(c)) && IsShown(c)) UpdateBarButtons(CWnd::FromHandle(c));
}

// A minimised frame has no useful client area, and a layout would squeeze every child to nothing.
void CFrameWnd::OnSize(UINT type, int, int) {
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

// Hands the focus on to the active view, so that typing reaches it after the frame is activated.
void CFrameWnd::OnSetFocus(CWnd* oldWnd) {
  if (CView* view = GetActiveView(); view && view->m_hWnd) {
    view->SetFocus();
    return;
  }
  CWnd::OnSetFocus(oldWnd);
}

// Each early return leaves the window as it is or means that something else destroys it. Documents
// are asked before anything is closed, so a cancel leaves them all open.
void CFrameWnd::OnClose() {
  if (m_bPreview) {
    // Closing while previewing only ends the preview.
    if (HWND preview = ::GetDlgItem(m_hWnd, AFX_IDW_PREVIEW_PANE)) ::SendMessage(preview, WM_CLOSE, 0, 0);
    return;
  }
  CWinApp* app = AfxGetApp();
  // The document of this frame's own view: an MDI desktop has none, and asks about all of them.
  CDocument* doc = CFrameWnd::GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  if (app && AfxGetMainWnd() == this) {
    if (!doc && !app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    // Closing the documents may have destroyed this window already.
    if (!AfxGetMainWnd()) return;
    // The documents have been closed by now, so the pointer may be dangling and must not reach the
    // test below.
    doc = nullptr;
  }
  if (doc && doc->m_bAutoDelete) {
    // The last frame of a document closes the document, which destroys the frame.
    int frames = 0;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
      CView* view = doc->GetNextView(pos);
      // This counts views in other frames rather than the frames themselves, which is enough
      // because only zero matters.
      if (view->GetParentFrame() != this) ++frames;
    }
    if (frames == 0) {
      doc->OnCloseDocument();
      return;
    }
  }
  // Reached when the document lives on in another frame, is not automatic, or there is none.
  DestroyWindow();
}

// A parent gets WM_DESTROY before its children, so the pointer is dropped while the view still
// exists, and the view is not called.
void CFrameWnd::OnDestroy() {
  if (m_pViewActive) SetActiveView(nullptr, FALSE);
  CWnd::OnDestroy();
}

// Losing the main window ends the message loop. Clearing m_pMainWnd is also what lets OnClose
// notice that its window went while the documents were closed.
void CFrameWnd::OnNcDestroy() {
  CWinThread* thread = AfxGetThread();
  if (thread && thread->m_pMainWnd == this) {
    thread->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  CWnd::OnNcDestroy();  // may delete this
}

// The frame owns itself once it has a window, so it must be made with new and not be deleted by
// its creator as well.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::UpdateBarButtons(CWnd* bar) {
  // The bar gets its chance first, which is all that a status bar needs; only tool bars go on to
  // the button loop.
  bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  if (!IsToolBar(bar->m_hWnd)) return;
  // One object serves all buttons; index and id are set anew before each update.
  ToolButtonUI state(bar->m_hWnd);
  int count = static_cast<int>(bar->SendMessage(TB_BUTTONCOUNT));
  for (int i = 0; i < count; ++i) {
    TBBUTTON button{};
    if (!bar->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button))) continue;
    // Separators and buttons without a command have no handler to ask.
    if ((button.fsStyle & TBSTYLE_SEP) || button.idCommand == 0) continue;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = static_cast<UINT>(button.idCommand);
    state.DoUpdate(this);
  }
}
