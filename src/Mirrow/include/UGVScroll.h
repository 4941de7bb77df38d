// CUGVScroll: the grid engine's vertical scroll bar. Its range follows the sheet's highest top
// row (scaled to 0-1000 steps for long sheets, the thumb still as long as the share of rows in
// view); its commands move the view's top row, and while its thumb is dragged the tip window
// beside it shows the row the view would move to.
#pragma once

#include "platform/scrollbar.h"

class CUGCtrl;
class CUGGridInfo;

class CUGVScroll : public CScrollBar {
  DECLARE_DYNAMIC(CUGVScroll)

 public:
  void Update();
  void Moved();
  void VScroll(UINT code, UINT position);

  CUGCtrl* m_ctrl = nullptr;
  CUGGridInfo* m_GI = nullptr;

 protected:
  void OnRButtonDown(UINT flags, CPoint pt) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowTip();

  long m_lastMaxTopRow = -1;
  int m_lastScrollMode = -1;
  int m_lastNumLockRow = -1;
  double m_rangeFactor = 1;
  double m_positionFactor = 1;
  long m_trackRow = 0;
};
