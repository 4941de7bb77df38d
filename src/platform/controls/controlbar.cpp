/*
 * Docks a bar along one edge of the space its frame has left, and passes what its child controls
 * report on to the bar's owner. For WM_SIZEPARENT the bar cuts its strip from the shared rectangle
 * and moves itself there, so bars asked earlier lie further out.
 */
#include "platform/controlbar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CSize CControlBar::CalcFixedLayout(BOOL, BOOL horz) {
  CRect r;
  GetWindowRect(&r);
  // Only the thickness is real; the length is left open, and SizeToParent limits it to the strip.
  return horz ? CSize(32767, r.Height()) : CSize(r.Width(), 32767);
}

void CControlBar::SetBorders(int left, int top, int right, int bottom) {
  m_cxLeftBorder = left;
  m_cyTopBorder = top;
  m_cxRightBorder = right;
  m_cyBottomBorder = bottom;
}

CWnd* CControlBar::GetOwnerWindow() const {
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (!owner) owner = ::GetParent(m_hWnd);
  return CWnd::FromHandle(owner);
}

void CControlBar::SizeToParent(AFX_SIZEPARENTPARAMS* layout) {
  // A bar shown in a frame not yet shown takes its strip: what the frame places in the rest
  // before it first shows (the last session's screens) is placed in what is left for it.
  if (!layout || !(GetStyle() & WS_VISIBLE)) return;
  DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  if (!align) return;
  bool horz = (align & CBRS_ORIENT_HORZ) != 0;
  CSize size = CalcFixedLayout(layout->bStretch, horz);
  RECT& rest = layout->rect;
  RECT bar = rest;
  // With `rest` from 0 to 600 and a height of 30, the bar gets 0 to 30 and 30 to 600 remains.
  if (align & CBRS_ALIGN_TOP) {
    bar.bottom = bar.top + size.cy;
    rest.top = bar.bottom;
  } else if (align & CBRS_ALIGN_BOTTOM) {
    bar.top = bar.bottom - size.cy;
    rest.bottom = bar.top;
  } else if (align & CBRS_ALIGN_LEFT) {
    bar.right = bar.left + size.cx;
    rest.left = bar.right;
  } else {
    bar.left = bar.right - size.cx;
    rest.right = bar.left;
  }
  // Without stretching only the window gets shorter; the strip stays reserved over its full
  // length.
  if (!layout->bStretch) {
    if (horz)
      bar.right = bar.left + std::min<LONG>(size.cx, bar.right - bar.left);
    else
      bar.bottom = bar.top + std::min<LONG>(size.cy, bar.bottom - bar.top);
  }
  layout->sizeTotal.cx += horz ? 0 : size.cx;
  layout->sizeTotal.cy += horz ? size.cy : 0;
  ::SetWindowPos(m_hWnd, nullptr, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZEPARENT:
      SizeToParent(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam));
      return 0;
    case WM_COMMAND:
    case WM_NOTIFY: {
      // A bar's own children report to the bar's owner, where the frame handles them.
      LRESULT result = 0;
      if (OnWndMsg(message, wParam, lParam, &result)) return result;
      HWND from = message == WM_NOTIFY ? (lParam ? reinterpret_cast<NMHDR*>(lParam)->hwndFrom : nullptr)
                                       : reinterpret_cast<HWND>(lParam);
      CWnd* owner = GetOwnerWindow();
      // Only reports from the bar's own descendants are forwarded; a menu command has no sender
      // window and gets default handling.
      if (owner && from && from != m_hWnd && ::IsChild(m_hWnd, from))
        return ::SendMessage(owner->m_hWnd, message, wParam, lParam);
      return DefWindowProc(message, wParam, lParam);
    }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
