// The "Static" window class: labels, frames, rectangles, bitmaps and owner-drawn statics.
#include <string>
#include <unordered_map>

#include "platform/static.h"
#include "stdctl_classes.h"
#include "stdctl_support.h"

namespace orvex::controls {

namespace {

class StaticControl : public ControlBase {
 public:
  StaticControl(HWND hwnd, const CREATESTRUCT* cs);
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  using Handler = LRESULT (StaticControl::*)(WPARAM, LPARAM);

  UINT Type() const { return StyleOf(m_hwnd) & SS_TYPEMASK; }
  bool Notifies() const { return (StyleOf(m_hwnd) & SS_NOTIFY) != 0; }
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, FALSE); }

  LRESULT OnNcHitTest(WPARAM, LPARAM);
  LRESULT OnSetText(WPARAM, LPARAM);
  LRESULT OnSetFont(WPARAM wParam, LPARAM lParam) {
    m_font = reinterpret_cast<HFONT>(wParam);
    if (lParam) Redraw();
    return 0;
  }
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnRedraw(WPARAM, LPARAM) {
    Redraw();
    return 0;
  }
  LRESULT OnEnable(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnLButtonDblClk(WPARAM, LPARAM);
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_STATIC; }
  LRESULT OnSetImage(WPARAM, LPARAM);
  LRESULT OnGetImage(WPARAM wParam, LPARAM) {
    return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(m_bitmap) : reinterpret_cast<LRESULT>(m_icon);
  }
  LRESULT OnSetIcon(WPARAM wParam, LPARAM) { return OnSetImage(IMAGE_ICON, static_cast<LPARAM>(wParam)); }
  LRESULT OnGetIcon(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_icon); }

  void Paint(HDC dc);
  void PaintText(HDC dc, const RECT& client);
  void PaintBitmap(HDC dc, const RECT& client);
  void FitToBitmap();

  HWND m_hwnd;
  HFONT m_font = nullptr;
  HBITMAP m_bitmap = nullptr;
  HICON m_icon = nullptr;
};

StaticControl::StaticControl(HWND hwnd, const CREATESTRUCT* cs) : m_hwnd(hwnd) {
  // A sunken static is drawn with the thin sunken edge of the frame.
  if ((cs->style & SS_SUNKEN) && !(cs->dwExStyle & WS_EX_STATICEDGE))
    ::SetWindowLongPtr(hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(cs->dwExStyle | WS_EX_STATICEDGE));
}

bool StaticControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_NCHITTEST, &StaticControl::OnNcHitTest},
      {WM_SETTEXT, &StaticControl::OnSetText},
      {WM_SETFONT, &StaticControl::OnSetFont},
      {WM_GETFONT, &StaticControl::OnGetFont},
      {WM_PAINT, &StaticControl::OnPaint},
      {WM_PRINTCLIENT, &StaticControl::OnPaint},
      {WM_ERASEBKGND, &StaticControl::OnEraseBkgnd},
      {WM_SIZE, &StaticControl::OnRedraw},
      {WM_STYLECHANGED, &StaticControl::OnRedraw},
      {WM_ENABLE, &StaticControl::OnEnable},
      {WM_LBUTTONDOWN, &StaticControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &StaticControl::OnLButtonDblClk},
      {WM_GETDLGCODE, &StaticControl::OnGetDlgCode},
      {STM_SETIMAGE, &StaticControl::OnSetImage},
      {STM_GETIMAGE, &StaticControl::OnGetImage},
      {STM_SETICON, &StaticControl::OnSetIcon},
      {STM_GETICON, &StaticControl::OnGetIcon},
  };
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// Without SS_NOTIFY the mouse passes through to what lies under the static.
LRESULT StaticControl::OnNcHitTest(WPARAM wParam, LPARAM lParam) {
  if (!Notifies()) return HTTRANSPARENT;
  return ::DefWindowProc(m_hwnd, WM_NCHITTEST, wParam, lParam);
}

LRESULT StaticControl::OnSetText(WPARAM wParam, LPARAM lParam) {
  LRESULT r = ::DefWindowProc(m_hwnd, WM_SETTEXT, wParam, lParam);
  Redraw();
  return r;
}

LRESULT StaticControl::OnEnable(WPARAM wParam, LPARAM) {
  Redraw();
  if (Notifies()) Notify(m_hwnd, wParam ? STN_ENABLE : STN_DISABLE);
  return 0;
}

LRESULT StaticControl::OnLButtonDown(WPARAM, LPARAM) {
  if (Notifies()) Notify(m_hwnd, STN_CLICKED);
  return 0;
}

LRESULT StaticControl::OnLButtonDblClk(WPARAM, LPARAM) {
  if (Notifies()) Notify(m_hwnd, STN_DBLCLK);
  return 0;
}

LRESULT StaticControl::OnSetImage(WPARAM wParam, LPARAM lParam) {
  LRESULT old = OnGetImage(wParam, 0);
  if (wParam == IMAGE_BITMAP) {
    m_bitmap = reinterpret_cast<HBITMAP>(lParam);
    if (Type() == SS_BITMAP) FitToBitmap();
  } else if (wParam == IMAGE_ICON) {
    m_icon = reinterpret_cast<HICON>(lParam);
  }
  Redraw();
  return old;
}

// A bitmap static takes the size of its bitmap unless it centres the image or keeps its size.
void StaticControl::FitToBitmap() {
  if (!m_bitmap || (StyleOf(m_hwnd) & (SS_CENTERIMAGE | SS_REALSIZECONTROL))) return;
  BITMAP bm{};
  if (!::GetObject(m_bitmap, sizeof(bm), &bm)) return;
  RECT r{0, 0, bm.bmWidth, bm.bmHeight};
  ::AdjustWindowRectEx(&r, StyleOf(m_hwnd), FALSE, ExStyleOf(m_hwnd));
  ::SetWindowPos(m_hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT StaticControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

void StaticControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  struct Shape {
    UINT type;
    int color;
    bool filled;
  };
  static const Shape kShapes[] = {
      {SS_BLACKRECT, COLOR_WINDOWFRAME, true}, {SS_GRAYRECT, COLOR_BTNSHADOW, true},
      {SS_WHITERECT, COLOR_BTNHIGHLIGHT, true}, {SS_BLACKFRAME, COLOR_WINDOWFRAME, false},
      {SS_GRAYFRAME, COLOR_BTNSHADOW, false},   {SS_WHITEFRAME, COLOR_BTNHIGHLIGHT, false},
  };
  UINT type = Type();
  for (const Shape& shape : kShapes) {
    if (shape.type != type) continue;
    if (shape.filled) ::FillRect(dc, &client, ::GetSysColorBrush(shape.color));
    else ::FrameRect(dc, &client, ::GetSysColorBrush(shape.color));
    return;
  }
  switch (type) {
    case SS_ETCHEDFRAME: ::DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT); return;
    case SS_ETCHEDHORZ: ::DrawEdge(dc, &client, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: ::DrawEdge(dc, &client, EDGE_ETCHED, BF_LEFT); return;
    case SS_OWNERDRAW: {
      UINT state = ::IsWindowEnabled(m_hwnd) ? 0 : ODS_DISABLED;
      DRAWITEMSTRUCT dis{ODT_STATIC, static_cast<UINT>(ControlId(m_hwnd)), 0, ODA_DRAWENTIRE, state, m_hwnd, dc, client, 0};
      if (HWND parent = ::GetParent(m_hwnd)) ::SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      return;
    }
    case SS_BITMAP:
    case SS_ICON:
    case SS_ENHMETAFILE: PaintBitmap(dc, client); return;
  }
  PaintText(dc, client);
}

void StaticControl::PaintBitmap(HDC dc, const RECT& client) {
  HBRUSH brush = AskColors(m_hwnd, dc, WM_CTLCOLORSTATIC);
  if (!(ExStyleOf(m_hwnd) & WS_EX_TRANSPARENT)) ::FillRect(dc, &client, brush);
  BITMAP bm{};
  if (Type() != SS_BITMAP || !m_bitmap || !::GetObject(m_bitmap, sizeof(bm), &bm)) return;
  int x = 0, y = 0;
  if (StyleOf(m_hwnd) & SS_CENTERIMAGE) {
    x = (client.right - bm.bmWidth) / 2;
    y = (client.bottom - bm.bmHeight) / 2;
  }
  HDC mem = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(mem, m_bitmap);
  ::BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
}

void StaticControl::PaintText(HDC dc, const RECT& client) {
  HGDIOBJ oldFont = ::SelectObject(dc, FontOr(m_font));
  HBRUSH brush = AskColors(m_hwnd, dc, WM_CTLCOLORSTATIC);
  if (!(ExStyleOf(m_hwnd) & WS_EX_TRANSPARENT)) ::FillRect(dc, &client, brush);
  DWORD style = StyleOf(m_hwnd);
  static const std::pair<UINT, UINT> kFormats[] = {
      {SS_LEFT, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS},
      {SS_CENTER, DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS},
      {SS_RIGHT, DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS},
      {SS_SIMPLE, DT_LEFT | DT_SINGLELINE},
      {SS_LEFTNOWORDWRAP, DT_LEFT | DT_EXPANDTABS},
  };
  UINT format = DT_LEFT | DT_WORDBREAK;
  for (auto [type, f] : kFormats)
    if (type == Type()) format = f;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
  if (style & SS_EDITCONTROL) format |= DT_EDITCONTROL;
  switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS; break;
  }
  int length = ::GetWindowTextLength(m_hwnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(::GetWindowText(m_hwnd, text.data(), length + 1)));
  RECT area = client;
  ::SetBkMode(dc, TRANSPARENT);
  if (::IsWindowEnabled(m_hwnd)) ::DrawText(dc, text.c_str(), -1, &area, format);
  else DrawDisabledText(dc, text.c_str(), -1, &area, format);
  ::SelectObject(dc, oldFont);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<StaticControl>(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterStaticClass() { RegisterControlClass(WC_STATIC, StaticProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls
