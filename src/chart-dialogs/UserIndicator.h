// CUserIndicator ("Vantrel.UserIndicator.1"): writes an indicator of up to five Python lines
// with its arguments, line looks and base lines, checks the lines with the Python compiler,
// saves it as a file of the user's indicator folder and hands the definition to the chart,
// which adds it in a new pane.
#pragma once

#include <memory>
#include <vector>

#include "LinePanel.h"
#include "PythonEditCtrl.h"
#include "ThessalDialog/ComDialogBase.h"
#include "indicators/ChartPropData.h"
#include "platform/imagelist.h"
#include "platform/tabctrl.h"
#include "platform/treeview.h"

class CSubFrame;

class CUserIndicator : public CComDialogBase {
 public:
  static constexpr UINT IDD = 21007;
  static constexpr int kLines = 5;

  explicit CUserIndicator(CWnd* parent);
  ~CUserIndicator() override;

  int SetValuePtr(const char* name, void* value) override;
  int GetValuePtr(const char* name, void*& value) override;

  // The indicator folder: the user's chart folder + "/UserIndicator".
  static CString IndicatorDir();
  // Writes `def` as the indicator file `path`; FALSE when the file could not be written.
  static BOOL WriteIndicatorFile(const CString& path, const CChartPropData& def);
  // Reads an indicator file over the catalog's "UserIndicator" definition; null when it fails.
  static std::unique_ptr<CChartPropData> ReadIndicatorFile(const CString& path);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  struct Handler {
    UINT id;
    UINT code;
    void (CUserIndicator::*run)(UINT id);
  };
  static const Handler kHandlers[];

  void ShowDefinition();
  void StoreLine(int tab);
  void ShowLine(int tab);
  void ShowBaseLine();
  CBaseLineProp* SelectedBaseLine();
  void Collect();
  // Compiles every line; the result label says how it went.
  BOOL CheckFormulas();
  void BuildTree();
  void OnTreeSelChanged();

  void OnSave(UINT);
  void OnCompile(UINT);
  void OnDrawTypeChange(UINT);
  void OnBaseLineSelChange(UINT);
  void OnBaseStyleChange(UINT id);
  void OnBaseValueChange(UINT);
  void OnBaseTitleKillFocus(UINT);
  void OnAddBaseLine(UINT);
  void OnDelBaseLine(UINT);

  std::unique_ptr<CChartPropData> m_pData;
  CSubFrame* m_pFrame = nullptr;
  // The files of the tree by item data (index + 1): the whole title, which the tree may cut.
  std::vector<CString> m_files;
  int m_nShownTab = 0;
  // Set while the dialog fills its own controls: their change notifications are no edits.
  BOOL m_bFilling = TRUE;

  CString m_strArg[CChartPropData::kMaxArgs];
  CString m_strName;

  CTreeCtrl m_tree;
  CImageList m_images;
  CPythonEditCtrl m_formula;
  CTabCtrl m_tabs;
  chartdlg::CLinePanel m_panel;
};
