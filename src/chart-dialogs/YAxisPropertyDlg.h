// CYAxisPropertyDlg ("Vantrel.YAxisPropertyDlg.1", "Y-AXIS PROPERTY"): the grid line and label
// style of a pane's Y axes, to which panes and axes they apply, and the value range. Styles are
// tried on the preview; OK writes them into the chosen Y axes, Cancel drops them.
#pragma once

#include "ComboBoxLine.h"
#include "PaneDialog.h"
#include "VantrelDialog/ComboBoxColor.h"
#include "platform/combobox.h"

class CYAxis;

class CYAxisPropertyDlg : public CPaneDialog {
 public:
  static constexpr UINT kTemplateId = 21018;

  explicit CYAxisPropertyDlg(CWnd* parent);
  ~CYAxisPropertyDlg() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  void ReadAxis(CYAxis* axis);
  void EnableLineBoxes();
  void EnableRange();
  // Sets a property of the preview pane's first Y axis and repaints the preview.
  void SetPreviewProp(const char* name, const CString& value);
  void WriteStyle(CYAxis* axis);
  // The typed range of a manual scale; false after telling the user what cannot be drawn, with
  // the keyboard focus on that edit.
  bool ReadRange(double& minimum, double& maximum);
  void Refuse(int id, const CString& message);
  void WriteRange(CYAxis* axis, double minimum, double maximum);

  CComboBoxLineType m_cbLineType;
  CComboBoxLineWidth m_cbLineWidth;
  CComboBoxColor m_cbLineColor;
  CComboBoxColor m_cbTextColor;
  CComboBox m_cbRangeType;
};
