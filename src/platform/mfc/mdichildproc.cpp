// The default procedure of MDI children: the caption we draw (title and buttons; none while
// maximized, since the child then fills the client), hit testing, moving and sizing with the
// mouse (tracked through capture, so every step is an ordinary message), and the system commands
// that the client carries out.
#include <algorithm>
#include <cstdio>

#include "mdi_internal.h"
#include "platform/menu.h"

namespace orvex::mdi {
namespace {

constexpr int kCaption = 20;
constexpr int kMinWidth = 120;

struct Drag {
  HWND hwnd = nullptr;
  int hit = HTNOWHERE;
  POINT start{};
  RECT startRect{};  // in the client's coordinates
  bool over = true;  // for buttons: the mouse is still on the pressed button
};
thread_local Drag t_drag;

struct Layout {
  RECT caption{};
  RECT system{}, close{}, max{}, min{};
  int frame = 0;
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
bool HasCaption(HWND hwnd) { return (StyleOf(hwnd) & WS_CAPTION) == WS_CAPTION; }

// The frame width the window layer gives the child's style.
int FrameOf(HWND hwnd) {
  RECT probe{0, 0, 1000, 1000};
  DefWindowProc(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&probe));
  return probe.left;
}

Layout LayoutOf(HWND hwnd) {
  Layout l;
  RECT w;
  GetWindowRect(hwnd, &w);
  int width = w.right - w.left;
  l.frame = FrameOf(hwnd);
  l.caption = RECT{l.frame, l.frame, width - l.frame, l.frame + kCaption};
  DWORD style = StyleOf(hwnd);
  if (!(style & WS_SYSMENU)) return l;
  int b = kCaption - 4;
  int right = l.caption.right - 2, top = l.caption.top + 2;
  l.system = RECT{l.caption.left + 2, top, l.caption.left + 2 + b, top + b};
  l.close = RECT{right - b, top, right, top + b};
  right = l.close.left - 2;
  if (style & WS_MAXIMIZEBOX) {
    l.max = RECT{right - b, top, right, top + b};
    right = l.max.left;
  }
  if (style & WS_MINIMIZEBOX) l.min = RECT{right - b, top, right, top + b};
  return l;
}

HFONT CaptionFont() {
  static HFONT font = [] {
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", "Tahoma");
    return CreateFontIndirect(&lf);
  }();
  return font;
}

void FillCaption(HDC dc, const RECT& r, bool active) {
  COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  COLORREF to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
  TRIVERTEX v[2] = {
      {r.left, r.top, static_cast<USHORT>(GetRValue(from) << 8), static_cast<USHORT>(GetGValue(from) << 8),
       static_cast<USHORT>(GetBValue(from) << 8), 0},
      {r.right, r.bottom, static_cast<USHORT>(GetRValue(to) << 8), static_cast<USHORT>(GetGValue(to) << 8),
       static_cast<USHORT>(GetBValue(to) << 8), 0}};
  GRADIENT_RECT g{0, 1};
  GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_H);
}

// A small window drawn in the caption's text colour: where the system menu opens.
void DrawSystemBox(HDC dc, const RECT& r, COLORREF color) {
  if (IsRectEmpty(&r)) return;
  HBRUSH brush = CreateSolidBrush(color);
  RECT box{r.left + 2, r.top + 3, r.right - 2, r.bottom - 3};
  FrameRect(dc, &box, brush);
  RECT title{box.left, box.top, box.right, box.top + 3};
  FillRect(dc, &title, brush);
  DeleteObject(brush);
}

void DrawButton(HDC dc, RECT r, UINT kind, int hit, HWND hwnd) {
  if (IsRectEmpty(&r)) return;
  bool pressed = t_drag.hwnd == hwnd && t_drag.hit == hit && t_drag.over;
  DrawCaptionButton(dc, r, kind, pressed ? DFCS_PUSHED : 0);
}

void WindowGlyph(HDC dc, RECT box, HBRUSH brush) {
  FrameRect(dc, &box, brush);
  RECT top{box.left, box.top, box.right, box.top + 2};
  FillRect(dc, &top, brush);
}

void PaintCaption(HWND hwnd) {
  if (!HasCaption(hwnd) || IsZoomed(hwnd)) return;
  Layout l = LayoutOf(hwnd);
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  HWND client = ClientOf(hwnd);
  bool active = client && ActiveChild(client) == hwnd;
  FillCaption(dc, l.caption, active);
  char title[256];
  GetWindowText(hwnd, title, sizeof(title));
  RECT text = l.caption;
  text.left = IsRectEmpty(&l.system) ? text.left + 5 : l.system.right + 4;
  int firstButton = !IsRectEmpty(&l.min) ? l.min.left : !IsRectEmpty(&l.max) ? l.max.left : l.close.left;
  if (firstButton > 0) text.right = firstButton - 3;
  HGDIOBJ old = SelectObject(dc, CaptionFont());
  SetBkMode(dc, TRANSPARENT);
  COLORREF ink = GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
  SetTextColor(dc, ink);
  // The small icon marks where the system menu opens; without one, a drawn window does.
  HICON icon = reinterpret_cast<HICON>(SendMessage(hwnd, WM_GETICON, ICON_SMALL2, 0));
  if (IsRectEmpty(&l.system) || !icon ||
      !DrawIconEx(dc, l.system.left, l.system.top, icon, l.system.right - l.system.left,
                  l.system.bottom - l.system.top, 0, nullptr, DI_NORMAL))
    DrawSystemBox(dc, l.system, ink);
  DrawText(dc, title, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  bool iconic = IsIconic(hwnd);
  DrawButton(dc, l.min, iconic ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN, HTMINBUTTON, hwnd);
  DrawButton(dc, l.max, DFCS_CAPTIONMAX, HTMAXBUTTON, hwnd);
  DrawButton(dc, l.close, DFCS_CAPTIONCLOSE, HTCLOSE, hwnd);
  ReleaseDC(hwnd, dc);
}

LRESULT CalcSize(HWND hwnd, WPARAM wp, LPARAM lp) {
  if (IsZoomed(hwnd) || !lp) return 0;  // a maximized child is all client
  DefWindowProc(hwnd, WM_NCCALCSIZE, wp, lp);
  if (!HasCaption(hwnd)) return 0;
  RECT* r = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
  r->top = std::min(r->top + kCaption, static_cast<LONG>(r->bottom));
  if (IsIconic(hwnd)) r->bottom = r->top;
  return 0;
}

POINT WindowPoint(HWND hwnd, LPARAM screen) {
  RECT w;
  GetWindowRect(hwnd, &w);
  return POINT{GET_X_LPARAM(screen) - w.left, GET_Y_LPARAM(screen) - w.top};
}

LRESULT HitTest(HWND hwnd, LPARAM lp) {
  if (IsZoomed(hwnd) || !HasCaption(hwnd)) return DefWindowProc(hwnd, WM_NCHITTEST, 0, lp);
  Layout l = LayoutOf(hwnd);
  POINT pt = WindowPoint(hwnd, lp);
  if (PtInRect(&l.caption, pt)) {
    if (PtInRect(&l.close, pt)) return HTCLOSE;
    if (PtInRect(&l.max, pt)) return HTMAXBUTTON;
    if (PtInRect(&l.min, pt)) return HTMINBUTTON;
    if (PtInRect(&l.system, pt)) return HTSYSMENU;
    return HTCAPTION;
  }
  LRESULT hit = DefWindowProc(hwnd, WM_NCHITTEST, 0, lp);
  if (IsIconic(hwnd) && hit != HTNOWHERE) return HTCAPTION;
  return hit;
}

bool IsButton(int hit) { return hit == HTCLOSE || hit == HTMAXBUTTON || hit == HTMINBUTTON; }
bool IsBorder(int hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }

RECT ButtonRect(HWND hwnd, int hit) {
  Layout l = LayoutOf(hwnd);
  return hit == HTCLOSE ? l.close : hit == HTMAXBUTTON ? l.max : l.min;
}

void BeginDrag(HWND hwnd, int hit, LPARAM screen) {
  HWND client = ClientOf(hwnd);
  if (!client) return;
  if (ActiveChild(client) != hwnd) Activate(client, hwnd);
  bool fixed = IsZoomed(hwnd) || IsIconic(hwnd);
  if (!IsButton(hit) && !(hit == HTCAPTION && !IsZoomed(hwnd)) && !(IsBorder(hit) && !fixed)) return;
  RECT r;
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
  t_drag = Drag{hwnd, hit, POINT{GET_X_LPARAM(screen), GET_Y_LPARAM(screen)}, r, true};
  SetCapture(hwnd);
  if (IsButton(hit)) PaintCaption(hwnd);
}

RECT Dragged(const Drag& d, int dx, int dy, int minHeight) {
  RECT r = d.startRect;
  if (d.hit == HTCAPTION) {
    OffsetRect(&r, dx, dy);
    return r;
  }
  bool left = d.hit == HTLEFT || d.hit == HTTOPLEFT || d.hit == HTBOTTOMLEFT;
  bool right = d.hit == HTRIGHT || d.hit == HTTOPRIGHT || d.hit == HTBOTTOMRIGHT;
  bool top = d.hit == HTTOP || d.hit == HTTOPLEFT || d.hit == HTTOPRIGHT;
  bool bottom = d.hit == HTBOTTOM || d.hit == HTBOTTOMLEFT || d.hit == HTBOTTOMRIGHT;
  if (left) r.left = std::min(r.left + dx, r.right - kMinWidth);
  if (right) r.right = std::max(r.right + dx, r.left + kMinWidth);
  if (top) r.top = std::min(r.top + dy, r.bottom - minHeight);
  if (bottom) r.bottom = std::max(r.bottom + dy, r.top + minHeight);
  return r;
}

void DragTo(HWND hwnd, LPARAM clientPoint) {
  POINT pt{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
  ClientToScreen(hwnd, &pt);
  if (IsButton(t_drag.hit)) {
    RECT b = ButtonRect(hwnd, t_drag.hit);
    RECT w;
    GetWindowRect(hwnd, &w);
    bool over = PtInRect(&b, POINT{pt.x - w.left, pt.y - w.top}) != FALSE;
    if (over != t_drag.over) {
      t_drag.over = over;
      PaintCaption(hwnd);
    }
    return;
  }
  int minHeight = kCaption + 2 * LayoutOf(hwnd).frame;
  RECT r = Dragged(t_drag, pt.x - t_drag.start.x, pt.y - t_drag.start.y, minHeight);
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void EndDrag(HWND hwnd, bool released) {
  Drag d = t_drag;
  t_drag = Drag{};
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!IsButton(d.hit)) return;
  PaintCaption(hwnd);
  if (!released || !d.over) return;
  UINT command = d.hit == HTCLOSE ? SC_CLOSE : d.hit == HTMAXBUTTON ? SC_MAXIMIZE : IsIconic(hwnd) ? SC_RESTORE : SC_MINIMIZE;
  SendMessage(hwnd, WM_SYSCOMMAND, command, 0);
}

void SystemMenuAt(HWND hwnd, int hit, LPARAM screen) {
  HWND client = ClientOf(hwnd);
  if (client && ActiveChild(client) != hwnd) Activate(client, hwnd);
  POINT pt{GET_X_LPARAM(screen), GET_Y_LPARAM(screen)};
  if (hit == HTSYSMENU) {
    // Under the box, as a menu button opens.
    Layout l = LayoutOf(hwnd);
    RECT w;
    GetWindowRect(hwnd, &w);
    pt = POINT{w.left + l.system.left, w.top + l.caption.bottom};
  }
  TrackSystemMenu(hwnd, pt);
}

LRESULT SysCommand(HWND hwnd, WPARAM wp, LPARAM lp) {
  HWND client = ClientOf(hwnd);
  if (!client) return DefWindowProc(hwnd, WM_SYSCOMMAND, wp, lp);
  switch (wp & 0xFFF0) {
    case SC_MAXIMIZE:
      Maximize(client, hwnd);
      Activate(client, hwnd);
      return 0;
    case SC_MINIMIZE: Minimize(client, hwnd); return 0;
    case SC_RESTORE:
      Restore(client, hwnd);
      Activate(client, hwnd);
      return 0;
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
    case SC_NEXTWINDOW: Next(client, hwnd, false); return 0;
    case SC_PREVWINDOW: Next(client, hwnd, true); return 0;
  }
  return DefWindowProc(hwnd, WM_SYSCOMMAND, wp, lp);
}

void ToggleMaximized(HWND hwnd) {
  if (IsZoomed(hwnd) || IsIconic(hwnd))
    SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  else if (StyleOf(hwnd) & WS_MAXIMIZEBOX)
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

}  // namespace

int CaptionHeight() { return kCaption; }

// The drawing layer draws the close and minimize glyphs; the window glyphs of maximize and
// restore are drawn here.
void DrawCaptionButton(HDC dc, RECT r, UINT kind, UINT extra) {
  DrawFrameControl(dc, &r, DFC_CAPTION, kind | extra);
  if (kind != DFCS_CAPTIONMAX && kind != DFCS_CAPTIONRESTORE) return;
  int shift = (extra & DFCS_PUSHED) ? 1 : 0;
  RECT in{r.left + 3 + shift, r.top + 3 + shift, r.right - 3 + shift, r.bottom - 3 + shift};
  HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
  if (kind == DFCS_CAPTIONMAX) {
    WindowGlyph(dc, in, brush);
  } else {
    int w = in.right - in.left, h = in.bottom - in.top;
    WindowGlyph(dc, RECT{in.left + w / 3, in.top, in.right, in.top + h * 2 / 3}, brush);
    RECT front{in.left, in.top + h / 3, in.left + w * 2 / 3, in.bottom};
    FillRect(dc, &front, GetSysColorBrush(COLOR_BTNFACE));
    WindowGlyph(dc, front, brush);
  }
  DeleteObject(brush);
}

void TrackSystemMenu(HWND child, POINT screen) {
  HMENU menu = GetSystemMenu(child, FALSE);
  if (!menu) return;
  bool zoomed = IsZoomed(child), iconic = IsIconic(child);
  auto enable = [menu](UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(SC_RESTORE, zoomed || iconic);
  enable(SC_MAXIMIZE, !zoomed);
  enable(SC_MINIMIZE, !iconic);
  // Moving and sizing go by mouse only.
  enable(SC_MOVE, false);
  enable(SC_SIZE, false);
  UINT command = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, screen.x, screen.y, 0, child, nullptr));
  if (command && IsWindow(child)) SendMessage(child, WM_SYSCOMMAND, command, 0);
}

RECT NonClientInsets(HWND child) {
  int f = FrameOf(child);
  int top = HasCaption(child) ? f + kCaption : f;
  return RECT{f, top, f, f};
}

bool Tracking(HWND child) { return t_drag.hwnd && t_drag.hwnd == child; }

}  // namespace orvex::mdi

LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace orvex::mdi;
  HWND client = ClientOf(child);
  switch (message) {
    case WM_NCCALCSIZE: return CalcSize(child, wParam, lParam);
    case WM_NCPAINT:
      if (IsZoomed(child)) return 0;
      DefWindowProc(child, message, wParam, lParam);
      PaintCaption(child);
      return 0;
    case WM_NCACTIVATE: PaintCaption(child); return TRUE;
    case WM_NCHITTEST: return HitTest(child, lParam);
    case WM_NCLBUTTONDOWN:
      if (wParam == HTSYSMENU) SystemMenuAt(child, HTSYSMENU, lParam);
      else BeginDrag(child, static_cast<int>(wParam), lParam);
      return 0;
    case WM_NCRBUTTONDOWN:
      if (wParam == HTCAPTION || wParam == HTSYSMENU) SystemMenuAt(child, HTCAPTION, lParam);
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION) ToggleMaximized(child);
      return 0;
    case WM_MOUSEMOVE:
      if (Tracking(child)) DragTo(child, lParam);
      return 0;
    case WM_LBUTTONUP:
      if (Tracking(child)) EndDrag(child, true);
      return 0;
    case WM_CAPTURECHANGED:
      if (Tracking(child) && reinterpret_cast<HWND>(lParam) != child) EndDrag(child, false);
      return 0;
    case WM_SYSCOMMAND: return SysCommand(child, wParam, lParam);
    case WM_CLOSE:
      if (client) SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      else DestroyWindow(child);
      return 0;
    case WM_MOUSEACTIVATE:
      if (client && ActiveChild(client) != child) Activate(client, child);
      return DefWindowProc(child, message, wParam, lParam);
    case WM_CHILDACTIVATE:
      if (client && ActiveChild(client) != child) Activate(client, child);
      return 0;
    case WM_SETFOCUS:
      if (client && ActiveChild(client) != child) Activate(client, child);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(child, message, wParam, lParam);
      PaintCaption(child);
      if (client) ChildRenamed(client, child);
      return r;
    }
    case WM_WINDOWPOSCHANGING: {
      if (client) ReconcileState(client, child, reinterpret_cast<WINDOWPOS*>(lParam));
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      LRESULT r = DefWindowProc(child, message, wParam, lParam);
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (client) Reconciled(client, child);
      if (client && pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
        ChildShown(client, child, (pos->flags & SWP_SHOWWINDOW) != 0);
      return r;
    }
  }
  return DefWindowProc(child, message, wParam, lParam);
}
