// The "ScrollBar" window class: a scroll bar control reporting to its parent.
#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "platform/scrollbar.h"
#include "stdctl_classes.h"
#include "stdctl_support.h"

namespace orvex::controls {

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;
constexpr int kMinThumb = 8;

// The classic track: every other pixel of the face colour lightened.
HBRUSH CheckerBrush() {
  static HBRUSH brush = [] {
    std::uint32_t pixels[64];
    COLORREF face = ::GetSysColor(COLOR_BTNFACE), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    auto packed = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    for (int i = 0; i < 64; ++i) pixels[i] = ((i / 8 + i % 8) & 1) ? packed(light) : packed(face);
    HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 32, pixels);
    HBRUSH made = ::CreatePatternBrush(bitmap);
    ::DeleteObject(bitmap);
    return made;
  }();
  return brush;
}

class ScrollBarControl : public ControlBase {
 public:
  ScrollBarControl(HWND hwnd, const CREATESTRUCT*) : m_hwnd(hwnd) {}
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  using Handler = LRESULT (ScrollBarControl::*)(WPARAM, LPARAM);
  enum Part { kNone, kArrowLess, kPageLess, kThumb, kPageMore, kArrowMore };
  struct Geometry {
    int length = 0;  // along the bar
    int arrow = 0;
    int thumbPos = 0;  // from the start of the bar; no thumb when thumbLen is 0
    int thumbLen = 0;
  };

  bool Vertical() const { return (StyleOf(m_hwnd) & SBS_VERT) != 0; }
  bool SizeBox() const { return (StyleOf(m_hwnd) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0; }
  int MaxPos() const { return std::max(m_min, m_max - std::max(static_cast<int>(m_page) - 1, 0)); }
  bool Scrollable() const { return m_max > m_min && (m_page == 0 || static_cast<int>(m_page) <= m_max - m_min); }
  bool Enabled() const { return ::IsWindowEnabled(m_hwnd) && m_disabled != ESB_DISABLE_BOTH && Scrollable(); }
  Geometry Measure(int pos) const;
  RECT Span(int from, int to) const;
  Part PartAt(POINT pt) const;
  int Along(POINT pt) const { return Vertical() ? pt.y : pt.x; }
  void Send(int code, int pos = 0);
  int CodeOf(Part part) const;
  void SetPos(int pos, bool redraw);
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, FALSE); }
  void EndTracking(bool report);

  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnRedraw(WPARAM, LPARAM) {
    Redraw();
    return 0;
  }
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM);
  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnCaptureChanged(WPARAM, LPARAM);
  LRESULT OnTimer(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS; }
  LRESULT OnSetPos(WPARAM, LPARAM);
  LRESULT OnGetPos(WPARAM, LPARAM) { return m_pos; }
  LRESULT OnSetRange(WPARAM, LPARAM);
  LRESULT OnSetRangeRedraw(WPARAM, LPARAM);
  LRESULT OnGetRange(WPARAM, LPARAM);
  LRESULT OnEnableArrows(WPARAM, LPARAM);
  LRESULT OnSetScrollInfo(WPARAM, LPARAM);
  LRESULT OnGetScrollInfo(WPARAM, LPARAM);

  void Paint(HDC dc);

  HWND m_hwnd;
  int m_min = 0, m_max = 100;
  UINT m_page = 0;
  int m_pos = 0;
  int m_trackPos = 0;
  UINT m_disabled = ESB_ENABLE_BOTH;
  Part m_pressed = kNone;
  bool m_over = false;
  int m_grab = 0;  // where on the thumb the pointer holds it
};

bool ScrollBarControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_PAINT, &ScrollBarControl::OnPaint},
      {WM_PRINTCLIENT, &ScrollBarControl::OnPaint},
      {WM_ERASEBKGND, &ScrollBarControl::OnEraseBkgnd},
      {WM_ENABLE, &ScrollBarControl::OnRedraw},
      {WM_SIZE, &ScrollBarControl::OnRedraw},
      {WM_SETFOCUS, &ScrollBarControl::OnRedraw},
      {WM_KILLFOCUS, &ScrollBarControl::OnRedraw},
      {WM_LBUTTONDOWN, &ScrollBarControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &ScrollBarControl::OnLButtonDown},
      {WM_MOUSEMOVE, &ScrollBarControl::OnMouseMove},
      {WM_LBUTTONUP, &ScrollBarControl::OnLButtonUp},
      {WM_CAPTURECHANGED, &ScrollBarControl::OnCaptureChanged},
      {WM_TIMER, &ScrollBarControl::OnTimer},
      {WM_KEYDOWN, &ScrollBarControl::OnKeyDown},
      {WM_GETDLGCODE, &ScrollBarControl::OnGetDlgCode},
      {SBM_SETPOS, &ScrollBarControl::OnSetPos},
      {SBM_GETPOS, &ScrollBarControl::OnGetPos},
      {SBM_SETRANGE, &ScrollBarControl::OnSetRange},
      {SBM_SETRANGEREDRAW, &ScrollBarControl::OnSetRangeRedraw},
      {SBM_GETRANGE, &ScrollBarControl::OnGetRange},
      {SBM_ENABLE_ARROWS, &ScrollBarControl::OnEnableArrows},
      {SBM_SETSCROLLINFO, &ScrollBarControl::OnSetScrollInfo},
      {SBM_GETSCROLLINFO, &ScrollBarControl::OnGetScrollInfo},
  };
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// ---- Geometry ------------------------------------------------------------------------------

ScrollBarControl::Geometry ScrollBarControl::Measure(int pos) const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  Geometry g;
  g.length = Vertical() ? client.bottom : client.right;
  g.arrow = std::min(::GetSystemMetrics(Vertical() ? SM_CYVSCROLL : SM_CXHSCROLL), g.length / 2);
  int track = g.length - 2 * g.arrow;
  if (!Enabled() || track < kMinThumb) return g;
  int range = m_max - m_min + 1;
  int thickness = Vertical() ? client.right : client.bottom;
  g.thumbLen = m_page ? std::max(kMinThumb, static_cast<int>(static_cast<long long>(track) * m_page / range)) : thickness;
  g.thumbLen = std::min(g.thumbLen, track);
  int span = MaxPos() - m_min;
  g.thumbPos = g.arrow + (span > 0 ? static_cast<int>(static_cast<long long>(std::clamp(pos, m_min, MaxPos()) - m_min) *
                                                      (track - g.thumbLen) / span)
                                   : 0);
  return g;
}

RECT ScrollBarControl::Span(int from, int to) const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  if (Vertical()) return RECT{0, from, client.right, to};
  return RECT{from, 0, to, client.bottom};
}

ScrollBarControl::Part ScrollBarControl::PartAt(POINT pt) const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  if (!::PtInRect(&client, pt)) return kNone;
  Geometry g = Measure(m_pos);
  int along = Along(pt);
  if (along < g.arrow) return kArrowLess;
  if (along >= g.length - g.arrow) return kArrowMore;
  if (!g.thumbLen) return kNone;
  if (along < g.thumbPos) return kPageLess;
  if (along >= g.thumbPos + g.thumbLen) return kPageMore;
  return kThumb;
}

int ScrollBarControl::CodeOf(Part part) const {
  switch (part) {
    case kArrowLess: return SB_LINEUP;
    case kArrowMore: return SB_LINEDOWN;
    case kPageLess: return SB_PAGEUP;
    case kPageMore: return SB_PAGEDOWN;
    default: return -1;
  }
}

// The parent moves the position; the bar only tells it what the user did.
void ScrollBarControl::Send(int code, int pos) {
  HWND parent = ::GetParent(m_hwnd);
  if (!parent) parent = ::GetWindow(m_hwnd, GW_OWNER);
  if (!parent) return;
  ::SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                reinterpret_cast<LPARAM>(m_hwnd));
}

void ScrollBarControl::SetPos(int pos, bool redraw) {
  m_pos = std::clamp(pos, m_min, MaxPos());
  if (redraw) Redraw();
}

// ---- Mouse and keys ------------------------------------------------------------------------

LRESULT ScrollBarControl::OnLButtonDown(WPARAM, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (SizeBox() || !Enabled()) return 0;
  if ((StyleOf(m_hwnd) & WS_TABSTOP) && ::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
  Part part = PartAt(pt);
  if ((part == kArrowLess || part == kPageLess) && (m_disabled & ESB_DISABLE_LTUP)) return 0;
  if ((part == kArrowMore || part == kPageMore) && (m_disabled & ESB_DISABLE_RTDN)) return 0;
  if (part == kNone || m_dead) return 0;
  m_pressed = part;
  m_over = true;
  m_trackPos = m_pos;
  m_grab = Along(pt) - Measure(m_pos).thumbPos;
  ::SetCapture(m_hwnd);
  Redraw();
  if (part != kThumb) {
    Send(CodeOf(part));
    if (m_dead) return 0;
    ::SetTimer(m_hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
  }
  return 0;
}

LRESULT ScrollBarControl::OnMouseMove(WPARAM, LPARAM lParam) {
  if (m_pressed == kNone) return 0;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (m_pressed != kThumb) {
    bool over = PartAt(pt) == m_pressed;
    if (over != m_over) Redraw();
    m_over = over;
    return 0;
  }
  Geometry g = Measure(m_pos);
  int track = g.length - 2 * g.arrow - g.thumbLen;
  int along = Along(pt) - m_grab - g.arrow;
  int span = MaxPos() - m_min;
  int pos = track > 0 ? m_min + static_cast<int>(static_cast<long long>(along) * span / track) : m_min;
  pos = std::clamp(pos, m_min, MaxPos());
  if (pos == m_trackPos) return 0;
  m_trackPos = pos;
  Redraw();
  Send(SB_THUMBTRACK, pos);
  return 0;
}

void ScrollBarControl::EndTracking(bool report) {
  Part pressed = m_pressed;
  if (pressed == kNone) return;
  m_pressed = kNone;
  ::KillTimer(m_hwnd, kRepeatTimer);
  if (::GetCapture() == m_hwnd) ::ReleaseCapture();
  Redraw();
  if (!report) return;
  if (pressed == kThumb) {
    Send(SB_THUMBPOSITION, m_trackPos);
    if (m_dead) return;
  }
  Send(SB_ENDSCROLL);
}

LRESULT ScrollBarControl::OnLButtonUp(WPARAM, LPARAM) {
  EndTracking(true);
  return 0;
}

LRESULT ScrollBarControl::OnCaptureChanged(WPARAM, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) != m_hwnd) EndTracking(true);
  return 0;
}

LRESULT ScrollBarControl::OnTimer(WPARAM wParam, LPARAM) {
  if (wParam != kRepeatTimer || m_pressed == kNone || m_pressed == kThumb) return 0;
  ::SetTimer(m_hwnd, kRepeatTimer, kRepeatMs, nullptr);
  if (m_over) Send(CodeOf(m_pressed));
  return 0;
}

LRESULT ScrollBarControl::OnKeyDown(WPARAM wParam, LPARAM) {
  static const std::pair<WPARAM, int> kKeys[] = {
      {VK_UP, SB_LINEUP},    {VK_LEFT, SB_LINEUP}, {VK_DOWN, SB_LINEDOWN}, {VK_RIGHT, SB_LINEDOWN},
      {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},    {VK_END, SB_BOTTOM},
  };
  if (!Enabled()) return 0;
  for (auto [key, code] : kKeys) {
    if (key != wParam) continue;
    Send(code);
    if (!m_dead) Send(SB_ENDSCROLL);
    break;
  }
  return 0;
}

// ---- SBM_ messages -------------------------------------------------------------------------

LRESULT ScrollBarControl::OnSetPos(WPARAM wParam, LPARAM lParam) {
  int old = m_pos;
  SetPos(static_cast<int>(static_cast<LONG_PTR>(wParam)), lParam != 0);
  return old;
}

LRESULT ScrollBarControl::OnSetRange(WPARAM wParam, LPARAM lParam) {
  int old = m_pos;
  m_min = static_cast<int>(static_cast<LONG_PTR>(wParam));
  m_max = std::max(m_min, static_cast<int>(lParam));
  m_page = std::min<UINT>(m_page, static_cast<UINT>(m_max - m_min + 1));
  SetPos(m_pos, false);
  return old;
}

LRESULT ScrollBarControl::OnSetRangeRedraw(WPARAM wParam, LPARAM lParam) {
  LRESULT old = OnSetRange(wParam, lParam);
  Redraw();
  return old;
}

LRESULT ScrollBarControl::OnGetRange(WPARAM wParam, LPARAM lParam) {
  if (wParam) *reinterpret_cast<int*>(wParam) = m_min;
  if (lParam) *reinterpret_cast<int*>(lParam) = m_max;
  return 0;
}

LRESULT ScrollBarControl::OnEnableArrows(WPARAM wParam, LPARAM) {
  m_disabled = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
  Redraw();
  return TRUE;
}

LRESULT ScrollBarControl::OnSetScrollInfo(WPARAM wParam, LPARAM lParam) {
  auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
  if (!info) return m_pos;
  if (info->fMask & SIF_RANGE) {
    m_min = info->nMin;
    m_max = std::max(info->nMin, info->nMax);
  }
  if (info->fMask & SIF_PAGE) m_page = std::min<UINT>(info->nPage, static_cast<UINT>(m_max - m_min + 1));
  int pos = (info->fMask & SIF_POS) ? info->nPos : m_pos;
  SetPos(pos, false);
  if (wParam) Redraw();
  return m_pos;
}

LRESULT ScrollBarControl::OnGetScrollInfo(WPARAM, LPARAM lParam) {
  auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
  if (!info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = m_min;
    info->nMax = m_max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = m_page;
  if (info->fMask & SIF_POS) info->nPos = m_pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = m_pressed == kThumb ? m_trackPos : m_pos;
  return TRUE;
}

// ---- Painting ------------------------------------------------------------------------------

LRESULT ScrollBarControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

void ScrollBarControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  HBRUSH brush = AskColors(m_hwnd, dc, WM_CTLCOLORSCROLLBAR);
  if (SizeBox()) {
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    if (StyleOf(m_hwnd) & SBS_SIZEGRIP) PaintSizeGrip(dc, client, 4);
    return;
  }
  Geometry g = Measure(m_pressed == kThumb ? m_trackPos : m_pos);
  bool enabled = Enabled();
  bool lessOff = !enabled || (m_disabled & ESB_DISABLE_LTUP), moreOff = !enabled || (m_disabled & ESB_DISABLE_RTDN);
  auto pushed = [&](Part part) { return m_pressed == part && m_over; };
  RECT less = Span(0, g.arrow), more = Span(g.length - g.arrow, g.length);
  ::DrawFrameControl(dc, &less, DFC_SCROLL, (Vertical() ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | (lessOff ? DFCS_INACTIVE : 0) |
                                                (pushed(kArrowLess) ? DFCS_PUSHED | DFCS_FLAT : 0));
  ::DrawFrameControl(dc, &more, DFC_SCROLL, (Vertical() ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | (moreOff ? DFCS_INACTIVE : 0) |
                                                (pushed(kArrowMore) ? DFCS_PUSHED | DFCS_FLAT : 0));
  RECT track = Span(g.arrow, g.length - g.arrow);
  bool themed = brush == ::GetSysColorBrush(COLOR_SCROLLBAR) && CheckerBrush();
  ::FillRect(dc, &track, themed ? CheckerBrush() : brush);
  if (!g.thumbLen) return;
  // A held page area darkens, as the classic bar shows it.
  if (pushed(kPageLess)) {
    RECT page = Span(g.arrow, g.thumbPos);
    ::FillRect(dc, &page, ::GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  if (pushed(kPageMore)) {
    RECT page = Span(g.thumbPos + g.thumbLen, g.length - g.arrow);
    ::FillRect(dc, &page, ::GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  RECT thumb = Span(g.thumbPos, g.thumbPos + g.thumbLen);
  ::DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<ScrollBarControl>(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterScrollBarClass() { RegisterControlClass(WC_SCROLLBAR, ScrollBarProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls
