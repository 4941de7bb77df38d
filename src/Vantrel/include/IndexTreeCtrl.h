// CIndexTreeCtrl ("Diviri.VantrelIndexTree.1"): a form control that lists the indicator catalog
// as a tree read from ChartIndexTree.xml (ChartIndexTreeFD.xml in the form designer), finds an
// indicator as the user types the first letters of its label (Page Down for the next match), and
// adds the chosen one to the chart control its ChartControl property names, as the chart's own
// AddIndicator places it (Return, a double click or the "Append Index" button).
#pragma once

#include <memory>
#include <string>

#include "CtrlBase.h"
#include "XMLParser.h"
#include "platform/array.h"
#include "platform/button.h"
#include "platform/edit.h"
#include "platform/imagelist.h"
#include "platform/map.h"
#include "platform/static.h"
#include "platform/treeview.h"

class CBitmapRes;
class CChartPropData;
class CShChart;

// The tree window: it paints through a memory bitmap and never erases its background, so that
// the list does not flicker while it scrolls or changes selection.
class CCatTreeCtrl : public CTreeCtrl {
 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
};

class CIndexTreeCtrl : public CStatic, public CCtrlBase {
 public:
  static constexpr const char* kProgId = "Diviri.VantrelIndexTree.1";
  static constexpr const char* kClassId = "{DE230574-F79E-45c4-A305-C55728DB4F1C}";
  enum : UINT { ID_SEARCH = 1, ID_TREE = 2, ID_APPEND = 3 };
  // Match modes of FindItem: equal, prefix, and both without regard to case.
  enum : int { MATCH_EQUAL = 0, MATCH_PREFIX = 1, MATCH_EQUAL_NOCASE = 2, MATCH_PREFIX_NOCASE = 3 };

  CIndexTreeCtrl();
  ~CIndexTreeCtrl() override;

  void InitTypeLibrary() override;
  void ReposWindow(const CRealRect& rect) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void OnThemeChanged() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  virtual int getChartControl(std::u16string& out);
  virtual int setChartControl(const std::u16string& text);

  void LoadTree();
  void AddTreeNode(orvex::XmlNode node, HTREEITEM parent);
  HTREEITEM InsertTreeItem(HTREEITEM parent, const CString& label, CChartPropData* definition, const CString& type);
  // Selects the wanted match (from 0) of the text, walking depth first from `start` and its
  // following siblings; TRUE when an item was selected.
  BOOL FindItem(const CString& text, int match, HTREEITEM start, int mode);
  void FindNext();
  void AppendIndex(CChartPropData* definition);
  CShChart* GetChart();

  CCatTreeCtrl& GetTree() { return m_Tree; }
  CEdit& GetSearchEdit() { return m_Search; }
  CButton& GetAppendButton() { return m_btnAppend; }
  const CString& GetSearchText() const { return m_strSearch; }
  int GetSearchIdx() const { return m_nSearchIdx; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // The rectangles of the word "Search", the edit, the tree and the button for the control's size.
  void Layout(int width, int height, CRect& label, CRect& edit, CRect& tree, CRect& button);
  int Zoom(int value);
  void PlaceChildren();
  void ApplyColours();
  void OnSearchChange();
  void OnSelChanged(const NMTREEVIEW* change);
  // Append Index on the selected item: its definition goes to the chart, else a message.
  void AppendSelected();
  void MoveSelection(bool down);
  void ReadImages(orvex::XmlNode node);
  bool Walk(HTREEITEM item, const CString& text, int match, int mode, int& counter);

  CCatTreeCtrl m_Tree;
  CEdit m_Search;
  CButton m_btnAppend;
  CXMLParser m_Parser;
  CString m_strSelNode;
  int m_nSelSeq = 0;
  CImageList m_ImageList;
  CArray<CBitmapRes*, CBitmapRes*> m_arrBitmap;
  CMapStringToString m_mapTypeImage{10};
  CString m_strSearch;
  int m_nSearchIdx = 0;
  CString m_strChartControl;
};
