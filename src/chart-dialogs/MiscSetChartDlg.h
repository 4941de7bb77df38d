// CMiscSetChartDlg ("Vantrel.MiscSetChartDlg.1", "Chart Setting"): the colours and margins of one
// pane and the colours of its sheet. Every choice is tried on a preview copy of the pane first;
// OK writes the result into the real pane (or into every pane of the sheet with "Apply all"),
// Cancel leaves the chart as it was.
#pragma once

#include "PaneDialog.h"
#include "VantrelDialog/ComboBoxColor.h"

class CMiscSetChartDlg : public CPaneDialog {
 public:
  static constexpr UINT kTemplateId = 23012;

  explicit CMiscSetChartDlg(CWnd* parent);
  ~CMiscSetChartDlg() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  void ShowValues();
  void OnColorChange(int comboId);
  void OnMarginChange(bool topEdit);
  // The margin of an edit as typed: decimal, nothing readable gives 0, never negative.
  int ReadMargin(int editId) const;
  void ShowRanges(int top, int bottom);
  // A pane takes the preview pane's colours (and margins), then its legends follow.
  void ApplyToFrame(CSubFrame* frame, bool withMargins);

  int m_bApplyAll = 1;
  CComboBoxColor m_cbFrameBorder;
  CComboBoxColor m_cbFrameBack;
  CComboBoxColor m_cbSheetBorder;
  CComboBoxColor m_cbSheetBack;
};
