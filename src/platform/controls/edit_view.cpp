// The edit's view: lines as they are drawn, positions and hit testing, scrolling with the
// caret, the window's scroll bars, painting and the caret.
#include <algorithm>
#include <cstdlib>

#include "edit_control.h"
#include "platform/cstring.h"

namespace orvex::controls {

EditControl::Shown EditControl::ShownOf(const std::string& text, int start, int length) const {
  Shown s;
  s.map.assign(length + 1, 0);
  std::string_view src(text.data() + start, length);
  std::string mask = Password() ? orvex::Utf32ToUtf8(std::u32string(1, m_passwordChar)) : std::string();
  // The composition is shown in place of the selection, on the real text only.
  int compAt = -1, compEnd = -1;
  if (&text == &m_text && !m_composition.empty() && !Password() && SelMin() >= start && SelMin() <= start + length) {
    compAt = SelMin() - start;
    compEnd = std::min(SelMax() - start, length);
  }
  int i = 0;
  while (true) {
    if (i == compAt) {
      s.compFrom = static_cast<int>(s.text.size());
      s.text += m_composition;
      s.compTo = static_cast<int>(s.text.size());
      for (int k = compAt; k <= compEnd; ++k) s.map[k] = s.compTo;
      i = compEnd;
      compAt = -1;
      if (i >= length) break;
    }
    if (i >= length) {
      s.map[length] = static_cast<int>(s.text.size());
      break;
    }
    int n = NextChar(src, i) - i;
    for (int k = i; k < i + n; ++k) s.map[k] = static_cast<int>(s.text.size());
    s.text += Password() ? mask : std::string(src.substr(i, n));
    i += n;
  }
  if (!s.text.empty()) {
    s.dx.assign(s.text.size(), 0);
    SIZE size{};
    ::GetTextExtentExPoint(m_measure, s.text.data(), static_cast<int>(s.text.size()), 0, nullptr, s.dx.data(), &size);
    s.width = size.cx;
  }
  return s;
}

EditControl::Shown EditControl::ShownLine(int line) const {
  if (line < 0 || line >= static_cast<int>(m_lines.size())) return ShownOf(m_text, 0, 0);
  return ShownOf(m_text, m_lines[line].start, m_lines[line].length);
}

RECT EditControl::DefaultFormatRect() const {
  RECT r;
  ::GetClientRect(m_hwnd, &r);
  r.left += m_marginLeft;
  r.right = std::max(r.left, r.right - m_marginRight);
  r.top = std::min(r.bottom, r.top + 1);
  return r;
}

int EditControl::VisibleLines() const { return std::max(1, (m_format.bottom - m_format.top) / LineHeight()); }

int EditControl::LineHeight() const {
  if (!m_lineHeight) m_lineHeight = LineHeightOf(m_font);
  return m_lineHeight;
}

int EditControl::LineLeft(const Shown& shown) const {
  int left = m_format.left - m_xOffset;
  int extra = FormatWidth() - shown.width;
  if (extra <= 0) return left;
  DWORD align = Style() & (ES_CENTER | ES_RIGHT);
  if (align == ES_CENTER) return left + extra / 2;
  if (align & ES_RIGHT) return left + extra - 1;  // the caret needs its pixel at the right
  return left;
}

POINT EditControl::PosOf(int offset) const {
  int line = LineOf(offset);
  const Line& l = m_lines[line];
  Shown s = ShownLine(line);
  int at = std::clamp(offset - l.start, 0, l.length);
  return POINT{LineLeft(s) + s.XOf(s.map[at]), LineTop(line)};
}

int EditControl::OffsetAtX(int line, int x) const {
  const Line& l = m_lines[line];
  Shown s = ShownLine(line);
  int rel = x - LineLeft(s);
  int best = l.start, bestDistance = INT32_MAX;
  std::string_view src(m_text.data() + l.start, l.length);
  for (int k = 0;; k = NextChar(src, k)) {
    int distance = std::abs(s.XOf(s.map[k]) - rel);
    if (distance < bestDistance) {
      best = l.start + k;
      bestDistance = distance;
    }
    if (k >= l.length) break;
  }
  return best;
}

int EditControl::HitTest(POINT pt) const {
  int dy = pt.y - m_format.top;
  const int height = LineHeight();
  int row = dy >= 0 ? dy / height : -1 - (-dy - 1) / height;
  int line = std::clamp(m_topLine + row, 0, static_cast<int>(m_lines.size()) - 1);
  return OffsetAtX(line, pt.x);
}

void EditControl::Relayout() {
  m_lines = LayoutOf(m_text);
  m_anchor = Snap(std::min(m_anchor, Length()));
  m_caret = Snap(std::min(m_caret, Length()));
  m_widest = 0;
  if (Style() & WS_HSCROLL)
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) m_widest = std::max(m_widest, ShownLine(i).width);
  // The first line is always a top line: no need to know how many lines show (nor to measure
  // the font for that).
  m_topLine = m_multiline && m_topLine > 0 ? std::clamp(m_topLine, 0, LastTopLine()) : 0;
}

void EditControl::TextChanged(bool notify) {
  Relayout();
  ScrollCaretIntoView();
  UpdateScrollBars();
  SyncWindowText();
  if (notify) {
    Notify(m_hwnd, EN_UPDATE);
    if (m_dead) return;
  }
  Redraw();
  UpdateCaret();
  if (notify) Notify(m_hwnd, EN_CHANGE);
}

void EditControl::ScrollCaretIntoView() {
  int top = m_topLine, x = 0;
  int line = LineOf(m_caret);
  if (m_multiline && line != top) {
    int visible = VisibleLines();
    if (line < top) top = line;
    else if (line >= top + visible) top = line - visible + 1;
  }
  int at = std::clamp(m_caret - m_lines[line].start, 0, m_lines[line].length);
  // A caret at the start of its line, nothing composed and nothing scrolled, stays in view
  // without measuring the line (every edit is made that way).
  bool atStart = at == 0 && m_composition.empty() && m_xOffset == 0 && FormatWidth() > 0;
  if (!Wraps() && (m_multiline || (Style() & ES_AUTOHSCROLL)) && !atStart) {
    Shown s = ShownLine(line);
    int width = FormatWidth();
    int cx = s.XOf(s.compTo >= 0 ? s.compTo : s.map[at]);
    x = m_xOffset;
    if (cx < x) x = std::max(0, cx - width / 4);
    else if (cx >= x + width) x = cx - width * 3 / 4;
    if (!m_multiline) x = std::min(x, std::max(0, s.width + 1 - width));
  }
  ScrollTo(top, x, false, false);
}

void EditControl::ScrollTo(int topLine, int xOffset, bool notifyVert, bool notifyHorz) {
  topLine = m_multiline && topLine > 0 ? std::clamp(topLine, 0, LastTopLine()) : 0;
  xOffset = std::max(0, xOffset);
  if (topLine == m_topLine && xOffset == m_xOffset) return;
  if (notifyVert && topLine != m_topLine) {
    Notify(m_hwnd, EN_VSCROLL);
    if (m_dead) return;
  }
  if (notifyHorz && xOffset != m_xOffset) {
    Notify(m_hwnd, EN_HSCROLL);
    if (m_dead) return;
  }
  m_topLine = topLine;
  m_xOffset = xOffset;
  UpdateScrollBars();
  Redraw();
  UpdateCaret();
}

void EditControl::UpdateScrollBars() {
  DWORD style = Style();
  if (m_multiline && (style & WS_VSCROLL)) {
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                  static_cast<int>(m_lines.size()) - 1, static_cast<UINT>(VisibleLines()), m_topLine, 0};
    ::SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
  }
  if (style & WS_HSCROLL) {
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, m_widest,
                  static_cast<UINT>(std::max(1, FormatWidth())), m_xOffset, 0};
    ::SetScrollInfo(m_hwnd, SB_HORZ, &si, TRUE);
  }
}

void EditControl::UpdateCaret() {
  if (!m_focused) return;
  POINT pt = PosOf(m_caret);
  if (!m_composition.empty()) {
    int line = LineOf(m_caret);
    Shown s = ShownLine(line);
    if (s.compTo >= 0) pt.x = LineLeft(s) + s.XOf(s.compTo);
  }
  int line = LineOf(m_caret);
  if (line < m_topLine || line >= m_topLine + VisibleLines()) pt = POINT{-1000, -1000};
  ::SetCaretPos(pt.x, pt.y);
}

void EditControl::SetFont(HFONT font) {
  m_font = font;
  ::SelectObject(m_measure, FontOr(font));
  m_lineHeight = 0;
  if (!m_formatSet) m_format = DefaultFormatRect();
  Relayout();
  ScrollCaretIntoView();
  UpdateScrollBars();
  if (m_focused) {
    ::DestroyCaret();
    ShowNewCaret();
  }
}

void EditControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  bool disabled = !::IsWindowEnabled(m_hwnd);
  HGDIOBJ oldFont = ::SelectObject(dc, FontOr(m_font));
  // Read-only and disabled edits ask for the colours of a static.
  HBRUSH brush = AskColors(m_hwnd, dc, (disabled || ReadOnly()) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  COLORREF textColor = disabled ? ::GetSysColor(COLOR_GRAYTEXT) : ::GetTextColor(dc);
  ::FillRect(dc, &client, brush);
  ::SetBkMode(dc, TRANSPARENT);
  RECT clip = client;
  clip.left = std::max(client.left, m_format.left);
  clip.right = std::min(client.right, m_format.right + 1);
  if (m_multiline) {
    clip.top = std::max(client.top, m_format.top);
    clip.bottom = std::min(client.bottom, m_format.bottom);
  }
  int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  bool showSelection = m_focused || (Style() & ES_NOHIDESEL);
  for (int line = m_topLine; line < static_cast<int>(m_lines.size()) && LineTop(line) < clip.bottom; ++line)
    PaintLine(dc, line, clip, textColor, showSelection);
  ::RestoreDC(dc, saved);
  ::SelectObject(dc, oldFont);
}

// The shown bytes [from, to) whose characters reach into [left, right) of the line (pixels from
// the line's start), one character more on each side for glyphs that overhang their cell. Found
// by halving over the advances, so a long line costs its visible part only.
std::pair<int, int> EditControl::Shown::VisibleBytes(int left, int right) const {
  const int size = static_cast<int>(text.size());
  auto firstEndingAfter = [&](int x) {
    return static_cast<int>(std::upper_bound(dx.begin(), dx.end(), x) - dx.begin());
  };
  int from = CharStart(text, std::min(firstEndingAfter(left), size));
  from = PrevChar(text, from);
  int to = std::min(size, firstEndingAfter(right));
  to = to < size ? NextChar(text, NextChar(text, to)) : size;
  return {from, std::max(from, to)};
}

void EditControl::PaintLine(HDC dc, int line, const RECT& clip, COLORREF textColor, bool showSelection) {
  const Line& l = m_lines[line];
  Shown s = ShownLine(line);
  int left = LineLeft(s), top = LineTop(line);
  // Plain names, not a structured binding: the lambdas below capture them, which clang before
  // 16 (the fuzz build's compiler) refuses for bindings.
  const std::pair<int, int> visible = s.VisibleBytes(clip.left - left, clip.right - left);
  const int from = visible.first, to = visible.second;
  const int start = left + s.XOf(from);
  auto text = [&] { ::TextOut(dc, start, top, s.text.data() + from, to - from); };
  ::SetTextColor(dc, textColor);
  text();
  auto inverted = [&](int fromShown, int toShown, int back, int fore) {
    RECT r{left + s.XOf(fromShown), top, left + s.XOf(toShown), top + LineHeight()};
    if (r.right <= r.left) return;
    ::FillRect(dc, &r, ::GetSysColorBrush(back));
    int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    ::SetTextColor(dc, ::GetSysColor(fore));
    text();
    ::RestoreDC(dc, saved);
  };
  if (s.compFrom >= 0) {
    // The syllable being composed shows as a solid block, as the Korean input method draws it.
    inverted(s.compFrom, s.compTo, COLOR_WINDOWTEXT, COLOR_WINDOW);
    return;
  }
  if (!showSelection) return;
  int selFrom = std::max(SelMin(), l.start), selTo = std::min(SelMax(), l.start + l.length);
  if (selFrom < selTo) inverted(s.map[selFrom - l.start], s.map[selTo - l.start], COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT);
}

}  // namespace orvex::controls
