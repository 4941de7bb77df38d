/*
 * Implements the child frame of a multiple-document window mostly by sending messages to the
 * client window that contains it. Creation settles the owning frame first, then fills in a default
 * rectangle and makes the window hidden, and shows and activates it afterwards. Requests to
 * activate, maximize, restore or destroy go to the client as WM_MDI messages, since the client
 * keeps the record of its children. The resulting WM_MDIACTIVATE comes back through WindowProc to
 * OnMDIActivate, which hands it on to the view.
 */
#include "platform/mdichildwnd.h"

#include "mdi_internal.h"
#include "platform/document.h"
#include "platform/mdiframewnd.h"
#include "platform/view.h"

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Win32 does not allow WS_CHILD together with WS_POPUP, so the popup bit is dropped whatever the
  // caller passed.
  cs.style = (cs.style | WS_CHILD | WS_CLIPSIBLINGS) & ~WS_POPUP;
  cs.dwExStyle |= WS_EX_MDICHILD;
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                          CCreateContext* context) {
  // If the main window is not a CMDIFrameWnd either, the cast gives null and creation fails below.
  if (!parent) parent = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
  if (!parent || !parent->m_hWndMDIClient) {
    // No window was made, so nothing else will let go of this frame.
    PostNcDestroy();
    return FALSE;
  }
  // Set before CreateEx, so that code running during creation already gets the frame from
  // GetMDIFrame.
  m_pMDIFrame = parent;
  m_strTitle = windowName ? windowName : "";
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, cx = CW_USEDEFAULT, cy = CW_USEDEFAULT;
  // Only the left edge decides: CW_USEDEFAULT there leaves all four values to ApplyDefaultRect.
  // Otherwise edges become a size, so {10, 20, 310, 220} gives a 300 by 200 window.
  if (rect.left != CW_USEDEFAULT) {
    x = rect.left;
    y = rect.top;
    cx = rect.right - rect.left;
    cy = rect.bottom - rect.top;
  }
  orvex::mdi::ApplyDefaultRect(parent->m_hWndMDIClient, x, y, cx, cy);
  if (!CreateEx(0, className, m_strTitle, style & ~WS_VISIBLE, x, y, cx, cy, parent->m_hWndMDIClient, nullptr, context))
    return FALSE;
  // WS_VISIBLE was held back from CreateEx, so the child is first shown and activated once it is
  // fully created.
  if (style & WS_VISIBLE) {
    ShowWindow(SW_SHOW);
    MDIActivate();
  }
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  // A parent of another type becomes null here, which makes Create fall back to the main window.
  auto* frame = DYNAMIC_DOWNCAST(CMDIFrameWnd, parent);
  m_nIDHelp = resourceId;
  return Create(nullptr, m_strTitle, style, rectDefault, frame, context);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  if (m_pMDIFrame) return m_pMDIFrame;
  // Without a stored frame, the search goes up two levels: the parent is the client and its parent
  // is the frame.
  HWND client = ::GetParent(m_hWnd);
  return DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(client ? ::GetParent(client) : nullptr));
}

void CMDIChildWnd::MDIActivate() {
  if (HWND client = ::GetParent(m_hWnd)) ::SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIDestroy() {
  if (HWND client = ::GetParent(m_hWnd)) ::SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize() {
  if (HWND client = ::GetParent(m_hWnd)) ::SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore() {
  if (HWND client = ::GetParent(m_hWnd)) ::SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::ActivateFrame(int cmdShow) {
  // Showing and restoring exclude each other here: a hidden child that is also minimized is shown
  // but not restored by this step.
  if (!IsWindowVisible()) ShowWindow(SW_SHOW);
  else if (IsIconic()) MDIRestore();
  MDIActivate();
  if (cmdShow == SW_SHOWMAXIMIZED || cmdShow == SW_MAXIMIZE) MDIMaximize();
}

BOOL CMDIChildWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // Through the client, which picks the next active child.
  if (orvex::mdi::ClientOf(m_hWnd)) {
    MDIDestroy();
    return TRUE;
  }
  return CFrameWnd::DestroyWindow();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CDocument* doc = GetActiveDocument();
  if (addToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc) {
    CString title = doc->GetTitle();
    // The second window on "Report" gets the caption "Report:2"; a number of zero or less adds no
    // suffix.
    if (m_nWindow > 0) title.AppendFormat(":%d", m_nWindow);
    CString now;
    GetWindowText(now);
    if (now != title) SetWindowText(title);
  }
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(addToTitle);
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*) {
  CView* view = GetActiveView();
  // A frame activated before it has an active view adopts its first pane. FALSE suppresses the
  // notification from SetActiveView, because OnActivateView is called directly below.
  if (!view && activate) {
    view = DYNAMIC_DOWNCAST(CView, CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)));
    if (view) SetActiveView(view, FALSE);
  }
  if (view) view->OnActivateView(activate, view, view);
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // While the mouse moves or sizes the frame, its messages belong to the tracking.
  if (orvex::mdi::Tracking(m_hWnd) &&
      (message == WM_MOUSEMOVE || message == WM_LBUTTONUP || message == WM_CAPTURECHANGED))
    return DefWindowProc(message, wParam, lParam);
  if (message == WM_SETFOCUS) {
    // Focus given straight to an inactive child makes it the active one.
    HWND client = orvex::mdi::ClientOf(m_hWnd);
    if (client && orvex::mdi::ActiveChild(client) != m_hWnd) orvex::mdi::Activate(client, m_hWnd);
  }
  if (message == WM_MDIACTIVATE) {
    // The losing and the gaining child receive the same pair of handles, the loser in wParam and
    // the gainer in lParam, so comparing with lParam tells which side this window is on.
    HWND activated = reinterpret_cast<HWND>(lParam);
    OnMDIActivate(activated == m_hWnd, CWnd::FromHandle(activated), CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
    return 0;
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::CalcWindowRect(RECT* clientRect, UINT) {
  if (!clientRect) return;
  // Before the window exists there is nothing to measure, so just a caption is assumed: at a
  // caption height of 20, {0, 0, 100, 50} becomes {0, -20, 100, 50}.
  RECT insets = m_hWnd ? orvex::mdi::NonClientInsets(m_hWnd) : RECT{0, orvex::mdi::CaptionHeight(), 0, 0};
  clientRect->left -= insets.left;
  clientRect->top -= insets.top;
  clientRect->right += insets.right;
  clientRect->bottom += insets.bottom;
}
