/*
 * Strategies are picked, edited, checked and put on a chart here. m_pProp holds the strategy being
 * shown, while the formula edit, the stop-loss grid and the name edit hold newer input until
 * StoreFormula, StopLossToProp and UpdateData(TRUE) fetch it, so each save or check starts with
 * these. Choosing a tree item saves the shown user strategy and loads the other. FinishOK saves,
 * hands the strategy to the chart's system trading graph and closes the dialog. While m_bFilling
 * is set, tree and tab notifications are not acted on, so code can change the controls.
 */
#include "SysTradeSetDlg.h"

#include <filesystem>
#include <system_error>

#include "ChartDialogRegistry.h"
#include "ChartFiles.h"
#include "FormulaFiles.h"
#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "SysTradeOrderSet.h"
#include "XMLParser.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "graphs/GraphSysTrade.h"
#include "indicators/VantrelData.h"
#include "platform/ddx.h"
#include "platform/fileapi.h"
#include "platform/messagebox.h"
#include "platform/path.h"

namespace {

// The variable exists for its initializer, which registers the class under this id while the
// program starts.
const bool registered = RegisterChartDialog<CSysTradeSetDlg>("Vantrel.SysTradeSetDlg.1");

enum : UINT {
  IDC_SAVE = 21190,
  IDC_TABS = 21191,
  IDC_TREE = 21192,
  IDC_FUNCTIONS = 21193,
  IDC_FORMULA = 21194,
  IDC_COMPILE = 21197,
  IDC_NAME = 21199,
  IDC_MESSAGE = 21200,
  IDC_CLEAR_ALL = 21202,
  IDC_WIZARD = 21206,
  IDC_DELETE = 21276,
  IDC_CLEAR = 21279,
  IDC_STOPLOSS_BOX = 20000,
  IDC_OK = 32769,
};

constexpr const char* kStrategyFolder = "SystemTrading/Strategy";
constexpr const char* kSystemGroup = "System";
constexpr const char* kUserGroup = "User";
constexpr const char* kWizardId = "Vantrel.SysTradeWizardDlg.1";
constexpr int kGroupImage = 0, kGroupSelImage = 1, kFileImage = 2, kFileSelImage = 3;
// Set as item data on the files of the user group only; OnBeginLabelEdit tests it, so system
// strategies and the group items cannot be renamed.
constexpr DWORD_PTR kUserItem = 1;

// The four conditions in the order they are checked, with the name the check reports.
struct Condition {
  int tab;
  const char* name;
  CString CSysTradeProp::*text;
};
// The check stops at the first condition that does not compile, so this order decides which one is
// reported. The note is not listed and is never compiled.
constexpr Condition kConditions[] = {
    {CSysTradeSetDlg::kTabBuy, "Buy", &CSysTradeProp::m_strPythonBuy},
    {CSysTradeSetDlg::kTabBuyExit, "BuySett", &CSysTradeProp::m_strPythonBuySett},
    {CSysTradeSetDlg::kTabSell, "Sell", &CSysTradeProp::m_strPythonSell},
    {CSysTradeSetDlg::kTabSellExit, "SellSett", &CSysTradeProp::m_strPythonSellSett},
};
constexpr const char* kTabCaptions[CSysTradeSetDlg::kTabs] = {"Buy", "BuyExit", "Sell", "SellExit", "Note"};

void Say(HWND owner, const CString& text) { ::MessageBox(owner, text, nullptr, MB_OK); }

}  // namespace

CSysTradeSetDlg::CSysTradeSetDlg(CWnd* parent) : CComDialogBase(IDD, parent), m_pProp(std::make_unique<CSysTradeProp>()) {
  CheckAndMakeFolder(vantrel::DataChartDir("SystemTrading"));
  CheckAndMakeFolder(vantrel::StrategyDir());
}

CSysTradeSetDlg::~CSysTradeSetDlg() = default;

BOOL CSysTradeSetDlg::CheckAndMakeFolder(const CString& path) { return !path.IsEmpty() && orvex::CreateFolders(path); }

CString CSysTradeSetDlg::StrategyFile(const CString& name, int kind) {
  // Kind 0 is a user strategy, any other a system one. An empty folder or name gives an empty path
  // for a system strategy; callers treat an empty path as a file that cannot be used.
  if (kind == 0) return vantrel::StrategyPath(name);
  CString full;
  const CString folder = vantrel::DataChartDir(kStrategyFolder);
  if (!folder.IsEmpty() && !name.IsEmpty())
    orvex::path::ConfinedJoin(folder, name + ".xml", orvex::path::NameRule::BareFileName, full);
  return full;
}

// ---- named values ----

int CSysTradeSetDlg::SetValuePtr(const char* name, void* value) {
  // The pointer has no type, so the caller must pass what the key stands for. The frame is kept as
  // a pointer and must outlive its use here; a strategy is copied. An unknown key is ignored, and
  // the result is 1 in each case.
  const CString key(name ? name : "");
  if (key == "SUBFRAME") {
    // A null frame also clears the script and the application, and OnWizard then does nothing.
    m_pFrame = static_cast<CSubFrame*>(value);
    CShChart* chart = m_pFrame ? m_pFrame->GetChart() : nullptr;
    IFormCtrl* form = chart ? chart->GetForm() : nullptr;
    m_pScript = form ? form->GetScript() : nullptr;
    m_pApplication = form ? form->GetApplication() : nullptr;
  } else if (key == "SYSTRADEPROP" && value) {
    *m_pProp = *static_cast<const CSysTradeProp*>(value);
  } else if (key == "ORDERINFO") {
    // The dialog edits its own copy; the caller's record is written only when FinishOK succeeds.
    m_pCallerOrderInfo = static_cast<CChartOrderInfo*>(value);
    if (m_pCallerOrderInfo) m_OrderInfo = *m_pCallerOrderInfo;
  }
  return 1;
}

// ---- the window ----

void CSysTradeSetDlg::DoDataExchange(CDataExchange* dx) {
  CComDialogBase::DoDataExchange(dx);
  DDX_Control(dx, IDC_TREE, m_tree);
  DDX_Control(dx, IDC_FUNCTIONS, m_funcTree);
  DDX_Control(dx, IDC_TABS, m_tabs);
  DDX_Control(dx, IDC_FORMULA, m_formula);
  // m_strName is only as new as the last UpdateData(TRUE), so methods that use the typed name call
  // that first.
  DDX_Text(dx, IDC_NAME, m_strName);
}

BOOL CSysTradeSetDlg::OnInitDialog() {
  // Filling the tree and tabs sends the same notifications as a user's click, which would save or
  // load strategies in the middle of the set-up.
  m_bFilling = TRUE;
  CComDialogBase::OnInitDialog();
  LoadI18NResource("CSysTradeSetDlg");
  // A system trading graph already on the sheet takes precedence over the values given through
  // SetValuePtr.
  if (CGraphSysTrade* graph = FindSysTradeGraph()) {
    *m_pProp = graph->GetSysTradeProp();
    m_OrderInfo = graph->GetOrderInfo();
  }
  CSysTradeOrderSet::OrderPropToDlg(m_OrderInfo, this);
  chartdlg::LoadTreeImages(m_images, CMemoryImpl::GetImageDir() + "/Chart/SystemTrading/SysTrade.bmp");
  m_tree.SetImageList(&m_images, TVSIL_NORMAL);
  m_formula.InitFormat();
  // The grid must exist before PropToDlg, which fills it only when it has a window.
  m_stopLoss.CreateInBox(this, IDC_STOPLOSS_BOX);
  for (int i = 0; i < kTabs; ++i) m_tabs.InsertItem(i, kTabCaptions[i]);
  PropToDlg();
  BuildTree();
  // Needs the finished tree, and the name and kind in m_pProp.
  SelectSystemRec(m_pProp->m_strName);
  m_strName = m_pProp->m_strName;
  UpdateData(FALSE);
  m_funcTree.SetTargets(GetDlgItem(IDC_MESSAGE), &m_formula);
  m_funcTree.AddIndicator();
  m_bFilling = FALSE;
  return TRUE;
}

void CSysTradeSetDlg::OnDestroy() {
  // The tree lets go of the image list before the list is deleted, so that it never refers to a
  // dead one.
  if (m_tree.m_hWnd) m_tree.SetImageList(nullptr, TVSIL_NORMAL);
  m_images.DeleteImageList();
  CComDialogBase::OnDestroy();
}

BOOL CSysTradeSetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (code != BN_CLICKED) return CComDialogBase::OnCommand(wParam, lParam);
  switch (id) {
    case IDC_SAVE: OnSave(); return TRUE;
    case IDC_DELETE: OnDelete(); return TRUE;
    case IDC_COMPILE: OnCompile(); return TRUE;
    case IDC_WIZARD: OnWizard(); return TRUE;
    case CSysTradeOrderSet::kOrderSetButton: OnOrderSet(); return TRUE;
    // Empties only the edit; the stored text of the tab follows at the next StoreFormula.
    case IDC_CLEAR: m_formula.SetWindowText(""); return TRUE;
    case IDC_CLEAR_ALL:
      m_formula.SetWindowText("");
      // The stored texts of the other tabs are cleared too, or they would come back when their tab
      // is chosen. The note goes with them.
      for (int tab = 0; tab < kTabs; ++tab) TabText(tab)->Empty();
      return TRUE;
    case IDC_OK:
      // This button demands formulas that compile. A double click in the tree and OnOK call
      // FinishOK without the check.
      if (CheckFormulas()) FinishOK();
      return TRUE;
    default: return CComDialogBase::OnCommand(wParam, lParam);
  }
}

BOOL CSysTradeSetDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || m_bFilling) return CComDialogBase::OnNotify(wParam, lParam, result);
  // TCN_SELCHANGING comes before the switch, while m_nShownTab still names the tab whose text is
  // in the edit. Storing later would put the text under the wrong tab.
  if (header->idFrom == IDC_TABS && header->code == TCN_SELCHANGING) StoreFormula();
  if (header->idFrom == IDC_TABS && header->code == TCN_SELCHANGE) {
    // GetCurSel gives -1 when no tab is selected; that falls back to the first.
    m_nShownTab = std::max(0, m_tabs.GetCurSel());
    m_formula.SetWindowText(*TabText(m_nShownTab));
  }
  if (header->idFrom == IDC_TREE) {
    const auto* info = reinterpret_cast<const NMTVDISPINFO*>(lParam);
    switch (header->code) {
      case TVN_SELCHANGED: OnTreeSelChanged(); break;
      case TVN_BEGINLABELEDIT:
        // A nonzero result makes the tree refuse the edit.
        if (result) *result = OnBeginLabelEdit(info->item.hItem);
        return TRUE;
      case TVN_ENDLABELEDIT:
        OnEndLabelEdit(info);
        if (result) *result = FALSE;  // the handler sets the label itself
        return TRUE;
      default: break;
    }
  }
  return CComDialogBase::OnNotify(wParam, lParam, result);
}

LRESULT CSysTradeSetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BEGIN_RENAME) {
    // EditLabel sends TVN_BEGINLABELEDIT at once, and OnBeginLabelEdit refuses unless the rename
    // is armed.
    m_bRenameArmed = TRUE;
    m_tree.EditLabel(reinterpret_cast<HTREEITEM>(wParam));
    return 0;
  }
  return CComDialogBase::WindowProc(message, wParam, lParam);
}

// Escape never closes the dialog; the strategy tree's mouse and keys arm the rename.
BOOL CSysTradeSetDlg::PreTranslateMessage(MSG* msg) {
  // The edit box of a label is a child of the tree, so its keys must pass through OnTreeMessage as
  // well.
  const BOOL inTree = m_tree.m_hWnd && (msg->hwnd == m_tree.m_hWnd || ::IsChild(m_tree.m_hWnd, msg->hwnd));
  if (inTree && OnTreeMessage(msg)) return TRUE;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return CComDialogBase::PreTranslateMessage(msg);
}

// Sees the tree's input before the tree does. TRUE swallows the message; FALSE lets it go on to
// its normal handling.
BOOL CSysTradeSetDlg::OnTreeMessage(MSG* msg) {
  // The coordinates are signed 16-bit values; without the cast a position left of or above the
  // window would become a large positive one.
  const CPoint point(static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam)));
  switch (msg->message) {
    case WM_LBUTTONDOWN: {
      if (msg->hwnd != m_tree.m_hWnd) return FALSE;
      UINT flags = 0;
      HTREEITEM hit = m_tree.HitTest(point, &flags);
      if (!hit || !(flags & TVHT_ONITEMLABEL)) {
        m_hPressedItem = nullptr;
        return FALSE;
      }
      // Pressing an item that is already selected arms the rename; the first click on another item
      // only selects it. This must be tested before SelectItem changes the selection.
      m_bRenameArmed = hit == m_tree.GetSelectedItem();
      m_tree.SelectItem(hit);
      m_hPressedItem = hit;
      m_ptLast = point;
      m_bButtonDown = TRUE;
      return FALSE;
    }
    case WM_MOUSEMOVE:
      if (msg->hwnd != m_tree.m_hWnd) return FALSE;
      // Windows also sends mouse moves when the pointer has not moved; they must not turn a click
      // into a drag.
      if (point == m_ptLast) return TRUE;
      // OnBeginLabelEdit refuses a rename while a drag is on.
      if (m_bButtonDown) m_bDragging = TRUE;
      m_ptLast = point;
      return FALSE;
    case WM_LBUTTONUP:
      m_bDragging = FALSE;
      m_bButtonDown = FALSE;
      m_hPressedItem = nullptr;
      return FALSE;
    case WM_LBUTTONDBLCLK: {
      UINT flags = 0;
      HTREEITEM hit = msg->hwnd == m_tree.m_hWnd ? m_tree.HitTest(point, &flags) : nullptr;
      if (!hit || !(flags & TVHT_ONITEMLABEL)) return FALSE;
      // Selecting loads the strategy through OnTreeSelChanged, so FinishOK then applies the one
      // clicked.
      m_tree.SelectItem(hit);
      FinishOK();
      return TRUE;
    }
    case WM_KEYDOWN: {
      CEdit* edit = m_tree.GetEditControl();
      // Enter on an item starts the rename and is swallowed in any case, so it does not press the
      // dialog's default button.
      if (msg->wParam == VK_RETURN && !edit) {
        if (HTREEITEM selected = m_tree.GetSelectedItem()) {
          m_bRenameArmed = TRUE;
          m_tree.EditLabel(selected);
        }
        return TRUE;
      }
      // While a label is edited, Enter and Escape go straight to the edit box; the dialog's own
      // key handling would take them otherwise.
      if ((msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) && edit) {
        ::TranslateMessage(msg);
        ::DispatchMessage(msg);
        return TRUE;
      }
      return msg->wParam == VK_ESCAPE;
    }
    default: return FALSE;
  }
}

// ---- the definition on screen ----

CString* CSysTradeSetDlg::TabText(int tab) {
  // Any other tab number gives the buy condition, so the result is never null. The pointer stays
  // valid when another strategy is loaded, because that assigns to *m_pProp and does not replace
  // the object.
  switch (tab) {
    case kTabBuyExit: return &m_pProp->m_strPythonBuySett;
    case kTabSell: return &m_pProp->m_strPythonSell;
    case kTabSellExit: return &m_pProp->m_strPythonSellSett;
    case kTabNote: return &m_pProp->m_strNote;
    default: return &m_pProp->m_strPythonBuy;
  }
}

void CSysTradeSetDlg::PropToDlg() {
  if (m_stopLoss.m_hWnd) m_stopLoss.AddStopLoss(*m_pProp);
  m_formula.SetWindowText(*TabText(m_nShownTab));
}

void CSysTradeSetDlg::StoreFormula() {
  // Files the edit's text under m_nShownTab, so it must run before that number changes.
  if (m_formula.m_hWnd) m_formula.GetWindowText(*TabText(m_nShownTab));
}

CGraphSysTrade* CSysTradeSetDlg::FindSysTradeGraph() const {
  // Searches all frames of the sheet, not only the dialog's own, and takes the first graph of this
  // type; null when there is no frame, sheet or such graph.
  CSheet* sheet = m_pFrame ? m_pFrame->GetSheet() : nullptr;
  for (int f = 0; sheet && f < sheet->GetFrameCnt(); ++f) {
    CSubFrame* frame = sheet->GetFrame(f);
    for (int g = 0; g < frame->GetGraphCnt(); ++g)
      if (frame->GetGraph(g)->GetObjType() == GRAPH_SYSTRADE) return dynamic_cast<CGraphSysTrade*>(frame->GetGraph(g));
  }
  return nullptr;
}

// ---- the strategy tree ----

void CSysTradeSetDlg::BuildTree() {
  // The old value is restored at the end, not simply cleared, since OnInitDialog calls this with
  // the flag already set.
  const BOOL filling = m_bFilling;
  m_bFilling = TRUE;
  m_tree.DeleteAllItems();
  const struct {
    const char* group;
    CString folder;
    DWORD_PTR data;
  } groups[] = {{kSystemGroup, vantrel::DataChartDir(kStrategyFolder), 0}, {kUserGroup, vantrel::StrategyDir(), kUserItem}};
  for (const auto& group : groups) {
    HTREEITEM parent = m_tree.InsertItem(group.group, kGroupImage, kGroupSelImage);
    for (const CString& title : chartdlg::ListXmlTitles(group.folder)) {
      HTREEITEM item = m_tree.InsertItem(chartdlg::TreeTitle(title), kFileImage, kFileSelImage, parent);
      m_tree.SetItemData(item, group.data);
    }
    // Expanded after its children are in, because an item without children has nothing to expand.
    m_tree.Expand(parent, TVE_EXPAND);
  }
  m_bFilling = filling;
}

HTREEITEM CSysTradeSetDlg::SelectSystemRec(const CString& name) {
  // The same name may occur in both groups, so the kind in m_pProp decides which group is
  // searched.
  const char* wanted = m_pProp->m_nKind == 1 ? kSystemGroup : kUserGroup;
  for (HTREEITEM group = m_tree.GetRootItem(); group; group = m_tree.GetNextSiblingItem(group)) {
    if (m_tree.GetItemText(group) != wanted) continue;
    for (HTREEITEM item = m_tree.GetChildItem(group); item; item = m_tree.GetNextSiblingItem(item)) {
      if (m_tree.GetItemText(item) != name) continue;
      const BOOL filling = m_bFilling;
      // Only the highlight moves: without the flag the selection would go through OnTreeSelChanged
      // and could load a strategy.
      m_bFilling = TRUE;
      m_tree.SelectItem(item);
      m_bFilling = filling;
      return item;
    }
  }
  return nullptr;
}

// The shown user strategy is saved before another one is shown. A name typed over another
// strategy's name never overwrites that strategy: the shown one is then kept under its own name.
void CSysTradeSetDlg::OnTreeSelChanged() {
  // Group items have no parent and no file, so choosing one changes nothing.
  HTREEITEM item = m_tree.GetSelectedItem();
  HTREEITEM parent = item ? m_tree.GetParentItem(item) : nullptr;
  if (!parent) return;
  const CString name = m_tree.GetItemText(item);
  const int kind = m_tree.GetItemText(parent) == kSystemGroup ? 1 : 0;
  // Choosing the strategy already shown must not reload it, which would discard edits not yet
  // saved.
  if (name == m_pProp->m_strName && kind == m_pProp->m_nKind) return;
  UpdateData(TRUE);
  if (!m_strName.IsEmpty() && m_pProp->m_nKind == 0) {
    const BOOL overOther = m_strName != m_pProp->m_strName && std::filesystem::exists(StrategyFile(m_strName, 0).c_str());
    // SaveSystem fetches the grid and the formula, so it has to run before LoadSystem refills
    // both. System strategies are not saved here, nor is anything while the name is empty.
    SaveSystem(overOther ? m_pProp->m_strName : m_strName);
  }
  if (!LoadSystem(name, kind)) {
    // Moves the highlight back to the strategy that is still shown.
    SelectSystemRec(m_pProp->m_strName);
    return;
  }
  m_strName = name;
  UpdateData(FALSE);
}

// A strategy that cannot be read is reported; the shown one stays, with its name.
BOOL CSysTradeSetDlg::LoadSystem(const CString& name, int kind) {
  const CString path = StrategyFile(name, kind);
  CXMLParser parser;
  const BOOL opened = !path.IsEmpty() && parser.Open(path, 1);
  const orvex::XmlNode root = opened ? parser.GetRoot() : orvex::XmlNode();
  if (root.IsNull() || root.GetNodeName().CompareNoCase("SYSTEM") != 0) {
    Say(m_hWnd, "Can't Open File.");
    return FALSE;
  }
  // Read into a fresh object, so nothing of the shown strategy mixes in and a failure above leaves
  // m_pProp as it was. Name and kind are then set from the tree's choice, whatever the file gave.
  CSysTradeProp read;
  read.ReadXML(root);
  read.m_strName = name;
  read.m_nKind = kind;
  *m_pProp = read;
  PropToDlg();
  return TRUE;
}

// Takes the grid and the formula into m_pProp even when the name is then refused. The name itself
// is changed only in the copy that is written; callers put it into m_pProp after a successful
// save.
BOOL CSysTradeSetDlg::SaveSystem(const CString& name) {
  if (m_stopLoss.m_hWnd) m_stopLoss.StopLossToProp(*m_pProp);
  StoreFormula();
  if (name.IsEmpty()) {
    Say(m_hWnd, "File name is empty");
    return FALSE;
  }
  if (!chartdlg::IsFileName(name)) {
    Say(m_hWnd, "\"" + name + "\" cannot be a file name.");
    return FALSE;
  }
  CSysTradeProp saved(*m_pProp);
  saved.m_strName = name;
  return vantrel::SaveStrategy(saved);
}

void CSysTradeSetDlg::OnSave() {
  UpdateData(TRUE);
  if (SaveSystem(m_strName)) {
    m_pProp->m_strName = m_strName;
    // Saving makes it a user strategy, also when it was loaded from the system group;
    // SelectSystemRec then looks for it among the user's.
    m_pProp->m_nKind = 0;
  }
  BuildTree();
  // BuildTree has thrown away the old items, so the selection must be found again by name.
  SelectSystemRec(m_pProp->m_strName);
}

void CSysTradeSetDlg::OnDelete() {
  UpdateData(TRUE);
  if (::MessageBox(m_hWnd, "Delete " + m_strName + "?", "Confirm", MB_YESNO | MB_ICONQUESTION) == IDYES) {
    // Kind 0 confines deletion to user strategies, even while a system strategy of that name is
    // shown.
    const CString path = StrategyFile(m_strName, 0);
    std::error_code error;
    // With an error code given, remove does not throw. It also returns false without an error when
    // there was no such file, and the message then ends with a plain full stop.
    if (path.IsEmpty() || !std::filesystem::remove(path.c_str(), error))
      Say(m_hWnd, "Can't delete the strategy \"" + m_strName + "\"" + (error ? ": " + CString(error.message().c_str()) : CString(".")));
  }
  // With an empty name neither OnTreeSelChanged nor FinishOK saves, so the deleted file is not
  // written again.
  m_strName.Empty();
  UpdateData(FALSE);
  BuildTree();
}

// ---- renaming in the tree ----

BOOL CSysTradeSetDlg::OnBeginLabelEdit(HTREEITEM item) {
  // Needs an armed rename, no drag and a user strategy. The result is inverted because TRUE tells
  // the tree to refuse.
  const BOOL allowed = m_bRenameArmed && !m_bDragging && item && (m_tree.GetItemData(item) & kUserItem);
  return !allowed;
}

// The strategy shown follows its file to the new name, so that saving it later does not bring
// the old file back.
void CSysTradeSetDlg::OnEndLabelEdit(const NMTVDISPINFO* info) {
  // Disarmed however the edit ends; each rename has to be armed anew. A cancelled edit arrives
  // with a null text.
  m_bRenameArmed = FALSE;
  if (!info || !info->item.pszText) return;
  HTREEITEM item = info->item.hItem;
  const CString newName = info->item.pszText;
  const CString oldName = m_tree.GetItemText(item);
  if (newName == oldName) return;
  if (!RenameSystem(oldName, newName)) {
    Say(m_hWnd, "Cannot change system name.!!");
    return;
  }
  m_tree.SetItemText(item, newName);
  // The new name may belong elsewhere in the group.
  m_tree.SortChildren(m_tree.GetParentItem(item));
  // The kind is compared too, since a system strategy of the same name may be the one shown.
  if (m_pProp->m_nKind == 0 && m_pProp->m_strName == oldName) {
    m_pProp->m_strName = newName;
    // Fetches the name edit first, so that a different name the user has typed there is kept; only
    // the old name is replaced.
    UpdateData(TRUE);
    if (m_strName == oldName) m_strName = newName;
    UpdateData(FALSE);
  }
}

// Never over another strategy: a new name already taken is refused.
BOOL CSysTradeSetDlg::RenameSystem(const CString& oldName, const CString& newName) {
  const CString from = StrategyFile(oldName, 0);
  std::error_code error;
  if (from.IsEmpty() || !std::filesystem::exists(from.c_str(), error)) {
    Say(m_hWnd, "File not found.");
    return FALSE;
  }
  const CString to = StrategyFile(newName, 0);
  // This test comes before the rename because std::filesystem::rename can replace an existing
  // file.
  if (to.IsEmpty() || std::filesystem::exists(to.c_str(), error)) return FALSE;
  std::filesystem::rename(from.c_str(), to.c_str(), error);
  return !error;
}

// ---- checking ----

// Compiled only: a strategy is code, and the check must not run it.
BOOL CSysTradeSetDlg::CompileStr(const char* name, const CString& text) {
  // The strategy's argument values are turned into text for PrepareFormula, which gets them along
  // with the formula.
  CString args[CSysTradeProp::kArgCount];
  for (int i = 0; i < CSysTradeProp::kArgCount; ++i) args[i].Format("%d", m_pProp->m_nArgValue[i]);
  CString error;
  const BOOL compiled = chartdlg::CompileFormula(name, chartdlg::PrepareFormula(text, args), &error);
  // Each call overwrites the message, so after CheckFormulas it shows either the first condition
  // with an error or the success of the last one.
  SetDlgItemText(IDC_MESSAGE, compiled ? CString("No Syntax Error") : CString(name) + " : Correct Error Please\r\n" + error);
  return compiled;
}

BOOL CSysTradeSetDlg::CheckFormulas() {
  UpdateData(TRUE);
  if (m_stopLoss.m_hWnd) m_stopLoss.StopLossToProp(*m_pProp);
  // Must come before the loop: the conditions are read from m_pProp, and a failure replaces the
  // text in the edit.
  StoreFormula();
  m_bCompiled = 0;
  for (const Condition& condition : kConditions) {
    if (CompileStr(condition.name, (*m_pProp).*condition.text)) continue;
    m_nShownTab = condition.tab;
    m_tabs.SetCurSel(condition.tab);
    // SetCurSel sends no TCN_SELCHANGE, so the shown tab and its text are set by hand here.
    m_formula.SetWindowText(*TabText(condition.tab));
    return FALSE;
  }
  m_bCompiled = 1;
  return TRUE;
}

void CSysTradeSetDlg::OnCompile() { CheckFormulas(); }

// ---- OK ----

void CSysTradeSetDlg::OnOK() { FinishOK(); }

// Saves, updates the chart, returns the order settings and closes, in that order. Each early
// return leaves the dialog open.
void CSysTradeSetDlg::FinishOK() {
  UpdateData(TRUE);
  // Only a user strategy is saved. If that fails, the steps below still go on with the strategy as
  // it is on screen, under its former name.
  if (!m_strName.IsEmpty() && m_pProp->m_nKind == 0 && SaveSystem(m_strName)) m_pProp->m_strName = m_strName;
  if (m_strName.IsEmpty()) return;
  if (m_pFrame) {
    CGraphSysTrade* graph = FindSysTradeGraph();
    if (!graph) {
      const CChartPropData* entry = CVantrelData::GetPropData("SysTrade");
      // The graph is made from a local copy, so the shared definition is not handed out for
      // changing.
      CChartPropData definition = entry ? *entry : CChartPropData();
      CGraphBase* made = entry ? m_pFrame->CreateGraphByProp(&definition, 0, 0) : nullptr;
      graph = dynamic_cast<CGraphSysTrade*>(made);
      if (!graph) {
        Say(m_hWnd, "Can't Create Graph..");
        return;
      }
      // The new graph gets its strategy and order settings before the frame takes it over.
      graph->LoadSystem(m_pProp.get());
      graph->GetOrderInfo() = m_OrderInfo;
      m_pFrame->AppendGraph(graph);
      m_pFrame->AppendProperty(graph, 1);
    } else {
      graph->LoadSystem(m_pProp.get());
    }
    graph->Update();
    CSheet* sheet = m_pFrame->GetSheet();
    if (sheet && sheet->GetXAxisCnt() > 0) sheet->UpdateAxis(nullptr);
    else if (sheet) sheet->UpdateThis();
    m_pFrame->Invalidate();
  }
  // The only place where the caller's order settings change; leaving the dialog in another way
  // keeps them.
  if (m_pCallerOrderInfo) *m_pCallerOrderInfo = m_OrderInfo;
  CComDialogBase::OnOK();
}

// ---- wizard and order settings ----

void CSysTradeSetDlg::OnWizard() {
  if (!m_pScript || !m_pApplication) return;
  IComDialog* wizard = m_pApplication->CreateComDialog(kWizardId, 0, this);
  if (!wizard) return;
  CString python;
  // The text goes into the edit of the shown tab alone and reaches m_pProp with the next
  // StoreFormula.
  if (wizard->DoModalDlg() == IDOK && wizard->GetValueString("python", python)) m_formula.SetWindowText(python);
  // The wizard is destroyed whether or not it ended with OK.
  m_pApplication->DestroyComDialog(kWizardId, wizard, 0);
}

// Changes only the dialog's copy of the order settings; FinishOK passes them on.
void CSysTradeSetDlg::OnOrderSet() { CSysTradeOrderSet::OnModalOrderset(m_pApplication, this, m_OrderInfo); }
