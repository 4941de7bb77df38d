/*
 * Lets a window show content larger than itself. SetScrollSizes records the total, page and line
 * sizes, and UpdateBars, which also runs on each resize, decides which bars are needed and sets
 * their ranges. Bar messages, the wheel and focus changes all go through OnScrollBy, which limits
 * the move and shifts the pixels. Painting offsets the device context by the scroll position, so
 * drawing code works in content coordinates. That position lives in the bars, not in a field,
 * while the wheel setting and the focus hook are shared by all these windows.
 */
#include "ScrollWnd.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/printinfo.h"
#include "platform/scrollbar.h"

namespace {

// The parent is asked for the room its bars leave (a frame's answer); nobody answering means
// the window's own client area counts.
constexpr UINT WM_RECALCPARENT = 0x0368;

constexpr UINT kDefaultWheelLines = 3;
constexpr UINT kPagePerNotch = 0xFFFFFFFF;  // the wheel setting "one page a notch"
UINT g_wheelLines = 0;  // 0: not read yet

// Scroll windows bring a child that takes the focus into view; one hook serves them all while
// any exists.
int g_liveWindows = 0;
HWINEVENTHOOK g_focusHook = nullptr;

// The hook reports focus changes from the whole desktop; FromHandlePermanent returns only windows
// already wrapped by a CWnd here, so foreign ones fall through. The walk continues past the first
// match, so nested scroll windows adjust from the inside out, each outer one measuring the child
// after the inner one has moved it.
void OnFocusMoved(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD) {
  for (HWND ancestor = ::GetParent(window); ancestor; ancestor = ::GetParent(ancestor))
    if (auto* scroll = dynamic_cast<CScrollWnd*>(CWnd::FromHandlePermanent(ancestor)))
      scroll->ScrollChildIntoView(window);
}

// a * b / c rounded half away from zero, as the wheel arithmetic wants it.
int MulDiv(int a, int b, int c) {
  // A zero divisor is reported as -1, like the Windows function of the same name.
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const long long divisor = std::llabs(static_cast<long long>(c));
  // Rounding is done on magnitudes and the sign put back afterwards: 5 * 3 / 2 becomes (15 + 1) /
  // 2 = 8, and -5 * 3 / 2 becomes -8.
  const long long quotient = (std::llabs(product) + divisor / 2) / divisor;
  return static_cast<int>(negative ? -quotient : quotient);
}

}  // namespace

CScrollWnd::CScrollWnd() {
  // The first window installs the hook for all. Out-of-context events are delivered through the
  // message loop of the installing thread, so that thread must keep pumping messages.
  if (g_liveWindows++ == 0)
    g_focusHook = ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &OnFocusMoved, 0, 0,
                                    WINEVENT_OUTOFCONTEXT);
  // No window exists yet, so this only zeroes the sizes and leaves the bars alone.
  SetScrollSizes(0, 0);
}

CScrollWnd::~CScrollWnd() {
  // The count drops whether or not the hook could be installed, so the next first window tries
  // again.
  if (--g_liveWindows == 0 && g_focusHook) {
    ::UnhookWinEvent(g_focusHook);
    g_focusHook = nullptr;
  }
}

// ---- metrics ----

// The bar's own width and the one-pixel edge it shares with the window's border.
int CScrollWnd::GetScrollBarWidth() { return ::GetSystemMetrics(SM_CXVSCROLL) + 1; }
int CScrollWnd::GetScrollBarHeight() { return ::GetSystemMetrics(SM_CYHSCROLL) + 1; }

UINT CScrollWnd::GetMouseScrollLines() {
  if (g_wheelLines) return g_wheelLines;
  UINT lines = 0;
  // A setting of 0 lines cannot be cached, because 0 marks the value as unread; it gets the
  // default, as a failed query does.
  if (!::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0) || lines == 0) lines = kDefaultWheelLines;
  g_wheelLines = lines;
  return g_wheelLines;
}

// ---- sizes ----

void CScrollWnd::SetScrollSizes(int totalCx, int totalCy, SIZE page, SIZE line) {
  m_totalDev = CSize(totalCx, totalCy);
  // A zero page or line size means a derived one: a tenth of the total, then a tenth of the page.
  // A total height of 2000 gives a page of 200 and a line of 20.
  m_pageDev = CSize(page.cx ? page.cx : totalCx / 10, page.cy ? page.cy : totalCy / 10);
  m_lineDev = CSize(line.cx ? line.cx : m_pageDev.cx / 10, line.cy ? line.cy : m_pageDev.cy / 10);
  if (m_hWnd) UpdateBars();
}

CPoint CScrollWnd::GetScrollPosition() const { return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)); }

void CScrollWnd::ScrollToPosition(POINT point) {
  const CPoint old = GetScrollPosition();
  // A negative limit is raised to zero because std::clamp requires its lower bound not to exceed
  // the upper one.
  const int x = std::clamp(static_cast<int>(point.x), 0, std::max(0, GetScrollLimit(SB_HORZ)));
  const int y = std::clamp(static_cast<int>(point.y), 0, std::max(0, GetScrollLimit(SB_VERT)));
  SetScrollPos(SB_HORZ, x, TRUE);
  SetScrollPos(SB_VERT, y, TRUE);
  // Pixels move against the position: going from 0 to 30 vertically shifts the content by -30,
  // which is upwards.
  if (old.x != x || old.y != y) ScrollWindow(old.x - x, old.y - y);
}

void CScrollWnd::GetScrollBarSizes(CSize& barSizes) {
  barSizes = CSize(0, 0);
  const DWORD style = GetStyle();
  // A separate bar control takes nothing from this window's client area, so its size counts as
  // zero.
  if (!GetScrollBarCtrl(SB_VERT)) {
    barSizes.cx = GetScrollBarWidth();
    // A bordered window already provides the shared edge pixel: a 17-pixel bar is reported as 18
    // and comes back to 17 here.
    if (style & WS_BORDER) barSizes.cx -= 1;
  }
  if (!GetScrollBarCtrl(SB_HORZ)) {
    barSizes.cy = GetScrollBarHeight();
    if (style & WS_BORDER) barSizes.cy -= 1;
  }
}

BOOL CScrollWnd::GetTrueClientSize(CSize& size, CSize& barSizes) {
  CRect client;
  GetClientRect(&client);
  size = CSize(client.right, client.bottom);
  GetScrollBarSizes(barSizes);
  const DWORD style = GetStyle();
  // GetClientRect excludes bars that are showing, so their room is added back: 283 pixels beside a
  // 17-pixel bar count as 300. Otherwise the result would depend on which bars happen to be
  // visible.
  if (barSizes.cx != 0 && (style & WS_VSCROLL)) size.cx += barSizes.cx;
  if (barSizes.cy != 0 && (style & WS_HSCROLL)) size.cy += barSizes.cy;
  // False means the bars would fill the window in at least one direction; UpdateBars then turns
  // them off.
  return barSizes.cx < size.cx && barSizes.cy < size.cy;
}

void CScrollWnd::GetScrollBarState(CSize client, CSize& needed, CSize& range, CPoint& move, BOOL insideClient) {
  CSize barSizes;
  GetScrollBarSizes(barSizes);
  // The range is how far the content exceeds the view; zero or less means it fits.
  range = CSize(m_totalDev.cx - client.cx, m_totalDev.cy - client.cy);
  move = GetScrollPosition();
  // One bar can force the other. Content of 300 by 500 in a 300 by 400 view with 17-pixel bars
  // needs the vertical bar; that takes 17 from the width, so the horizontal one is needed too and
  // the vertical range grows from 100 to 117.
  BOOL needHorz = range.cx > 0;
  if (!needHorz) move.x = 0;
  else if (insideClient) range.cy += barSizes.cy;
  const BOOL needVert = range.cy > 0;
  if (!needVert) {
    move.y = 0;
  } else if (insideClient) {
    range.cx += barSizes.cx;
    // The vertical bar may leave too little width for the content after all.
    if (!needHorz && range.cx > 0) {
      needHorz = TRUE;
      range.cy += barSizes.cy;
    }
  }
  // After the content shrinks or the view grows, the old position may lie past the new end and is
  // pulled back to it.
  if (range.cx > 0 && move.x >= range.cx) move.x = range.cx;
  if (range.cy > 0 && move.y >= range.cy) move.y = range.cy;
  needed = CSize(needHorz, needVert);
}

void CScrollWnd::EnableScrollBarCtrl(int bar, BOOL enable) {
  // A separate bar control stays visible and is only enabled or disabled, whereas the window's own
  // bar is shown or hidden. CanScroll reads back that same state.
  if (CScrollBar* control = GetScrollBarCtrl(bar)) {
    ::EnableWindow(control->GetSafeHwnd(), enable);
    return;
  }
  ShowScrollBar(bar, enable);
}

void CScrollWnd::UpdateBars() {
  // Showing or hiding a bar resizes the client area and so re-enters through OnSize; the flag
  // drops that nested call. The Reset object clears it on the early return as well.
  if (m_bInsideUpdate || !m_hWnd) return;
  m_bInsideUpdate = TRUE;
  struct Reset {
    BOOL& flag;
    ~Reset() { flag = FALSE; }
  } reset{m_bInsideUpdate};

  CSize client;
  CSize barSizes;
  BOOL insideClient = TRUE;
  CRect parentRoom;
  CWnd* parent = GetParent();
  if (parent && parent->GetSafeHwnd() &&
      parent->SendMessage(WM_RECALCPARENT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&parentRoom)))) {
    client = CSize(parentRoom.Width(), parentRoom.Height());
    GetScrollBarSizes(barSizes);
    // The parent's answer replaces the measured client area, and this keeps GetScrollBarState from
    // adding bar widths to the ranges.
    insideClient = FALSE;
  } else if (!GetTrueClientSize(client, barSizes)) {
    CRect rect;
    GetClientRect(&rect);
    // No room for bars: show the content unscrolled.
    if (rect.right > 0 && rect.bottom > 0) EnableScrollBarCtrl(SB_BOTH, FALSE);
    return;
  }
  CSize needed;
  CSize range;
  CPoint move;
  GetScrollBarState(client, needed, range, move, insideClient);
  if (needed.cx) client.cy -= barSizes.cy;
  if (needed.cy) client.cx -= barSizes.cx;
  // Must come before the ranges change. SetScrollInfo would pull an out-of-range position back by
  // itself, and ScrollToPosition would then see no difference and leave the pixels unshifted.
  ScrollToPosition(move);

  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_PAGE | SIF_RANGE;
  info.nMin = 0;
  EnableScrollBarCtrl(SB_HORZ, needed.cx);
  if (needed.cx) {
    info.nPage = static_cast<UINT>(client.cx);
    // The last position a bar can reach is nMax - nPage + 1. For a total of 500 and a view of 383
    // that is 499 - 383 + 1 = 117, matching the range from GetScrollBarState.
    info.nMax = m_totalDev.cx - 1;
    if (!SetScrollInfo(SB_HORZ, &info, TRUE)) SetScrollRange(SB_HORZ, 0, range.cx, TRUE);
  }
  EnableScrollBarCtrl(SB_VERT, needed.cy);
  if (needed.cy) {
    info.nPage = static_cast<UINT>(client.cy);
    info.nMax = m_totalDev.cy - 1;
    if (!SetScrollInfo(SB_VERT, &info, TRUE)) SetScrollRange(SB_VERT, 0, range.cy, TRUE);
  }
}

// ---- scrolling ----

BOOL CScrollWnd::CanScroll(int bar) const {
  if (CScrollBar* control = GetScrollBarCtrl(bar)) return ::IsWindowEnabled(control->GetSafeHwnd());
  return (GetStyle() & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// The code packs two requests, the horizontal one in the low byte and the vertical one in the high
// byte. With doScroll FALSE nothing moves and the result only tells whether it would.
BOOL CScrollWnd::OnScroll(UINT code, UINT position, BOOL doScroll) {
  const CPoint old = GetScrollPosition();
  auto step = [&](UINT barCode, int bar, int now, int line, int page) {
    switch (barCode) {
      case SB_LINEUP: return now - line;
      case SB_LINEDOWN: return now + line;
      case SB_PAGEUP: return now - page;
      case SB_PAGEDOWN: return now + page;
      case SB_THUMBTRACK: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // The track position is read from the bar in full 32 bits, as the one in the message is
        // limited to 16; that is why the position argument goes unused.
        return GetScrollInfo(bar, &info, SIF_TRACKPOS) ? info.nTrackPos : now;
      }
      case SB_TOP: return 0;
      case SB_BOTTOM: return INT_MAX;
      // The 0xFF filler for the idle axis lands here, as does SB_THUMBPOSITION, and leaves the
      // position unchanged.
      default: return now;
    }
  };
  (void)position;
  const int x = step(LOBYTE(code), SB_HORZ, old.x, m_lineDev.cx, m_pageDev.cx);
  const int y = step(HIBYTE(code), SB_VERT, old.y, m_lineDev.cy, m_pageDev.cy);
  // Differences taken in 64 bits: SB_BOTTOM asks for the largest position there is.
  const auto clampDelta = [](long long delta) {
    return static_cast<int>(std::clamp<long long>(delta, INT_MIN, INT_MAX));
  };
  const BOOL scrolled = OnScrollBy(CSize(clampDelta(static_cast<long long>(x) - old.x),
                                         clampDelta(static_cast<long long>(y) - old.y)),
                                   doScroll);
  if (scrolled && doScroll) UpdateWindow();
  return scrolled;
}

BOOL CScrollWnd::OnScrollBy(CSize delta, BOOL doScroll) {
  // An axis without a usable bar must not move, even if the caller asks for it.
  if (!CanScroll(SB_VERT)) delta.cy = 0;
  if (!CanScroll(SB_HORZ)) delta.cx = 0;
  const CPoint old = GetScrollPosition();
  const auto moved = [](int from, int by, int limit) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(from) + by, 0, std::max(0, limit)));
  };
  // Only the part of the move that fits is made: from 90 by 20 with a limit of 100 gives 100, so
  // the content shifts by 10.
  const int x = moved(old.x, delta.cx, GetScrollLimit(SB_HORZ));
  const int y = moved(old.y, delta.cy, GetScrollLimit(SB_VERT));
  if (x == old.x && y == old.y) return FALSE;
  if (doScroll) {
    ScrollWindow(old.x - x, old.y - y);
    if (x != old.x) SetScrollPos(SB_HORZ, x, TRUE);
    if (y != old.y) SetScrollPos(SB_VERT, y, TRUE);
  }
  return TRUE;
}

void CScrollWnd::ScrollChildIntoView(HWND window) {
  if (!m_hWnd || !window || !::IsChild(m_hWnd, window)) return;
  CRect r;
  ::GetWindowRect(window, &r);
  ScreenToClient(&r);
  CRect client;
  GetClientRect(&client);
  const auto need = [](long low, long high, long viewLow, long viewHigh) -> int {
    if (low < viewLow) return static_cast<int>(low - viewLow);
    // Taking the smaller value keeps the near edge visible. In a view of 0 to 100, a child at 80
    // to 130 scrolls by 30, but one at 20 to 150 scrolls by 20, just until its top reaches the
    // edge.
    if (high > viewHigh) return static_cast<int>(std::min(high - viewHigh, low - viewLow));
    return 0;
  };
  const CSize delta(need(r.left, r.right, client.left, client.right), need(r.top, r.bottom, client.top, client.bottom));
  if ((delta.cx || delta.cy) && OnScrollBy(delta, TRUE)) UpdateWindow();
}

// ---- messages ----

void CScrollWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  UpdateBars();
}

void CScrollWnd::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
  // A bar control of its own handles its notification itself.
  if (bar && ReflectLastMsg(bar->GetSafeHwnd())) return;
  // For the window's own bar both sides are null and the test passes; a bar control belonging to
  // something else is ignored.
  if (bar != GetScrollBarCtrl(SB_HORZ)) return;
  OnScroll(MAKEWORD(code, 0xFF), position, TRUE);
}

void CScrollWnd::OnVScroll(UINT code, UINT position, CScrollBar* bar) {
  if (bar && ReflectLastMsg(bar->GetSafeHwnd())) return;
  if (bar != GetScrollBarCtrl(SB_VERT)) return;
  // MAKEWORD takes the low byte first, so the vertical code goes second here and first in
  // OnHScroll's filler place.
  OnScroll(MAKEWORD(0xFF, code), position, TRUE);
}

BOOL CScrollWnd::OnMouseWheel(UINT flags, short delta, CPoint) {
  // With Shift or Ctrl held the wheel message is reported as not handled.
  if (flags & (MK_SHIFT | MK_CONTROL)) return FALSE;
  // The vertical bar has priority; the wheel moves the content sideways only when there is no
  // usable vertical one.
  const BOOL vertical = CanScroll(SB_VERT);
  if (!vertical && !CanScroll(SB_HORZ)) return FALSE;
  const UINT lines = GetMouseScrollLines();
  // The sign is reversed because a positive delta means scrolling towards the top: one notch of
  // 120 at three lines gives -3.
  const int steps = MulDiv(-delta, static_cast<int>(lines), WHEEL_DELTA);
  const int page = vertical ? m_pageDev.cy : m_pageDev.cx;
  const int line = vertical ? m_lineDev.cy : m_lineDev.cx;
  int displacement;
  if (steps == -1 || lines == kPagePerNotch) {
    displacement = delta > 0 ? -page : page;
  } else {
    displacement = std::min(steps * line, page);
  }
  const BOOL scrolled = OnScrollBy(vertical ? CSize(0, displacement) : CSize(displacement, 0), TRUE);
  if (scrolled) UpdateWindow();
  return scrolled;
}

void CScrollWnd::OnSettingChange(UINT flags, LPCSTR section) {
  // Any settings change drops the cached wheel value, and the next wheel message reads it anew.
  g_wheelLines = 0;
  CWnd::OnSettingChange(flags, section);
}

void CScrollWnd::OnPaint() {
  CPaintDC dc(this);
  // The origin has to be set before OnDraw runs, or the content would be painted as if unscrolled.
  OnPrepareDC(&dc, nullptr);
  OnDraw(&dc);
}

void CScrollWnd::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  if (!dc) return;
  // Printed output ignores the on-screen scroll position, so its origin stays at zero.
  if (info || dc->IsPrinting()) {
    dc->SetViewportOrg(0, 0);
    return;
  }
  const CPoint position = GetScrollPosition();
  // With a vertical position of 120, content row 120 lands on the top row of the client area.
  dc->SetViewportOrg(-position.x, -position.y);
}

// Draws nothing by itself; the device context arrives already shifted, so an override can use
// content coordinates directly.
void CScrollWnd::OnDraw(CDC*) {}
