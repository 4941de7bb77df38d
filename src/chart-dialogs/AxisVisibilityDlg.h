// CAxisVisibilityDlg: the small picker of the chart property tree for the four axis flags of a
// pane ("left,top,right,bottom", each 0 or 1). The user toggles a side by clicking its bar or
// pressing its arrow key; a corner toggles its two sides and the centre all four.
#pragma once

#include "platform/dialog.h"

class CAxisVisibilityDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 6028;

  CAxisVisibilityDlg() : CDialog(kTemplateId, nullptr) {}

  // "%d,%d,%d,%d": left, top, right, bottom.
  void SetValue(const CString& text);
  CString GetValue() const;

  // The four flags, in the order left, top, right, bottom.
  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nRight = 0;
  int m_nBottom = 0;

 protected:
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  BOOL PreTranslateMessage(MSG* msg) override;
};
