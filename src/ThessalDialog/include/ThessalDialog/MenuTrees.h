// What the dialogs with menu trees share: the walk every search takes through a tree, the theme's
// tree pictures, the first item whose text or TR code matches, and Escape from a page.
#pragma once

#include "platform/imagelist.h"
#include "platform/treeview.h"

class IMenuItemData;

namespace thessal {

// Pre-order: the first child, else the next sibling, else the next sibling of the nearest
// ancestor that has one; null after the last item.
HTREEITEM NextPreOrder(const CTreeCtrl& tree, HTREEITEM item);
// The theme's tree pictures (image list 0) as tree views draw from them.
void MakeTreeImages(CImageList& images);
// From `from` on (the first item when null): the first item whose text equals `name`.
HTREEITEM FindItemByText(const CTreeCtrl& tree, HTREEITEM from, const CString& name);
// The first item of a menu tree (item data IMenuItemData*) whose TR code is `trCode`.
HTREEITEM FindMenuItemByCode(const CTreeCtrl& tree, const CString& trCode);
// The menu item of a menu tree's item, or null.
IMenuItemData* MenuItemOf(const CTreeCtrl& tree, HTREEITEM item);
// A page inside another dialog: Escape in it closes the dialog around it.
void PassEscapeOn(CWnd* page);
// A page's answer to GetValueString(kUnsaved, ...): non-zero when its file could not be written
// as the page closed.
inline constexpr char kUnsaved[] = "Unsaved";
int UnsavedAnswer(const char* name, bool unsaved, CString& value);

}  // namespace thessal
