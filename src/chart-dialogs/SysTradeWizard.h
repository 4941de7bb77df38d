// CSysTradeWizard ("Vantrel.SysTradeWizardDlg.1"): assembles a Python buy or sell condition for
// the system trading dialog without writing it. The user picks a prepared system (from
// VudurAdezuz.xml in the I18N folder), fills its parameters and indicator conditions in two
// grids, adds conditions to a third, joins them with "And" or "Or", and the wizard writes the
// script, read back as the string value "python".
#pragma once

#include <map>
#include <memory>

#include "DialogGrid.h"
#include "MirrowCtrl.h"
#include "PythonEditCtrl.h"
#include "ThessalDialog/ComDialogBase.h"
#include "platform/array.h"
#include "platform/treeview.h"

// One prepared system: its row templates and its script templates by key.
class CWizardSystem {
 public:
  CString m_strName;
  CStringArray m_arrArgs;
  CStringArray m_arrLists;
  std::map<CString, CString> m_mapScripts;
};

class CSysTradeWizard : public CComDialogBase {
 public:
  static constexpr UINT IDD = 21001;
  enum Control { kTree = 21266, kScript = 21247, kAdd = 21207, kDelete = 21209, kMakeScript = 21211 };
  enum ConditionColumn { kDescription, kOp, kExpression, kKey, kSystem, kConditionColumns };

  explicit CSysTradeWizard(CWnd* parent);
  ~CSysTradeWizard() override;

  int GetValueString(const char* name, CString& value) override;
  int GetValuePtr(const char* name, void*& value) override;
  int SetValuePtr(const char* name, void* value) override;

  // The key of a script template: the row and the two choices, 1-based (0 for no choice).
  static CString MakeKey(long row, int choice1, int choice3);
  // A user's text as it goes into Python: a number as it is, anything else as a string literal.
  static CString PythonValue(const CString& text);
  // Replaces the placeholder `name` wherever it stands as a whole word.
  static void ReplacePlaceholder(CString& script, const CString& name, const CString& value);

  // The wizard's grids and its current system, for the host's tests.
  CMirrowCtrl& ParameterGrid() { return m_paramGrid; }
  CMirrowCtrl& IndicatorGrid() { return m_indicatorGrid; }
  CMirrowCtrl& ConditionGrid() { return m_conditionGrid; }

  void OnAdd();
  void OnDelete();
  void OnMakeScript();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  void PrepareGrid(CMirrowCtrl& grid, const RECT& rect, std::initializer_list<DialogGridColumn> columns);
  void ReadSystems(HTREEITEM root);
  void OnSelectSystem();
  void AppendRow(CMirrowCtrl& grid, const CString& rowTemplate);
  static int ChoiceIndex(CMirrowCtrl& grid, int col, long row);

  CTreeCtrl m_tree;
  CPythonEditCtrl m_script;
  std::map<CString, std::unique_ptr<CWizardSystem>> m_systems;
  CString m_strResult;
  CStringArray m_list;
  CMirrowCtrl m_paramGrid;
  CMirrowCtrl m_indicatorGrid;
  CMirrowCtrl m_conditionGrid;
  CWizardSystem* m_pCurrent = nullptr;
};
