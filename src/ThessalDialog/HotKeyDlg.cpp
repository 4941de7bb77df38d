/*
 * Ties the items of the key tree to the application's hot keys: an item's data is read as a key
 * code, which KeyTexts turns into the text SetHotKey takes and the label the tree shows. Adding by
 * button and by drop both end in Assign, which changes label and hot key together. The hot keys
 * are fetched in FillUserTree; without them the buttons and drops do nothing.
 */
#include "HotKeyDlg.h"

#include "api/Application.h"
#include "api/MenuManager.h"

namespace {

constexpr UINT kFirstFunctionKey = 0x71, kLastFunctionKey = 0x79;  // F2 to F10

}  // namespace

void CHotKeyDlg::FillUserTree() {
  m_pHotKeys = m_pApplication ? m_pApplication->GetHotKeys() : nullptr;
  if (m_pHotKeys) m_pHotKeys->FillTree(&m_userTree);
}

void CHotKeyDlg::OnDestroy() {
  // Saves before the base class closes the page; a failure stays in m_bUnsaved, where
  // GetValueString can still report it afterwards.
  if (m_pHotKeys && !m_pHotKeys->Save()) m_bUnsaved = true;
  CMenuTreePage::OnDestroy();
}

BOOL CHotKeyDlg::KeyTexts(HTREEITEM key, CString& text, CString& label) const {
  const auto code = static_cast<UINT>(m_userTree.GetItemData(key));
  if (code >= 'A' && code <= 'Z') {
    text.Format("%c", static_cast<char>(code));
    label.Format("Ctrl + %c : ", static_cast<char>(code));
    return TRUE;
  }
  if (code >= kFirstFunctionKey && code <= kLastFunctionKey) {
    // 111 is one less than the code of F1, so 0x71 (113) gives "F2" and 0x79 (121) gives "F10".
    text.Format("F%d", static_cast<int>(code) - 111);
    label = text + " : ";
    return TRUE;
  }
  return FALSE;
}

void CHotKeyDlg::OnButton(UINT id) {
  if (!m_pHotKeys || (id != IDC_ADD && id != IDC_DELETE)) return;
  m_pHotKeys->SetModified(1);
  HTREEITEM key = m_userTree.GetSelectedItem();
  if (!key || key == m_userTree.GetRootItem()) {
    if (id == IDC_ADD) Say("Select Hotkey first");
    return;
  }
  if (id == IDC_ADD) {
    IMenuItemData* source = SelectedMenuItem();
    if (!source) return;
    Assign(source, key);
    m_userTree.EnsureVisible(key);
    return;
  }
  CString text, label;
  if (!KeyTexts(key, text, label)) return;
  m_userTree.SetItemText(key, label);
  // A null screen clears the key; the label set above is back to its bare beginning, such as "F5 :
  // ".
  m_pHotKeys->SetHotKey(text, nullptr);
}

void CHotKeyDlg::OnDropItem(IMenuItemData* source, HTREEITEM target) {
  if (!m_pHotKeys) return;
  m_pHotKeys->SetModified(1);
  if (!target || target == m_userTree.GetRootItem()) {
    Say("PLease Drop To Hotkey Item");
    return;
  }
  Assign(source, target);
  m_userTree.SelectItem(target);
}

void CHotKeyDlg::Assign(IMenuItemData* source, HTREEITEM key) {
  if (source->GetTrCode().IsEmpty() || source->GetChildren().GetSize() > 0) {
    Say("Can not add folder");
    return;
  }
  CString text, label;
  if (!KeyTexts(key, text, label)) return;
  m_userTree.SetItemText(key, label + source->GetName());
  m_pHotKeys->SetHotKey(text, source);
}
