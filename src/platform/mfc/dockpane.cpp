#include "platform/dockpane.h"

#include <cstdio>

#include "platform/barpaint.h"
#include "platform/dockpanemanager.h"
#include "platform/windowdc.h"

IMPLEMENT_DYNAMIC(CDockPane, CWnd)

namespace {

constexpr int kCloseButton = 14;

HFONT CaptionFont() {
  static HFONT font = [] {
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", "Tahoma");
    return ::CreateFontIndirect(&lf);
  }();
  return font;
}

}  // namespace

void CDockPane::SetTitle(LPCSTR title) {
  m_strTitle = title ? title : "";
  if (!m_hWnd) return;
  SetWindowText(m_strTitle);
  CRect caption(0, 0, 0, kCaptionHeight);
  GetClientRect(&caption);
  caption.bottom = kCaptionHeight;
  InvalidateRect(&caption, FALSE);
}

BOOL CDockPane::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  ::SendMessage(m_pManager->m_hWndFrame, WM_COMMAND, wParam, lParam);
  return TRUE;
}

BOOL CDockPane::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->hwndFrom && ReflectLastMsg(header->hwndFrom, result)) return TRUE;
  *result = ::SendMessage(m_pManager->m_hWndFrame, WM_NOTIFY, wParam, lParam);
  return TRUE;
}

void CDockPane::Attach(CWnd* child) { Attach(child ? child->m_hWnd : nullptr); }

void CDockPane::Attach(HWND child) {
  m_hWndChild = child;
  if (!child || !m_hWnd) return;
  ::SetParent(child, m_hWnd);
  CWnd::ModifyStyle(child, WS_POPUP, WS_CHILD, 0);
  PlaceChild();
  ::ShowWindow(child, SW_SHOWNA);
}

CRect CDockPane::CloseRect() const {
  CRect client;
  GetClientRect(&client);
  int top = (kCaptionHeight - kCloseButton) / 2;
  return CRect(client.right - 2 - kCloseButton, top, client.right - 2, top + kCloseButton);
}

void CDockPane::PlaceChild() {
  if (!m_hWndChild || !::IsWindow(m_hWndChild)) return;
  CRect client;
  GetClientRect(&client);
  client.top = std::min(static_cast<int>(client.bottom), kCaptionHeight);
  ::MoveWindow(m_hWndChild, client.left, client.top, client.Width(), client.Height(), TRUE);
}

void CDockPane::OnSize(UINT, int, int) { PlaceChild(); }

BOOL CDockPane::OnEraseBkgnd(CDC*) { return TRUE; }

void CDockPane::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CRect caption(client.left, client.top, client.right, client.top + kCaptionHeight);
  orvex::bars::FillBackground(dc.m_hDC, caption, CBarPaintTheme::barPaneCaption, CBarPaintTheme::sideLeft, COLOR_INACTIVECAPTION);
  dc.FillSolidRect(caption.left, caption.bottom - 1, caption.Width(), 1, ::GetSysColor(COLOR_3DSHADOW));
  CRect text = caption;
  text.left += 6;
  text.right = CloseRect().left - 4;
  HGDIOBJ old = dc.SelectObject(static_cast<HGDIOBJ>(CaptionFont()));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(orvex::bars::TextColor(CBarPaintTheme::barPaneCaption, COLOR_INACTIVECAPTIONTEXT));
  dc.DrawText(m_strTitle, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  dc.SelectObject(old);
  CRect close = CloseRect();
  dc.DrawFrameControl(&close, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_FLAT);
  // Without a window the pane shows an empty body.
  if (!m_hWndChild || !::IsWindow(m_hWndChild)) {
    CRect body(client.left, caption.bottom, client.right, client.bottom);
    dc.FillSolidRect(&body, ::GetSysColor(COLOR_WINDOW));
  }
}

void CDockPane::OnLButtonDown(UINT, CPoint pt) {
  if (CloseRect().PtInRect(pt)) m_pManager->ClosePane(m_nID);
}
