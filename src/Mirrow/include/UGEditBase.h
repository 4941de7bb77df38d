// CUGEditBase: the base of every in-cell editor of the grid. It holds the editor's side of the
// edit protocol: the keys that finish, cancel or move the edit (Tab, Enter, arrows at the ends,
// Escape), the check of every typed character and of Delete by the data source and the grid
// (OnEditVerify), and the hand-over to the grid (EditCtrlFinished) when the focus leaves; when
// the grid refuses to end the edit the editor takes the focus back.
#pragma once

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

  int m_continueCol = 0;
  long m_continueRow = 0;
  int m_cancel = 0;
  int m_continueFlag = 0;
  UINT m_lastKey = 0;

 private:
  void TakeEngine();
  // True when the key was taken by the edit protocol.
  bool EditKey(UINT key);
  void ContinueTo(int col, long row);
  void FocusGained();
  void FocusLost(HWND next);
};
