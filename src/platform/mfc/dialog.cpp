#include "platform/dialog.h"

#include "platform/winapp.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

CDialog::TemplateLoader g_loader = nullptr;
CDialog::MessageFilter g_filter = nullptr;
// The dialog manager's default-button messages.
constexpr UINT kSetDefId = WM_USER + 1;
constexpr UINT kGetDefId = WM_USER;
constexpr LRESULT kHasDefId = 0x534B;

void RegisterDialogClass() {
  static const bool done = [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    wc.cbWndExtra = 32;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = WC_DIALOG;
    ::RegisterClass(&wc);
    return true;
  }();
  (void)done;
}

HWND OwnerFor(CWnd* parent) {
  HWND owner = parent ? parent->m_hWnd : nullptr;
  if (!owner)
    if (CWnd* main = AfxGetMainWnd()) owner = main->m_hWnd;
  return owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
}

// A modal dialog opened without a parent belongs to the window the user works in when that one is
// of the main window's family: a picker opened from a dialog goes back to that dialog when it
// closes, not to the main window behind it.
HWND ModalOwnerFor(CWnd* parent) {
  const HWND owner = OwnerFor(parent);
  if (parent || !owner) return owner;
  const HWND active = ::GetActiveWindow();
  if (!active || active == owner || !::IsWindowVisible(active) || !::IsWindowEnabled(active)) return owner;
  return ::GetAncestor(active, GA_ROOTOWNER) == ::GetAncestor(owner, GA_ROOTOWNER) ? active : owner;
}

}  // namespace

LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      ::PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
      return 0;
    case WM_INITDIALOG:
      return TRUE;
  }
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

void CDialog::SetTemplateLoader(TemplateLoader loader) { g_loader = loader; }

void CDialog::SetMessageFilter(MessageFilter filter) { g_filter = filter; }

void CDialog::SetDefID(UINT id) {
  m_nDefID = id;
  if (m_hWnd) SendMessage(kSetDefId, id, 0);
}

DWORD CDialog::GetDefID() const {
  if (m_hWnd) {
    LRESULT r = SendMessage(kGetDefId, 0, 0);
    if (HIWORD(r) == kHasDefId) return LOWORD(r);
  }
  return m_nDefID;
}

BOOL CDialog::CreateDialogWindow(HWND owner) {
  RegisterDialogClass();
  HWND hwnd = nullptr;
  if (g_loader) {
    orvex::SetCreateWindowHook(&CWnd::OnCreateHook, this);
    hwnd = g_loader(this, m_lpszTemplateName, m_nIDTemplate, owner);
    orvex::SetCreateWindowHook(nullptr, nullptr);
  }
  if (!hwnd) {
    if (!CreateEx(WS_EX_DLGMODALFRAME, WC_DIALOG, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, CW_USEDEFAULT,
                  CW_USEDEFAULT, 320, 200, owner, nullptr))
      return FALSE;
  } else if (!m_hWnd) {
    SubclassWindow(hwnd);
  }
  CRect created, started;
  GetWindowRect(&created);
  if (::SendMessage(m_hWnd, WM_INITDIALOG, 0, 0)) FocusFirstControl();
  GetWindowRect(&started);
  m_bPlacedAtStart = created.TopLeft() != started.TopLeft();
  // DS_CENTER centres the dialog at the size its start gave it (a start may size the dialog to
  // what it shows, or add DS_CENTER to its style), unless the start placed it itself.
  if (!m_bModal && !m_bPlacedAtStart && (GetStyle() & DS_CENTER)) CenterWindow();
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  HWND owner = ModalOwnerFor(m_pParentWnd);
  bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
  if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
  m_bModal = true;
  m_nFlags |= WF_CONTINUEMODAL;
  INT_PTR result = -1;
  if (CreateDialogWindow(owner)) {
    if (m_nFlags & WF_CONTINUEMODAL) {
      if (!m_bPlacedAtStart) CenterWindow();
      RunModalLoop(MLF_SHOWONIDLE);
    }
    result = m_nModalResult;
    if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
  if (owner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
  if (owner && !::GetActiveWindow()) ::SetActiveWindow(owner);
  DestroyWindow();
  m_bModal = false;
  return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  m_pParentWnd = parent;
  return CreateDialogWindow(OwnerFor(parent));
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent) {
  m_lpszTemplateName = templateName;
  m_pParentWnd = parent;
  return CreateDialogWindow(OwnerFor(parent));
}

void CDialog::EndDialog(int result) {
  if (m_bModal) {
    EndModalLoop(result);
    return;
  }
  m_nFlags &= ~WF_CONTINUEMODAL;
  EndModalLoop(result);
  ShowWindow(SW_HIDE);
}

// The controls show the members before the dialog does.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_bFailed;
}

void CDialog::FocusFirstControl() {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    DWORD style = static_cast<DWORD>(::GetWindowLongPtr(child, GWL_STYLE));
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
      ::SetFocus(child);
      return;
    }
  }
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control) ::SetFocus(control->m_hWnd);
}

namespace {
HWND NextTabStop(HWND dialog, HWND from, bool forward) {
  std::vector<HWND> stops;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    DWORD style = static_cast<DWORD>(::GetWindowLongPtr(child, GWL_STYLE));
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) stops.push_back(child);
  }
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), from);
  if (it == stops.end()) return forward ? stops.front() : stops.back();
  size_t i = it - stops.begin();
  return stops[forward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size()];
}
}  // namespace

void CDialog::NextDlgCtrl() const {
  if (HWND next = NextTabStop(m_hWnd, ::GetFocus(), true)) ::SetFocus(next);
}

void CDialog::PrevDlgCtrl() const {
  if (HWND prev = NextTabStop(m_hWnd, ::GetFocus(), false)) ::SetFocus(prev);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  if (g_filter) return g_filter(m_hWnd, msg);
  if (msg->message != WM_KEYDOWN) return FALSE;
  // Controls that want the key (multi-line edits, grids) say so through WM_GETDLGCODE.
  LRESULT code = ::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return FALSE;
  switch (msg->wParam) {
    case VK_RETURN:
      ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(GetDefID(), BN_CLICKED), 0);
      return TRUE;
    case VK_ESCAPE:
      ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return TRUE;
    case VK_TAB:
      if (code & DLGC_WANTTAB) return FALSE;
      if (::GetKeyState(VK_SHIFT) & 0x8000) PrevDlgCtrl();
      else NextDlgCtrl();
      return TRUE;
  }
  return FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (code != CN_COMMAND || extra) return FALSE;
  if (id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}
