// CUGEditBase: the base of every in-cell editor of the grid. It holds the editor's side of the
// edit protocol: the keys that finish, cancel or move the edit (Tab, Enter, arrows at the ends,
// Escape), the check of every typed character and of Delete by the data source and the grid
// (OnEditVerify), and the hand-over to the grid (EditCtrlFinished) when the focus leaves; when
// the grid refuses to end the edit the editor takes the focus back.
#pragma once

#include <functional>

#include "platform/edit.h"

class CUGCtrl;

class CUGEditBase : public CEdit {
  DECLARE_DYNAMIC(CUGEditBase)

 public:
  CUGEditBase() = default;

  UINT GetLastKey() const { return m_lastKey; }
  // Refreshes the themed look (nothing while visual styles are off).
  void UpdateCtrl();

  CUGCtrl* m_ctrl = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The character as the checks left it goes to the edit control.
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  // Asks the sheet's data source and then the grid whether the character (or 127 for Delete) may
  // go in; either may change it.
  bool VerifyKey(UINT* key);
  // Sends the parent WM_COMMAND with this control's id and `code`; false without a parent.
  bool SendToParent(UINT code);
  // Puts the editor's own text in the window and marks it modified; the window-text handler
  // (TakeWindowText) then only passes it on.
  void ShowOwnText(const CString& text);
  // Handles WM_SETTEXT: the editor's own text goes to the edit control with EN_UPDATE (and
  // EN_CHANGE unless silenced); any other text is handed to `read` as input, without EN_CHANGE.
  LRESULT TakeWindowText(WPARAM wParam, LPARAM lParam, const std::function<void(const char*)>& read);

  int m_continueCol = 0;
  long m_continueRow = 0;
  int m_cancel = 0;
  int m_continueFlag = 0;
  UINT m_lastKey = 0;
  int m_internalUpdate = 0;
  int m_notifyChange = 1;

 private:
  void TakeEngine();
  // True when the key was taken by the edit protocol.
  bool EditKey(UINT key);
  void ContinueTo(int col, long row);
  void FocusGained();
  void FocusLost(HWND next);
};
