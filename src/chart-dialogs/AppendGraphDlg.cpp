/*
 * Builds the indicator tree from an XML file, previews the selected item on a small chart and
 * hands the choices back as named values. The host passes its pointers through SetValuePtr before
 * the window opens, because OnInitDialog uses them at once. A tree selection reaches OnSelChanged,
 * which records the definition and has ShowInPreview replace the graph; typing and Enter only move
 * the selection, so they take the same path. OnOK and OnCancel write the open groups and the
 * selected item back by walking the XML and the tree in step.
 */
#include "AppendGraphDlg.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "BitmapRes.h"
#include "ChartDialogRegistry.h"
#include "IScript.h"
#include "IndexTreeFile.h"
#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxisPointAndFigure.h"
#include "XAxisReverseCurve.h"
#include "XAxisThreeLineBreak.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "graphs/GraphBase.h"
#include "indicators/ChartPropData.h"
#include "indicators/VantrelData.h"
#include "platform/ddx.h"
#include "platform/path.h"

namespace {

const bool registered = RegisterChartDialog<CAppendGraphDlg>("Vantrel.AppendGraph.1");

// The preview shows this many bars after the first one at most.
constexpr int kPreviewLastBar = 50;

using vantrel::IndexTreeChild;
using vantrel::IsIndexTreeElement;

// Elements that put an item into the tree: a group, an indicator with a catalog name.
bool MakesItem(const orvex::XmlNode& node) {
  // Must agree with ReadNode on which nodes get an item: SaveTreeState and WriteGroup move to the
  // next tree item only where this holds, so a difference would store states on the wrong groups.
  return IsIndexTreeElement(node, "GROUP") ||
         (IsIndexTreeElement(node, "INDEX") && !node.GetAttribute("ANAL", true).IsEmpty());
}

// Axes whose positions are columns made of many bars (point and figure, three-line break,
// reverse curve): their few columns lie at the far end, so cutting the view at bar 50 would
// show none of them.
bool FoldsBars(CXAxis* axis) {
  return dynamic_cast<CXAxisPointAndFigure*>(axis) || dynamic_cast<CXAxisThreeLineBreak*>(axis) ||
         dynamic_cast<CXAxisReverseCurve*>(axis);
}

// Both strings are copies, so upper-casing them leaves the caller's text alone. With "mov" against
// "Moving Average" the prefix test compares "MOV" with "MOV". An empty wanted text is a prefix of
// everything, which is why the search handlers stop on empty input first.
bool Matches(CString text, CString wanted, int mode) {
  if (mode == CAppendGraphDlg::MATCH_EQUAL_NOCASE || mode == CAppendGraphDlg::MATCH_PREFIX_NOCASE) {
    text.MakeUpper();
    wanted.MakeUpper();
  }
  const bool prefix = mode == CAppendGraphDlg::MATCH_PREFIX || mode == CAppendGraphDlg::MATCH_PREFIX_NOCASE;
  return prefix ? text.Left(wanted.GetLength()) == wanted : text == wanted;
}

}  // namespace

CAppendGraphDlg::CAppendGraphDlg(CWnd* parent) : CComDialogBase(IDD, parent) {}

CAppendGraphDlg::~CAppendGraphDlg() = default;

// ---- named values ----

int CAppendGraphDlg::SetValuePtr(const char* name, void* value) {
  // A null name becomes an empty key and matches nothing. The casts from void* are unchecked, so
  // the caller must pass a pointer of exactly the class stored under that name; the dialog keeps
  // it without owning it.
  const CString key(name ? name : "");
  if (key == "DATASET") m_pDataSet = static_cast<CDataSet*>(value);
  else if (key == "APPPLICATION") m_pApplication = static_cast<IApplication*>(value);
  else if (key == "SHEET") m_pSheet = static_cast<CSheet*>(value);
  return 0;
}

int CAppendGraphDlg::GetValuePtr(const char* name, void*& value) {
  if (CString(name ? name : "") == "SELECTEDPROP") value = m_pSelectedProp;
  return 0;
}

int CAppendGraphDlg::GetValueLong(const char* name, long& value) {
  // Returns 1 for a known name; for an unknown one it returns 0 and leaves value untouched.
  const CString key(name ? name : "");
  if (key == "ADDTARGET") value = m_nAddTarget;
  else if (key == "YTYPE") value = m_nYType;
  else if (key == "MODALPROPDLG") value = m_nModalPropDlg;
  else return 0;
  return 1;
}

// ---- window ----

void CAppendGraphDlg::DoDataExchange(CDataExchange* dx) {
  CComDialogBase::DoDataExchange(dx);
  DDX_Control(dx, IDC_TREE, m_Tree);
  DDX_Control(dx, IDC_SEARCH, m_Search);
  DDX_Control(dx, IDC_APPENDTO, m_AppendTo);
  DDX_Control(dx, IDC_YAXIS, m_YAxis);
}

BOOL CAppendGraphDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  // The preview comes before the tree, because restoring the stored selection in LoadTree can
  // already lead to OnSelChanged, which draws only when a preview chart exists.
  BuildPreview();
  LoadTree();
  if (m_YAxis.m_hWnd) {
    LoadI18NResource("CAppendGraphDlg");
    // The built-in texts are a fallback for a list that is still empty at this point. Their
    // positions matter: OnYAxisChange uses the index, not the text.
    if (m_YAxis.GetCount() == 0)
      for (const char* text : {"Auto", "Merge", "Append", ""}) m_YAxis.AddString(text);
    m_YAxis.SetCurSel(0);
  }
  if (m_AppendTo.m_hWnd) {
    m_AppendTo.ResetContent();
    // Without a sheet the list keeps the layout's own (Korean) items.
    const char* const withSheet[] = {"Overlap", "Append", "New Sheet"};
    const char* const withoutSheet[] = {"겹침", "추가", "새Sheet"};
    for (const char* text : m_pSheet ? withSheet : withoutSheet) m_AppendTo.AddString(text);
    m_AppendTo.SetCurSel(0);
  }
  // Runs once more now that both lists are filled, since ShowInPreview also sets the selection of
  // the target list.
  OnSelChanged();
  return TRUE;
}

BOOL CAppendGraphDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_SEARCH && code == EN_CHANGE) OnSearchChange();
  else if (id == IDC_YAXIS && code == CBN_SELCHANGE) OnYAxisChange();
  else if (id == IDC_APPENDTO && code == CBN_SELCHANGE) OnAppendToChange();
  else if (id == IDC_ATTRIBUTE && code == BN_CLICKED) OnAttribute();
  else return CComDialogBase::OnCommand(wParam, lParam);
  return TRUE;
}

BOOL CAppendGraphDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == IDC_TREE) {
    if (header->code == TVN_SELCHANGED) OnSelChanged();
    else if (header->code == NM_DBLCLK) OnDblClk();
  }
  return CComDialogBase::OnNotify(wParam, lParam, result);
}

BOOL CAppendGraphDlg::PreTranslateMessage(MSG* msg) {
  const BOOL ours = msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd);
  if (ours && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    // Enter finds the next match; it never closes the dialog.
    m_bCopyToSearch = FALSE;
    // The copy flag is off for this selection so that the typed letters stay in the search box
    // instead of being replaced by the full name of the match. OnSelChanged turns it on again.
    FindNext();
    return TRUE;
  }
  // Moves the focus to the tree before the click is handled. The name that ShowInPreview then
  // writes into the search box is not mistaken for typing, because OnSearchChange searches only
  // while that box has the focus.
  if (ours && msg->message == WM_LBUTTONDOWN && m_Tree.m_hWnd &&
      (msg->hwnd == m_Tree.m_hWnd || ::IsChild(m_Tree.m_hWnd, msg->hwnd)))
    m_Tree.SetFocus();
  return CComDialogBase::PreTranslateMessage(msg);
}

void CAppendGraphDlg::OnOK() {
  // With no item selected, the definition recorded earlier stays as it is.
  if (HTREEITEM item = m_Tree.m_hWnd ? m_Tree.GetSelectedItem() : nullptr)
    m_pSelectedProp = reinterpret_cast<CChartPropData*>(m_Tree.GetItemData(item));
  SaveTreeState();
  CComDialogBase::OnOK();
}

void CAppendGraphDlg::OnCancel() {
  SaveTreeState();
  CComDialogBase::OnCancel();
}

void CAppendGraphDlg::OnDblClk() {
  // A group carries no definition, so a double click on it leaves the dialog open.
  CChartPropData* definition = SelectedDefinition();
  if (!definition) return;
  m_pSelectedProp = definition;
  CComDialogBase::OnOK();
}

void CAppendGraphDlg::OnAttribute() {
  // Closes as an accepted choice, with the flag raised for the host to read as MODALPROPDLG; the
  // definition is the one OnSelChanged recorded.
  m_nModalPropDlg = 1;
  CComDialogBase::OnOK();
}

void CAppendGraphDlg::OnDestroy() {
  CComDialogBase::OnDestroy();
  // The preview goes before the engine it runs on.
  m_Preview.Destroy();
  // Pairs with GetScript in BuildPreview and must go through the same application object.
  if (m_pScript && m_pApplication) m_pApplication->ReleaseScript(m_pScript, "Python");
  m_pScript = nullptr;
  // The tree lets go of the image list before the list is deleted, so it never refers to a dead
  // one.
  if (m_Tree.m_hWnd) m_Tree.SetImageList(nullptr, TVSIL_NORMAL);
  m_ImageList.DeleteImageList();
  m_arrBitmap.clear();
  m_mapTypeImage.RemoveAll();
}

// ---- the index-tree file ----

bool CAppendGraphDlg::IsRunTime() const {
  // Any missing link in the chain from sheet to script counts as design time, and so does a dialog
  // opened without a sheet.
  CShChart* chart = m_pSheet ? m_pSheet->GetChart() : nullptr;
  IFormCtrl* form = chart ? chart->GetForm() : nullptr;
  IScript* script = form ? form->GetScript() : nullptr;
  return script && script->IsInitialized();
}

void CAppendGraphDlg::LoadTree() {
  // Kept in a member because SaveTreeState must pass the same mode when it saves as was used to
  // open the file.
  m_bRunTime = IsRunTime();
  if (!m_Tree.m_hWnd || !vantrel::OpenIndexTree(m_Parser, m_bRunTime)) return;
  const orvex::XmlNode root = m_Parser.GetRoot();
  if (root.GetNodeName().CompareNoCase("CHARTINDEXTREE") == 0)
    for (orvex::XmlNode child = root.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
      ReadNode(child, TVI_ROOT);
  // Waits until all nodes are read: the SELECT element may stand anywhere among them, and the item
  // it names must exist before it can be selected.
  Search(m_strSelNode, m_nSelSeq, m_Tree.GetRootItem(), MATCH_EQUAL);
  // Snapshot for SaveTreeState, taken from the parsed document rather than the raw file, so that
  // both sides of the later comparison are produced by the same GetXml call.
  m_strStoredState = m_Parser.GetDocument().GetXml();
}

// Adds one XML node below parent and recurses through groups. An IMG element has to come before
// the groups and indicators that use its pictures, because InsertItem looks up the picture number
// at the moment of insertion.
void CAppendGraphDlg::ReadNode(orvex::XmlNode node, HTREEITEM parent) {
  if (IsIndexTreeElement(node, "GROUP")) {
    HTREEITEM item = InsertItem(parent, node.GetAttribute("TEXT", true), node.GetAttribute("TYPE", true));
    if (!item) return;
    for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
      ReadNode(child, item);
    // Expanding comes after the children are in, since a tree control does not expand an item that
    // has none.
    if (node.GetAttribute("EXPAND", true) == "Y") m_Tree.Expand(item, TVE_EXPAND);
  } else if (IsIndexTreeElement(node, "INDEX")) {
    const CString anal = node.GetAttribute("ANAL", true);
    if (anal.IsEmpty()) return;
    // The item data holds the definition's address, which SelectedDefinition later casts back.
    // Groups are given no data and therefore read as null.
    if (HTREEITEM item = InsertItem(parent, node.GetText(), node.GetAttribute("TYPE", true)))
      m_Tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(CVantrelData::GetPropData(anal)));
  } else if (IsIndexTreeElement(node, "SELECT")) {
    // Text and sequence number count only as a pair. SEQ tells items with equal text apart,
    // counting from 0: "RSI" with 1 means the second item named RSI in depth-first order.
    const CString text = IndexTreeChild(node, "NODE").GetText(), seq = IndexTreeChild(node, "SEQ").GetText();
    if (text.IsEmpty() || seq.IsEmpty()) return;
    m_strSelNode = text;
    m_nSelSeq = static_cast<int>(std::atol(seq));
  } else if (IsIndexTreeElement(node, "IMG")) {
    ReadImages(node);
  }
}

void CAppendGraphDlg::ReadImages(orvex::XmlNode node) {
  const int cx = static_cast<int>(std::atol(node.GetAttribute("CX", true)));
  const int cy = static_cast<int>(std::atol(node.GetAttribute("CY", true)));
  // A later IMG element starts a new list in place of the earlier one.
  m_ImageList.DeleteImageList();
  if (!m_ImageList.Create(cx, cy, ILC_COLOR8 | ILC_MASK, 0, 10)) return;
  const CString folder = orvex::path::Join(CMemoryImpl::GetImageDir(), node.GetAttribute("BASEDIR", true));
  // Numbers go by position among IMG's children, whether the picture loads or not.
  int number = 0;
  for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
    // Text and comments between the elements must not use up a number.
    if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    m_mapTypeImage.SetAt(child.GetAttribute("TYPE", true), CString::Formatted("%d", number++));
    if (!IsIndexTreeElement(child, "ITEM")) continue;
    auto bitmap = std::make_unique<CBitmapRes>();
    if (!bitmap->Load(orvex::path::Join(folder, child.GetText()))) continue;
    // The pictures are drawn magenta-clear, as every picture of the resource library.
    m_ImageList.Add(bitmap->GetBitmap(), CBitmapRes::kTransparentKey);
    // Keeps the bitmap alive until OnDestroy, which clears it after the image list is gone.
    m_arrBitmap.push_back(std::move(bitmap));
  }
  m_Tree.SetImageList(&m_ImageList, TVSIL_NORMAL);
}

HTREEITEM CAppendGraphDlg::InsertItem(HTREEITEM parent, const CString& text, const CString& type) {
  CString number;
  // A type without an entry in the map gets picture 0. The same number serves for the normal and
  // the selected state, so selecting an item does not change its picture.
  const int image = m_mapTypeImage.Lookup(type, number) ? std::atoi(number) : 0;
  return m_Tree.InsertItem(text, image, image, parent, TVI_LAST);
}

void CAppendGraphDlg::SaveTreeState() {
  if (!m_Tree.m_hWnd || !m_Parser.IsOpen()) return;
  // Without a selection, or when the item cannot be counted, the values read from the file are
  // kept and written back unchanged.
  if (HTREEITEM selected = m_Tree.GetSelectedItem()) {
    m_strSelNode = m_Tree.GetItemText(selected);
    const int occurrence = OccurrenceOf(selected);
    if (occurrence >= 0) m_nSelSeq = occurrence;
  }
  const orvex::XmlNode root = m_Parser.GetRoot();
  if (root.GetNodeName().CompareNoCase("CHARTINDEXTREE") != 0) return;
  HTREEITEM item = m_Tree.GetRootItem();
  for (orvex::XmlNode child = root.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
    if (IsIndexTreeElement(child, "SELECT")) {
      IndexTreeChild(child, "NODE").SetText(m_strSelNode);
      IndexTreeChild(child, "SEQ").SetText(CString::Formatted("%d", m_nSelSeq));
      continue;
    }
    // Nodes that made no item are passed over without moving in the tree. For GROUP A, an INDEX
    // with empty ANAL and INDEX B, the tree holds only A and B: item stays on B while the middle
    // node is skipped.
    if (!MakesItem(child)) continue;
    if (IsIndexTreeElement(child, "GROUP")) WriteGroup(item, child);
    if (item) item = m_Tree.GetNextSiblingItem(item);
  }
  // Closing without a change writes nothing.
  const CString state = m_Parser.GetDocument().GetXml();
  // The snapshot moves on only after a successful save, so a failed one still counts as a change
  // on the next call.
  if (state == m_strStoredState || !vantrel::SaveIndexTree(m_Parser, m_bRunTime)) return;
  m_strStoredState = state;
}

void CAppendGraphDlg::WriteGroup(HTREEITEM item, orvex::XmlNode group) {
  if (!item) return;
  // Updates the attribute only where the group already has one, and under the name found in the
  // file, so no second attribute with another spelling appears.
  const orvex::XmlNode expand = group.GetAttributeNode("EXPAND", true);
  if (!expand.IsNull())
    group.SetAttribute(expand.GetNodeName(), (m_Tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) ? "Y" : "N");
  // Same side-by-side walk as in SaveTreeState, one level down. Closed groups are walked too, so
  // the state of groups nested inside them is also stored.
  HTREEITEM childItem = m_Tree.GetChildItem(item);
  for (orvex::XmlNode child = group.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
    if (!MakesItem(child)) continue;
    if (IsIndexTreeElement(child, "GROUP")) WriteGroup(childItem, child);
    if (childItem) childItem = m_Tree.GetNextSiblingItem(childItem);
  }
}

// ---- searching ----

BOOL CAppendGraphDlg::Search(const CString& text, int n, HTREEITEM first, int mode) {
  int counter = 0;
  return SearchFrom(first, text, n < 0 ? 0 : n, mode, counter) ? TRUE : FALSE;
}

// The counter is shared by reference across all levels of the recursion, so matches are numbered
// over the whole tree and not per branch. It grows only on a match: for n = 1 the first match
// compares 0 and raises it to 1, and the second one is selected.
bool CAppendGraphDlg::SearchFrom(HTREEITEM item, const CString& text, int n, int mode, int& counter) {
  for (; item; item = m_Tree.GetNextSiblingItem(item)) {
    if (Matches(m_Tree.GetItemText(item), text, mode) && counter++ == n) {
      m_Tree.SelectItem(item);
      return true;
    }
    // Children come before the next sibling. OccurrenceOf must keep this same order, or a stored
    // sequence number would select another item when the dialog opens again.
    if (SearchFrom(m_Tree.GetChildItem(item), text, n, mode, counter)) return true;
  }
  return false;
}

int CAppendGraphDlg::OccurrenceOf(HTREEITEM wanted) {
  const CString text = m_Tree.GetItemText(wanted);
  int before = 0;
  // Depth first: the item, its children, then its next sibling (or an ancestor's).
  HTREEITEM item = m_Tree.GetRootItem();
  while (item) {
    if (item == wanted) return before;
    if (m_Tree.GetItemText(item) == text) ++before;
    // Without a child the walk climbs until the item or one of its ancestors has a next sibling.
    // After the last item no ancestor has one, next stays null and the loop ends with -1.
    HTREEITEM next = m_Tree.GetChildItem(item);
    for (HTREEITEM up = item; !next && up; up = m_Tree.GetParentItem(up)) next = m_Tree.GetNextSiblingItem(up);
    item = next;
  }
  return -1;
}

void CAppendGraphDlg::FindNext() {
  if (m_strSearch.IsEmpty()) return;
  // OnSearchChange has already shown match 0, so the first Enter asks for match 1. With three
  // matches, Enter gives 1, then 2, then fails at 3 and wraps to 0.
  ++m_nSearchSeq;
  if (Search(m_strSearch, m_nSearchSeq, m_Tree.GetRootItem(), MATCH_PREFIX_NOCASE)) return;
  // Past the last match: back to the first.
  m_nSearchSeq = 0;
  Search(m_strSearch, m_nSearchSeq, m_Tree.GetRootItem(), MATCH_PREFIX_NOCASE);
}

// ---- handlers ----

void CAppendGraphDlg::OnSearchChange() {
  m_Search.GetWindowText(m_strSearch);
  if (m_strSearch.IsEmpty()) return;
  m_nSearchSeq = 0;
  // Text set by the program arrives here as well. It becomes the new search text with the count
  // reset, but must not move the selection it came from.
  if (::GetFocus() != m_Search.m_hWnd) return;
  m_bCopyToSearch = FALSE;
  Search(m_strSearch, 0, m_Tree.GetRootItem(), MATCH_PREFIX_NOCASE);
}

void CAppendGraphDlg::OnYAxisChange() {
  const int selected = m_YAxis.GetCurSel();
  // Index 1 merges and 2 appends; the blank entry (3) and no selection (-1) both fall back to 0,
  // automatic.
  m_nYType = selected == 1 || selected == 2 ? selected : 0;
}

void CAppendGraphDlg::OnAppendToChange() {
  const int selected = m_AppendTo.GetCurSel();
  m_nAddTarget = selected == 1 || selected == 2 ? selected : 0;
  // The Y-axis choice is open only for target 0, where the graph joins an existing pane.
  m_YAxis.EnableWindow(m_nAddTarget == 0);
}

CChartPropData* CAppendGraphDlg::SelectedDefinition() const {
  HTREEITEM item = m_Tree.m_hWnd ? m_Tree.GetSelectedItem() : nullptr;
  return item ? reinterpret_cast<CChartPropData*>(m_Tree.GetItemData(item)) : nullptr;
}

void CAppendGraphDlg::OnSelChanged() {
  // Selecting a group clears the recorded definition while the preview keeps showing the last
  // indicator.
  m_pSelectedProp = SelectedDefinition();
  if (m_Preview.GetChart() && m_pSelectedProp) ShowInPreview(m_pSelectedProp);
  m_bCopyToSearch = TRUE;
}

// ---- the preview ----

void CAppendGraphDlg::BuildPreview() {
  if (!m_Preview.Build(this, m_pSheet ? m_pSheet->GetChart() : nullptr)) return;
  CShChart* chart = m_Preview.GetChart();
  if (m_pApplication) {
    // Releases an engine from an earlier call before asking for another, so that each GetScript
    // stays matched by one release.
    if (m_pScript) m_pApplication->ReleaseScript(m_pScript, "Python");
    m_pScript = m_pApplication->GetScript("Python");
    chart->SetScript(m_pScript);
  }
  CSheet* sheet = m_Preview.GetSheet();
  CSubFrame* frame = m_Preview.GetFrame();
  if (!sheet || !frame) return;
  sheet->SetPropA("BACKCOLOR", "#ffffff");
  // The chart's look is copied first; the axis sides, borders and gaps set below then override
  // what came with it.
  if (m_pSheet && m_pSheet->GetFrameCnt() > 0) frame->CopyProperty(m_pSheet->GetFrame(0));
  frame->SetAxisVisiblity(CRect(0, 0, 1, 1));
  frame->SetGraphBorderVisiblity(CRect(1, 1, 1, 1));
  frame->SetPropA("TOPGAP", 15);
  frame->SetPropA("BOTTOMGAP", 5);
  m_Preview.CopyData(m_pSheet, m_pDataSet);
}

// The chart's X-axis settings copied into the preview bring the chart's view and its empty bars
// along: the preview shows the first bars from the newest one, bars 0 to 50, with no empty bars
// beside them, whatever the chart shows.
void CAppendGraphDlg::ShowFirstBars(CXAxis* axis) {
  // The axis's slots count its spans: without them it has that many fewer (a column axis finds
  // its columns by the count).
  axis->SetTotalCnt(std::max(0, axis->GetTotalCnt() - axis->GetLeftSpan() - axis->GetRightSpan()));
  // The new count above has to be computed while the spans still hold their old values. With 210
  // slots and spans of 5 and 5 it becomes 200, and only then are the spans cleared.
  axis->SetLeftSpan(0);
  axis->SetRightSpan(0);
  axis->SetShowStart(0);
  CSheet* sheet = m_Preview.GetSheet();
  sheet->UpdateAxis(nullptr);
  // Set again so that a start moved by the update returns to the newest bar.
  axis->SetShowStart(0);
  // A column axis with 12 columns ends at 11, its last. An ordinary axis with 200 bars ends at 50,
  // while one with 30 keeps the end it has. The lower limit of 0 covers an axis without columns.
  if (FoldsBars(axis)) axis->SetShowEnd(std::max(0, axis->GetTotalCnt() - 1));
  else if (axis->GetTotalCnt() > kPreviewLastBar) axis->SetShowEnd(kPreviewLastBar);
  // Once more for the value scales of the bars now shown.
  sheet->UpdateAxis(nullptr);
}

void CAppendGraphDlg::ShowInPreview(CChartPropData* definition) {
  CShChart* chart = m_Preview.GetChart();
  CSheet* sheet = m_Preview.GetSheet();
  CSubFrame* frame = m_Preview.GetFrame();
  if (!sheet || !frame) return;
  // The preview holds one indicator at a time: the old graph goes first, and the axis cleaning
  // follows while the new axis does not exist yet.
  if (frame->GetGraphCnt() > 0) {
    frame->RemoveGraphAt(0);
    frame->AxisCleaning();
    sheet->AxisCleaning();
  }
  CXAxis* axis = chart->AppendEmptyXAxis(sheet, "XAxis" + definition->m_strXAxisType);
  if (!axis) return;
  if (m_pSheet) {
    // An indicator of another kind of X axis than the chart's can only go to a sheet of its own.
    const CXAxis* first = m_pSheet->GetXAxisCnt() > 0 ? m_pSheet->GetXAxis(0) : nullptr;
    // Compares the exact classes of the two axis objects, so even a derived axis class counts as
    // another kind.
    const bool otherKind = first && typeid(*axis) != typeid(*first);
    m_AppendTo.SetCurSel(otherKind ? 2 : 0);
    m_AppendTo.EnableWindow(!otherKind);
    // Setting a combo box selection from code sends no change message, so the handler is called
    // directly to update the target and the Y-axis list.
    OnAppendToChange();
  }
  axis->SetLeftSpan(0);
  axis->SetRightSpan(0);
  axis->SetShowStart(0);
  CSubFrame* model = m_pSheet && m_pSheet->GetFrameCnt() > 0 ? m_pSheet->GetFrame(0) : nullptr;
  if (model) {
    frame->SetAxisVisiblity(CRect(1, 0, 0, 1));
    frame->GetXPropSrc().CopyScaleProp(&model->GetXPropSrc());
    frame->GetYPropSrc().CopyScaleProp(&model->GetYPropSrc());
    // This copy overwrites the spans and start set just above with those of the chart, which is
    // why ShowFirstBars has to run after it.
    axis->CopyProperty(&model->GetXPropSrc());
  }
  CGraphBase* graph = frame->CreateGraphByProp(definition, 0, 0);
  if (graph) frame->AppendGraph(graph);
  sheet->UpdateThis();
  sheet->UpdateAxis(nullptr);
  if (m_pSheet && graph) {
    sheet->SetPropA("BACKCOLOR", m_pSheet->GetBgColorName());
    CXAxis* graphAxis = graph->GetXAxis();
    if (m_pSheet->GetXAxisCnt() > 0 && graphAxis) {
      // Axes are told apart by name. When the graph sits on another axis than the one appended
      // here, only the scale, scale type and term type are taken over; otherwise all properties
      // are copied.
      if (graphAxis->GetName() != axis->GetName()) {
        axis->CopyScaleProp(graphAxis);
        axis->SetPropScaleType(graphAxis->GetPropScaleType());
        axis->SetTermType(graphAxis->GetTermType());
      } else {
        axis->CopyProperty(graphAxis);
      }
    }
    if (m_pSheet->GetYAxisCnt() > 0 && graph->GetYAxis()) graph->GetYAxis()->CopyScaleProp(m_pSheet->GetYAxis(0));
  }
  sheet->UpdateAxis(nullptr);
  // Must follow every property copy above, since those can bring the chart's own view back.
  ShowFirstBars(axis);
  chart->Invalidate();
  OnYAxisChange();
  // Skipped when the selection came from a search, so the user can go on typing.
  if (m_bCopyToSearch) m_Search.SetWindowText(m_Tree.GetItemText(m_Tree.GetSelectedItem()));
  chart->ReDraw();
}
