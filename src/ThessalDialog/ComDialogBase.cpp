#include "ThessalDialog/ComDialogBase.h"

#include "ThessalDialog/DialogTexts.h"

#include "BitmapRes.h"
#include "ColorRes.h"
#include "Memory/MemoryImpl.h"

namespace {

// WM_CTLCOLOR* kinds, counted from WM_CTLCOLORMSGBOX.
constexpr UINT kCtlColorDlg = 4;
constexpr UINT kCtlColorStatic = 6;

}  // namespace

CComDialogBase::CComDialogBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CComDialogBase::CComDialogBase(CWnd* parent) : CDialog(100u, parent) {}

CComDialogBase::~CComDialogBase() {
  // Deleted by its library while it still has a window: the window goes without calling back.
  m_bAutoDelete = FALSE;
  m_theme.Stop();
}

int CComDialogBase::Exit(int code, const char* text, void* data) {
  m_strRetString = text ? text : "";
  m_pRetData = data;
  if (!m_nModal) {
    // A modeless dialog closes from the message loop, so that the caller (a form's script,
    // say) has returned before the dialog and the form it holds go away.
    if (m_hWnd) PostMessage(WM_COMMAND, MAKEWPARAM(code == IDOK ? IDOK : IDCANCEL, BN_CLICKED), 0);
    return 1;
  }
  if (code == IDOK) OnOK();
  else EndDialog(code);
  return 1;
}

int CComDialogBase::DoModalDlg() {
  m_nModal = 1;
  return static_cast<int>(DoModal());
}

int CComDialogBase::DoModalessDlg(CWnd* parent) {
  m_nModal = 0;
  const BOOL created = CDialog::Create(m_nIDTemplate, parent);
  if (!created || !m_hWnd) return 0;
  ShowWindow(SW_SHOW);
  m_bAutoDelete = TRUE;
  return created;
}

BOOL CComDialogBase::OnInitDialog() {
  CDialog::OnInitDialog();
  m_fontRes.FromID(0);
  if (CMemoryImpl::GetValue("Theme", "Use").CompareNoCase("Yes") == 0) m_theme.Init(m_hWnd);
  // The program's main icon on the caption, as on the browser's frames. (No program here has
  // icon resources to fall back on.)
  CBitmapRes picture;
  if (picture.FromPropertyString(CMemoryImpl::GetImageDir() + "/MainIcon.bmp")) m_hSmallIcon = picture.MakeIcon();
  if (m_hSmallIcon) SetIcon(m_hSmallIcon, FALSE);
  SetFontOnDescendants();
  return TRUE;
}

void CComDialogBase::SetFontOnDescendants() {
  const HFONT font = m_fontRes;
  if (!font) return;
  ::EnumChildWindows(
      m_hWnd,
      [](HWND child, LPARAM font) -> BOOL {
        ::SendMessage(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(font));
}

void CComDialogBase::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_nModal) {
    EndDialog(IDOK);
    return;
  }
  DestroyWindow();  // a shown modeless dialog is deleted with its window: touch nothing after
}

void CComDialogBase::OnCancel() {
  if (m_nModal) {
    EndDialog(IDCANCEL);
    return;
  }
  DestroyWindow();
}

LRESULT CComDialogBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (m_theme.IsStarted() && m_theme.OnMessage(message, wParam, lParam, &result)) return result;
  return CDialog::WindowProc(message, wParam, lParam);
}

HBRUSH CComDialogBase::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor != kCtlColorDlg && ctlColor != kCtlColorStatic) return CDialog::OnCtlColor(dc, wnd, ctlColor);
  if (!m_brush.GetSafeHandle()) m_brush.CreateSolidBrush(CColorRes().FromID(2).GetColor());
  dc->SetTextColor(CColorRes().FromID(1).GetColor());
  dc->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

void CComDialogBase::OnDestroy() {
  m_theme.Stop();
  m_brush.DeleteObject();
  // However the dialog closes, its icon goes with it.
  if (m_hSmallIcon) {
    SetIcon(nullptr, FALSE);
    ::DestroyIcon(m_hSmallIcon);
    m_hSmallIcon = nullptr;
  }
  CDialog::OnDestroy();
}

void CComDialogBase::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

int CComDialogBase::LoadI18NResource(const char* dialogName) {
  return orvex::LoadDialogTexts(m_hWnd, dialogName) ? 1 : 0;
}
