/*
 * Lists the XML files of a configured folder and joins the chosen name to that folder again.
 * OnInitDialog reads the folder once into m_strTemplateDir, and OnOK reuses it, so the path
 * matches the listing. A double click takes the same way out as the OK button.
 */
#include "TemplateSelectDlg.h"

#include "DialogRegistry.h"
#include "Memory/MemoryImpl.h"
#include "platform/filefind.h"

PEMBERTH_DIALOG("Pemberth.TemplateSelectDialog.1", CTemplateSelectDlg)

namespace {
constexpr UINT kTemplate = 4001;
constexpr int kList = 4023;
}  // namespace

CTemplateSelectDlg::CTemplateSelectDlg(CWnd* parent) : CComDialogBase(kTemplate, parent) {}

int CTemplateSelectDlg::GetValueString(const char*, CString& value) {
  value = m_strResult;
  return 1;
}

int CTemplateSelectDlg::SetValueString(const char*, const char* value) {
  m_strResult = value ? value : "";
  return 1;
}

BOOL CTemplateSelectDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  m_list.SubclassDlgItem(kList, this);
  m_strTemplateDir = CMemoryImpl::GetValue("Directory", "Template");
  CFileFind finder;
  // The list sorts the names without regard to case; sub-folders are not searched.
  BOOL more = !m_strTemplateDir.IsEmpty() && finder.FindFile(m_strTemplateDir + "\\*.xml");
  while (more) {
    // FindNextFile loads the entry to be read and tells whether another follows, so the entry is
    // used even when more has just become false.
    more = finder.FindNextFile();
    if (!finder.IsDirectory()) m_list.AddString(finder.GetFileName());
  }
  if (m_list.GetCount() > 0) m_list.SetCurSel(0);
  m_list.SetFocus();
  // FALSE keeps the focus set above; TRUE would let the dialog manager choose another control.
  return FALSE;
}

void CTemplateSelectDlg::OnOK() {
  const int selected = m_list.GetCurSel();
  // Cleared first, so OK with nothing selected returns an empty text instead of the one passed in.
  m_strResult.Empty();
  if (selected >= 0) {
    CString name;
    m_list.GetText(selected, name);
    m_strResult = m_strTemplateDir + "\\" + name;
  }
  CComDialogBase::OnOK();
}

BOOL CTemplateSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kList && HIWORD(wParam) == LBN_DBLCLK) {
    OnOK();
    return TRUE;
  }
  return CComDialogBase::OnCommand(wParam, lParam);
}
