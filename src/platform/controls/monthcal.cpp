// The month calendar: its messages, keys and mouse, and the notifications it sends.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "monthcal_private.h"
#include "platform/menu.h"

namespace orvex::controls {

namespace {

// The default look: the classic window and caption colours.
void DefaultColors(COLORREF* colors) {
  // Each of the six entries must be written here, because m_colors has no initializer of its own.
  // The system colours are read once, when the control is constructed; after that only
  // MCM_SETCOLOR changes an entry.
  colors[MCSC_BACKGROUND] = ::GetSysColor(COLOR_WINDOW);
  colors[MCSC_TEXT] = ::GetSysColor(COLOR_WINDOWTEXT);
  colors[MCSC_TITLEBK] = ::GetSysColor(COLOR_ACTIVECAPTION);
  colors[MCSC_TITLETEXT] = ::GetSysColor(COLOR_CAPTIONTEXT);
  colors[MCSC_MONTHBK] = ::GetSysColor(COLOR_WINDOW);
  colors[MCSC_TRAILINGTEXT] = ::GetSysColor(COLOR_GRAYTEXT);
}

}  // namespace

// The calendar starts on today's date. ShowMonthOf sets up a rule kept by the code that moves the
// selection: the shown month is the month of m_sel, so scrolling and the title menus can count
// from m_sel.
MonthCalControl::MonthCalControl(HWND hwnd, const CREATESTRUCT*) : m_hwnd(hwnd) {
  DefaultColors(m_colors);
  m_today = dates::Today();
  m_sel = m_today;
  ShowMonthOf(m_sel);
}

MonthCalControl::~MonthCalControl() {
  // Only the bold face belongs to the control. m_font arrived through WM_SETFONT and stays the
  // property of its sender, so it is not deleted.
  if (m_bold) ::DeleteObject(m_bold);
}

bool MonthCalControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Built on the first call and shared by all calendars, which works because the entries are
  // member pointers and hold no instance state. WM_LBUTTONDBLCLK goes to the press handler so that
  // the second of two quick clicks on an arrow still scrolls. The multiple-selection and day-state
  // messages answer FALSE, in keeping with a maximum selection of one day.
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_PAINT, &MonthCalControl::OnPaint},
      {WM_PRINTCLIENT, &MonthCalControl::OnPaint},
      {WM_ERASEBKGND, &MonthCalControl::OnEraseBkgnd},
      {WM_SETFONT, &MonthCalControl::OnSetFont},
      {WM_GETFONT, &MonthCalControl::OnGetFont},
      {WM_SIZE, &MonthCalControl::OnRepaint},
      {WM_SETFOCUS, &MonthCalControl::OnFocus},
      {WM_KILLFOCUS, &MonthCalControl::OnFocus},
      {WM_GETDLGCODE, &MonthCalControl::OnGetDlgCode},
      {WM_KEYDOWN, &MonthCalControl::OnKeyDown},
      {WM_LBUTTONDOWN, &MonthCalControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &MonthCalControl::OnLButtonDown},
      {WM_MOUSEMOVE, &MonthCalControl::OnMouseMove},
      {WM_LBUTTONUP, &MonthCalControl::OnLButtonUp},
      {WM_CAPTURECHANGED, &MonthCalControl::OnCaptureChanged},
      {WM_STYLECHANGED, &MonthCalControl::OnRepaint},
      {MCM_GETCURSEL, &MonthCalControl::OnGetCurSel},
      {MCM_SETCURSEL, &MonthCalControl::OnSetCurSel},
      {MCM_GETMAXSELCOUNT, &MonthCalControl::OnGetMaxSelCount},
      {MCM_SETMAXSELCOUNT, &MonthCalControl::OnUnsupported},
      {MCM_GETSELRANGE, &MonthCalControl::OnUnsupported},
      {MCM_SETSELRANGE, &MonthCalControl::OnUnsupported},
      {MCM_SETDAYSTATE, &MonthCalControl::OnUnsupported},
      {MCM_GETMONTHRANGE, &MonthCalControl::OnGetMonthRange},
      {MCM_GETMINREQRECT, &MonthCalControl::OnGetMinReqRect},
      {MCM_SETCOLOR, &MonthCalControl::OnSetColor},
      {MCM_GETCOLOR, &MonthCalControl::OnGetColor},
      {MCM_SETTODAY, &MonthCalControl::OnSetToday},
      {MCM_GETTODAY, &MonthCalControl::OnGetToday},
      {MCM_HITTEST, &MonthCalControl::OnHitTest},
      {MCM_SETFIRSTDAYOFWEEK, &MonthCalControl::OnSetFirstDay},
      {MCM_GETFIRSTDAYOFWEEK, &MonthCalControl::OnGetFirstDay},
      {MCM_GETRANGE, &MonthCalControl::OnGetRange},
      {MCM_SETRANGE, &MonthCalControl::OnSetRange},
      {MCM_GETMONTHDELTA, &MonthCalControl::OnGetMonthDelta},
      {MCM_SETMONTHDELTA, &MonthCalControl::OnSetMonthDelta},
      {MCM_GETMAXTODAYWIDTH, &MonthCalControl::OnGetMaxTodayWidth},
      {kCalendarDropMode, &MonthCalControl::OnDropMode},
  };
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// ---- Selection and notifications -----------------------------------------------------------

bool MonthCalControl::InRange(const SYSTEMTIME& day) const {
  // Both limits are inclusive and a limit counts only while its flag is set. CompareDates ignores
  // the time of day.
  if ((m_range.flags & GDTR_MIN) && dates::CompareDates(day, m_range.min) < 0) return false;
  if ((m_range.flags & GDTR_MAX) && dates::CompareDates(day, m_range.max) > 0) return false;
  return true;
}

// A day beyond a limit becomes that limit, rebuilt through MakeDate so that it has no time of day
// and a correct weekday. The two tests cannot pull against each other, since DateRange::Take
// refuses a minimum later than the maximum.
SYSTEMTIME MonthCalControl::Clamped(SYSTEMTIME day) const {
  if ((m_range.flags & GDTR_MIN) && dates::CompareDates(day, m_range.min) < 0) day = dates::MakeDate(m_range.min.wYear, m_range.min.wMonth, m_range.min.wDay);
  if ((m_range.flags & GDTR_MAX) && dates::CompareDates(day, m_range.max) > 0) day = dates::MakeDate(m_range.max.wYear, m_range.max.wMonth, m_range.max.wDay);
  return day;
}

void MonthCalControl::ShowMonthOf(const SYSTEMTIME& day) {
  m_shownYear = day.wYear;
  m_shownMonth = day.wMonth;
}

// A dropped calendar reports to the picker that dropped it, whatever its parent window is.
HWND MonthCalControl::NotifyTarget() const {
  if (m_dropped && m_dropOwner) return m_dropOwner;
  return ::GetParent(m_hwnd);
}

// SendMessage returns only after the receiver has handled the notification, and the receiver may
// destroy this control meanwhile. Callers that go on to use the control afterwards must test
// m_dead first.
void MonthCalControl::Notify(UINT code) {
  HWND to = NotifyTarget();
  if (!to) return;
  NMSELCHANGE nm{};
  nm.nmhdr.hwndFrom = m_hwnd;
  nm.nmhdr.idFrom = static_cast<UINT_PTR>(ControlId(m_hwnd));
  nm.nmhdr.code = code;
  nm.stSelStart = nm.stSelEnd = m_sel;
  ::SendMessage(to, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Expects any candidate day: an invalid one is refused and one beyond the range is moved to the
// nearest limit. A day equal to m_sel sends nothing, so holding an arrow key at a limit does not
// repeat MCN_SELCHANGE. m_sel is stored before Notify, because the notification carries it and the
// receiver may ask for it.
bool MonthCalControl::SelectByUser(SYSTEMTIME day) {
  if (!dates::IsValidDate(day)) return false;
  day = Clamped(dates::Normalized(day));
  ShowMonthOf(day);
  Redraw();
  if (dates::CompareDates(day, m_sel) == 0) return false;
  m_sel = day;
  Notify(MCN_SELCHANGE);
  return true;
}

// Months scroll by moving the selection, so a scroll also notifies. With a maximum of 2024-03-10
// and 2024-03-05 selected, one month forward gives April 5, which SelectByUser clamps to March 10.
// When the year would leave the supported span, nothing moves.
void MonthCalControl::ScrollMonths(int months) {
  SYSTEMTIME day = m_sel;
  if (!dates::AddMonths(day, months)) return;
  SelectByUser(day);
}

// A menu of the months, or of the years around the shown one, from a press on the title.
void MonthCalControl::PickFromMenu(bool years) {
  HMENU menu = ::CreatePopupMenu();
  // The item identifiers are the month or year values themselves, all above zero, which leaves 0
  // free to mean that the menu was dismissed. For 2024 the years run from 2019 to 2029; for 9998
  // they stop at 9999.
  int first = years ? std::max(dates::kMinYear, m_sel.wYear - 5) : 1;
  int last = years ? std::min(dates::kMaxYear, m_sel.wYear + 5) : 12;
  for (int v = first; v <= last; ++v) {
    std::string text = years ? dates::YearPart(v) : dates::MonthName(v, false);
    UINT flags = MF_STRING | ((years ? v == m_sel.wYear : v == m_sel.wMonth) ? MF_CHECKED : 0);
    ::AppendMenu(menu, flags, static_cast<UINT_PTR>(v), text.c_str());
  }
  Layout layout = LayoutFor();
  RECT anchor = years ? layout.yearText : layout.monthText;
  POINT pt{anchor.left, anchor.bottom};
  ::ClientToScreen(m_hwnd, &pt);
  // The menu takes the mouse capture while it is open. A dropped calendar needs it back, or it
  // would no longer see presses outside its window.
  bool captured = ::GetCapture() == m_hwnd;
  int chosen = static_cast<int>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, pt.x, pt.y, 0, m_hwnd, nullptr));
  ::DestroyMenu(menu);
  // The menu runs its own message loop, in which the control can be destroyed, so no member may be
  // used before this test.
  if (m_dead) return;
  if (captured && m_dropped) ::SetCapture(m_hwnd);
  if (chosen <= 0) return;
  // A year choice becomes whole years of months: 2026 chosen from 2024 gives 24, which keeps the
  // month and lets AddMonths shorten a February 29.
  int months = years ? (chosen - m_sel.wYear) * 12 : chosen - m_sel.wMonth;
  ScrollMonths(months);
}

// ---- Messages ------------------------------------------------------------------------------

LRESULT MonthCalControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

LRESULT MonthCalControl::OnFocus(WPARAM, LPARAM) {
  // Gaining and losing the focus share this handler, so the state is read from GetFocus instead of
  // the message.
  m_focused = ::GetFocus() == m_hwnd;
  Redraw();
  return 0;
}

LRESULT MonthCalControl::OnKeyDown(WPARAM wParam, LPARAM) {
  bool ctrl = KeyIsDown(VK_CONTROL);
  // Stepping by day number crosses month and year ends without special cases: one day before
  // 2024-03-01 is 2024-02-29. A step past year 9999 or before 1601 yields a date that SelectByUser
  // refuses.
  auto byDays = [this](int days) { SelectByUser(dates::FromDayNumber(dates::DayNumber(m_sel) + days, m_sel)); };
  switch (wParam) {
    case VK_LEFT: byDays(-1); break;
    case VK_RIGHT: byDays(1); break;
    case VK_UP: byDays(-7); break;
    case VK_DOWN: byDays(7); break;
    case VK_PRIOR: ScrollMonths(ctrl ? -12 : -1); break;
    case VK_NEXT: ScrollMonths(ctrl ? 12 : 1); break;
    case VK_HOME: SelectByUser(dates::MakeDate(m_sel.wYear, m_sel.wMonth, 1)); break;
    case VK_END:
      SelectByUser(dates::MakeDate(m_sel.wYear, m_sel.wMonth, orvex::DaysInMonth(m_sel.wYear, m_sel.wMonth)));
      break;
    case VK_RETURN:
    case VK_SPACE: Notify(MCN_SELECT); break;
  }
  return 0;
}

LRESULT MonthCalControl::OnLButtonDown(WPARAM, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // While dropped, the calendar holds the capture and so receives presses anywhere. One outside
  // the client area is passed to the picker in screen coordinates, since client coordinates of
  // this window mean nothing there. The focus is moved only when the calendar is not dropped.
  if (m_dropped) {
    RECT client;
    ::GetClientRect(m_hwnd, &client);
    if (!::PtInRect(&client, pt)) {
      POINT screen = pt;
      ::ClientToScreen(m_hwnd, &screen);
      ::SendMessage(m_dropOwner, kCalendarOutside, 0, MAKELPARAM(screen.x, screen.y));
      return 0;
    }
  } else if (::GetFocus() != m_hwnd) {
    ::SetFocus(m_hwnd);
    if (m_dead) return 0;
  }
  SYSTEMTIME day{};
  UINT hit = HitTest(pt, &day);
  switch (hit) {
    case MCHT_TITLEBTNPREV: ScrollMonths(-static_cast<int>(OnGetMonthDelta(0, 0))); return 0;
    case MCHT_TITLEBTNNEXT: ScrollMonths(static_cast<int>(OnGetMonthDelta(0, 0))); return 0;
    case MCHT_TITLEMONTH: PickFromMenu(false); return 0;
    case MCHT_TITLEYEAR: PickFromMenu(true); return 0;
    case MCHT_TODAYLINK:
      // MCN_SELECT follows even when today was already selected and no MCN_SELCHANGE went out, so
      // the click still counts as a choice.
      SelectByUser(m_today);
      if (!m_dead) Notify(MCN_SELECT);
      return 0;
    case MCHT_CALENDARDATE:
    case MCHT_CALENDARDATEPREV:
    case MCHT_CALENDARDATENEXT:
      // A press on a day beyond the range is ignored. Without this test SelectByUser would clamp
      // it and jump to a limit the user did not click.
      if (!InRange(day)) return 0;
      SelectByUser(day);
      if (m_dead) return 0;
      m_tracking = true;
      // A day of the month before or after brings its month in; the days under the pointer
      // have moved, so dragging does not select them.
      m_dragSelects = hit == MCHT_CALENDARDATE;
      // A dropped calendar already took the capture in OnDropMode; on its own it needs it now to
      // see the button released outside the window.
      if (!m_dropped) ::SetCapture(m_hwnd);
      return 0;
  }
  return 0;
}

LRESULT MonthCalControl::OnMouseMove(WPARAM wParam, LPARAM lParam) {
  if (!m_tracking || !m_dragSelects || !(wParam & MK_LBUTTON)) return 0;
  SYSTEMTIME day{};
  // Dragging stays within the shown month, so the days under the pointer do not move away.
  if (HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &day) == MCHT_CALENDARDATE && InRange(day))
    SelectByUser(day);
  return 0;
}

LRESULT MonthCalControl::OnLButtonUp(WPARAM, LPARAM lParam) {
  // Only a release that ends a press on a day counts, so releasing after an arrow or title click
  // chooses nothing.
  if (!m_tracking) return 0;
  // Cleared before ReleaseCapture, which itself sends WM_CAPTURECHANGED. The MCN_SELECT below
  // carries m_sel, not the day under the pointer, and a release over the title ends the drag
  // without it.
  m_tracking = false;
  if (!m_dropped && ::GetCapture() == m_hwnd) ::ReleaseCapture();
  SYSTEMTIME day{};
  UINT hit = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &day);
  if ((hit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && InRange(day)) Notify(MCN_SELECT);
  return 0;
}

LRESULT MonthCalControl::OnCaptureChanged(WPARAM, LPARAM) {
  // On its own the calendar holds the capture for a drag, so losing it ends the drag. In drop mode
  // the capture spans the whole time the calendar is open.
  if (!m_dropped) m_tracking = false;
  return 0;
}

LRESULT MonthCalControl::OnGetCurSel(WPARAM, LPARAM lParam) {
  auto* out = Arg<SYSTEMTIME>(lParam);
  if (!out) return FALSE;
  *out = m_sel;
  return TRUE;
}

// A date outside the range is refused here, not clamped as for the keys. MakeDate drops the
// caller's time of day and works out the weekday anew, and no notification is sent.
LRESULT MonthCalControl::OnSetCurSel(WPARAM, LPARAM lParam) {
  auto* in = Arg<SYSTEMTIME>(lParam);
  if (!in || !dates::IsValidDate(*in) || !InRange(*in)) return FALSE;
  m_sel = dates::MakeDate(in->wYear, in->wMonth, in->wDay);
  ShowMonthOf(m_sel);
  Redraw();
  return TRUE;
}

LRESULT MonthCalControl::OnGetToday(WPARAM, LPARAM lParam) {
  auto* out = Arg<SYSTEMTIME>(lParam);
  if (!out) return FALSE;
  // Unless a program fixed the date, the clock is read again, so a calendar left open past
  // midnight answers correctly. Storing it in m_today makes the today link select the new date as
  // well.
  if (!m_todaySet) m_today = dates::Today();
  *out = m_today;
  return TRUE;
}

LRESULT MonthCalControl::OnSetToday(WPARAM, LPARAM lParam) {
  auto* in = Arg<SYSTEMTIME>(lParam);
  // A null pointer or an invalid date hands today back to the system clock.
  m_todaySet = in && dates::IsValidDate(*in);
  m_today = m_todaySet ? dates::MakeDate(in->wYear, in->wMonth, in->wDay) : dates::Today();
  Redraw();
  return 0;
}

LRESULT MonthCalControl::OnGetRange(WPARAM, LPARAM lParam) { return m_range.Answer(Arg<SYSTEMTIME>(lParam)); }

LRESULT MonthCalControl::OnSetRange(WPARAM wParam, LPARAM lParam) {
  // A refused range leaves both the old limits and the selection as they were.
  if (!m_range.Take(wParam, Arg<const SYSTEMTIME>(lParam), false)) return FALSE;
  // The selection moves inside the new limits without a notification, as a program set it.
  m_sel = Clamped(m_sel);
  ShowMonthOf(m_sel);
  Redraw();
  return TRUE;
}

LRESULT MonthCalControl::OnGetColor(WPARAM wParam, LPARAM) {
  return wParam < std::size(m_colors) ? static_cast<LRESULT>(m_colors[wParam]) : static_cast<LRESULT>(CLR_INVALID);
}

LRESULT MonthCalControl::OnSetColor(WPARAM wParam, LPARAM lParam) {
  // wParam is unsigned, so this one comparison also stops a negative index.
  if (wParam >= std::size(m_colors)) return static_cast<LRESULT>(CLR_INVALID);
  COLORREF old = m_colors[wParam];
  m_colors[wParam] = static_cast<COLORREF>(lParam);
  Redraw();
  return static_cast<LRESULT>(old);
}

LRESULT MonthCalControl::OnGetFirstDay(WPARAM, LPARAM) { return MAKELONG(m_firstDay, m_firstDaySet ? 1 : 0); }

LRESULT MonthCalControl::OnSetFirstDay(WPARAM, LPARAM lParam) {
  LRESULT old = OnGetFirstDay(0, 0);
  int day = static_cast<int>(lParam);
  // Days count from 0 for Monday. Sunday, 6, is the default and leaves the flag clear, as does any
  // value outside 0 to 6, which falls back to Sunday.
  m_firstDaySet = day >= 0 && day < 6;
  m_firstDay = (day >= 0 && day <= 6) ? day : 6;
  Redraw();
  return old;
}

LRESULT MonthCalControl::OnSetMonthDelta(WPARAM wParam, LPARAM) {
  LRESULT old = OnGetMonthDelta(0, 0);
  // Zero restores the default step, which OnGetMonthDelta reports as 1; a negative value ends up
  // there too.
  m_monthDelta = std::clamp(static_cast<int>(wParam), 0, 12 * 100);
  return old;
}

LRESULT MonthCalControl::OnGetMinReqRect(WPARAM, LPARAM lParam) {
  auto* out = Arg<RECT>(lParam);
  if (!out) return FALSE;
  *out = MinimumRect();
  return TRUE;
}

LRESULT MonthCalControl::OnHitTest(WPARAM, LPARAM lParam) {
  auto* info = Arg<MCHITTESTINFO>(lParam);
  // The size is checked before any field is written, so a caller with a smaller structure is not
  // overrun.
  if (!info || info->cbSize < sizeof(MCHITTESTINFO)) return -1;
  SYSTEMTIME day{};
  info->uHit = HitTest(info->pt, &day);
  if ((info->uHit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE) info->st = day;
  return info->uHit;
}

LRESULT MonthCalControl::OnGetMonthRange(WPARAM wParam, LPARAM lParam) {
  auto* out = Arg<SYSTEMTIME>(lParam);
  SYSTEMTIME first = dates::MakeDate(m_shownYear, m_shownMonth, 1);
  SYSTEMTIME last = dates::MakeDate(m_shownYear, m_shownMonth, orvex::DaysInMonth(m_shownYear, m_shownMonth));
  int months = 1;
  if (wParam == GMR_DAYSTATE) {
    first = FirstShownDay();
    // The grid holds six weeks, so its last day is 41 after its first. A March 2024 grid starting
    // on February 25 ends on April 6; both ends lie outside March and the count is 3.
    last = dates::FromDayNumber(dates::DayNumber(first) + 41, first);
    months = 1 + (first.wMonth != m_shownMonth) + (last.wMonth != m_shownMonth);
  }
  if (out) {
    out[0] = first;
    out[1] = last;
  }
  return months;
}

LRESULT MonthCalControl::OnGetMaxTodayWidth(WPARAM, LPARAM) {
  return TextWidth(Font(), dates::TodayLabel(m_today)) + LayoutFor().cellW;
}

LRESULT MonthCalControl::OnDropMode(WPARAM wParam, LPARAM lParam) {
  // The mode is set before the capture changes, because OnCaptureChanged reads m_dropped. A drag
  // in progress is dropped on either switch, and on closing the capture is released only if this
  // window still holds it.
  m_dropped = wParam != 0;
  m_dropOwner = m_dropped ? reinterpret_cast<HWND>(lParam) : nullptr;
  m_tracking = false;
  if (m_dropped) {
    ::SetCapture(m_hwnd);
  } else if (::GetCapture() == m_hwnd) {
    ::ReleaseCapture();
  }
  Redraw();
  return 0;
}

namespace {
// Registers the window class during static initialization; the comma expression only turns the
// call into a value for the constant.
const bool g_registered = (RegisterMonthCalClass(), true);
}  // namespace

// CS_DBLCLKS makes Windows send WM_LBUTTONDBLCLK for a quick second press, which the handler table
// relies on.
void RegisterMonthCalClass() { RegisterControlClass(MONTHCAL_CLASS, ControlProc<MonthCalControl>, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls
