/*
 * Keeps two views of the linked screens in step: m_arrLinks, the codes the caller gets back, and
 * the flat link tree, which shows names. An item's place in the list is not stored; FindInList
 * works it out by turning codes into names through the menu manager and comparing them with the
 * item's text. The button handlers use that place to change list and tree together. The
 * application and the list must be set before the dialog opens, since OnInitDialog fills both
 * trees from them.
 */
#include "LinkFormDlg.h"

#include "ThessalDialog/MenuTrees.h"
#include "Memory/MemoryImpl.h"
#include "api/Application.h"
#include "api/MenuManager.h"

using thessal::NextPreOrder;

int CLinkFormDlg::SetValuePtr(const char* name, void* value) {
  const CString key(name ? name : "");
  if (key == "Application") m_pApplication = static_cast<IApplication*>(value);
  else if (key == "Array" && value) m_arrLinks.Copy(*static_cast<const CStringArray*>(value));
  return 1;
}

// Hands out the address of the dialog's own list, whatever the name, so the pointer is good only
// while the dialog object lives.
int CLinkFormDlg::GetValuePtr(const char*, void*& value) {
  value = &m_arrLinks;
  return 1;
}

BOOL CLinkFormDlg::OnInitDialog() {
  CComDialogBase::OnInitDialog();
  m_menuTree.SubclassDlgItem(IDC_MENU_TREE, this);
  m_linkTree.SubclassDlgItem(IDC_LINK_TREE, this);
  thessal::MakeTreeImages(m_images);
  if (m_images.GetSafeHandle()) {
    m_menuTree.SetImageList(&m_images, TVSIL_NORMAL);
    m_linkTree.SetImageList(&m_images, TVSIL_NORMAL);
  }
  m_pMenuManager = m_pApplication ? m_pApplication->GetMenuManager() : nullptr;
  if (m_pMenuManager) m_pMenuManager->FillTree(&m_menuTree, 1);
  // Has to come after the menu manager is set and before the loop: InsertLink hangs screens under
  // m_hRoot, and FindMenuItem finds nothing without the manager.
  m_hRoot = m_linkTree.InsertItem(CMemoryImpl::I18N("Linked Screen"), MENU_IMAGE_FOLDER, MENU_IMAGE_FOLDER);
  // A code the menu no longer has stays in the list without a tree item.
  for (INT_PTR i = 0; i < m_arrLinks.GetSize(); ++i)
    if (IMenuItemData* item = FindMenuItem(m_arrLinks[i])) InsertLink(item, TVI_LAST);
  m_linkTree.Expand(m_hRoot, TVE_EXPAND);
  LoadI18NResource("CLinkFormDlg");
  return TRUE;
}

BOOL CLinkFormDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  using Handler = void (CLinkFormDlg::*)();
  static const struct {
    UINT id;
    Handler handler;
  } kButtons[] = {{IDC_FIND, &CLinkFormDlg::OnFind},
                  {IDC_ADD, &CLinkFormDlg::OnAdd},
                  {IDC_UP, &CLinkFormDlg::OnUp},
                  {IDC_DOWN, &CLinkFormDlg::OnDown},
                  {IDC_DELETE, &CLinkFormDlg::OnDelete}};
  if (HIWORD(wParam) == BN_CLICKED)
    for (const auto& button : kButtons)
      if (button.id == LOWORD(wParam)) {
        (this->*button.handler)();
        return TRUE;
      }
  return CComDialogBase::OnCommand(wParam, lParam);
}

BOOL CLinkFormDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == IDC_MENU_TREE && header->code == NM_DBLCLK) {
    HTREEITEM selected = m_menuTree.GetSelectedItem();
    auto* item = selected ? reinterpret_cast<IMenuItemData*>(m_menuTree.GetItemData(selected)) : nullptr;
    // A double click on a folder without a code is ignored here, so opening it does not bring up
    // OnAdd's "Can not add folder" box.
    if (item && !item->GetTrCode().IsEmpty()) OnAdd();
  }
  return CComDialogBase::OnNotify(wParam, lParam, result);
}

// Names that hold the search text anywhere match, from the item after the selection on; no
// wrap-around.
void CLinkFormDlg::OnFind() {
  GetDlgItemText(IDC_SEARCH, m_strSearch);
  HTREEITEM selected = m_menuTree.GetSelectedItem();
  HTREEITEM start = selected ? NextPreOrder(m_menuTree, selected) : nullptr;
  // Reached with nothing selected or with the last item selected; the search then begins at the
  // top.
  if (!start) start = m_menuTree.GetRootItem();
  for (HTREEITEM item = start; item; item = NextPreOrder(m_menuTree, item)) {
    if (m_menuTree.GetItemText(item).Find(m_strSearch) < 0) continue;
    m_menuTree.SelectItem(item);
    m_menuTree.EnsureVisible(item);
    return;
  }
}

void CLinkFormDlg::OnAdd() {
  HTREEITEM selected = m_menuTree.GetSelectedItem();
  auto* item = selected ? reinterpret_cast<IMenuItemData*>(m_menuTree.GetItemData(selected)) : nullptr;
  if (!item) return;
  if (item->GetTrCode().IsEmpty() || item->GetChildren().GetSize() > 0) {
    MessageBox(CMemoryImpl::I18N("Can not add folder"));
    return;
  }
  // The whole list is searched, not only from the selected screen on, so no screen is added twice.
  if (FindName(m_hRoot, item->GetName())) {
    MessageBox(CMemoryImpl::I18N("Already added screen"));
    return;
  }
  // With nothing or only the root selected, the screen goes to the end of both tree and list.
  HTREEITEM target = SelectedLink();
  if (!target) {
    InsertLink(item, TVI_LAST);
    m_arrLinks.Add(item->GetTrCode());
    m_linkTree.Expand(m_hRoot, TVE_EXPAND);
    return;
  }
  // The code goes right after the target's in the list, so list and tree keep one order.
  const int position = FindInList(target);
  InsertLink(item, target);
  // With codes A, B, C and B selected, position is 1 and the new code goes in at 2: A, B, new, C.
  m_arrLinks.InsertAt(position >= 0 ? position + 1 : m_arrLinks.GetSize(), item->GetTrCode());
  m_linkTree.Expand(target, TVE_EXPAND);
}

void CLinkFormDlg::OnUp() {
  HTREEITEM selected = SelectedLink();
  const int position = selected ? FindInList(selected) : -1;
  if (position <= 0) return;
  // A copy, not a reference: RemoveAt takes the element away before it is inserted again.
  const CString code = m_arrLinks[position];
  m_arrLinks.RemoveAt(position);
  // With A, B, C and C selected, position is 2; removal leaves A, B and inserting at 1 gives A, C,
  // B.
  m_arrLinks.InsertAt(position - 1, code);
  HTREEITEM previous = m_linkTree.GetPrevSiblingItem(selected);
  // The code that was passed may be one without a tree item, so the selected screen can already be
  // first in the tree; then only the list changes.
  if (!previous) return;
  HTREEITEM before = m_linkTree.GetPrevSiblingItem(previous);
  // The tree item goes behind the one before its predecessor, or to the first place when there is
  // none. MoveLink makes a new item, so the selection has to be set again.
  m_linkTree.SelectItem(MoveLink(selected, before ? before : TVI_FIRST));
}

void CLinkFormDlg::OnDown() {
  HTREEITEM selected = SelectedLink();
  const int position = selected ? FindInList(selected) : -1;
  if (position < 0 || position >= m_arrLinks.GetSize() - 1) return;
  const CString code = m_arrLinks[position];
  m_arrLinks.RemoveAt(position);
  // After the removal the following codes have moved down by one, so position + 1 is just behind
  // the old neighbour: A, B, C with A selected becomes B, A, C.
  m_arrLinks.InsertAt(position + 1, code);
  HTREEITEM next = m_linkTree.GetNextSiblingItem(selected);
  if (!next) return;
  m_linkTree.SelectItem(MoveLink(selected, next));
}

void CLinkFormDlg::OnDelete() {
  HTREEITEM selected = SelectedLink();
  // Looked up before the item is deleted, because FindInList reads the item's text.
  const int position = selected ? FindInList(selected) : -1;
  if (position < 0) return;
  m_linkTree.DeleteItem(selected);
  m_arrLinks.RemoveAt(position);
}

IMenuItemData* CLinkFormDlg::FindMenuItem(const CString& trCode) {
  return m_pMenuManager ? m_pMenuManager->FindItem(trCode, 0) : nullptr;
}

// Codes the menu does not know are passed over but still count as positions. If two listed codes
// have the same name, the first one is returned.
int CLinkFormDlg::FindInList(HTREEITEM item) {
  const CString name = m_linkTree.GetItemText(item);
  for (INT_PTR i = 0; i < m_arrLinks.GetSize(); ++i) {
    IMenuItemData* menuItem = FindMenuItem(m_arrLinks[i]);
    if (menuItem && menuItem->GetName() == name) return static_cast<int>(i);
  }
  return -1;
}

// The search includes `from` itself but skips the root, whose heading is not a screen; OnAdd
// passes the root to cover the whole tree.
HTREEITEM CLinkFormDlg::FindName(HTREEITEM from, const CString& name) {
  for (HTREEITEM item = from; item; item = NextPreOrder(m_linkTree, item))
    if (item != m_hRoot && m_linkTree.GetItemText(item) == name) return item;
  return nullptr;
}

HTREEITEM CLinkFormDlg::InsertLink(IMenuItemData* item, HTREEITEM after) {
  return m_linkTree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, item->GetName(),
                               MENU_IMAGE_SCREEN, MENU_IMAGE_SCREEN, 0, 0, reinterpret_cast<LPARAM>(item), m_hRoot,
                               after);
}

// Text and data are read before the deletion, after which the old handle is no longer valid;
// callers must go on with the returned one. `after` must not be the moved item itself.
HTREEITEM CLinkFormDlg::MoveLink(HTREEITEM item, HTREEITEM after) {
  auto* menuItem = reinterpret_cast<IMenuItemData*>(m_linkTree.GetItemData(item));
  const CString text = m_linkTree.GetItemText(item);
  m_linkTree.DeleteItem(item);
  return m_linkTree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text, MENU_IMAGE_SCREEN,
                               MENU_IMAGE_SCREEN, 0, 0, reinterpret_cast<LPARAM>(menuItem), m_hRoot, after);
}

// Gives null for the root as well, which keeps the heading from being moved or deleted.
HTREEITEM CLinkFormDlg::SelectedLink() {
  HTREEITEM selected = m_linkTree.GetSelectedItem();
  return selected == m_hRoot ? nullptr : selected;
}
