/*
 * Runs the parts that the two-tree pages share and leaves the rest to the derived class through
 * FillUserTree, OnButton and OnDropItem. The caller sets the application and the optional screen
 * name first, because OnInitDialog reads both. A drag starts in BeginDrag, which selects the
 * dragged item; the drop target on the right tree then calls the OnDrag methods and OnDrop, which
 * takes the screen from that selection and not from the dragged data.
 */
#include "MenuTreePage.h"

#include "Memory/MemoryImpl.h"
#include "ThessalDialog/MenuTrees.h"
#include "api/Application.h"
#include "api/MenuManager.h"

CMenuTreePage::CMenuTreePage(UINT templateId, CWnd* parent, const char* i18nName)
    : CComDialogBase(templateId, parent), m_i18nName(i18nName) {}

// The name is ignored: whatever pointer comes in is taken as the application.
int CMenuTreePage::SetValuePtr(const char*, void* value) {
  m_pApplication = static_cast<IApplication*>(value);
  return 1;
}

int CMenuTreePage::SetValueString(const char* name, const char* value) {
  if (CString(name ? name : "") == "Name") m_strName = value ? value : "";
  return 1;
}

int CMenuTreePage::GetValueString(const char* name, CString& value) {
  return thessal::UnsavedAnswer(name, m_bUnsaved, value);
}

BOOL CMenuTreePage::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  m_menuTree.SubclassDlgItem(IDC_MENU_TREE, this);
  m_userTree.SubclassDlgItem(IDC_USER_TREE, this);
  thessal::MakeTreeImages(m_images);
  if (m_images.GetSafeHandle()) {
    m_menuTree.SetImageList(&m_images, TVSIL_NORMAL);
    m_userTree.SetImageList(&m_images, TVSIL_NORMAL);
  }
  // Needs the right tree attached to its window, so it follows the subclassing; the page itself
  // receives the drag calls.
  m_dropTarget.Initialize(&m_userTree, this);
  m_pMenuManager = m_pApplication ? m_pApplication->GetMenuManager() : nullptr;
  if (m_pMenuManager) m_pMenuManager->FillTree(&m_menuTree, 1);
  // Called once the application and the menu manager are set, so a derived page can use both here;
  // either may be null.
  FillUserTree();
  LoadI18NResource(m_i18nName);
  // The name must equal an item's text exactly; without a match the selection is left alone.
  if (!m_strName.IsEmpty())
    if (HTREEITEM named = thessal::FindItemByText(m_menuTree, nullptr, m_strName)) {
      m_menuTree.SelectItem(named);
      m_menuTree.EnsureVisible(named);
    }
  return TRUE;
}

BOOL CMenuTreePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // OK and Cancel stay with the base class; otherwise they would end up in OnButton as if they
  // were buttons of the page.
  if (HIWORD(wParam) != BN_CLICKED || id == IDOK || id == IDCANCEL) return CComDialogBase::OnCommand(wParam, lParam);
  if (id == IDC_FIND) OnFind();
  else OnButton(id);
  return TRUE;
}

BOOL CMenuTreePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == IDC_MENU_TREE && header->code == TVN_BEGINDRAG)
    BeginDrag(reinterpret_cast<const NMTREEVIEW*>(lParam));
  return CComDialogBase::OnNotify(wParam, lParam, result);
}

void CMenuTreePage::Say(const char* text) { MessageBox(CMemoryImpl::I18N(text)); }

IMenuItemData* CMenuTreePage::SelectedMenuItem() const {
  return thessal::MenuItemOf(m_menuTree, m_menuTree.GetSelectedItem());
}

// From the item after the selection (the first item when nothing or the last one is selected)
// to the end, without wrapping round: the first name that holds the text.
void CMenuTreePage::OnFind() {
  CString search;
  GetDlgItemText(IDC_SEARCH, search);
  HTREEITEM selected = m_menuTree.GetSelectedItem();
  HTREEITEM start = selected ? thessal::NextPreOrder(m_menuTree, selected) : nullptr;
  if (!start) start = m_menuTree.GetRootItem();
  for (HTREEITEM item = start; item; item = thessal::NextPreOrder(m_menuTree, item)) {
    if (m_menuTree.GetItemText(item).Find(search) < 0) continue;
    m_menuTree.SelectItem(item);
    m_menuTree.EnsureVisible(item);
    return;
  }
}

void CMenuTreePage::BeginDrag(const NMTREEVIEW* info) {
  HTREEITEM item = info->itemNew.hItem;
  if (!item) return;
  // The drop depends on this: OnDrop asks SelectedMenuItem for the screen being dragged.
  m_menuTree.SelectItem(item);
  CPoint start = info->ptDrag;
  // The notification gives the point relative to the tree, while the drag is started with screen
  // coordinates.
  m_menuTree.ClientToScreen(&start);
  CDropSource source;
  source.DoDragDrop(m_menuTree.GetItemText(item), nullptr, start, DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

DROPEFFECT CMenuTreePage::OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
  return OnDragOver(window, data, keyState, point);
}

DROPEFFECT CMenuTreePage::OnDragOver(CWnd*, COleDataObject*, DWORD keyState, CPoint point) {
  CRect client;
  m_userTree.GetClientRect(&client);
  // Each call scrolls by one line at most in each direction. In a tree 200 pixels high, y below 10
  // scrolls up and y above 190 scrolls down.
  if (point.y < client.top + kScrollMargin) m_userTree.SendMessage(WM_VSCROLL, SB_LINEUP);
  else if (point.y > client.bottom - kScrollMargin) m_userTree.SendMessage(WM_VSCROLL, SB_LINEDOWN);
  if (point.x < client.left + kScrollMargin) m_userTree.SendMessage(WM_HSCROLL, SB_LINELEFT);
  else if (point.x > client.right - kScrollMargin) m_userTree.SendMessage(WM_HSCROLL, SB_LINERIGHT);
  // Over empty space the last highlight stays, and OnDrop can fall back on it.
  if (HTREEITEM item = m_userTree.HitTest(point)) {
    m_userTree.Expand(item, TVE_EXPAND);
    m_userTree.SelectDropTarget(item);
  }
  // Shift only changes the effect reported for the drag; OnDrop does not look at the keys.
  return (keyState & MK_SHIFT) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

void CMenuTreePage::OnDragLeave(CWnd*) { m_userTree.SelectDropTarget(nullptr); }

// The item under the pointer takes the drop; a drop with no move over the tree before it has
// highlighted nothing yet.
BOOL CMenuTreePage::OnDrop(CWnd*, COleDataObject*, DWORD, CPoint point) {
  HTREEITEM target = m_userTree.HitTest(point);
  if (!target) target = m_userTree.GetDropHilightItem();
  IMenuItemData* source = SelectedMenuItem();
  // The target may still be null here, so OnDropItem has to cope with that.
  if (source) OnDropItem(source, target);
  // A drop is not followed by OnDragLeave, so the highlight is cleared here, after it has served
  // as the fallback target.
  m_userTree.SelectDropTarget(nullptr);
  // TRUE means a screen was selected, even if OnDropItem turned it down.
  return source != nullptr;
}
