/*
 * Helpers shared by the dialogs that show the system menu as a tree. The searches walk a tree with
 * NextPreOrder and return the first match, or null at the end; MenuItemOf reads the menu item kept
 * as an item's data.
 */
#include "ThessalDialog/MenuTrees.h"

#include <cstring>

#include "ImageListRes.h"
#include "api/MenuManager.h"

namespace thessal {

// Goes to the first child, else climbs until a level has a next sibling. Where A holds A1 and A2
// and is followed by B, A2 leads up to A and on to B.
HTREEITEM NextPreOrder(const CTreeCtrl& tree, HTREEITEM item) {
  if (HTREEITEM child = tree.GetChildItem(item)) return child;
  for (HTREEITEM at = item; at; at = tree.GetParentItem(at))
    if (HTREEITEM next = tree.GetNextSiblingItem(at)) return next;
  return nullptr;
}

void MakeTreeImages(CImageList& images) {
  CImageListRes source;
  source.FromID(0);
  // On this return the list stays without a handle, which callers test before giving it to a tree.
  if (source.IsEmpty() || !source.GetPicture().GetBitmap()) return;
  const CSize size = source.GetImageSize();
  if (!images.Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, source.GetImageCount(), source.GetGrow())) return;
  images.Add(source.GetPicture().GetBitmap(), source.GetMaskColor());
}

HTREEITEM FindItemByText(const CTreeCtrl& tree, HTREEITEM from, const CString& name) {
  for (HTREEITEM item = from ? from : tree.GetRootItem(); item; item = NextPreOrder(tree, item))
    if (tree.GetItemText(item) == name) return item;
  return nullptr;
}

// Only for trees whose item data is a menu item pointer; the hot key page's right tree holds key
// codes instead.
IMenuItemData* MenuItemOf(const CTreeCtrl& tree, HTREEITEM item) {
  return item ? reinterpret_cast<IMenuItemData*>(tree.GetItemData(item)) : nullptr;
}

HTREEITEM FindMenuItemByCode(const CTreeCtrl& tree, const CString& trCode) {
  for (HTREEITEM item = tree.GetRootItem(); item; item = NextPreOrder(tree, item))
    if (IMenuItemData* menuItem = MenuItemOf(tree, item); menuItem && menuItem->GetTrCode() == trCode) return item;
  return nullptr;
}

void PassEscapeOn(CWnd* page) {
  if (CWnd* dialog = page ? page->GetParent() : nullptr) dialog->SendMessage(WM_COMMAND, IDCANCEL);
}

int UnsavedAnswer(const char* name, bool unsaved, CString& value) {
  // The answer is the return value; the text is emptied in every case.
  value.Empty();
  return unsaved && name && std::strcmp(name, kUnsaved) == 0 ? 1 : 0;
}

}  // namespace thessal
