/*
 * Edits and deletes the chart's property objects through a tree. An item whose data holds a
 * CPropertyObject pointer stands for an object; below it come items naming its properties, and
 * below those their values, so an edit starts at a value and climbs two levels to its object.
 * Plain values use the tree's label edit, colours a combo laid over the item, and edges a modal
 * dialog. After a deletion the tree is compared with the objects still reachable from the chart,
 * because leftover items would hold pointers to objects that are gone.
 */
#include "PropertyTreeCtrl.h"

#include <unordered_set>

#include "AxisVisibilityDlg.h"
#include "LayoutMgr.h"
#include "PropertyObject.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "graphs/GraphBase.h"
#include "platform/combobox.h"
#include "platform/messagebox.h"

namespace {

// The combo opens over the value this wide, with room below for its list.
constexpr int kComboWidth = 170;
constexpr int kComboListHeight = 250;
constexpr int kComboDroppedWidth = 180;

void CollectObjects(CPropertyObject* object, std::unordered_set<const CPropertyObject*>& live) {
  // A failed insert means the object was already visited, which ends the recursion when objects
  // are shared or refer back to each other.
  if (!object || !live.insert(object).second) return;
  for (int i = 0; i < object->GetPropertyCount(); ++i) {
    CPropertyNode* node = object->GetPropertyAt(i);
    if (node->m_nKind == PROP_OBJECT) CollectObjects(node->m_pChild, live);
  }
}

}  // namespace

CPropertyObject* CPropertyTreeCtrl::GetItemObject(HTREEITEM item) const {
  // Zero item data marks a property name or a value, so null here tells those items from objects.
  return item ? reinterpret_cast<CPropertyObject*>(GetItemData(item)) : nullptr;
}

// Accepts only a value item: the item itself must carry no object, its parent's text must name a
// property, and its grandparent must be the owning object. Names that lead to a child object are
// turned away by the PROP_OBJECT test. `owner` is written on success only, so callers check the
// result before using it.
CPropertyNode* CPropertyTreeCtrl::FindEditableNode(HTREEITEM item, CPropertyObject** owner) const {
  if (!item || GetItemObject(item)) return nullptr;
  HTREEITEM property = GetParentItem(item);
  HTREEITEM objectItem = property ? GetParentItem(property) : nullptr;
  CPropertyObject* object = GetItemObject(objectItem);
  if (!object) return nullptr;
  const CString name = GetItemText(property);
  if (name.IsEmpty()) return nullptr;
  CPropertyNode* node = object->FindPathQuiet(name);
  if (!node || node->m_nKind == PROP_OBJECT) return nullptr;
  if (owner) *owner = object;
  return node;
}

void CPropertyTreeCtrl::RefreshChart() {
  if (m_pChart) m_pChart->InvalidateRect(m_pChart->GetRect());
}

BOOL CPropertyTreeCtrl::ApplyValue(const CString& value) {
  // The target is whatever item is selected now, so the selection has to stay on the edited value
  // until the combo or the picker hands over its result.
  HTREEITEM item = GetSelectedItem();
  CPropertyObject* object = nullptr;
  if (!FindEditableNode(item, &object)) return FALSE;
  SetItemText(item, value);
  object->ModifyProperty(GetItemText(GetParentItem(item)), value);
  RefreshChart();
  return TRUE;
}

// ---- editing ----

BOOL CPropertyTreeCtrl::OnBeginLabelEdit(const NMTVDISPINFO* info) {
  HTREEITEM item = info->item.hItem;
  // TRUE becomes the notification's result and cancels the tree's own label edit. Colours and
  // edges return it as well, after starting their own editors; only a plain value gets FALSE and
  // the built-in edit box.
  if (ItemHasChildren(item)) return TRUE;
  CPropertyNode* node = FindEditableNode(item);
  if (!node) return TRUE;
  if (node->m_nKind == PROP_COLOR) {
    BeginColorEdit(item);
    return TRUE;
  }
  if (node->m_nKind == PROP_EDGES) {
    BeginAxisVisibilityEdit(item);
    return TRUE;
  }
  return FALSE;
}

void CPropertyTreeCtrl::BeginColorEdit(HTREEITEM item) {
  CRect rect;
  GetItemRect(item, &rect, TRUE);
  rect.right = rect.left + kComboWidth;
  // The height of a drop-down combo includes its open list, so the rectangle reaches far below the
  // item.
  rect.bottom += kComboListHeight;
  // The combo is created at the first colour edit and afterwards only moved and shown again.
  if (!m_cbColor.GetSafeHwnd()) {
    const DWORD style =
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    if (!m_cbColor.Create(style, rect, this, kColorComboId)) return;
    m_cbColor.SetFont(GetFont());
    m_cbColor.SetDroppedWidth(kComboDroppedWidth);
  } else {
    m_cbColor.MoveWindow(&rect);
    m_cbColor.ShowWindow(SW_SHOW);
  }
  m_cbColor.SetSelectedColor(GetItemText(item));
  m_cbColor.ShowDropDown(TRUE);
  // The combo must own the focus, because losing it is the signal that applies the colour and
  // hides the combo.
  m_cbColor.SetFocus();
}

void CPropertyTreeCtrl::OnColorComboKillFocus() {
  // Runs on each loss of focus, whatever caused it; there is no separate path here that abandons
  // the edit.
  ApplyValue(m_cbColor.GetSelectedColor());
  m_cbColor.ShowWindow(SW_HIDE);
  Invalidate(TRUE);
}

void CPropertyTreeCtrl::BeginAxisVisibilityEdit(HTREEITEM item) {
  CAxisVisibilityDlg picker;
  picker.SetValue(GetItemText(item));
  const INT_PTR answer = picker.DoModal();
  // The picker has no owner to hand the focus back to.
  SetFocus();
  if (answer == IDOK) ApplyValue(picker.GetValue());
}

void CPropertyTreeCtrl::OnEndLabelEdit(const NMTVDISPINFO* info) {
  // A null text means that the user cancelled the label edit.
  if (!info->item.pszText) return;
  HTREEITEM item = info->item.hItem;
  HTREEITEM property = GetParentItem(item);
  CPropertyObject* object = GetItemObject(property ? GetParentItem(property) : nullptr);
  if (!object) return;
  const CString text = info->item.pszText;
  const CString name = GetItemText(property);
  // Kept for the rollback below, since the new text goes into the tree before the property has
  // accepted it.
  const CString before = GetItemText(item);
  SetItemText(item, text);
  int taken = 0;
  // The chart itself is no chart object: its rectangle is only a property.
  auto* shape = dynamic_cast<CShObject*>(object);
  if (name == "RECT" && shape) {
    taken = shape->SetPropA("RECT", text);
    // The layout rescales from the original rectangle: keep the new one there too.
    const CRect now = shape->GetRect();
    // Uses the rectangle read back from the shape rather than the typed text, so both rectangles
    // agree even if the text was refused.
    shape->SetOrgRect(now.left, now.top, now.right, now.bottom);
  } else {
    taken = object->SetPropA(name, text);
  }
  // A property that refused the text keeps its value, and the tree shows that value again.
  if (!taken) SetItemText(item, before);
  if (name == "DEFDATA") {
    HTREEITEM objectItem = GetParentItem(property);
    // The sheet is expected one object level above the owner of DEFDATA; under any other parent
    // the cast gives null and nothing is loaded.
    if (auto* sheet = dynamic_cast<CSheet*>(GetItemObject(GetParentItem(objectItem)))) sheet->LoadDefData();
  }
  RefreshChart();
}

// ---- deleting ----

bool CPropertyTreeCtrl::DeleteChartObject(HTREEITEM item, CPropertyObject* object) {
  // The container that performs the deletion is found through the tree, by the object's name. The
  // parent item is the sheet for panes, requests and scroll bars, and the layout manager for
  // scaling bars. True means the deletion was passed on, not that the object is gone, which is why
  // the caller checks the tree afterwards.
  HTREEITEM parent = GetParentItem(item);
  CPropertyObject* parentObject = GetItemObject(parent);
  auto* parentSheet = dynamic_cast<CSheet*>(parentObject);
  const CString& name = object->GetName();
  if (name == "SHEET") {
    auto* sheet = dynamic_cast<CSheet*>(object);
    return sheet && m_pChart && m_pChart->DeleteSheet(sheet);
  }
  if (name == "SUBFRAME") {
    auto* frame = dynamic_cast<CSubFrame*>(object);
    if (!parentSheet || !frame) return false;
    if (parentSheet->ProcessCloseFrame(frame)) return true;
    ::MessageBox(m_hWnd, "can not delete SUBFRAME.", nullptr, MB_OK);
    return false;
  }
  if (name == "GRAPH") {
    // A graph hangs below its pane, so the sheet is two levels up.
    auto* sheet = dynamic_cast<CSheet*>(GetItemObject(parent ? GetParentItem(parent) : nullptr));
    auto* graph = dynamic_cast<CGraphBase*>(object);
    if (!sheet || !graph) return false;
    sheet->ProcessDeleteGraph(graph);
    return true;
  }
  if (name == "REQUEST" && parentSheet) {
    parentSheet->DeleteRequest(object->GetIdx());
    return true;
  }
  if (name == "SCROLLBAREX" && parentSheet) {
    parentSheet->DeleteScrollBar(object->GetIdx());
    return true;
  }
  if (name == "SCALINGBAR") {
    auto* layout = dynamic_cast<CLayoutMgr*>(parentObject);
    if (!layout) return false;
    layout->DeleteBar(object->GetIdx());
    return true;
  }
  return false;
}

void CPropertyTreeCtrl::DeleteChartItem(HTREEITEM item) {
  if (!item) return;
  CPropertyObject* object = GetItemObject(item);
  if (!object) {
    // Only a value is cleared: a property's name or a command stays as it is.
    CPropertyObject* owner = nullptr;
    if (!FindEditableNode(item, &owner)) return;
    SetItemText(item, "");
    owner->SetPropA(GetItemText(GetParentItem(item)), CString());
    return;
  }
  const CString prompt = object->GetName() + "will be deleted";
  if (::MessageBox(m_hWnd, prompt, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // From here on `object` may no longer exist, so it is not used again.
  if (!DeleteChartObject(item, object)) return;
  // The chart may still refuse (its disable flags); only what is really gone leaves the tree,
  // together with the items of objects that went with it (a pane's graphs, say).
  if (!DropStaleItems()) return;
  // Sends the chart its own unchanged size, so that it goes through its size handling again with
  // the objects that remain.
  if (m_pChart && m_pChart->GetSafeHwnd())
    m_pChart->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(m_pChart->GetWidth(), m_pChart->GetHeight()));
  RefreshChart();
}

bool CPropertyTreeCtrl::DropStaleItems() {
  if (!m_pChart) return false;
  std::unordered_set<const CPropertyObject*> live;
  // The set is collected after the deletion, and item pointers are only compared with its
  // addresses, so a stale pointer is never followed.
  CollectObjects(static_cast<CPropertyObject*>(m_pChart), live);
  return DropStaleItems(GetRootItem(), live);
}

bool CPropertyTreeCtrl::DropStaleItems(HTREEITEM first, const std::unordered_set<const CPropertyObject*>& live) {
  bool dropped = false;
  for (HTREEITEM item = first; item;) {
    // Read before DeleteItem, after which the item can no longer lead to its sibling. Deleting an
    // item takes its whole subtree along, so only items that stay are searched further down.
    HTREEITEM next = GetNextSiblingItem(item);
    CPropertyObject* object = GetItemObject(item);
    if (object && !live.count(object)) {
      DeleteItem(item);
      dropped = true;
    } else if (DropStaleItems(GetChildItem(item), live)) {
      dropped = true;
    }
    item = next;
  }
  return dropped;
}

// ---- messages ----

void CPropertyTreeCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  HTREEITEM selected = GetSelectedItem();
  // EditLabel raises TVN_BEGINLABELEDIT, so Enter reaches the same choice between label, combo and
  // picker as a click on the label.
  if (ch == VK_RETURN && FindEditableNode(selected))
    EditLabel(selected);
  else if (ch == VK_DELETE)
    DeleteChartItem(selected);
  CTreeCtrl::OnKeyDown(ch, repeat, flags);
}

BOOL CPropertyTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_NOTIFY) return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code == TVN_BEGINLABELEDIT) {
    const BOOL refuse = OnBeginLabelEdit(reinterpret_cast<const NMTVDISPINFO*>(lParam));
    // The tree control reads this result: TRUE stops the label edit, FALSE lets it start.
    if (result) *result = refuse;
    return TRUE;
  }
  if (header->code == TVN_ENDLABELEDIT) {
    OnEndLabelEdit(reinterpret_cast<const NMTVDISPINFO*>(lParam));
    if (result) *result = FALSE;  // the label is already set
    return TRUE;
  }
  return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}

BOOL CPropertyTreeCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kColorComboId && HIWORD(wParam) == CBN_KILLFOCUS) {
    OnColorComboKillFocus();
    return TRUE;
  }
  // A colour taken from the open list (Enter or a click on it) ends the edit: the focus comes
  // back to the tree, and the combo's losing it applies the colour.
  if (LOWORD(wParam) == kColorComboId && HIWORD(wParam) == CBN_SELENDOK) {
    SetFocus();
    return TRUE;
  }
  return CTreeCtrl::OnCommand(wParam, lParam);
}
