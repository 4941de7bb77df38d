// The lists shown in tree controls: the menu, the user menu and the hot keys.
#include "HotKeys.h"
#include "Memory/MemoryImpl.h"
#include "MenuManager.h"
#include "UserMenu.h"
#include "platform/treeview.h"

namespace {

HTREEITEM Insert(CTreeCtrl& tree, HTREEITEM parent, const CString& text, int image, const void* data) {
  TVINSERTSTRUCT insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<LPSTR>(text.c_str());
  insert.item.iImage = insert.item.iSelectedImage = image;
  insert.item.lParam = reinterpret_cast<LPARAM>(data);
  return tree.InsertItem(&insert);
}

int InsertMenuEntries(CTreeCtrl& tree, HTREEITEM parent, const CMenuItem& folder, bool all) {
  int count = 0;
  for (const auto& entry : folder.GetEntries()) {
    if (entry->IsSeparator() || (!all && !entry->IsDisplayed())) continue;
    const int image = entry->IsFolder() ? MENU_IMAGE_FOLDER : MENU_IMAGE_SCREEN;
    HTREEITEM item = Insert(tree, parent, entry->GetName(), image, static_cast<IMenuItemData*>(entry.get()));
    if (!item) continue;
    ++count;
    if (entry->IsFolder()) count += InsertMenuEntries(tree, item, *entry, all);
  }
  return count;
}

int InsertUserEntries(CTreeCtrl& tree, HTREEITEM parent, IUserMenuItem& group, int depth) {
  // Entries placed inside themselves would never end.
  if (depth > 64) return 0;
  int count = 0;
  CUserMenuItemList& children = group.GetChildren();
  for (INT_PTR i = 0; i < children.GetSize(); ++i) {
    IUserMenuItem* entry = children[i];
    const bool screen = entry->GetMenuItem() || !entry->GetTrCode().IsEmpty();
    HTREEITEM item = Insert(tree, parent, entry->GetName(), screen ? MENU_IMAGE_SCREEN : MENU_IMAGE_FOLDER, entry);
    if (!item) continue;
    ++count;
    if (!screen) count += InsertUserEntries(tree, item, *entry, depth + 1);
  }
  return count;
}

}  // namespace

int CMenuManager::FillTree(CTreeCtrl* tree, int flag) {
  if (!tree || !tree->GetSafeHwnd()) return 0;
  return InsertMenuEntries(*tree, TVI_ROOT, *m_root, flag != 0);
}

int CUserMenu::FillTree(CTreeCtrl* tree) {
  if (!tree || !tree->GetSafeHwnd()) return 0;
  HTREEITEM root = Insert(*tree, TVI_ROOT, CMemoryImpl::I18N(m_root->GetTitle()), MENU_IMAGE_FOLDER, m_root.get());
  if (!root) return 0;
  const int count = 1 + InsertUserEntries(*tree, root, *m_root, 0);
  tree->Expand(root, TVE_EXPAND);
  return count;
}

int CHotKeys::FillTree(CTreeCtrl* tree) {
  if (!tree || !tree->GetSafeHwnd()) return 0;
  HTREEITEM root = Insert(*tree, TVI_ROOT, CMemoryImpl::I18N("Hotkey"), MENU_IMAGE_FOLDER, nullptr);
  if (!root) return 0;
  int count = 1;
  for (int index = 0; index < KEY_COUNT; ++index) {
    const void* code = reinterpret_cast<const void*>(static_cast<ULONG_PTR>(KeyCode(index)));
    if (Insert(*tree, root, Label(index), MENU_IMAGE_SCREEN, code)) ++count;
  }
  tree->Expand(root, TVE_EXPAND);
  return count;
}
