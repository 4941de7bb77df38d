// The styled edit's view: fonts of each format, measured lines with tab stops, positions and
// hit testing, scrolling with the caret, the scroll bars, painting and the caret.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "styledit_private.h"

namespace orvex::controls {

namespace {

// The three bits give 0 to 7, one slot of m_fonts each; bold with underline is 5. Strikeout has no
// bit because PaintLine draws it itself.
int FontIndex(const StyleFormat& f) { return (f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0); }

void FillColor(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

}  // namespace

// Creates a font on first use and keeps it in its slot, so callers must not delete the handle.
HFONT StyledEditControl::FontFor(const StyleFormat& format) const {
  int index = FontIndex(format);
  if (!m_fonts[index]) {
    LOGFONT lf{};
    lf.lfHeight = -m_pixelHeight;
    lf.lfWeight = format.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = format.italic;
    lf.lfUnderline = format.underline;
    lf.lfCharSet = m_charSet;
    lf.lfPitchAndFamily = FIXED_PITCH;
    // The structure starts zeroed and the copy stops one byte short, so a long face name is cut
    // but still terminated.
    std::strncpy(lf.lfFaceName, m_face.c_str(), sizeof(lf.lfFaceName) - 1);
    m_fonts[index] = ::CreateFontIndirect(&lf);
  }
  return m_fonts[index];
}

void StyledEditControl::DropFonts() {
  for (HFONT& f : m_fonts) {
    if (f) ::DeleteObject(f);
    f = nullptr;
  }
}

void StyledEditControl::MakeFonts() {
  DropFonts();
  ::SelectObject(m_measure, FontFor(StyleFormat{}));
  TEXTMETRIC tm{};
  ::GetTextMetrics(m_measure, &tm);
  // At least 1, because VisibleLines and HitTest divide by the line height.
  m_lineHeight = std::max<int>(1, tm.tmHeight);
  m_charWidth = std::max<int>(1, tm.tmAveCharWidth);
  // Widths measured with the former fonts no longer hold.
  m_advances.assign(m_lines.size(), {});
}

int StyledEditControl::TabStop(int x) const {
  int last = 0;
  // Takes the first stop beyond x, which is the nearest one as long as m_tabs is in ascending
  // order.
  for (int stop : m_tabs) {
    if (stop > x) return stop;
    last = stop;
  }
  int step = std::max(1, m_defaultTab);
  // Behind the last set stop the default steps count from that stop: last 100, step 48 and x 130
  // give 148. The result is always greater than x, so a tab standing exactly on a stop moves to
  // the next.
  return last + ((x - last) / step + 1) * step;
}

// The x of each byte offset of a line (0 .. length), measured once per change.
const std::vector<int>& StyledEditControl::Advances(int line) const {
  // The cached entry is filled in place, and the returned reference holds only until m_advances is
  // assigned anew. Even an empty line gets one element, which tells it from a line not yet
  // measured.
  std::vector<int>& xs = m_advances[line];
  if (!xs.empty()) return xs;
  const Line& l = m_lines[line];
  xs.assign(static_cast<size_t>(l.length) + 1, 0);
  int pos = 0;
  std::vector<INT> dx;
  while (pos < l.length) {
    int at = l.start + pos;
    if (m_text[at] == '\t') {
      xs[pos + 1] = TabStop(xs[pos]);
      ++pos;
      continue;
    }
    // A piece of one format without tabs.
    StyleRuns::Span span = m_runs.SpanAt(at);
    StyleFormat format = span.format;
    // The run may reach past this line, so its end is made relative to the line and capped at the
    // line's length.
    int limit = std::min(l.length, span.end - l.start);
    int end = pos;
    while (end < limit && m_text[l.start + end] != '\t') ++end;
    end = std::max(end, pos + 1);  // runs always cover the text; never stall if they did not
    int count = end - pos;
    dx.assign(static_cast<size_t>(count), 0);
    SIZE size{};
    ::SelectObject(m_measure, FontFor(format));
    ::GetTextExtentExPoint(m_measure, m_text.data() + at, count, 0, nullptr, dx.data(), &size);
    // dx counts from the start of the piece, so the piece's own x is added: a piece at 40 with
    // extents 8 and 16 gives 48 and 56.
    for (int k = 0; k < count; ++k) xs[pos + k + 1] = xs[pos] + dx[k];
    pos = end;
  }
  return xs;
}

int StyledEditControl::GutterWidth() const {
  if (!m_lineNumbers) return 0;
  int digits = 2;
  // Two digits are the minimum, so the gutter keeps its width up to 99 lines; 100 lines make it
  // three digits, or 34 pixels with characters 8 wide.
  for (size_t n = m_lines.size(); n >= 100; n /= 10) ++digits;
  return digits * m_charWidth + 10;
}

RECT StyledEditControl::TextRect() const {
  RECT r;
  ::GetClientRect(m_hwnd, &r);
  // The limits keep the rectangle from turning inside out when the window is narrower than the
  // gutter and margins.
  r.left = std::min(r.right, r.left + GutterWidth() + 2);
  r.right = std::max(r.left, r.right - 2);
  r.top = std::min(r.bottom, r.top + 1);
  return r;
}

int StyledEditControl::VisibleLines() const {
  RECT r = TextRect();
  // Counts whole lines only, and reports 1 even for a window too low to show one.
  return std::max(1, static_cast<int>(r.bottom - r.top) / m_lineHeight);
}

POINT StyledEditControl::PosOf(int offset) const {
  int line = LineOf(offset);
  const Line& l = m_lines[line];
  // An offset inside the line break is shown at the end of the line's text.
  int at = std::clamp(offset - l.start, 0, l.length);
  return POINT{TextRect().left - m_xOffset + Advances(line)[at], LineTop(line)};
}

int StyledEditControl::OffsetAtX(int line, int x) const {
  const Line& l = m_lines[line];
  const std::vector<int>& xs = Advances(line);
  int rel = x - (TextRect().left - m_xOffset);
  std::string_view src(m_text.data() + l.start, static_cast<size_t>(l.length));
  int best = 0, bestDistance = INT32_MAX;
  // Steps by whole characters, so the result never falls inside a multibyte one. On a tie the
  // earlier offset stays: with edges at 0 and 8, x 4 gives the first and x 5 the second.
  for (int k = 0;; k = NextChar(src, k)) {
    int distance = std::abs(xs[k] - rel);
    if (distance < bestDistance) best = k, bestDistance = distance;
    if (k >= l.length) break;
  }
  return l.start + best;
}

int StyledEditControl::HitTest(POINT pt) const {
  int dy = pt.y - TextRect().top;
  // Rounds down above the text too, where plain division would round toward zero: with a line
  // height of 16, dy -1 and -16 give row -1, and -17 gives -2. Dragging above the window thus
  // reaches earlier lines.
  int row = dy >= 0 ? dy / m_lineHeight : -1 - (-dy - 1) / m_lineHeight;
  int line = std::clamp(m_topLine + row, 0, static_cast<int>(m_lines.size()) - 1);
  return OffsetAtX(line, pt.x);
}

void StyledEditControl::ScrollCaretIntoView() {
  int line = LineOf(m_caret);
  int top = m_topLine, visible = VisibleLines();
  if (line < top) top = line;
  else if (line >= top + visible) top = line - visible + 1;
  RECT r = TextRect();
  int width = std::max(1, static_cast<int>(r.right - r.left));
  int cx = Advances(line)[std::clamp(m_caret - m_lines[line].start, 0, m_lines[line].length)];
  int x = m_xOffset;
  // Sideways the view jumps by more than needed, so that typing does not scroll at every
  // character. At width 400 and offset 0, a caret at 450 sets the offset to 150 and so appears at
  // 300.
  if (cx < x) x = std::max(0, cx - width / 4);
  else if (cx >= x + width) x = cx - width * 3 / 4;
  ScrollTo(top, x);
}

void StyledEditControl::ScrollTo(int topLine, int xOffset) {
  topLine = std::clamp(topLine, 0, std::max(0, static_cast<int>(m_lines.size()) - VisibleLines()));
  xOffset = std::max(0, xOffset);
  // Without a real move there is no repaint and no notification.
  if (topLine == m_topLine && xOffset == m_xOffset) return;
  bool vertical = topLine != m_topLine, horizontal = xOffset != m_xOffset;
  m_topLine = topLine;
  m_xOffset = xOffset;
  UpdateScrollBars();
  Redraw();
  UpdateCaret();
  if (vertical) NotifyCommand(EN_VSCROLL, ENM_SCROLL);
  // The first notification may have ended the control, so the second is sent only if it still
  // lives.
  if (!m_dead && horizontal) NotifyCommand(EN_HSCROLL, ENM_SCROLL);
}

void StyledEditControl::UpdateScrollBars() {
  DWORD style = StyleOf(m_hwnd);
  if (style & WS_VSCROLL) {
    // With a page given, the bar's last position is the maximum minus page plus 1: 100 lines with
    // 20 visible stop at 80, the same limit ScrollTo applies.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                  static_cast<int>(m_lines.size()) - 1, static_cast<UINT>(VisibleLines()), m_topLine, 0};
    ::SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
  }
  if (style & WS_HSCROLL) {
    int widest = 0;
    // The range needs the widest line, so with this style every line not yet measured is measured
    // here, not only the visible ones.
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) widest = std::max(widest, Advances(i).back());
    RECT r = TextRect();
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, widest,
                  static_cast<UINT>(std::max(1, static_cast<int>(r.right - r.left))), m_xOffset, 0};
    ::SetScrollInfo(m_hwnd, SB_HORZ, &si, TRUE);
  }
}

void StyledEditControl::UpdateCaret() {
  if (!m_focused) return;
  POINT pt = PosOf(m_caret);
  int line = LineOf(m_caret);
  // A caret on a line outside the view is parked far off the client area instead of being hidden.
  if (line < m_topLine || line >= m_topLine + VisibleLines()) pt = POINT{-1000, -1000};
  ::SetCaretPos(pt.x, pt.y);
}

void StyledEditControl::Redraw() const {
  // No background erase is requested, because Paint fills the whole client area itself.
  if (m_redraw) ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void StyledEditControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  bool enabled = ::IsWindowEnabled(m_hwnd);
  COLORREF back = !enabled ? ::GetSysColor(COLOR_BTNFACE) : m_systemBackground ? ::GetSysColor(COLOR_WINDOW) : m_background;
  FillColor(dc, client, back);
  PaintGutter(dc, client);
  RECT area = TextRect();
  // The clip keeps text scrolled sideways out of the gutter; restoring the saved state also brings
  // back the font and colors the lines change.
  int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  ::SetBkMode(dc, TRANSPARENT);
  for (int line = m_topLine; line < static_cast<int>(m_lines.size()) && LineTop(line) < area.bottom; ++line)
    PaintLine(dc, line, area);
  if (!m_composition.empty()) {
    // The syllable being composed, as a solid block at the caret.
    POINT pt = PosOf(m_caret);
    ::SelectObject(dc, FontFor(InsertionFormat()));
    SIZE size{};
    ::GetTextExtentPoint32(dc, m_composition.c_str(), static_cast<int>(m_composition.size()), &size);
    RECT box{pt.x, pt.y, pt.x + size.cx, pt.y + m_lineHeight};
    FillColor(dc, box, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOW));
    ::TextOut(dc, pt.x, pt.y, m_composition.c_str(), static_cast<int>(m_composition.size()));
  }
  ::RestoreDC(dc, saved);
}

void StyledEditControl::PaintGutter(HDC dc, const RECT& client) {
  int width = GutterWidth();
  if (!width) return;
  RECT gutter{client.left, client.top, client.left + width, client.bottom};
  FillColor(dc, gutter, ::GetSysColor(COLOR_BTNFACE));
  RECT rule{gutter.right - 1, gutter.top, gutter.right, gutter.bottom};
  FillColor(dc, rule, ::GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old = ::SelectObject(dc, FontFor(StyleFormat{}));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
  RECT area = TextRect();
  // Runs over the same lines as the text, including a last one that is only partly visible.
  for (int line = m_topLine; line < static_cast<int>(m_lines.size()) && LineTop(line) < area.bottom; ++line) {
    char number[16];
    std::snprintf(number, sizeof(number), "%d", line + 1);
    RECT r{gutter.left, LineTop(line), gutter.right - 5, LineTop(line) + m_lineHeight};
    ::DrawText(dc, number, -1, &r, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  }
  ::SelectObject(dc, old);
}

void StyledEditControl::PaintLine(HDC dc, int line, const RECT& area) {
  const Line& l = m_lines[line];
  const std::vector<int>& xs = Advances(line);
  int x0 = area.left - m_xOffset, y = LineTop(line);
  bool enabled = ::IsWindowEnabled(m_hwnd);
  bool showSelection = !m_hideSelection && (m_focused || (StyleOf(m_hwnd) & ES_NOHIDESEL));
  // The bounds are relative to the line and may lie before its start or past its end. With no
  // selection to show both are 0, so no piece counts as selected.
  int selFrom = showSelection ? SelMin() - l.start : 0, selTo = showSelection ? SelMax() - l.start : 0;
  // The line break of a selected line shows as a sliver of selection after the text.
  if (showSelection && SelMin() <= l.start + l.length && SelMax() > l.start + l.length && l.next > l.start + l.length) {
    RECT sliver{x0 + xs[l.length], y, x0 + xs[l.length] + m_charWidth / 2 + 1, y + m_lineHeight};
    ::FillRect(dc, &sliver, ::GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  int pos = 0;
  while (pos < l.length) {
    // A piece of one format and one selection state; tabs draw nothing.
    int at = l.start + pos;
    StyleRuns::Span span = m_runs.SpanAt(at);
    StyleFormat format = span.format;
    bool selected = pos >= selFrom && pos < selTo;
    // A piece ends where the format run, the line or the selection state ends. In a line of 8
    // bytes with one format and bytes 2 to 5 selected, the pieces are 0 to 2, 2 to 5 and 5 to 8.
    int end = std::min(l.length, span.end - l.start);
    if (selected) end = std::min(end, selTo);
    else if (selFrom > pos) end = std::min(end, selFrom);
    // Moves on by at least one byte, so the loop always ends.
    end = std::max(end, pos + 1);
    if (selected) {
      RECT r{x0 + xs[pos], y, x0 + xs[end], y + m_lineHeight};
      ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    COLORREF color = !enabled ? ::GetSysColor(COLOR_GRAYTEXT)
                     : selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                     : format.autoColor ? ::GetSysColor(COLOR_WINDOWTEXT)
                                        : format.color;
    ::SelectObject(dc, FontFor(format));
    ::SetTextColor(dc, color);
    // Text between tabs is drawn at its measured x, so the drawing matches PosOf and HitTest. The
    // highlight above already covers the tabs' width.
    for (int k = pos; k < end;) {
      int stop = k;
      while (stop < end && m_text[l.start + stop] != '\t') ++stop;
      if (stop > k) ::TextOut(dc, x0 + xs[k], y, m_text.data() + l.start + k, stop - k);
      k = stop + 1;
    }
    if (format.strikeout) {
      // One pixel high at half the line height, in the same color as the text, so it stays visible
      // on selected text; it also crosses tabs.
      RECT strike{x0 + xs[pos], y + m_lineHeight / 2, x0 + xs[end], y + m_lineHeight / 2 + 1};
      FillColor(dc, strike, color);
    }
    pos = end;
  }
}

}  // namespace orvex::controls
