/*
 * Keeps the tables of windows and window classes that the rest of the layer works on, and turns
 * handles, names and atoms into their entries. Registration stores a class under its lower-case
 * name, and windows share that class object, so a change made through one window reaches all
 * windows of the class. Positions are worked out by climbing from a child through its parents. The
 * public calls take the lock on the shared state, while the helpers in the namespace take none and
 * rely on their caller. Since locked calls nest, the mutex must allow the same thread to lock it
 * again.
 */
#include "core.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "backend.h"
#include "ipc.h"
#include "queue.h"

namespace orvex::win {

// Hands out numbers from a claimed range and claims another when it is used up. A range from 0x100
// to 0x110 yields 0x100, 0x104, 0x108 and 0x10C; the next call claims anew.
DWORD HandleAllocator::Next() {
  if (m_next >= m_end) {
    const ipc::HandleRange range = ipc::ClaimRange();
    m_next = range.first;
    m_end = range.end;
  }
  // Multiples of four, as on Windows, so code that tags handles in the low bits keeps working.
  DWORD value = m_next;
  m_next += 4;
  return value;
}

State& S() {
  static State* state = new State;  // never destroyed: windows may outlive static teardown
  return *state;
}

// Null for a null or unknown handle alike. The table owns the window, so the pointer is good only
// until its entry is removed.
Window* Find(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& windows = S().windows;
  auto it = windows.find(Key(hwnd));
  return it == windows.end() ? nullptr : it->second.get();
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be in a plain char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::shared_ptr<WndClass> FindClass(LPCSTR name) {
  if (!name) return nullptr;
  auto& classes = S().classes;
  // An atom travels as a small integer in the pointer, so this must be tested before the name is
  // read as a string.
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    for (auto& [key, cls] : classes)
      if (cls->atom == atom) return cls;
    return nullptr;
  }
  auto it = classes.find(Lower(name));
  return it == classes.end() ? nullptr : it->second;
}

namespace {
LRESULT DesktopProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }
}  // namespace

void EnsureSystemClasses() {
  State& s = S();
  // The desktop handle doubles as the mark that this has already run, which makes repeated calls
  // cheap and harmless.
  if (s.desktop) return;
  auto cls = std::make_shared<WndClass>();
  cls->atom = 0x8001;
  cls->name = "#32769";
  cls->proc = DesktopProc;
  s.classes[cls->name] = cls;
  auto w = std::make_unique<Window>();
  w->hwnd = ULongToHwnd(s.handles.Next());
  w->cls = cls;
  w->style = WS_VISIBLE | WS_CLIPCHILDREN;
  w->proc = DesktopProc;
  w->created = true;
  s.desktop = w->hwnd;
  s.windows[Key(w->hwnd)] = std::move(w);
}

// True when the window and each ancestor up to its top-level are visible. A child whose parent is
// no longer in the table counts as hidden.
bool IsVisibleDeep(const Window* w) {
  while (w) {
    if (!w->Visible()) return false;
    if (!w->IsChild()) return true;
    w = Find(w->parent);
  }
  return false;
}

RECT ClientRectInWindow(const Window* w) { return w->client; }

// A child's rectangle is relative to its parent's client area, a top-level's to the screen. With a
// top-level at (100, 50), its client area at (4, 24) and a child at (10, 10), the child's origin
// is (114, 84).
POINT WindowOriginOnScreen(const Window* w) {
  POINT pt{w->rect.left, w->rect.top};
  if (!w->IsChild()) return pt;
  const Window* p = Find(w->parent);
  if (!p) return pt;
  POINT base = ClientOriginOnScreen(p);
  return POINT{pt.x + base.x, pt.y + base.y};
}

POINT ClientOriginOnScreen(const Window* w) {
  // The desktop's client area starts at the screen's origin, whatever its rectangle holds.
  if (w->hwnd == S().desktop) return POINT{0, 0};
  POINT origin = WindowOriginOnScreen(w);
  return POINT{origin.x + w->client.left, origin.y + w->client.top};
}

Window* TopLevelOf(Window* w) {
  while (w && w->IsChild()) w = Find(w->parent);
  return w;
}

// The same climb as for the screen, but it stops at the top-level's own corner: the child from
// that example is at (14, 34). A top-level itself gives (0, 0).
POINT WindowOriginInSurface(const Window* w) {
  POINT origin{0, 0};
  while (w && w->IsChild()) {
    origin.x += w->rect.left;
    origin.y += w->rect.top;
    w = Find(w->parent);
    if (!w) break;
    origin.x += w->client.left;
    origin.y += w->client.top;
  }
  return origin;
}

}  // namespace orvex::win

using namespace orvex::win;

namespace {
ATOM Register(const WNDCLASSEX& wc) {
  if (!wc.lpszClassName || !wc.lpfnWndProc) return 0;
  Guard lock(S().mutex);
  State& s = S();
  // Done before the duplicate check, so that a program cannot take the desktop class's name first.
  EnsureSystemClasses();
  if (IS_INTRESOURCE(wc.lpszClassName)) return 0;
  std::string key = Lower(wc.lpszClassName);
  if (s.classes.count(key)) return 0;  // Windows refuses a second registration
  auto cls = std::make_shared<WndClass>();
  cls->atom = s.nextAtom++;
  cls->name = wc.lpszClassName;
  cls->style = wc.style;
  cls->proc = wc.lpfnWndProc;
  // Negative extra sizes count as zero; otherwise `extra` would be asked for a huge size below.
  cls->clsExtra = std::max(0, wc.cbClsExtra);
  cls->wndExtra = std::max(0, wc.cbWndExtra);
  cls->instance = wc.hInstance;
  cls->icon = wc.hIcon;
  cls->iconSmall = wc.hIconSm;
  cls->cursor = wc.hCursor;
  cls->background = wc.hbrBackground;
  cls->menuName = (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) ? wc.lpszMenuName : "";
  cls->extra.assign(cls->clsExtra, 0);
  s.classes[key] = cls;
  return cls->atom;
}

void FillClassInfo(const WndClass& cls, WNDCLASSEX* wc) {
  wc->style = cls.style;
  wc->lpfnWndProc = cls.proc;
  wc->cbClsExtra = cls.clsExtra;
  wc->cbWndExtra = cls.wndExtra;
  wc->hInstance = cls.instance;
  wc->hIcon = cls.icon;
  wc->hCursor = cls.cursor;
  wc->hbrBackground = cls.background;
  wc->lpszMenuName = nullptr;
  // Points into the registered class rather than a copy, so it is good only while the class lives.
  wc->lpszClassName = cls.name.c_str();
  wc->hIconSm = cls.iconSmall;
}
}  // namespace

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc) return 0;
  // The older structure has no small icon, hence the null at the end.
  WNDCLASSEX ex{sizeof(WNDCLASSEX), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return Register(ex);
}

ATOM RegisterClassEx(const WNDCLASSEX* wc) { return wc ? Register(*wc) : 0; }

// Removes the class only when no window uses it; the desktop window thereby keeps its own class
// registered.
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  Guard lock(S().mutex);
  auto cls = FindClass(className);
  if (!cls) return FALSE;
  for (auto& [key, w] : S().windows)
    if (w->cls == cls) return FALSE;  // still in use
  S().classes.erase(Lower(cls->name));
  return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE, LPCSTR className, WNDCLASSEX* wc) {
  Guard lock(S().mutex);
  // Lets the desktop class be queried even before a program has registered anything.
  EnsureSystemClasses();
  auto cls = FindClass(className);
  if (!cls || !wc) return FALSE;
  FillClassInfo(*cls, wc);
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
  WNDCLASSEX ex{};
  if (!wc || !GetClassInfoEx(instance, className, &ex)) return FALSE;
  *wc = WNDCLASS{ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance,
                 ex.hIcon, ex.hCursor, ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

// The name is copied under the lock, which is released before another process's window is asked
// about through ipc.
int GetClassName(HWND hwnd, LPSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  std::string name;
  {
    Guard lock(S().mutex);
    if (Window* w = Find(hwnd)) name = w->cls->name;
  }
  ipc::WindowInfo info;
  if (name.empty() && ipc::IsForeign(hwnd) && ipc::QueryWindow(hwnd, &info)) name = info.className;
  if (name.empty()) return 0;
  return static_cast<int>(orvex::CopyTextToBuffer(name, buffer, static_cast<size_t>(maxCount)));
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return 0;
  const WndClass& c = *w->cls;
  switch (index) {
    case GCL_STYLE: return c.style;
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_CBWNDEXTRA: return c.wndExtra;
  }
  // Non-negative indexes are byte offsets into the class's extra bytes, and the whole value must
  // fit: with 16 extra bytes and 8-byte values, offsets 0 to 8 are accepted.
  if (index >= 0 && index + static_cast<int>(sizeof(ULONG_PTR)) <= c.clsExtra) {
    ULONG_PTR value = 0;
    std::memcpy(&value, c.extra.data() + index, sizeof(value));
    return value;
  }
  return 0;
}

// Returns the previous value, read through GetClassLongPtr while the lock is already held.
// GCL_CBWNDEXTRA can be read but not changed: it matches no case here and, being negative, skips
// the copy too.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return 0;
  ULONG_PTR old = GetClassLongPtr(hwnd, index);
  WndClass& c = *w->cls;
  switch (index) {
    case GCL_STYLE: c.style = static_cast<UINT>(value); return old;
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); return old;
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); return old;
    case GCLP_WNDPROC: c.proc = reinterpret_cast<WNDPROC>(value); return old;
  }
  if (index >= 0 && index + static_cast<int>(sizeof(LONG_PTR)) <= c.clsExtra)
    std::memcpy(c.extra.data() + index, &value, sizeof(value));
  return old;
}
