#include "platform/mdiframewnd.h"

#include <algorithm>

#include "platform/dialogtemplate.h"
#include "platform/doctemplate.h"
#include "platform/document.h"
#include "platform/mdichildwnd.h"
#include "platform/menu.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

namespace {
constexpr UINT kTabRowId = 0xE9F0;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT cs, CCreateContext*) {
  HMENU windowMenu = GetWindowMenuPopup(m_hMenuDefault);
  return CreateClient(cs, windowMenu ? CMenu::FromHandle(windowMenu) : nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* windowMenu) {
  RegisterMDIClientClass();
  CLIENTCREATESTRUCT ccs{windowMenu ? windowMenu->m_hMenu : nullptr, AFX_IDM_FIRST_MDICHILD};
  m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, MDICLIENT_CLASS, nullptr,
                                     WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)), nullptr, &ccs);
  if (!m_hWndMDIClient) return FALSE;
  return m_wndTabRow.Create(this, kTabRowId);
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU menuBar) {
  if (!menuBar || !::IsMenu(menuBar)) return nullptr;
  for (int i = ::GetMenuItemCount(menuBar) - 1; i >= 0; --i) {
    HMENU popup = ::GetSubMenu(menuBar, i);
    if (!popup) continue;
    for (int j = 0, n = ::GetMenuItemCount(popup); j < n; ++j) {
      UINT id = ::GetMenuItemID(popup, j);
      if (id >= AFX_IDM_WINDOW_FIRST && id <= AFX_IDM_WINDOW_LAST) return popup;
    }
  }
  return nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
  if (child) ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  if (!m_hWndMDIClient) {
    if (maximized) *maximized = FALSE;
    return nullptr;
  }
  HWND active = reinterpret_cast<HWND>(
      ::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  return DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(active));
}

void CMDIFrameWnd::MDIIconArrange() { ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }

void CMDIFrameWnd::MDIMaximize(CWnd* child) {
  if (child) ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* child) {
  if (child) ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDIPrev() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
BOOL CMDIFrameWnd::MDICascade() { return static_cast<BOOL>(::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0)); }
void CMDIFrameWnd::MDITile(int how) { ::SendMessage(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(how), 0); }

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* frameMenu, CMenu* windowMenu) {
  LRESULT old = ::SendMessage(m_hWndMDIClient, WM_MDISETMENU,
                              reinterpret_cast<WPARAM>(frameMenu ? frameMenu->m_hMenu : nullptr),
                              reinterpret_cast<LPARAM>(windowMenu ? windowMenu->m_hMenu : nullptr));
  return CMenu::FromHandle(reinterpret_cast<HMENU>(old));
}

void CMDIFrameWnd::ShowTabRow(BOOL show) {
  m_bTabRowShown = show;
  RecalcLayout();
}

void CMDIFrameWnd::OnTabRowContextMenu(CWnd* child, CPoint screen) {
  if (!m_nIDTabMenu) {
    // Without a menu of the program's own, the one item closes the tab's window.
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(popup, MF_STRING, SC_CLOSE, "&Close");
    UINT command = static_cast<UINT>(::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                                      screen.x, screen.y, 0, m_hWnd, nullptr));
    ::DestroyMenu(popup);
    if (command && child && ::IsWindow(child->m_hWnd)) child->SendMessage(WM_SYSCOMMAND, command, 0);
    return;
  }
  HMENU loaded = ::LoadMenu(nullptr, MAKEINTRESOURCE(m_nIDTabMenu));
  if (!loaded) return;
  HMENU popup = ::GetSubMenu(loaded, 0) ? ::GetSubMenu(loaded, 0) : loaded;
  ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
  ::DestroyMenu(loaded);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? child->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CMDIChildWnd* child = MDIGetActive();
  CDocument* doc = child ? child->GetActiveDocument() : nullptr;
  UpdateFrameTitleForDocument(addToTitle && doc ? doc->GetTitle().GetString() : nullptr);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (OnWindowCommand(id, code, extra)) return TRUE;
  return CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CMDIFrameWnd::OnWindowCommand(UINT id, int code, void* extra) {
  if (id < ID_WINDOW_NEW || id > ID_WINDOW_TILE_VERT) return FALSE;
  CMDIChildWnd* active = MDIGetActive();
  if (code == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
    if (extra) static_cast<CCmdUI*>(extra)->Enable(active != nullptr);
    return TRUE;
  }
  if (code != CN_COMMAND) return FALSE;
  switch (id) {
    case ID_WINDOW_CASCADE: MDICascade(); break;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); break;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); break;
    case ID_WINDOW_ARRANGE: MDIIconArrange(); break;
    case ID_WINDOW_NEW: {
      // Another frame on the active document.
      CDocument* doc = active ? active->GetActiveDocument() : nullptr;
      CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
      if (!tmpl) break;
      if (CFrameWnd* frame = tmpl->CreateNewFrame(doc, active)) tmpl->InitialUpdateFrame(frame, doc);
      break;
    }
  }
  return TRUE;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
  if (CFrameWnd::PreTranslateMessage(msg)) return TRUE;
  // Only keys meant for this frame switch its children (not those of a modeless dialog).
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return m_hWndMDIClient && ::TranslateMDISysAccel(m_hWndMDIClient, msg);
}

LRESULT CMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MDICHILDCHANGE) {
    OnMDIChildChange(reinterpret_cast<HWND>(wParam));
    return 0;
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefFrameProc(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnMDIChildChange(HWND) {
  if (!m_wndTabRow.m_hWnd) return;
  m_wndTabRow.Refresh();
  bool wanted = m_bTabRowShown && m_wndTabRow.GetTabCount() > 0 && !m_bPreview;
  bool shown = (m_wndTabRow.GetStyle() & WS_VISIBLE) != 0;
  if (wanted != shown) RecalcLayout();
  OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::LayoutMiddle(const CRect& rect) {
  if (m_bPreview) {
    CFrameWnd::LayoutMiddle(rect);
    return;
  }
  CRect r = rect;
  if (m_wndTabRow.m_hWnd) {
    if (m_bTabRowShown && m_wndTabRow.GetTabCount() > 0) {
      int h = std::min(CMDITabRow::kHeight, static_cast<int>(r.Height()));
      m_wndTabRow.SetWindowPos(nullptr, r.left, r.top, r.Width(), h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      r.top += h;
    } else {
      m_wndTabRow.ShowWindow(SW_HIDE);
    }
  }
  if (m_hWndMDIClient) ::MoveWindow(m_hWndMDIClient, r.left, r.top, r.Width(), r.Height(), TRUE);
}
