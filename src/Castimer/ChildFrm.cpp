/*
 * Puts zoom, virtual screen, floating and maximize commands into a child frame's system menu and
 * carries them out on the view inside. OnSysCommand turns menu ids back into values, and the two
 * Update methods keep the check marks in step with the view's zoom and m_nVirtualScreen. Floating
 * hands the form from the view to a dialog and then closes the frame, so the order of its steps
 * decides who owns the form. Pictures of the frame come from CaptureImage, whose callers own the
 * bitmap. Some keys and the wheel with Ctrl are taken in PreTranslateMessage, before the form's
 * controls get them.
 */
#include "ChildFrm.h"

#include "BrowserMessages.h"
#include "CastimerView.h"
#include "MainFrm.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/workarea.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

namespace {

// Steps of ten: OnSysCommand accepts only zoom ids that are a multiple of ten above 91000, so a
// value such as 85 here would give a dead menu item.
constexpr int kZooms[] = {80, 90, 100, 110, 120};
constexpr DWORD kFloatingFormStyle = 0x80CF0000;
constexpr DWORD kFloatingFormExStyle = 0x40000;

// The percentage is part of the id: 80 gives 91080, and OnSysCommand subtracts 91000 to get 80
// back.
UINT ZoomId(int zoom) { return 91000 + static_cast<UINT>(zoom); }

}  // namespace

CChildFrame* CChildFrame::FromWindow(HWND window) {
  // Starts with the window itself and climbs through its parents. The permanent lookup finds only
  // windows that already have an object and creates no temporary wrappers; a null window gives
  // null.
  for (HWND h = window; h; h = ::GetParent(h))
    if (auto* frame = dynamic_cast<CChildFrame*>(CWnd::FromHandlePermanent(h))) return frame;
  return nullptr;
}

CCastimerView* CChildFrame::GetFormView() const { return dynamic_cast<CCastimerView*>(m_pViewActive); }

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // The frame's background never covers its screen: a control that painted itself early (a
  // grid taking a push while the frame was raised) keeps what it painted.
  cs.style |= WS_BORDER | WS_CLIPCHILDREN;
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  return CMDIChildWnd::PreCreateWindow(cs);
}

int CChildFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIChildWnd::OnCreate(cs) == -1) return -1;
  BuildSystemMenu();
  return 0;
}

// Items go in at the top, above the system's own. The running position closes the gap by itself
// when there is only one monitor and the dual-screen item is left out.
void CChildFrame::BuildSystemMenu() {
  CMenu* system = GetSystemMenu(FALSE);
  if (!system) return;
  CMenu zoom;
  zoom.CreatePopupMenu();
  for (int value : kZooms) {
    CString text;
    text.Format("%d%%", value);
    zoom.AppendMenu(MF_STRING, ZoomId(value), text);
  }
  CMenu screens;
  screens.CreatePopupMenu();
  for (int n = 1; n <= 4; ++n) {
    CString text;
    text.Format("Screen %d", n);
    // Screen ids are ten apart, so Screen 3 is ID_SCREEN_1 + 20; OnSysCommand divides by ten and
    // adds one to get 3 again.
    screens.AppendMenu(MF_STRING, ID_SCREEN_1 + static_cast<UINT>(n - 1) * 10, text);
  }
  UINT at = 0;
  system->InsertMenu(at++, MF_BYPOSITION | MF_STRING, ID_FLOATING, "Floating Window");
  if (::GetSystemMetrics(SM_CMONITORS) >= 2)
    system->InsertMenu(at++, MF_BYPOSITION | MF_STRING, ID_DUAL_SCREEN, "Dual Screen Maximize");
  // Detach gives the popup's handle to the system menu, which destroys it with itself. Without it
  // the local CMenu would destroy the popup when this method returns.
  system->InsertMenu(at++, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(zoom.Detach()), "Zoom");
  system->InsertMenu(at++, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(screens.Detach()), "Virtual Screen");
  system->InsertMenu(at, MF_BYPOSITION | MF_SEPARATOR);
  UpdateZoomMenu(100);
  UpdateScreenMenu();
}

// The current zoom is checked and greyed. A zoom between the listed steps, such as 105 reached
// with the wheel, matches none, so all five stay unchecked and can be chosen.
void CChildFrame::UpdateZoomMenu(int zoom) {
  CMenu* system = GetSystemMenu(FALSE);
  if (!system) return;
  for (int value : kZooms) {
    const bool current = value == zoom;
    system->CheckMenuItem(ZoomId(value), MF_BYCOMMAND | (current ? MF_CHECKED : MF_UNCHECKED));
    system->EnableMenuItem(ZoomId(value), MF_BYCOMMAND | (current ? MF_GRAYED : MF_ENABLED));
  }
}

void CChildFrame::UpdateScreenMenu() {
  CMenu* system = GetSystemMenu(FALSE);
  if (!system) return;
  for (int n = 1; n <= 4; ++n) {
    const UINT id = ID_SCREEN_1 + static_cast<UINT>(n - 1) * 10;
    const bool current = n == m_nVirtualScreen;
    system->CheckMenuItem(id, MF_BYCOMMAND | (current ? MF_CHECKED : MF_UNCHECKED));
    system->EnableMenuItem(id, MF_BYCOMMAND | (current ? MF_GRAYED : MF_ENABLED));
  }
}

void CChildFrame::OnSysCommand(UINT id, LPARAM lParam) {
  CCastimerView* view = GetFormView();
  // Without a form the frame's own commands are swallowed rather than passed on; the base class
  // gets only ids that are not handled here, such as move, size and close.
  const bool hasForm = view && view->GetForm();
  if (id >= ID_ZOOM_80 && id <= ID_ZOOM_120 && (id - 91000) % 10 == 0) {
    if (hasForm) view->SetZoom(static_cast<int>(id - 91000));
    return;
  }
  if (id >= ID_SCREEN_1 && id <= ID_SCREEN_4 && (id - ID_SCREEN_1) % 10 == 0) {
    if (hasForm) MoveToScreen(static_cast<int>((id - ID_SCREEN_1) / 10) + 1);
    return;
  }
  if (id == ID_FLOATING) {
    if (hasForm) FloatForm();
    return;
  }
  if (id == ID_DUAL_SCREEN) {
    if (hasForm) ToggleDualScreen();
    return;
  }
  CMDIChildWnd::OnSysCommand(id, lParam);
}

void CChildFrame::MoveToScreen(int screen) {
  // Choosing the screen the frame is already on must not hide it, so the old number is compared
  // before it is overwritten.
  if (screen != m_nVirtualScreen) ShowWindow(SW_HIDE);
  m_nVirtualScreen = screen;
  UpdateScreenMenu();
}

void CChildFrame::FloatForm() {
  CCastimerView* view = GetFormView();
  IFormCtrl* form = view ? view->GetForm() : nullptr;
  IApplication* application = GetApplication();
  // Everything that can fail comes first: without a dialog the frame and its form stay as they
  // were.
  IComDialog* dialog = form && application ? application->RunFormDialog(form) : nullptr;
  if (!dialog) return;
  CString title;
  GetWindowText(title);
  // The dialog receives the addresses of these two locals, so they must outlive the DoModalessDlg
  // call below.
  DWORD style = kFloatingFormStyle;
  DWORD exStyle = kFloatingFormExStyle;
  dialog->SetValueString("Title", title);
  dialog->SetValuePtr("STYLE", &style);
  dialog->SetValuePtr("EXSTYLE", &exStyle);
  // Out of its frame the screen keeps its message line.
  dialog->SetValueLong("MessageLine", 1);
  if (::IsWindow(form->GetFormHwnd())) {
    // The window manager's frame, title bar and all, takes the place the frame had: placed at
    // the frame's own corner the dialog's title bar would cover the screen tabs above it.
    CRect rect;
    GetWindowRect(&rect);
    const HWND main = GetMDIFrame() ? GetMDIFrame()->m_hWnd : nullptr;
    const RECT edges = main ? orvex::FrameEdges(main) : RECT{};
    dialog->SetValueLong("Left", rect.left + edges.left);
    dialog->SetValueLong("Top", rect.top + edges.top);
  }
  // The dialog owns the form from here; the view must not close it.
  view->ReleaseForm();
  // Owned by the main window: kept above it, minimized with it and found in its Window menu.
  dialog->DoModalessDlg(GetMDIFrame() ? static_cast<CWnd*>(GetMDIFrame()) : CWnd::FromHandle(::GetDesktopWindow()));
  // The dialog's message line exists only once its window does, so the lines are copied after it
  // opens and while the view still lives.
  if (HWND window = dialog->GetHwnd()) {
    CMessageLineCombo::CopyLines(view->GetMessageLine().m_hWnd, ::GetDlgItem(window, ID_FORMDIALOG_MESSAGELINE));
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  // Posted, not sent, so the frame is closed only after this method and its caller are done with
  // it and the view. By then the view has no form left to close.
  PostMessage(WM_CLOSE);
}

// The first call saves the placement and fills the part of the MDI client area that lies on the
// nearest monitor; the next call restores the saved rectangle. When the area cannot be found, the
// early return leaves the flag and the check mark unchanged.
void CChildFrame::ToggleDualScreen() {
  CMenu* system = GetSystemMenu(FALSE);
  const HWND client = ::GetParent(m_hWnd);
  if (!m_bDualScreen) {
    m_dualPlacement.length = sizeof m_dualPlacement;
    GetWindowPlacement(&m_dualPlacement);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    CRect area;
    if (!::GetMonitorInfo(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor) || !client ||
        !::GetWindowRect(client, &area) || !area.IntersectRect(area, &monitor.rcMonitor))
      return;
    ::ScreenToClient(client, reinterpret_cast<POINT*>(&area.left));
    ::ScreenToClient(client, reinterpret_cast<POINT*>(&area.right));
    // The area is now in the parent's client coordinates, which MoveWindow expects for a child
    // window. The margin turns 0, 0, 1000, 700 into 2, 2, 998, 698.
    area.DeflateRect(2, 2);
    MoveWindow(&area);
  } else {
    MoveWindow(&m_dualPlacement.rcNormalPosition);
  }
  m_bDualScreen = !m_bDualScreen;
  if (system) system->CheckMenuItem(ID_DUAL_SCREEN, MF_BYCOMMAND | (m_bDualScreen ? MF_CHECKED : MF_UNCHECKED));
}

// Returns a bitmap the caller must delete or hand on, or null when the frame has no area or no
// device context.
HBITMAP CChildFrame::CaptureImage() {
  CRect rect;
  GetWindowRect(&rect);
  if (rect.IsRectEmpty()) return nullptr;
  // Paints still pending are done first, so the copy is what the frame shows.
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The window DC starts at the frame's outer corner, caption and borders included, and so matches
  // the size taken from GetWindowRect.
  HDC window = ::GetWindowDC(m_hWnd);
  if (!window) return nullptr;
  HDC memory = ::CreateCompatibleDC(window);
  // Made from the window's DC: a new memory DC holds a monochrome bitmap, and one compatible with
  // it would lose the colours.
  HBITMAP image = ::CreateCompatibleBitmap(window, rect.Width(), rect.Height());
  HGDIOBJ old = ::SelectObject(memory, image);
  ::BitBlt(memory, 0, 0, rect.Width(), rect.Height(), window, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::ReleaseDC(m_hWnd, window);
  return image;
}

void CChildFrame::CopyImageToClipboard() {
  HBITMAP image = CaptureImage();
  if (!image) return;
  if (!::OpenClipboard(m_hWnd)) {
    ::DeleteObject(image);
    ::MessageBox(m_hWnd, "ClipBoard Open Error", AfxGetAppName(), MB_OK);
    return;
  }
  ::EmptyClipboard();
  // On success the system owns the bitmap and it must not be deleted here; on failure it is still
  // ours.
  const bool taken = ::SetClipboardData(CF_BITMAP, image) != nullptr;
  ::CloseClipboard();
  if (taken) return;
  // The desktop's clipboard went to no one: as busy as one that cannot be opened.
  ::DeleteObject(image);
  ::MessageBox(m_hWnd, "ClipBoard Open Error", AfxGetAppName(), MB_OK);
}

BOOL CChildFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (id == ID_CAPTURE_SCREEN && code == CN_UPDATE_COMMAND_UI && extra) {
    static_cast<CCmdUI*>(extra)->Enable(GetActiveView() != nullptr);
    return TRUE;
  }
  if (id == ID_CAPTURE_SCREEN && code == CN_COMMAND) {
    CopyImageToClipboard();
    return TRUE;
  }
  return CMDIChildWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CChildFrame::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    // No close processing and no question: the frame is simply gone.
    DestroyWindow();
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == 'W' && (::GetKeyState(VK_CONTROL) & 0x8000)) {
    CopyImageToClipboard();
    return TRUE;
  }
  if (msg->message == WM_MOUSEWHEEL && (GET_KEYSTATE_WPARAM(msg->wParam) & MK_CONTROL)) {
    CCastimerView* view = GetFormView();
    if (view && view->GetForm()) {
      // The result is ignored: at a zoom limit the wheel is used up all the same, so the form does
      // not scroll while Ctrl is held.
      view->OnCtrlWheel(GET_WHEEL_DELTA_WPARAM(msg->wParam));
      return TRUE;
    }
  }
  return CMDIChildWnd::PreTranslateMessage(msg);
}

LRESULT CChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BROWSER_FORMMESSAGE && SentFromOtherProcess()) return 0;
  if (message == WM_BROWSER_FORMMESSAGE) {
    // Sent, not posted, so the sender's text need only last for the call. The answer is 1 even
    // when there is no view to show it.
    if (CCastimerView* view = GetFormView()) view->SendMessage(message, wParam, lParam);
    return 1;
  }
  return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

void CChildFrame::OnSize(UINT type, int cx, int cy) {
  CMDIChildWnd::OnSize(type, cx, cy);
  if (type == SIZE_MAXIMIZED)
    if (CMainFrame* main = GetMainFrame()) main->ShowVirtualScreen(0);
}

void CChildFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
  CMDIChildWnd::OnGetMinMaxInfo(info);
  // The base class fills in the limits first. Doubling them turns 1900 by 1000 into 3800 by 2000,
  // so the frame can be sized past the usual maximum.
  info->ptMaxTrackSize.x *= 2;
  info->ptMaxTrackSize.y *= 2;
}
