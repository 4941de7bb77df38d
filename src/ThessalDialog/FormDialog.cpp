#include "FormDialog.h"

#include "CtrlBase.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "platform/crossprocess.h"
#include "platform/dc.h"
#include "platform/menu.h"
#include "platform/thread.h"
#include "platform/winapp.h"

namespace {

const char* NullIfEmpty(const CString& text) { return text.IsEmpty() ? nullptr : text.GetString(); }

}  // namespace

CFormDialog::CFormDialog(CWnd* parent) : CComDialogBase(IDD, parent) {}

CFormDialog::~CFormDialog() {
  // Deleted by its library while its window is still there, it hears no WM_DESTROY.
  CResourceFactory::RemoveThemeListener(this);
  // The dialog owns the form it shows, also one it was handed open.
  if (m_pForm && m_pApplication) m_pApplication->CloseForm(m_pForm);
}

int CFormDialog::SetValuePtr(const char* name, void* value) {
  const CString key(name ? name : "");
  if (key == "Application") m_pApplication = static_cast<IApplication*>(value);
  else if (key == "Form") m_pForm = static_cast<IFormCtrl*>(value);
  else if (key == "STYLE") m_dwStyle = value ? *static_cast<const DWORD*>(value) : m_dwStyle;
  else if (key == "EXSTYLE") m_dwExStyle = value ? *static_cast<const DWORD*>(value) : m_dwExStyle;
  else return 0;
  return 1;
}

int CFormDialog::SetValueString(const char* name, const char* value) {
  const CString key(name ? name : "");
  const CString text(value ? value : "");
  if (key == "Form") m_strFormPath = text;
  else if (key == "Args") m_strArgs = text;
  else if (key == "Title") m_strTitle = text;
  else if (key == "TrCode") m_strTrCode = text;
  else return 0;
  return 1;
}

int CFormDialog::SetValueLong(const char* name, long value) {
  const CString key(name ? name : "");
  if (key == "Left") m_nLeft = value;
  else if (key == "Top") m_nTop = value;
  else if (key == "MessageLine") m_bMessageLine = value != 0;
  else return 0;
  return 1;
}

int CFormDialog::GetValueString(const char*, CString& value) {
  value = GetRetString();
  return 1;
}

BOOL CFormDialog::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  if (m_pApplication) {
    if (!TakeForm()) return FALSE;
    if (m_bMessageLine && m_wndMessage.CreateLine(this, ID_MESSAGE_LINE, m_fontRes.GetFont()))
      CResourceFactory::AddThemeListener(this);
    ModifyStyle(WS_POPUP, m_dwStyle);
    if (m_dwExStyle) ModifyStyleEx(0, m_dwExStyle);
    FitToForm();
    SetCaptionFromForm();
    m_pForm->SetFormDlg(this);
  }
  PlaceDialog();
  if (IsModal()) return TRUE;
  if (CMenu* menu = GetSystemMenu(FALSE)) {
    menu->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_ATTACH_TO_MAIN, "Attach To main");
    menu->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
  }
  return FALSE;
}

// A form handed over open moves into the dialog; otherwise the dialog opens its file, and the
// form joins the application's open forms.
BOOL CFormDialog::TakeForm() {
  if (m_pForm) {
    if (const HWND window = m_pForm->GetFormHwnd()) ::SetParent(window, m_hWnd);
    return TRUE;
  }
  m_pForm = m_pApplication->OpenForm(m_hWnd, m_strFormPath, 1, NullIfEmpty(m_strArgs), NullIfEmpty(m_strTrCode), nullptr);
  return m_pForm != nullptr;
}

// The client area takes the form's size. The window layer answers for the frame that the
// final style gets, caption included, so the form is neither cut nor padded.
void CFormDialog::FitToForm() {
  CRect form;
  ::GetWindowRect(m_pForm->GetFormHwnd(), &form);
  CRect window(0, 0, form.Width(), form.Height() + StripHeight());
  ::AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  m_bSized = TRUE;
  CRect client;
  GetClientRect(&client);
  LayOut(client.Width(), client.Height());
}

// The form fills the client area above the message line's strip.
void CFormDialog::LayOut(int cx, int cy) {
  if (m_pForm && m_pForm->GetFormHwnd()) ::MoveWindow(m_pForm->GetFormHwnd(), 0, 0, cx, cy - StripHeight(), TRUE);
  m_wndMessage.Place(cx, cy);
}

void CFormDialog::SetCaptionFromForm() {
  if (!m_strTitle.IsEmpty()) {
    SetWindowText(m_strTitle);
    return;
  }
  if (CCtrlBase* own = m_pForm->FindControl(nullptr)) SetWindowText(own->GetName());
}

void CFormDialog::PlaceDialog() {
  CRect rect;
  GetWindowRect(&rect);
  if (m_nLeft >= 0 && m_nTop >= 0) {
    SetWindowPos(nullptr, m_nLeft, m_nTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  if (IsModal() || !m_pParentWnd || !m_pParentWnd->GetSafeHwnd()) return;
  CRect parent;
  m_pParentWnd->GetWindowRect(&parent);
  SetWindowPos(nullptr, parent.left + (parent.Width() - rect.Width()) / 2,
               parent.top + (parent.Height() - rect.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CFormDialog::PreTranslateMessage(MSG* msg) {
  const BOOL ours = msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd);
  if (!ours) return CComDialogBase::PreTranslateMessage(msg);
  // The form has no default button: Enter belongs to nobody here.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return TRUE;
  // Without a caption the dialog is dragged from any point.
  if (msg->message == WM_LBUTTONDOWN && !HasCaption()) {
    POINT screen{};
    ::GetCursorPos(&screen);
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
  }
  return CComDialogBase::PreTranslateMessage(msg);
}

void CFormDialog::OnSize(UINT type, int cx, int cy) {
  CComDialogBase::OnSize(type, cx, cy);
  if (m_bSized) LayOut(cx, cy);
}

BOOL CFormDialog::OnEraseBkgnd(CDC* dc) {
  if (!m_wndMessage.m_hWnd || !m_pForm) return CComDialogBase::OnEraseBkgnd(dc);
  CRect client;
  GetClientRect(&client);
  CMessageLineCombo::DrawStrip(dc, client, m_pForm->GetBackColor(), m_fontRes.GetFont());
  return TRUE;
}

void CFormDialog::OnThemeChanged() {
  if (!m_wndMessage.m_hWnd) return;
  if (CFont* font = m_fontRes.GetFont()) m_wndMessage.SetFont(font, FALSE);
  Invalidate();
  m_wndMessage.Invalidate();
}

void CFormDialog::OnDestroy() {
  CResourceFactory::RemoveThemeListener(this);
  CComDialogBase::OnDestroy();
}

LRESULT CFormDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The text is a pointer into the sender: only this process's windows can hand one over.
  if (message == WM_FORM_MESSAGE && m_wndMessage.m_hWnd) {
    if (orvex::GetMessageSender().processId != ::GetCurrentProcessId()) return 0;
    m_wndMessage.AddMessage(reinterpret_cast<const char*>(wParam));
    return 1;
  }
  return CComDialogBase::WindowProc(message, wParam, lParam);
}

void CFormDialog::OnSysCommand(UINT id, LPARAM lParam) {
  if (id != ID_ATTACH_TO_MAIN || !m_pForm) {
    CComDialogBase::OnSysCommand(id, lParam);
    return;
  }
  CString caption;
  GetWindowText(caption);
  IFormCtrl* form = m_pForm;
  if (CWnd* main = AfxGetMainWnd())
    main->SendMessage(WM_BROWSER_ATTACHFORM, reinterpret_cast<WPARAM>(form), reinterpret_cast<LPARAM>(caption.GetString()));
  // The form lives on in the main window; it must not end a dialog that is gone.
  m_pForm = nullptr;
  if (form->GetFormDlg() == this) form->SetFormDlg(nullptr);
  OnOK();
}
