// The picker's view: the check box, the fields and the drop button (or up-down pair), where
// each lies, and painting. The background is painted on WM_ERASEBKGND and the rest on WM_PAINT,
// so a subclass may fill the background itself and let the default painting draw over it.
#include <algorithm>

#include "datetime_private.h"

namespace orvex::controls {

DateTimeControl::Parts DateTimeControl::PartsOf() const {
  Parts p;
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  p.inner = client;
  if (OwnBorder()) ::InflateRect(&p.inner, -2, -2);
  int bw = std::min<int>(::GetSystemMetrics(SM_CXVSCROLL), std::max<int>(0, p.inner.right - p.inner.left));
  p.button = RECT{p.inner.right - bw, p.inner.top, p.inner.right, p.inner.bottom};
  int left = p.inner.left + 2;
  if (StyleOf(m_hwnd) & DTS_SHOWNONE) {
    int cy = (p.inner.top + p.inner.bottom) / 2;
    p.check = RECT{p.inner.left + 2, cy - 6, p.inner.left + 15, cy + 7};
    left = p.check.right + 3;
  }
  p.text = RECT{left, p.inner.top, std::max<int>(left, p.button.left - 1), p.inner.bottom};
  return p;
}

std::string DateTimeControl::ShownField(int index) const {
  if (index == m_field && !m_typed.empty()) return m_typed;
  return FieldText(m_fields[index], m_time);
}

std::string DateTimeControl::ShownText() const {
  std::string text;
  for (const DateField& f : m_fields) text += FieldText(f, m_time);
  return text;
}

std::vector<RECT> DateTimeControl::FieldRects(const Parts& parts) const {
  std::vector<RECT> rects;
  int x = parts.text.left;
  for (int i = 0; i < static_cast<int>(m_fields.size()); ++i) {
    int w = TextWidth(Font(), ShownField(i));
    rects.push_back(RECT{x, parts.text.top + 1, x + w, parts.text.bottom - 1});
    x += w;
  }
  return rects;
}

int DateTimeControl::FieldAt(POINT pt) const {
  Parts parts = PartsOf();
  if (!::PtInRect(&parts.text, pt)) return -1;
  std::vector<RECT> rects = FieldRects(parts);
  int best = -1, bestDistance = 1 << 30;
  // The nearest editable field, so a press on a separator picks its neighbour.
  for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
    if (!m_fields[i].Editable()) continue;
    int distance = pt.x < rects[i].left ? rects[i].left - pt.x : pt.x >= rects[i].right ? pt.x - rects[i].right + 1 : 0;
    if (distance < bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

LRESULT DateTimeControl::OnEraseBkgnd(WPARAM wParam, LPARAM) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  if (!dc) return 0;
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(::IsWindowEnabled(m_hwnd) ? COLOR_WINDOW : COLOR_BTNFACE));
  return 1;
}

LRESULT DateTimeControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

void DateTimeControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  Parts parts = PartsOf();
  bool enabled = ::IsWindowEnabled(m_hwnd);
  if (OwnBorder()) ::DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
  if (StyleOf(m_hwnd) & DTS_SHOWNONE) {
    RECT box = parts.check;
    ::DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (m_valid ? DFCS_CHECKED : 0) | (enabled ? 0 : DFCS_INACTIVE));
  }
  HGDIOBJ oldFont = ::SelectObject(dc, Font());
  ::SetBkMode(dc, TRANSPARENT);
  int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, parts.text.left, parts.text.top, parts.text.right, parts.text.bottom);
  COLORREF color = ::GetSysColor(enabled && m_valid ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  std::vector<RECT> rects = FieldRects(parts);
  int lh = LineHeightOf(Font());
  int y = (parts.text.top + parts.text.bottom - lh) / 2;
  for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
    std::string text = ShownField(i);
    bool current = i == m_field && m_focused && m_valid && enabled && !m_calendar;
    if (current) {
      ::FillRect(dc, &rects[i], ::GetSysColorBrush(COLOR_HIGHLIGHT));
      ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      ::SetTextColor(dc, color);
    }
    ::TextOut(dc, rects[i].left, y, text.c_str(), static_cast<int>(text.size()));
  }
  ::RestoreDC(dc, saved);
  ::SelectObject(dc, oldFont);
  PaintButton(dc, parts);
}

void DateTimeControl::PaintButton(HDC dc, const Parts& parts) {
  UINT inactive = ::IsWindowEnabled(m_hwnd) ? 0 : DFCS_INACTIVE;
  RECT button = parts.button;
  if (button.right <= button.left) return;
  if (!UpDown()) {
    ::DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | inactive | (m_calendar ? DFCS_PUSHED : 0));
    return;
  }
  int middle = (button.top + button.bottom) / 2;
  RECT up{button.left, button.top, button.right, middle};
  RECT down{button.left, middle, button.right, button.bottom};
  ::DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP | inactive);
  ::DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN | inactive);
}

}  // namespace orvex::controls
