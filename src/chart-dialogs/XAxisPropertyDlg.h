// CXAxisPropertyDlg ("Vantrel.XAxisPropertyDlg.1", "X-Axis Setting"): the grid lines of the time
// scales year, month, week and time of a pane's X axis, and its right margin. Changes are tried
// on the preview's copy of the axis; OK writes them into the pane's axis, Cancel drops them.
#pragma once

#include "ComboBoxLine.h"
#include "PaneDialog.h"
#include "VantrelDialog/ComboBoxColor.h"
#include "platform/updown.h"

class CXAxis;
class CSheet;

class CXAxisPropertyDlg : public CPaneDialog {
 public:
  static constexpr UINT kTemplateId = 23011;
  static constexpr int kGroupCount = 4;
  // The right margin stays within these slots.
  static constexpr int kMaxRightMargin = 1000;

  explicit CXAxisPropertyDlg(CWnd* parent);
  ~CXAxisPropertyDlg() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnOK() override;

 private:
  struct Group {
    CComboBoxLineType lineType;
    CComboBoxLineWidth lineWidth;
    CComboBoxColor lineColor;
    CComboBoxColor textColor;
  };

  void ReadAxis(CXAxis* axis);
  void EnableGroup(int group, BOOL enable);
  void OnUseClicked(int group);
  void OnBoxChanged(int group, int box);
  void OnRightMarginChange();
  // Sets a scale property on the preview's X axis and repaints the preview.
  void SetPreviewScaleProp(const CString& name, const CString& value);

  Group m_groups[kGroupCount];
  CSpinButtonCtrl m_spinRightMargin;
};
