/*
 * Passes calls on a tab control to its window as TCM_ messages, with image lists turned into
 * handles and tab data into a TCITEM. The shorter InsertItem forms lead to the one that fills the
 * TCITEM; owner drawing comes the other way, from the parent's message to DrawItem.
 */
#include "platform/imagelist.h"
#include "platform/tabctrl.h"

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_TABCONTROL, nullptr, style, rect, parent, id);
}

CImageList* CTabCtrl::GetImageList() const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(Send(TCM_GETIMAGELIST)));
}

CImageList* CTabCtrl::SetImageList(CImageList* list) {
  // A null list takes the images away; the result is the list set before.
  HIMAGELIST handle = list ? list->GetSafeHandle() : nullptr;
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(Send(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(handle))));
}

LONG CTabCtrl::InsertItem(int index, LPCSTR text) { return InsertItem(TCIF_TEXT, index, text, 0, 0); }

LONG CTabCtrl::InsertItem(int index, LPCSTR text, int image) {
  return InsertItem(TCIF_TEXT | TCIF_IMAGE, index, text, image, 0);
}

LONG CTabCtrl::InsertItem(UINT mask, int index, LPCSTR text, int image, LPARAM param) {
  TCITEM item{};
  item.mask = mask;
  // The cast is needed because TCM_GETITEM writes through the same field; inserting only reads it.
  item.pszText = const_cast<LPSTR>(text);
  item.iImage = image;
  item.lParam = param;
  return InsertItem(index, &item);
}

// The parent's WM_DRAWITEM about this control comes here first.
BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}
