// CUGEdit: the grid's default in-cell editor, a multi-line edit over the cell that grows to the
// right and then downward over the neighbouring cells while the user types past its edge.
#pragma once

#include "UGEditBase.h"

class CUGEdit : public CUGEditBase {
  DECLARE_DYNAMIC(CUGEdit)

 public:
  // Previous setting; the editor grows only while it is on and the cell may overlap.
  int SetAutoSize(int state);

 protected:
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSetFocus(CWnd* oldWnd) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

 private:
  void CalcEditRect();

  int m_autoSize = 1;
  int m_autoSizeActive = 0;
  int m_initialHeight = 0;
  int m_currentHeight = 0;
};
