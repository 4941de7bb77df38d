/*
 * Builds a tree of function groups from XML files, then shows or inserts the text of the function
 * picked in it. AddIndicator makes one root item per file, and LoadFunctionList puts the names
 * under it and their details into one of three catalogs. Tree items carry no data: a selection or
 * double click finds its details again by item text, through FunctionOf and Find. The output goes
 * to the windows given to SetTargets, and is dropped while they are null.
 */
#include "FuncCatalogTree.h"

#include "Memory/MemoryImpl.h"
#include "XMLParser.h"
#include "platform/styledit.h"

namespace {

// Ties a root item's title to its file and catalog. The catalog is a member pointer, so one static
// table serves every instance while each fills its own maps.
struct Source {
  const char* group;
  const char* file;
  CFuncCatalogTree::Catalog CFuncCatalogTree::*catalog;
};

CString ChildText(const orvex::XmlNode& node, const char* name) {
  const orvex::XmlNode child = node.GetFirstChildElement(name, true);
  return child.IsNull() ? CString() : child.GetText();
}

}  // namespace

void CFuncCatalogTree::SetTargets(CWnd* messageBox, CRichEditCtrl* formulaEdit) {
  m_pMessageBox = messageBox;
  m_pFormulaEdit = formulaEdit;
}

void CFuncCatalogTree::AddIndicator() {
  static const Source kSources[] = {
      {"LineStudy", "Indicator.xml", &CFuncCatalogTree::m_indicators},
      {"CandlePattern-UpTrend", "CandlePattern1.xml", &CFuncCatalogTree::m_candlePatterns},
      {"CandlePattern-DownTrend", "CandlePattern2.xml", &CFuncCatalogTree::m_candlePatterns},
      {"CandlePattern-UpReverse", "CandlePattern3.xml", &CFuncCatalogTree::m_candlePatterns},
      {"CandlePattern-DownReverse", "CandlePattern4.xml", &CFuncCatalogTree::m_candlePatterns},
      {"operator", "dataop.xml", &CFuncCatalogTree::m_operators},
  };
  // The result is ignored, so a file that can't be opened leaves its group without children. The
  // four candle pattern files share one catalog, where a name repeated across them keeps its first
  // description.
  for (const Source& source : kSources)
    LoadFunctionList(InsertItem(source.group, TVI_ROOT, TVI_LAST), source.file, this->*source.catalog);
}

BOOL CFuncCatalogTree::LoadFunctionList(HTREEITEM group, const char* fileName, Catalog& catalog) {
  CXMLParser parser;
  if (!parser.Open(CMemoryImpl::GetI18NDir() + "/" + fileName, 1)) return FALSE;
  for (const orvex::XmlNode& node : parser.GetRoot().SelectChildren("NODE", true)) {
    CFuncInfo info;
    info.m_strName = node.GetAttribute("NAME", true);
    info.m_strFullName = node.GetAttribute("FULLNAME", true);
    info.m_strFunction = ChildText(node, "FUNCTION");
    info.m_strExample = ChildText(node, "EXAMPLE");
    info.m_strOverview = ChildText(node, "OVERVIEW");
    // Inserted before the duplicate check, so a repeated name still appears in each group and
    // shows the first description.
    InsertItem(info.m_strName, group, TVI_LAST);
    // The first file to name a function describes it.
    if (catalog.count(info.m_strName)) continue;
    // Without a FUNCTION text the name stands in: "ABC" gives "ABC()" as both syntax and example,
    // replacing any EXAMPLE read above.
    if (info.m_strFunction.IsEmpty()) {
      info.m_strFunction = info.m_strName + "()";
      info.m_strExample = info.m_strFunction;
    }
    catalog.emplace(info.m_strName, info);
  }
  return TRUE;
}

const CFuncInfo* CFuncCatalogTree::Find(const CString& name) const {
  // The order decides between catalogs: a name in both the indicators and the operators resolves
  // to the indicator, whichever group was clicked. The result points into the catalog, so callers
  // must not free it.
  for (const Catalog* catalog : {&m_indicators, &m_candlePatterns, &m_operators}) {
    const auto found = catalog->find(name);
    if (found != catalog->end()) return &found->second;
  }
  return nullptr;
}

CString CFuncCatalogTree::Describe(const CFuncInfo& info) {
  return "Name : " + info.m_strFullName + "\nSyntax : " + info.m_strFunction + "\nExample : " + info.m_strExample +
         "\nOverview : " + info.m_strOverview;
}

const CFuncInfo* CFuncCatalogTree::FunctionOf(HTREEITEM item) const {
  // A root item is a group title, not a function, so it is never looked up.
  if (!item || !GetParentItem(item)) return nullptr;
  return Find(GetItemText(item));
}

void CFuncCatalogTree::OnSelChanged() {
  const CFuncInfo* info = FunctionOf(GetSelectedItem());
  if (info && m_pMessageBox) m_pMessageBox->SetWindowText(Describe(*info));
}

void CFuncCatalogTree::OnDblClick() {
  const CFuncInfo* info = FunctionOf(GetSelectedItem());
  // Replaces the selected text, or inserts at the caret when nothing is selected; TRUE lets the
  // user undo it.
  if (info && m_pFormulaEdit) m_pFormulaEdit->ReplaceSel(info->m_strExample, TRUE);
}

BOOL CFuncCatalogTree::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_NOTIFY || !lParam) return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code == TVN_SELCHANGED) OnSelChanged();
  else if (header->code == NM_DBLCLK) OnDblClick();
  else return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
  // TRUE marks the notification as handled, so these two codes skip the base class.
  if (result) *result = 0;
  return TRUE;
}
