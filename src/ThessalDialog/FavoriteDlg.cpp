/*
 * Keeps the user menu and the tree that shows it in step: adding, moving, deleting, grouping and
 * renaming each change the entries and the tree items together. Each tree item made here carries
 * its entry's pointer as item data, and EntryOf reads it back, so an entry must not go away while
 * its item stays in use. FillUserTree has to fetch the menu before a button can do anything, and
 * the page calls Save once, in OnDestroy.
 */
#include "FavoriteDlg.h"

#include "Memory/MemoryImpl.h"
#include "ThessalDialog/MenuTrees.h"
#include "PromptDialog.h"
#include "api/Application.h"
#include "api/MenuManager.h"

namespace {

// An entry counts as a screen when it has a code; a group has none, and null is not a screen
// either.
bool IsScreen(IUserMenuItem* entry) { return entry && !entry->GetTrCode().IsEmpty(); }

// Compares pointers, not codes. On -1 Insert appends at the end and Move gives up.
INT_PTR IndexIn(CUserMenuItemList& list, IUserMenuItem* entry) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i] == entry) return i;
  return -1;
}

}  // namespace

void CFavoriteDlg::FillUserTree() {
  m_pUserMenu = m_pApplication ? m_pApplication->GetUserMenu() : nullptr;
  if (m_pUserMenu) m_pUserMenu->FillTree(&m_userTree);
}

// The check here covers the handlers that call Modified, which uses m_pUserMenu without a test.
void CFavoriteDlg::OnButton(UINT id) {
  if (!m_pUserMenu) return;
  switch (id) {
    case IDC_ADD: OnAdd(); break;
    case IDC_UP: Move(true); break;
    case IDC_DOWN: Move(false); break;
    case IDC_DELETE: OnDelete(); break;
    case IDC_NEW_GROUP: OnNewGroup(); break;
    case IDC_RENAME: OnRename(); break;
    default: break;
  }
}

void CFavoriteDlg::OnDestroy() {
  // Save runs before the base class closes the page; a failure is noted in m_bUnsaved and the
  // closing goes on.
  if (m_pUserMenu && !m_pUserMenu->Save()) m_bUnsaved = true;
  CMenuTreePage::OnDestroy();
}

void CFavoriteDlg::Modified() { m_pUserMenu->SetModified(1); }

IUserMenuItem* CFavoriteDlg::EntryOf(HTREEITEM item) const {
  return item ? reinterpret_cast<IUserMenuItem*>(m_userTree.GetItemData(item)) : nullptr;
}

HTREEITEM CFavoriteDlg::InsertTreeItem(const CString& text, int image, IUserMenuItem* entry, HTREEITEM parent,
                                       HTREEITEM after) {
  return m_userTree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text, image, image, 0, 0,
                               reinterpret_cast<LPARAM>(entry), parent, after);
}

BOOL CFavoriteDlg::ShowAlreadyAdded(IMenuItemData* source, HTREEITEM from) {
  const CString code = source->GetTrCode();
  // Groups have empty codes too, so without this test a folder would match the first group; it is
  // left for Insert to refuse.
  if (code.IsEmpty()) return FALSE;
  for (HTREEITEM item = from; item; item = thessal::NextPreOrder(m_userTree, item)) {
    IUserMenuItem* entry = EntryOf(item);
    if (!entry || entry->GetTrCode() != code) continue;
    m_userTree.SelectItem(item);
    Say("Already added screen");
    return TRUE;
  }
  return FALSE;
}

void CFavoriteDlg::OnAdd() {
  Modified();
  HTREEITEM target = m_userTree.GetSelectedItem();
  if (!target) {
    Say("Select menu first");
    return;
  }
  IMenuItemData* source = SelectedMenuItem();
  if (!source || ShowAlreadyAdded(source, target)) return;
  Insert(source, target);
}

void CFavoriteDlg::OnDropItem(IMenuItemData* source, HTREEITEM target) {
  Modified();
  // A drop on empty space or on the root is turned away before the search for a duplicate.
  if (!target || target == m_userTree.GetRootItem()) {
    Say("Select folder first");
    return;
  }
  if (!ShowAlreadyAdded(source, target)) Insert(source, target);
}

void CFavoriteDlg::Insert(IMenuItemData* source, HTREEITEM target) {
  if (source->GetTrCode().IsEmpty() || source->GetChildren().GetSize() > 0) {
    Say("Can not add folder");
    return;
  }
  IUserMenuItem* targetEntry = EntryOf(target);
  if (!targetEntry) return;
  // A screen takes no entries itself, so the new one goes to the group that holds it.
  IUserMenuItem* parent = IsScreen(targetEntry) ? targetEntry->GetParent() : targetEntry;
  // A screen entry without a group above it cannot take a neighbour.
  if (!parent) return;
  IUserMenuItem* entry = m_pUserMenu->NewItem();
  entry->SetMenuItem(source);
  entry->SetTrCode(source->GetTrCode());
  entry->SetTitle(source->GetTitle());
  entry->SetParent(parent);
  CUserMenuItemList& children = parent->GetChildren();
  HTREEITEM item = nullptr;
  // Next to a screen the entry follows it, in the list as in the tree.
  if (IsScreen(targetEntry)) {
    // With children A, B, C and B as the target, at is 1 and the entry goes in at 2: A, B, new, C.
    // The tree item is put after B to match.
    const INT_PTR at = IndexIn(children, targetEntry);
    children.InsertAt(at >= 0 ? at + 1 : children.GetSize(), entry);
    item = InsertTreeItem(source->GetName(), MENU_IMAGE_SCREEN, entry, m_userTree.GetParentItem(target), target);
  } else {
    children.Add(entry);
    item = InsertTreeItem(source->GetName(), MENU_IMAGE_SCREEN, entry, target, TVI_LAST);
  }
  m_userTree.Expand(target, TVE_EXPAND);
  if (item) m_userTree.EnsureVisible(item);
}

// A screen changes places with its neighbour; the first (last) stays.
void CFavoriteDlg::Move(bool up) {
  Modified();
  HTREEITEM item = m_userTree.GetSelectedItem();
  IUserMenuItem* entry = EntryOf(item);
  // Groups do not move, though a screen may change places with a group beside it.
  if (!item || item == m_userTree.GetRootItem() || !IsScreen(entry) || !entry->GetParent()) return;
  CUserMenuItemList& children = entry->GetParent()->GetChildren();
  const INT_PTR at = IndexIn(children, entry);
  const INT_PTR other = up ? at - 1 : at + 1;
  HTREEITEM neighbour = up ? m_userTree.GetPrevSiblingItem(item) : m_userTree.GetNextSiblingItem(item);
  if (at < 0 || other < 0 || other >= children.GetSize() || !neighbour) return;
  children[at] = children[other];
  children[other] = entry;
  const CString text = m_userTree.GetItemText(item);
  HTREEITEM parent = m_userTree.GetParentItem(item);
  // Moving C up in A, B, C finds the neighbour B and inserts after A; moving B up finds nothing
  // before A, so TVI_FIRST is used. Moving down inserts after the neighbour.
  HTREEITEM after = up ? m_userTree.GetPrevSiblingItem(neighbour) : neighbour;
  // The moved screen is the item rebuilt, not its neighbour, which may be a group with a subtree.
  // Text and parent are read beforehand because the handle is dead after this.
  m_userTree.DeleteItem(item);
  HTREEITEM moved = InsertTreeItem(text, MENU_IMAGE_SCREEN, entry, parent, after ? after : TVI_FIRST);
  m_userTree.SelectItem(moved);
}

void CFavoriteDlg::OnDelete() {
  Modified();
  HTREEITEM item = m_userTree.GetSelectedItem();
  IUserMenuItem* entry = EntryOf(item);
  if (!item || item == m_userTree.GetRootItem() || !entry) return;
  // The entry pointer must not be used after this call; deleting the tree item then takes its
  // whole subtree along.
  m_pUserMenu->DeleteItem(entry);
  m_userTree.DeleteItem(item);
}

void CFavoriteDlg::OnNewGroup() {
  Modified();
  HTREEITEM selected = m_userTree.GetSelectedItem();
  IUserMenuItem* entry = EntryOf(selected);
  if (!selected || !entry) return;
  // With a screen selected the new group goes to the end of the group around it, not next to the
  // screen.
  IUserMenuItem* parent = IsScreen(entry) ? entry->GetParent() : entry;
  HTREEITEM parentItem = IsScreen(entry) ? m_userTree.GetParentItem(selected) : selected;
  if (!parent || !parentItem) return;
  IUserMenuItem* group = m_pUserMenu->NewItem();
  // No menu item and no code are set, which is what makes IsScreen treat the entry as a group.
  group->SetMenuItem(nullptr);
  group->SetTitle("New Group");
  group->SetParent(parent);
  parent->GetChildren().Add(group);
  HTREEITEM item = InsertTreeItem("New Group", MENU_IMAGE_FOLDER, group, parentItem, TVI_LAST);
  m_userTree.SelectItem(item);
}

// The prompt's text is taken however the prompt ends: after Cancel it is the old name.
void CFavoriteDlg::OnRename() {
  HTREEITEM item = m_userTree.GetSelectedItem();
  IUserMenuItem* entry = EntryOf(item);
  if (!item || !entry) {
    Say("Select folder first");
    return;
  }
  if (entry->IsFixed()) {
    Say("Can not change menu");
    return;
  }
  CPromptDialog prompt(this);
  prompt.SetValueString("OLDVALUE", m_userTree.GetItemText(item));
  prompt.SetValueString("Title", CMemoryImpl::I18N("New Name"));
  prompt.DoModalDlg();
  CString name;
  prompt.GetValueString("", name);
  m_userTree.SetItemText(item, name);
  entry->SetTitle(name);
}
