#include "BindingDlg.h"

#include "CtrlBase.h"
#include "DialogRegistry.h"
#include "Feedwell.h"
#include "Field.h"
#include "RecordInfo.h"
#include "RecordRows.h"
#include "api/Bindable.h"
#include "api/FormCtrl.h"
#include "platform/ddx.h"
#include "platform/input.h"

PEMBERTH_DIALOG("Pemberth.Binding.1", CBindingDlg)

namespace {

constexpr UINT kTemplate = 4040;
constexpr int kBindList = 4001;
constexpr int kRecordList = 4005;
constexpr int kSourceCombo = 4006;
constexpr int kFieldColumn = 1;

// A field's row: "binding name[field name]", and the field's full name.
std::pair<CString, CString> FieldTexts(const CRecordInfo&, IField& field) {
  CString label;
  label.Format("%s[%s]", field.GetBindingName(), field.GetFieldName());
  return {label, field.GetFieldFullName()};
}

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
         message == WM_SYSKEYUP;
}

}  // namespace

CBindingDlg::CBindingDlg(CWnd* parent) : CComDialogBase(kTemplate, parent) {}

int CBindingDlg::SetValuePtr(const char* name, void* value) {
  const CString key(name ? name : "");
  if (key == "BINDABLE") m_pBindable = static_cast<IBindable*>(value);
  else if (key == "FEEDWELL") m_pFeedwell = static_cast<IFeedwell*>(value);
  else if (key == "STRINGS") m_pStrings = static_cast<CStringArray*>(value);
  else if (key == "FORMCTRL") m_pFormCtrl = static_cast<IFormCtrl*>(value);
  return 1;
}

int CBindingDlg::GetValueString(const char*, CString& value) {
  value.Empty();
  return 1;
}

void CBindingDlg::DoDataExchange(CDataExchange* dx) {
  CComDialogBase::DoDataExchange(dx);
  DDX_Control(dx, kBindList, m_bindList);
  DDX_Control(dx, kRecordList, m_recordList);
  DDX_Control(dx, kSourceCombo, m_sourceCombo);
}

BOOL CBindingDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  if (!FillSources() || !m_pBindable || !m_pFeedwell) return TRUE;
  pemberth::AddColumns(m_bindList, "Bindable", 140, "Field", 160);
  pemberth::AddColumns(m_recordList, "BindName", 140, "Name", 160);
  FillBindables();
  FillRecords();
  m_bindList.SetImageStrip(pemberth::kImageStrip);
  m_recordList.SetImageStrip(pemberth::kImageStrip);
  m_dropTarget.Initialize(&m_bindList, &m_bindList);
  return TRUE;
}

bool CBindingDlg::FillSources() {
  CArray<IFeedwell*, IFeedwell*> sources;
  if (m_pFormCtrl) m_pFormCtrl->GetFeedwell(sources);
  if (!m_pFeedwell) {
    if (sources.IsEmpty()) return false;
    m_pFeedwell = sources[0];
  }
  if (sources.IsEmpty()) sources.Add(m_pFeedwell);
  for (INT_PTR i = 0; i < sources.GetSize(); ++i)
    if (sources[i]) m_sourceCombo.AddString(sources[i]->GetFeedwellName());
  m_sourceCombo.SetCurSel(0);
  return true;
}

void CBindingDlg::FillBindables() {
  m_bindList.DeleteAllItems();
  m_bindList.AddItem("Bindables", pemberth::kRecordImage, 0);
  for (INT_PTR i = 0; m_pStrings && i < m_pStrings->GetSize(); ++i) {
    const CString& item = (*m_pStrings)[i];
    const int row = m_bindList.AddItem(item, pemberth::kFieldImage, 1);
    if (IField* field = m_pBindable->GetBind(item)) m_bindList.SetItemText(row, kFieldColumn, field->GetFieldFullName());
  }
  m_bindList.ExpandTopLevel();
}

void CBindingDlg::FillRecords() { pemberth::FillRecordRows(m_recordList, m_pFeedwell, &FieldTexts); }

BOOL CBindingDlg::PreTranslateMessage(MSG* msg) {
  // Enter neither closes the dialog nor presses a button.
  if (IsKeyMessage(msg->message) && msg->wParam == VK_RETURN) return TRUE;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_DELETE && ::GetFocus() == m_bindList.m_hWnd) {
    const int row = m_bindList.GetSelectedRow();
    if (row >= 0) m_bindList.SetItemText(row, kFieldColumn, "");
    return TRUE;
  }
  return CComDialogBase::PreTranslateMessage(msg);
}

BOOL CBindingDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == kRecordList && header->code == static_cast<UINT>(LVN_BEGINDRAG)) {
    BeginDrag(*reinterpret_cast<const NMLISTVIEW*>(lParam));
    if (result) *result = 0;
    return TRUE;
  }
  return CComDialogBase::OnNotify(wParam, lParam, result);
}

void CBindingDlg::BeginDrag(const NMLISTVIEW& drag) {
  const CTreeListRow* row = m_recordList.GetRow(m_recordList.RowOfItem(drag.iItem));
  if (!row || pemberth::IsRecordRow(row->texts[0]) || row->texts.size() <= kFieldColumn) return;
  CRect listRect;
  m_recordList.GetWindowRect(&listRect);
  CPoint start = drag.ptAction;
  m_recordList.ClientToScreen(&start);
  CDropSource source;
  source.DoDragDrop(row->texts[kFieldColumn], &listRect, start);
}

BOOL CBindingDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kSourceCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    OnSourceChanged();
    return TRUE;
  }
  return CComDialogBase::OnCommand(wParam, lParam);
}

void CBindingDlg::OnSourceChanged() {
  if (!m_pFormCtrl) return;
  const int selected = m_sourceCombo.GetCurSel();
  if (selected < 0) return;
  CString name;
  m_sourceCombo.GetLBText(selected, name);
  CCtrlBase* control = m_pFormCtrl->FindControl(name);
  if (IFeedwell* source = control ? control->AsFeedwell() : nullptr) m_pFeedwell = source;
  FillRecords();
}

void CBindingDlg::OnOK() {
  for (INT_PTR i = 0; m_pBindable && m_pFeedwell && m_pStrings && i < m_pStrings->GetSize(); ++i) {
    // The item rows are read by position: with "Bindables" collapsed there are none.
    const int item = static_cast<int>(i) + 1;
    const CString name = item < m_bindList.GetItemCount() ? m_bindList.GetItemText(item, kFieldColumn) : CString();
    if (name.IsEmpty()) continue;
    if (IField* field = m_pFeedwell->GetField(name)) m_pBindable->SetBind((*m_pStrings)[i], field);
  }
  CComDialogBase::OnOK();
}
