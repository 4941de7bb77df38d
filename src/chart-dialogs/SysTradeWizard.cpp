/*
 * Builds a Python condition from table-driven choices. The XML file gives each system row
 * templates for the parameter and indicator grids, plus script templates found by key. Selecting a
 * system in the tree fills those two grids. OnAdd derives the key from the chosen indicator row,
 * puts the grid values into the matching template and stores the finished expression as a row of
 * the condition grid. OnMakeScript joins those rows into the script box, and OnOK takes the result
 * from there. m_pCurrent points into m_systems without owning, so it must be cleared before its
 * entry is replaced.
 */
#include "SysTradeWizard.h"

#include <cctype>
#include <regex>

#include "ChartDialogRegistry.h"
#include "DialogGrid.h"
#include "Memory/MemoryImpl.h"
#include "UtilFunc.h"
#include "XMLParser.h"
#include "platform/ddx.h"

namespace {

// Initializing this constant is what runs the registration; nothing here reads its value.
const bool registered = RegisterChartDialog<CSysTradeWizard>("Vantrel.SysTradeWizardDlg.1");

// All three grids share this id, so code must tell them apart by member, not by control id.
constexpr UINT kGridId = 100;

// The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

CString CellText(CMirrowCtrl& grid, int col, long row) {
  CString text;
  grid.QuickGetText(col, row, &text);
  return text;
}

bool HasRow(CMirrowCtrl& grid, long row) { return row >= 0 && row < grid.GetNumberRows(); }

}  // namespace

CSysTradeWizard::CSysTradeWizard(CWnd* parent) : CComDialogBase(IDD, parent) {}

CSysTradeWizard::~CSysTradeWizard() = default;

// The name is not looked at: every request gets the script, which stays empty until OnOK has run.
int CSysTradeWizard::GetValueString(const char*, CString& value) {
  value = m_strResult;
  return 1;
}

// `value` must already point to the caller's own CStringArray; the list is copied into it and the
// pointer stays as it was. Returns 0 for another name or a null pointer.
int CSysTradeWizard::GetValuePtr(const char* name, void*& value) {
  if (!name || CString(name) != "LIST" || !value) return 0;
  static_cast<CStringArray*>(value)->Copy(m_list);
  return 1;
}

int CSysTradeWizard::SetValuePtr(const char* name, void* value) {
  if (!name || CString(name) != "LIST" || !value) return 0;
  m_list.Copy(*static_cast<const CStringArray*>(value));
  return 1;
}

void CSysTradeWizard::DoDataExchange(CDataExchange* dx) {
  CComDialogBase::DoDataExchange(dx);
  DDX_Control(dx, kTree, m_tree);
  DDX_Control(dx, kScript, m_script);
}

BOOL CSysTradeWizard::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  m_script.InitFormat();
  // Column 1 of row k - 1 supplies the placeholder Nk in OnAdd.
  PrepareGrid(m_paramGrid, RECT{208, 21, 370, 154}, {{"Parameter", 90}, {"Value", 70}});
  // Columns 0 to 3 supply the placeholders D1 to D4, and the choices in columns 1 and 3 also form
  // the script key.
  PrepareGrid(m_indicatorGrid, RECT{375, 21, 787, 154},
              {{"Indicator", 120}, {"Condition1", 130}, {"", 60}, {"Condition2", 100}});
  // The last three columns carry the condition's expression, key and system unseen.
  PrepareGrid(m_conditionGrid, RECT{208, 188, 787, 300}, {{"Contition", 500}, {"Op", 70}, {"", 0}, {"", 0}, {"", 0}});
  LoadI18NResource("CSysTradeWizard");
  OnMakeScript();
  const HTREEITEM root = m_tree.InsertItem("LineStudies", TVI_ROOT, TVI_LAST);
  ReadSystems(root);
  m_tree.Expand(root, TVE_EXPAND);
  return TRUE;
}

void CSysTradeWizard::PrepareGrid(CMirrowCtrl& grid, const RECT& rect, std::initializer_list<DialogGridColumn> columns) {
  grid.CreateGrid(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, rect, this, kGridId);
  PrepareDialogGrid(grid, GetFont(), columns);
}

void CSysTradeWizard::ReadSystems(HTREEITEM root) {
  CXMLParser parser;
  // Without the file the tree shows its root alone, m_pCurrent stays null and OnAdd does nothing.
  if (!parser.Open(CMemoryImpl::GetI18NDir() + "/VudurAdezuz.xml", 1)) return;
  for (const orvex::XmlNode& cond : parser.GetRoot().SelectChildren("COND", true)) {
    auto system = std::make_unique<CWizardSystem>();
    system->m_strName = cond.GetAttribute("NAME", true);
    for (orvex::XmlNode child = cond.GetFirstChildElement(); child; child = child.GetNextSiblingElement()) {
      const CString name = child.GetNodeName();
      // Order counts for ARG and LIST: the first ARG becomes N1, and a LIST's position becomes the
      // first part of the script key.
      if (name.CompareNoCase("ARG") == 0) system->m_arrArgs.Add(child.GetText());
      if (name.CompareNoCase("LIST") == 0) system->m_arrLists.Add(child.GetText());
      if (name.CompareNoCase("SCRIPT") == 0) system->m_mapScripts[child.GetAttribute("KEY", true)] = child.GetText();
    }
    // Copied before the move below empties `system`; the same text is the map key and the tree
    // label OnSelectSystem looks up.
    const CString name = system->m_strName;
    // A later system of the same name replaces the earlier.
    if (m_pCurrent == m_systems[name].get()) m_pCurrent = nullptr;
    // This assignment destroys the earlier system of that name, hence the release of m_pCurrent
    // before it.
    m_systems[name] = std::move(system);
    m_tree.InsertItem(name, root, TVI_LAST);
  }
}

BOOL CSysTradeWizard::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == kTree && header->code == TVN_SELCHANGED) {
    OnSelectSystem();
    if (result) *result = 0;
    return TRUE;
  }
  return CComDialogBase::OnNotify(wParam, lParam, result);
}

BOOL CSysTradeWizard::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kAdd: OnAdd(); return TRUE;
      case kDelete: OnDelete(); return TRUE;
      case kMakeScript: OnMakeScript(); return TRUE;
      default: break;
    }
  }
  return CComDialogBase::OnCommand(wParam, lParam);
}

// The root has no parent and is ignored, leaving the current system and its grids in place.
// Conditions already added stay too, so one script can combine several systems.
void CSysTradeWizard::OnSelectSystem() {
  const HTREEITEM item = m_tree.GetSelectedItem();
  if (!item || !m_tree.GetParentItem(item)) return;
  const auto found = m_systems.find(m_tree.GetItemText(item));
  m_pCurrent = nullptr;
  if (found == m_systems.end()) return;
  m_pCurrent = found->second.get();
  m_paramGrid.SetNumberRows(0, 0);
  for (INT_PTR i = 0; i < m_pCurrent->m_arrArgs.GetSize(); ++i) AppendRow(m_paramGrid, m_pCurrent->m_arrArgs[i]);
  m_indicatorGrid.SetNumberRows(0, 0);
  for (INT_PTR i = 0; i < m_pCurrent->m_arrLists.GetSize(); ++i)
    AppendRow(m_indicatorGrid, m_pCurrent->m_arrLists[i]);
  m_paramGrid.RedrawAll();
  m_indicatorGrid.RedrawAll();
}

// Splits the template at '|' into one part for each column; parts beyond the last column are
// dropped.
void CSysTradeWizard::AppendRow(CMirrowCtrl& grid, const CString& rowTemplate) {
  grid.AppendRow();
  const long row = grid.GetNumberRows() - 1;
  CStringArray items;
  CUtilFunc::GetArgs(rowTemplate, items, '|');
  for (int col = 0; col < items.GetSize() && col < grid.GetNumberCols(); ++col) {
    CUGCell cell;
    grid.GetCell(col, row, &cell);
    FillTemplateCell(cell, items[col]);
    grid.SetCell(col, row, &cell);
  }
  grid.RedrawAll();
}

// Finds the cell's text in the comma-separated choices of its label: with "Above,Below" and the
// text "Below" it returns 1. No match gives -1, which MakeKey turns into 0.
int CSysTradeWizard::ChoiceIndex(CMirrowCtrl& grid, int col, long row) {
  CUGCell cell;
  grid.GetCell(col, row, &cell);
  CStringArray choices;
  CUtilFunc::GetArgs(cell.GetLabelText() ? cell.GetLabelText() : "", choices, ',');
  const CString text = cell.GetText() ? cell.GetText() : "";
  for (int i = 0; i < choices.GetSize(); ++i)
    if (choices[i] == text) return i;
  return -1;
}

// Row 0 with choices 1 and -1 gives "120"; row 9 with choices 0 and 0 gives "10.1.1".
CString CSysTradeWizard::MakeKey(long row, int choice1, int choice3) {
  // One digit each, as the files write their keys; larger numbers are set apart so that two
  // conditions never share a key ("1.11.1" and "11.1.1", not "1111" for both).
  if (row < 9 && choice1 < 9 && choice3 < 9) return CString::Formatted("%ld%d%d", row + 1, choice1 + 1, choice3 + 1);
  return CString::Formatted("%ld.%d.%d", row + 1, choice1 + 1, choice3 + 1);
}

// " 20 " becomes 20, while it's becomes 'it\'s'. Only the number test uses the trimmed copy; a
// literal keeps its outer spaces. Line breaks are escaped because a single-quoted Python literal
// cannot span lines.
CString CSysTradeWizard::PythonValue(const CString& text) {
  CString value = text;
  value.Trim();
  static const std::regex kNumber(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)");
  if (std::regex_match(value.GetString(), kNumber)) return value;
  CString literal = "'";
  for (const char c : text.view()) {
    if (c == '\\' || c == '\'') literal += '\\';
    if (c == '\n') literal += "\\n";
    else if (c == '\r') literal += "\\r";
    else literal += c;
  }
  return literal + "'";
}

// Whole words only, so replacing N1 leaves N10 alone. The search runs over the original text while
// `out` is built apart, so a value just inserted is not searched again in the same call.
void CSysTradeWizard::ReplacePlaceholder(CString& script, const CString& name, const CString& value) {
  const std::string_view text = script.view();
  CString out;
  std::size_t from = 0;
  for (std::size_t at = text.find(name.view()); at != std::string_view::npos; at = text.find(name.view(), at + 1)) {
    const std::size_t end = at + name.GetLength();
    if ((at > 0 && IsWordChar(text[at - 1])) || (end < text.size() && IsWordChar(text[end]))) continue;
    out += CString(text.substr(from, at - from)) + value;
    from = end;
  }
  script = out + CString(text.substr(from));
}

void CSysTradeWizard::OnAdd() {
  const long row = m_indicatorGrid.GetCurrentRow();
  if (!m_pCurrent || !HasRow(m_indicatorGrid, row)) return;
  CString description = CellText(m_indicatorGrid, 0, row);
  for (int col = 1; col <= 3; ++col) {
    const CString text = CellText(m_indicatorGrid, col, row);
    if (!text.IsEmpty()) description += " " + text;
  }
  const CString key = MakeKey(row, ChoiceIndex(m_indicatorGrid, 1, row), ChoiceIndex(m_indicatorGrid, 3, row));
  // A combination without a script template is reported with its key, and no row is added.
  const auto found = m_pCurrent->m_mapScripts.find(key);
  if (found == m_pCurrent->m_mapScripts.end()) {
    ::MessageBox(m_hWnd, "Cannot find python for key " + key, "", MB_OK);
    return;
  }
  // Works on a copy, so the template keeps its placeholders for the next condition.
  CString script = found->second;
  for (long k = 1; k <= m_pCurrent->m_arrArgs.GetSize(); ++k)
    ReplacePlaceholder(script, CString::Formatted("N%ld", k), PythonValue(CellText(m_paramGrid, 1, k - 1)));
  for (int d = 1; d <= 4; ++d)
    ReplacePlaceholder(script, CString::Formatted("D%d", d), PythonValue(CellText(m_indicatorGrid, d - 1, row)));
  // Every part is a whole cell of its own: the texts cannot split the row.
  m_conditionGrid.AppendRow();
  const long at = m_conditionGrid.GetNumberRows() - 1;
  // A new row starts with "And", which links it to the row after it, not the one before.
  const CString items[kConditionColumns] = {"T" + description, "CAnd(And;Or)", "T" + script, "T" + key,
                                            "T" + m_pCurrent->m_strName};
  for (int col = 0; col < kConditionColumns; ++col) {
    CUGCell cell;
    m_conditionGrid.GetCell(col, at, &cell);
    FillTemplateCell(cell, items[col]);
    m_conditionGrid.SetCell(col, at, &cell);
  }
  m_conditionGrid.RedrawAll();
}

// The script box keeps its text until OnMakeScript runs again; the CondN numbers then follow the
// new row positions.
void CSysTradeWizard::OnDelete() {
  const long row = m_conditionGrid.GetCurrentRow();
  if (!HasRow(m_conditionGrid, row)) return;
  m_conditionGrid.DeleteRow(row);
  m_conditionGrid.RedrawAll();
}

// One row is written as its bare expression, no rows as an empty script. Three rows with "And",
// "Or" and any last operator give three CondN assignments, then "Cond1 & Cond2 | Cond3". Python
// binds & tighter than |, so an "And" pair groups first wherever it stands.
void CSysTradeWizard::OnMakeScript() {
  const long rows = m_conditionGrid.GetNumberRows();
  CString script;
  if (rows == 1) {
    script = CellText(m_conditionGrid, kExpression, 0);
  } else if (rows > 1) {
    CString joined = "Cond1";
    for (long i = 1; i <= rows; ++i) {
      script += CString::Formatted("Cond%ld = %s\n", i, CellText(m_conditionGrid, kExpression, i - 1).GetString());
      if (i == 1) continue;
      // The operator comes from the row before condition i, at index i - 2; the last row's
      // operator is therefore never used.
      const bool both = CellText(m_conditionGrid, kOp, i - 2) == "And";
      joined += CString::Formatted(both ? " & Cond%ld" : " | Cond%ld", i);
    }
    script += joined;
  }
  if (m_script.GetSafeHwnd()) m_script.SetWindowText(script);
}

void CSysTradeWizard::OnOK() {
  OnMakeScript();
  // The box may have been edited; its line breaks are the edit's own.
  m_script.GetWindowText(m_strResult);
  m_strResult.Replace("\r\n", "\n");
  // Replaces the list set by the caller with one entry for each condition after the first: three
  // rows give two entries, one row or none gives an empty list.
  m_list.RemoveAll();
  for (long i = 1; i < m_conditionGrid.GetNumberRows(); ++i) m_list.Add("");
  CComDialogBase::OnOK();
}
