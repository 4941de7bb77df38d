/*
 * Runs a settings dialog in which a list box chooses which of three child dialogs is visible. The
 * name and application pointer must be set before the dialog opens, because OnInitDialog hands
 * them to the pages as it creates them. All pages exist from then on and are only shown or hidden,
 * and they save when OnDestroy takes their windows down.
 */
#include "EnvOptionDlg.h"

#include "FavoriteDlg.h"
#include "HotKeyDlg.h"
#include "Memory/MemoryImpl.h"
#include "StartScreenDlg.h"
#include "ThessalDialog/MenuTrees.h"

CEnvOptionDlg::CEnvOptionDlg(CWnd* parent) : CComDialogBase(IDD, parent) {}

CEnvOptionDlg::~CEnvOptionDlg() = default;

int CEnvOptionDlg::SetValueString(const char*, const char* value) {
  // The key is ignored and a null value is stored as an empty name.
  m_strName = value ? value : "";
  return 1;
}

int CEnvOptionDlg::SetValuePtr(const char*, void* value) {
  // The cast is unchecked: the caller must have passed an IApplication pointer.
  m_pApplication = static_cast<IApplication*>(value);
  return 1;
}

BOOL CEnvOptionDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  m_list.SubclassDlgItem(IDC_PAGES, this);
  // The list order is the page index, so it must match m_pages and templates below. A name without
  // a translation is shown in English.
  for (const char* name : {"My Favorities", "Hotkey", "Start Screen"}) {
    const CString translated = CMemoryImpl::I18N(name);
    m_list.AddString(translated.IsEmpty() ? CString(name) : translated);
  }
  m_list.SetCurSel(0);
  m_pages[0] = std::make_unique<CFavoriteDlg>(this);
  m_pages[1] = std::make_unique<CHotKeyDlg>(this);
  m_pages[2] = std::make_unique<CCStartScreenDlg>(this);
  CRect frame;
  if (CWnd* holder = GetDlgItem(IDC_FRAME)) {
    holder->GetWindowRect(&frame);
    ScreenToClient(&frame);
  }
  const UINT templates[kPageCount] = {CFavoriteDlg::IDD, CHotKeyDlg::IDD, CCStartScreenDlg::IDD};
  for (int i = 0; i < kPageCount; ++i) {
    // Values go in before Create, so they are there when the page initialises.
    m_pages[i]->SetValuePtr("Application", m_pApplication);
    m_pages[i]->SetValueString("Name", m_strName);
    // A page that fails to be created stays as an object without a window, which is why ShowPage
    // and OnDestroy test m_hWnd.
    if (!m_pages[i]->Create(templates[i], this)) continue;
    // Above the frame, which would otherwise take the pointer over the page.
    m_pages[i]->SetWindowPos(nullptr, frame.left + 1, frame.top + 1, frame.Width() - 2, frame.Height() - 2, 0);
    ::SetWindowPos(m_pages[i]->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  // SetCurSel sends no LBN_SELCHANGE, so the first page is shown explicitly.
  ShowPage(0);
  return TRUE;
}

void CEnvOptionDlg::ShowPage(int index) {
  // An index of -1, which GetCurSel gives for no selection, hides every page.
  for (int i = 0; i < kPageCount; ++i)
    if (m_pages[i] && m_pages[i]->m_hWnd) m_pages[i]->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
  if (m_list.m_hWnd && m_list.GetCurSel() != index) m_list.SetCurSel(index);
}

BOOL CEnvOptionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_PAGES && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
    ShowPage(m_list.GetCurSel());
    return TRUE;
  }
  if (id == IDC_OK && code == BN_CLICKED) {
    OnOK();
    return TRUE;
  }
  return CComDialogBase::OnCommand(wParam, lParam);
}

// Each page saves what it holds as its window goes; the pages whose files could not be written
// are named in a box over the window the dialog was opened from (the old files are kept).
void CEnvOptionDlg::OnDestroy() {
  CString unsaved;
  for (int i = 0; i < kPageCount; ++i) {
    if (!m_pages[i] || !m_pages[i]->m_hWnd) continue;
    // The page object outlives its window, so it can still be asked afterwards whether its save
    // failed.
    m_pages[i]->DestroyWindow();
    CString ignored;
    if (!m_pages[i]->GetValueString(thessal::kUnsaved, ignored)) continue;
    CString name;
    // The list still exists here, since child windows are destroyed after the parent's WM_DESTROY.
    if (m_list.m_hWnd && i < m_list.GetCount()) m_list.GetText(i, name);
    unsaved += "\n" + name;
  }
  if (!unsaved.IsEmpty()) {
    CString title;
    GetWindowText(title);
    // This dialog is already going away, so its parent owns the box.
    CWnd* owner = GetParent();
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr,
                 CMemoryImpl::I18N("These settings could not be saved; their files are kept as they were (the log "
                                   "says why):") + "\n" + unsaved,
                 title, MB_OK | MB_ICONWARNING);
  }
  CComDialogBase::OnDestroy();
}
