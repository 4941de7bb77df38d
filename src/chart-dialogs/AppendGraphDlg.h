// CAppendGraphDlg ("Vantrel.AppendGraph.1"): the user picks an indicator from the catalog tree
// of the index-tree file (searching it by the first letters), sees it on the chart's own prices
// in a preview, and chooses where the chart adds it (same pane, new pane, new sheet) and how it
// meets the pane's Y axis. The user's copy of the file keeps which groups were open and which
// item was chosen.
#pragma once

#include <memory>
#include <vector>

#include "PreviewChart.h"
#include "ThessalDialog/ComDialogBase.h"
#include "XMLParser.h"
#include "platform/combobox.h"
#include "platform/edit.h"
#include "platform/imagelist.h"
#include "platform/map.h"
#include "platform/treeview.h"

class CBitmapRes;
class CChartPropData;
class CDataSet;
class CSheet;
class CXAxis;
class IApplication;
class IScript;

class CAppendGraphDlg : public CComDialogBase {
 public:
  enum {
    IDD = 21000,
    IDC_TREE = 21101,
    IDC_SEARCH = 21214,
    IDC_APPENDTO = 21189,
    IDC_YAXIS = 21186,
    IDC_ATTRIBUTE = 32768,
  };
  // Search modes: equal, prefix, and both without regard to case.
  enum : int { MATCH_EQUAL = 0, MATCH_PREFIX = 1, MATCH_EQUAL_NOCASE = 2, MATCH_PREFIX_NOCASE = 3 };

  explicit CAppendGraphDlg(CWnd* parent);
  ~CAppendGraphDlg() override;

  int SetValuePtr(const char* name, void* value) override;
  int GetValuePtr(const char* name, void*& value) override;
  int GetValueLong(const char* name, long& value) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  // ---- the index-tree file ----
  // The form runs (its script engine started) rather than being designed.
  bool IsRunTime() const;
  void LoadTree();
  void ReadNode(orvex::XmlNode node, HTREEITEM parent);
  void ReadImages(orvex::XmlNode node);
  HTREEITEM InsertItem(HTREEITEM parent, const CString& text, const CString& type);
  void SaveTreeState();
  void WriteGroup(HTREEITEM item, orvex::XmlNode group);

  // ---- searching ----
  // Selects the n-th match (from 0) walking depth first from `first` and its siblings.
  BOOL Search(const CString& text, int n, HTREEITEM first, int mode);
  bool SearchFrom(HTREEITEM item, const CString& text, int n, int mode, int& counter);
  void FindNext();
  // How many items with the item's text come before it, depth first; -1 when it is not found.
  int OccurrenceOf(HTREEITEM wanted);

  // ---- handlers ----
  void OnSearchChange();
  void OnSelChanged();
  void OnYAxisChange();
  void OnAppendToChange();
  void OnDblClk();
  void OnAttribute();

  void BuildPreview();
  void ShowFirstBars(CXAxis* axis);
  void ShowInPreview(CChartPropData* definition);
  CChartPropData* SelectedDefinition() const;

  CSheet* m_pSheet = nullptr;
  CDataSet* m_pDataSet = nullptr;
  IApplication* m_pApplication = nullptr;
  CChartPropData* m_pSelectedProp = nullptr;
  long m_nAddTarget = 0;
  long m_nYType = 0;
  long m_nModalPropDlg = 0;

  CString m_strSelNode;
  int m_nSelSeq = 0;
  CString m_strSearch;
  int m_nSearchSeq = 0;
  BOOL m_bCopyToSearch = TRUE;

  CXMLParser m_Parser;
  bool m_bRunTime = true;
  CString m_strStoredState;  // the document as the file holds it, to write only a change
  CTreeCtrl m_Tree;
  CEdit m_Search;
  CComboBox m_AppendTo;
  CComboBox m_YAxis;
  CImageList m_ImageList;
  std::vector<std::unique_ptr<CBitmapRes>> m_arrBitmap;
  CMapStringToString m_mapTypeImage;

  CPreviewChart m_Preview;
  IScript* m_pScript = nullptr;
};
