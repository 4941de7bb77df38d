// The progress bar window class.
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "commonctl_classes.h"
#include "commonctl_support.h"
#include "platform/progress.h"

namespace orvex::controls {

namespace {

class ProgressControl : public ControlBase {
 public:
  ProgressControl(HWND hwnd, const CREATESTRUCT*) : m_hwnd(hwnd) {}
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  using Handler = LRESULT (ProgressControl::*)(WPARAM, LPARAM);

  bool Vertical() const { return (StyleOf(m_hwnd) & PBS_VERTICAL) != 0; }
  int Clamp(int pos) const { return std::clamp(pos, std::min(m_low, m_high), std::max(m_low, m_high)); }
  LRESULT MoveTo(int pos);
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, FALSE); }

  LRESULT OnPaint(WPARAM wParam, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnSetFont(WPARAM wParam, LPARAM) {
    m_font = reinterpret_cast<HFONT>(wParam);
    return 0;
  }
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  LRESULT OnSetRange(WPARAM, LPARAM lParam) { return SetRange(LOWORD(lParam), HIWORD(lParam)); }
  LRESULT OnSetRange32(WPARAM wParam, LPARAM lParam) {
    return SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
  }
  LRESULT SetRange(int low, int high);
  LRESULT OnGetRange(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetPos(WPARAM wParam, LPARAM) { return MoveTo(static_cast<int>(wParam)); }
  LRESULT OnDeltaPos(WPARAM wParam, LPARAM) { return MoveTo(m_pos + static_cast<int>(wParam)); }
  LRESULT OnGetPos(WPARAM, LPARAM) { return m_pos; }
  LRESULT OnSetStep(WPARAM wParam, LPARAM) { return std::exchange(m_step, static_cast<int>(wParam)); }
  LRESULT OnGetStep(WPARAM, LPARAM) { return m_step; }
  LRESULT OnStepIt(WPARAM, LPARAM);
  LRESULT OnSetBarColor(WPARAM, LPARAM lParam) { return SetColor(&m_bar, lParam); }
  LRESULT OnSetBkColor(WPARAM, LPARAM lParam) { return SetColor(&m_back, lParam); }
  LRESULT OnGetBarColor(WPARAM, LPARAM) { return m_bar; }
  LRESULT OnGetBkColor(WPARAM, LPARAM) { return m_back; }
  LRESULT SetColor(COLORREF* which, LPARAM lParam) {
    COLORREF old = std::exchange(*which, static_cast<COLORREF>(lParam));
    Redraw();
    return old;
  }

  void Paint(HDC dc);

  HWND m_hwnd;
  HFONT m_font = nullptr;
  int m_low = 0;
  int m_high = 100;
  int m_pos = 0;
  int m_step = 10;
  COLORREF m_bar = CLR_DEFAULT;
  COLORREF m_back = CLR_DEFAULT;
};

bool ProgressControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_PAINT, &ProgressControl::OnPaint},
      {WM_PRINTCLIENT, &ProgressControl::OnPaint},
      {WM_ERASEBKGND, &ProgressControl::OnEraseBkgnd},
      {WM_SETFONT, &ProgressControl::OnSetFont},
      {WM_GETFONT, &ProgressControl::OnGetFont},
      {PBM_SETRANGE, &ProgressControl::OnSetRange},
      {PBM_SETRANGE32, &ProgressControl::OnSetRange32},
      {PBM_GETRANGE, &ProgressControl::OnGetRange},
      {PBM_SETPOS, &ProgressControl::OnSetPos},
      {PBM_DELTAPOS, &ProgressControl::OnDeltaPos},
      {PBM_GETPOS, &ProgressControl::OnGetPos},
      {PBM_SETSTEP, &ProgressControl::OnSetStep},
      {PBM_GETSTEP, &ProgressControl::OnGetStep},
      {PBM_STEPIT, &ProgressControl::OnStepIt},
      {PBM_SETBARCOLOR, &ProgressControl::OnSetBarColor},
      {PBM_SETBKCOLOR, &ProgressControl::OnSetBkColor},
      {PBM_GETBARCOLOR, &ProgressControl::OnGetBarColor},
      {PBM_GETBKCOLOR, &ProgressControl::OnGetBkColor},
  };
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

LRESULT ProgressControl::MoveTo(int pos) {
  int old = m_pos;
  m_pos = Clamp(pos);
  if (m_pos != old) Redraw();
  return old;
}

// The answer is the old range in 16 bits, as the classic message returns it.
LRESULT ProgressControl::SetRange(int low, int high) {
  LRESULT old = MAKELRESULT(m_low, m_high);
  m_low = low;
  m_high = high;
  m_pos = Clamp(m_pos);
  Redraw();
  return old;
}

LRESULT ProgressControl::OnGetRange(WPARAM wParam, LPARAM lParam) {
  if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = PBRANGE{m_low, m_high};
  return wParam ? m_low : m_high;
}

// Stepping past the end starts over from the other end.
LRESULT ProgressControl::OnStepIt(WPARAM, LPARAM) {
  int old = m_pos;
  int next = m_pos + m_step;
  int lo = std::min(m_low, m_high), hi = std::max(m_low, m_high);
  if (next > hi) next = lo + (next - hi);
  if (next < lo) next = hi - (lo - next);
  m_pos = Clamp(next);
  Redraw();
  return old;
}

LRESULT ProgressControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

void ProgressControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  HBRUSH back = ::CreateSolidBrush(ColorOr(m_back, COLOR_BTNFACE));
  ::FillRect(dc, &client, back);
  ::DeleteObject(back);
  RECT edge = client;
  ::DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  ::InflateRect(&edge, -1, -1);
  int span = m_high - m_low;
  if (span == 0 || ::IsRectEmpty(&edge)) return;
  bool vertical = Vertical();
  int length = vertical ? edge.bottom - edge.top : edge.right - edge.left;
  int filled = static_cast<int>(static_cast<long long>(m_pos - m_low) * length / span);
  filled = std::clamp(filled, 0, length);
  HBRUSH bar = ::CreateSolidBrush(ColorOr(m_bar, COLOR_HIGHLIGHT));
  bool smooth = (StyleOf(m_hwnd) & PBS_SMOOTH) != 0;
  int thickness = vertical ? edge.right - edge.left : edge.bottom - edge.top;
  int block = smooth ? length : std::max(2, thickness * 2 / 3);
  int gap = smooth ? 0 : 2;
  for (int at = 0; at < filled; at += block + gap) {
    int end = std::min(filled, at + block);
    RECT r = vertical ? RECT{edge.left, edge.bottom - end, edge.right, edge.bottom - at}
                      : RECT{edge.left + at, edge.top, edge.left + end, edge.bottom};
    ::FillRect(dc, &r, bar);
  }
  ::DeleteObject(bar);
}

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<ProgressControl>(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterProgressClass() { RegisterControlClass(PROGRESS_CLASS, ProgressProc, 0, IDC_ARROW); }

}  // namespace orvex::controls
