// The MDICLIENT window: which children it holds, which one is active, their maximized and
// minimized states inside the client, arranging, and the list of children in the Window menu.
// Children are found through WM_PARENTNOTIFY, so a child made with CreateWindowEx in the client
// counts as much as one made with WM_MDICREATE.
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "mdi_internal.h"
#include "platform/menu.h"

namespace orvex::mdi {
namespace {

// Building the menu, clearing it and decoding its commands all rely on this same range of ids,
// idFirst to idFirst + 8.
constexpr int kListedChildren = 9;
constexpr int kIconWidth = 160;

struct ClientState {
  HMENU windowMenu = nullptr;
  UINT idFirst = 0xFF00;
  HWND active = nullptr;
  std::vector<HWND> children;  // creation order
  std::vector<HWND> recent;    // most recently active first
  std::map<HWND, RECT> normal;  // restored rectangles of maximized and minimized children
  bool listed = false;          // the Window menu holds our separator and entries
  std::vector<HWND> reconciled;  // children whose state bits were changed behind our back
};

// Windows belong to the thread that made them, and so does this bookkeeping.
std::map<HWND, ClientState>& Clients() {
  thread_local std::map<HWND, ClientState> clients;
  return clients;
}

// Gives null once the client is destroyed. The pointer stays valid while other clients come and
// go, because map entries do not move, but not across the end of this client.
ClientState* StateOf(HWND client) {
  auto it = Clients().find(client);
  return it == Clients().end() ? nullptr : &it->second;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
bool Shown(HWND hwnd) { return (StyleOf(hwnd) & WS_VISIBLE) != 0; }

// Writes the bits that IsZoomed and IsIconic read, without moving the window. Callers must
// position it themselves and pass SWP_FRAMECHANGED so that the frame is recalculated.
void SetStateBits(HWND hwnd, DWORD add) {
  DWORD style = StyleOf(hwnd) & ~(WS_MAXIMIZE | WS_MINIMIZE);
  SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style | add));
}

void Remove(std::vector<HWND>& list, HWND hwnd) { list.erase(std::remove(list.begin(), list.end(), hwnd), list.end()); }

void ToFront(std::vector<HWND>& list, HWND hwnd) {
  Remove(list, hwnd);
  list.insert(list.begin(), hwnd);
}

RECT RectInClient(HWND client, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // Mapping two points converts both corners, giving the parent coordinates that SetWindowPos
  // expects for a child.
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void MoveTo(HWND child, const RECT& r, UINT flags) {
  SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOACTIVATE | SWP_NOZORDER | flags);
}

void RedrawCaption(HWND child) {
  if (IsWindow(child)) RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

// Keeps creation order. The Window menu numbers its entries by this list and DefFrameProc turns a
// command back into a child by the same list, so the order must stay the same for both.
std::vector<HWND> VisibleChildren(const ClientState& s) {
  std::vector<HWND> out;
  for (HWND c : s.children)
    if (IsWindow(c) && Shown(c)) out.push_back(c);
  return out;
}

// The child to activate when `leaving` stops being the active one: the most recent visible
// child that is not minimized, else any visible one.
HWND Successor(const ClientState& s, HWND leaving) {
  HWND iconic = nullptr;
  for (HWND c : s.recent) {
    if (c == leaving || !IsWindow(c) || !Shown(c)) continue;
    if (!IsIconic(c)) return c;
    // The list runs from most recent to oldest, so the first minimized child met is the best
    // fallback. With no candidate at all the result is null.
    if (!iconic) iconic = c;
  }
  return iconic;
}

void ClearWindowMenu(ClientState& s) {
  HMENU menu = s.windowMenu;
  if (!menu || !IsMenu(menu)) return;
  // Runs backwards because each removal shifts the positions of the items after it.
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    UINT id = GetMenuItemID(menu, i);
    if (id >= s.idFirst && id < s.idFirst + kListedChildren) RemoveMenu(menu, i, MF_BYPOSITION);
  }
  int count = GetMenuItemCount(menu);
  // A separator has id 0. It is removed only when RefreshWindowMenu added one, so a separator that
  // ends the frame's own menu survives.
  if (s.listed && count > 0 && GetMenuItemID(menu, count - 1) == 0) RemoveMenu(menu, count - 1, MF_BYPOSITION);
  s.listed = false;
}

void RefreshWindowMenu(HWND client) {
  ClientState* s = StateOf(client);
  if (!s || !s->windowMenu || !IsMenu(s->windowMenu)) return;
  ClearWindowMenu(*s);
  std::vector<HWND> shown = VisibleChildren(*s);
  if (shown.empty()) return;
  AppendMenu(s->windowMenu, MF_SEPARATOR, 0, nullptr);
  s->listed = true;
  // Children past the ninth are left out. With idFirst 0xFF00 the third child gets the text "&3
  // title" and the command 0xFF02.
  for (int i = 0; i < static_cast<int>(shown.size()) && i < kListedChildren; ++i) {
    char title[256];
    GetWindowText(shown[i], title, sizeof(title));
    char text[300];
    std::snprintf(text, sizeof(text), "&%d %s", i + 1, title);
    AppendMenu(s->windowMenu, MF_STRING | (shown[i] == s->active ? MF_CHECKED : 0), s->idFirst + i, text);
  }
}

// Sends to the frame synchronously, so its code may change or destroy the client. State pointers
// fetched before this call must not be used after it.
void Notify(HWND client, HWND child) {
  RefreshWindowMenu(client);
  if (HWND frame = GetParent(client)) SendMessage(frame, WM_MDICHILDCHANGE, reinterpret_cast<WPARAM>(child), 0);
}

// Focus follows activation, but only inside a frame that is itself active: activating a child of
// a frame in the background must not pull that frame to the front.
void FocusInto(HWND client, HWND child) {
  HWND top = GetAncestor(client, GA_ROOT);
  HWND active = GetActiveWindow();
  if (active && active != top) return;
  HWND focus = GetFocus();
  // Focus already on a control inside the child stays there instead of jumping to the child
  // itself.
  if (focus && (focus == child || IsChild(child, focus))) return;
  SetFocus(child);
}

void Add(HWND client, HWND child) {
  ClientState* s = StateOf(client);
  // The same child can be reported twice, by CreateChild and by WM_PARENTNOTIFY; the second report
  // ends here.
  if (!s || std::find(s->children.begin(), s->children.end(), child) != s->children.end()) return;
  s->children.push_back(child);
  // Goes to the back, so a child that was never activated is the last choice as successor.
  s->recent.push_back(child);
  Notify(client, child);
}

void Forget(HWND client, HWND child) {
  ClientState* s = StateOf(client);
  if (!s || std::find(s->children.begin(), s->children.end(), child) == s->children.end()) return;
  // Read while the window still exists and before its records are removed.
  bool wasMaximized = IsZoomed(child);
  Remove(s->children, child);
  Remove(s->recent, child);
  s->normal.erase(child);
  Remove(s->reconciled, child);
  if (s->active == child) {
    HWND next = Successor(*s, child);
    Activate(client, next);
    // Activate hands the maximized state on except to a minimized successor; this call covers that
    // case and returns at once if the successor is already maximized.
    if (next && wasMaximized) Maximize(client, next);
  }
  Notify(client, child);
}

RECT IconSlot(HWND client, int index) {
  RECT area;
  GetClientRect(client, &area);
  int height = CaptionHeight() + 2 * GetSystemMetrics(SM_CYFRAME);
  // Slots fill from the left and rows grow upwards from the bottom edge. In a client 500 wide and
  // 400 high with slots 30 high, three fit in a row, so index 4 is column 1 of row 1: {160, 340,
  // 320, 370}.
  int perRow = std::max(1, static_cast<int>(area.right / kIconWidth));
  int col = index % perRow, row = index / perRow;
  int top = area.bottom - (row + 1) * height;
  return RECT{col * kIconWidth, top, (col + 1) * kIconWidth, top + height};
}

void ArrangeIcons(HWND client) {
  ClientState* s = StateOf(client);
  if (!s) return;
  // Counts minimized children only, so closing or restoring one leaves no gap.
  int index = 0;
  std::vector<HWND> children = s->children;  // moving a child may change the list
  for (HWND c : children)
    if (IsWindow(c) && IsIconic(c)) MoveTo(c, IconSlot(client, index++), 0);
}

// Restores maximized children, then lists the visible ones that are not minimized, from least to
// most recently active. The client must have a state on entry, which both callers check.
std::vector<HWND> Arrangeable(HWND client) {
  std::vector<HWND> children = StateOf(client)->children;
  for (HWND c : children)
    if (IsWindow(c) && IsZoomed(c)) Restore(client, c);
  std::vector<HWND> out;
  // Restoring runs code of the frame and the children, so the state is looked up afresh.
  ClientState* s = StateOf(client);
  if (!s) return out;
  for (auto it = s->recent.rbegin(); it != s->recent.rend(); ++it)
    if (IsWindow(*it) && Shown(*it) && !IsIconic(*it)) out.push_back(*it);
  return out;
}

void Cascade(HWND client) {
  if (!StateOf(client)) return;
  std::vector<HWND> list = Arrangeable(client);
  RECT area;
  GetClientRect(client, &area);
  int step = CaptionHeight() + GetSystemMetrics(SM_CYFRAME);
  int w = std::max(200, static_cast<int>(area.right * 3 / 5)), h = std::max(120, static_cast<int>(area.bottom * 3 / 5));
  int i = 0;
  for (HWND c : list) {
    // The offset wraps before a window would pass the bottom edge. With a step of 25 and a client
    // height of 400, h is 240 and 160 remain: the seventh window lands at 150, the eighth at 175 %
    // 160 = 15. HWND_TOP in list order leaves the most recent child on top.
    int offset = (i++ * step) % std::max(step, static_cast<int>(area.bottom - h));
    SetWindowPos(c, HWND_TOP, offset, offset, w, h, SWP_NOACTIVATE);
  }
  ArrangeIcons(client);
}

void Tile(HWND client, bool horizontal) {
  if (!StateOf(client)) return;
  std::vector<HWND> list = Arrangeable(client);
  int n = static_cast<int>(list.size());
  if (!n) return;
  // Finds the smallest square grid that holds n, but up to three children share one line. Five
  // children give across = 3, so 3 columns by 2 rows, or 2 columns by 3 rows when horizontal.
  int across = 1;
  while (across * across < n) ++across;
  if (n <= 3) across = n;
  int cols = horizontal ? (n + across - 1) / across : across;
  int rows = horizontal ? across : (n + across - 1) / across;
  RECT area;
  GetClientRect(client, &area);
  int cw = area.right / cols, ch = area.bottom / rows;
  for (int i = 0; i < n; ++i) {
    // Horizontal tiling fills column by column, the other kind row by row. With five children,
    // index 3 starts the second column or the second row.
    int col = horizontal ? i / rows : i % cols;
    int row = horizontal ? i % rows : i / cols;
    MoveTo(list[i], RECT{col * cw, row * ch, (col + 1) * cw, (row + 1) * ch}, 0);
  }
  ArrangeIcons(client);
}

HWND CreateChild(HWND client, const MDICREATESTRUCT* mcs) {
  if (!mcs) return nullptr;
  int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
  ApplyDefaultRect(client, x, y, cx, cy);
  DWORD style = (mcs->style | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                 WS_MINIMIZEBOX | WS_MAXIMIZEBOX) & ~WS_POPUP;
  HWND child = CreateWindowEx(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style & ~WS_VISIBLE, x, y, cx, cy, client, nullptr, static_cast<HINSTANCE>(mcs->hOwner),
                              reinterpret_cast<LPVOID>(mcs->lParam));
  if (!child) return nullptr;
  // WM_PARENTNOTIFY may have entered the child already, which Add tolerates. It has to be listed
  // before it is shown and activated.
  Add(client, child);
  ShowWindow(child, SW_SHOW);
  Activate(client, child);
  return child;
}

void SetWindowMenu(HWND client, HMENU menu) {
  ClientState* s = StateOf(client);
  if (!s || menu == s->windowMenu) return;
  // The old menu loses its entries while it is still the recorded one; after the switch nothing
  // would find them.
  ClearWindowMenu(*s);
  s->windowMenu = menu;
  RefreshWindowMenu(client);
}

LRESULT OnCreate(HWND client, LPARAM lp) {
  auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
  ClientState& s = Clients()[client];
  // Starts from a blank state even if an entry exists under the same handle value.
  s = ClientState{};
  if (cs && cs->lpCreateParams) {
    auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams);
    s.windowMenu = ccs->hWindowMenu;
    s.idFirst = ccs->idFirstChild ? ccs->idFirstChild : 0xFF00;
  }
  return 0;
}

LRESULT ClientProc(HWND client, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: return OnCreate(client, lp);
    // From here on StateOf gives null for this client, which is how functions still running
    // further up the stack notice that it is gone.
    case WM_DESTROY: Clients().erase(client); return 0;
    case WM_MDICREATE: return reinterpret_cast<LRESULT>(CreateChild(client, reinterpret_cast<MDICREATESTRUCT*>(lp)));
    case WM_MDIDESTROY:
      if (IsChild(client, reinterpret_cast<HWND>(wp))) DestroyWindow(reinterpret_cast<HWND>(wp));
      return 0;
    case WM_MDIACTIVATE: {
      HWND child = reinterpret_cast<HWND>(wp);
      if (child && GetParent(child) == client) {
        // Activate does not restore by itself, so picking a minimized child from the Window menu
        // opens it through this step.
        if (IsIconic(child)) Restore(client, child);
        Activate(client, child);
      }
      return 0;
    }
    case WM_MDIGETACTIVE: {
      HWND active = ActiveChild(client);
      if (lp) *reinterpret_cast<BOOL*>(lp) = active && IsZoomed(active);
      return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDINEXT: Next(client, reinterpret_cast<HWND>(wp), lp != 0); return 0;
    case WM_MDIMAXIMIZE: Maximize(client, reinterpret_cast<HWND>(wp)); return 0;
    case WM_MDIRESTORE: Restore(client, reinterpret_cast<HWND>(wp)); return 0;
    case WM_MDICASCADE: Cascade(client); return TRUE;
    case WM_MDITILE: Tile(client, (wp & MDITILE_HORIZONTAL) != 0); return TRUE;
    case WM_MDIICONARRANGE: ArrangeIcons(client); return 0;
    case WM_MDISETMENU: {
      HWND frame = GetParent(client);
      HMENU old = GetMenu(frame);
      // A null handle in either parameter leaves that menu as it is. The frame's previous menu is
      // returned in both cases.
      if (lp) SetWindowMenu(client, reinterpret_cast<HMENU>(lp));
      if (wp && reinterpret_cast<HMENU>(wp) != old) SetMenu(frame, reinterpret_cast<HMENU>(wp));
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU: RefreshWindowMenu(client); return reinterpret_cast<LRESULT>(GetMenu(GetParent(client)));
    case WM_PARENTNOTIFY: {
      HWND child = reinterpret_cast<HWND>(lp);
      // The low word of wParam names the event and lParam carries the child's handle.
      if (LOWORD(wp) == WM_CREATE) Add(client, child);
      if (LOWORD(wp) == WM_DESTROY) Forget(client, child);
      return 0;
    }
    case WM_SIZE: {
      // A maximized child has to follow the client's size, and icon slots hang from the bottom
      // edge, so both are updated on each resize.
      if (HWND active = ActiveChild(client); active && IsZoomed(active))
        SetWindowPos(active, nullptr, 0, 0, LOWORD(lp), HIWORD(lp), SWP_NOACTIVATE | SWP_NOZORDER);
      ArrangeIcons(client);
      return 0;
    }
    case WM_SETFOCUS:
      if (HWND active = ActiveChild(client)) SetFocus(active);
      return 0;
  }
  return DefWindowProc(client, msg, wp, lp);
}

}  // namespace

// Null for a window whose parent is not a client known to this thread, so callers can use it to
// test for a managed child.
HWND ClientOf(HWND child) {
  HWND parent = GetParent(child);
  return parent && StateOf(parent) ? parent : nullptr;
}

HWND ActiveChild(HWND client) {
  ClientState* s = StateOf(client);
  // The stored handle can outlive its window, so it is checked before it is given out.
  return s && IsWindow(s->active) ? s->active : nullptr;
}

void Activate(HWND client, HWND child) {
  ClientState* s = StateOf(client);
  if (!s) return;
  HWND old = IsWindow(s->active) ? s->active : nullptr;
  // Activating the active child again sends no messages and only moves the focus. This also ends
  // nested calls for the same child, since active is set before any message goes out.
  if (old == child) {
    if (child) FocusInto(client, child);
    return;
  }
  // Taken before the messages, whose handlers may change the old child's state. A null child is
  // allowed and leaves the client with no active one.
  bool carryMaximized = old && IsZoomed(old);
  s->active = child;
  if (child) ToFront(s->recent, child);
  // The messages below run code of the children, which may close them or the whole client: the
  // state is looked up again after them.
  if (old) {
    SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    RedrawCaption(old);
  }
  if (child && IsWindow(child) && StateOf(client)) {
    // A maximized child hands its state on, so the client stays filled.
    if (carryMaximized && !IsIconic(child)) Maximize(client, child);
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    SendMessage(child, WM_CHILDACTIVATE, 0, 0);
    RedrawCaption(child);
    // A handler may have activated another child meanwhile, and the focus must not be pulled away
    // from that one.
    if (ClientState* now = StateOf(client); now && now->active == child) FocusInto(client, child);
  }
  if (StateOf(client)) Notify(client, child);
}

void Maximize(HWND client, HWND child) {
  ClientState* s = StateOf(client);
  if (!s || !child || GetParent(child) != client || IsZoomed(child)) return;
  // Copied because Restore notifies the frame, which may alter the list during the loop. Restoring
  // the others first keeps at most one child maximized.
  std::vector<HWND> children = s->children;
  for (HWND c : children)
    if (c != child && IsWindow(c) && IsZoomed(c)) Restore(client, c);
  s = StateOf(client);
  if (!s || !IsWindow(child)) return;
  // A minimized child already has its restored rectangle stored; saving now would replace it with
  // the icon slot.
  if (!IsIconic(child)) s->normal[child] = RectInClient(client, child);
  SetStateBits(child, WS_MAXIMIZE);
  RECT area;
  GetClientRect(client, &area);
  SetWindowPos(child, HWND_TOP, 0, 0, area.right, area.bottom, SWP_NOACTIVATE | SWP_FRAMECHANGED);
  ArrangeIcons(client);
  Notify(client, child);
}

void Restore(HWND client, HWND child) {
  ClientState* s = StateOf(client);
  if (!s || !child || GetParent(child) != client || !(IsZoomed(child) || IsIconic(child))) return;
  auto it = s->normal.find(child);
  // Copied out before the entry is erased. Without an entry the child keeps its present rectangle
  // and just loses the state bits.
  RECT r = it != s->normal.end() ? it->second : RectInClient(client, child);
  s->normal.erase(child);
  SetStateBits(child, 0);
  MoveTo(child, r, SWP_FRAMECHANGED);
  ArrangeIcons(client);
  Notify(client, child);
}

void Minimize(HWND client, HWND child) {
  ClientState* s = StateOf(client);
  if (!s || !child || GetParent(child) != client || IsIconic(child)) return;
  // A maximized child keeps the rectangle stored by Maximize, so restoring it later does not
  // return it to the full client size.
  if (!IsZoomed(child)) s->normal[child] = RectInClient(client, child);
  SetStateBits(child, WS_MINIMIZE);
  // The new icon takes the slot after the others. The child itself is skipped because its minimize
  // bit is already set.
  int index = 0;
  for (HWND c : s->children)
    if (c != child && IsWindow(c) && IsIconic(c)) ++index;
  MoveTo(child, IconSlot(client, index), SWP_FRAMECHANGED);
  s = StateOf(client);
  // Activation passes on only to a child that is not minimized. If the others are all minimized,
  // this one stays active.
  if (s && s->active == child)
    if (HWND next = Successor(*s, child); next && !IsIconic(next)) Activate(client, next);
  Notify(client, child);
}

void Next(HWND client, HWND from, bool previous) {
  ClientState* s = StateOf(client);
  if (!s) return;
  std::vector<HWND> shown = VisibleChildren(*s);
  if (shown.size() < 2) return;
  if (!from) from = s->active;
  auto it = std::find(shown.begin(), shown.end(), from);
  // A window not in the list counts as the first one. Adding n before subtracting avoids a
  // negative index: with three children, going back from 0 gives (0 + 2) % 3 = 2.
  size_t i = it == shown.end() ? 0 : static_cast<size_t>(it - shown.begin());
  size_t n = shown.size();
  HWND next = shown[previous ? (i + n - 1) % n : (i + 1) % n];
  if (IsIconic(next)) Restore(client, next);
  Activate(client, next);
}

// Follows a child being shown or hidden. The first one shown becomes active when there is no
// active child, and hiding the active one passes on activation and the maximized state; otherwise
// just the menu and the frame are updated.
void ChildShown(HWND client, HWND child, bool shown) {
  ClientState* s = StateOf(client);
  if (!s) return;
  if (shown && !IsWindow(s->active)) {
    Activate(client, child);
    return;
  }
  if (!shown && s->active == child) {
    bool wasMaximized = IsZoomed(child);
    HWND next = Successor(*s, child);
    Activate(client, next);
    if (next && wasMaximized) Maximize(client, next);
    return;
  }
  Notify(client, child);
}

// The Window menu shows captions, so a new caption means rebuilding it.
void ChildRenamed(HWND client, HWND child) { Notify(client, child); }

void ApplyDefaultRect(HWND client, int& x, int& y, int& cx, int& cy) {
  ClientState* s = StateOf(client);
  RECT area;
  GetClientRect(client, &area);
  // Width and height are replaced together, even if only one of them is unusable.
  if (cx == CW_USEDEFAULT || cx <= 0 || cy <= 0) {
    cx = std::max(200, static_cast<int>(area.right * 2 / 3));
    cy = std::max(120, static_cast<int>(area.bottom * 2 / 3));
  }
  // The position depends on x alone; y is overwritten along with it.
  if (x != CW_USEDEFAULT) return;
  int step = CaptionHeight() + GetSystemMetrics(SM_CYFRAME);
  int count = s ? static_cast<int>(s->children.size()) : 0;
  // New windows step diagonally and then start over. In a client of 600 by 400 with a step of 25
  // the default size is 400 by 266, so room is 200 / 25 = 8: the ninth child lands at 200 and the
  // tenth back at 0.
  int room = std::max(1, static_cast<int>(std::max(area.bottom - cy, area.right - cx)) / step);
  x = y = (count % (room + 1)) * step;
}

// Compares the style bits with the stored rectangle to detect a state change made without
// Maximize, Restore or Minimize, and edits the pending position to match. The follow-up that runs
// other code is left to Reconciled; this function only queues the child for it.
void ReconcileState(HWND client, HWND child, WINDOWPOS* pos) {
  ClientState* s = StateOf(client);
  if (!s || !pos) return;
  bool managed = s->normal.count(child) != 0;
  DWORD style = StyleOf(child);
  bool iconic = (style & WS_MINIMIZE) != 0, zoomed = (style & WS_MAXIMIZE) != 0;
  RECT target;
  // A stored rectangle with neither bit set means the child was restored from outside.
  if (managed && !iconic && !zoomed) {
    target = s->normal[child];
    s->normal.erase(child);
  } else if (iconic && (!managed || zoomed)) {
    // A child that was maximized before keeps its earlier stored rectangle. SetStateBits then
    // clears a maximize bit left beside the minimize bit.
    if (!managed) s->normal[child] = RectInClient(client, child);
    SetStateBits(child, WS_MINIMIZE);
    int index = 0;
    for (HWND c : s->children)
      if (c != child && IsWindow(c) && IsIconic(c)) ++index;
    target = IconSlot(client, index);
  } else {
    return;
  }
  pos->x = target.left;
  pos->y = target.top;
  pos->cx = target.right - target.left;
  pos->cy = target.bottom - target.top;
  // With the no-move or no-size flag still set, the new rectangle would be ignored.
  pos->flags = (pos->flags & ~(SWP_NOMOVE | SWP_NOSIZE)) | SWP_FRAMECHANGED;
  s->reconciled.push_back(child);
}

void Reconciled(HWND client, HWND child) {
  ClientState* s = StateOf(client);
  if (!s || std::find(s->reconciled.begin(), s->reconciled.end(), child) == s->reconciled.end()) return;
  // Taken off the queue before Activate, so a nested call for the same child finds nothing left to
  // do.
  Remove(s->reconciled, child);
  if (IsIconic(child) && s->active == child)
    if (HWND next = Successor(*s, child); next && !IsIconic(next)) Activate(client, next);
  Notify(client, child);
}

BOOL GetNormalRect(HWND child, RECT* rect) {
  HWND client = ClientOf(child);
  ClientState* s = client ? StateOf(client) : nullptr;
  if (!s || !rect) return FALSE;
  // A child that is neither maximized nor minimized normally has no entry, and its current
  // rectangle in client coordinates is the answer.
  auto it = s->normal.find(child);
  *rect = it != s->normal.end() ? it->second : RectInClient(client, child);
  return TRUE;
}

int GetChildren(HWND client, HWND* out, int max) {
  ClientState* s = StateOf(client);
  if (!s) return 0;
  // The result is the number of handles written, at most max, and not the total number of
  // children.
  int n = 0;
  for (HWND c : s->children)
    if (IsWindow(c) && n < max) out[n++] = c;
  return n;
}

}  // namespace orvex::mdi

void RegisterMDIClientClass() {
  // The static initializer registers the class on the first call; later calls do nothing.
  static const bool done = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &orvex::mdi::ClientProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // Win32 takes a system colour index plus one in place of a class brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_APPWORKSPACE + 1));
    wc.lpszClassName = MDICLIENT_CLASS;
    return RegisterClass(&wc) != 0;
  }();
  (void)done;
}

LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace orvex::mdi;
  switch (message) {
    case WM_COMMAND: {
      ClientState* s = client ? StateOf(client) : nullptr;
      UINT id = LOWORD(wParam);
      if (s && id >= s->idFirst && id < s->idFirst + kListedChildren) {
        std::vector<HWND> shown = VisibleChildren(*s);
        size_t index = id - s->idFirst;
        // Goes through the message instead of Activate so that a minimized child is restored as
        // well. An id in the range but past the list is swallowed without effect.
        if (index < shown.size()) SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(shown[index]), 0);
        return 0;
      }
      break;
    }
    case WM_SIZE:
      if (client) {
        RECT r;
        GetClientRect(frame, &r);
        MoveWindow(client, 0, 0, r.right, r.bottom, TRUE);
      }
      return 0;
    case WM_SETFOCUS:
      if (client) SetFocus(client);
      return 0;
  }
  return DefWindowProc(frame, message, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
  if (!msg || !client || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  // Ctrl must be down and Alt up; other combinations are left to the caller's normal dispatch.
  if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000)) return FALSE;
  HWND active = orvex::mdi::ActiveChild(client);
  if (!active) return FALSE;
  bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  UINT command;
  switch (msg->wParam) {
    case VK_F4: command = SC_CLOSE; break;
    case VK_F6:
    case VK_TAB: command = back ? SC_PREVWINDOW : SC_NEXTWINDOW; break;
    default: return FALSE;
  }
  // Sent to the child as a system command, so its own window procedure decides what happens. TRUE
  // tells the message loop that the key is used up.
  SendMessage(active, WM_SYSCOMMAND, command, MAKELPARAM(msg->wParam, 0));
  return TRUE;
}
