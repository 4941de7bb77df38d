/*
 * Creates a header control through CWnd and reads its column order by message; the caller's array
 * must have room for every index asked for.
 */
#include <algorithm>

#include "platform/headerctrl.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_HEADER, nullptr, style, rect, parent, id);
}

// `count` -1 means every item.
BOOL CHeaderCtrl::GetOrderArray(int* order, int count) const {
  if (count < 0) count = GetItemCount();
  return Int(HDM_GETORDERARRAY, static_cast<WPARAM>(std::max(0, count)), reinterpret_cast<LPARAM>(order));
}
