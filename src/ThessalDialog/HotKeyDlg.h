// CHotKeyDlg: the options dialog's "Hotkey" page. A screen of the system menu is given to Ctrl
// with a letter or to F2 to F10 (added to the selected key or dropped on a key), and a key is
// cleared again. The hot keys are saved when the page closes.
#pragma once

#include "MenuTreePage.h"

class IHotKeys;

class CHotKeyDlg : public CMenuTreePage {
 public:
  enum { IDD = 21009 };

  explicit CHotKeyDlg(CWnd* parent) : CMenuTreePage(IDD, parent, "CHotKeyDlg") {}

 protected:
  void FillUserTree() override;
  void OnButton(UINT id) override;
  void OnDropItem(IMenuItemData* source, HTREEITEM target) override;
  void OnDestroy() override;

 private:
  void Assign(IMenuItemData* source, HTREEITEM key);
  // The key's text ("A", "F5") and its label's beginning ("Ctrl + A : ", "F5 : "); FALSE for a
  // key this page does not set.
  BOOL KeyTexts(HTREEITEM key, CString& text, CString& label) const;

  IHotKeys* m_pHotKeys = nullptr;
};
