// CUGHScroll: the grid engine's horizontal scroll bar. Its range follows the sheet's highest
// left column past the locked columns; its commands move the view's left column, and while its
// thumb is dragged the tip window above it shows the column the view would move to.
#pragma once

#include "platform/scrollbar.h"

class CUGCtrl;
class CUGGridInfo;

class CUGHScroll : public CScrollBar {
  DECLARE_DYNAMIC(CUGHScroll)

 public:
  void Update();
  void Moved();
  void HScroll(UINT code, UINT position);

  CUGCtrl* m_ctrl = nullptr;
  CUGGridInfo* m_GI = nullptr;

 protected:
  void OnRButtonDown(UINT flags, CPoint pt) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowTip();

  int m_lastMaxLeftCol = -1;
  int m_lastNumLockCols = -1;
  int m_trackCol = 0;
};
