// CSysTradeSetDlg ("Vantrel.SysTradeSetDlg.1"): edits a trading strategy (four Python
// conditions, a note, stop-loss rules, order settings), keeps the user's strategies as files of
// the strategy folder (save, delete, rename in the tree), checks the conditions with the Python
// compiler and, on OK, puts the strategy on the chart's system-trading graph, making one when
// the sheet has none.
#pragma once

#include <memory>

#include "FuncCatalogTree.h"
#include "PythonEditCtrl.h"
#include "StopLossGrid.h"
#include "ThessalDialog/ComDialogBase.h"
#include "platform/imagelist.h"
#include "platform/tabctrl.h"
#include "platform/treeview.h"
#include "systrade/ChartOrderInfo.h"
#include "systrade/SysTradeProp.h"

class CGraphSysTrade;
class CSubFrame;
class IApplication;
class IScript;

class CSysTradeSetDlg : public CComDialogBase {
 public:
  static constexpr UINT IDD = 21006;
  static constexpr UINT WM_BEGIN_RENAME = WM_USER + 1000;
  enum Tab { kTabBuy, kTabBuyExit, kTabSell, kTabSellExit, kTabNote, kTabs };

  explicit CSysTradeSetDlg(CWnd* parent);
  ~CSysTradeSetDlg() override;

  int SetValuePtr(const char* name, void* value) override;

  // The file of a strategy: in the installation's folder (system) or the user's; empty when the
  // name is not one bare file name.
  static CString StrategyFile(const CString& name, int kind);
  // Creates every folder of `path` in turn; FALSE at the first that cannot be made.
  static BOOL CheckAndMakeFolder(const CString& path);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  CGraphSysTrade* FindSysTradeGraph() const;
  void PropToDlg();
  void StoreFormula();
  CString* TabText(int tab);
  void BuildTree();
  HTREEITEM SelectSystemRec(const CString& name);
  BOOL LoadSystem(const CString& name, int kind);
  BOOL SaveSystem(const CString& name);
  BOOL RenameSystem(const CString& oldName, const CString& newName);
  BOOL CompileStr(const char* name, const CString& text);
  BOOL CheckFormulas();
  void FinishOK();

  void OnTreeSelChanged();
  BOOL OnBeginLabelEdit(HTREEITEM item);
  void OnEndLabelEdit(const NMTVDISPINFO* info);
  BOOL OnTreeMessage(MSG* msg);
  void OnSave();
  void OnDelete();
  void OnCompile();
  void OnWizard();
  void OnOrderSet();

  CSubFrame* m_pFrame = nullptr;
  IScript* m_pScript = nullptr;
  IApplication* m_pApplication = nullptr;
  std::unique_ptr<CSysTradeProp> m_pProp;
  CChartOrderInfo m_OrderInfo;
  CChartOrderInfo* m_pCallerOrderInfo = nullptr;
  int m_bCompiled = 1;
  int m_nShownTab = kTabBuy;
  // The strategy tree's mouse: item of the last press, rename armed, dragging, button down.
  HTREEITEM m_hPressedItem = nullptr;
  BOOL m_bRenameArmed = FALSE;
  BOOL m_bDragging = FALSE;
  BOOL m_bButtonDown = FALSE;
  CPoint m_ptLast{-1, -1};
  BOOL m_bFilling = TRUE;
  CString m_strName;

  CTreeCtrl m_tree;
  CFuncCatalogTree m_funcTree;
  CTabCtrl m_tabs;
  CPythonEditCtrl m_formula;
  CStopLossGrid m_stopLoss;
  CImageList m_images;
};
