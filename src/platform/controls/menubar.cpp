// The menu bar of a top-level window: SetMenu puts a row of items between the window's frame and
// its client area by wrapping the window procedure, which reserves the row in WM_NCCALCSIZE,
// draws it in WM_NCPAINT, and opens it on a click (HTMENU) or from the keyboard (SC_KEYMENU:
// Alt, F10, Alt+letter). Also the system menu kept for each window.
#include <algorithm>
#include <map>

#include "platform/barpaint.h"
#include "menu_internal.h"

namespace orvex::menu {
namespace {

constexpr int kBarItemPad = 8;

struct Bar {
  HMENU menu = nullptr;
  WNDPROC next = nullptr;
  int hot = -1;
  bool open = false;
  HMENU system = nullptr;
};

std::map<HWND, Bar>& Bars() {
  static auto* bars = new std::map<HWND, Bar>;
  return *bars;
}

bool BarOf(HWND hwnd, Bar* out) {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  auto it = Bars().find(hwnd);
  if (it == Bars().end()) return false;
  *out = it->second;
  return true;
}

HMENU MenuOf(HWND hwnd) {
  Bar bar;
  return BarOf(hwnd, &bar) ? bar.menu : nullptr;
}

// The frame inset of a window without its scroll bars and edges: where the bar starts.
int FrameInset(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & ~(WS_VSCROLL | WS_HSCROLL);
  DWORD exStyle = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE)) & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return -r.left;
}

void StartTracking(HWND hwnd, int item, bool openPopup, bool byMouse) {
  HMENU menu = MenuOf(hwnd);
  if (!menu) return;
  TrackRequest request;
  request.menu = menu;
  request.owner = hwnd;
  request.bar = true;
  request.barItem = item;
  request.openBarPopup = openPopup;
  request.byMouse = byMouse;
  UINT_PTR chosen = Track(request);
  if (chosen) PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
}

int BarItemAt(HWND hwnd, POINT screen) {
  HMENU menu = MenuOf(hwnd);
  if (!menu) return -1;
  RECT w;
  GetWindowRect(hwnd, &w);
  POINT pt{screen.x - w.left, screen.y - w.top};
  std::vector<RECT> rects = BarItemRects(hwnd, menu);
  for (size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], pt)) return static_cast<int>(i);
  return -1;
}

// Alt+letter opens the bar item with that mnemonic; Alt or F10 alone highlights the first item.
void KeyMenu(HWND hwnd, LPARAM ch) {
  HMENU menu = MenuOf(hwnd);
  if (!menu) return;
  if (!ch) {
    StartTracking(hwnd, 0, false, false);
    return;
  }
  std::vector<Item> items;
  Items(menu, &items);
  char32_t want = ch < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(ch))) : static_cast<char32_t>(ch);
  for (size_t i = 0; i < items.size(); ++i)
    if (Mnemonic(items[i].text) == want && items[i].Enabled()) {
      StartTracking(hwnd, static_cast<int>(i), true, false);
      return;
    }
}

LRESULT BarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Bar bar;
  if (!BarOf(hwnd, &bar)) return DefWindowProc(hwnd, msg, wp, lp);
  WNDPROC next = bar.next;
  switch (msg) {
    case WM_NCCALCSIZE: {
      if (!bar.menu || !lp) break;
      RECT* r = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
      r->top += BarHeight();
      LRESULT result = CallWindowProc(next, hwnd, msg, wp, lp);
      r->top = std::min(r->top, r->bottom);
      return result;
    }
    case WM_NCPAINT: {
      LRESULT result = CallWindowProc(next, hwnd, msg, wp, lp);
      if (bar.menu) PaintBar(hwnd, bar.hot, bar.open);
      return result;
    }
    case WM_NCHITTEST:
      if (bar.menu && BarItemAt(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) >= 0) return HTMENU;
      if (bar.menu) {
        RECT w, r = BarRect(hwnd);
        GetWindowRect(hwnd, &w);
        OffsetRect(&r, w.left, w.top);
        if (PtInRect(&r, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)})) return HTMENU;
      }
      break;
    case WM_NCLBUTTONDOWN:
      if (wp == HTMENU) {
        int item = BarItemAt(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        if (item >= 0) StartTracking(hwnd, item, true, true);
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_KEYMENU && bar.menu) {
        KeyMenu(hwnd, lp);
        return 0;
      }
      break;
    case WM_NCDESTROY: {
      LRESULT result = CallWindowProc(next, hwnd, msg, wp, lp);
      std::lock_guard<std::recursive_mutex> lock(Lock());
      auto it = Bars().find(hwnd);
      if (it != Bars().end()) {
        // A window takes its menu bar with it, as it does its system menu.
        if (it->second.menu) DestroyMenu(it->second.menu);
        if (it->second.system) DestroyMenu(it->second.system);
        Bars().erase(it);
      }
      return result;
    }
  }
  return CallWindowProc(next, hwnd, msg, wp, lp);
}

// Wraps the window procedure once; the wrapper passes everything on while the window has no bar.
Bar& Wrap(HWND hwnd) {
  auto it = Bars().find(hwnd);
  if (it != Bars().end()) return it->second;
  Bar& bar = Bars()[hwnd];
  bar.next = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BarProc)));
  return bar;
}

}  // namespace

RECT BarRect(HWND hwnd) {
  RECT w;
  GetWindowRect(hwnd, &w);
  int f = FrameInset(hwnd);
  return RECT{f, f, w.right - w.left - f, f + BarHeight()};
}

std::vector<RECT> BarItemRects(HWND hwnd, HMENU menu) {
  std::vector<Item> items;
  std::vector<RECT> rects;
  if (!Items(menu, &items)) return rects;
  RECT bar = BarRect(hwnd);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font());
  int x = bar.left + 2;
  for (const Item& item : items) {
    CString label, accel;
    SplitLabel(item.text, &label, &accel);
    RECT t{0, 0, 0, 0};
    DrawText(dc, label, -1, &t, DT_CALCRECT | DT_SINGLELINE);
    int width = t.right - t.left + 2 * kBarItemPad;
    rects.push_back(RECT{x, bar.top + 1, x + width, bar.bottom - 1});
    x += width;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return rects;
}

void PaintBar(HWND hwnd, int hot, bool open) {
  HMENU menu;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    auto it = Bars().find(hwnd);
    if (it == Bars().end() || !it->second.menu) return;
    it->second.hot = hot;
    it->second.open = open;
    menu = it->second.menu;
  }
  std::vector<Item> items;
  Items(menu, &items);
  std::vector<RECT> rects = BarItemRects(hwnd, menu);
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  RECT bar = BarRect(hwnd);
  orvex::bars::FillBackground(dc, bar, CBarPaintTheme::barMenuBar, CBarPaintTheme::sideTop, COLOR_MENU);
  HGDIOBJ oldFont = SelectObject(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < items.size(); ++i) {
    RECT r = rects[i];
    bool isHot = static_cast<int>(i) == hot;
    if (isHot && !open) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (isHot && open) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    COLORREF color = !items[i].Enabled() ? GetSysColor(COLOR_GRAYTEXT)
                     : (isHot && !open)  ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                         : orvex::bars::TextColor(CBarPaintTheme::barMenuBar, COLOR_MENUTEXT);
    SetTextColor(dc, color);
    CString label, accel;
    SplitLabel(items[i].text, &label, &accel);
    DrawText(dc, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, oldFont);
  ReleaseDC(hwnd, dc);
}

}  // namespace orvex::menu

using namespace orvex::menu;

BOOL SetMenu(HWND hwnd, HMENU menu) {
  if (!IsWindow(hwnd) || (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) return FALSE;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    if (menu && !Find(menu)) return FALSE;
    Bar& bar = Wrap(hwnd);
    if (Menu* old = Find(bar.menu)) old->barOwner = nullptr;
    bar.menu = menu;
    bar.hot = -1;
    if (Menu* m = Find(menu)) m->barOwner = hwnd;
  }
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) { return MenuOf(hwnd); }

BOOL DrawMenuBar(HWND hwnd) {
  if (!MenuOf(hwnd)) return FALSE;
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN | RDW_NOERASE);
  return TRUE;
}

// The window manager draws the title bar, so the system menu is never shown; it is kept so that
// code may add its items and look them up as it does on Windows.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd)) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Bar& bar = Wrap(hwnd);
  if (revert) {
    if (bar.system) DestroyMenu(bar.system);
    bar.system = nullptr;
    return nullptr;
  }
  if (!bar.system) {
    bar.system = CreatePopupMenu();
    AppendMenu(bar.system, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(bar.system, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(bar.system, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(bar.system, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(bar.system, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(bar.system, MF_SEPARATOR, 0, nullptr);
    AppendMenu(bar.system, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  }
  return bar.system;
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
CMenu* CWnd::GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }
