// CChartSetDlg ("Vantrel.ChartSet.1", "Chart Properties"): the chart's layout dialog. It shows
// the chart's whole object tree with every property in the property tree, switches the sheet
// pager and the tool bar, and adds sheets, panes, X axes of a chosen kind, Y axes, scroll bars,
// data requests, scaling bars and scaling references. Every change is made in the chart at once;
// the dialog has no OK or Cancel and closes with its close box or Escape.
#pragma once

#include <functional>
#include <memory>

#include "PropertyTreeCtrl.h"
#include "ThessalDialog/ComDialogBase.h"
#include "platform/button.h"
#include "platform/combobox.h"
#include "platform/imagelist.h"

class CBitmapRes;
class CPropertyObject;
class CShChart;

class CChartSetDlg : public CComDialogBase {
 public:
  static constexpr UINT kTemplateId = 6012;
  // Rebuilds the tree and the caption.
  static constexpr UINT WM_REBUILD = WM_USER + 5;

  explicit CChartSetDlg(CWnd* parent);
  ~CChartSetDlg() override;

  // "CHART" the chart (needed before the run), "INITPROP" the object shown first.
  int SetValuePtr(const char* name, void* value) override;

  CPropertyTreeCtrl& GetTree() { return m_tree; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  void Rebuild();
  void LoadImages();
  // Searches of the tree, depth first from `first` through its following siblings.
  HTREEITEM FindItemByName(HTREEITEM first, const CString& name) const;
  HTREEITEM FindItemByObject(HTREEITEM first, const CPropertyObject* object) const;
  // The item itself or its nearest ancestor that carries a sheet; null for the root.
  HTREEITEM FindSheetItem(HTREEITEM item) const;
  // The ordinal (from 1) of the last child whose object's element name starts with one of the
  // prefixes; 0 when none does.
  int LastChildPos(HTREEITEM parent, std::initializer_list<const char*> prefixes, bool exact) const;

  // Switches the pager (or the tool bar) and its item under the root.
  void OnToggleStrip(bool pager);
  // The buttons' adds.
  void OnAddSheet();
  void OnAddSubFrame();
  void OnAddXAxis();
  void OnAddYAxis();
  void OnAddScrollBar();
  void OnAddRequest();
  void OnAddScalingBar();
  void OnAddScalingInfo();
  // An add under the sheet item of the selection: `make` makes the object from the sheet's bag,
  // `position` places its item among the sheet item's children (see ShowNewObject). Says
  // `noSheet` without a sheet and `failure` when nothing was made.
  void AddToSheet(const char* noSheet, const char* failure,
                  const std::function<CPropertyObject*(CPropertyObject*)>& make,
                  const std::function<int(HTREEITEM)>& position);
  // After the sheet item's last child named `name`, else at the end.
  int AfterLastOrAtEnd(HTREEITEM sheetItem, const char* name) const;
  // Shows a new object under its parent's item: at `pos` (InsertNode) or at the end (pos < 0).
  void ShowNewObject(HTREEITEM parent, CPropertyObject* object, int pos, bool select);
  void Fail(const char* message);

  CShChart* m_pChart = nullptr;
  CPropertyObject* m_pInitProp = nullptr;
  int m_bPagerShown = 0;
  int m_bToolBarShown = 0;
  CImageList m_imageList;
  std::unique_ptr<CBitmapRes> m_pBitmap;
  CPropertyTreeCtrl m_tree;
  CButton m_chkPager;
  CButton m_chkToolBar;
  CComboBox m_cbXAxisKind;
};
