// The non-client area: frames and edges, the window's own scroll bars (geometry, drawing, hit
// testing, the SCROLLINFO calls and the tracking loop that sends WM_HSCROLL/WM_VSCROLL).
#include <algorithm>
#include <cstdlib>

#include "core.h"
#include "paint_internal.h"
#include "queue.h"

using namespace orvex::win;

namespace orvex::win {

namespace {

// Measures, draws and operates the frame and the scroll bars around a window's client area. One
// function turns a bar's range, page and position into pixels, and both drawing and tracking use
// it, so the thumb that is seen is the one that is grabbed. Window data is read under the layer's
// mutex, which is released before scroll messages are sent. Two modal loops run here, one while a
// scroll bar is held and one while a window is dragged. The SCROLLINFO calls keep the position in
// range and show or hide a bar as its range requires.
constexpr int kBar = 17;
// Also the shortest track that gets a thumb at all.
constexpr int kMinThumb = 8;
constexpr UINT_PTR kRepeatTimer = 0xFFFA;

// WS_CAPTION consists of WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a window with a
// border alone must not match. For windows that do match, no border is drawn or counted here, only
// the sunken edges.
bool NativeFrame(const Window* w) { return !w->IsChild() && (w->style & WS_CAPTION) == WS_CAPTION; }

// Parts of a scroll bar along its axis.
enum Part { kNone, kArrowLess, kPageLess, kThumb, kPageMore, kArrowMore };

struct BarGeometry {
  RECT rect{};  // window coordinates
  bool vertical = true;
  int length = 0;    // along the axis
  int arrow = 0;
  int thumbPos = 0;  // offset from the bar's start
  int thumbLen = 0;  // 0 when there is no thumb
};

// The last position that still shows a full page: range 0 to 99 with page 10 gives 99 - 9 = 90.
// Without a page it is the maximum itself.
int MaxPos(const ScrollBar& sb) { return sb.max - std::max<int>(static_cast<int>(sb.page) - 1, 0); }

// A page that covers the whole range leaves nothing to scroll: for 0 to 99, a page of 99 still
// scrolls and one of 100 does not.
bool Scrollable(const ScrollBar& sb) { return sb.max > sb.min && (sb.page == 0 || static_cast<int>(sb.page) <= sb.max - sb.min); }

// Example: a bar of 234 pixels has two arrows of 17 and a track of 200. With range 0 to 99, page
// 10 and position 45 the thumb is 200 * 10 / 100 = 20 long and starts at 17 + 45 * 180 / 90 = 107.
BarGeometry Geometry(const Window* w, int bar, int posOverride = INT32_MIN) {
  BarGeometry g;
  g.rect = ScrollBarRect(w, bar);
  g.vertical = bar == SB_VERT;
  g.length = g.vertical ? g.rect.bottom - g.rect.top : g.rect.right - g.rect.left;
  // In a short bar the arrows share the length: 20 pixels give two arrows of 10 and no track.
  g.arrow = std::min(kBar, g.length / 2);
  const ScrollBar& sb = w->bars[bar];
  int track = g.length - 2 * g.arrow;
  bool enabled = !(w->style & WS_DISABLED) && sb.disabled != ESB_DISABLE_BOTH && Scrollable(sb);
  // thumbLen stays 0 here, which tells PartAt and DrawBar that there is no thumb.
  if (!enabled || track < kMinThumb) return g;
  int range = sb.max - sb.min + 1;
  // The products are made in 64 bits because a large range times the track would overflow an int.
  // Without a page the thumb has a fixed size.
  g.thumbLen = sb.page ? std::max(kMinThumb, static_cast<int>(static_cast<long long>(track) * sb.page / range)) : kBar;
  g.thumbLen = std::min(g.thumbLen, track);
  int pos = posOverride == INT32_MIN ? sb.pos : posOverride;
  int span = MaxPos(sb) - sb.min;
  g.thumbPos = g.arrow + (span > 0 ? static_cast<int>(static_cast<long long>(pos - sb.min) * (track - g.thumbLen) / span) : 0);
  return g;
}

// The arrows are tested first, so they still answer in a bar without a thumb, where the space
// between them is no part at all.
Part PartAt(const BarGeometry& g, POINT pt) {
  if (!PtInRect(&g.rect, pt)) return kNone;
  int along = g.vertical ? pt.y - g.rect.top : pt.x - g.rect.left;
  if (along < g.arrow) return kArrowLess;
  if (along >= g.length - g.arrow) return kArrowMore;
  if (!g.thumbLen) return kNone;
  if (along < g.thumbPos) return kPageLess;
  if (along >= g.thumbPos + g.thumbLen) return kPageMore;
  return kThumb;
}

// Cuts a piece out of the bar from offsets along its axis; across the axis it keeps the bar's full
// width.
RECT Span(const BarGeometry& g, int from, int to) {
  RECT r = g.rect;
  if (g.vertical) {
    r.top = g.rect.top + from;
    r.bottom = g.rect.top + to;
  } else {
    r.left = g.rect.left + from;
    r.right = g.rect.left + to;
  }
  return r;
}

void DrawBar(HDC hdc, const Window* w, int bar, Part pressed) {
  BarGeometry g = Geometry(w, bar);
  // ScrollBarRect is empty for a bar the window's style does not have, so the caller may ask for
  // both.
  if (IsRectEmpty(&g.rect)) return;
  const ScrollBar& sb = w->bars[bar];
  bool disabled = (w->style & WS_DISABLED) || !Scrollable(sb);
  RECT less = Span(g, 0, g.arrow), more = Span(g, g.length - g.arrow, g.length);
  UINT lessKind = g.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
  UINT moreKind = g.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
  bool lessOff = disabled || (sb.disabled & ESB_DISABLE_LTUP);
  bool moreOff = disabled || (sb.disabled & ESB_DISABLE_RTDN);
  DrawFrameControl(hdc, &less, DFC_SCROLL, lessKind | (lessOff ? DFCS_INACTIVE : 0) | (pressed == kArrowLess ? DFCS_PUSHED | DFCS_FLAT : 0));
  DrawFrameControl(hdc, &more, DFC_SCROLL, moreKind | (moreOff ? DFCS_INACTIVE : 0) | (pressed == kArrowMore ? DFCS_PUSHED | DFCS_FLAT : 0));
  RECT track = Span(g, g.arrow, g.length - g.arrow);
  FillRect(hdc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  if (g.thumbLen) {
    RECT thumb = Span(g, g.thumbPos, g.thumbPos + g.thumbLen);
    DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
}

// The branches and their order must match FrameWidth, or the frame would run into the client area
// or leave a gap. EDGE_RAISED takes 2 pixels and BF_ADJUST shrinks the rectangle by them; two more
// lines make the 4 of a thick frame, one more the 3 of a dialog frame.
void DrawFrame(HDC hdc, const Window* w) {
  RECT r{0, 0, w->Width(), w->Height()};
  if (!NativeFrame(w)) {
    if (w->style & WS_THICKFRAME) {
      DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
      for (int i = 0; i < 2; ++i) {
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
        InflateRect(&r, -1, -1);
      }
    } else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
      DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
      FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
      InflateRect(&r, -1, -1);
    } else if (w->style & WS_BORDER) {
      FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&r, -1, -1);
    }
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (w->exStyle & WS_EX_STATICEDGE) DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
}

// Still contains the scroll bars, which CalcClient takes off as well.
RECT InsideFrame(const Window* w) {
  RECT r{0, 0, w->Width(), w->Height()};
  int f = FrameWidth(w);
  InflateRect(&r, -f, -f);
  return r;
}

// The position has only 16 bits here, so 70000 arrives as 4464; a receiver with a larger range
// reads the full value through GetScrollInfo. The zero lParam marks the window's own bar as
// opposed to a scroll bar control.
int SendScroll(HWND hwnd, int bar, int code, int pos) {
  UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  SendMessage(hwnd, msg, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
  return 0;
}

// The horizontal codes have the same values (SB_LINELEFT equals SB_LINEUP), so one table serves
// both directions. The thumb has no code here, as TrackScrollBar sends its messages itself.
int CodeFor(Part part) {
  switch (part) {
    case kArrowLess: return SB_LINEUP;
    case kArrowMore: return SB_LINEDOWN;
    case kPageLess: return SB_PAGEUP;
    case kPageMore: return SB_PAGEDOWN;
    default: return -1;
  }
}

// RDW_FRAME is needed because the bars lie outside the client area.
void Redraw(HWND hwnd) { RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN | RDW_NOERASE); }

}  // namespace

// Pixels taken on each side. One kind of border counts, but the sunken edges add to it: a thick
// frame with a client edge gives 4 + 2 = 6.
int FrameWidth(const Window* w) {
  int n = 0;
  if (!NativeFrame(w)) {
    if (w->style & WS_THICKFRAME) n += 4;
    else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) n += 3;
    else if (w->style & WS_BORDER) n += 1;
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) n += 2;
  if (w->exStyle & WS_EX_STATICEDGE) n += 1;
  return n;
}

// Example: a window 200 wide with a client edge and a vertical bar has a client area from 2 to 198
// - 17 = 181.
RECT CalcClient(const Window* w, RECT r) {
  int f = FrameWidth(w);
  InflateRect(&r, -f, -f);
  // A window too small for a bar gives it no room and keeps its client area instead.
  if ((w->style & WS_VSCROLL) && r.right - r.left >= kBar) r.right -= kBar;
  if ((w->style & WS_HSCROLL) && r.bottom - r.top >= kBar) r.bottom -= kBar;
  // Keeps the rectangle from turning inside out when the frame is larger than the window.
  r.right = std::max(r.left, r.right);
  r.bottom = std::max(r.top, r.bottom);
  return r;
}

// Measured from the stored client rectangle, so that must be up to date with the style. Each bar
// ends where the client area ends, which leaves the corner between them free.
RECT ScrollBarRect(const Window* w, int bar) {
  RECT inside = InsideFrame(w);
  if (bar == SB_VERT && (w->style & WS_VSCROLL))
    return RECT{w->client.right, inside.top, w->client.right + kBar, w->client.bottom};
  if (bar == SB_HORZ && (w->style & WS_HSCROLL))
    return RECT{inside.left, w->client.bottom, w->client.right, w->client.bottom + kBar};
  return RECT{};
}

void PaintNonClient(HWND hwnd) {
  {
    // A window without frame, edge or scroll bar (most controls of a form) has nothing to draw
    // here: it is spared making a window DC and its visible region.
    Guard lock(S().mutex);
    const Window* w = Find(hwnd);
    if (!w) return;
    constexpr DWORD kDrawn = WS_THICKFRAME | WS_DLGFRAME | WS_BORDER | WS_VSCROLL | WS_HSCROLL;
    constexpr DWORD kDrawnEx = WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;
    if (!(w->style & kDrawn) && !(w->exStyle & kDrawnEx)) return;
  }
  HDC hdc = GetWindowDC(hwnd);
  if (!hdc) return;
  {
    Guard lock(S().mutex);
    // Looked up again because the lock was released while the DC was made, and the window may have
    // been destroyed meanwhile.
    Window* w = Find(hwnd);
    if (w) {
      DrawFrame(hdc, w);
      DrawBar(hdc, w, SB_VERT, kNone);
      DrawBar(hdc, w, SB_HORZ, kNone);
      // Neither bar covers the square where they meet, so it is filled here.
      if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
        RECT corner{w->client.right, w->client.bottom, w->client.right + kBar, w->client.bottom + kBar};
        FillRect(hdc, &corner, GetSysColorBrush(COLOR_BTNFACE));
      }
    }
  }
  ReleaseDC(hwnd, hdc);
}

// Tests from the inside out: client area, bars, corner, then the frame. Each later answer relies
// on the earlier ones having failed.
LRESULT NonClientHitTest(HWND hwnd, POINT screen) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return HTNOWHERE;
  POINT o = WindowOriginOnScreen(w);
  POINT pt{screen.x - o.x, screen.y - o.y};
  RECT all{0, 0, w->Width(), w->Height()};
  if (!PtInRect(&all, pt)) return HTNOWHERE;
  if (PtInRect(&w->client, pt)) return HTCLIENT;
  RECT v = ScrollBarRect(w, SB_VERT), h = ScrollBarRect(w, SB_HORZ);
  if (PtInRect(&v, pt)) return HTVSCROLL;
  if (PtInRect(&h, pt)) return HTHSCROLL;
  RECT inside = InsideFrame(w);
  if (PtInRect(&inside, pt)) return HTSIZE;  // the box where both bars meet
  if ((w->style & WS_THICKFRAME) && !NativeFrame(w)) {
    bool left = pt.x < inside.left, right = pt.x >= inside.right, top = pt.y < inside.top,
         bottom = pt.y >= inside.bottom;
    // Top and bottom are decided first, so that a corner is not taken for a side. In the last line
    // the point must be left or right, since it lies outside the inner rectangle.
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : HTRIGHT;
  }
  return HTBORDER;
}

// Runs its own message loop from the press until the button is released or the capture is lost.
// The arrows and the page areas repeat by timer; the thumb follows the pointer.
void TrackScrollBar(HWND hwnd, int bar, POINT screen) {
  BarGeometry g;
  Part part;
  int startPos;
  POINT origin;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_DISABLED)) return;
    origin = WindowOriginOnScreen(w);
    g = Geometry(w, bar);
    part = PartAt(g, POINT{screen.x - origin.x, screen.y - origin.y});
    startPos = w->bars[bar].pos;
    const ScrollBar& sb = w->bars[bar];
    // An arrow that is disabled also blocks the page area on its side.
    if ((part == kArrowLess || part == kPageLess) && (sb.disabled & ESB_DISABLE_LTUP)) return;
    if ((part == kArrowMore || part == kPageMore) && (sb.disabled & ESB_DISABLE_RTDN)) return;
  }
  if (part == kNone) return;
  // Where in the thumb it was pressed. Taking this off each later position keeps the thumb from
  // jumping to the pointer.
  int grab = (g.vertical ? screen.y - origin.y - g.rect.top : screen.x - origin.x - g.rect.left) - g.thumbPos;
  SetCapture(hwnd);
  if (part != kThumb) {
    // The first step comes at once, the next after 400 ms and the following ones every 50 ms, so a
    // short click scrolls once.
    SendScroll(hwnd, bar, CodeFor(part), 0);
    SetTimer(hwnd, kRepeatTimer, 400, nullptr);
  }
  int trackPos = startPos;
  bool over = true;
  MSG msg;
  while (GetCapture() == hwnd && GetMessage(&msg, nullptr, 0, 0)) {
    bool mine = msg.hwnd == hwnd;
    if (mine && msg.message == WM_LBUTTONUP) break;
    if (mine && msg.message == WM_MOUSEMOVE) {
      POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      ClientToScreen(hwnd, &pt);
      POINT local{pt.x - origin.x, pt.y - origin.y};
      if (part == kThumb) {
        Guard lock(S().mutex);
        Window* w = Find(hwnd);
        if (!w) break;
        ScrollBar& sb = w->bars[bar];
        // The reverse of Geometry: with 180 pixels of free travel and 90 positions, a thumb moved
        // 90 pixels from the start gives position 45.
        int track = g.length - 2 * g.arrow - g.thumbLen;
        int along = (g.vertical ? local.y - g.rect.top : local.x - g.rect.left) - grab - g.arrow;
        int span = MaxPos(sb) - sb.min;
        int pos = track > 0 ? sb.min + static_cast<int>(static_cast<long long>(along) * span / track) : sb.min;
        pos = std::clamp(pos, sb.min, MaxPos(sb));
        // Moves that do not change the position send nothing.
        if (pos == trackPos) continue;
        // Stored in full, so a window that handles SB_THUMBTRACK can read a position beyond 16
        // bits through SIF_TRACKPOS. The bar's own `pos` is left alone; the window sets it in
        // answer to the messages.
        trackPos = sb.trackPos = pos;
      } else {
        BarGeometry now;
        {
          Guard lock(S().mutex);
          Window* w = Find(hwnd);
          if (!w) break;
          // Measured again because the thumb may have moved since the press. While the pointer is
          // off the pressed part, the timer runs on but sends no steps.
          now = Geometry(w, bar);
        }
        over = PartAt(now, local) == part;
        continue;
      }
      SendScroll(hwnd, bar, SB_THUMBTRACK, trackPos);
      continue;
    }
    if (mine && msg.message == WM_TIMER && msg.wParam == kRepeatTimer) {
      SetTimer(hwnd, kRepeatTimer, 50, nullptr);
      if (over) SendScroll(hwnd, bar, CodeFor(part), 0);
      continue;
    }
    // Other mouse messages are swallowed, so nothing else reacts while the bar is held.
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  KillTimer(hwnd, kRepeatTimer);
  if (part == kThumb) SendScroll(hwnd, bar, SB_THUMBPOSITION, trackPos);
  SendScroll(hwnd, bar, SB_ENDSCROLL, 0);
  // Released only if still held here; otherwise the capture belongs to another window by now.
  if (GetCapture() == hwnd) ReleaseCapture();
}

void TrackMove(HWND hwnd, POINT screen) {
  RECT start;
  // With the button already up there would be no release to end the loop.
  if (!GetWindowRect(hwnd, &start) || !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
  auto moveTo = [hwnd](int x, int y) { SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); };
  // Nothing moves until the pointer does: a press that was also a control's (a window that is
  // dragged from any point) still clicks it when released on the spot.
  const int slopX = GetSystemMetrics(SM_CXDRAG), slopY = GetSystemMetrics(SM_CYDRAG);
  bool moving = false;
  // A modal loop like any other: queued test actions drive it when it has nothing to do.
  const ModalQuestion question{"Move", "", "", "", ""};
  MSG msg;
  while (true) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // An action or a wait goes back to the queue, since either may have brought new messages.
      const ModalIdle idle = OnModalIdle(hwnd, question);
      if (idle == ModalIdle::kGiveUp) break;
      if (idle == ModalIdle::kWait) WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that owns the quit
      break;
    }
    const bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
    // A move without the button held means that its release went elsewhere, so it counts as one.
    const bool released = msg.message == WM_LBUTTONUP || (msg.message == WM_MOUSEMOVE && !(msg.wParam & MK_LBUTTON));
    // Before the drag has begun, a release or another press goes to its window as usual and ends
    // the loop.
    if (!moving && (released || msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      return;
    }
    if (moving && released) break;
    if (msg.message == WM_MOUSEMOVE) {
      // Measured from the press, not from the last move, so errors do not add up: a window at 100,
      // pressed at 500 and dragged to 530, goes to 130.
      const int dx = msg.pt.x - screen.x, dy = msg.pt.y - screen.y;
      // Small moves still reach the window under the pointer, which may be tracking a press of its
      // own.
      if (!moving && std::abs(dx) <= slopX && std::abs(dy) <= slopY) {
        DispatchMessage(&msg);
        continue;
      }
      if (!moving) SetCapture(hwnd);  // a control that held the pointer lets go of its press
      moving = true;
      // The pointer's screen position, not the window-relative one: the window moves under it.
      moveTo(start.left + dx, start.top + dy);
      continue;
    }
    if (moving && msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      // Escape puts the window back where the drag began.
      moveTo(start.left, start.top);
      break;
    }
    if (moving && (mouse || GetCapture() != hwnd)) {
      // Losing the capture ends the drag and leaves the window where it is.
      if (GetCapture() != hwnd) break;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
}

}  // namespace orvex::win

namespace {

bool ValidBar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }

// Shows or hides a window scroll bar by its style bit and recomputes the client area.
void SetBarShown(HWND hwnd, int bar, bool show) {
  DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    // A bar already in the wanted state is left alone, which spares a new frame calculation.
    if (!w || ((w->style & bit) != 0) == show) return;
    if (show) w->style |= bit;
    else w->style &= ~bit;
  }
  // Nothing moves or changes size; SWP_FRAMECHANGED alone has the client area worked out again for
  // the new style. The lock is released by now.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

// Applies range, page and position in that order, since each is limited by the one before. Returns
// the position after limiting, which may differ from the one asked for.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (bar == SB_CTL) return info ? static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info))) : 0;
  if (!info || !ValidBar(bar)) return 0;
  int pos;
  bool needed, keepShown, hasStyle;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return 0;
    ScrollBar& sb = w->bars[bar];
    if (info->fMask & SIF_RANGE) {
      sb.min = info->nMin;
      // A maximum below the minimum is raised to it, which gives a range of one position.
      sb.max = std::max(info->nMin, info->nMax);
    }
    // The page is at most the whole range: 500 becomes 100 for 0 to 99.
    if (info->fMask & SIF_PAGE) sb.page = std::min<UINT>(info->nPage, static_cast<UINT>(sb.max - sb.min + 1));
    if (info->fMask & SIF_POS) sb.pos = info->nPos;
    // Done even when no position was given, as a new range or page may leave the old one outside:
    // 95 becomes 90 for 0 to 99 with page 10.
    sb.pos = std::clamp(sb.pos, sb.min, std::max(sb.min, sb.max - std::max<int>(static_cast<int>(sb.page) - 1, 0)));
    pos = sb.pos;
    needed = sb.max > sb.min && (sb.page == 0 || static_cast<int>(sb.page) <= sb.max - sb.min);
    keepShown = (info->fMask & SIF_DISABLENOSCROLL) != 0;
    hasStyle = (w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
  }
  // A change of position alone neither shows nor hides the bar.
  if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
    if (needed && !hasStyle) SetBarShown(hwnd, bar, true);
    // With SIF_DISABLENOSCROLL a bar with nothing to scroll stays and is drawn disabled.
    if (!needed && hasStyle && !keepShown) SetBarShown(hwnd, bar, false);
  }
  if (redraw) Redraw(hwnd);
  return pos;
}

// Fills only the fields the mask asks for; the others keep what the caller put there.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (bar == SB_CTL) return info && IsWindow(hwnd) && SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info));
  if (!info || !ValidBar(bar)) return FALSE;
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  const ScrollBar& sb = w->bars[bar];
  if (info->fMask & SIF_RANGE) {
    info->nMin = sb.min;
    info->nMax = sb.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = sb.page;
  if (info->fMask & SIF_POS) info->nPos = sb.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = sb.trackPos;
  return TRUE;
}

// Returns the position before the change; the new one is limited by SetScrollInfo.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  int old = GetScrollPos(hwnd, bar);
  SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, 0, 0};
  // A failed call also gives 0, the same as a bar that stands at 0.
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

// May also move the position into the new range and show or hide the bar, as SetScrollInfo does.
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si{sizeof(si), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return IsWindow(hwnd);
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  SCROLLINFO si{sizeof(si), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) {
    // For SB_CTL the handle is the scroll bar control itself, so the whole control is shown or
    // hidden.
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  if (bar == SB_BOTH || bar == SB_HORZ) SetBarShown(hwnd, SB_HORZ, show);
  if (bar == SB_BOTH || bar == SB_VERT) SetBarShown(hwnd, SB_VERT, show);
  return TRUE;
}

// `arrows` names what is disabled, so 0 enables both. With both disabled, Geometry gives the bar
// no thumb either.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (bar == SB_CTL) return IsWindow(hwnd) && SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0);
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (bar == SB_BOTH || bar == SB_HORZ) w->bars[SB_HORZ].disabled = arrows;
    if (bar == SB_BOTH || bar == SB_VERT) w->bars[SB_VERT].disabled = arrows;
  }
  Redraw(hwnd);
  return TRUE;
}
