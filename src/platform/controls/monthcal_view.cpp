// The month calendar's view: where the title, the weeks and the today line lie, hit testing and
// painting.
#include <algorithm>
#include <cstdio>

#include "monthcal_private.h"

namespace orvex::controls {

namespace {

// The empty border inside the calendar block; MinimumRect adds it on both sides and LayoutFor
// insets the title by it, so the two have to use the same value.
constexpr int kPad = 4;

std::string Number(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "%d", n);
  return buffer;
}

// Draws with whatever font is selected and relies on Paint having set the background mode to
// transparent. The rectangle is taken by value because DrawText wants a pointer it may write
// through.
void DrawCentered(HDC dc, const std::string& text, RECT r, COLORREF color) {
  ::SetTextColor(dc, color);
  ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

void Frame(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FrameRect(dc, &r, brush);
  ::DeleteObject(brush);
}

// ISO 8601 week of the week holding `day` (found through its Thursday).
int IsoWeek(std::int64_t day) {
  SYSTEMTIME st = dates::FromDayNumber(day, SYSTEMTIME{});
  // Renumbers the weekday so that Monday is 0 and Sunday is 6, which puts the week's Thursday at
  // +3 from its Monday. Sunday 3 January 2021 gives 6, so the Thursday is 31 December 2020.
  int mondayBased = (st.wDayOfWeek + 6) % 7;
  std::int64_t thursday = day - mondayBased + 3;
  SYSTEMTIME t = dates::FromDayNumber(thursday, SYSTEMTIME{});
  // Counts from the Thursday's year, not the day's own. For 31 December 2020 the difference is 365
  // days, and 365 / 7 + 1 makes it week 53.
  std::int64_t jan1 = dates::DayNumber(dates::MakeDate(t.wYear, 1, 1));
  return static_cast<int>((thursday - jan1) / 7 + 1);
}

}  // namespace

// Returns a bold twin of the current font, cached with the font it was made from. When Font()
// returns another handle the old twin is deleted, so callers must neither delete the result nor
// keep it across a font change.
HFONT MonthCalControl::BoldFont() const {
  HFONT font = Font();
  if (m_bold && m_boldFrom == font) return m_bold;
  if (m_bold) ::DeleteObject(m_bold);
  LOGFONT lf{};
  ::GetObject(font, sizeof(lf), &lf);
  lf.lfWeight = FW_BOLD;
  m_bold = ::CreateFontIndirect(&lf);
  m_boldFrom = font;
  return m_bold;
}

RECT MonthCalControl::MinimumRect() const {
  HFONT font = Font();
  int lh = LineHeightOf(font);
  int cellW = TextWidth(font, "88");
  // One width serves every column, so it has to hold a two-digit number as well as the widest
  // weekday header.
  for (int d = 0; d < 7; ++d) cellW = std::max(cellW, TextWidth(font, dates::DayHeader(d)));
  cellW += 8;
  int cellH = lh + 3;
  DWORD style = StyleOf(m_hwnd);
  int weekW = (style & MCS_WEEKNUMBERS) ? cellW : 0;
  int titleH = lh + 8;
  int titleNeed = 0;
  // Measures all twelve months with a fixed four-digit year, so the minimum width does not depend
  // on the month being shown.
  for (int m = 1; m <= 12; ++m) titleNeed = std::max(titleNeed, TextWidth(BoldFont(), dates::MonthTitle(8888, m)));
  // Leaves room on both sides for the arrow buttons, which are titleH - 4 wide and set in by 2.
  titleNeed += 2 * (titleH + 8);
  int todayH = (style & MCS_NOTODAY) ? 0 : lh + 6;
  int width = std::max(weekW + 7 * cellW, titleNeed) + 2 * kPad;
  int height = kPad + titleH + 2 + cellH + 2 + 6 * cellH + 2 + todayH + kPad;
  return RECT{0, 0, width, height};
}

// Works out every rectangle afresh from the font, style and client size. Painting and hit testing
// both start here, which keeps a click in step with what is drawn.
MonthCalControl::Layout MonthCalControl::LayoutFor() const {
  Layout l;
  HFONT font = Font();
  int lh = LineHeightOf(font);
  RECT min = MinimumRect();
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  // Centres the block across the window: a client 300 wide and a block of 200 give 50. In a
  // narrower window the offset stops at 0 and the right side is cut off.
  int x0 = std::max(0, (client.right - min.right) / 2);
  l.block = RECT{x0, 0, x0 + min.right, min.bottom};
  l.cellW = TextWidth(font, "88");
  for (int d = 0; d < 7; ++d) l.cellW = std::max(l.cellW, TextWidth(font, dates::DayHeader(d)));
  l.cellW += 8;
  l.cellH = lh + 3;
  DWORD style = StyleOf(m_hwnd);
  l.weekW = (style & MCS_WEEKNUMBERS) ? l.cellW : 0;
  int titleH = lh + 8;
  l.title = RECT{l.block.left + kPad, kPad, l.block.right - kPad, kPad + titleH};
  int button = titleH - 4;
  l.prev = RECT{l.title.left + 2, l.title.top + 2, l.title.left + 2 + button, l.title.bottom - 2};
  l.next = RECT{l.title.right - 2 - button, l.title.top + 2, l.title.right - 2, l.title.bottom - 2};
  // The title reads "March 2024" or "2024년 3월"; each part is a target of its own.
  HFONT bold = BoldFont();
  std::string month = dates::MonthPart(m_shownMonth), year = dates::YearPart(m_shownYear);
  int mw = TextWidth(bold, month), yw = TextWidth(bold, year), space = TextWidth(bold, " ");
  // Centres month, space and year as one text, measured in the bold font that PaintTitle draws
  // with. The order of the two parts only decides which rectangle becomes monthText and which
  // yearText.
  int x = (l.title.left + l.title.right - (mw + space + yw)) / 2;
  bool yearFirst = CalendarIsKorean();
  int firstW = yearFirst ? yw : mw;
  RECT first{x, l.title.top, x + firstW, l.title.bottom};
  RECT second{x + firstW + space, l.title.top, x + firstW + space + (yearFirst ? mw : yw), l.title.bottom};
  l.monthText = yearFirst ? second : first;
  l.yearText = yearFirst ? first : second;
  int gridW = l.weekW + 7 * l.cellW;
  // When the title needs more width than seven columns do, the grid is narrower than the block and
  // is centred in it.
  int gridLeft = l.block.left + (min.right - gridW) / 2;
  l.header = RECT{gridLeft, l.title.bottom + 2, gridLeft + gridW, l.title.bottom + 2 + l.cellH};
  l.days = RECT{gridLeft, l.header.bottom + 2, gridLeft + gridW, l.header.bottom + 2 + 6 * l.cellH};
  if (!(style & MCS_NOTODAY)) l.today = RECT{gridLeft, l.days.bottom + 2, gridLeft + gridW, l.days.bottom + 2 + lh + 6};
  return l;
}

// The first day of the six weeks: at least one day of the month before always shows.
SYSTEMTIME MonthCalControl::FirstShownDay() const {
  int dow = dates::DayOfWeek(m_shownYear, m_shownMonth, 1);
  // Counts the days from the start of the week to the 1st; the + 7 keeps the remainder from going
  // negative. A 1st on weekday 0 in a week starting on 1 gives (0 - 1 + 7) % 7 = 6.
  int lead = (dow - FirstDaySunday() + 7) % 7;
  // A month that starts on the first weekday gets a whole row of earlier days. Even then 7 + 31 =
  // 38 cells fit in the 42.
  if (lead == 0) lead = 7;
  std::int64_t first = dates::DayNumber(dates::MakeDate(m_shownYear, m_shownMonth, 1)) - lead;
  return dates::FromDayNumber(first, SYSTEMTIME{});
}

// Cells are numbered row by row from 0 to 41, so index 9 is the third column of the second row.
// The week number column is not part of the numbering.
RECT MonthCalControl::CellRect(const Layout& l, int index) const {
  int x = l.days.left + l.weekW + (index % 7) * l.cellW, y = l.days.top + (index / 7) * l.cellH;
  return RECT{x, y, x + l.cellW, y + l.cellH};
}

// The order of the tests matters: the arrows and the two texts lie inside the title, and
// everything lies inside the block, so the smaller targets come first. `day` is written only for a
// hit on a date cell and may be null.
UINT MonthCalControl::HitTest(POINT pt, SYSTEMTIME* day) const {
  Layout l = LayoutFor();
  if (::PtInRect(&l.prev, pt)) return MCHT_TITLEBTNPREV;
  if (::PtInRect(&l.next, pt)) return MCHT_TITLEBTNNEXT;
  if (::PtInRect(&l.monthText, pt)) return MCHT_TITLEMONTH;
  if (::PtInRect(&l.yearText, pt)) return MCHT_TITLEYEAR;
  if (::PtInRect(&l.title, pt)) return MCHT_TITLEBK;
  if (::PtInRect(&l.header, pt)) return pt.x < l.header.left + l.weekW ? MCHT_CALENDARBK : MCHT_CALENDARDAY;
  if (::PtInRect(&l.days, pt)) {
    if (pt.x < l.days.left + l.weekW) return MCHT_CALENDARWEEKNUM;
    // The inverse of CellRect. PtInRect leaves out the right and bottom edges, so the index cannot
    // pass 41. With cells of 20 by 19 and no week numbers, a point 45 across and 40 down gives 2 *
    // 7 + 2 = 16.
    int index = (pt.y - l.days.top) / l.cellH * 7 + (pt.x - l.days.left - l.weekW) / l.cellW;
    SYSTEMTIME first = FirstShownDay();
    SYSTEMTIME hit = dates::FromDayNumber(dates::DayNumber(first) + index, first);
    if (day) *day = hit;
    // Counting in months makes the comparison work across a new year: December 2023 is 24288 and
    // January 2024 is 24289, so the former counts as earlier.
    int order = (hit.wYear * 12 + hit.wMonth) - (m_shownYear * 12 + m_shownMonth);
    return order < 0 ? MCHT_CALENDARDATEPREV : order > 0 ? MCHT_CALENDARDATENEXT : MCHT_CALENDARDATE;
  }
  if (::PtInRect(&l.today, pt)) return MCHT_TODAYLINK;
  if (::PtInRect(&l.block, pt)) return MCHT_CALENDARBK;
  return MCHT_NOWHERE;
}

void MonthCalControl::Paint(HDC dc) {
  // Until a date has been set, today is read again at each paint. This has to come before
  // PaintDays and PaintToday, which both use m_today.
  if (!m_todaySet) m_today = dates::Today();
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  Fill(dc, client, m_colors[MCSC_BACKGROUND]);
  Layout l = LayoutFor();
  Fill(dc, l.block, m_colors[MCSC_MONTHBK]);
  // The normal font stays selected for PaintDays; the title and today painters select the bold one
  // and put this one back.
  HGDIOBJ oldFont = ::SelectObject(dc, Font());
  ::SetBkMode(dc, TRANSPARENT);
  PaintTitle(dc, l, BoldFont());
  PaintDays(dc, l);
  PaintToday(dc, l, BoldFont());
  ::SelectObject(dc, oldFont);
}

void MonthCalControl::PaintTitle(HDC dc, const Layout& l, HFONT bold) {
  Fill(dc, l.title, m_colors[MCSC_TITLEBK]);
  HGDIOBJ old = ::SelectObject(dc, bold);
  DrawCentered(dc, dates::MonthPart(m_shownMonth), l.monthText, m_colors[MCSC_TITLETEXT]);
  DrawCentered(dc, dates::YearPart(m_shownYear), l.yearText, m_colors[MCSC_TITLETEXT]);
  ::SelectObject(dc, old);
  // The arrows: triangles of the title text colour.
  HBRUSH brush = ::CreateSolidBrush(m_colors[MCSC_TITLETEXT]);
  HPEN pen = ::CreatePen(PS_SOLID, 1, m_colors[MCSC_TITLETEXT]);
  // The previous brush and pen are kept so that they can be selected again before the new ones are
  // deleted; GDI objects must not be deleted while selected in a DC.
  HGDIOBJ oldBrush = ::SelectObject(dc, brush), oldPen = ::SelectObject(dc, pen);
  for (bool left : {true, false}) {
    const RECT& r = left ? l.prev : l.next;
    // The arrow scales with its button but never shrinks below 2. For a button 20 high, half is 5,
    // and the left arrow has its tip at cx - 3 and its base at cx + 2.
    int cy = (r.top + r.bottom) / 2, half = std::max(2, (r.bottom - r.top) / 4);
    int cx = (r.left + r.right) / 2;
    POINT tip{left ? cx - half / 2 - 1 : cx + half / 2 + 1, cy};
    int base = left ? tip.x + half : tip.x - half;
    POINT pts[3] = {tip, {base, cy - half}, {base, cy + half}};
    ::Polygon(dc, pts, 3);
  }
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(brush);
  ::DeleteObject(pen);
}

void MonthCalControl::PaintDays(HDC dc, const Layout& l) {
  for (int col = 0; col < 7; ++col) {
    RECT r{l.header.left + l.weekW + col * l.cellW, l.header.top, 0, l.header.bottom};
    r.right = r.left + l.cellW;
    DrawCentered(dc, dates::DayHeader((FirstDaySunday() + col) % 7), r, m_colors[MCSC_TITLEBK]);
  }
  // This line lies in the two-pixel gap that LayoutFor leaves between the header and the days.
  RECT rule{l.header.left + l.weekW, l.header.bottom, l.header.right, l.header.bottom + 1};
  Fill(dc, rule, m_colors[MCSC_TRAILINGTEXT]);
  if (l.weekW) {
    // The bar takes the last pixel of the week number column, which is why the number's rectangle
    // below ends one pixel short.
    RECT bar{l.days.left + l.weekW - 1, l.days.top, l.days.left + l.weekW, l.days.bottom};
    Fill(dc, bar, m_colors[MCSC_TRAILINGTEXT]);
  }
  SYSTEMTIME first = FirstShownDay();
  std::int64_t firstDay = dates::DayNumber(first);
  for (int i = 0; i < 42; ++i) {
    SYSTEMTIME day = dates::FromDayNumber(firstDay + i, first);
    RECT cell = CellRect(l, i);
    if (l.weekW && i % 7 == 0) {
      RECT wr{l.days.left, cell.top, l.days.left + l.weekW - 1, cell.bottom};
      DrawCentered(dc, Number(IsoWeek(firstDay + i)), wr, m_colors[MCSC_TITLEBK]);
    }
    // Comparing the month alone is enough, since 42 consecutive days cannot reach the same month
    // of another year.
    bool shown = day.wMonth == m_shownMonth;
    // A selected date that shows only as a leading or trailing day of a neighbouring month is not
    // marked.
    bool selected = shown && dates::CompareDates(day, m_sel) == 0;
    COLORREF color = shown && InRange(day) ? m_colors[MCSC_TEXT] : m_colors[MCSC_TRAILINGTEXT];
    if (selected) {
      RECT mark = cell;
      ::InflateRect(&mark, -1, 0);
      Fill(dc, mark, m_colors[MCSC_TITLEBK]);
      color = m_colors[MCSC_TITLETEXT];
    }
    // Drawn after the selection's fill, which would otherwise cover the frame. Unlike the
    // selection, today is also marked among the neighbouring month's days.
    if (!(StyleOf(m_hwnd) & MCS_NOTODAYCIRCLE) && dates::CompareDates(day, m_today) == 0) {
      RECT mark = cell;
      ::InflateRect(&mark, -1, 0);
      Frame(dc, mark, RGB(255, 0, 0));
    }
    DrawCentered(dc, Number(day.wDay), cell, color);
    if (selected && m_focused) {
      RECT focus = cell;
      ::InflateRect(&focus, -2, -1);
      ::DrawFocusRect(dc, &focus);
    }
  }
}

void MonthCalControl::PaintToday(HDC dc, const Layout& l, HFONT bold) {
  if (StyleOf(m_hwnd) & MCS_NOTODAY) return;
  RECT r = l.today;
  int box = l.cellW * 2 / 3;
  if (!(StyleOf(m_hwnd) & MCS_NOTODAYCIRCLE)) {
    RECT mark{r.left + 4, r.top + 3, r.left + 4 + box, r.bottom - 3};
    Frame(dc, mark, RGB(255, 0, 0));
  }
  // The text starts at the same place with or without the frame. With cells 24 wide the box is 16,
  // the frame ends at +20 and the label begins at +26.
  r.left += box + 10;
  HGDIOBJ old = ::SelectObject(dc, bold);
  ::SetTextColor(dc, m_colors[MCSC_TEXT]);
  std::string label = dates::TodayLabel(m_today);
  ::DrawText(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, old);
}

}  // namespace orvex::controls
