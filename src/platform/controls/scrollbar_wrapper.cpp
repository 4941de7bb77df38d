#include "platform/scrollbar.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_SCROLLBAR, nullptr, style, rect, parent, id);
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) {
  if (!info) return FALSE;
  info->cbSize = sizeof(SCROLLINFO);
  info->fMask = mask;
  return static_cast<BOOL>(Send(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

// The largest position the bar reaches: the maximum less a page.
int CScrollBar::GetScrollLimit() {
  SCROLLINFO info{};
  if (!GetScrollInfo(&info, SIF_RANGE | SIF_PAGE)) return 0;
  return info.nMax - (info.nPage > 1 ? static_cast<int>(info.nPage) - 1 : 0);
}
