#include "platform/barpaint.h"
#include "platform/mditabrow.h"

#include <algorithm>
#include <cstdio>

#include "mdi_internal.h"
#include "platform/mdiframewnd.h"
#include "platform/windowdc.h"

IMPLEMENT_DYNAMIC(CMDITabRow, CWnd)

namespace {

constexpr int kMaxChildren = 256;
constexpr int kButton = 16;
constexpr int kTabTop = 3;
constexpr int kMinTab = 40;
constexpr int kMaxTab = 180;
constexpr int kTextPad = 12;

HFONT TabFont(bool bold) {
  static HFONT fonts[2] = {nullptr, nullptr};
  HFONT& font = fonts[bold ? 1 : 0];
  if (!font) {
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", "Tahoma");
    font = ::CreateFontIndirect(&lf);
  }
  return font;
}

// Inactive tabs sit back in a shade between the face and its shadow.
COLORREF InactiveFill() {
  COLORREF a = ::GetSysColor(COLOR_BTNFACE), b = ::GetSysColor(COLOR_BTNSHADOW);
  return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

int TextWidth(HDC dc, const CString& text, bool bold) {
  HGDIOBJ old = ::SelectObject(dc, TabFont(bold));
  RECT r{0, 0, 0, 0};
  ::DrawText(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, old);
  return r.right - r.left;
}

}  // namespace

BOOL CMDITabRow::Create(CMDIFrameWnd* frame, UINT id) {
  m_pFrame = frame;
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
  return CreateEx(0, cls, "", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), frame, id);
}

HWND CMDITabRow::GetTabChild(int index) const {
  return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)].child : nullptr;
}

CRect CMDITabRow::GetTabRect(int index) const {
  return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)].rect : CRect(0, 0, 0, 0);
}

int CMDITabRow::HitTest(CPoint pt) const {
  for (int i = 0; i < GetTabCount(); ++i)
    if (m_tabs[static_cast<size_t>(i)].rect.PtInRect(pt)) return i;
  return -1;
}

void CMDITabRow::SetBackColor(COLORREF color) {
  m_back = color;
  if (m_hWnd) Invalidate();
}

void CMDITabRow::Refresh() {
  m_tabs.clear();
  HWND client = m_pFrame ? m_pFrame->m_hWndMDIClient : nullptr;
  HWND children[kMaxChildren];
  int n = client ? orvex::mdi::GetChildren(client, children, kMaxChildren) : 0;
  for (int i = 0; i < n; ++i) {
    if (!(::GetWindowLongPtr(children[i], GWL_STYLE) & WS_VISIBLE)) continue;
    Tab tab;
    tab.child = children[i];
    CWnd::FromHandle(children[i])->GetWindowText(tab.title);
    m_tabs.push_back(tab);
  }
  BOOL maximized = FALSE;
  m_active = client ? reinterpret_cast<HWND>(
                          ::SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)))
                    : nullptr;
  m_activeMaximized = maximized != FALSE;
  Layout();
  if (m_hWnd) Invalidate();
}

void CMDITabRow::Layout() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  int top = (client.Height() - kButton) / 2;
  int right = client.right - 4;
  m_closeRect = m_restoreRect = m_systemRect = CRect(0, 0, 0, 0);
  if (m_active) {
    m_closeRect = CRect(right - kButton, top, right, top + kButton);
    right = m_closeRect.left - 2;
  }
  if (m_active && m_activeMaximized) {
    m_restoreRect = CRect(right - kButton, top, right, top + kButton);
    m_systemRect = CRect(m_restoreRect.left - 2 - kButton, top, m_restoreRect.left - 2, top + kButton);
    right = m_systemRect.left - 2;
  }
  int room = std::max(0, right - 6);
  std::vector<int> widths;
  CClientDC dc(this);
  int total = 0;
  for (const Tab& tab : m_tabs) {
    int w = std::clamp(TextWidth(dc.m_hDC, tab.title, true) + 2 * kTextPad, kMinTab, kMaxTab);
    widths.push_back(w);
    total += w;
  }
  // Too many to fit: every tab gets the same share.
  if (total > room && !m_tabs.empty()) std::fill(widths.begin(), widths.end(), std::max(kMinTab / 2, room / static_cast<int>(m_tabs.size())));
  int x = 2;
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    m_tabs[i].rect = CRect(x, kTabTop, x + widths[i], client.bottom);
    x += widths[i] + 1;
  }
}

CMDITabRow::Button CMDITabRow::ButtonAt(CPoint pt) const {
  if (m_closeRect.PtInRect(pt)) return kClose;
  if (m_restoreRect.PtInRect(pt)) return kRestore;
  if (m_systemRect.PtInRect(pt)) return kSystemMenu;
  return kNoButton;
}

void CMDITabRow::OnSize(UINT, int, int) { Layout(); }

BOOL CMDITabRow::OnEraseBkgnd(CDC*) { return TRUE; }

void CMDITabRow::DrawTab(CDC& dc, const Tab& tab, bool active) {
  CRect r = tab.rect;
  if (!active) r.top += 2;
  dc.FillSolidRect(&r, active ? ::GetSysColor(COLOR_WINDOW) : InactiveFill());
  CPen light(PS_SOLID, 1, ::GetSysColor(COLOR_3DHIGHLIGHT));
  CPen dark(PS_SOLID, 1, ::GetSysColor(COLOR_3DSHADOW));
  CPen* old = dc.SelectObject(&light);
  dc.MoveTo(r.left, r.bottom - (active ? 0 : 1));
  dc.LineTo(r.left, r.top);
  dc.LineTo(r.right - 1, r.top);
  dc.SelectObject(&dark);
  dc.LineTo(r.right - 1, r.bottom - (active ? 0 : 1));
  dc.SelectObject(old);
  CRect text = r;
  text.DeflateRect(6, 0);
  HGDIOBJ oldFont = dc.SelectObject(static_cast<HGDIOBJ>(TabFont(active)));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  dc.DrawText(tab.title, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  dc.SelectObject(oldFont);
}

void CMDITabRow::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (m_back == CLR_INVALID) orvex::bars::FillBackground(dc.m_hDC, client, CBarPaintTheme::barTabRow, CBarPaintTheme::sideTop, COLOR_BTNFACE);
  else dc.FillSolidRect(&client, m_back);
  dc.FillSolidRect(client.left, client.bottom - 1, client.Width(), 1, ::GetSysColor(COLOR_3DSHADOW));
  for (const Tab& tab : m_tabs)
    if (tab.child != m_active) DrawTab(dc, tab, false);
  for (const Tab& tab : m_tabs)
    if (tab.child == m_active) DrawTab(dc, tab, true);
  if (!m_systemRect.IsRectEmpty()) dc.DrawFrameControl(&m_systemRect, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_FLAT);
  if (!m_restoreRect.IsRectEmpty()) orvex::mdi::DrawCaptionButton(dc.m_hDC, m_restoreRect, DFCS_CAPTIONRESTORE, DFCS_FLAT);
  if (!m_closeRect.IsRectEmpty()) orvex::mdi::DrawCaptionButton(dc.m_hDC, m_closeRect, DFCS_CAPTIONCLOSE, DFCS_FLAT);
}

void CMDITabRow::OnLButtonDown(UINT, CPoint pt) {
  HWND client = m_pFrame ? m_pFrame->m_hWndMDIClient : nullptr;
  if (!client) return;
  switch (ButtonAt(pt)) {
    case kClose: ::SendMessage(m_active, WM_SYSCOMMAND, SC_CLOSE, 0); return;
    case kRestore: ::SendMessage(m_active, WM_SYSCOMMAND, SC_RESTORE, 0); return;
    case kSystemMenu: {
      CPoint at(m_systemRect.left, m_systemRect.bottom);
      ClientToScreen(&at);
      orvex::mdi::TrackSystemMenu(m_active, at);
      return;
    }
    case kNoButton: break;
  }
  int index = HitTest(pt);
  if (index >= 0) ::SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(GetTabChild(index)), 0);
}

void CMDITabRow::OnRButtonDown(UINT, CPoint pt) {
  HWND client = m_pFrame ? m_pFrame->m_hWndMDIClient : nullptr;
  int index = HitTest(pt);
  if (!client || index < 0) return;
  HWND child = GetTabChild(index);
  ::SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
  Refresh();
  UpdateWindow();
  CPoint screen = pt;
  ClientToScreen(&screen);
  m_pFrame->OnTabRowContextMenu(CWnd::FromHandle(child), screen);
  if (m_hWnd) Refresh();
}
