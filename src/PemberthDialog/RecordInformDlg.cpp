/*
 * Edits one record's name, its array or single kind and the way its length is given. OnInitDialog
 * copies the record into members, DoDataExchange moves these to and from the controls, and OK
 * writes them back to the record. One text box serves two length types: it holds a field name for
 * "Field" and a count for "Fixed".
 */
#include "RecordInformDlg.h"

#include <cstdlib>

#include "DialogRegistry.h"
#include "Feedwell.h"
#include "FieldSelectDlg.h"
#include "RecordInfo.h"
#include "platform/combobox.h"
#include "platform/ddx.h"

PEMBERTH_DIALOG("Pemberth.RecordInform.1", CRecordInformDlg)

namespace {

constexpr UINT kTemplate = 4023;
constexpr int kArrayRadio = 1005;
constexpr int kNameEdit = 1000;
constexpr int kLengthTypeList = 1010;
constexpr int kLengthEdit = 1009;
constexpr int kPickButton = 4004;
// Sorted, their positions are the length type numbers.
constexpr const char* kLengthTypes[] = {"Don't Care", "Field", "Fixed", "Until End"};

}  // namespace

CRecordInformDlg::CRecordInformDlg(CWnd* parent) : CComDialogBase(kTemplate, parent) {}

int CRecordInformDlg::SetValuePtr(const char* name, void* value) {
  // The pointer is kept, not a copy, so the record must live until the dialog closes. It has to be
  // set before the dialog opens, because OnInitDialog reads it.
  if (CString(name ? name : "") == "record") m_pRecord = static_cast<CRecordInfo*>(value);
  return 1;
}

void CRecordInformDlg::DoDataExchange(CDataExchange* dx) {
  CComDialogBase::DoDataExchange(dx);
  DDX_Radio(dx, kArrayRadio, m_nRecordType);
  DDX_Text(dx, kNameEdit, m_strName);
  DDX_Text(dx, kLengthEdit, m_strLength);
}

BOOL CRecordInformDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  auto* lengthTypes = static_cast<CComboBox*>(GetDlgItem(kLengthTypeList));
  for (const char* text : kLengthTypes) lengthTypes->AddString(text);
  if (!m_pRecord) return TRUE;
  lengthTypes->SetCurSel(m_pRecord->GetLengthType());
  m_nRecordType = m_pRecord->GetArray();
  m_strName = m_pRecord->GetName();
  if (m_pRecord->GetLengthType() == CRecordInfo::LENGTH_FIELD && m_pRecord->GetLengthField())
    m_strLength = m_pRecord->GetLengthFieldName();
  else if (m_pRecord->GetLengthType() == CRecordInfo::LENGTH_FIXED)
    m_strLength.Format("%d", m_pRecord->GetFixedCount());
  // Puts the members just set into the controls; the length box stays empty for the other length
  // types.
  UpdateData(FALSE);
  return TRUE;
}

BOOL CRecordInformDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kPickButton && HIWORD(wParam) == BN_CLICKED) {
    OnPickField();
    return TRUE;
  }
  return CComDialogBase::OnCommand(wParam, lParam);
}

void CRecordInformDlg::OnPickField() {
  // What was typed so far is kept, so that showing the members again loses nothing.
  UpdateData(TRUE);
  CFieldSelectDlg picker(nullptr);
  picker.SetValuePtr("FEEDWELL", m_pRecord ? m_pRecord->GetFeedwell() : nullptr);
  // Only the member changes here; the UpdateData(FALSE) below shows it. After a cancel the typed
  // length comes back unchanged.
  if (picker.DoModalDlg() == IDOK) picker.GetValueString("", m_strLength);
  UpdateData(FALSE);
}

void CRecordInformDlg::OnOK() {
  UpdateData(TRUE);
  if (m_pRecord) {
    const int lengthType = static_cast<CComboBox*>(GetDlgItem(kLengthTypeList))->GetCurSel();
    m_pRecord->SetLengthType(lengthType);
    // With neither button on the record keeps its kind: -1 is neither array nor single.
    if (m_nRecordType >= 0) m_pRecord->SetArray(m_nRecordType);
    m_pRecord->SetName(m_strName);
    if (lengthType == CRecordInfo::LENGTH_FIELD) {
      IFeedwell* source = m_pRecord->GetFeedwell();
      // Fields are looked up by their full name: source "Orders" and text "count" give
      // "Orders.count". Without a source the field is null.
      IField* field = source ? source->GetField(source->GetFeedwellName() + "." + m_strLength) : nullptr;
      m_pRecord->SetLengthField(field);
      if (field) m_pRecord->SetLengthFieldName(m_strLength);
    } else if (lengthType == CRecordInfo::LENGTH_FIXED) {
      // The text "12" gives 12; text that does not start with a number gives 0.
      m_pRecord->SetFixedCount(std::atoi(m_strLength));
    }
  }
  CComDialogBase::OnOK();
}
