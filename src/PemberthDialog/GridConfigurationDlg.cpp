/*
 * Edits two whole numbers in two text boxes and exchanges them with the caller by name. Values set
 * before the run fill the boxes in OnInitDialog, and OnOK reads the boxes back, so a cancelled
 * dialog leaves the members as they were set. Both accessors go through Field, so they accept the
 * same names.
 */
#include "GridConfigurationDlg.h"

#include <cstdlib>
#include <cstring>

#include "DialogRegistry.h"

PEMBERTH_DIALOG("Pemberth.GridConfiguration.1", CGridConfigurationDlg)

namespace {
constexpr UINT kTemplate = 4038;
constexpr int kWidthEdit = 1000;
constexpr int kHeightEdit = 1001;
}  // namespace

CGridConfigurationDlg::CGridConfigurationDlg(CWnd* parent) : CComDialogBase(kTemplate, parent) {}

// Maps a name to its member, matching case exactly; null or another name gives null, which the
// callers answer with 0 and no change.
long* CGridConfigurationDlg::Field(const char* name) {
  if (!name) return nullptr;
  if (std::strcmp(name, "x") == 0) return &m_nX;
  if (std::strcmp(name, "y") == 0) return &m_nY;
  return nullptr;
}

int CGridConfigurationDlg::GetValueLong(const char* name, long& value) {
  long* field = Field(name);
  if (!field) return 0;
  value = *field;
  return 1;
}

int CGridConfigurationDlg::SetValueLong(const char* name, long value) {
  long* field = Field(name);
  if (!field) return 0;
  *field = value;
  return 1;
}

BOOL CGridConfigurationDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  CString text;
  text.Format("%d", static_cast<int>(m_nX));
  SetDlgItemText(kWidthEdit, text);
  text.Format("%d", static_cast<int>(m_nY));
  SetDlgItemText(kHeightEdit, text);
  return TRUE;
}

void CGridConfigurationDlg::OnOK() {
  // Read as atoi does: "12px" is 12, "abc" is 0, no range check.
  CString text;
  GetDlgItemText(kWidthEdit, text);
  m_nX = std::atoi(text);
  GetDlgItemText(kHeightEdit, text);
  m_nY = std::atoi(text);
  CComDialogBase::OnOK();
}
