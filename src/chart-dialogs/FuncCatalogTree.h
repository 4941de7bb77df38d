// CFuncCatalogTree: the function tree of the system trading dialog. It lists the functions a
// strategy formula may call (indicators, candle patterns by kind, data operators) from the
// catalog files of the I18N folder; selecting one describes it in the dialog's message box and a
// double click inserts its example call into the formula edit. The host subclasses its tree
// control, calls SetTargets and then AddIndicator once.
#pragma once

#include <map>

#include "platform/cstring.h"
#include "platform/treeview.h"

class CRichEditCtrl;

// One catalog entry.
struct CFuncInfo {
  CString m_strName;
  CString m_strFullName;
  CString m_strFunction;  // the syntax
  CString m_strExample;
  CString m_strOverview;
};

class CFuncCatalogTree : public CTreeCtrl {
 public:
  using Catalog = std::map<CString, CFuncInfo>;

  // Where descriptions and example calls go; either may be null.
  void SetTargets(CWnd* messageBox, CRichEditCtrl* formulaEdit);
  // Adds the six groups and reads their files.
  void AddIndicator();
  // Reads one catalog file into the tree under `group` and into `catalog`; FALSE when the file
  // cannot be read.
  BOOL LoadFunctionList(HTREEITEM group, const char* fileName, Catalog& catalog);
  // The entry of a function: indicators first, then candle patterns, then operators.
  const CFuncInfo* Find(const CString& name) const;
  // The four-line description the message box shows.
  static CString Describe(const CFuncInfo& info);

  void OnSelChanged();
  void OnDblClick();

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // The entry of a function item; null for a group item or an unknown name.
  const CFuncInfo* FunctionOf(HTREEITEM item) const;

  CWnd* m_pMessageBox = nullptr;
  CRichEditCtrl* m_pFormulaEdit = nullptr;
  Catalog m_indicators;
  Catalog m_candlePatterns;
  Catalog m_operators;
};
