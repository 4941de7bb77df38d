// Positions, sizes, z-order, visibility and enabling; rectangles and coordinate mapping;
// screen metrics and monitors.
#include <algorithm>
#include <atomic>

#include "backend.h"
#include "core.h"
#include "monitors_internal.h"
#include "paint_internal.h"
#include "queue.h"
#include "platform/workarea.h"

using namespace orvex::win;

namespace orvex::win {
void RecalcClient(HWND hwnd);
}

namespace {

// Gives the list that holds w in z-order, frontmost first: the shared top-level list, or the
// parent's children. The result is null when a child's parent can't be found. It points into
// shared state, so the lock must be held for as long as it is used.
std::vector<HWND>* Siblings(Window* w) {
  if (!w->IsChild()) return &S().topLevels;
  Window* p = Find(w->parent);
  return p ? &p->children : nullptr;
}

// Moves w to its new place in the sibling list and returns whether its position changed; a switch
// of WS_EX_TOPMOST alone doesn't count. Call it with the lock held and with w present in its list.
bool Reorder(Window* w, HWND after) {
  auto* list = Siblings(w);
  if (!list) return false;
  auto old = std::find(list->begin(), list->end(), w->hwnd);
  size_t oldIndex = old - list->begin();
  list->erase(old);
  // The style bit is settled before the place is searched, because the search below depends on it.
  if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  auto pos = list->begin();
  if (after == HWND_BOTTOM) {
    pos = list->end();
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    // A top-level window that isn't topmost stops behind the leading run of topmost ones. Children
    // and topmost windows go straight to the front.
    if (!w->IsChild() && !(w->exStyle & WS_EX_TOPMOST))
      while (pos != list->end() && Find(*pos) && (Find(*pos)->exStyle & WS_EX_TOPMOST)) ++pos;
  } else {
    pos = std::find(list->begin(), list->end(), after);
    // Puts w directly behind the given sibling. An unknown sibling means the front, since stepping
    // past end() would be invalid.
    pos = pos == list->end() ? list->begin() : pos + 1;
  }
  // Both indexes count the windows in front of w, so equal values mean no move. In A, B, C,
  // placing C behind A gives 1 against the old 2, a change; placing B behind A gives 1 against 1,
  // none.
  size_t newIndex = pos - list->begin();
  list->insert(pos, w->hwnd);
  return newIndex != oldIndex;
}

}  // namespace

namespace orvex::win {
// Asks the window for its client area and stores it relative to the window's own corner. The lock
// is released around the message because the handler may call functions that take it, so the
// window must be looked up again afterwards.
void RecalcClient(HWND hwnd) {
  RECT rect;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return;
    rect = w->rect;
  }
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = rect;
  SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return;
  RECT c = params.rgrc[0];
  // The handler answers in the coordinates of w->rect. A window at (100,50) answering
  // (104,54,296,196) gets the client area (4,4,196,146).
  OffsetRect(&c, -w->rect.left, -w->rect.top);
  // A frame larger than the window leaves an empty client area, not one with negative size.
  c.right = std::max(c.left, c.right);
  c.bottom = std::max(c.top, c.bottom);
  w->client = c;
}

}  // namespace orvex::win

// The common route for moving, sizing, stacking, showing and hiding. State changes are made under
// the lock, and messages and invalidation happen outside it, so the window is looked up again
// after each gap. From the first message on, the flags in pos count, since the handler may have
// edited them.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w || hwnd == S().desktop) return FALSE;
    // Omitted positions and sizes are filled with the current ones, so the handler sees real
    // numbers, and the comparison below finds no change unless the handler makes one.
    if (flags & SWP_NOMOVE) {
      pos.x = w->rect.left;
      pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      pos.cx = w->Width();
      pos.cy = w->Height();
    }
    // A request to show what is shown, or hide what is hidden, is dropped here; otherwise it would
    // cause a repaint and possibly an activation.
    if (w->Visible() && (flags & SWP_SHOWWINDOW)) pos.flags &= ~SWP_SHOWWINDOW;
    if (!w->Visible() && (flags & SWP_HIDEWINDOW)) pos.flags &= ~SWP_HIDEWINDOW;
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // Clamped after the handler has run, so its edits can't produce a negative size either.
  pos.cx = std::max(0, pos.cx);
  pos.cy = std::max(0, pos.cy);

  RECT oldRect;
  bool wasVisible, moved, sized, zChanged = false, isTop, nowVisible;
  HWND parent;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    oldRect = w->rect;
    wasVisible = IsVisibleDeep(w);
    moved = pos.x != oldRect.left || pos.y != oldRect.top;
    sized = pos.cx != w->Width() || pos.cy != w->Height();
    if (pos.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (pos.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    if (!(pos.flags & SWP_NOZORDER)) zChanged = Reorder(w, pos.hwndInsertAfter);
    w->rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    // The restore rectangle follows the window only while it is neither maximized nor minimized.
    // Callers must therefore set those style bits before moving a window to its maximized place,
    // and clear them before moving it back.
    if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normal = w->rect;
    isTop = !w->IsChild();
    parent = w->parent;
    nowVisible = IsVisibleDeep(w);
  }
  // A plain move needs no recalculation, because the client area is stored relative to the window.
  if (sized || (pos.flags & SWP_FRAMECHANGED)) RecalcClient(hwnd);
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (isTop) {
      // Bounds go to the backend before visibility, so a window being shown already has its new
      // place.
      if (moved || sized) backend::SetBounds(w, moved, sized);
      if (zChanged && w->Visible()) backend::Raise(w);
      if (pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) backend::SetVisible(w, w->Visible());
    }
  }
  bool redraw = !(pos.flags & SWP_NOREDRAW);
  bool changed = moved || sized || (pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)) || zChanged;
  if (redraw && changed) {
    // A child that moved, resized or vanished uncovers part of its parent, which has to repaint
    // the old rectangle.
    if (!isTop && wasVisible && (moved || sized || !nowVisible)) {
      HRGN old = CreateRectRgnIndirect(&oldRect);
      HRGN parentRgn = nullptr;
      {
        Guard lock(S().mutex);
        if (Window* p = Find(parent)) {
          // A child's rectangle is in the parent's client coordinates, while Invalidate expects
          // window coordinates. With the parent's client area at (4,27), a child at (10,10,60,40)
          // becomes (14,37,64,67).
          OffsetRgn(old, p->client.left, p->client.top);
          parentRgn = old;
        }
      }
      // Skipped when the parent is gone. The region is deleted below in either case.
      if (parentRgn) Invalidate(parent, parentRgn, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      DeleteObject(old);
    }
    if (nowVisible) Invalidate(hwnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  // The final message reports what really changed, not what the caller asked for.
  if (!moved) pos.flags |= SWP_NOMOVE;
  if (!sized) pos.flags |= SWP_NOSIZE;
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  // Activation needs a show flag that survived the filtering above, so raising or moving a visible
  // window doesn't activate it.
  if (isTop && (pos.flags & SWP_SHOWWINDOW) && !(pos.flags & SWP_NOACTIVATE)) SetActiveWindow(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // The null insertAfter equals HWND_TOP, so without SWP_NOZORDER a move would also raise the
  // window.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Translates a show command into style bits and SetWindowPos calls. The return value is the
// window's visibility before the call, not success.
BOOL ShowWindow(HWND hwnd, int cmd) {
  bool wasVisible, isTop, noActivate;
  DWORD exStyle;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    wasVisible = w->Visible();
    isTop = !w->IsChild();
    exStyle = w->exStyle;
    noActivate = cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWMINNOACTIVE || cmd == SW_HIDE ||
                 (exStyle & WS_EX_NOACTIVATE);
  }
  if (cmd == SW_HIDE) {
    if (!wasVisible) return FALSE;
    SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
    HWND focus = GetFocus();
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Focus inside the hidden window passes to the parent of a child, or to nothing for a
    // top-level window.
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(isTop ? nullptr : GetParent(hwnd));
    // A hidden active window hands activation to its owner if that is visible; otherwise no window
    // is active.
    if (isTop && GetActiveWindow() == hwnd) {
      HWND owner = GetWindow(hwnd, GW_OWNER);
      SetActiveWindow(owner && IsWindowVisible(owner) ? owner : nullptr);
    }
    return TRUE;
  }
  UINT extra = 0;
  bool backToNormal = false;
  RECT normal{};
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    // WS_MAXIMIZE is left as it is, which is how a later restore knows to return to the maximized
    // state.
    if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) w->style |= WS_MINIMIZE;
    if ((cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) && (w->style & WS_MINIMIZE)) {
      // Out of the minimized state into the one before it: a window minimized while maximized
      // comes back maximized.
      w->style &= ~WS_MINIMIZE;
    } else if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) {
      // A maximized top-level goes back where it was; MDI children are put back by their client.
      backToNormal = isTop && (w->style & WS_MAXIMIZE);
      // The rectangle is copied and the bit cleared before the move, so SetWindowPos records the
      // restored place as the normal one.
      normal = w->normal;
      w->style &= ~WS_MAXIMIZE;
    }
  }
  if (backToNormal)
    SetWindowPos(hwnd, nullptr, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (cmd == SW_MAXIMIZE && isTop) {
    // The work area holds the window manager's frame too: the title bar stays on the screen.
    const RECT work = orvex::MaximizedPlace(hwnd);
    {
      Guard lock(S().mutex);
      // Marked as maximized before the move; otherwise SetWindowPos would overwrite the restore
      // rectangle with the maximized one.
      if (Window* w = Find(hwnd)) w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    }
    SetWindowPos(hwnd, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!wasVisible) {
    SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    extra |= SWP_SHOWWINDOW;
  }
  // Top-level windows are raised even when already visible, while children keep their z-order. The
  // activation flag is left out only for a top-level window whose command and style allow it.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | extra | (isTop && !noActivate ? 0 : SWP_NOACTIVATE) | (isTop ? 0 : SWP_NOZORDER));
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  return w && IsVisibleDeep(w);
}

// Returns whether the window was disabled before the call.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // Already in the requested state, so no message is sent. For an enabled window and enable =
    // TRUE both sides are false.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  // A disabled window must not keep input: focus is dropped if it is on the window or a
  // descendant, capture only if the window itself holds it.
  if (!enable) {
    HWND focus = GetFocus();
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  SendMessage(hwnd, WM_ENABLE, enable, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || !placement) return FALSE;
  placement->length = sizeof(WINDOWPLACEMENT);
  // Both bits together mean the window was minimized while maximized and will come back maximized.
  placement->flags = (w->style & WS_MINIMIZE) && (w->style & WS_MAXIMIZE) ? WPF_RESTORETOMAXIMIZED : 0;
  placement->showCmd = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  bool iconic = (w->style & WS_MINIMIZE) != 0;
  placement->ptMinPosition = iconic ? POINT{w->rect.left, w->rect.top} : POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = w->normal;
  return TRUE;
}

// Stores the normal rectangle first and applies the show command second. With (100,100,500,400)
// and SW_SHOWMAXIMIZED, the window ends up maximized and a later restore returns it to that
// rectangle. The length field must match exactly.
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!placement || placement->length != sizeof(WINDOWPLACEMENT) || !IsWindow(hwnd)) return FALSE;
  const RECT& r = placement->rcNormalPosition;
  UINT cmd = placement->showCmd;
  bool wantsNormal = cmd == SW_SHOWNORMAL || cmd == SW_RESTORE || cmd == SW_SHOW || cmd == SW_SHOWNA ||
                     cmd == SW_SHOWNOACTIVATE;
  // Read before the state bits are cleared below, since afterwards every window would look normal.
  bool shownNormal = IsWindowVisible(hwnd) && !IsZoomed(hwnd) && !IsIconic(hwnd);
  if (IsZoomed(hwnd) || IsIconic(hwnd)) {
    {
      Guard lock(S().mutex);
      // With these bits cleared, the rectangle set below is recorded as the normal one.
      if (Window* w = Find(hwnd)) w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    }
    // Lets an MDI client put the child back and forget its own restore rectangle first.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Skipped for a window that was already shown normally, because ShowWindow would also raise a
  // top-level one.
  if (!(wantsNormal && shownNormal)) ShowWindow(hwnd, static_cast<int>(cmd));
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  // The desktop reports the screen size from the metrics instead of a stored rectangle.
  if (hwnd == S().desktop) return SetRect(rect, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  if (hwnd == S().desktop) return SetRect(rect, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // A child's stored rectangle is relative to its parent, so the screen origin is computed and
  // only the size is taken from it.
  POINT o = WindowOriginOnScreen(w);
  *rect = RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()};
  return TRUE;
}

// Grows a client rectangle by the frame width on all four sides; the menu argument is ignored.
// With a frame of 4, (0,0,200,100) becomes (-4,-4,204,104).
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  // A temporary Window carrying just the styles lets FrameWidth serve here without a real window.
  Window probe;
  probe.style = style;
  probe.exStyle = exStyle;
  int frame = FrameWidth(&probe);
  InflateRect(rect, frame, frame);
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

// Shifts points from one client area to another, where null or the desktop stands for screen
// coordinates. Both windows are looked up before any point is touched, so a failure leaves the
// points unchanged.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  Guard lock(S().mutex);
  POINT a{0, 0}, b{0, 0};
  if (from && from != S().desktop) {
    Window* w = Find(from);
    if (!w) return 0;
    a = ClientOriginOnScreen(w);
  }
  if (to && to != S().desktop) {
    Window* w = Find(to);
    if (!w) return 0;
    b = ClientOriginOnScreen(w);
  }
  // With client origins (100,50) and (30,20), each point shifts by (70,30).
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The shift is packed as x in the low word and y in the high word, each cut to 16 bits. Zero can
  // mean either failure or no shift.
  return MAKELONG(static_cast<WORD>(static_cast<short>(dx)), static_cast<WORD>(static_cast<short>(dy)));
}

namespace {
bool ContainsScreenPoint(Window* w, POINT screen) {
  POINT o = WindowOriginOnScreen(w);
  RECT r{o.x, o.y, o.x + w->Width(), o.y + w->Height()};
  if (!PtInRect(&r, screen)) return false;
  // The shape region is in window coordinates, so the point is made relative to the window's
  // corner. Without a shape the whole rectangle counts.
  return !w->shape || PtInRegion(w->shape, screen.x - o.x, screen.y - o.y);
}

// Descends through the frontmost child under the point until none matches. It assumes w itself
// contains the point, so parts of a child outside its parent are not hit. Lock held.
HWND DeepestAt(Window* w, POINT screen) {
  for (HWND c : w->children) {
    Window* cw = Find(c);
    // Hidden and disabled children are passed over, so the point falls to a sibling behind them or
    // to the parent.
    if (cw && cw->Visible() && !(cw->style & WS_DISABLED) && ContainsScreenPoint(cw, screen))
      return DeepestAt(cw, screen);
  }
  return w->hwnd;
}
}  // namespace

HWND WindowFromPoint(POINT screenPt) {
  Guard lock(S().mutex);
  for (HWND top : S().topLevels) {
    Window* w = Find(top);
    // Unlike children, a disabled top-level window still counts as a hit.
    if (w && w->Visible() && ContainsScreenPoint(w, screenPt)) return DeepestAt(w, screenPt);
  }
  return nullptr;
}

// Looks at direct children only, by rectangle and not by shape. A point outside the client area
// gives null; one inside it that hits no child gives the parent itself.
HWND ChildWindowFromPointEx(HWND parent, POINT clientPt, UINT flags) {
  Guard lock(S().mutex);
  Window* p = Find(parent);
  if (!p) return nullptr;
  RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!PtInRect(&client, clientPt)) return nullptr;
  for (HWND c : p->children) {
    Window* cw = Find(c);
    if (!cw) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !cw->Visible()) continue;
    if ((flags & CWP_SKIPDISABLED) && (cw->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (cw->exStyle & WS_EX_TRANSPARENT)) continue;
    // Child rectangles are already in the parent's client coordinates, so the point needs no
    // conversion.
    if (PtInRect(&cw->rect, clientPt)) return c;
  }
  return parent;
}

// CWP_ALL filters nothing, so hidden and disabled children count too.
HWND ChildWindowFromPoint(HWND parent, POINT clientPt) { return ChildWindowFromPointEx(parent, clientPt, CWP_ALL); }
HWND RealChildWindowFromPoint(HWND parent, POINT clientPt) {
  return ChildWindowFromPointEx(parent, clientPt, CWP_SKIPINVISIBLE);
}

// Screen sizes come from the monitor list, whose first entry must exist; the other sizes are fixed
// numbers. An index not listed gives 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: {
      const RECT r = MonitorAreas().front().rect;
      return r.right - r.left;
    }
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYMAXIMIZED: {
      const RECT r = MonitorAreas().front().rect;
      return r.bottom - r.top;
    }
    // The virtual screen spans the monitors, so its left and top can be negative when one lies
    // left of or above the origin.
    case SM_XVIRTUALSCREEN: return VirtualScreen(MonitorAreas()).left;
    case SM_YVIRTUALSCREEN: return VirtualScreen(MonitorAreas()).top;
    case SM_CXVIRTUALSCREEN: {
      const RECT r = VirtualScreen(MonitorAreas());
      return r.right - r.left;
    }
    case SM_CYVIRTUALSCREEN: {
      const RECT r = VirtualScreen(MonitorAreas());
      return r.bottom - r.top;
    }
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: case SM_CXHTHUMB: case SM_CYVTHUMB:
      return 17;
    case SM_CYCAPTION: return 23;
    case SM_CYSMCAPTION: return 17;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CMONITORS: return static_cast<int>(MonitorAreas().size());
    case SM_MOUSEWHEELPRESENT: return 1;
  }
  return 0;
}

// Answers two queries and returns FALSE for the rest. The caller's buffer must be a RECT for the
// work area and a UINT for the wheel lines.
BOOL SystemParametersInfo(UINT action, UINT, void* data, UINT) {
  if (!data) return FALSE;
  switch (action) {
    case SPI_GETWORKAREA: *static_cast<RECT*>(data) = MonitorAreas().front().work; return TRUE;
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(data) = 3; return TRUE;
  }
  return FALSE;
}

namespace orvex {

// Widths of the frame around a top-level window, as the backend knows them. Children, the desktop
// and unknown handles get zeros, so callers can add the result without checking.
RECT FrameEdges(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  return w && !w->IsChild() && hwnd != S().desktop ? backend::FrameEdges(w) : RECT{};
}

// Shifts rect, without resizing it, so that it and the edges around it lie inside area. With rect
// 900 to 1100, edges of 5 and an area from 0 to 1000, the outer width is 210, the outer left
// becomes 790 and the result is 795 to 995.
RECT KeepInArea(const RECT& rect, const RECT& edges, const RECT& area) {
  const LONG width = rect.right - rect.left + edges.left + edges.right;
  const LONG height = rect.bottom - rect.top + edges.top + edges.bottom;
  // The low bound is applied last, so something too large for the area keeps its left or top edge
  // in view and overflows at the other end.
  auto place = [](LONG at, LONG size, LONG low, LONG high) { return std::max(low, std::min(at, high - size)); };
  const LONG x = place(rect.left - edges.left, width, area.left, area.right) + edges.left;
  const LONG y = place(rect.top - edges.top, height, area.top, area.bottom) + edges.top;
  return RECT{x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
}

namespace {
RECT WorkAreaAt(const RECT& rect) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  // The nearest monitor is used even when rect lies off every screen. If the query fails, rect
  // itself serves as the area.
  if (!GetMonitorInfo(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info)) return rect;
  return info.rcWork;
}
}  // namespace

RECT KeepInWorkArea(const RECT& rect, const RECT& edges) { return KeepInArea(rect, edges, WorkAreaAt(rect)); }

// Takes only the size from rect, centres it in area, then pulls it into the work area of the
// monitor where it landed. A 400 by 300 rectangle in (0,0,1000,800) starts at (300,250).
RECT CentredInWorkArea(const RECT& rect, const RECT& area, const RECT& edges) {
  const LONG width = rect.right - rect.left;
  const LONG height = rect.bottom - rect.top;
  const LONG x = area.left + (area.right - area.left - width) / 2;
  const LONG y = area.top + (area.bottom - area.top - height) / 2;
  return KeepInWorkArea(RECT{x, y, x + width, y + height}, edges);
}

namespace {
// Atomic because it is read and written without the shared lock.
std::atomic<HWND> g_topStrip{nullptr};
}  // namespace

void SetTopStrip(HWND strip) { g_topStrip = strip; }

// Computes the window rectangle that makes the window and its frame fill the work area below the
// top strip. It takes the lock through the functions it calls, so call it without holding it.
RECT MaximizedPlace(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  RECT work = WorkAreaAt(rect);
  // Read once, so that the checks and the measurements below concern the same window even if the
  // strip is replaced meanwhile.
  const HWND strip = g_topStrip;
  RECT band{};
  // A strip being maximized itself must not be pushed below its own band; a hidden or vanished
  // strip takes no room.
  if (strip && strip != hwnd && IsWindowVisible(strip) && GetWindowRect(strip, &band)) {
    const RECT stripEdges = FrameEdges(strip);
    const LONG below = band.bottom + stripEdges.bottom;
    // Only a strip that overlaps this work area horizontally matters; merely touching its side
    // doesn't count.
    const bool across = band.left - stripEdges.left < work.right && band.right + stripEdges.right > work.left;
    // The strip's lower edge must fall inside the work area, which rules out a strip above or
    // below this monitor. With work (0,0,1920,1040) and a strip ending at 60, the top becomes 60.
    if (across && below > work.top && below < work.bottom) work.top = below;
  }
  const RECT edges = FrameEdges(hwnd);
  // The frame's edges come off each side, because the window rectangle excludes them. Edges of 4,
  // 24, 4 and 4 turn (0,60,1920,1040) into (4,84,1916,1036).
  return RECT{work.left + edges.left, work.top + edges.top, work.right - edges.right, work.bottom - edges.bottom};
}

// Shrinks rect where needed and then places it, in that order because KeepInArea never resizes. A
// width of 2000 in a 1920 wide area with side edges of 4 becomes 1912. Edges wider than the area
// give size zero, not a negative one.
RECT FitInWorkArea(const RECT& rect, const RECT& edges) {
  const RECT work = WorkAreaAt(rect);
  const LONG width = std::min(rect.right - rect.left, work.right - work.left - edges.left - edges.right);
  const LONG height = std::min(rect.bottom - rect.top, work.bottom - work.top - edges.top - edges.bottom);
  return KeepInArea(RECT{rect.left, rect.top, rect.left + std::max(LONG{0}, width), rect.top + std::max(LONG{0}, height)}, edges,
                    work);
}

}  // namespace orvex
