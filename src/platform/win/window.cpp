// Creation, destruction, the window tree, window text and window data.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend.h"
#include "core.h"
#include "input_internal.h"
#include "ipc.h"
#include "paint_internal.h"
#include "queue.h"

using namespace orvex::win;

namespace {

// Both are per thread, so a hook set here cannot catch a window that another thread creates.
thread_local orvex::CreateWindowHook t_createHook = nullptr;
thread_local void* t_createContext = nullptr;

void Log(const char* what, const char* detail) { std::fprintf(stderr, "platform_win: %s %s\n", what, detail ? detail : ""); }

// The list runs from front to back with topmost windows first. A topmost window goes to the very
// front, another one just behind the leading topmost ones: adding B to [T1, T2, A] gives [T1, T2,
// B, A]. The caller holds the lock.
void InsertTopLevel(State& s, Window* w) {
  auto& list = s.topLevels;
  auto pos = list.begin();
  if (!(w->exStyle & WS_EX_TOPMOST)) {
    while (pos != list.end()) {
      Window* other = Find(*pos);
      if (!other || !(other->exStyle & WS_EX_TOPMOST)) break;
      ++pos;
    }
  }
  list.insert(pos, w->hwnd);
}

// Null when the window is a child whose parent record is gone. The pointer leads into shared state
// and is good only while the lock is held.
std::vector<HWND>* SiblingList(Window* w) {
  if (w->IsChild()) {
    Window* p = Find(w->parent);
    return p ? &p->children : nullptr;
  }
  return &S().topLevels;
}

// Picks the list by the child bit and the parent as they stand now, so it must run before either
// is changed.
void Unlink(Window* w) {
  if (auto* list = SiblingList(w)) list->erase(std::remove(list->begin(), list->end(), w->hwnd), list->end());
}

// Only x and cx are tested for CW_USEDEFAULT, and each decides for its partner too: a default x
// replaces whatever y was given.
void ApplyDefaultPosition(DWORD style, int& x, int& y, int& cx, int& cy) {
  if (style & WS_CHILD) {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
    return;
  }
  static int cascade = 0;
  if (x == CW_USEDEFAULT) {
    // Eight steps of 24 pixels: the corners run 40, 64 and so on up to 208, and the ninth window
    // starts at 40 again. The counter is shared by all threads and relies on the caller's lock.
    x = 40 + (cascade % 8) * 24;
    y = 40 + (cascade % 8) * 24;
    ++cascade;
  }
  if (cx == CW_USEDEFAULT) {
    cx = 800;
    cy = 600;
  }
}

// Clears what refers to the window while its record can still be found, then drops the record. It
// all happens under one lock, so no other thread sees a window that is half removed.
void RemoveRecord(HWND hwnd) {
  Guard lock(S().mutex);
  State& s = S();
  Window* w = Find(hwnd);
  if (!w) return;
  KillWindowTimers(hwnd);
  MarkPaintPending(w, false);
  input::ForgetWindow(hwnd);
  CaretWindowGone(hwnd);
  Unlink(w);
  if (w->top) backend::Unrealize(w);
  if (w->update) DeleteObject(w->update);
  if (w->shape) DeleteObject(w->shape);
  if (s.focus == hwnd) s.focus = nullptr;
  if (s.active == hwnd) s.active = nullptr;
  if (s.capture == hwnd) s.capture = nullptr;
  // The map owns the Window, so `w` dangles after this erase and it has to come last.
  s.windows.erase(Key(hwnd));
}

// Tells the window first and its children after it, the first half of destruction. For P with
// children A and B, and C inside B, WM_DESTROY reaches P, A, B, C. The caller has already marked
// the top window as destroying.
void SendDestroyDown(HWND hwnd) {
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    Guard lock(S().mutex);
    // The handles are copied because the handlers run without the lock and may add or remove
    // children.
    if (Window* w = Find(hwnd)) children = w->children;
  }
  for (HWND child : children) {
    {
      Guard lock(S().mutex);
      Window* c = Find(child);
      // A child already being destroyed further up the call stack gets its messages there. Setting
      // the mark makes a DestroyWindow call from one of its handlers return FALSE instead of
      // starting a second round.
      if (!c || c->destroying) continue;
      c->destroying = true;
    }
    SendDestroyDown(child);
  }
}

// The second half works from the leaves upwards: for P with A and B, and C inside B, WM_NCDESTROY
// reaches A, C, B, P. Each record goes only after its own message, so the handler can still use
// the window and its parent.
void SendNcDestroyUp(HWND hwnd) {
  std::vector<HWND> children;
  {
    Guard lock(S().mutex);
    if (Window* w = Find(hwnd)) children = w->children;
  }
  for (HWND child : children) SendNcDestroyUp(child);
  // The handlers of the children have run by now and may have removed this window.
  if (!IsWindow(hwnd)) return;
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  RemoveRecord(hwnd);
}

// Counts the root itself as inside. The climb ends at a top-level window, so windows merely owned
// by the root are outside. The caller holds the lock.
bool InSubtree(HWND root, HWND hwnd) {
  for (Window* w = Find(hwnd); w; w = w->IsChild() ? Find(w->parent) : nullptr)
    if (w->hwnd == root) return true;
  return false;
}

}  // namespace

namespace orvex {
// Arms the hook for the next window this thread creates; CreateWindowEx disarms it before calling
// it.
void SetCreateWindowHook(CreateWindowHook hook, void* context) {
  t_createHook = hook;
  t_createContext = context;
}
}  // namespace orvex

// Enters the record under the lock, then sends the creation messages without it. Any handler may
// destroy the window, so later steps look the handle up again, and the result is null if it did
// not survive.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  HWND hwnd = nullptr;
  {
    Guard lock(S().mutex);
    State& s = S();
    EnsureSystemClasses();
    auto cls = FindClass(className);
    if (!cls) {
      Log("CreateWindowEx: class not registered:", IS_INTRESOURCE(className) ? "(atom)" : className);
      return nullptr;
    }
    // The desktop as parent means the same as none, so the window becomes an unowned top-level
    // one.
    if (parent == s.desktop) parent = nullptr;
    Window* p = Find(parent);
    if ((style & WS_CHILD) && !p) {
      Log("CreateWindowEx: child window without a parent", className);
      return nullptr;
    }
    ApplyDefaultPosition(style, x, y, width, height);
    auto rec = std::make_unique<Window>();
    Window* w = rec.get();
    w->hwnd = hwnd = ULongToHwnd(s.handles.Next());
    w->cls = cls;
    // The window starts hidden whatever the caller asked for; ShowWindow at the end sets it
    // visible, once WM_CREATE has succeeded.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->proc = cls->proc;
    w->instance = instance;
    w->text = windowName ? windowName : "";
    w->extra.assign(cls->wndExtra, 0);
    w->queue = CurrentQueue();
    // Negative sizes become 0, so the right and bottom edges never lie before the left and top
    // ones.
    w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    w->normal = w->rect;
    w->client = RECT{0, 0, std::max(0, width), std::max(0, height)};
    // A child gets a parent and an id but no TopLevel; any other window gets a TopLevel and
    // perhaps an owner. SetParent keeps to the same split.
    if (style & WS_CHILD) {
      w->parent = parent;
      w->id = reinterpret_cast<LONG_PTR>(menuOrId);
      // New children go to the back of the order, while SetParent puts a window in front.
      p->children.push_back(hwnd);
    } else {
      // An owner is always a top-level window: given a button as parent, the new window is owned
      // by the window around that button.
      Window* ownerTop = TopLevelOf(p);
      w->owner = ownerTop ? ownerTop->hwnd : nullptr;
      w->top = std::make_unique<TopLevel>();
      InsertTopLevel(s, w);
    }
    s.windows[Key(hwnd)] = std::move(rec);
  }

  // Runs before the first message, so the hook can prepare the window for WM_NCCREATE. It is
  // cleared first so that windows the hook itself creates do not call it again.
  if (t_createHook) {
    auto hook = t_createHook;
    t_createHook = nullptr;
    hook(hwnd, t_createContext);
  }

  CREATESTRUCT cs{param, instance, menuOrId, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                  className, exStyle};
  // A refusal here skips WM_DESTROY and sends only WM_NCDESTROY, as WM_CREATE was never sent. A
  // refusal of WM_CREATE goes through the whole of DestroyWindow.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    SendNcDestroyUp(hwnd);
    return nullptr;
  }
  // Until now the client area was the full window.
  RecalcClient(hwnd);
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  RECT client{};
  POINT origin{};
  bool notifyParent = false;
  int id = 0;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    // The pointer from the first block must not be reused: the handlers ran without the lock and
    // may have destroyed the window.
    if (!w) return nullptr;
    w->created = true;
    client = w->client;
    origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
    notifyParent = w->IsChild() && !(w->exStyle & WS_EX_NOPARENTNOTIFY);
    id = static_cast<int>(w->id);
  }
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  if (notifyParent) SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, id), reinterpret_cast<LPARAM>(hwnd));
  if ((style & WS_VISIBLE) && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId, instance, param);
}

// Works in a fixed order: owned windows, notice to the parent, hiding, capture, focus and
// activation, then the two message rounds. State is read under the lock and messages are sent
// outside it, since handlers call back into these functions.
BOOL DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned;
  HWND parent = nullptr;
  int id = 0;
  bool notify = false;
  bool visible = false;
  {
    Guard lock(S().mutex);
    State& s = S();
    Window* w = Find(hwnd);
    if (!w || w->destroying || hwnd == s.desktop) return FALSE;
    if (w->queue != CurrentQueue()) return FALSE;  // only the owner thread destroys a window
    // Set before any message goes out, so a nested call for the same window returns FALSE at the
    // check above.
    w->destroying = true;
    // Collected first because destroying them changes the list being walked.
    for (HWND top : s.topLevels)
      if (Window* o = Find(top); o && o->owner == hwnd) owned.push_back(top);
    parent = w->parent;
    id = static_cast<int>(w->id);
    notify = w->IsChild() && !(w->exStyle & WS_EX_NOPARENTNOTIFY);
    visible = w->Visible();
  }
  for (HWND o : owned) DestroyWindow(o);
  if (notify) SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, id), reinterpret_cast<LPARAM>(hwnd));
  if (visible)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  {
    // Capture, focus and activation move away while the tree is still whole, because InSubtree
    // needs the parent links.
    HWND capture = GetCapture();
    bool captureInside;
    {
      Guard lock(S().mutex);
      captureInside = capture && InSubtree(hwnd, capture);
    }
    if (captureInside) ReleaseCapture();
    HWND focus = GetFocus();
    bool focusInside;
    {
      Guard lock(S().mutex);
      focusInside = focus && InSubtree(hwnd, focus);
    }
    // A child hands the focus to its parent; for a top-level window `parent` is null and the focus
    // is cleared.
    if (focusInside) SetFocus(parent && IsWindow(parent) ? parent : nullptr);
    if (GetActiveWindow() == hwnd) {
      HWND next = nullptr;
      {
        Guard lock(S().mutex);
        Window* w = Find(hwnd);
        // A visible, enabled owner is preferred, so closing a dialog returns to the window that
        // opened it. Otherwise the frontmost window that is visible, enabled, not a tool window
        // and not being destroyed is taken, or none.
        if (w && w->owner && IsWindowVisible(w->owner) && IsWindowEnabled(w->owner)) next = w->owner;
        for (HWND top : S().topLevels) {
          if (next) break;
          Window* t = Find(top);
          if (t && top != hwnd && !t->destroying && t->Visible() && !(t->style & WS_DISABLED) &&
              !(t->exStyle & WS_EX_TOOLWINDOW))
            next = top;
        }
      }
      SetActiveWindow(next);
    }
  }
  SendDestroyDown(hwnd);
  SendNcDestroyUp(hwnd);
  return TRUE;
}

// Looks in this process first. Only a handle marked foreign leads to a query, made after the lock
// is released so that a slow answer does not block other threads here.
BOOL IsWindow(HWND hwnd) {
  {
    Guard lock(S().mutex);
    if (Find(hwnd)) return TRUE;
  }
  ipc::WindowInfo info;
  return ipc::IsForeign(hwnd) && ipc::QueryWindow(hwnd, &info);
}

HWND GetDesktopWindow() {
  Guard lock(S().mutex);
  EnsureSystemClasses();
  return S().desktop;
}

// Gives the owner only for popup windows: an overlapped window that has an owner still yields
// null.
HWND GetParent(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (w->IsChild()) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->IsChild() ? w->parent : S().desktop;
    case GA_ROOT: return TopLevelOf(w)->hwnd;
    // Goes to the top-level window, then along the owners while they exist. For a button in a
    // dialog owned by a frame, GA_ROOT gives the dialog and GA_ROOTOWNER the frame.
    case GA_ROOTOWNER: {
      Window* top = TopLevelOf(w);
      while (top && top->owner && Find(top->owner)) top = Find(top->owner);
      return top ? top->hwnd : nullptr;
    }
  }
  return nullptr;
}

// Works in two locked steps with the hiding between them, because ShowWindow may run handlers. The
// second step finds both windows afresh and gives up if either has gone.
HWND SetParent(HWND child, HWND newParent) {
  bool wasVisible;
  HWND old;
  {
    Guard lock(S().mutex);
    State& s = S();
    Window* w = Find(child);
    if (!w) return nullptr;
    if (newParent == s.desktop) newParent = nullptr;
    Window* p = Find(newParent);
    if (newParent && !p) return nullptr;
    // Starts at the new parent itself, so making a window its own parent is refused as well as
    // putting it under one of its descendants.
    for (Window* a = p; a; a = a->IsChild() ? Find(a->parent) : nullptr)
      if (a == w) return nullptr;  // would make a cycle
    // For a top-level window the old parent is the desktop, which keeps null free to mean failure.
    old = w->IsChild() ? w->parent : s.desktop;
    wasVisible = w->Visible();
  }
  if (wasVisible) ShowWindow(child, SW_HIDE);
  {
    Guard lock(S().mutex);
    State& s = S();
    Window* w = Find(child);
    Window* p = Find(newParent);
    if (!w || (newParent && !p)) return nullptr;
    // Must come before the style and parent change, or the window would be looked for in its new
    // list and stay in the old one.
    Unlink(w);
    if (p) {
      // A child has no TopLevel, so the backend lets go of the window before that part is freed.
      if (w->top) {
        backend::Unrealize(w);
        w->top.reset();
      }
      w->style = (w->style | WS_CHILD) & ~WS_POPUP;
      w->parent = newParent;
      p->children.insert(p->children.begin(), child);
    } else {
      w->style = (w->style & ~WS_CHILD) | WS_POPUP;
      w->parent = nullptr;
      if (!w->top) w->top = std::make_unique<TopLevel>();
      InsertTopLevel(s, w);
    }
  }
  // Shows it again without activating it.
  if (wasVisible) ShowWindow(child, SW_SHOWNA);
  return old;
}

// Sibling order is front to back, so GW_HWNDFIRST is the frontmost window and GW_HWNDNEXT the one
// behind. In [A, B, C], next of B is C, previous is A, and next of C is null.
HWND GetWindow(HWND hwnd, UINT cmd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->IsChild() ? nullptr : w->owner;
  if (cmd == GW_ENABLEDPOPUP) return nullptr;
  std::vector<HWND>* list = hwnd == S().desktop ? &S().topLevels : SiblingList(w);
  if (!list || list->empty()) return nullptr;
  auto it = std::find(list->begin(), list->end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
  }
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  // Top-level windows are kept in a list of their own, not among the desktop's children, so the
  // desktop needs this separate answer.
  if (!hwnd || hwnd == GetDesktopWindow()) {
    Guard lock(S().mutex);
    return S().topLevels.empty() ? nullptr : S().topLevels.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetNextWindow(HWND hwnd, UINT cmd) { return GetWindow(hwnd, cmd); }

// A window is not its own child, and ownership does not count: only parent links are followed.
BOOL IsChild(HWND parent, HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  while (w && w->IsChild()) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

namespace {
// Puts each child directly before its own descendants. It takes no lock, so the caller must hold
// it.
void CollectDescendants(HWND parent, std::vector<HWND>& out) {
  Window* w = Find(parent);
  if (!w) return;
  for (HWND c : w->children) {
    out.push_back(c);
    CollectDescendants(c, out);
  }
}
}  // namespace

// The callback runs on a copied list without the lock, so it may create or destroy windows; those
// gone by their turn are skipped. Stopping early still returns TRUE, unlike in EnumWindows.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  {
    Guard lock(S().mutex);
    if (!parent || parent == S().desktop) {
      for (HWND top : S().topLevels) {
        list.push_back(top);
        CollectDescendants(top, list);
      }
    } else {
      CollectDescendants(parent, list);
    }
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, lParam)) break;
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  {
    Guard lock(S().mutex);
    list = S().topLevels;
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  {
    Guard lock(S().mutex);
    // The thread is that of the queue the window was given at creation.
    for (HWND h : S().topLevels)
      if (Window* w = Find(h); w && w->queue && w->queue->threadId == threadId) list.push_back(h);
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

namespace {
// Searches one level only, from front to back. A null class or text matches anything; text must
// match exactly, including case.
HWND FindLocal(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  Guard lock(S().mutex);
  State& s = S();
  std::vector<HWND>* list = &s.topLevels;
  if (parent && parent != s.desktop && parent != HWND_MESSAGE) {
    Window* p = Find(parent);
    if (!p) return nullptr;
    list = &p->children;
  }
  auto cls = className ? FindClass(className) : nullptr;
  if (className && !cls) return nullptr;
  // With `childAfter` given, the search starts behind it; if it is not in this list, nothing is
  // found.
  bool started = childAfter == nullptr;
  for (HWND h : *list) {
    if (!started) {
      started = h == childAfter;
      continue;
    }
    Window* w = Find(h);
    if (!w || w->destroying) continue;
    // Compares the class object itself, so an alias resolved by FindClass to the same class
    // matches too.
    if (cls && w->cls != cls) continue;
    if (windowName && w->text != windowName) continue;
    return h;
  }
  return nullptr;
}
}  // namespace

// Searches this process first and then the others. Passing each result back as `childAfter` walks
// through them all: once it is a foreign window, the local ones are skipped. With a real parent
// only its local children are searched.
HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  const bool topLevels = !parent || parent == GetDesktopWindow();
  const bool afterForeign = topLevels && ipc::IsForeign(childAfter);
  if (!afterForeign) {
    HWND found = FindLocal(parent, childAfter, className, windowName);
    if (found || !topLevels) return found;
  }
  // Top-level windows of the other processes follow ours; class atoms are this process's own.
  if (className && IS_INTRESOURCE(className)) return nullptr;
  return ipc::FindForeign(afterForeign ? childAfter : nullptr, className, windowName);
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) { return FindWindowEx(nullptr, nullptr, className, windowName); }

// Looks at direct children only; if several share an id, the frontmost wins.
HWND GetDlgItem(HWND dialog, int id) {
  Guard lock(S().mutex);
  Window* w = Find(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (Window* cw = Find(c); cw && static_cast<int>(cw->id) == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  return w && w->IsChild() ? static_cast<int>(w->id) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    // A missing item leaves an empty string, not the old contents of the buffer.
    if (buffer && maxCount > 0) buffer[0] = 0;
    return 0;
  }
  return GetWindowText(item, buffer, maxCount);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The longest result, "-2147483648", takes 12 bytes with its terminator.
  char text[16];
  if (isSigned) std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
  else std::snprintf(text, sizeof(text), "%u", value);
  return SetDlgItemText(dialog, id, text);
}

// The number in the item's text, with leading and trailing blanks allowed; *ok tells whether the
// whole text was a number in range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned) {
  // Cleared first so that every early return reports failure; a returned 0 alone could also be a
  // valid number.
  if (ok) *ok = FALSE;
  char text[64];
  if (!GetDlgItem(dialog, id)) return 0;
  GetDlgItemText(dialog, id, text, sizeof(text));
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  // Without isSigned a leading minus is refused outright, even in "-0".
  if (!*p || (!isSigned && *p == '-')) return 0;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would be
  // taken for a new one.
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(p, &end, 10);
  if (end == p) return 0;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end || errno == ERANGE) return 0;
  // The wider type holds both ranges, up to 4294967295 unsigned. A signed -1 passes and is
  // returned as 0xFFFFFFFF, which the caller casts back to int.
  if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : (value < 0 || value > UINT32_MAX)) return 0;
  if (ok) *ok = TRUE;
  return static_cast<UINT>(value);
}

namespace {
constexpr UINT kGetCheck = 0x00F0;  // BM_GETCHECK
constexpr UINT kSetCheck = 0x00F1;  // BM_SETCHECK
}  // namespace

// TRUE says that the item exists, not that it understood the message.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessage(item, kSetCheck, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(SendMessage(item, kGetCheck, 0, 0)) : 0;
}

// Sets every existing item in the range: for 10 to 12 with 11 chosen, the states sent are 0, 1, 0.
// Missing ids are skipped, and a checkId outside the range clears the whole group.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  BOOL any = FALSE;
  for (int id = firstId; id <= lastId; ++id)
    if (HWND item = GetDlgItem(dialog, id)) {
      SendMessage(item, kSetCheck, id == checkId ? 1 : 0, 0);
      any = TRUE;
    }
  return any;
}

int GetCheckedRadioButton(HWND dialog, int firstId, int lastId) {
  for (int id = firstId; id <= lastId; ++id)
    if (HWND item = GetDlgItem(dialog, id))
      if (SendMessage(item, kGetCheck, 0, 0) == 1) return id;
  return 0;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

namespace {
// False for a handle not in this process's table, which is why callers test IsForeign as well.
bool OwnedByOtherThread(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  return w && w->queue != CurrentQueue();
}
}  // namespace

namespace {
int CopyText(const std::string& text, LPSTR buffer, int maxCount) {
  // Checked before the cast, since a negative count would become a huge size_t.
  return maxCount > 0 ? static_cast<int>(orvex::CopyTextToBuffer(text, buffer, static_cast<size_t>(maxCount))) : 0;
}

// The stored text of a window of another thread or process, without a message to a busy thread.
bool TextOfOther(HWND hwnd, std::string* text) {
  {
    Guard lock(S().mutex);
    if (Window* w = Find(hwnd)) {
      *text = w->text;
      return true;
    }
  }
  ipc::WindowInfo info;
  if (!ipc::IsForeign(hwnd) || !ipc::QueryWindow(hwnd, &info)) return false;
  *text = info.text;
  return true;
}
}  // namespace

// The owner thread asks the window procedure, which may answer WM_GETTEXT in its own way. Other
// callers get the stored text, so they cannot hang on a thread that is not serving messages.
int GetWindowText(HWND hwnd, LPSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  buffer[0] = 0;
  if (OwnedByOtherThread(hwnd) || ipc::IsForeign(hwnd)) {
    std::string text;
    return TextOfOther(hwnd, &text) ? CopyText(text, buffer, maxCount) : 0;
  }
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, maxCount, reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  if (OwnedByOtherThread(hwnd) || ipc::IsForeign(hwnd)) {
    std::string text;
    // The length is in bytes, so a UTF-8 character may count more than once.
    return TextOfOther(hwnd, &text) ? static_cast<int>(text.size()) : 0;
  }
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
  }
  // Indexes from 0 up are byte offsets into the extra bytes, and the whole value must fit: with 16
  // extra bytes and an 8-byte LONG_PTR, 8 is the last valid index. memcpy allows offsets that are
  // not aligned.
  if (index >= 0 && index + static_cast<int>(sizeof(LONG_PTR)) <= static_cast<int>(w->extra.size())) {
    LONG_PTR value = 0;
    std::memcpy(&value, w->extra.data() + index, sizeof(value));
    return value;
  }
  return 0;
}

namespace {
// The WM_STYLECHANGING handler gets a pointer to `ss` and may alter styleNew, so the value stored
// is read from there afterwards. Both messages go out without the lock, and the window is looked
// up again between them.
LONG_PTR SetStyle(HWND hwnd, int index, DWORD value) {
  STYLESTRUCT ss{static_cast<DWORD>(GetWindowLongPtr(hwnd, index)), value};
  SendMessage(hwnd, WM_STYLECHANGING, index, reinterpret_cast<LPARAM>(&ss));
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (index == GWL_STYLE) {
      // The child bit cannot change after creation; the visible bit changes without a redraw.
      DWORD keep = w->style & WS_CHILD;
      w->style = (ss.styleNew & ~WS_CHILD) | keep;
    } else {
      w->exStyle = ss.styleNew;
    }
  }
  SendMessage(hwnd, WM_STYLECHANGED, index, reinterpret_cast<LPARAM>(&ss));
  return static_cast<LONG_PTR>(ss.styleOld);
}
}  // namespace

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  // Styles branch off before the lock is taken, because SetStyle sends messages.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) return SetStyle(hwnd, index, static_cast<DWORD>(value));
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return 0;
  // This call locks the same mutex again, so the mutex must allow nested locking by one thread.
  LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC:
      // A null procedure is ignored, so the window always keeps one to call.
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWLP_HWNDPARENT:
      // For a child nothing changes; SetParent is what moves it.
      if (w->IsChild()) return old;
      w->owner = reinterpret_cast<HWND>(value);
      // The backend is told as well, so that its side follows the new owner.
      backend::SetOwner(w);
      return old;
    case GWLP_ID: w->id = value; return old;
    case GWLP_USERDATA: w->userData = value; return old;
  }
  if (index >= 0 && index + static_cast<int>(sizeof(LONG_PTR)) <= static_cast<int>(w->extra.size())) {
    std::memcpy(w->extra.data() + index, &value, sizeof(value));
    return old;
  }
  return 0;
}

LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  // The slots are 4 bytes wide here, so 8 extra bytes hold two values, at 0 and 4. Going through
  // SetWindowLongPtr would write over the neighbouring slot.
  if (index >= 0) {
    // 32-bit slots in the extra bytes
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w || index + 4 > static_cast<int>(w->extra.size())) return 0;
    LONG old = 0;
    std::memcpy(&old, w->extra.data() + index, 4);
    std::memcpy(w->extra.data() + index, &value, 4);
    return old;
  }
  // Styles pass through an unsigned type: WS_POPUP is the top bit, and a negative LONG would be
  // widened with ones in the upper half.
  DWORD v = static_cast<DWORD>(value);
  return static_cast<LONG>(SetWindowLongPtr(hwnd, index, (index == GWL_STYLE || index == GWL_EXSTYLE)
                                                              ? static_cast<LONG_PTR>(v)
                                                              : static_cast<LONG_PTR>(value)));
}

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || !name) return FALSE;
  // A name given as an atom becomes "#" and its decimal number, so atom 49152 and the text
  // "#49152" name the same property.
  std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name;
  for (auto& [k, v] : w->props)
    if (k == key) {
      v = data;
      return TRUE;
    }
  w->props.emplace_back(key, data);
  return TRUE;
}

// Null means either that there is no such property or that null was stored.
HANDLE GetProp(HWND hwnd, LPCSTR name) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || !name) return nullptr;
  std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name;
  for (auto& [k, v] : w->props)
    if (k == key) return v;
  return nullptr;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || !name) return nullptr;
  std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name;
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (it->first == key) {
      // The handle is only passed back, not closed; what it refers to remains the caller's
      // concern.
      HANDLE data = it->second;
      w->props.erase(it);
      return data;
    }
  return nullptr;
}
