/*
 * Shows one data source's records and fields in a tree list and keeps the second text of the row
 * the user picks. The source has to be set before the dialog runs, since OnInitDialog fills the
 * list from it once. A double click and OK both store the text in m_strResult, and GetValueString
 * hands it out whatever name it is asked for.
 */
#include "FieldSelectDlg.h"

#include "Field.h"
#include "RecordInfo.h"
#include "RecordRows.h"
#include "platform/ddx.h"

namespace {

constexpr UINT kTemplate = 4042;
constexpr int kRecordList = 4005;

// A field's row: its binding name, and the record's name, a point and the field's name.
std::pair<CString, CString> FieldTexts(const CRecordInfo& record, IField& field) {
  // Record "Order" with field "Id" gives the second text "Order.Id".
  return {field.GetBindingName(), record.GetName() + "." + field.GetFieldName()};
}

}  // namespace

CFieldSelectDlg::CFieldSelectDlg(CWnd* parent) : CComDialogBase(kTemplate, parent) {}

int CFieldSelectDlg::SetValuePtr(const char* name, void* value) {
  if (CString(name ? name : "") == "FEEDWELL") m_pFeedwell = static_cast<IFeedwell*>(value);
  return 1;
}

int CFieldSelectDlg::GetValueString(const char*, CString& value) {
  value = m_strResult;
  return 1;
}

void CFieldSelectDlg::DoDataExchange(CDataExchange* dx) {
  CComDialogBase::DoDataExchange(dx);
  DDX_Control(dx, kRecordList, m_recordList);
}

BOOL CFieldSelectDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  m_recordList.SetImageStrip(pemberth::kImageStrip);
  pemberth::AddColumns(m_recordList, "BindName", 140, "Name", 160);
  pemberth::FillRecordRows(m_recordList, m_pFeedwell, &FieldTexts);
  return TRUE;
}

bool CFieldSelectDlg::RowText(int item, CString& text) const {
  const CTreeListRow* row = m_recordList.GetRow(m_recordList.RowOfItem(item));
  if (!row) return false;
  // A row with fewer than two texts still counts as a row and gives an empty text.
  text = row->texts.size() > 1 ? row->texts[1] : CString();
  return true;
}

BOOL CFieldSelectDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == kRecordList && header->code == static_cast<UINT>(NM_DBLCLK)) {
    // Stored before OnOK, which reads the selected row again and leaves this text in place when no
    // row is selected.
    RowText(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem, m_strResult);
    OnOK();
    if (result) *result = 0;
    return TRUE;
  }
  return CComDialogBase::OnNotify(wParam, lParam, result);
}

void CFieldSelectDlg::OnOK() {
  RowText(m_recordList.GetNextItem(-1, LVNI_SELECTED), m_strResult);
  CComDialogBase::OnOK();
}
