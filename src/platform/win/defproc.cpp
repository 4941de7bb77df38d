// DefWindowProc: the default answer to each message, as the Parts expect it.
#include <algorithm>
#include <cstring>

#include "backend.h"
#include "core.h"
#include "input_internal.h"
#include "paint_internal.h"
#include "queue.h"
#include "rawinput_internal.h"

using namespace orvex::win;

namespace {

// Gives a parent only for WS_CHILD windows, so messages passed upward stop at the top-level window
// and do not go on to its owner. The lock ends with this call, so callers can send to the result
// without holding it.
HWND ParentOf(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  return w && w->IsChild() ? w->parent : nullptr;
}

// A nonzero wParam means lParam points at NCCALCSIZE_PARAMS, whose first rectangle is the proposed
// window; otherwise lParam is a bare RECT. Either way the rectangle is replaced in place by the
// client area.
LRESULT CalcSize(HWND hwnd, WPARAM wp, LPARAM lp) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || !lp) return 0;
  RECT* r = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
  *r = CalcClient(w, *r);
  return 0;
}

// A null lParam sets an empty text. Only a top-level window has a display title to update; a
// child's text is just stored.
LRESULT SetText(HWND hwnd, LPARAM lp) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  w->text = lp ? reinterpret_cast<const char*>(lp) : "";
  if (w->top) backend::SetTitle(w);
  return TRUE;
}

// The caption we draw shows the small icon, so the frame is repainted when it changes.
LRESULT SetIcon(HWND hwnd, WPARAM wp, LPARAM lp) {
  HICON old;
  {
    // The lock covers only the swap and is released before the frame is redrawn below.
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w || (wp != ICON_SMALL && wp != ICON_BIG)) return 0;
    HICON& slot = wp == ICON_BIG ? w->iconBig : w->iconSmall;
    old = slot;
    // The window does not own its icons, so the previous handle goes back to the caller instead of
    // being destroyed.
    slot = reinterpret_cast<HICON>(lp);
    if (w->top) backend::SetIcon(w);
  }
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN | RDW_NOERASE);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT GetIcon(HWND hwnd, WPARAM wp) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return 0;
  HICON icon = wp == ICON_BIG ? w->iconBig : w->iconSmall;
  // ICON_SMALL2 settles for the big icon when there is no small one, while a plain ICON_SMALL
  // request answers null.
  if (!icon && wp == ICON_SMALL2) icon = w->iconBig;
  return reinterpret_cast<LRESULT>(icon);
}

LRESULT GetText(HWND hwnd, WPARAM wp, LPARAM lp) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  char* buffer = reinterpret_cast<char*>(lp);
  if (!w || !buffer || wp == 0) return 0;
  return static_cast<LRESULT>(orvex::CopyTextToBuffer(w->text, buffer, static_cast<size_t>(wp)));
}

HBRUSH BackgroundBrush(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // The plus one keeps 0 free to mean "no brush": COLOR_WINDOW + 1 yields the system brush for
  // COLOR_WINDOW.
  auto value = reinterpret_cast<std::uintptr_t>(w->cls->background);
  // A class brush may be a system colour index plus one.
  if (value && value <= COLOR_MENUBAR + 1) return GetSysColorBrush(static_cast<int>(value - 1));
  return w->cls->background;
}

LRESULT EraseBackground(HWND hwnd, HDC hdc) {
  HBRUSH brush = BackgroundBrush(hwnd);
  // Returning 0 tells the sender that the background was not erased, which is the case for a class
  // without a brush.
  if (!brush || !hdc) return 0;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(hdc, &r, brush);
  return 1;
}

// Each parent is asked before the window itself, and a parent's own default asks its parent first,
// so the outermost window that answers TRUE decides the cursor.
LRESULT SetCursorFor(HWND hwnd, WPARAM wp, LPARAM lp) {
  if (HWND parent = ParentOf(hwnd))
    if (SendMessage(parent, WM_SETCURSOR, wp, lp)) return TRUE;
  // The cast keeps negative hit codes negative: 0xFFFE becomes -2. Codes without a case below show
  // the arrow.
  int hit = static_cast<short>(LOWORD(lp));
  LPCSTR shape = IDC_ARROW;
  switch (hit) {
    case HTCLIENT: {
      HCURSOR cls;
      {
        Guard lock(S().mutex);
        Window* w = Find(hwnd);
        cls = w ? w->cls->cursor : nullptr;
      }
      // With no class cursor the current one stays untouched, and FALSE lets the asking child
      // choose its own.
      if (!cls) return FALSE;
      SetCursor(cls);
      return TRUE;
    }
    case HTLEFT: case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP: case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
  }
  SetCursor(LoadCursor(nullptr, shape));
  return TRUE;
}

LRESULT CtlColor(UINT msg, HDC hdc) {
  int back = COLOR_WINDOW;
  if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORDLG || msg == WM_CTLCOLORBTN || msg == WM_CTLCOLORMSGBOX)
    back = COLOR_BTNFACE;
  if (msg == WM_CTLCOLORSCROLLBAR) back = COLOR_SCROLLBAR;
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  // The text background matches the returned brush, so text does not stand in boxes of another
  // colour.
  SetBkColor(hdc, GetSysColor(back));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
}

// WM_MOVE and WM_SIZE are derived here, so a window procedure that handles WM_WINDOWPOSCHANGED
// without passing it on does not get them from this path. The geometry is copied under the lock
// and sent after its release.
void PositionChanged(HWND hwnd, const WINDOWPOS* pos) {
  if (!pos) return;
  RECT client;
  POINT origin;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return;
    client = w->client;
    // The client origin in the parent's coordinates, or the screen's for a top-level window: a
    // left edge of 100 with a client inset of 4 reports 104.
    origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
  }
  if (!(pos->flags & SWP_NOMOVE)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  // A changed frame can alter the client area while the outer size stays the same, so it also
  // reports a size.
  if (!(pos->flags & SWP_NOSIZE) || (pos->flags & SWP_FRAMECHANGED)) {
    WPARAM kind = IsIconic(hwnd) ? SIZE_MINIMIZED : IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  }
}

void ResultToChars(HWND hwnd) {
  LONG bytes = ImmGetCompositionString(ImmGetContext(hwnd), GCS_RESULTSTR, nullptr, 0);
  // The first call asks only for the length in bytes; a negative error code becomes an empty
  // string here.
  std::string text(static_cast<size_t>(std::max<LONG>(bytes, 0)), '\0');
  ImmGetCompositionString(ImmGetContext(hwnd), GCS_RESULTSTR, text.data(), bytes);
  // Sends one message per code point, not per byte. The default answer to WM_IME_CHAR then posts
  // each as WM_CHAR.
  for (char32_t cp : orvex::Utf8ToUtf32(text)) SendMessage(hwnd, WM_IME_CHAR, static_cast<WPARAM>(cp), 1);
}

// Alt pressed and released alone, F10, or Alt with a character asks the top-level window for its
// menu (WM_SYSCOMMAND SC_KEYMENU, lParam the character or 0); the menu bar answers it.
LRESULT MenuKey(HWND hwnd, UINT msg, WPARAM wp) {
  thread_local bool altAlone = false;
  bool alt = wp == VK_MENU || wp == VK_LMENU || wp == VK_RMENU;
  HWND top = GetAncestor(hwnd, GA_ROOT);
  switch (msg) {
    case WM_SYSKEYDOWN:
      // Any other key pressed while Alt is down clears this, so Alt, F, then both released does
      // not open the menu a second time. Below, letters are sent in lower case: 'F' (70) goes out
      // as 'f' (102).
      altAlone = alt;
      // Alt with a letter or digit brings no character from the display, so the key itself asks.
      if ((GetKeyState(VK_MENU) & 0x8000) && ((wp >= 'A' && wp <= 'Z') || (wp >= '0' && wp <= '9')))
        SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wp >= 'A' && wp <= 'Z' ? wp - 'A' + 'a' : wp));
      return 0;
    case WM_SYSKEYUP:
      if ((alt && altAlone) || wp == VK_F10) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      altAlone = false;
      return 0;
    case WM_SYSCHAR: {
      altAlone = false;
      // Letters and digits already asked on WM_SYSKEYDOWN, so asking again here would request the
      // menu twice. Other characters, such as '/', ask only here.
      bool asKey = (wp >= 'a' && wp <= 'z') || (wp >= 'A' && wp <= 'Z') || (wp >= '0' && wp <= '9');
      if (wp != VK_SPACE && !asKey) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wp));
      return 0;
    }
  }
  return 0;
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // FALSE would make the window's creation fail.
    case WM_NCCREATE: return TRUE;
    case WM_INPUT: orvex::win::RawInputHandled(lParam); return 0;
    case WM_NCCALCSIZE: return CalcSize(hwnd, wParam, lParam);
    case WM_NCHITTEST: return NonClientHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: PaintNonClient(hwnd); return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_NCLBUTTONDOWN:
      if (wParam == HTVSCROLL || wParam == HTHSCROLL)
        TrackScrollBar(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // A top-level window pressed on its caption moves with the mouse (children have their
      // own frames, MDI children their own drag).
      else if (wParam == HTCAPTION && !(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD))
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      return 0;
    case WM_SETTEXT: return SetText(hwnd, lParam);
    case WM_GETTEXT: return GetText(hwnd, wParam, lParam);
    case WM_SETICON: return SetIcon(hwnd, wParam, lParam);
    case WM_GETICON: return GetIcon(hwnd, wParam);
    case WM_GETTEXTLENGTH: {
      Guard lock(S().mutex);
      Window* w = Find(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_ERASEBKGND: return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint validates the update region; without it WM_PAINT would keep coming back.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
      // The low four bits carry extra detail: SC_MOVE | HTCAPTION is 0xF012, which masks to
      // SC_MOVE (0xF010) and leaves 2, HTCAPTION, for the test below.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MOVE:
          if ((wParam & 0x0F) == HTCAPTION) TrackMove(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
          break;
      }
      return 0;
    case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR: return MenuKey(hwnd, message, wParam);
    case WM_SETCURSOR: return SetCursorFor(hwnd, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if (HWND parent = ParentOf(hwnd))
        if (LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      return MA_ACTIVATE;
    case WM_RBUTTONUP: {
      // The right button's release asks the window (and, unanswered, its parents) for a context menu.
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // WM_CONTEXTMENU carries screen coordinates, whereas the button message has client ones.
      ClientToScreen(hwnd, &pt);
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP:
      // Climbs one parent at a time through each window's own procedure, ending with 0 at the
      // top-level window.
      if (HWND parent = ParentOf(hwnd)) return SendMessage(parent, message, wParam, lParam);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) {
        HWND focus = GetFocus();
        // Focus already on the window or one of its descendants is kept, so activation does not
        // take it away from a child control.
        if (!focus || (focus != hwnd && !IsChild(hwnd, focus))) SetFocus(hwnd);
      }
      return 0;
    case WM_WINDOWPOSCHANGED: PositionChanged(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam)); return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (info) {
        info->ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        info->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        info->ptMaxTrackSize = info->ptMaxSize;
      }
      return 0;
    }
    case WM_SETREDRAW: {
      Guard lock(S().mutex);
      // Only the flag changes; turning redraw back on invalidates nothing here.
      if (Window* w = Find(hwnd)) w->redrawOff = !wParam;
      return 0;
    }
    case WM_IME_COMPOSITION:
      // Only committed text becomes characters; an update of the composition alone is ignored.
      if (lParam & GCS_RESULTSTR) ResultToChars(hwnd);
      return 0;
    case WM_IME_CHAR: PostMessage(hwnd, WM_CHAR, wParam, lParam); return 0;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
      return CtlColor(message, reinterpret_cast<HDC>(wParam));
    case WM_CANCELMODE:
      // Another window's capture is left alone.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
  }
  return 0;
}
