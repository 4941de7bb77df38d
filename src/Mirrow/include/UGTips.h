// CUGTips: the cell tips of one grid window (cell area, headings, corner button). A tip shows
// only after the pointer has rested on one cell for two moves, with the text the grid's OnHint
// gives for that cell and the window's section; an answer other than 1 shows nothing. The tip
// keeps line breaks, shows 200 ms after the pointer stops and stays while it rests.
#pragma once

#include <climits>

#include "platform/tooltip.h"

class CUGCtrl;

class CUGTips {
 public:
  CUGTips() = default;
  ~CUGTips();
  CUGTips(const CUGTips&) = delete;
  CUGTips& operator=(const CUGTips&) = delete;

  // A mouse message of `owner` over the cell (col, row); `hit` false when it is over no cell.
  // Nothing happens while the grid's use-hints option is off.
  void Relay(CWnd* owner, CUGCtrl* ctrl, UINT message, WPARAM wParam, LPARAM lParam, bool hit, int col, long row);
  // The owner's WM_NOTIFY: true, with *result set, when it was the tip asking for its text.
  bool OnNotify(CUGCtrl* ctrl, int section, LPARAM lParam, LRESULT* result);
  void Hide();
  HWND Window() const { return m_tip.m_hWnd; }

 private:
  CToolTipCtrl m_tip;
  int m_col = INT_MIN;
  long m_row = LONG_MIN;
  CString m_text;
};
