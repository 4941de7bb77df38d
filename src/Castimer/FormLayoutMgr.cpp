#include "FormLayoutMgr.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ChildFrm.h"
#include "FormLayoutFile.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "api/MenuManager.h"
#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/path.h"
#include "platform/savefile.h"
#include "platform/window.h"
#include "platform/workarea.h"

namespace castimer {

CString UserDataFile(const char* name) {
  CString path;
  path.Format("%s/%s", CMemoryImpl::GetUserDataDir().GetString(), name);
  return path;
}

// Each missing level of the path is made; one that cannot be made for another reason than
// being there already stops it.
CString LayoutFolder() {
  const CString folder = orvex::path::Normalize(CMemoryImpl::GetUserDataDir() + "\\Layout\\");
  CString made;
  int at = 0;
  while (at <= folder.GetLength()) {
    int next = folder.Find('/', at == 0 ? 1 : at);
    if (next < 0) next = folder.GetLength();
    made = folder.Left(next);
    at = next + 1;
    if (made.IsEmpty() || ::GetFileAttributes(made) != INVALID_FILE_ATTRIBUTES) continue;
    if (!::CreateDirectory(made, nullptr) && ::GetFileAttributes(made) == INVALID_FILE_ATTRIBUTES) return CString();
  }
  return orvex::path::Normalize(folder);
}

CString UserLayoutFile(const char* name) {
  CString full;
  const CString folder = LayoutFolder();
  if (folder.IsEmpty() || !name) return CString();
  const CString file = CString(name) + ".xml";
  if (!orvex::path::ConfinedJoin(folder, file, orvex::path::NameRule::BareFileName, full)) return CString();
  return full;
}

}  // namespace castimer

namespace {

using castimer::FormLayoutEntry;
using castimer::LayoutPlacement;

LayoutPlacement FromWindowPlacement(const WINDOWPLACEMENT& wp) {
  LayoutPlacement p;
  p.flags = static_cast<int>(wp.flags);
  p.showCmd = static_cast<int>(wp.showCmd);
  p.minPosition = wp.ptMinPosition;
  p.maxPosition = wp.ptMaxPosition;
  p.normal = wp.rcNormalPosition;
  return p;
}

WINDOWPLACEMENT ToWindowPlacement(const LayoutPlacement& p) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(WINDOWPLACEMENT);
  wp.flags = static_cast<UINT>(p.flags);
  wp.showCmd = static_cast<UINT>(p.showCmd);
  wp.ptMinPosition = p.minPosition;
  wp.ptMaxPosition = p.maxPosition;
  wp.rcNormalPosition = p.normal;
  return wp;
}

bool ReadBytes(const char* path, std::string& bytes) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return false;
  // A layout holds a few lines per screen; anything far larger is no layout.
  constexpr ULONGLONG kLargest = 4 << 20;
  const ULONGLONG length = file.GetLength();
  if (length > kLargest) return false;
  bytes.resize(static_cast<std::size_t>(length));
  return file.Read(bytes.data(), static_cast<UINT>(length)) == length;
}

// Written beside the old file and put in its place only when whole: a full disk or a close cut
// short keeps the last layout. What failed is logged with the system's reason.
bool WriteBytes(const char* path, const std::string& bytes, const char* what, CString* reason = nullptr) {
  CSaveFile file;
  if (!file.Open(path)) {
    ORVEX_LOG(CLog::Warning, "File open error when saving %s (%s: %s)", what, path, file.GetErrorReason().c_str());
  } else if (!file.Write(bytes.data(), static_cast<UINT>(bytes.size())) || !file.Commit()) {
    ORVEX_LOG(CLog::Warning, "Write error when saving %s (%s: %s); the old file is kept", what, path,
              file.GetErrorReason().c_str());
  } else {
    return true;
  }
  if (reason) *reason = file.GetErrorReason();
  return false;
}

// The window that holds a screen's form: its child frame, or the form dialog it floats in.
HWND HolderOf(IFormCtrl* form, int& screen) {
  const HWND window = form->GetFormHwnd();
  if (!::IsWindow(window)) return nullptr;
  if (CChildFrame* frame = CChildFrame::FromWindow(window)) {
    screen = frame->m_nVirtualScreen;
    return frame->m_hWnd;
  }
  screen = -1;
  const HWND root = ::GetAncestor(window, GA_ROOT);
  // A form in a bar or pane of the main window is part of the desktop, not a screen.
  return root && root != AfxGetMainWnd()->GetSafeHwnd() ? root : nullptr;
}

std::vector<IFormCtrl*> ScreenForms(IApplication* application) {
  std::vector<IFormCtrl*> forms;
  CArray<IFormCtrl*, IFormCtrl*>* all = application ? application->GetForms() : nullptr;
  for (INT_PTR i = all ? all->GetSize() - 1 : -1; i >= 0; --i)
    if (!(*all)[i]->GetTrCode().IsEmpty()) forms.push_back((*all)[i]);
  return forms;
}

void CloseScreens(IApplication* application) {
  std::vector<HWND> holders;
  for (IFormCtrl* form : ScreenForms(application)) {
    int screen = 0;
    if (HWND holder = HolderOf(form, screen)) holders.push_back(holder);
  }
  for (HWND holder : holders)
    if (::IsWindow(holder)) ::DestroyWindow(holder);
}

void OpenEntry(CMainFrame* main, const FormLayoutEntry& entry) {
  WINDOWPLACEMENT placement = ToWindowPlacement(entry.placement);
  if (entry.screen != -1 && main->IsMDIMode()) {
    CChildFrame* frame = main->OpenFormByTrCode(entry.trCode, nullptr, entry.zoom);
    if (!frame) return;
    frame->m_nVirtualScreen = entry.screen;
    if (entry.hasRect) {
      placement.rcNormalPosition = main->PlaceOfScreen(frame->m_hWnd, placement.rcNormalPosition);
      frame->SetWindowPlacement(&placement);
    }
    if (entry.screen != main->GetVirtualScreen()) frame->ShowWindow(SW_HIDE);
    frame->UpdateScreenMenu();
    return;
  }
  const HWND window = main->OpenFormDialogByTrCode(entry.trCode, nullptr);
  if (!window || !entry.hasRect) return;
  // A screen of a virtual screen has its place in the desktop; one floated out, on the screen.
  if (entry.screen != -1) placement.rcNormalPosition = main->DeskToWindow(window, placement.rcNormalPosition);
  placement.rcNormalPosition = main->PlaceOfScreen(window, placement.rcNormalPosition);
  ::SetWindowPlacement(window, &placement);
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace

BOOL SaveFormLayout(const char* path, IApplication* application, CString* reason) {
  std::vector<FormLayoutEntry> entries;
  const CMainFrame* main = GetMainFrame();
  // Written in the order the screens were opened, which is the order a load opens them in: the
  // screen tabs come back in the order the user left them, and the screen opened last is again the
  // active one, where the newest-first order turned the tabs round at every start.
  std::vector<IFormCtrl*> forms = ScreenForms(application);
  std::reverse(forms.begin(), forms.end());
  for (IFormCtrl* form : forms) {
    FormLayoutEntry entry;
    const HWND holder = HolderOf(form, entry.screen);
    WINDOWPLACEMENT placement{};
    if (!holder || !::GetWindowPlacement(holder, &placement)) continue;
    // Without the desktop every screen is a dialog because of the mode, not one the user floated
    // out of the desktop: it is kept on the current virtual screen, so that the next start with
    // the desktop docks it again instead of bringing every screen back floating.
    if (entry.screen == -1 && main && !main->IsMDIMode()) {
      entry.screen = main->GetVirtualScreen();
      placement.rcNormalPosition = main->WindowToDesk(holder, placement.rcNormalPosition);
    }
    entry.trCode = form->GetTrCode();
    entry.placement = FromWindowPlacement(placement);
    entry.zoom = form->GetZoom();
    entries.push_back(entry);
  }
  return WriteBytes(path, castimer::WriteFormLayout(entries), "forms layout", reason) ? TRUE : FALSE;
}

BOOL LoadFormLayout(CMainFrame* frame, const char* path, IApplication* application) {
  std::string bytes;
  castimer::FormLayoutRead layout;
  if (!frame || !ReadBytes(path, bytes) || !castimer::ReadFormLayout(bytes, layout)) {
    ORVEX_LOG(CLog::Warning, "FormLayoutMgr : %s holds no layout", path);
    return FALSE;
  }
  if (layout.damaged)
    ORVEX_LOG(CLog::Warning, "FormLayoutMgr : %s is damaged; %d screens are read from what remains", path,
              static_cast<int>(layout.entries.size()));
  if (layout.skipped)
    ORVEX_LOG(CLog::Warning, "FormLayoutMgr : %d entries of %s lack a TR code or a window place", layout.skipped, path);
  CloseScreens(application);
  IMenuManager* menu = application ? application->GetMenuManager() : nullptr;
  for (const FormLayoutEntry& entry : layout.entries) {
    // A screen that left the menu is passed over with a line in the log: a box for each one
    // would stand between the user and every start.
    if (!menu || !menu->FindItem(entry.trCode, 0)) {
      ORVEX_LOG(CLog::Warning, "FormLayoutMgr : %s names the screen %s, which the menu no longer has; it is skipped",
                path, entry.trCode.GetString());
      continue;
    }
    OpenEntry(frame, entry);
  }
  return TRUE;
}

// The main frame's own place and virtual screen, beside the form layouts because it is written
// and read with them.
void CMainFrame::SaveMainWindowPosition() {
  // Without the desktop the frame is the strip the browser makes, not a place the user chose:
  // it must not become the window of the next start with the desktop.
  if (!m_bMDIMode) return;
  WINDOWPLACEMENT placement{};
  if (!GetWindowPlacement(&placement)) return;
  // Across every monitor is a state of this session: the next start takes the place before it.
  if (m_bDualScreen) placement = m_dualPlacement;
  castimer::MainWindowPosition position;
  position.placement = FromWindowPlacement(placement);
  position.screen = m_nVirtualScreen;
  // A file that cannot be written is logged and passed over: the next start uses the last one.
  WriteBytes(castimer::UserDataFile("CastimerLayout.xml"), castimer::WriteMainWindowPosition(position),
             "main window position");
}

// A layout made on a larger screen, or with a larger main window, would put screens where the
// user cannot reach them: a screen in the desktop lies inside it, and one on the screen lies
// inside the work area with its window manager's frame, below the main strip without the desktop.
// A screen larger than that is made as large as the area holds, so its caption, its close box,
// its message line and its right edge stay within reach; one that fits keeps its size.
RECT CMainFrame::PlaceOfScreen(HWND window, const RECT& rect) const {
  RECT area{}, edges{};
  if (::GetParent(window) == m_hWndMDIClient) {
    ::GetClientRect(m_hWndMDIClient, &area);
  } else {
    area = ScreenArea();
    edges = orvex::FrameEdges(window);
  }
  const LONG width = std::min(rect.right - rect.left, area.right - area.left - edges.left - edges.right);
  const LONG height = std::min(rect.bottom - rect.top, area.bottom - area.top - edges.top - edges.bottom);
  const RECT fitted{rect.left, rect.top, rect.left + std::max<LONG>(width, 0), rect.top + std::max<LONG>(height, 0)};
  return orvex::KeepInArea(fitted, edges, area);
}

// The work area, below the strip's frame without the desktop.
RECT CMainFrame::ScreenArea() const {
  RECT area{};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  if (!m_bMDIMode) {
    CRect strip;
    GetWindowRect(&strip);
    area.top = std::max<LONG>(area.top, strip.bottom + orvex::FrameEdges(m_hWnd).bottom);
  }
  return area;
}

// A layout's place of a screen on a virtual screen is the frame's place in the desktop. Without
// the desktop the screens stand in the work area below the strip: the place is that of the
// window manager's frame counted from there, so that a layout means the same in both modes, the
// screens tile as they did, and a run without the desktop does not move the desk down by the
// strip at every save.
RECT CMainFrame::DeskToWindow(HWND window, const RECT& desk) const {
  POINT corner{};
  RECT edges{};
  DeskFrame(window, corner, edges);
  return RECT{desk.left + corner.x + edges.left, desk.top + corner.y + edges.top, desk.right + corner.x - edges.right,
              desk.bottom + corner.y - edges.bottom};
}

RECT CMainFrame::WindowToDesk(HWND window, const RECT& place) const {
  POINT corner{};
  RECT edges{};
  DeskFrame(window, corner, edges);
  return RECT{place.left - corner.x - edges.left, place.top - corner.y - edges.top, place.right - corner.x + edges.right,
              place.bottom - corner.y + edges.bottom};
}

// The desktop's corner for the place of `window` and the frame around it: with the desktop (0, 0)
// and the frame the window draws itself; without it the corner of the area below the strip and
// the window manager's frame.
void CMainFrame::DeskFrame(HWND window, POINT& corner, RECT& edges) const {
  corner = POINT{0, 0};
  edges = RECT{};
  if (m_bMDIMode || !window) return;
  const RECT area = ScreenArea();
  corner = POINT{area.left, area.top};
  edges = orvex::FrameEdges(window);
}

void CMainFrame::PlaceScreen(HWND window) const {
  RECT rect{};
  if (!window || ::IsZoomed(window) || ::IsIconic(window) || !::GetWindowRect(window, &rect)) return;
  if (::GetParent(window) == m_hWndMDIClient) {
    RECT desktop{};
    ::GetClientRect(m_hWndMDIClient, &desktop);
    // A desktop not laid out yet, or squeezed to nothing, holds no place to fit into.
    if (::IsRectEmpty(&desktop)) return;
    ::MapWindowPoints(nullptr, m_hWndMDIClient, reinterpret_cast<POINT*>(&rect), 2);
  }
  const RECT place = PlaceOfScreen(window, rect);
  if (!::EqualRect(&place, &rect))
    ::SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// Counted from the bars themselves: before the frame first shows, none has taken its place.
int CMainFrame::BarsHeight() const {
  int height = 0;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(child));
    if (bar && (bar->GetStyle() & WS_VISIBLE) && (bar->GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)))
      height += bar->CalcFixedLayout(TRUE, TRUE).cy;
  }
  return height;
}

void CMainFrame::FitStrip(int fallback) {
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  const int bars = BarsHeight();
  const int height = window.Height() - client.Height() + (bars > 0 ? bars : fallback);
  if (height != window.Height())
    SetWindowPos(nullptr, 0, 0, window.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Once the strip has its place: a bar that the user shows or hides changes the height, and
// with every bar hidden the strip is its caption and menu.
void CMainFrame::RecalcLayout(BOOL notify) {
  CMDIFrameWnd::RecalcLayout(notify);
  if (!m_bMDIMode && m_bStripPlaced && !IsIconic()) FitStrip(0);
}

void CMainFrame::LoadMainWindowPosition() {
  if (!m_bMDIMode) {
    // Without a desktop of its own the frame is a strip of menus and bars across the top, as
    // high as they are: the menu bar is part of the frame here, not one of the bars, so the
    // fixed strip height would leave an empty band of desktop under them.
    // The strip's frame, title bar and all, lies across the top of the work area.
    if (IsZoomed()) ShowWindow(SW_RESTORE);
    ModifyStyle(WS_THICKFRAME | WS_MAXIMIZEBOX, 0);
    CRect window;
    GetWindowRect(&window);
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const RECT edges = orvex::FrameEdges(m_hWnd);
    SetWindowPos(nullptr, work.left + edges.left, work.top + edges.top,
                 work.right - work.left - edges.left - edges.right, window.Height(), SWP_NOZORDER | SWP_FRAMECHANGED);
    FitStrip(kStripHeight);
    m_bStripPlaced = true;
    // A screen maximised on its own lies below the strip, not over its menus.
    orvex::SetTopStrip(m_hWnd);
    return;
  }
  std::string bytes;
  castimer::MainWindowPosition position;
  if (!ReadBytes(castimer::UserDataFile("CastimerLayout.xml"), bytes) ||
      !castimer::ReadMainWindowPosition(bytes, position)) {
    // The window as made, with the window manager's frame around it, inside the work area.
    CRect window;
    GetWindowRect(&window);
    const RECT fitted = orvex::FitInWorkArea(window, orvex::FrameEdges(m_hWnd));
    SetWindowPos(nullptr, fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  ShowVirtualScreen(position.screen);
  WINDOWPLACEMENT placement = ToWindowPlacement(position.placement);
  // The browser comes back on the desktop, not as an icon.
  if (placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_MINIMIZE || placement.showCmd == SW_SHOWMINNOACTIVE)
    placement.showCmd = SW_SHOWNORMAL;
  RECT& r = placement.rcNormalPosition;
  if (r.right <= r.left || r.bottom <= r.top) return;
  // A place stored on a larger screen would leave the status bar and the right of the desktop
  // off this one: it is brought inside the work area, frame and all, and made as large as that.
  r = orvex::FitInWorkArea(r, orvex::FrameEdges(m_hWnd));
  SetWindowPlacement(&placement);
}
