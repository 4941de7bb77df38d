/*
 * Turns method calls into list view messages: arguments are packed into the matching structure,
 * sent to the window, and the answer is converted back. No item data is cached, so the control
 * itself holds the rows, texts and states. Longer argument lists end in the overloads that take a
 * structure, and window and image list handles come back as objects through FromHandle. Drawing
 * and measuring requests travel the other way, from OnChildNotify to DrawItem and MeasureItem.
 */
#include <string>

#include "platform/edit.h"
#include "platform/imagelist.h"
#include "platform/listview.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_LISTVIEW, nullptr, style, rect, parent, id);
}

// WS_CHILD is added here, so the caller may leave it out of the style.
BOOL CListCtrl::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::CreateEx(exStyle, WC_LISTVIEW, nullptr, style | WS_CHILD, rect, parent, id);
}

CImageList* CListCtrl::GetImageList(int which) const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(Send(LVM_GETIMAGELIST, static_cast<WPARAM>(which))));
}

// A null list takes the present one away. The result is the list that was set before, as the
// message answers with it.
CImageList* CListCtrl::SetImageList(CImageList* list, int which) {
  LPARAM handle = reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr);
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(Send(LVM_SETIMAGELIST, static_cast<WPARAM>(which), handle)));
}

// The indent of 0 passed on has no effect unless the mask contains LVIF_INDENT.
BOOL CListCtrl::SetItem(int index, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask,
                        LPARAM param) {
  return SetItem(index, subItem, mask, text, image, state, stateMask, param, 0);
}

BOOL CListCtrl::SetItem(int index, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask,
                        LPARAM param, int indent) {
  LVITEM item{};
  // The mask tells the control which of the fields below to use, so arguments that it does not
  // name may hold anything.
  item.mask = mask;
  item.iItem = index;
  item.iSubItem = subItem;
  item.state = state;
  item.stateMask = stateMask;
  // The cast is needed because the structure serves for reading text as well and so has a writable
  // pointer; setting a text only reads it.
  item.pszText = const_cast<LPSTR>(text);
  item.iImage = image;
  item.lParam = param;
  item.iIndent = indent;
  return SetItem(&item);
}

// Positions are indexes plus one, so that NULL ends the walk.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  // Starting from -1 includes row 0 in the search. No selection gives -1, which becomes position
  // 0, that is NULL, while row 0 becomes 1.
  int first = GetNextItem(-1, LVNI_SELECTED);
  return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  // Returns the row `pos` stands for and moves `pos` on to the next one. With rows 2 and 5
  // selected the walk starts at 3; the first call returns 2 and sets 6, the second returns 5 and
  // sets NULL. `pos` must not be NULL on entry, as that would return -1 and start again.
  int index = static_cast<int>(reinterpret_cast<std::uintptr_t>(pos)) - 1;
  int next = GetNextItem(index, LVNI_SELECTED);
  pos = reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(next + 1));
  return index;
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
  if (!rect) return FALSE;
  // The message takes the wanted part of the item in the left field and then overwrites the whole
  // rectangle with its answer.
  rect->left = static_cast<LONG>(code);
  return Bool(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int area, CRect& rect) const {
  // On input the left field carries the area and the top field the sub-item. The local copy leaves
  // the caller's rectangle untouched when the message fails.
  RECT r{area, subItem, 0, 0};
  BOOL ok = Bool(LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  if (ok) rect = r;
  return ok;
}

CEdit* CListCtrl::GetEditControl() const {
  return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(Send(LVM_GETEDITCONTROL))));
}

CEdit* CListCtrl::EditLabel(int index) {
  return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(Send(LVM_EDITLABEL, static_cast<WPARAM>(index)))));
}

// Only bits in `mask` change: state 0 with mask LVIS_SELECTED deselects the row and leaves its
// focus alone. The row goes with the message, so the structure needs no index.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  LVITEM item{};
  item.state = state;
  item.stateMask = mask;
  return SetItemState(index, &item);
}

// `length` includes the terminating zero, and the result is the number of characters copied
// without it. The row travels in the message and the sub-item in the structure.
int CListCtrl::GetItemText(int index, int subItem, LPSTR text, int length) const {
  LVITEM item{};
  item.iSubItem = subItem;
  item.pszText = text;
  item.cchTextMax = length;
  return Int(LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// Reads with a growing buffer until the whole text fits.
CString CListCtrl::GetItemText(int index, int subItem) const {
  for (int size = 256;; size *= 2) {
    std::string buffer(static_cast<size_t>(size), '\0');
    int n = GetItemText(index, subItem, buffer.data(), size);
    // A read that comes within 8 characters of the buffer size is taken as cut short and repeated.
    // A text of 300 fills the 256 buffer, then fits in 512, since 300 is below 504. At 1 << 20 the
    // loop ends with whatever was read.
    if (n < size - 8 || size >= (1 << 20)) return CString(buffer.c_str());
  }
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text) {
  LVITEM item{};
  item.iSubItem = subItem;
  item.pszText = const_cast<LPSTR>(text);
  return Bool(LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// The item starts zeroed, so a read that fills nothing in gives 0, which looks the same as a row
// whose data is 0.
DWORD_PTR CListCtrl::GetItemData(int index) const {
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  GetItem(&item);
  return static_cast<DWORD_PTR>(item.lParam);
}

BOOL CListCtrl::GetColumnOrderArray(int* order, int count) const {
  // A negative count stands for all columns, as counted by the header; without a header nothing is
  // asked for.
  if (count < 0) {
    CHeaderCtrl* header = GetHeaderCtrl();
    count = header ? header->GetItemCount() : 0;
  }
  return Bool(LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  return static_cast<CHeaderCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(Send(LVM_GETHEADER))));
}

// Callers should use the returned index rather than the one they passed, because a sorted list may
// place the row elsewhere; -1 means failure.
int CListCtrl::InsertItem(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM param) {
  LVITEM item{};
  item.mask = mask;
  item.iItem = index;
  item.pszText = const_cast<LPSTR>(text);
  item.state = state;
  item.stateMask = stateMask;
  item.iImage = image;
  item.lParam = param;
  return InsertItem(&item);
}

int CListCtrl::HitTest(CPoint pt, UINT* flags) const {
  LVHITTESTINFO info{};
  info.pt = pt;
  int item = HitTest(&info);
  // The flags tell which part of the row was hit, or on which side of the rows the point lies; a
  // caller that wants only the row may pass null.
  if (flags) *flags = info.flags;
  return item;
}

int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int subItem) {
  LVCOLUMN col{};
  col.mask = LVCF_TEXT | LVCF_FMT;
  col.pszText = const_cast<LPSTR>(heading);
  col.fmt = format;
  // A value of -1, here and for the sub-item, leaves the field out of the mask, so the control
  // applies its own default.
  if (width != -1) {
    col.mask |= LVCF_WIDTH;
    col.cx = width;
  }
  if (subItem != -1) {
    col.mask |= LVCF_SUBITEM;
    col.iSubItem = subItem;
  }
  return InsertColumn(column, &col);
}

CImageList* CListCtrl::CreateDragImage(int index, LPPOINT upperLeft) {
  // The message creates a new image list that the control does not keep, so it is attached to an
  // object of its own instead of being looked up with FromHandle.
  auto list = reinterpret_cast<HIMAGELIST>(Send(LVM_CREATEDRAGIMAGE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(upperLeft)));
  if (!list) return nullptr;
  // The caller owns the new list and deletes the object.
  auto* object = new CImageList;
  object->Attach(list);
  return object;
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT local = 0;
  if (!result) result = &local;
  switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); *result = TRUE; return TRUE;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); *result = TRUE; return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}
