/*
 * Moves the start setting between its file and the page's controls: OnInitDialog reads it into the
 * radio buttons and the code field, and OnDestroy collects it from them again. Between the two,
 * the controls alone hold the setting. A mode is the index of its button in kModeButtons, which
 * ShowMode and ReadMode both rely on.
 */
#include "StartScreenDlg.h"

#include "Harnish/StartScreen.h"
#include "ThessalDialog/MenuTrees.h"
#include "api/Application.h"
#include "api/MenuManager.h"
#include "platform/button.h"

namespace {

// The radio buttons in start-mode order.
constexpr UINT kModeButtons[] = {CCStartScreenDlg::IDC_BLANK, CCStartScreenDlg::IDC_LAST_SCREEN,
                                 CCStartScreenDlg::IDC_USER_FORM, CCStartScreenDlg::IDC_DEFAULT};

}  // namespace

int CCStartScreenDlg::SetValuePtr(const char*, void* value) {
  m_pApplication = static_cast<IApplication*>(value);
  return 1;
}

BOOL CCStartScreenDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  m_menuTree.SubclassDlgItem(IDC_MENU_TREE, this);
  thessal::MakeTreeImages(m_images);
  if (m_images.GetSafeHandle()) m_menuTree.SetImageList(&m_images, TVSIL_NORMAL);
  if (IMenuManager* menu = m_pApplication ? m_pApplication->GetMenuManager() : nullptr) menu->FillTree(&m_menuTree, 1);
  LoadI18NResource("CCStartScreenDlg");
  harnish::StartScreen start;
  harnish::ReadStartScreen(harnish::StartScreenFile(), start);
  // The tree must be filled by now, or the code could not be found in it.
  if (!start.trCode.IsEmpty())
    if (HTREEITEM item = thessal::FindMenuItemByCode(m_menuTree, start.trCode)) {
      m_menuTree.SelectItem(item);
      m_menuTree.EnsureVisible(item);
    }
  ShowMode(start.mode);
  // The code is shown even when the menu has no such screen, so closing the page writes it back
  // and does not lose it.
  SetDlgItemText(IDC_TRCODE, start.trCode);
  return TRUE;
}

void CCStartScreenDlg::ShowMode(int mode) {
  // Mode 2, for instance, checks IDC_USER_FORM and clears the other three; a number outside 0 to 3
  // clears all four.
  for (int i = 0; i < 4; ++i) CheckDlgButton(kModeButtons[i], i == mode ? BST_CHECKED : BST_UNCHECKED);
}

int CCStartScreenDlg::ReadMode() const {
  for (int i = 0; i < 4; ++i)
    if (IsDlgButtonChecked(kModeButtons[i]) == BST_CHECKED) return i;
  // With no button checked, the page counts as set to a blank start.
  return harnish::START_BLANK;
}

BOOL CCStartScreenDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == IDC_MENU_TREE && header->code == NM_DBLCLK) {
    IMenuItemData* item = thessal::MenuItemOf(m_menuTree, m_menuTree.GetSelectedItem());
    // Folders without a code are passed over, so opening one by double click leaves the setting
    // alone.
    if (item && !item->GetTrCode().IsEmpty()) {
      SetDlgItemText(IDC_TRCODE, item->GetTrCode());
      ShowMode(harnish::START_USER_FORM);
    }
  }
  return CComDialogBase::OnNotify(wParam, lParam, result);
}

// A file that cannot be written keeps the old one (the browser then starts as before); the dialog
// tells the user.
void CCStartScreenDlg::OnDestroy() {
  harnish::StartScreen start;
  // The controls are read before the base class handles the closing, while they still exist.
  start.mode = ReadMode();
  GetDlgItemText(IDC_TRCODE, start.trCode);
  start.trCode.Trim();
  // Written at every close, changed or not; the result is kept for GetValueString.
  m_bUnsaved = !harnish::WriteStartScreen(harnish::StartScreenFile(), start);
  CComDialogBase::OnDestroy();
}
