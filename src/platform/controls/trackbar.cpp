// The track bar window class.
#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commonctl_classes.h"
#include "commonctl_support.h"
#include "platform/trackbar.h"

namespace orvex::controls {

namespace {

// Implements a slider: a thumb on a channel that sets one number within a range, with tick marks
// and an optional selection. Handle maps messages to member functions through a table. The layout
// is not stored; Measure works it out from window size, style and position whenever painting,
// mouse handling or a query needs it. Mouse, timer and keys change m_pos and then report to the
// parent by WM_HSCROLL or WM_VSCROLL, while positions set by message are not reported. The
// parent's handler runs inside that report, so state may have changed when it returns.
constexpr UINT_PTR kPageTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;
constexpr int kThumbWidth = 11;   // along the channel
constexpr int kThumbLength = 20;  // across it
constexpr int kChannel = 4;
constexpr int kTickLength = 3;
constexpr int kTickGap = 2;

// The code works in pixels along the channel and across it, so that one calculation serves
// horizontal and vertical bars; Along and Span convert from and to x and y. m_min may be greater
// than m_max; the bar then runs the other way, and Lo and Hi give the sorted bounds.
class TrackBarControl : public ControlBase {
 public:
  TrackBarControl(HWND hwnd, const CREATESTRUCT*) : m_hwnd(hwnd) {}
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  using Handler = LRESULT (TrackBarControl::*)(WPARAM, LPARAM);
  struct Layout {
    RECT channel;
    RECT thumb;
    int from;  // pixel of the minimum along the channel
    int to;    // pixel of the maximum
    int tickNear;  // across: where the ticks on the near (top/left) side start
    int tickFar;   // across: where the ticks on the far side start
  };

  DWORD Style() const { return StyleOf(m_hwnd); }
  bool Vertical() const { return (Style() & TBS_VERT) != 0; }
  bool TicksNear() const { return !(Style() & TBS_NOTICKS) && (Style() & (TBS_TOP | TBS_BOTH)); }
  bool TicksFar() const { return !(Style() & TBS_NOTICKS) && ((Style() & TBS_BOTH) || !(Style() & TBS_TOP)); }
  int Lo() const { return std::min(m_min, m_max); }
  int Hi() const { return std::max(m_min, m_max); }
  int Clamp(int pos) const { return std::clamp(pos, Lo(), Hi()); }
  // Unset, a page is a fifth of the range: 20 for 0 to 100, and at least 1 so that a short range
  // such as 0 to 3 can still be paged.
  int Page() const { return m_page > 0 ? m_page : std::max(1, (Hi() - Lo()) / 5); }
  int ThumbLength() const;
  Layout Measure(int pos) const;
  int PixelOf(const Layout& l, int pos) const;
  int PosAt(const Layout& l, int along) const;
  int Along(POINT pt) const { return Vertical() ? pt.y : pt.x; }
  RECT Span(int alongFrom, int alongTo, int acrossFrom, int acrossTo) const;
  // No erase is asked for: Paint covers the whole client area, and OnEraseBkgnd reports the work
  // as done, which avoids flicker.
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, FALSE); }
  void Notify(int code, int pos = 0);
  void MoveBy(int code, int delta);
  void PageTowards(int along);
  void EndTracking();
  std::vector<int> TickPositions() const;

  LRESULT OnPaint(WPARAM wParam, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnRedraw(WPARAM, LPARAM) {
    Redraw();
    return 0;
  }
  LRESULT OnSetFont(WPARAM wParam, LPARAM) {
    m_font = reinterpret_cast<HFONT>(wParam);
    return 0;
  }
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  // Without this a dialog would use the arrow keys to move the focus.
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS; }
  LRESULT OnLButtonDown(WPARAM, LPARAM lParam);
  LRESULT OnMouseMove(WPARAM, LPARAM lParam);
  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnCaptureChanged(WPARAM, LPARAM lParam);
  LRESULT OnTimer(WPARAM wParam, LPARAM);
  LRESULT OnKeyDown(WPARAM wParam, LPARAM);
  LRESULT OnKeyUp(WPARAM wParam, LPARAM);
  LRESULT OnGetPos(WPARAM, LPARAM) { return m_pos; }
  LRESULT OnGetRangeMin(WPARAM, LPARAM) { return m_min; }
  LRESULT OnGetRangeMax(WPARAM, LPARAM) { return m_max; }
  LRESULT OnGetTic(WPARAM wParam, LPARAM);
  LRESULT OnSetTic(WPARAM, LPARAM lParam);
  LRESULT OnSetPos(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetRange(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetRangeMin(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetRangeMax(WPARAM wParam, LPARAM lParam);
  LRESULT AfterRange(WPARAM redraw);
  LRESULT OnClearTics(WPARAM wParam, LPARAM);
  LRESULT OnSetSel(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetSelStart(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetSelEnd(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetPTics(WPARAM, LPARAM);
  LRESULT OnGetTicPos(WPARAM wParam, LPARAM);
  LRESULT OnGetNumTics(WPARAM, LPARAM);
  LRESULT OnGetSelStart(WPARAM, LPARAM) { return m_selStart; }
  LRESULT OnGetSelEnd(WPARAM, LPARAM) { return m_selEnd; }
  LRESULT OnClearSel(WPARAM wParam, LPARAM);
  LRESULT OnSetTicFreq(WPARAM wParam, LPARAM);
  LRESULT OnSetPageSize(WPARAM, LPARAM lParam) {
    // The old value is taken as the page in effect, so an unset page reports its derived size, not
    // 0. Setting 0 or less goes back to that.
    int old = Page();
    m_page = static_cast<int>(lParam);
    return old;
  }
  LRESULT OnGetPageSize(WPARAM, LPARAM) { return Page(); }
  LRESULT OnSetLineSize(WPARAM, LPARAM lParam) { return std::exchange(m_line, static_cast<int>(lParam)); }
  LRESULT OnGetLineSize(WPARAM, LPARAM) { return m_line; }
  LRESULT OnGetThumbRect(WPARAM, LPARAM lParam);
  LRESULT OnGetChannelRect(WPARAM, LPARAM lParam);
  LRESULT OnSetThumbLength(WPARAM wParam, LPARAM);
  LRESULT OnGetThumbLength(WPARAM, LPARAM) { return ThumbLength(); }

  void Paint(HDC dc);
  void PaintTicks(HDC dc, const Layout& l, COLORREF color);
  void PaintThumb(HDC dc, const RECT& thumb);

  HWND m_hwnd;
  HFONT m_font = nullptr;
  int m_min = 0, m_max = 100, m_pos = 0;
  int m_line = 1;
  int m_page = 0;  // 0: a fifth of the range
  int m_freq = 1;
  int m_thumbLength = 0;  // 0: from the window's size
  int m_selStart = -1, m_selEnd = -1;
  std::vector<DWORD> m_ticks;  // set by TBM_SETTIC, sorted
  bool m_dragging = false;
  bool m_paging = false;
  int m_grab = 0;
  int m_pageAt = 0;  // where the pointer holds the channel while paging
};

bool TrackBarControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Built on the first call and shared by all track bars; a new message needs an entry here as
  // well as its function. A double click is treated as another press, so that fast clicks in the
  // channel each page.
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_PAINT, &TrackBarControl::OnPaint},
      {WM_PRINTCLIENT, &TrackBarControl::OnPaint},
      {WM_ERASEBKGND, &TrackBarControl::OnEraseBkgnd},
      {WM_ENABLE, &TrackBarControl::OnRedraw},
      {WM_SIZE, &TrackBarControl::OnRedraw},
      {WM_SETFOCUS, &TrackBarControl::OnRedraw},
      {WM_KILLFOCUS, &TrackBarControl::OnRedraw},
      {WM_SETFONT, &TrackBarControl::OnSetFont},
      {WM_GETFONT, &TrackBarControl::OnGetFont},
      {WM_GETDLGCODE, &TrackBarControl::OnGetDlgCode},
      {WM_LBUTTONDOWN, &TrackBarControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &TrackBarControl::OnLButtonDown},
      {WM_MOUSEMOVE, &TrackBarControl::OnMouseMove},
      {WM_LBUTTONUP, &TrackBarControl::OnLButtonUp},
      {WM_CAPTURECHANGED, &TrackBarControl::OnCaptureChanged},
      {WM_TIMER, &TrackBarControl::OnTimer},
      {WM_KEYDOWN, &TrackBarControl::OnKeyDown},
      {WM_KEYUP, &TrackBarControl::OnKeyUp},
      {TBM_GETPOS, &TrackBarControl::OnGetPos},
      {TBM_GETRANGEMIN, &TrackBarControl::OnGetRangeMin},
      {TBM_GETRANGEMAX, &TrackBarControl::OnGetRangeMax},
      {TBM_GETTIC, &TrackBarControl::OnGetTic},
      {TBM_SETTIC, &TrackBarControl::OnSetTic},
      {TBM_SETPOS, &TrackBarControl::OnSetPos},
      {TBM_SETRANGE, &TrackBarControl::OnSetRange},
      {TBM_SETRANGEMIN, &TrackBarControl::OnSetRangeMin},
      {TBM_SETRANGEMAX, &TrackBarControl::OnSetRangeMax},
      {TBM_CLEARTICS, &TrackBarControl::OnClearTics},
      {TBM_SETSEL, &TrackBarControl::OnSetSel},
      {TBM_SETSELSTART, &TrackBarControl::OnSetSelStart},
      {TBM_SETSELEND, &TrackBarControl::OnSetSelEnd},
      {TBM_GETPTICS, &TrackBarControl::OnGetPTics},
      {TBM_GETTICPOS, &TrackBarControl::OnGetTicPos},
      {TBM_GETNUMTICS, &TrackBarControl::OnGetNumTics},
      {TBM_GETSELSTART, &TrackBarControl::OnGetSelStart},
      {TBM_GETSELEND, &TrackBarControl::OnGetSelEnd},
      {TBM_CLEARSEL, &TrackBarControl::OnClearSel},
      {TBM_SETTICFREQ, &TrackBarControl::OnSetTicFreq},
      {TBM_SETPAGESIZE, &TrackBarControl::OnSetPageSize},
      {TBM_GETPAGESIZE, &TrackBarControl::OnGetPageSize},
      {TBM_SETLINESIZE, &TrackBarControl::OnSetLineSize},
      {TBM_GETLINESIZE, &TrackBarControl::OnGetLineSize},
      {TBM_GETTHUMBRECT, &TrackBarControl::OnGetThumbRect},
      {TBM_GETCHANNELRECT, &TrackBarControl::OnGetChannelRect},
      {TBM_SETTHUMBLENGTH, &TrackBarControl::OnSetThumbLength},
      {TBM_GETTHUMBLENGTH, &TrackBarControl::OnGetThumbLength},
  };
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// ---- Geometry ---------------------------------------------------------------------------------

int TrackBarControl::ThumbLength() const {
  if ((Style() & TBS_FIXEDLENGTH) && m_thumbLength > 0) return m_thumbLength;
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  int across = Vertical() ? client.right : client.bottom;
  int ticks = (TicksNear() ? kTickGap + kTickLength : 0) + (TicksFar() ? kTickGap + kTickLength : 0);
  // A window 30 pixels across with ticks on one side leaves 30 - 5 - 4 = 21, cut to 20; one of 12
  // leaves 3, raised to 6 so that the thumb can still be gripped.
  return std::clamp(across - ticks - 4, 6, kThumbLength);
}

RECT TrackBarControl::Span(int alongFrom, int alongTo, int acrossFrom, int acrossTo) const {
  if (Vertical()) return RECT{acrossFrom, alongFrom, acrossTo, alongTo};
  return RECT{alongFrom, acrossFrom, alongTo, acrossTo};
}

TrackBarControl::Layout TrackBarControl::Measure(int pos) const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  int along = Vertical() ? client.bottom : client.right;
  int across = Vertical() ? client.right : client.bottom;
  int thumb = ThumbLength();
  int nearSpace = TicksNear() ? kTickGap + kTickLength : 0;
  int farSpace = TicksFar() ? kTickGap + kTickLength : 0;
  // Thumb and tick space are centred as one block. For 30 pixels with ticks on the far side that
  // is (30 - 25) / 2 = 2, so the thumb runs from 2 to 22 and the ticks start at 24. The max keeps
  // the block from starting outside a window that is too small.
  int top = std::max(0, (across - (nearSpace + thumb + farSpace)) / 2) + nearSpace;
  Layout l{};
  // The ends are inset so that the thumb fits whole at either limit: a bar 200 long runs from
  // pixel 7 to 192, and the thumb then covers 2 to 198, which is also the channel. A window too
  // short collapses the span to one pixel, which PosAt checks for before it divides.
  l.from = kThumbWidth / 2 + 2;
  l.to = std::max(l.from, along - kThumbWidth / 2 - 3);
  int mid = top + thumb / 2;
  l.channel = Span(l.from - kThumbWidth / 2, l.to + kThumbWidth / 2 + 1, mid - kChannel / 2, mid + kChannel / 2);
  int at = PixelOf(l, pos);
  l.thumb = Span(at - kThumbWidth / 2, at - kThumbWidth / 2 + kThumbWidth, top, top + thumb);
  l.tickNear = top - kTickGap - kTickLength;
  l.tickFar = top + thumb + kTickGap;
  return l;
}

// Maps a position to the thumb's centre. With 0 to 100 on pixels 7 to 192, position 50 gives 7 +
// 50 * 185 / 100 = 99. In a reversed range both the offset and the span are negative, so the
// quotient is still positive. Positions outside the range land on the nearer end.
int TrackBarControl::PixelOf(const Layout& l, int pos) const {
  int span = m_max - m_min;
  if (span == 0) return l.from;
  long long offset = static_cast<long long>(Clamp(pos) - m_min) * (l.to - l.from) / span;
  return l.from + static_cast<int>(offset);
}

int TrackBarControl::PosAt(const Layout& l, int along) const {
  if (l.to == l.from) return m_min;
  int px = std::clamp(along, l.from, l.to);
  // Round to the nearest position so the thumb lands where the pointer is.
  long long num = static_cast<long long>(px - l.from) * (m_max - m_min);
  long long den = l.to - l.from;
  // Half the divisor is added away from zero, so that reversed ranges round the same way. Pixel 99
  // gives (92 * 100 + 92) / 185 = 50, the position PixelOf puts there.
  long long q = (num >= 0 ? num + den / 2 : num - den / 2) / den;
  return Clamp(m_min + static_cast<int>(q));
}

// Unless the style has no ticks, the minimum comes first and the maximum last; PaintTicks relies
// on this to draw both ends.
std::vector<int> TrackBarControl::TickPositions() const {
  std::vector<int> out;
  if (Style() & TBS_NOTICKS) return out;
  out.push_back(m_min);
  // Automatic ticks start one step above the lower bound and stay short of the upper: 0 to 100 at
  // 25 adds 25, 50 and 75. The wide counter cannot overflow when the bound is near the int limit.
  if ((Style() & TBS_AUTOTICKS) && m_freq > 0)
    for (long long p = static_cast<long long>(Lo()) + m_freq; p < Hi(); p += m_freq) out.push_back(static_cast<int>(p));
  for (DWORD t : m_ticks) out.push_back(static_cast<int>(t));
  out.push_back(m_max);
  return out;
}

// ---- Moving -----------------------------------------------------------------------------------

void TrackBarControl::Notify(int code, int pos) {
  // The message carries only 16 bits of the position, so a parent with a wider range has to ask
  // with TBM_GETPOS; callers store m_pos before notifying so that the answer is current.
  HWND parent = ::GetParent(m_hwnd);
  if (!parent) return;
  ::SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                reinterpret_cast<LPARAM>(m_hwnd));
}

// TB_TOP and TB_BOTTOM go to the ends and ignore delta. The parent is told even when the position
// did not change, and last of all, because its handler may move or destroy the bar.
void TrackBarControl::MoveBy(int code, int delta) {
  int pos = code == TB_TOP ? m_min : code == TB_BOTTOM ? m_max : m_pos + delta;
  pos = Clamp(pos);
  if (pos != m_pos) {
    m_pos = pos;
    Redraw();
  }
  Notify(code);
}

void TrackBarControl::PageTowards(int along) {
  Layout l = Measure(m_pos);
  int at = PixelOf(l, m_pos);
  if (std::abs(along - at) <= kThumbWidth / 2) return;
  if (along < at)
    MoveBy(TB_PAGEUP, -Page());
  else
    MoveBy(TB_PAGEDOWN, Page());
}

LRESULT TrackBarControl::OnLButtonDown(WPARAM, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
  // Setting the focus runs other code, so the state is looked at only afterwards; a press during a
  // drag or paging is ignored.
  if (m_dead || m_dragging || m_paging) return 0;
  Layout l = Measure(m_pos);
  ::SetCapture(m_hwnd);
  if (!(Style() & TBS_NOTHUMB) && ::PtInRect(&l.thumb, pt)) {
    m_dragging = true;
    // The grip offset keeps the thumb from jumping to the pointer. With the centre at 99 and a
    // press at 102 it is 3; when the pointer moves to 112, OnMouseMove looks up pixel 109 and gets
    // position 55.
    m_grab = Along(pt) - PixelOf(l, m_pos);
    Redraw();
    return 0;
  }
  // Set before the first step, because the parent's handler can end the tracking; the timer below
  // starts only if it has not.
  m_paging = true;
  m_pageAt = Along(pt);
  PageTowards(m_pageAt);
  if (!m_dead && m_paging) ::SetTimer(m_hwnd, kPageTimer, kFirstRepeatMs, nullptr);
  return 0;
}

LRESULT TrackBarControl::OnMouseMove(WPARAM, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (m_paging) m_pageAt = Along(pt);
  if (!m_dragging) return 0;
  int pos = PosAt(Measure(m_pos), Along(pt) - m_grab);
  if (pos == m_pos) return 0;
  m_pos = pos;
  Redraw();
  Notify(TB_THUMBTRACK, m_pos);
  return 0;
}

void TrackBarControl::EndTracking() {
  bool dragged = m_dragging, paged = m_paging;
  if (!dragged && !paged) return;
  // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, which calls
  // this function again, and that nested call must return at the check above or the parent would
  // be told of the end twice.
  m_dragging = m_paging = false;
  ::KillTimer(m_hwnd, kPageTimer);
  if (::GetCapture() == m_hwnd) ::ReleaseCapture();
  Redraw();
  if (dragged) {
    Notify(TB_THUMBPOSITION, m_pos);
    if (m_dead) return;
  }
  Notify(TB_ENDTRACK);
}

LRESULT TrackBarControl::OnLButtonUp(WPARAM, LPARAM) {
  EndTracking();
  return 0;
}

LRESULT TrackBarControl::OnCaptureChanged(WPARAM, LPARAM lParam) {
  // Losing the capture to another window ends the tracking like a release of the button, and the
  // position reached is kept.
  if (reinterpret_cast<HWND>(lParam) != m_hwnd) EndTracking();
  return 0;
}

LRESULT TrackBarControl::OnTimer(WPARAM wParam, LPARAM) {
  if (wParam != kPageTimer || !m_paging) return 0;
  ::SetTimer(m_hwnd, kPageTimer, kRepeatMs, nullptr);
  // The timer is set again before this step, not after it: the parent's handler may end the
  // tracking, and a later SetTimer would start the repeat anew. Setting it also shortens the first
  // wait of 400 ms to 100.
  PageTowards(m_pageAt);
  return 0;
}

struct KeyMove {
  WPARAM key;
  int code;
};
// Left and up both lower the position and right and down raise it, whichever way the bar lies.
// OnKeyUp uses the same table, so the keys that move are those whose release ends the tracking.
constexpr KeyMove kKeys[] = {
    {VK_LEFT, TB_LINEUP},    {VK_UP, TB_LINEUP},    {VK_RIGHT, TB_LINEDOWN}, {VK_DOWN, TB_LINEDOWN},
    {VK_PRIOR, TB_PAGEUP},   {VK_NEXT, TB_PAGEDOWN}, {VK_HOME, TB_TOP},       {VK_END, TB_BOTTOM},
};

LRESULT TrackBarControl::OnKeyDown(WPARAM wParam, LPARAM) {
  for (const KeyMove& k : kKeys) {
    if (k.key != wParam) continue;
    int delta = 0;
    switch (k.code) {
      case TB_LINEUP: delta = -m_line; break;
      case TB_LINEDOWN: delta = m_line; break;
      case TB_PAGEUP: delta = -Page(); break;
      case TB_PAGEDOWN: delta = Page(); break;
    }
    MoveBy(k.code, delta);
    return 0;
  }
  return 0;
}

LRESULT TrackBarControl::OnKeyUp(WPARAM wParam, LPARAM) {
  for (const KeyMove& k : kKeys)
    if (k.key == wParam) {
      Notify(TB_ENDTRACK);
      break;
    }
  return 0;
}

// ---- TBM_ messages ----------------------------------------------------------------------------

LRESULT TrackBarControl::OnGetTic(WPARAM wParam, LPARAM) {
  size_t i = wParam;
  return i < m_ticks.size() ? static_cast<LRESULT>(m_ticks[i]) : -1;
}

LRESULT TrackBarControl::OnSetTic(WPARAM, LPARAM lParam) {
  int pos = static_cast<int>(lParam);
  if (pos < Lo() || pos > Hi()) return FALSE;
  auto at = std::lower_bound(m_ticks.begin(), m_ticks.end(), static_cast<DWORD>(pos));
  if (at == m_ticks.end() || *at != static_cast<DWORD>(pos)) m_ticks.insert(at, static_cast<DWORD>(pos));
  Redraw();
  return TRUE;
}

LRESULT TrackBarControl::OnSetPos(WPARAM wParam, LPARAM lParam) {
  // Out-of-range values are moved to the nearer end. The parent is not told, so it can set the
  // position from its own scroll handler without a loop.
  m_pos = Clamp(static_cast<int>(lParam));
  if (wParam) Redraw();
  return 0;
}

LRESULT TrackBarControl::AfterRange(WPARAM redraw) {
  // The position must stay within the range. Ticks and selection are kept as they are; PixelOf
  // puts those outside at the nearer end.
  m_pos = Clamp(m_pos);
  if (redraw) Redraw();
  return 0;
}

LRESULT TrackBarControl::OnSetRange(WPARAM wParam, LPARAM lParam) {
  m_min = static_cast<short>(LOWORD(lParam));
  m_max = static_cast<short>(HIWORD(lParam));
  return AfterRange(wParam);
}

LRESULT TrackBarControl::OnSetRangeMin(WPARAM wParam, LPARAM lParam) {
  // The position is clamped after each of the two messages. Going from 0..100 at 50 to 200..300,
  // the new minimum alone gives bounds of 100 and 200 and moves the position to 100, so set the
  // position after both.
  m_min = static_cast<int>(lParam);
  return AfterRange(wParam);
}

LRESULT TrackBarControl::OnSetRangeMax(WPARAM wParam, LPARAM lParam) {
  m_max = static_cast<int>(lParam);
  return AfterRange(wParam);
}

LRESULT TrackBarControl::OnClearTics(WPARAM wParam, LPARAM) {
  m_ticks.clear();
  if (wParam) Redraw();
  return 0;
}

LRESULT TrackBarControl::OnSetSel(WPARAM wParam, LPARAM lParam) {
  m_selStart = static_cast<short>(LOWORD(lParam));
  m_selEnd = static_cast<short>(HIWORD(lParam));
  if (wParam) Redraw();
  return 0;
}

LRESULT TrackBarControl::OnSetSelStart(WPARAM wParam, LPARAM lParam) {
  m_selStart = static_cast<int>(lParam);
  if (wParam) Redraw();
  return 0;
}

LRESULT TrackBarControl::OnSetSelEnd(WPARAM wParam, LPARAM lParam) {
  m_selEnd = static_cast<int>(lParam);
  if (wParam) Redraw();
  return 0;
}

LRESULT TrackBarControl::OnClearSel(WPARAM wParam, LPARAM) {
  m_selStart = m_selEnd = -1;
  if (wParam) Redraw();
  return 0;
}

LRESULT TrackBarControl::OnGetPTics(WPARAM, LPARAM) {
  // Points into the vector itself, so it holds good only until the next tick is added or the ticks
  // are cleared.
  return m_ticks.empty() ? 0 : reinterpret_cast<LRESULT>(m_ticks.data());
}

LRESULT TrackBarControl::OnGetTicPos(WPARAM wParam, LPARAM) {
  size_t i = wParam;
  if (i >= m_ticks.size()) return -1;
  return PixelOf(Measure(m_pos), static_cast<int>(m_ticks[i]));
}

LRESULT TrackBarControl::OnGetNumTics(WPARAM, LPARAM) {
  return static_cast<LRESULT>(TickPositions().size());
}

LRESULT TrackBarControl::OnSetTicFreq(WPARAM wParam, LPARAM) {
  m_freq = static_cast<int>(wParam);
  Redraw();
  return 0;
}

LRESULT TrackBarControl::OnGetThumbRect(WPARAM, LPARAM lParam) {
  if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = Measure(m_pos).thumb;
  return 0;
}

LRESULT TrackBarControl::OnGetChannelRect(WPARAM, LPARAM lParam) {
  if (auto* r = reinterpret_cast<RECT*>(lParam)) {
    // Always in horizontal terms, as the classic control reports it.
    RECT c = Measure(m_pos).channel;
    *r = Vertical() ? RECT{c.top, c.left, c.bottom, c.right} : c;
  }
  return 0;
}

LRESULT TrackBarControl::OnSetThumbLength(WPARAM wParam, LPARAM) {
  m_thumbLength = static_cast<int>(wParam);
  Redraw();
  return 0;
}

// ---- Painting ---------------------------------------------------------------------------------

LRESULT TrackBarControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

void TrackBarControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  HBRUSH back = AskColors(m_hwnd, dc, WM_CTLCOLORSTATIC);
  ::FillRect(dc, &client, back);
  COLORREF tickColor = ::GetTextColor(dc);
  Layout l = Measure(m_pos);
  RECT channel = l.channel;
  ::DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  ::FillRect(dc, &channel, ::GetSysColorBrush(COLOR_WINDOW));
  if ((Style() & TBS_ENABLESELRANGE) && m_selStart >= 0 && m_selEnd > m_selStart) {
    int a = PixelOf(l, m_selStart), b = PixelOf(l, m_selEnd);
    RECT sel = Vertical() ? RECT{channel.left, a, channel.right, b} : RECT{a, channel.top, b, channel.bottom};
    ::FillRect(dc, &sel, ::GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  PaintTicks(dc, l, tickColor);
  if (!(Style() & TBS_NOTHUMB)) PaintThumb(dc, l.thumb);
  if (::GetFocus() == m_hwnd) {
    RECT focus = client;
    ::DrawFocusRect(dc, &focus);
  }
}

void TrackBarControl::PaintTicks(HDC dc, const Layout& l, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  int last = -1;
  auto mark = [&](int pos, int acrossFrom, bool big) {
    int px = PixelOf(l, pos);
    int length = big ? kTickLength + 1 : kTickLength;
    RECT r = Span(px, px + 1, acrossFrom, acrossFrom + length);
    ::FillRect(dc, &r, brush);
  };
  std::vector<int> ticks = TickPositions();
  for (size_t i = 0; i < ticks.size(); ++i) {
    int px = PixelOf(l, ticks[i]);
    // Both ends are drawn even when they share a pixel with the mark before them. In between, a
    // range of 0 to 1000 with a tick at each position has five or more ticks for a pixel on a span
    // of 185, and one is enough.
    bool end = i == 0 || i + 1 == ticks.size();
    if (px == last && !end) continue;  // dense ticks: one mark per pixel
    last = px;
    if (TicksNear()) mark(ticks[i], l.tickNear, false);
    if (TicksFar()) mark(ticks[i], l.tickFar, false);
  }
  ::DeleteObject(brush);
}

// A raised block, pointed towards the ticks when they lie on one side only.
void TrackBarControl::PaintThumb(HDC dc, const RECT& thumb) {
  bool pointed = !(Style() & (TBS_BOTH | TBS_NOTICKS));
  bool enabled = ::IsWindowEnabled(m_hwnd);
  HBRUSH face = ::GetSysColorBrush(m_dragging ? COLOR_3DLIGHT : COLOR_BTNFACE);
  if (!pointed) {
    RECT r = thumb;
    ::FillRect(dc, &r, face);
    ::DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    return;
  }
  int w = kThumbWidth, tip = w / 2;
  POINT pts[5];
  bool towardsNear = (Style() & TBS_TOP) != 0;  // TBS_TOP and TBS_LEFT share a bit
  if (!Vertical()) {
    int l = thumb.left, r = thumb.right - 1, t = thumb.top, b = thumb.bottom - 1;
    if (towardsNear) {
      // Each of the four outlines runs clockwise and is numbered so that points 4, 0 and 1 bound
      // the lit sides, which the light pen traces below.
      pts[0] = {l, t + tip}; pts[1] = {l + tip, t}; pts[2] = {r, t + tip}; pts[3] = {r, b}; pts[4] = {l, b};
    } else {
      pts[0] = {l, t}; pts[1] = {r, t}; pts[2] = {r, b - tip}; pts[3] = {l + tip, b}; pts[4] = {l, b - tip};
    }
  } else {
    int l = thumb.left, r = thumb.right - 1, t = thumb.top, b = thumb.bottom - 1;
    if (towardsNear) {
      pts[0] = {l + tip, t}; pts[1] = {r, t}; pts[2] = {r, b}; pts[3] = {l + tip, b}; pts[4] = {l, t + tip};
    } else {
      pts[0] = {l, t}; pts[1] = {r - tip, t}; pts[2] = {r, t + tip}; pts[3] = {r - tip, b}; pts[4] = {l, b};
    }
  }
  HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
  // The old objects are put back at the end, since a pen still selected into a DC must not be
  // deleted. face is a system brush and is not ours to delete.
  HGDIOBJ oldPen = ::SelectObject(dc, shadow);
  HGDIOBJ oldBrush = ::SelectObject(dc, face);
  ::Polygon(dc, pts, 5);
  // The lit edges: the two sides facing up and left.
  HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(enabled ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
  ::SelectObject(dc, light);
  ::MoveToEx(dc, pts[4].x + 1, pts[4].y, nullptr);
  ::LineTo(dc, pts[0].x + 1, pts[0].y + 1);
  ::LineTo(dc, pts[1].x - 1, pts[1].y + 1);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(shadow);
  ::DeleteObject(light);
}

LRESULT TrackBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<TrackBarControl>(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterTrackBarClass() { RegisterControlClass(TRACKBAR_CLASS, TrackBarProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls
