// CChartPropertyDlg ("Vantrel.ChartProperty.1"): edits a copy of one indicator definition (its
// arguments, moving-average and price choices, the look of each line, its base lines, fill bands
// and limits) and shows every change at once in a preview chart on the caller's price data. The
// caller reads the edited definition back after OK.
#pragma once

#include <cstddef>

#include "LinePanel.h"
#include "PreviewChart.h"
#include "PythonEditCtrl.h"
#include "ThessalDialog/ComDialogBase.h"
#include "VantrelDialog/ComboBoxColor.h"
#include "indicators/ChartPropData.h"
#include "platform/combobox.h"
#include "platform/listbox.h"

class CDataSet;
class CSheet;

class CChartPropertyDlg : public CComDialogBase {
 public:
  static constexpr UINT IDD = 21002;
  static constexpr int kFillBands = 3;

  explicit CChartPropertyDlg(CWnd* parent);
  ~CChartPropertyDlg() override;

  int GetValueLong(const char* name, long& value) override;
  int SetValueLong(const char* name, long value) override;
  int GetValuePtr(const char* name, void*& value) override;
  int SetValuePtr(const char* name, void* value) override;

  // The edited definition with the arguments, choices, limits and fill switches of the
  // controls; argument texts too long for their kind keep the old value and are reported, and
  // texts that are not a value of their kind (see ArgValue) keep it too.
  const CChartPropData& BuildResult();
  // An argument's text as its value: a whole number from 0 to 99999 (counts of bars, lines,
  // boxes), or a real number a chart can draw; false for anything else.
  static bool ArgValue(const CString& text, bool real, double& value);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* info) override;
  void OnDestroy() override;
  // Refuses an argument that is not a value of its kind, naming it, and stays open.
  void OnOK() override;

 private:
  struct Handler {
    UINT id;
    UINT code;
    void (CChartPropertyDlg::*run)(UINT id);
  };
  static const Handler kHandlers[];

  void ShowDefinition();
  void ShowChoice(CComboBox& list, UINT captionId, const CString& caption, const CStringArray& texts,
                  const CString& current);
  template <std::size_t N>
  void HideGroup(const UINT (&ids)[N]);
  void ShowLinePanel();
  void ShowBaseLinePanel();
  void RefreshFormula();
  void UpdatePreview();
  void BuildPreview();
  // The line or base line of the selected entry; null when none is selected.
  CGraphLineProp* SelectedLine();
  CBaseLineProp* SelectedBaseLine();
  CString ItemText(UINT id) const;

  void OnLineSelChange(UINT);
  void OnBaseLineSelChange(UINT);
  void OnLineTitleChange(UINT);
  void OnLineStyleChange(UINT id);
  void OnDrawTypeChange(UINT);
  void OnLineColorChange(UINT id);
  void OnBaseValueChange(UINT);
  void OnBaseStyleChange(UINT id);
  void OnBaseTitleKillFocus(UINT);
  void OnAddBaseLine(UINT);
  void OnDelBaseLine(UINT);
  void OnChoiceChange(UINT id);
  void OnValuesChange(UINT);
  void OnFillColorChange(UINT id);

  CChartPropData m_data;
  CChartPropData m_result;
  const CChartPropData* m_pLabels = nullptr;
  CSheet* m_pSheet = nullptr;
  CDataSet* m_pDataSet = nullptr;
  long m_nSelectedRemark = 0;
  CPreviewChart m_preview;
  // Bound to the controls.
  CString m_strMaType;
  CString m_strPriceType;
  CString m_strArg[CChartPropData::kMaxArgs];
  CString m_strUpLimit;
  CString m_strDnLimit;
  int m_nFill[kFillBands] = {};
  // Set while the dialog fills its own controls: their change notifications are no edits.
  BOOL m_bFilling = TRUE;

  CPythonEditCtrl m_formula;
  CListBox m_lines;
  CComboBox m_maType;
  CComboBox m_priceType;
  chartdlg::CLinePanel m_panel;
  CComboBoxColor m_fillColor[kFillBands];
};
