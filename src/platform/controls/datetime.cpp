// The date-time picker: its messages, field editing with digits and arrows, and its
// notifications.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "datetime_private.h"
#include "monthcal_private.h"

namespace orvex::controls {

namespace {

SYSTEMTIME Now() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  return dates::Normalized(st);
}

bool Valid(const SYSTEMTIME& st) { return dates::IsValidDate(st) && dates::IsValidTime(st); }

// Characters that end a field and move to the next one.
bool IsSeparator(char32_t ch) { return ch == '/' || ch == '-' || ch == '.' || ch == ':' || ch == ' ' || ch == ','; }

}  // namespace

// The default format is chosen from the window's style, so the window must already carry its style
// here. The calendar colours are copied once; DTM_SETMCCOLOR replaces single entries later.
DateTimeControl::DateTimeControl(HWND hwnd, const CREATESTRUCT*) : m_hwnd(hwnd) {
  m_time = Now();
  m_mcColors[MCSC_BACKGROUND] = ::GetSysColor(COLOR_WINDOW);
  m_mcColors[MCSC_TEXT] = ::GetSysColor(COLOR_WINDOWTEXT);
  m_mcColors[MCSC_TITLEBK] = ::GetSysColor(COLOR_ACTIVECAPTION);
  m_mcColors[MCSC_TITLETEXT] = ::GetSysColor(COLOR_CAPTIONTEXT);
  m_mcColors[MCSC_MONTHBK] = ::GetSysColor(COLOR_WINDOW);
  m_mcColors[MCSC_TRAILINGTEXT] = ::GetSysColor(COLOR_GRAYTEXT);
  UseDefaultFormat();
}

DateTimeControl::~DateTimeControl() = default;

bool DateTimeControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_CREATE, &DateTimeControl::OnCreate},
      {WM_PAINT, &DateTimeControl::OnPaint},
      {WM_PRINTCLIENT, &DateTimeControl::OnPaint},
      {WM_ERASEBKGND, &DateTimeControl::OnEraseBkgnd},
      {WM_SETFONT, &DateTimeControl::OnSetFont},
      {WM_GETFONT, &DateTimeControl::OnGetFont},
      {WM_SIZE, &DateTimeControl::OnRepaint},
      {WM_ENABLE, &DateTimeControl::OnRepaint},
      {WM_SETFOCUS, &DateTimeControl::OnSetFocus},
      {WM_KILLFOCUS, &DateTimeControl::OnKillFocus},
      {WM_GETDLGCODE, &DateTimeControl::OnGetDlgCode},
      {WM_KEYDOWN, &DateTimeControl::OnKeyDown},
      {WM_SYSKEYDOWN, &DateTimeControl::OnSysKeyDown},
      {WM_CHAR, &DateTimeControl::OnChar},
      {WM_LBUTTONDOWN, &DateTimeControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &DateTimeControl::OnLButtonDown},
      {WM_NOTIFY, &DateTimeControl::OnNotify},
      {WM_COMMAND, &DateTimeControl::OnCommand},
      {WM_STYLECHANGED, &DateTimeControl::OnStyleChanged},
      {kCalendarOutside, &DateTimeControl::OnCalendarOutside},
      {DTM_GETSYSTEMTIME, &DateTimeControl::OnGetSystemTime},
      {DTM_SETSYSTEMTIME, &DateTimeControl::OnSetSystemTime},
      {DTM_GETRANGE, &DateTimeControl::OnGetRange},
      {DTM_SETRANGE, &DateTimeControl::OnSetRange},
      {DTM_SETFORMAT, &DateTimeControl::OnSetFormat},
      {DTM_SETMCCOLOR, &DateTimeControl::OnSetMcColor},
      {DTM_GETMCCOLOR, &DateTimeControl::OnGetMcColor},
      {DTM_GETMONTHCAL, &DateTimeControl::OnGetMonthCal},
      {DTM_SETMCFONT, &DateTimeControl::OnSetMcFont},
      {DTM_GETMCFONT, &DateTimeControl::OnGetMcFont},
      {DTM_SETMCSTYLE, &DateTimeControl::OnSetMcStyle},
      {DTM_GETMCSTYLE, &DateTimeControl::OnGetMcStyle},
      {DTM_CLOSEMONTHCAL, &DateTimeControl::OnCloseMonthCal},
      {DTM_GETDATETIMEPICKERINFO, &DateTimeControl::OnGetPickerInfo},
      {DTM_GETIDEALSIZE, &DateTimeControl::OnGetIdealSize},
  };
  // Handled outside the table: an open calendar is closed first, and the false result leaves the
  // message itself unhandled.
  if (message == WM_DESTROY) {
    CloseUp(Close::Quiet);
    return false;
  }
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// ---- Value ---------------------------------------------------------------------------------

SYSTEMTIME DateTimeControl::Clamped(SYSTEMTIME st) const {
  // Each bound counts only when its flag is set. A value equal to a bound is kept, and one beyond
  // it becomes the bound itself.
  if ((m_range.flags & GDTR_MIN) && dates::CompareDateTimes(st, m_range.min) < 0) st = m_range.min;
  if ((m_range.flags & GDTR_MAX) && dates::CompareDateTimes(st, m_range.max) > 0) st = m_range.max;
  return dates::Normalized(st);
}

void DateTimeControl::SyncText() {
  std::string text = ShownText();
  // The window text is what GetWindowText reads; set it past any subclass's WM_SETTEXT.
  ::DefWindowProc(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void DateTimeControl::NotifyCode(UINT code) {
  HWND parent = ::GetParent(m_hwnd);
  if (!parent) return;
  // The structure can live on the stack because SendMessage returns only after the parent has
  // dealt with it.
  NMHDR nm{m_hwnd, static_cast<UINT_PTR>(ControlId(m_hwnd)), code};
  ::SendMessage(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void DateTimeControl::NotifyChange() {
  HWND parent = ::GetParent(m_hwnd);
  if (!parent) return;
  NMDATETIMECHANGE nm{};
  nm.nmhdr = NMHDR{m_hwnd, static_cast<UINT_PTR>(ControlId(m_hwnd)), DTN_DATETIMECHANGE};
  // An unchecked picker still sends its last time in `st`; the flag alone tells the parent that no
  // date is chosen.
  nm.dwFlags = m_valid ? GDT_VALID : GDT_NONE;
  nm.st = m_time;
  ::SendMessage(parent, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// The path for changes made by the user. The new state is stored before the parent is told, so a
// handler that asks for the time reads the new value. A step that is clamped back to the current
// time sends nothing. The parent's handler may destroy the control, so callers that go on working
// afterwards check m_dead.
void DateTimeControl::ChangeByUser(const SYSTEMTIME& st, bool valid) {
  SYSTEMTIME next = Clamped(st);
  bool same = valid == m_valid && dates::CompareDateTimes(next, m_time) == 0;
  m_time = next;
  m_valid = valid;
  SyncText();
  Redraw();
  if (!same) NotifyChange();
}

void DateTimeControl::UseDefaultFormat() {
  DWORD style = StyleOf(m_hwnd);
  const char* format = dates::ShortDateFormat();
  // The styles share bits, so whole masks are compared: DTS_TIMEFORMAT (0x9) contains DTS_UPDOWN
  // (0x1), and DTS_SHORTDATECENTURYFORMAT (0xC) contains DTS_LONGDATEFORMAT (0x4). The century
  // test must come before the long date test, or it would never be reached.
  if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) format = dates::TimeFormat();
  else if ((style & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT) format = dates::ShortDateFormat();
  else if (style & DTS_LONGDATEFORMAT) format = dates::LongDateFormat();
  m_fields = ParseDateFormat(format);
}

// ---- Field editing -------------------------------------------------------------------------

void DateTimeControl::SelectField(int index) {
  // An index out of range or a field that cannot be edited leaves the selection and the typed
  // digits alone.
  if (index < 0 || index >= static_cast<int>(m_fields.size()) || !m_fields[index].Editable()) return;
  CommitTyped();
  // Committing can notify the parent, whose handler may have destroyed the control.
  if (m_dead) return;
  m_field = index;
  Redraw();
}

void DateTimeControl::MoveField(int step) {
  int count = static_cast<int>(m_fields.size());
  // Literals are skipped, and the search stops at either end without wrapping. `step` is 1 or -1;
  // starting from -1 with step 1 looks at field 0 first.
  for (int i = m_field + step; i >= 0 && i < count; i += step) {
    if (m_fields[i].Editable()) {
      SelectField(i);
      return;
    }
  }
  CommitTyped();
}

// Digits typed into the year wait for all four; a shorter year is read when the field is left:
// two digits as 1930..2029, other short years are dropped.
void DateTimeControl::CommitTyped() {
  if (m_typed.empty() || m_field < 0) {
    m_typed.clear();
    return;
  }
  const DateField& f = m_fields[m_field];
  int value = std::atoi(m_typed.c_str());
  // Cleared before the value is applied, so a commit that starts from within the parent's handler
  // does not apply the same digits again.
  m_typed.clear();
  // 29 becomes 2029 and 30 becomes 1930; a single digit is completed too, so 5 becomes 2005.
  if (f.kind == DateField::Year && value < 100 && value >= 0) value += value <= 29 ? 2000 : 1900;
  SYSTEMTIME st = m_time;
  if (SetFieldNumber(f, st, value)) ChangeByUser(st, true);
  else Redraw();
}

// Digits take effect as they are typed, except in the year. In a month field, 1 sets January at
// once and waits, and a following 2 makes it December. Fields without digits and an unchecked
// picker ignore typing.
void DateTimeControl::TypeDigit(int digit) {
  if (m_field < 0 || !m_valid) return;
  const DateField& f = m_fields[m_field];
  int width = FieldDigits(f);
  if (width == 0) return;
  std::string typed = m_typed + static_cast<char>('0' + digit);
  if (f.kind == DateField::Year) {
    m_typed = typed;
    if (static_cast<int>(typed.size()) >= width) CommitTyped();
    else Redraw();
    return;
  }
  // The day is checked against 31 and not against the current month, so 31 can be typed in
  // February; it is cut to the month's last day further down.
  int max = f.kind == DateField::Day ? 31 : FieldMax(f, m_time);
  // A digit that no longer fits starts the field afresh: in a month field, 1 and then 5 would be
  // 15, so the month becomes 5.
  if (static_cast<int>(typed.size()) > width || std::atoi(typed.c_str()) > max) typed = std::string(1, '0' + digit);
  int value = std::atoi(typed.c_str());
  // Complete as soon as no further digit could fit: month 2 is, because 20 is above 12, while
  // month 1 still waits.
  bool complete = static_cast<int>(typed.size()) >= width || value * 10 > max;
  if (value < FieldMin(f)) {
    // A leading zero waits for the next digit.
    m_typed = typed;
    Redraw();
    return;
  }
  SYSTEMTIME st = m_time;
  // Set before ChangeByUser, which redraws and may run the parent's handler. Digits left waiting
  // have already been applied, so committing them later gives the same value and no second
  // notification.
  m_typed = complete ? "" : typed;
  if (f.kind == DateField::Day) value = std::min(value, FieldMax(f, st));
  if (SetFieldNumber(f, st, value)) ChangeByUser(st, true);
  else Redraw();
}

void DateTimeControl::StepCurrent(int delta) {
  if (m_field < 0 || !m_valid) return;
  // Digits still waiting are dropped: an unfinished year is lost, and the step starts from the
  // year in m_time.
  m_typed.clear();
  SYSTEMTIME st = m_time;
  if (StepField(m_fields[m_field], st, delta)) ChangeByUser(st, true);
}

void DateTimeControl::ToggleCheck() {
  if (!(StyleOf(m_hwnd) & DTS_SHOWNONE)) return;
  m_typed.clear();
  // The time is kept while the box is unchecked, so checking it again brings the same value back.
  ChangeByUser(m_time, !m_valid);
}

// ---- Messages ------------------------------------------------------------------------------

LRESULT DateTimeControl::OnCreate(WPARAM, LPARAM) {
  SyncText();
  return 0;
}

LRESULT DateTimeControl::OnStyleChanged(WPARAM, LPARAM) {
  // Only the default format follows the style; a format set by DTM_SETFORMAT stays.
  if (m_format.empty()) UseDefaultFormat();
  SyncText();
  Redraw();
  return 0;
}

LRESULT DateTimeControl::OnSetFocus(WPARAM, LPARAM) {
  m_focused = true;
  // Selects the first editable field when none is selected; otherwise the earlier selection is
  // kept.
  if (m_field < 0) MoveField(1);
  Redraw();
  NotifyCode(NM_SETFOCUS);
  return 0;
}

LRESULT DateTimeControl::OnKillFocus(WPARAM wParam, LPARAM) {
  HWND to = reinterpret_cast<HWND>(wParam);
  // Moving into the picker's own text editor does not count as leaving: nothing is committed and
  // no NM_KILLFOCUS is sent.
  if (to && to == m_userText) return 0;
  m_focused = false;
  // The typed digits go in first, then the calendar is closed, and the parent hears of the lost
  // focus last. The first two steps can run the parent's code, hence a check of m_dead after each.
  CommitTyped();
  if (m_dead) return 0;
  if (m_calendar) CloseUp(Close::Commit);
  if (m_dead) return 0;
  Redraw();
  NotifyCode(NM_KILLFOCUS);
  return 0;
}

LRESULT DateTimeControl::OnSysKeyDown(WPARAM wParam, LPARAM lParam) {
  // Alt with either arrow closes an open calendar, but only Alt+Down opens one, and not in a
  // picker with up-down arrows.
  if (wParam == VK_DOWN || wParam == VK_UP) {
    if (m_calendar) CloseUp(Close::Commit);
    else if (wParam == VK_DOWN && !UpDown()) DropDown();
    return 0;
  }
  return ::DefWindowProc(m_hwnd, WM_SYSKEYDOWN, wParam, lParam);
}

LRESULT DateTimeControl::OnKeyDown(WPARAM wParam, LPARAM) {
  // While the calendar is open the picker still receives the keys: it keeps the closing keys for
  // itself and hands the others on.
  if (m_calendar) {
    switch (wParam) {
      case VK_ESCAPE: CloseUp(Close::Cancel); return 0;
      case VK_RETURN:
      case VK_F4: CloseUp(Close::Commit); return 0;
      default: ::SendMessage(m_calendar, WM_KEYDOWN, wParam, 0); return 0;
    }
  }
  switch (wParam) {
    case VK_LEFT: MoveField(-1); break;
    case VK_RIGHT: MoveField(1); break;
    case VK_HOME:
      // Must come before m_field is reset, because CommitTyped throws the digits away when no
      // field is selected.
      CommitTyped();
      m_field = -1;
      MoveField(1);
      break;
    case VK_END:
      CommitTyped();
      // One past the last field, so that MoveField(-1) looks at the last one first. This index is
      // safe to commit from only because the digits were emptied just above: CommitTyped then
      // returns before using it.
      m_field = static_cast<int>(m_fields.size());
      MoveField(-1);
      break;
    case VK_UP: StepCurrent(1); break;
    case VK_DOWN: StepCurrent(-1); break;
    case VK_PRIOR: StepCurrent(KeyIsDown(VK_CONTROL) ? 10 : 1); break;
    case VK_NEXT: StepCurrent(KeyIsDown(VK_CONTROL) ? -10 : -1); break;
    case VK_F4:
      if (!UpDown()) DropDown();
      break;
    case VK_F2:
      if (StyleOf(m_hwnd) & DTS_APPCANPARSE) OpenUserText();
      break;
  }
  return 0;
}

LRESULT DateTimeControl::OnChar(WPARAM wParam, LPARAM) {
  char32_t ch = static_cast<char32_t>(wParam);
  // The calendar has already been sent the key press, so the character must not edit a field as
  // well.
  if (m_calendar) return 0;
  if (ch >= '0' && ch <= '9') {
    TypeDigit(static_cast<int>(ch - '0'));
  } else if (ch == ' ' && (StyleOf(m_hwnd) & DTS_SHOWNONE)) {
    // Tested before the separators, since a space is one of them; without DTS_SHOWNONE it moves to
    // the next field.
    ToggleCheck();
  } else if (IsSeparator(ch)) {
    MoveField(1);
  } else if (m_field >= 0 && m_fields[m_field].kind == DateField::AmPm && m_valid) {
    // A and P pick the half of the day.
    bool pm = ch == 'p' || ch == 'P', am = ch == 'a' || ch == 'A';
    // Steps only when the half of the day differs: P at 9:00 gives 21:00, and P at 15:00 changes
    // nothing.
    if ((pm && m_time.wHour < 12) || (am && m_time.wHour >= 12)) StepCurrent(1);
  }
  return 0;
}

LRESULT DateTimeControl::OnLButtonDown(WPARAM, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
  // Taking the focus runs handlers of the parent, which may have destroyed or disabled the
  // control, so both are checked after SetFocus.
  if (m_dead || !::IsWindowEnabled(m_hwnd)) return 0;
  Parts parts = PartsOf();
  if (::PtInRect(&parts.check, pt)) {
    ToggleCheck();
    return 0;
  }
  if (::PtInRect(&parts.button, pt)) {
    if (UpDown()) {
      // For a button from 0 to 20 the middle is 10: y = 9 steps up and y = 10 steps down.
      bool up = pt.y < (parts.button.top + parts.button.bottom) / 2;
      if (m_field < 0) MoveField(1);
      StepCurrent(up ? 1 : -1);
    } else if (m_calendar) {
      CloseUp(Close::Commit);
    } else {
      DropDown();
    }
    return 0;
  }
  int field = FieldAt(pt);
  if (field >= 0) SelectField(field);
  return 0;
}

LRESULT DateTimeControl::OnNotify(WPARAM, LPARAM lParam) {
  auto* nm = Arg<NMHDR>(lParam);
  if (!nm || !m_calendar || nm->hwndFrom != m_calendar) return 0;
  if (nm->code == MCN_SELCHANGE) {
    auto* sel = Arg<NMSELCHANGE>(lParam);
    // Only the date comes from the calendar, and the time of day stays: 14:30 remains 14:30 on the
    // new day. Choosing a date also checks an unchecked picker.
    SYSTEMTIME st = m_time;
    st.wYear = sel->stSelStart.wYear;
    st.wMonth = sel->stSelStart.wMonth;
    st.wDay = sel->stSelStart.wDay;
    ChangeByUser(st, true);
  } else if (nm->code == MCN_SELECT) {
    CloseUp(Close::Commit);
  }
  return 0;
}

LRESULT DateTimeControl::OnCalendarOutside(WPARAM, LPARAM) {
  // A press anywhere outside the calendar closes it; the press itself is used up, as on the
  // drop button, which would otherwise open the calendar again.
  CloseUp(Close::Commit);
  return 0;
}

LRESULT DateTimeControl::OnGetSystemTime(WPARAM, LPARAM lParam) {
  auto* out = Arg<SYSTEMTIME>(lParam);
  if (!out) return GDT_ERROR;
  *out = m_time;
  return m_valid ? GDT_VALID : GDT_NONE;
}

LRESULT DateTimeControl::OnSetSystemTime(WPARAM wParam, LPARAM lParam) {
  auto* in = Arg<SYSTEMTIME>(lParam);
  // A value set by message is stored directly and not through ChangeByUser, so the parent gets no
  // DTN_DATETIMECHANGE. "No date" is refused without DTS_SHOWNONE, and a refused call changes
  // nothing.
  if (wParam == GDT_NONE) {
    if (!(StyleOf(m_hwnd) & DTS_SHOWNONE)) return FALSE;
    m_valid = false;
  } else {
    if (wParam != GDT_VALID || !in || !Valid(*in)) return FALSE;
    m_time = Clamped(*in);
    m_valid = true;
  }
  // Otherwise digits typed earlier would overwrite the new value when the field is left.
  m_typed.clear();
  SyncText();
  Redraw();
  return TRUE;
}

LRESULT DateTimeControl::OnGetRange(WPARAM, LPARAM lParam) { return m_range.Answer(Arg<SYSTEMTIME>(lParam)); }

LRESULT DateTimeControl::OnSetRange(WPARAM wParam, LPARAM lParam) {
  if (!m_range.Take(wParam, Arg<const SYSTEMTIME>(lParam), true)) return FALSE;
  // The current time is pulled into the new range at once, again without a notification.
  m_time = Clamped(m_time);
  SyncText();
  Redraw();
  return TRUE;
}

LRESULT DateTimeControl::OnSetFormat(WPARAM, LPARAM lParam) {
  auto* format = Arg<const char>(lParam);
  // A null or empty format goes back to the one chosen by the style.
  m_format = format ? format : "";
  if (m_format.empty()) UseDefaultFormat();
  else m_fields = ParseDateFormat(m_format);
  m_typed.clear();
  // The old index belongs to the previous list of fields, so it is dropped before a field is
  // selected in the new one.
  m_field = -1;
  if (m_focused) MoveField(1);
  SyncText();
  Redraw();
  return TRUE;
}

LRESULT DateTimeControl::OnSetMcColor(WPARAM wParam, LPARAM lParam) {
  if (wParam >= std::size(m_mcColors)) return static_cast<LRESULT>(CLR_INVALID);
  COLORREF old = m_mcColors[wParam];
  m_mcColors[wParam] = static_cast<COLORREF>(lParam);
  if (m_calendar) ::SendMessage(m_calendar, MCM_SETCOLOR, wParam, lParam);
  return static_cast<LRESULT>(old);
}

LRESULT DateTimeControl::OnGetMcColor(WPARAM wParam, LPARAM) {
  return wParam < std::size(m_mcColors) ? static_cast<LRESULT>(m_mcColors[wParam]) : static_cast<LRESULT>(CLR_INVALID);
}

LRESULT DateTimeControl::OnSetMcFont(WPARAM wParam, LPARAM lParam) {
  // Only the handle is kept, so the font must stay alive as long as it is in use here.
  m_mcFont = reinterpret_cast<HFONT>(wParam);
  if (m_calendar) ::SendMessage(m_calendar, WM_SETFONT, wParam, lParam);
  return 0;
}

LRESULT DateTimeControl::OnSetMcStyle(WPARAM, LPARAM lParam) {
  LRESULT old = m_mcStyle;
  // Style bits other than these three are dropped. Unlike colours and the font, the style is not
  // passed on to a calendar already open.
  m_mcStyle = static_cast<DWORD>(lParam) & (MCS_WEEKNUMBERS | MCS_NOTODAYCIRCLE | MCS_NOTODAY);
  return old;
}

LRESULT DateTimeControl::OnCloseMonthCal(WPARAM, LPARAM) {
  CloseUp(Close::Commit);
  return 0;
}

LRESULT DateTimeControl::OnGetPickerInfo(WPARAM, LPARAM lParam) {
  auto* info = Arg<DATETIMEPICKERINFO>(lParam);
  // A structure smaller than this one is left untouched, since filling it would write past its
  // end.
  if (!info || info->cbSize < sizeof(DATETIMEPICKERINFO)) return 0;
  Parts parts = PartsOf();
  info->rcCheck = parts.check;
  info->stateCheck = (StyleOf(m_hwnd) & DTS_SHOWNONE) ? (m_valid ? STATE_SYSTEM_CHECKED : 0) : STATE_SYSTEM_INVISIBLE;
  info->rcButton = parts.button;
  info->stateButton = m_calendar ? STATE_SYSTEM_PRESSED : 0;
  info->hwndEdit = m_userText;
  info->hwndUD = nullptr;  // the up-down pair is drawn by the picker itself
  info->hwndDropDown = m_calendar;
  return 0;
}

LRESULT DateTimeControl::OnGetIdealSize(WPARAM, LPARAM lParam) {
  auto* size = Arg<SIZE>(lParam);
  if (!size) return FALSE;
  Parts parts = PartsOf();
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  // The width not used by text, taken from the current layout: a client of 200 with 170 for text
  // leaves 30, so a text 80 wide asks for 80 + 30 + 4 = 114.
  int chrome = (client.right - client.left) - (parts.text.right - parts.text.left);
  size->cx = TextWidth(Font(), ShownText()) + chrome + 4;
  size->cy = LineHeightOf(Font()) + 8;
  return TRUE;
}

namespace {
// The comma expression runs the registration during static initialisation and then yields true.
const bool g_registered = (RegisterDateTimeClass(), true);
}  // namespace

// CS_DBLCLKS turns a quick second press into WM_LBUTTONDBLCLK, which Handle also maps to
// OnLButtonDown, so fast clicks on the arrows each count.
void RegisterDateTimeClass() { RegisterControlClass(DATETIMEPICK_CLASS, ControlProc<DateTimeControl>, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls
