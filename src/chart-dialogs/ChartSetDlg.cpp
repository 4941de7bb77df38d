/*
 * Shows a chart's objects as a property tree and adds new ones to it, working on the live chart
 * rather than on a copy. SetValuePtr must supply the chart before the window opens, since Rebuild
 * fills the tree from it and does nothing without one. Tree items carry CPropertyObject pointers,
 * which the searches and add commands use to get from the selection to the object. A button click
 * goes from OnCommand to an OnAdd... method, which creates the object in the chart, and then
 * ShowNewObject adds the matching tree item. The two check boxes switch the pager and tool bar in
 * chart and tree together.
 */
#include "ChartSetDlg.h"

#include "BitmapRes.h"
#include "ChartDialogRegistry.h"
#include "LayoutMgr.h"
#include "Memory/MemoryImpl.h"
#include "ObjScalingBar.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxisScrollBarEx.h"
#include "data/FormInterface.h"
#include "platform/ddx.h"
#include "platform/edit.h"
#include "platform/messagebox.h"

namespace {

// Evaluated when the module is loaded, which makes the dialog known under this ID.
const bool registered = RegisterChartDialog<CChartSetDlg>("Vantrel.ChartSet.1");

enum : int {
  IDC_TREE = 6207,
  IDC_PAGER = 6223,
  IDC_TOOLBAR = 6225,
  IDC_ADD_SCROLLBAR = 6214,
  IDC_ADD_REQUEST = 6228,
  IDC_ADD_SCALINGBAR = 6230,
  IDC_ADD_SCALINGINFO = 6229,
  IDC_ADD_SHEET = 6208,
  IDC_ADD_SUBFRAME = 6211,
  IDC_ADD_XAXIS = 6216,
  IDC_XAXIS_KIND = 6244,
  IDC_ADD_YAXIS = 6219,
};

// OnAddXAxis passes the selected text to the chart as the axis kind, so these strings are keys and
// must not be translated.
constexpr const char* kXAxisKinds[] = {"XAxis", "XAxisCandleVolume", "XAxisPointAndFigure", "XAxisReverseCurve",
                                       "XAxisThreeLineBreak"};

// The tree leaves this much room to the dialog's right and bottom edges.
constexpr int kTreeMargin = 4;

// Takes the object's present rectangle as its original one. Null is accepted because creating a
// frame can fail, and AddToSheet tests for that only afterwards.
void KeepOrgRect(CShObject* object) {
  if (!object) return;
  const CRect rect = object->GetRect();
  object->SetOrgRect(rect.left, rect.top, rect.right, rect.bottom);
}

}  // namespace

CChartSetDlg::CChartSetDlg(CWnd* parent) : CComDialogBase(kTemplateId, parent) {}

CChartSetDlg::~CChartSetDlg() = default;

int CChartSetDlg::SetValuePtr(const char* name, void* value) {
  const CString key = name ? name : "";
  if (key == "CHART") {
    // The pointer is kept, not copied, so the chart must outlive the dialog. It must be passed as
    // a CShChart pointer, since a cast from void* cannot adjust to another base.
    m_pChart = static_cast<CShChart*>(value);
    return 1;
  }
  if (key == "INITPROP") {
    // Optional: names the object whose item is selected and opened when the dialog starts.
    m_pInitProp = static_cast<CPropertyObject*>(value);
    return 1;
  }
  return 0;
}

void CChartSetDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_TREE, m_tree);
  DDX_Control(dx, IDC_PAGER, m_chkPager);
  DDX_Control(dx, IDC_TOOLBAR, m_chkToolBar);
  DDX_Control(dx, IDC_XAXIS_KIND, m_cbXAxisKind);
}

BOOL CChartSetDlg::OnInitDialog() {
  // Only the window's own start: this dialog keeps the platform's look, not the base's theme.
  CDialog::OnInitDialog();
  // The images are attached to the tree before Rebuild inserts items that refer to them by index.
  LoadImages();
  Rebuild();
  for (const char* kind : kXAxisKinds) m_cbXAxisKind.AddString(kind);
  m_cbXAxisKind.SetCurSel(0);
  HTREEITEM root = m_tree.GetRootItem();
  if (FindItemByName(root, "SHEETPAGER")) m_chkPager.SetCheck(BST_CHECKED);
  if (FindItemByName(root, "TOOLBAR")) m_chkToolBar.SetCheck(BST_CHECKED);
  if (m_pInitProp)
    if (HTREEITEM item = FindItemByObject(root, m_pInitProp)) {
      // An object that is not in the tree leaves the selection untouched.
      m_tree.SelectItem(item);
      m_tree.Expand(item, TVE_EXPAND);
    }
  return TRUE;
}

void CChartSetDlg::LoadImages() {
  // Deleting the old list first lets the method run again without creating over an existing one.
  m_imageList.DeleteImageList();
  m_imageList.Create(16, 16, ILC_COLOR16, 11, 1);
  // The bitmap is held by a member, so it stays alive beside the image list. If the file cannot be
  // loaded, the list stays empty and the tree is used without pictures.
  m_pBitmap = std::make_unique<CBitmapRes>();
  if (m_pBitmap->Load(CMemoryImpl::GetImageDir() + "/Chart/ChartProp.bmp") && m_pBitmap->GetBitmap())
    m_imageList.Add(m_pBitmap->GetBitmap(), static_cast<CBitmap*>(nullptr));
  m_tree.SetImageList(&m_imageList, TVSIL_NORMAL);
}

void CChartSetDlg::Rebuild() {
  if (!m_tree.GetSafeHwnd() || !m_pChart) return;
  // Every item is replaced, so item handles from before a rebuild must not be used afterwards.
  m_tree.DeleteAllItems();
  m_tree.SetChart(m_pChart);
  // The chart has more than one base class, so its CPropertyObject address may differ from its
  // own. The cast must come before the pointer is stored as item data, because the tree hands it
  // back as a CPropertyObject.
  auto* chartBag = static_cast<CPropertyObject*>(m_pChart);
  HTREEITEM root = m_tree.InsertItem(m_pChart->CTypeImpl::GetName(), 0, 1);
  m_tree.SetItemData(root, reinterpret_cast<DWORD_PTR>(chartBag));
  chartBag->GetPropertyTree(&m_tree, root);
  // The flag records that the pager is shown, so that the first click on its check box hides it.
  if (FindItemByName(m_tree.GetChildItem(root), "SHEETPAGER")) {
    m_chkPager.SetCheck(BST_CHECKED);
    m_bPagerShown = 1;
  }
  if (FindItemByName(m_tree.GetChildItem(root), "TOOLBAR")) {
    m_chkToolBar.SetCheck(BST_CHECKED);
    m_bToolBarShown = 1;
  }
  m_tree.Expand(root, TVE_EXPAND);
  SetWindowText("Chart Property - " + chartBag->GetName());
}

// ---- tree searches ----

HTREEITEM CChartSetDlg::FindItemByName(HTREEITEM first, const CString& name) const {
  // Searches depth first: each item is tested, then its children, then the next sibling. The first
  // match in display order wins, and a null start gives null.
  for (HTREEITEM item = first; item; item = m_tree.GetNextSiblingItem(item)) {
    CPropertyObject* object = m_tree.GetItemObject(item);
    if (object && object->GetName() == name) return item;
    if (HTREEITEM found = FindItemByName(m_tree.GetChildItem(item), name)) return found;
  }
  return nullptr;
}

HTREEITEM CChartSetDlg::FindItemByObject(HTREEITEM first, const CPropertyObject* object) const {
  for (HTREEITEM item = first; item; item = m_tree.GetNextSiblingItem(item)) {
    CPropertyObject* carried = m_tree.GetItemObject(item);
    // An item that carries no object is passed over together with its children, unlike in the
    // search by name.
    if (!carried) continue;
    if (carried == object) return item;
    if (HTREEITEM found = FindItemByObject(m_tree.GetChildItem(item), object)) return found;
  }
  return nullptr;
}

HTREEITEM CChartSetDlg::FindSheetItem(HTREEITEM item) const {
  // Climbs from the item itself, so a selected sheet is found as well as anything below one. The
  // root ends the climb untested, and a selection outside any sheet gives null.
  for (HTREEITEM root = m_tree.GetRootItem(); item && item != root; item = m_tree.GetParentItem(item)) {
    CPropertyObject* object = m_tree.GetItemObject(item);
    if (object && object->GetName() == "SHEET") return item;
  }
  return nullptr;
}

// Returns the position, counted from 1, of the last direct child whose name matches, or 0 if none
// does. With children SUBFRAME, SUBFRAME, XAXIS, REQUEST an exact search for SUBFRAME gives 2, and
// the prefix XAXIS gives 3.
int CChartSetDlg::LastChildPos(HTREEITEM parent, std::initializer_list<const char*> prefixes, bool exact) const {
  int last = 0, pos = 0;
  for (HTREEITEM item = m_tree.GetChildItem(parent); item; item = m_tree.GetNextSiblingItem(item)) {
    // Items without an object are counted too, so the result stays a true position among the
    // children.
    ++pos;
    CPropertyObject* object = m_tree.GetItemObject(item);
    if (!object) continue;
    for (const char* prefix : prefixes)
      if (exact ? object->GetName() == prefix : object->GetName().Find(prefix) == 0) last = pos;
  }
  return last;
}

// ---- pager and tool bar ----

void CChartSetDlg::OnToggleStrip(bool pager) {
  if (!m_pChart) return;
  // A reference, so that the code below flips the right flag. The flag, not the check box, decides
  // between showing and hiding.
  int& shown = pager ? m_bPagerShown : m_bToolBarShown;
  const char* name = pager ? "SHEETPAGER" : "TOOLBAR";
  HTREEITEM root = m_tree.GetRootItem();
  if (shown) {
    shown = 0;
    // The chart is changed first, and the tree then follows it.
    pager ? m_pChart->HidePager() : m_pChart->HideToolBar();
    if (HTREEITEM item = FindItemByName(m_tree.GetChildItem(root), name)) {
      m_tree.DeleteItem(item);
      m_tree.Invalidate(TRUE);
    }
  } else {
    shown = 1;
    pager ? m_pChart->ShowPager() : m_pChart->ShowToolBar();
    auto* chartBag = static_cast<CPropertyObject*>(m_pChart);
    // The node is looked up only after the strip is shown, and an item is added only if the node
    // has an object behind it.
    CPropertyNode* node = chartBag->FindPathQuiet(name);
    if (node && node->m_pChild) {
      HTREEITEM item = chartBag->AppendTreeNode(&m_tree, root, node, TVI_LAST);
      node->m_pChild->GetPropertyTree(&m_tree, item);
      m_tree.Expand(root, TVE_EXPAND);
    }
  }
  m_tree.RefreshChart();
}

// ---- adding objects ----

void CChartSetDlg::Fail(const char* message) { ::MessageBox(m_hWnd, message, nullptr, MB_OK); }

void CChartSetDlg::ShowNewObject(HTREEITEM parent, CPropertyObject* object, int pos, bool select) {
  // The object is already in the chart at this point. If its parent does not list it as a
  // property, only the tree item is missing.
  CPropertyObject* owner = m_tree.GetItemObject(parent);
  CPropertyNode* node = owner ? owner->FindProperty(object) : nullptr;
  if (!node) return;
  HTREEITEM item =
      pos < 0 ? owner->AppendTreeNode(&m_tree, parent, node, TVI_LAST) : owner->InsertNode(pos, &m_tree, parent, node);
  if (!item) return;
  // Adds the new object's own properties below its item, before the item can be selected.
  object->GetPropertyTree(&m_tree, item);
  m_tree.Expand(parent, TVE_EXPAND);
  m_tree.Invalidate(TRUE);
  m_tree.RefreshChart();
  if (select) m_tree.SelectItem(item);
}

void CChartSetDlg::AddToSheet(const char* noSheet, const char* failure,
                              const std::function<CPropertyObject*(CPropertyObject*)>& make,
                              const std::function<int(HTREEITEM)>& position) {
  // Without a chart or a selection the click is ignored silently; a selection outside a sheet gets
  // a message.
  if (!m_pChart || !m_tree.GetSelectedItem()) return;
  HTREEITEM sheetItem = FindSheetItem(m_tree.GetSelectedItem());
  if (!sheetItem) return Fail(noSheet);
  CPropertyObject* object = make(m_tree.GetItemObject(sheetItem));
  if (!object) return Fail(failure);
  // The position is worked out before the new item is inserted, so it counts only the items
  // already there. Both callbacks have finished when this method returns, so callers may capture
  // locals by reference.
  ShowNewObject(sheetItem, object, position(sheetItem), true);
}

int CChartSetDlg::AfterLastOrAtEnd(HTREEITEM sheetItem, const char* name) const {
  // Turns "none found" from 0 into -1, which ShowNewObject takes as "append at the end".
  const int last = LastChildPos(sheetItem, {name}, true);
  return last > 0 ? last : -1;
}

void CChartSetDlg::OnAddSheet() {
  if (!m_pChart) return;
  CSheet* sheet = m_pChart->GetSheet(0);
  if (!sheet) sheet = m_pChart->AppendEmptySheet();
  if (!sheet) return;
  KeepOrgRect(sheet);
  ShowNewObject(m_tree.GetRootItem(), sheet, -1, false);
}

void CChartSetDlg::OnAddSubFrame() {
  AddToSheet(
      "Invalid Sheet Selection", "can not create FRAME",
      [this](CPropertyObject* sheet) -> CPropertyObject* {
        CSubFrame* frame = m_pChart->AppendEmptyFrame(sheet);
        KeepOrgRect(frame);
        return frame;
      },
      [this](HTREEITEM sheetItem) { return AfterLastOrAtEnd(sheetItem, "SUBFRAME"); });
}

void CChartSetDlg::OnAddXAxis() {
  CString kind;
  m_cbXAxisKind.GetWindowText(kind);
  AddToSheet(
      "Invalid Sheet Selection", "Cannot Create X AXIS",
      [&](CPropertyObject* sheet) -> CPropertyObject* { return m_pChart->AppendEmptyXAxis(sheet, kind); },
      [this](HTREEITEM sheetItem) { return LastChildPos(sheetItem, {"XAXIS"}, false); });
}

void CChartSetDlg::OnAddYAxis() {
  AddToSheet(
      "Can not find SHEET.", "Can not Y-AXIS",
      [this](CPropertyObject* sheet) -> CPropertyObject* { return m_pChart->AppendEmptyYAxis(sheet); },
      [this](HTREEITEM sheetItem) {
        // Whichever kind comes last decides, so the new axis is placed behind the existing axes of
        // both kinds.
        return LastChildPos(sheetItem, {"YAXIS", "XAXIS"}, false);
      });
}

void CChartSetDlg::OnAddScrollBar() {
  AddToSheet(
      "Invalid sheet selection", "Can not create scroll bar",
      [this](CPropertyObject* sheet) -> CPropertyObject* { return m_pChart->AppendEmptyScrollBar(sheet); },
      [](HTREEITEM) { return -1; });
}

void CChartSetDlg::OnAddRequest() {
  AddToSheet(
      "Invalid sheet selection", "Can not create Request",
      [](CPropertyObject* bag) -> CPropertyObject* {
        // Requests are created by the sheet itself, not by the chart, so the real type is needed;
        // an object of another type ends in the failure message.
        auto* sheet = dynamic_cast<CSheet*>(bag);
        return sheet ? sheet->AppendEmptyInterface() : nullptr;
      },
      [this](HTREEITEM sheetItem) { return AfterLastOrAtEnd(sheetItem, "REQUEST"); });
}

void CChartSetDlg::OnAddScalingBar() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  if (!selected) return;
  // The layout manager itself must be selected, as there is no climb to a parent here. The cast
  // also turns a missing object into null, which leads to the message.
  auto* layout = dynamic_cast<CLayoutMgr*>(m_tree.GetItemObject(selected));
  CPropertyObject* bar = layout && layout->GetName() == "LAYOUTMGR" ? layout->AppendEmptyBar() : nullptr;
  if (!bar) return Fail("Can't Insert ObjScalingBar");
  ShowNewObject(selected, bar, -1, true);
}

void CChartSetDlg::OnAddScalingInfo() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  if (!selected) return;
  // Works like OnAddScalingBar one level deeper: the selected item must be the scaling bar that
  // receives the info.
  auto* bar = dynamic_cast<CObjScalingBar*>(m_tree.GetItemObject(selected));
  CPropertyObject* info = bar && bar->GetName() == "SCALINGBAR" ? bar->AppendEmptyInfo() : nullptr;
  if (!info) return Fail("Can't Insert ScalingInfo");
  ShowNewObject(selected, info, -1, true);
}

// ---- messages ----

BOOL CChartSetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The high word holds the notification code; everything but a click goes to the base class.
  if (HIWORD(wParam) != BN_CLICKED) return CComDialogBase::OnCommand(wParam, lParam);
  struct Button {
    int id;
    void (CChartSetDlg::*handler)();
  };
  // A new add button needs its ID above and a row here; the pager and tool bar are handled apart
  // because their handler takes an argument.
  static constexpr Button kButtons[] = {
      {IDC_ADD_SHEET, &CChartSetDlg::OnAddSheet},           {IDC_ADD_SUBFRAME, &CChartSetDlg::OnAddSubFrame},
      {IDC_ADD_XAXIS, &CChartSetDlg::OnAddXAxis},           {IDC_ADD_YAXIS, &CChartSetDlg::OnAddYAxis},
      {IDC_ADD_SCROLLBAR, &CChartSetDlg::OnAddScrollBar},   {IDC_ADD_REQUEST, &CChartSetDlg::OnAddRequest},
      {IDC_ADD_SCALINGBAR, &CChartSetDlg::OnAddScalingBar}, {IDC_ADD_SCALINGINFO, &CChartSetDlg::OnAddScalingInfo},
  };
  const int id = LOWORD(wParam);
  if (id == IDC_PAGER || id == IDC_TOOLBAR) {
    OnToggleStrip(id == IDC_PAGER);
    return TRUE;
  }
  for (const Button& button : kButtons)
    if (button.id == id) {
      (this->*button.handler)();
      return TRUE;
    }
  return CComDialogBase::OnCommand(wParam, lParam);
}

BOOL CChartSetDlg::PreTranslateMessage(MSG* msg) {
  // Only the Enter key is treated here, since the dialog would otherwise take it as its default
  // button and could close.
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_RETURN || !m_tree.GetSafeHwnd())
    return CComDialogBase::PreTranslateMessage(msg);
  // In the tree, Enter starts editing the selected label; with no selection the key is swallowed
  // all the same.
  if (msg->hwnd == m_tree.GetSafeHwnd()) {
    if (HTREEITEM selected = m_tree.GetSelectedItem()) m_tree.EditLabel(selected);
    return TRUE;
  }
  CEdit* edit = m_tree.GetEditControl();
  // The label's edit field gets the key directly, past the dialog's own key handling, so Enter can
  // finish the edit.
  if (edit && msg->hwnd == edit->GetSafeHwnd()) {
    ::TranslateMessage(msg);
    ::DispatchMessage(msg);
    return TRUE;
  }
  CComboBoxColor& combo = m_tree.GetColorCombo();
  // The focus may be in a child window of the combo, so both cases count as Enter in the colour
  // list.
  if (combo.GetSafeHwnd() && (msg->hwnd == combo.GetSafeHwnd() || ::IsChild(combo.GetSafeHwnd(), msg->hwnd))) {
    combo.ShowWindow(SW_HIDE);
    // The hidden combo gives the focus back to the tree, which applies the colour.
    if (::GetFocus() == combo.GetSafeHwnd()) m_tree.SetFocus();
    return TRUE;
  }
  return CComDialogBase::PreTranslateMessage(msg);
}

LRESULT CChartSetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_REBUILD) {
    // Lets other windows ask for a fresh tree by message; the rebuild is complete when the message
    // returns.
    Rebuild();
    return 0;
  }
  return CComDialogBase::WindowProc(message, wParam, lParam);
}

void CChartSetDlg::OnSize(UINT type, int cx, int cy) {
  CComDialogBase::OnSize(type, cx, cy);
  // Size messages can arrive before the tree is bound to its control.
  if (!m_tree.GetSafeHwnd()) return;
  CRect rect;
  m_tree.GetWindowRect(&rect);
  ScreenToClient(&rect);
  // The top left corner stays put and only the size follows. With cx 400 and the tree at left 10
  // the width becomes 386, so the right edge lies at 396.
  m_tree.MoveWindow(rect.left, rect.top, cx - rect.left - kTreeMargin, cy - rect.top - kTreeMargin);
}

void CChartSetDlg::OnDestroy() {
  // The control does not own its image list, so it is detached while both still exist.
  m_tree.SetImageList(nullptr, TVSIL_NORMAL);
  CComDialogBase::OnDestroy();
}
