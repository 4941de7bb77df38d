/*
 * Edits one indicator definition, m_pData, which starts as a copy of the catalog's entry and is
 * replaced whole when a file is picked in the tree. The formula edit and the line panel show one
 * line at a time: ShowLine loads a tab's line, and StoreLine has to put it back before the tab
 * changes or the formulas are checked. Base line edits go straight into the definition, while
 * arguments and legend entries wait for Collect. CheckFormulas stores, collects and compiles, and
 * both saving and OK go through it. m_bFilling keeps the handlers quiet while the code itself
 * fills controls.
 */
#include "UserIndicator.h"

#include <cstdlib>

#include "ChartDialogRegistry.h"
#include "ChartFiles.h"
#include "FormulaFiles.h"
#include "LinePanel.h"
#include "Memory/MemoryImpl.h"
#include "TextToDouble.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "graphs/GraphBase.h"
#include "graphs/GraphKinds.h"
#include "indicators/VantrelData.h"
#include "platform/ddx.h"
#include "platform/savefile.h"
#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/messagebox.h"

namespace {

// The ID must match an entry of the library's table exactly, or registration returns false and
// CreateComDialog finds no maker for this class.
const bool registered = RegisterChartDialog<CUserIndicator>("Vantrel.UserIndicator.1");

enum : UINT {
  IDC_TREE = 21215,
  IDC_NAME = 21216,
  IDC_SAVE = 21218,
  IDC_TABS = 21220,
  IDC_FORMULA = 21221,
  IDC_COMPILE = 21222,
  IDC_RESULT = 21223,
  IDC_BASELINES = 20038,
};
using chartdlg::CLinePanel;

// Element i is the edit of argument i. The IDs are not consecutive (21102, then 21105), so they
// cannot be computed from the index.
constexpr UINT kArgEdits[CChartPropData::kMaxArgs] = {21102, 21105, 21106, 21107, 21108};
constexpr int kRootImage = 1;
constexpr int kFileImage = 2;
// Serves as the catalog key, as the data type of the graph that writes the file, and as the name
// Collect gives the definition.
constexpr const char* kCatalogName = "UserIndicator";
constexpr const char* kPassed = "No Syntax Error";
constexpr const char* kFailed = "Correct Error Please";

// Line i as a new definition gets it: the look of the catalog's first line, its own name.
CGraphLineProp NewLine(const CChartPropData& def, int i) {
  CGraphLineProp line = def.m_arrSubGraph.IsEmpty() ? CGraphLineProp() : def.m_arrSubGraph[0];
  line.m_strName.Format("LINE%d", i + 1);
  line.m_strTitle.Format("Line %d", i + 1);
  // The copied formula has to go, or the new tab would show and compile the first line's code.
  line.m_strPython.Empty();
  return line;
}

// Returns a separate object, so edits in the dialog leave the catalog's entry alone. When the
// catalog has no such entry the result is a default definition, not null.
std::unique_ptr<CChartPropData> CatalogCopy() {
  const CChartPropData* def = CVantrelData::GetPropData(kCatalogName);
  return std::make_unique<CChartPropData>(def ? *def : CChartPropData());
}

}  // namespace

// OnCommand runs the first row whose control ID and notification code both match, so a further
// handler needs just a row here. What matches no row goes on to the base class.
const CUserIndicator::Handler CUserIndicator::kHandlers[] = {
    {IDC_SAVE, BN_CLICKED, &CUserIndicator::OnSave},
    {IDC_COMPILE, BN_CLICKED, &CUserIndicator::OnCompile},
    {CLinePanel::IDC_DRAW_TYPE, CBN_SELCHANGE, &CUserIndicator::OnDrawTypeChange},
    {IDC_BASELINES, LBN_SELCHANGE, &CUserIndicator::OnBaseLineSelChange},
    {CLinePanel::IDC_BASE_TYPE, CBN_SELCHANGE, &CUserIndicator::OnBaseStyleChange},
    {CLinePanel::IDC_BASE_WIDTH, CBN_SELCHANGE, &CUserIndicator::OnBaseStyleChange},
    {CLinePanel::IDC_BASE_COLOR, CBN_SELCHANGE, &CUserIndicator::OnBaseStyleChange},
    {CLinePanel::IDC_BASE_VALUE, EN_CHANGE, &CUserIndicator::OnBaseValueChange},
    {CLinePanel::IDC_BASE_TITLE, EN_KILLFOCUS, &CUserIndicator::OnBaseTitleKillFocus},
    {CLinePanel::IDC_BASE_ADD, BN_CLICKED, &CUserIndicator::OnAddBaseLine},
    {CLinePanel::IDC_BASE_DEL, BN_CLICKED, &CUserIndicator::OnDelBaseLine},
};

CUserIndicator::CUserIndicator(CWnd* parent)
    : CComDialogBase(IDD, parent), m_pData(CatalogCopy()), m_panel(IDC_BASELINES) {
  // The folder is made up front because BuildTree lists it and OnSave writes into it.
  orvex::CreateFolders(IndicatorDir());
}

CUserIndicator::~CUserIndicator() = default;

CString CUserIndicator::IndicatorDir() { return vantrel::UserChartDir("UserIndicator"); }

// ---- named values ----

int CUserIndicator::SetValuePtr(const char* name, void* value) {
  if (CString(name ? name : "") == "SUBFRAME") m_pFrame = static_cast<CSubFrame*>(value);
  return 1;
}

int CUserIndicator::GetValuePtr(const char* name, void*& value) {
  // value must already point to a CChartPropData of the caller: the definition is assigned into
  // it, and no pointer to m_pData is handed out.
  if (CString(name ? name : "") != "CHARTPROPDATA" || !m_pData || !value) return 0;
  // The edits can be read only while the window exists. Without it, the copy holds what was last
  // collected.
  if (m_hWnd) Collect();
  *static_cast<CChartPropData*>(value) = *m_pData;
  return 1;
}

// ---- the file ----

BOOL CUserIndicator::WriteIndicatorFile(const CString& path, const CChartPropData& def) {
  const vantrel::GraphKind* kind = vantrel::FindGraphKind("GraphMultiLine");
  // Writing the properties is a method of the graph, so a temporary graph is made to carry the
  // definition.
  CGraphBase* graph = kind ? kind->create() : nullptr;
  if (!graph) return FALSE;
  graph->SetDataType(kCatalogName);
  graph->GetPropData() = def;
  // The legend entries are written only for a definition that names its file.
  graph->GetPropData().m_strUserIndicatorFile = path;
  CSaveFile file;
  BOOL ok = vantrel::CreateChartFile(file, path);
  if (ok) {
    // The chain stops at the first write that fails. The ANALFUNC element opened here is closed
    // below, and ReadIndicatorFile accepts no other root.
    ok = vantrel::StartXmlFile(file) && CXMLData::WriteNodeStart(file, 0, 1, "ANALFUNC", nullptr) &&
         CXMLData::WriteString(file, "<FUNC TEXT=\"UserIndicator\" />\n", 1) &&
         CXMLData::WriteString(file, "<GRPTYPE>GraphMultiLine</GRPTYPE>\n", 2) &&
         CXMLData::WriteString(file, "<ANALTYPE>Anal_UserIndicator</ANALTYPE>\n", 1);
    if (ok) graph->WriteChartProperty(file, 0);
    ok = ok && CXMLData::WriteNodeEnd(file, 0, "ANALFUNC") && vantrel::FinishChartFile(file);
  }
  // Reached whether or not the file was written, so the temporary graph goes back to the kind that
  // created it on failure too.
  kind->destroy(graph);
  return ok;
}

std::unique_ptr<CChartPropData> CUserIndicator::ReadIndicatorFile(const CString& path) {
  CXMLParser parser;
  if (!parser.Open(path, 1)) return nullptr;
  const orvex::XmlNode root = parser.GetRoot();
  if (root.IsNull() || root.GetNodeName().CompareNoCase("ANALFUNC") != 0) return nullptr;
  // Read over the definition the writer compared with: what it left out is the catalog's.
  std::unique_ptr<CChartPropData> def = CatalogCopy();
  // Only CHARTDATA elements feed the definition. The FUNC, GRPTYPE and ANALTYPE elements that the
  // writer puts beside them are passed over.
  for (orvex::XmlNode child = root.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling()) {
    if (child.GetNodeType() == orvex::XML_NODE_ELEMENT && child.GetNodeName().CompareNoCase("CHARTDATA") == 0)
      CVantrelData::ProcessProp(child, def.get());
  }
  return def;
}

// ---- the window ----

void CUserIndicator::DoDataExchange(CDataExchange* dx) {
  CComDialogBase::DoDataExchange(dx);
  DDX_Control(dx, IDC_TREE, m_tree);
  DDX_Control(dx, IDC_FORMULA, m_formula);
  DDX_Control(dx, IDC_TABS, m_tabs);
  m_panel.DoDataExchange(this, dx);
  // Works in both directions: UpdateData(TRUE) reads the edits into m_strArg and UpdateData(FALSE)
  // writes them out.
  for (int i = 0; i < CChartPropData::kMaxArgs; ++i) DDX_Text(dx, kArgEdits[i], m_strArg[i]);
  DDX_Text(dx, IDC_NAME, m_strName);
}

BOOL CUserIndicator::OnInitDialog() {
  m_bFilling = TRUE;
  // The base call binds the control members through DoDataExchange, so they can be used only after
  // it.
  CComDialogBase::OnInitDialog();
  m_formula.InitFormat();
  for (int i = 0; i < kLines; ++i) m_tabs.InsertItem(i, CString::Formatted("Line %d", i + 1));
  m_panel.FillDrawTypes();
  m_panel.m_drawType.SetCurSel(0);
  chartdlg::LoadTreeImages(m_images, "");
  m_tree.SetImageList(&m_images, TVSIL_NORMAL);
  m_tree.SetImageList(&m_images, TVSIL_STATE);
  // Needs the tabs and the draw type list filled above, because it selects tab 0 and shows that
  // line in the panel.
  if (m_pData) ShowDefinition();
  LoadI18NResource("CUserIndicator");
  BuildTree();
  m_bFilling = FALSE;
  return TRUE;
}

void CUserIndicator::OnDestroy() {
  // The tree lets go of the images before the list is deleted, so it is not left with a destroyed
  // list.
  if (m_tree.m_hWnd) {
    m_tree.SetImageList(nullptr, TVSIL_NORMAL);
    m_tree.SetImageList(nullptr, TVSIL_STATE);
  }
  m_images.DeleteImageList();
  CComDialogBase::OnDestroy();
}

BOOL CUserIndicator::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!m_bFilling)
    for (const Handler& handler : kHandlers)
      if (handler.id == id && handler.code == code) {
        (this->*handler.run)(id);
        return TRUE;
      }
  return CComDialogBase::OnCommand(wParam, lParam);
}

BOOL CUserIndicator::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && !m_bFilling) {
    // TCN_SELCHANGING comes before the switch, while the controls still hold the old line, so
    // StoreLine can save it. TCN_SELCHANGE follows, and ShowLine loads the new one. Selecting a
    // tab from code sends neither, which is why ShowDefinition calls ShowLine itself.
    if (header->idFrom == IDC_TREE && header->code == TVN_SELCHANGED) OnTreeSelChanged();
    else if (header->idFrom == IDC_TABS && header->code == TCN_SELCHANGING) StoreLine(m_nShownTab);
    else if (header->idFrom == IDC_TABS && header->code == TCN_SELCHANGE) ShowLine(m_tabs.GetCurSel());
  }
  return CComDialogBase::OnNotify(wParam, lParam, result);
}

void CUserIndicator::OnOK() {
  // A formula that does not compile keeps the dialog open. The check also stores the shown line
  // and collects the edits, so the definition is current when the dialog closes.
  if (!m_pData || !CheckFormulas()) return;
  CComDialogBase::OnOK();
}

// ---- showing the definition ----

void CUserIndicator::ShowDefinition() {
  const CChartPropData& def = *m_pData;
  for (int i = 0; i < CChartPropData::kMaxArgs; ++i) {
    m_strArg[i] = "0";
    // Edits past the definition's argument count keep the "0" set above.
    if (i >= def.m_nArgCnt) continue;
    // Bit i of m_nArgType marks argument i as real. With the value 2 (binary 10), argument 1 comes
    // from m_dArg and the others from m_nArg.
    if ((def.m_nArgType >> i) & 1u) m_strArg[i].Format("%.2f", def.m_dArg[i]);
    else m_strArg[i].Format("%d", def.m_nArg[i]);
  }
  m_panel.ListBaseLines(def.m_arrBaseLine);
  m_tabs.SetCurSel(0);
  ShowLine(0);
  ShowBaseLine();
  UpdateData(FALSE);
}

void CUserIndicator::ShowLine(int tab) {
  // No selection (-1) counts as the first tab. The stored index tells StoreLine later which line
  // the controls belong to.
  m_nShownTab = tab < 0 ? 0 : tab;
  if (!m_pData) return;
  // The earlier value is put back at the end, not FALSE, because OnInitDialog and OnTreeSelChanged
  // get here in the middle of their own filling.
  const BOOL filling = m_bFilling;
  m_bFilling = TRUE;
  const CChartPropData& def = *m_pData;
  // A tab past the definition's lines shows a temporary line. The definition itself does not grow
  // until StoreLine finds a formula there.
  const CGraphLineProp line = m_nShownTab < def.m_arrSubGraph.GetSize() ? def.m_arrSubGraph[m_nShownTab] : NewLine(def, m_nShownTab);
  m_panel.ShowLine(line);
  m_formula.SetWindowText(line.m_strPython);
  m_bFilling = filling;
}

// The shown line goes back into the definition. A tab beyond the definition's lines adds lines
// up to it once something is written there, so a second line typed in is never dropped.
void CUserIndicator::StoreLine(int tab) {
  if (!m_pData || tab < 0 || tab >= kLines) return;
  CChartPropData& def = *m_pData;
  CString expression;
  m_formula.GetWindowText(expression);
  // With one line defined and a formula typed on tab 2, the loop adds "LINE2" and "LINE3", and
  // "LINE2" keeps an empty formula.
  if (tab >= def.m_arrSubGraph.GetSize()) {
    // A blank formula adds nothing, so merely visiting the extra tabs does not lengthen the
    // definition.
    if (expression.Trim().IsEmpty()) return;
    while (def.m_arrSubGraph.GetSize() <= tab) def.m_arrSubGraph.Add(NewLine(def, static_cast<int>(def.m_arrSubGraph.GetSize())));
    // Trim cut the blanks off this string, and leading blanks matter in Python, so the text is
    // read again.
    m_formula.GetWindowText(expression);
  }
  CGraphLineProp& line = def.m_arrSubGraph[tab];
  line.m_strPython = expression;
  GetDlgItemText(CLinePanel::IDC_LINE_TITLE, line.m_strTitle);
  // GetCurSel gives -1 when nothing is selected, and max turns that into entry 0.
  line.m_nLineType = std::max(0, m_panel.m_lineType.GetCurSel());
  line.m_nLineWidth = std::max(0, m_panel.m_lineWidth.GetCurSel());
  line.m_nDrawType = std::max(0, m_panel.m_drawType.GetCurSel());
  // Draw type 0 leaves the flag as it was. From 1 up, it follows the same threshold by which
  // OnDrawTypeChange shows the second colour.
  if (line.m_nDrawType >= 1) line.m_bColor2Used = line.m_nDrawType >= CLinePanel::kDrawZeroBar;
  line.m_clrColor1.FromPropertyString(m_panel.m_color1.GetSelectedColor());
  line.m_clrColor2.FromPropertyString(m_panel.m_color2.GetSelectedColor());
}

void CUserIndicator::OnDrawTypeChange(UINT) {
  m_panel.ShowColor2(m_panel.m_drawType.GetCurSel() >= CLinePanel::kDrawZeroBar);
}

// ---- base lines ----

CBaseLineProp* CUserIndicator::SelectedBaseLine() {
  // Handlers ask for the pointer each time and do not keep it, since adding or removing base lines
  // can move the entries.
  return m_pData ? m_panel.SelectedBaseLine(m_pData->m_arrBaseLine) : nullptr;
}

void CUserIndicator::ShowBaseLine() {
  const BOOL filling = m_bFilling;
  m_bFilling = TRUE;
  m_panel.ShowBaseLine(SelectedBaseLine());
  m_bFilling = filling;
}

void CUserIndicator::OnBaseLineSelChange(UINT) { ShowBaseLine(); }

void CUserIndicator::OnBaseStyleChange(UINT id) {
  // Three combo boxes share this handler, and the ID tells the panel which of them changed.
  if (CBaseLineProp* line = SelectedBaseLine()) m_panel.StoreBaseStyle(id, *line);
}

void CUserIndicator::OnBaseValueChange(UINT) {
  if (CBaseLineProp* line = SelectedBaseLine()) m_panel.StoreBaseValue(*line);
}

void CUserIndicator::OnBaseTitleKillFocus(UINT) {
  if (CBaseLineProp* line = SelectedBaseLine()) m_panel.StoreBaseTitle(*line);
}

void CUserIndicator::OnAddBaseLine(UINT) {
  if (!m_pData) return;
  m_panel.AddBaseLine(m_pData->m_arrBaseLine);
  ShowBaseLine();
  m_panel.FocusBaseTitle();
}

// The entry that takes the place of the deleted one is selected: the next, else the one before.
void CUserIndicator::OnDelBaseLine(UINT) {
  // Read before DeleteString, which can take the selection away with the entry.
  const int at = m_panel.m_baseLines.GetCurSel();
  if (!SelectedBaseLine()) return;
  // List and array correspond by index, so both must lose the same position.
  m_panel.m_baseLines.DeleteString(at);
  m_pData->m_arrBaseLine.RemoveAt(at);
  const int count = m_panel.m_baseLines.GetCount();
  // Of three entries, deleting index 2 leaves two and selects min(2, 1) = 1. An emptied list gets
  // -1.
  m_panel.m_baseLines.SetCurSel(count == 0 ? -1 : std::min(at, count - 1));
  ShowBaseLine();
}

// ---- collecting and checking ----

void CUserIndicator::Collect() {
  if (!m_pData) return;
  UpdateData(TRUE);
  CChartPropData& def = *m_pData;
  for (int i = 0; i < CChartPropData::kMaxArgs; ++i) {
    // The integer value is set for real arguments too: "2.75" gives 2 in m_nArg and, when the type
    // bit is set, 2.75 in m_dArg.
    def.m_nArg[i] = static_cast<int>(std::atol(m_strArg[i]));
    // A real argument keeps its fraction: its text is read as a real number.
    if ((def.m_nArgType >> i) & 1u) def.m_dArg[i] = TextToDouble(m_strArg[i]);
  }
  // The legend is rebuilt from nothing, so repeated calls do not pile up entries. Lines without a
  // formula get none.
  def.m_arrRemark.RemoveAll();
  for (INT_PTR i = 0; i < def.m_arrSubGraph.GetSize(); ++i) {
    if (def.m_arrSubGraph[i].m_strPython.IsEmpty()) continue;
    CRemarkProp remark;
    remark.m_strText = def.m_arrSubGraph[i].m_strTitle;
    remark.m_nVisible = 1;
    def.m_arrRemark.Add(remark);
  }
  def.m_strName = kCatalogName;
}

BOOL CUserIndicator::CheckFormulas() {
  if (!m_pData) return FALSE;
  // Must come before Collect, which builds the legend from the definition's lines and would
  // otherwise miss the latest edits of the shown one.
  StoreLine(m_nShownTab);
  Collect();
  CString args[CChartPropData::kMaxArgs];
  for (int i = 0; i < CChartPropData::kMaxArgs; ++i) args[i].Format("%d", m_pData->m_nArg[i]);
  for (INT_PTR i = 0; i < m_pData->m_arrSubGraph.GetSize(); ++i) {
    const CString text = chartdlg::PrepareFormula(m_pData->m_arrSubGraph[i].m_strPython, args);
    // The first line that fails ends the check, so the label then speaks for that line and later
    // ones stay uncompiled.
    if (!chartdlg::CompileFormula(CString::Formatted("Line %d", static_cast<int>(i) + 1), text)) {
      SetDlgItemText(IDC_RESULT, kFailed);
      return FALSE;
    }
    SetDlgItemText(IDC_RESULT, kPassed);
  }
  return TRUE;
}

void CUserIndicator::OnCompile(UINT) { CheckFormulas(); }

void CUserIndicator::OnSave(UINT) {
  // The check also refreshes m_strName through Collect, so the name tested next is the one now in
  // the edit.
  if (!CheckFormulas()) return;
  if (!chartdlg::IsFileName(m_strName)) {
    ::MessageBox(m_hWnd, m_strName.IsEmpty() ? CString("File name is empty") : "\"" + m_strName + "\" cannot be a file name.",
                 nullptr, MB_OK);
    return;
  }
  const CString path = IndicatorDir() + "/" + m_strName + ".xml";
  if (!WriteIndicatorFile(path, *m_pData)) {
    ::MessageBox(m_hWnd, "Can't Open File.", nullptr, MB_OK);
    return;
  }
  // Set only after a successful write, as a bare file name without the folder, just as
  // OnTreeSelChanged does.
  m_pData->m_strUserIndicatorFile = m_strName + ".xml";
  BuildTree();
}

// ---- the tree ----

void CUserIndicator::BuildTree() {
  const BOOL filling = m_bFilling;
  // Deleting and inserting items can send TVN_SELCHANGED, which would load a file over the
  // definition being edited.
  m_bFilling = TRUE;
  m_tree.DeleteAllItems();
  m_files = chartdlg::ListXmlTitles(IndicatorDir());
  HTREEITEM root = m_tree.InsertItem("User Indicator", kRootImage, kRootImage);
  for (std::size_t i = 0; i < m_files.size(); ++i) {
    HTREEITEM item = m_tree.InsertItem(chartdlg::TreeTitle(m_files[i]), kFileImage, kFileImage, root);
    // Shifted by one, so that 0, which the root keeps, means no file.
    m_tree.SetItemData(item, static_cast<DWORD_PTR>(i + 1));
  }
  m_tree.Expand(root, TVE_EXPAND);
  m_bFilling = filling;
}

// A file that cannot be read is reported and the shown indicator stays.
void CUserIndicator::OnTreeSelChanged() {
  HTREEITEM item = m_tree.GetSelectedItem();
  // The root has no parent and stands for no file.
  if (!item || !m_tree.GetParentItem(item)) return;
  const std::size_t index = static_cast<std::size_t>(m_tree.GetItemData(item));
  if (index == 0 || index > m_files.size()) return;
  const CString title = m_files[index - 1];
  std::unique_ptr<CChartPropData> read = ReadIndicatorFile(IndicatorDir() + "/" + title + ".xml");
  if (!read) {
    ::MessageBox(m_hWnd, "Can't read the user indicator \"" + title + "\".", nullptr, MB_OK);
    return;
  }
  m_pData = std::move(read);
  m_pData->m_strUserIndicatorFile = title + ".xml";
  m_bFilling = TRUE;
  ShowDefinition();
  // ShowDefinition has just written the previous name to its edit, so the new one needs an
  // UpdateData of its own.
  m_strName = title;
  UpdateData(FALSE);
  m_bFilling = FALSE;
}
