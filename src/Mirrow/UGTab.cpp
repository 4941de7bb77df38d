/*
 * Keeps a row of labelled tabs beside a small horizontal scroll bar and draws them as slanted
 * shapes. Tab positions are not stored: GetTabRect adds them up from the scroll bar's width, the
 * scroll offset and the widths of the tabs before, and painting and hit testing both rely on it. A
 * change of tabs, labels or font measures first, then sets the scroll limit, then repaints,
 * because each step uses the result of the one before. A click reports the tab's id to m_ctrl,
 * while a drag at the right edge changes the width held in m_GI and has m_ctrl lay out its parts
 * again.
 */
#include "UGTab.h"

#include <algorithm>
#include <numeric>

#include "UGCtrl.h"

IMPLEMENT_DYNAMIC(CUGTab, CWnd)

namespace {

constexpr UINT kScrollBarId = 100;
constexpr int kResizeZone = 7;
constexpr int kMinWidth = 40;
constexpr int kScrollStep = 5;

}  // namespace

// The scroll bar is two arrow buttons wide, and the first tab starts where it ends.
CUGTab::CUGTab() : m_scrollWidth(2 * ::GetSystemMetrics(SM_CXHSCROLL)) {
  m_defFont.CreateFont(14, 0, 0, 0, FW_MEDIUM, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  // m_font is a plain pointer that does not own its font; it points at the member font until
  // SetTabFont replaces it.
  m_font = &m_defFont;
}

CUGTab::~CUGTab() = default;

int CUGTab::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The bar is made with no height; OnSize gives it its real one.
  m_scrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, RECT{0, 1, m_scrollWidth, 1}, this, kScrollBarId);
  // Tabs added before the window existed have estimated widths, so they are measured again now
  // that a device context can be had.
  for (Tab& tab : m_tabs) tab.width = Measure(tab.label);
  return 0;
}

void CUGTab::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The test covers a size message that arrives before the bar exists. The bar starts at y = 1 to
  // leave free the black line that OnPaint draws above it.
  if (m_scrollBar.m_hWnd) m_scrollBar.MoveWindow(0, 1, m_scrollWidth, std::max(0, cy - 1), FALSE);
  AdjustScrollBars();
}

int CUGTab::Measure(const CString& label) {
  // Without a window the width is guessed at 7 pixels a character: a label of 4 characters gives 4
  // * 7 + 10 = 38. The 10 added at the end matches the text's inset in DrawTab.
  int width = label.GetLength() * 7;
  CDC* dc = m_hWnd ? GetDC() : nullptr;
  if (dc) {
    CFont* old = dc->SelectObject(m_font);
    width = dc->GetTextExtent(label).cx;
    dc->SelectObject(old);
    ReleaseDC(dc);
  }
  return width + 10;
}

CUGTab::Tab CUGTab::Make(const CString& label, long id) {
  return Tab{label, id, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWTEXT), RGB(255, 255, 255),
             RGB(0, 0, 0), Measure(label)};
}

void CUGTab::Repaint() {
  if (m_hWnd) {
    // No erase is needed, since OnPaint fills the whole client area itself.
    Invalidate(FALSE);
    UpdateWindow();
  }
}

// The strip scrolls as far as the tabs pass its width, and 20 pixels more.
void CUGTab::AdjustScrollBars() {
  if (m_tabs.empty()) return;
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  int sum = 0;
  for (const Tab& tab : m_tabs) sum += tab.width;
  // With a bar of 34, tabs of 300 in all and a client width of 200, the excess is 134 and the
  // limit 154. At a client width of 400 the excess is negative, so the limit and with it the
  // offset become 0.
  const int excess = m_scrollWidth + sum - client.Width();
  m_maxScrollOffset = excess > 0 ? excess + 20 : 0;
  m_scrollOffset = std::min(m_scrollOffset, m_maxScrollOffset);
}

// Returns 0 when the tab was added and 1 when the limit is reached. Ids are not checked for
// duplicates.
int CUGTab::AddTab(const CString& label, long id) {
  if (GetTabCount() >= kMaxTabs) return 1;
  m_tabs.push_back(Make(label, id));
  AdjustScrollBars();
  Repaint();
  return 0;
}

int CUGTab::InsertTab(int index, const CString& label, long id) {
  if (index == GetTabCount()) return AddTab(label, id);
  if (index < 0 || index > GetTabCount() || GetTabCount() >= kMaxTabs) return 1;
  m_tabs.insert(m_tabs.begin() + index, Make(label, id));
  // The chosen tab keeps its choice when it moves right: an insert at 1 turns a current index of 2
  // into 3.
  if (m_current >= index) ++m_current;
  AdjustScrollBars();
  Repaint();
  return 0;
}

int CUGTab::DeleteTab(long id) {
  const int index = GetTabIndex(id);
  if (index < 0) return 1;
  m_tabs.erase(m_tabs.begin() + index);
  // When the chosen tab goes, the first remaining one takes over. When an earlier one goes, the
  // index drops by one so that the same tab stays chosen.
  if (index == m_current) {
    m_current = 0;
    if (!m_tabs.empty()) SetCurrentTab(m_tabs.front().id);
  } else if (index < m_current) {
    --m_current;
  }
  AdjustScrollBars();
  Repaint();
  return 0;
}

long CUGTab::GetTabID(int index) const { return index >= 0 && index < GetTabCount() ? m_tabs[index].id : -1; }

// With duplicate ids the first match wins, so the later tabs cannot be reached by id.
int CUGTab::GetTabIndex(long id) const {
  for (int i = 0; i < GetTabCount(); ++i)
    if (m_tabs[i].id == id) return i;
  return -1;
}

int CUGTab::SetTabLabel(int id, const CString& label) {
  const int index = GetTabIndex(id);
  if (index < 0) return 1;
  m_tabs[index].label = label;
  m_tabs[index].width = Measure(label);
  AdjustScrollBars();
  Repaint();
  return 0;
}

int CUGTab::GetTabLabel(int id, CString& label) const {
  const int index = GetTabIndex(id);
  if (index < 0) return 1;
  label = m_tabs[index].label;
  return 0;
}

CString CUGTab::GetTabLabel(int index) const { return index >= 0 && index < GetTabCount() ? m_tabs[index].label : CString(); }

// The chosen tab comes into view: the strip scrolls so that it lies between its arrows and the
// right end.
int CUGTab::SetCurrentTab(long id) {
  const int index = GetTabIndex(id);
  if (index < 0) return 1;
  m_current = index;
  // x is the tab's start within the unscrolled strip, less 5 pixels so that a little of its left
  // neighbour shows.
  int x = -5;
  for (int i = 0; i < index; ++i) x += m_tabs[i].width;
  x = std::max(0, x);
  // Tabs of 60, 60 and 60, a bar of 34, a strip of 200 and offset 0: for index 2, x is 115 and
  // room is 130. As 115 > 0 + 200 - 130, the offset becomes 45. The limit is 34, below x, so the
  // offset ends at 34 and the tab spans 120 to 180.
  const int room = m_tabs[index].width * 2 + 10;
  const int stripWidth = m_GI ? m_GI->m_tabWidth : 0;
  if (x < m_scrollOffset) m_scrollOffset = x;
  if (x > m_scrollOffset + stripWidth - room) m_scrollOffset = x + room - stripWidth;
  // A tab that starts beyond the limit is still right of the arrows when the strip is scrolled as
  // far as it goes.
  if (m_maxScrollOffset < x) m_scrollOffset = m_maxScrollOffset;
  m_scrollOffset = std::clamp(m_scrollOffset, 0, std::max(0, m_maxScrollOffset));
  Repaint();
  return 0;
}

// One setter serves four colours through a pointer to member. It does not repaint, so a new colour
// shows at the next paint.
int CUGTab::SetColor(long id, COLORREF Tab::*field, COLORREF color) {
  const int index = GetTabIndex(id);
  if (index < 0) return 1;
  m_tabs[index].*field = color;
  return 0;
}

int CUGTab::SetTabBackColor(long id, COLORREF color) { return SetColor(id, &Tab::back, color); }
int CUGTab::SetTabTextColor(long id, COLORREF color) { return SetColor(id, &Tab::text, color); }
int CUGTab::SetTabHBackColor(long id, COLORREF color) { return SetColor(id, &Tab::hBack, color); }
int CUGTab::SetTabHTextColor(long id, COLORREF color) { return SetColor(id, &Tab::hText, color); }

int CUGTab::SetTabFont(CFont* font) {
  if (!font) return 1;
  // The pointer is kept, so the caller's font must outlive its use here.
  m_font = font;
  for (Tab& tab : m_tabs) tab.width = Measure(tab.label);
  AdjustScrollBars();
  Repaint();
  return 0;
}

void CUGTab::OnTabSizing(int width) {
  if (!m_GI || !m_ctrl) return;
  // The width comes from the mouse and may be tiny or negative, so it is held at 40 or more.
  m_GI->m_tabWidth = std::max(width, kMinWidth);
  // The flag is up just for the length of the layout call, so that code run from it can tell a
  // drag is going on.
  m_ctrl->m_tabSizing = 1;
  m_ctrl->AdjustComponentSizes();
  m_ctrl->m_tabSizing = 0;
}

void CUGTab::Update() {
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
}

int CUGTab::GetTabRect(int index, RECT* rect) const {
  if (index < 0 || index >= GetTabCount() || !rect) return 1;
  // With a bar of 34, an offset of 10 and widths 50 and 60, tab 1 spans 74 to 134. A scrolled tab
  // can start left of the arrows, even below 0.
  int x = m_scrollWidth - m_scrollOffset;
  for (int i = 0; i < index; ++i) x += m_tabs[i].width;
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  *rect = RECT{x, 0, x + m_tabs[index].width, client.bottom};
  return 0;
}

int CUGTab::TabAt(int x) const {
  for (int i = 0; i < GetTabCount(); ++i) {
    RECT r;
    GetTabRect(i, &r);
    // The 2 extra pixels reach the lower right corner of the drawn shape. Where two tabs meet, the
    // left one wins because it is tested first.
    if (x >= r.left && x <= r.right + 2) return i;
  }
  return -1;
}

// ---- painting ---------------------------------------------------------------------------------------

void CUGTab::DrawTab(CDC* dc, const Tab& tab, int left, int bottom, bool current) {
  const int right = left + tab.width;
  const COLORREF back = current ? tab.hBack : tab.back;
  // The shape is wide at the top and narrows downwards. Its upper right corner passes the tab's
  // width by 9 pixels and so overlaps the next tab.
  POINT outline[4] = {{left, 0}, {left + 7, bottom}, {right + 2, bottom}, {right + 9, 0}};
  CBrush brush(back);
  CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  CBrush* oldBrush = dc->SelectObject(&brush);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->Polygon(outline, 4);
  if (current) {
    CPen top(PS_SOLID, 1, back);
    dc->SelectObject(&top);
    // The chosen tab's upper line is drawn over in its own colour, which leaves it open at the
    // top.
    dc->MoveTo(left + 1, 0);
    dc->LineTo(right + 9, 0);
  }
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  dc->SetTextColor(current ? tab.hText : tab.text);
  dc->TextOut(left + 10, 1, tab.label);
}

void CUGTab::OnPaint() {
  PAINTSTRUCT ps;
  CDC* dc = BeginPaint(&ps);
  if (!dc) return;
  CRect client;
  GetClientRect(&client);
  if (m_GI && !m_GI->m_paintMode) {
    // BeginPaint and EndPaint run even when painting is off; otherwise the area would stay invalid
    // and paint messages would keep coming.
    EndPaint(&ps);
    return;
  }
  dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  dc->SetBkMode(TRANSPARENT);
  CFont* oldFont = dc->SelectObject(m_font);
  for (int i = 0; i < GetTabCount(); ++i) {
    // The chosen tab is left for last, so that its slanted sides lie over both neighbours.
    if (i == m_current) continue;
    RECT r;
    GetTabRect(i, &r);
    DrawTab(dc, m_tabs[i], r.left, client.bottom - 1, false);
  }
  if (m_current >= 0 && m_current < GetTabCount()) {
    RECT r;
    GetTabRect(m_current, &r);
    DrawTab(dc, m_tabs[m_current], r.left, client.bottom - 1, true);
  }
  dc->SelectObject(oldFont);
  const COLORREF edges[6] = {RGB(0, 0, 0), ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNFACE),
                             ::GetSysColor(COLOR_BTNFACE), RGB(255, 255, 255), ::GetSysColor(COLOR_BTNFACE)};
  // Six columns of one pixel, from the right edge inwards, make the handle. They come after the
  // tabs so that no tab covers them.
  for (int i = 0; i < 6; ++i) dc->FillSolidRect(client.right - 1 - i, 0, 1, client.bottom, edges[i]);
  dc->FillSolidRect(0, 0, m_scrollWidth + 1, 1, RGB(0, 0, 0));
  EndPaint(&ps);
  if (m_scrollBar.m_hWnd) m_scrollBar.Invalidate(FALSE);
}

// ---- mouse --------------------------------------------------------------------------------------------

void CUGTab::OnLButtonDown(UINT flags, CPoint pt) {
  // Set by OnMouseMove when the pointer is in the zone at the right edge. The capture keeps moves
  // coming once the pointer leaves the window.
  if (m_resizeReady) {
    SetCapture();
    m_resizing = 1;
    return;
  }
  const int index = TabAt(pt.x);
  if (index >= 0) {
    m_current = index;
    RECT r;
    GetTabRect(index, &r);
    CRect client;
    GetClientRect(&client);
    // The chosen tab is shown whole: clear of the arrows at the left, and of the right end.
    if (r.left < m_scrollWidth + 5) m_scrollOffset = std::max(0, m_scrollOffset - (m_scrollWidth + 5 - static_cast<int>(r.left)));
    // With a tab ending at 195 in a client of 200, 195 + 19 - 200 scrolls 14 pixels further, up to
    // the limit.
    if (r.right + 19 > client.right)
      m_scrollOffset = std::min(m_maxScrollOffset, m_scrollOffset + static_cast<int>(r.right + 19 - client.right));
    Repaint();
    if (m_ctrl) m_ctrl->OnTabSelected(static_cast<int>(m_tabs[index].id));
  }
  CWnd::OnLButtonDown(flags, pt);
}

void CUGTab::OnLButtonUp(UINT flags, CPoint pt) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_resizing = 0;
  CWnd::OnLButtonUp(flags, pt);
}

void CUGTab::OnRButtonDown(UINT flags, CPoint pt) {
  if (m_ctrl && m_GI && m_GI->m_enablePopupMenu) {
    CPoint screen = pt;
    ClientToScreen(&screen);
    // Outside the tabs TabAt gives -1, and the menu is started with that as its column.
    m_ctrl->StartMenu(TabAt(pt.x), 0, &screen, UG_TAB);
  }
  CWnd::OnRButtonDown(flags, pt);
}

void CUGTab::OnMouseMove(UINT flags, CPoint pt) {
  if (m_resizing) {
    OnTabSizing(pt.x);
    return;
  }
  CRect client;
  GetClientRect(&client);
  // In a client 200 wide the zone begins at x = 194.
  m_resizeReady = pt.x > client.right - kResizeZone ? 1 : 0;
}

BOOL CUGTab::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(m_resizeReady && m_GI ? m_GI->m_WEResizseCursor : ::LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

// A step moves 5 pixels, and other scroll codes are ignored. With a limit of 154 the last step
// right goes from 145 to 150.
void CUGTab::OnHScroll(UINT code, UINT, CScrollBar*) {
  if (code == SB_LINELEFT && m_scrollOffset > 0)
    m_scrollOffset = std::max(0, m_scrollOffset - kScrollStep);
  else if (code == SB_LINERIGHT && m_scrollOffset < m_maxScrollOffset - kScrollStep)
    m_scrollOffset += kScrollStep;
  else
    return;
  Repaint();
}
