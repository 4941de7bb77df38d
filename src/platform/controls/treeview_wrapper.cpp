/*
 * Turns method calls into tree-view window messages. Arguments are packed into a message's
 * parameters or into a zeroed TVITEM, TVINSERTSTRUCT or TVHITTESTINFO, and the reply is unpacked
 * into plain values or wrapper objects. The mask in an item structure tells the control which
 * fields count, so the longer overloads fill them all and leave the choice to the mask. The short
 * InsertItem forms feed the long one, which ends in the overload taking a structure.
 */
#include <cstring>
#include <string>

#include "platform/edit.h"
#include "platform/imagelist.h"
#include "platform/treeview.h"

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_TREEVIEW, nullptr, style, rect, parent, id);
}

BOOL CTreeCtrl::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::CreateEx(exStyle, WC_TREEVIEW, nullptr, style | WS_CHILD, rect, parent, id);
}

// The item's handle goes in at the start of the rectangle, as the message expects it.
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  if (!rect) return FALSE;
  // Copies only the handle's bytes, 8 of the rectangle's 16 in a 64-bit build. On success the
  // control overwrites them with the coordinates.
  std::memcpy(rect, &item, sizeof(item));
  return Bool(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect));
}

CImageList* CTreeCtrl::GetImageList(int which) const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(Send(TVM_GETIMAGELIST, static_cast<WPARAM>(which))));
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int which) {
  // A null list is passed on as a null handle, which takes the current list away. The return value
  // is the list that was set before.
  LPARAM handle = reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr);
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(Send(TVM_SETIMAGELIST, static_cast<WPARAM>(which), handle)));
}

// Reads with a growing buffer until the whole text fits.
CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  for (int size = 256;; size *= 2) {
    std::string buffer(static_cast<size_t>(size), '\0');
    TVITEM tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer.data();
    tv.cchTextMax = size;
    if (!GetItem(&tv)) return CString();
    // A text that comes near the buffer's end may have been cut, so it counts as whole only with
    // more than 8 characters to spare. A text of 300 characters fails at 256 and is returned at
    // 512, being shorter than 504. At 1048576 the result is returned however full the buffer is,
    // which ends the loop.
    if (std::strlen(buffer.c_str()) < static_cast<size_t>(size - 8) || size >= (1 << 20)) return CString(buffer.c_str());
  }
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  TVITEM tv{};
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tv.hItem = item;
  // On failure both outputs keep the values the caller gave them.
  if (!GetItem(&tv)) return FALSE;
  image = tv.iImage;
  selectedImage = tv.iSelectedImage;
  return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEM tv{};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  // The result isn't checked: with tv zeroed, an item that can't be read gives 0, just like an
  // item whose data is 0.
  GetItem(&tv);
  return static_cast<DWORD_PTR>(tv.lParam);
}

BOOL CTreeCtrl::SetItem(HTREEITEM item, UINT mask, LPCSTR text, int image, int selectedImage, UINT state,
                        UINT stateMask, LPARAM param) {
  TVITEM tv{};
  tv.mask = mask;
  tv.hItem = item;
  // The structure has no const text pointer, though setting an item only reads the text.
  tv.pszText = const_cast<LPSTR>(text);
  tv.iImage = image;
  tv.iSelectedImage = selectedImage;
  tv.state = state;
  tv.stateMask = stateMask;
  tv.lParam = param;
  return SetItem(&tv);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
  TVITEM tv{};
  tv.mask = TVIF_CHILDREN;
  tv.hItem = item;
  // A failed query counts as having no children.
  return GetItem(&tv) && tv.cChildren != 0;
}

CEdit* CTreeCtrl::GetEditControl() const {
  return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(Send(TVM_GETEDITCONTROL))));
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM item) {
  return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(Send(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)))));
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM param, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCT insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = mask;
  insert.item.pszText = const_cast<LPSTR>(text);
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  insert.item.state = state;
  insert.item.stateMask = stateMask;
  insert.item.lParam = param;
  return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after) {
  // With only TVIF_TEXT in the mask, the zeros for images, state and param are ignored.
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* flags) const {
  TVHITTESTINFO info{};
  info.pt = pt;
  HTREEITEM item = HitTest(&info);
  // The flags are optional; the item is returned either way.
  if (flags) *flags = info.flags;
  return item;
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM item) {
  auto list = reinterpret_cast<HIMAGELIST>(Send(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item)));
  if (!list) return nullptr;
  // The caller owns the new list and deletes the object.
  auto* object = new CImageList;
  object->Attach(list);
  return object;
}
