#include "InPlaceCombo.h"

#include "InPlaceNotify.h"
#include "RecordTreeCtrl.h"

CInPlaceCombo::CInPlaceCombo(int row, int column, const std::vector<CString>& choices)
    : m_nRow(row), m_nColumn(column), m_choices(choices) {}

int CInPlaceCombo::OnCreate(LPCREATESTRUCT cs) {
  if (CComboBox::OnCreate(cs) == -1) return -1;
  if (CWnd* list = GetParent()) SetFont(list->GetFont());
  for (const CString& choice : m_choices) AddString(choice);
  SetFocus();
  return 0;
}

BOOL CInPlaceCombo::PreTranslateMessage(MSG* msg) {
  // Enter and Escape end the choice here; the dialog around never sees them.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    ::TranslateMessage(msg);
    ::DispatchMessage(msg);
    return TRUE;
  }
  return CComboBox::PreTranslateMessage(msg);
}

void CInPlaceCombo::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_ESCAPE || ch == VK_RETURN) {
    if (ch == VK_ESCAPE) m_bESC = TRUE;
    ReturnFocusToList();  // ends the choice; nothing of this object may be used after
    return;
  }
  CComboBox::OnChar(ch, repeat, flags);
}

BOOL CInPlaceCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_CLOSEUP) {
    ReturnFocusToList();
    return TRUE;
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

void CInPlaceCombo::ReturnFocusToList() {
  if (CWnd* list = GetParent()) list->SetFocus();
}

void CInPlaceCombo::OnKillFocus(CWnd* newWnd) {
  CComboBox::OnKillFocus(newWnd);
  // The drop-down's own window may take the focus while it is open: that is no end.
  if (m_bEnded || (newWnd && ::IsChild(m_hWnd, newWnd->m_hWnd)) || GetDroppedState()) return;
  m_bEnded = TRUE;
  CWnd* list = GetParent();
  if (!list) return;
  const int selected = GetCurSel();
  if (selected >= 0) {
    CString text;
    GetWindowText(text);
    pemberth::SendEndLabelEdit(this, m_nRow, m_nColumn, m_bESC ? nullptr : text.c_str(),
                               static_cast<LPARAM>(GetItemData(selected)));
  }
  list->PostMessage(CRecordTreeCtrl::kCellChanged, static_cast<WPARAM>(m_nRow), static_cast<LPARAM>(m_nColumn));
  PostMessage(WM_CLOSE);
}
