/*
 * Stretches one hosted window over the client area below a hand-painted caption strip. The caption
 * is part of the client area, so its height enters the layout size, the child's position and the
 * painting. Attaching a window, toggling the caption and resizing all go through PlaceChild, which
 * does nothing until both windows exist. A new child height takes effect only when CalcFixedLayout
 * is next asked.
 */
#include "MyXTPDialogBar.h"

#include "platform/barpaint.h"
#include "platform/framewnd.h"
#include "platform/windowdc.h"

IMPLEMENT_DYNAMIC(CMyXTPDialogBar, CControlBar)

namespace {

constexpr int kCloseSize = 12;

}  // namespace

BOOL CMyXTPDialogBar::Create(CFrameWnd* frame, const char* title, UINT id, DWORD style) {
  m_strTitle = title ? title : "";
  // The docking bits are kept here and masked out of the style the window is created with.
  m_dwStyle = style & CBRS_ALL;
  const DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  return CWnd::Create(nullptr, m_strTitle, windowStyle, CRect(0, 0, 0, 0), frame, id);
}

void CMyXTPDialogBar::SetChild(HWND child) {
  m_hWndChild = child;
  if (child && ::GetParent(child) != m_hWnd) ::SetParent(child, m_hWnd);
  PlaceChild();
}

void CMyXTPDialogBar::ShowCaption(BOOL show) {
  m_bShowCaption = show;
  PlaceChild();
  Invalidate();
}

void CMyXTPDialogBar::SetChildHeight(int height) { m_nChildHeight = height > 0 ? height : 0; }

CSize CMyXTPDialogBar::CalcFixedLayout(BOOL, BOOL horz) {
  const int height = m_nChildHeight + CaptionHeight();
  // A child height of 40 gives 56 with the caption, 40 without; 32767 asks for the whole length of
  // the edge.
  return horz ? CSize(32767, height) : CSize(height, 32767);
}

void CMyXTPDialogBar::PlaceChild() {
  if (!m_hWndChild || !::IsWindow(m_hWndChild) || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // In a bar lower than its caption the child gets height 0, not a negative one.
  client.top = std::min(static_cast<int>(client.bottom), CaptionHeight());
  ::SetWindowPos(m_hWndChild, nullptr, client.left, client.top, client.Width(), client.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMyXTPDialogBar::OnSize(UINT type, int cx, int cy) {
  CControlBar::OnSize(type, cx, cy);
  PlaceChild();
}

CRect CMyXTPDialogBar::CloseRect() const {
  CRect client;
  GetClientRect(&client);
  // (16 - 12) / 2 = 2, so a client 200 wide has the button at x 186 to 198, y 2 to 14.
  const int top = (kCaptionHeight - kCloseSize) / 2;
  return CRect(client.right - 2 - kCloseSize, top, client.right - 2, top + kCloseSize);
}

// Leaves the filling to OnPaint, which avoids flicker.
BOOL CMyXTPDialogBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CMyXTPDialogBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (!m_bShowCaption) {
    orvex::bars::FillBackground(dc.m_hDC, client, CBarPaintTheme::barToolBar, CBarPaintTheme::sideBottom, COLOR_BTNFACE);
    return;
  }
  CRect caption(client.left, client.top, client.right, client.top + kCaptionHeight);
  orvex::bars::FillBackground(dc.m_hDC, caption, CBarPaintTheme::barPaneCaption, CBarPaintTheme::sideLeft,
                              COLOR_INACTIVECAPTION);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(orvex::bars::TextColor(CBarPaintTheme::barPaneCaption, COLOR_INACTIVECAPTIONTEXT));
  CRect text = caption;
  text.left += 4;
  text.right = CloseRect().left - 2;
  dc.DrawText(m_strTitle, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  const CRect close = CloseRect();
  dc.MoveTo(close.left + 2, close.top + 2);
  dc.LineTo(close.right - 2, close.bottom - 2);
  // LineTo leaves out its end point, so these offsets make the second stroke mirror the first.
  dc.MoveTo(close.right - 3, close.top + 2);
  dc.LineTo(close.left + 1, close.bottom - 2);
}

// The close button hides the bar; the frame lays out without it.
void CMyXTPDialogBar::OnLButtonDown(UINT flags, CPoint point) {
  if (m_bShowCaption && CloseRect().PtInRect(point)) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParent())) frame->ShowControlBar(this, FALSE);
    return;
  }
  CControlBar::OnLButtonDown(flags, point);
}
