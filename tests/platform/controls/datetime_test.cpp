// The month calendar and the date-time picker: picking dates with keys and the mouse, hit codes,
// limits, display formats, field editing with digits and arrows, the dropped calendar and the
// notifications in their order.
#include <cstring>

#include "platform/datetime.h"
#include "stdctl_fixture.h"

using namespace ctltest;
namespace display = orvex::display;

namespace {

SYSTEMTIME Date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  st.wHour = static_cast<WORD>(hh);
  st.wMinute = static_cast<WORD>(mm);
  st.wSecond = static_cast<WORD>(ss);
  return st;
}

std::string Ymd(const SYSTEMTIME& st) {
  char b[64];
  std::snprintf(b, sizeof(b), "%04d-%02d-%02d", st.wYear, st.wMonth, st.wDay);
  return b;
}

std::string YmdHms(const SYSTEMTIME& st) {
  char b[64];
  std::snprintf(b, sizeof(b), "%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                st.wSecond);
  return b;
}

// A notification as the parent saw it, copied while it was valid.
struct Note {
  UINT code;
  std::string date;  // the date it carried, "" for none
  DWORD flags;
};

class Dates : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    orvex::controls::SetCalendarLanguage("en");
    m_hook = [this](UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
      if (msg != WM_NOTIFY) return std::nullopt;
      auto* nm = reinterpret_cast<NMHDR*>(lp);
      Note note{nm->code, "", 0};
      if (nm->code == MCN_SELCHANGE || nm->code == MCN_SELECT)
        note.date = Ymd(reinterpret_cast<NMSELCHANGE*>(lp)->stSelStart);
      if (nm->code == DTN_DATETIMECHANGE) {
        auto* change = reinterpret_cast<NMDATETIMECHANGE*>(lp);
        note.flags = change->dwFlags;
        note.date = change->dwFlags == GDT_VALID ? YmdHms(change->st) : "";
      }
      if (nm->code == DTN_USERSTRING && m_parse) m_parse(reinterpret_cast<NMDATETIMESTRING*>(lp));
      m_notes.push_back(note);
      return 0;
    };
  }
  void TearDown() override {
    orvex::controls::SetCalendarLanguage("en");
    ControlTest::TearDown();
  }

  std::vector<UINT> NoteCodes() const {
    std::vector<UINT> out;
    for (const Note& n : m_notes) out.push_back(n.code);
    return out;
  }
  std::vector<std::string> DatesOf(UINT code) const {
    std::vector<std::string> out;
    for (const Note& n : m_notes)
      if (n.code == code) out.push_back(n.date);
    return out;
  }

  HWND MakeCalendar(DWORD style = 0) {
    HWND cal = Make(MONTHCAL_CLASS, "", style, 10, 10, 10, 10);
    RECT r{};
    EXPECT_TRUE(::SendMessage(cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r)));
    ::SetWindowPos(cal, nullptr, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER);
    SYSTEMTIME today = Date(2024, 2, 20), sel = Date(2024, 2, 10);
    ::SendMessage(cal, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&today));
    ::SendMessage(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&sel));
    Pump();
    m_notes.clear();
    return cal;
  }

  static std::string CurSel(HWND cal) {
    SYSTEMTIME st{};
    ::SendMessage(cal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    return Ymd(st);
  }

  // The client point of a day the calendar shows, found through its own hit testing.
  static bool PointOf(HWND cal, int y, int m, int d, POINT* out, UINT want = MCHT_CALENDARDATE) {
    RECT client;
    ::GetClientRect(cal, &client);
    for (int py = 0; py < client.bottom; py += 3) {
      for (int px = 0; px < client.right; px += 3) {
        MCHITTESTINFO info{sizeof(info), POINT{px, py}, 0, {}};
        if (static_cast<UINT>(::SendMessage(cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))) == want &&
            info.st.wYear == y && info.st.wMonth == m && info.st.wDay == d) {
          *out = POINT{px + 4, py + 4};
          return true;
        }
      }
    }
    return false;
  }
  static POINT PointOfHit(HWND cal, UINT want) {
    RECT client;
    ::GetClientRect(cal, &client);
    for (int py = 0; py < client.bottom; py += 2)
      for (int px = 0; px < client.right; px += 2) {
        MCHITTESTINFO info{sizeof(info), POINT{px, py}, 0, {}};
        if (static_cast<UINT>(::SendMessage(cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))) == want)
          return POINT{px + 2, py + 2};
      }
    ADD_FAILURE() << "no point with hit code " << want;
    return POINT{0, 0};
  }

  HWND MakePicker(DWORD style, const char* format, SYSTEMTIME time) {
    HWND dtp = Make(DATETIMEPICK_CLASS, "", style | WS_TABSTOP, 10, 10, 200, 24);
    if (format) ::SendMessage(dtp, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(format));
    ::SendMessage(dtp, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    Pump();
    m_notes.clear();
    return dtp;
  }
  static std::string Value(HWND dtp) {
    SYSTEMTIME st{};
    LRESULT r = ::SendMessage(dtp, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    return r == GDT_VALID ? YmdHms(st) : "none";
  }
  static HWND Calendar(HWND dtp) { return reinterpret_cast<HWND>(::SendMessage(dtp, DTM_GETMONTHCAL, 0, 0)); }

  std::vector<Note> m_notes;
  std::function<void(NMDATETIMESTRING*)> m_parse;
};

// ---- Month calendar ------------------------------------------------------------------------

TEST_F(Dates, CalendarKeysMoveByDayWeekMonthAndYear) {
  HWND cal = MakeCalendar();
  ::SetFocus(cal);
  Pump();
  struct Step {
    UINT vk;
    unsigned modifiers;
    const char* expect;
  };
  const Step steps[] = {
      {VK_RIGHT, 0, "2024-02-11"}, {VK_DOWN, 0, "2024-02-18"},  {VK_LEFT, 0, "2024-02-17"},
      {VK_UP, 0, "2024-02-10"},    {VK_NEXT, 0, "2024-03-10"},  {VK_PRIOR, 0, "2024-02-10"},
      {VK_END, 0, "2024-02-29"},   {VK_NEXT, display::kCtrl, "2025-02-28"},  // the day is cut to the month
      {VK_HOME, 0, "2025-02-01"},  {VK_LEFT, 0, "2025-01-31"},
  };
  for (const Step& s : steps) {
    m_notes.clear();
    display::KeyPress(s.vk, s.modifiers);
    Pump();
    EXPECT_EQ(CurSel(cal), s.expect) << "key " << s.vk;
    EXPECT_EQ(DatesOf(MCN_SELCHANGE), (std::vector<std::string>{s.expect})) << "key " << s.vk;
  }
  // Enter picks the selection: MCN_SELECT.
  m_notes.clear();
  display::KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(NoteCodes(), (std::vector<UINT>{MCN_SELECT}));
  EXPECT_EQ(DatesOf(MCN_SELECT), (std::vector<std::string>{"2025-01-31"}));
  // The month shown follows the selection.
  SYSTEMTIME range[2];
  EXPECT_EQ(::SendMessage(cal, MCM_GETMONTHRANGE, GMR_VISIBLE, reinterpret_cast<LPARAM>(range)), 1);
  EXPECT_EQ(Ymd(range[0]), "2025-01-01");
  EXPECT_EQ(Ymd(range[1]), "2025-01-31");
}

TEST_F(Dates, CalendarMouseSelectsDaysArrowsAndToday) {
  HWND cal = MakeCalendar();
  POINT pt;
  ASSERT_TRUE(PointOf(cal, 2024, 2, 15, &pt));
  display::Click(cal, pt.x, pt.y);
  Pump();
  EXPECT_EQ(CurSel(cal), "2024-02-15");
  EXPECT_EQ(NoteCodes(), (std::vector<UINT>{MCN_SELCHANGE, MCN_SELECT}));
  EXPECT_EQ(DatesOf(MCN_SELECT), (std::vector<std::string>{"2024-02-15"}));

  // A trailing day of the next month selects it and shows its month.
  m_notes.clear();
  ASSERT_TRUE(PointOf(cal, 2024, 3, 2, &pt, MCHT_CALENDARDATENEXT));
  display::Click(cal, pt.x, pt.y);
  Pump();
  EXPECT_EQ(CurSel(cal), "2024-03-02");
  POINT again;
  EXPECT_TRUE(PointOf(cal, 2024, 3, 2, &again, MCHT_CALENDARDATE));

  // The arrows move a month; the today link selects today and picks it.
  m_notes.clear();
  POINT prev = PointOfHit(cal, MCHT_TITLEBTNPREV);
  display::Click(cal, prev.x, prev.y);
  Pump();
  EXPECT_EQ(CurSel(cal), "2024-02-02");
  POINT today = PointOfHit(cal, MCHT_TODAYLINK);
  display::Click(cal, today.x, today.y);
  Pump();
  EXPECT_EQ(CurSel(cal), "2024-02-20");
  EXPECT_EQ(NoteCodes(), (std::vector<UINT>{MCN_SELCHANGE, MCN_SELCHANGE, MCN_SELECT}));

  // The month and the year of the title each open a menu to jump by.
  orvex::test::ClearAnswers();
  orvex::test::PushAnswer("June");
  POINT month = PointOfHit(cal, MCHT_TITLEMONTH);
  display::Click(cal, month.x, month.y);
  Pump();
  EXPECT_EQ(CurSel(cal), "2024-06-20");
  orvex::test::PushAnswer("2027");
  POINT year = PointOfHit(cal, MCHT_TITLEYEAR);
  display::Click(cal, year.x, year.y);
  Pump();
  EXPECT_EQ(CurSel(cal), "2027-06-20");
  EXPECT_EQ(orvex::test::PendingAnswers(), 0u);
}

TEST_F(Dates, CalendarHitCodesAndFirstDayOfWeek) {
  HWND cal = MakeCalendar(MCS_WEEKNUMBERS);
  // February 2024 begins on a Thursday; with Sunday first, four days of January lead the grid.
  SYSTEMTIME range[2];
  EXPECT_EQ(::SendMessage(cal, MCM_GETMONTHRANGE, GMR_DAYSTATE, reinterpret_cast<LPARAM>(range)), 3);
  EXPECT_EQ(Ymd(range[0]), "2024-01-28");
  EXPECT_EQ(Ymd(range[1]), "2024-03-09");
  for (UINT code : {MCHT_TITLEMONTH, MCHT_TITLEYEAR, MCHT_TITLEBTNNEXT, MCHT_TITLEBTNPREV, MCHT_CALENDARDAY,
                    MCHT_CALENDARWEEKNUM, MCHT_CALENDARDATEPREV, MCHT_TODAYLINK})
    PointOfHit(cal, code);
  MCHITTESTINFO small{16, POINT{5, 5}, 0, {}};
  EXPECT_EQ(::SendMessage(cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&small)), -1);  // too small a record

  // Monday first (0): the first row now starts on 2024-01-29.
  EXPECT_EQ(LOWORD(::SendMessage(cal, MCM_SETFIRSTDAYOFWEEK, 0, 0)), 6);
  EXPECT_EQ(::SendMessage(cal, MCM_GETFIRSTDAYOFWEEK, 0, 0), MAKELONG(0, 1));
  ::SendMessage(cal, MCM_GETMONTHRANGE, GMR_DAYSTATE, reinterpret_cast<LPARAM>(range));
  EXPECT_EQ(Ymd(range[0]), "2024-01-29");
  // A month that begins on the first day of the week still shows a week before it.
  SYSTEMTIME april = Date(2024, 4, 10);  // 2024-04-01 is a Monday
  ::SendMessage(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&april));
  ::SendMessage(cal, MCM_GETMONTHRANGE, GMR_DAYSTATE, reinterpret_cast<LPARAM>(range));
  EXPECT_EQ(Ymd(range[0]), "2024-03-25");
}

TEST_F(Dates, CalendarKeepsInsideItsLimits) {
  HWND cal = MakeCalendar();
  SYSTEMTIME limits[2] = {Date(2024, 2, 5), Date(2024, 2, 12)};
  EXPECT_TRUE(::SendMessage(cal, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(limits)));
  SYSTEMTIME out[2];
  EXPECT_EQ(::SendMessage(cal, MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(out)), GDTR_MIN | GDTR_MAX);
  SYSTEMTIME outside = Date(2024, 2, 20);
  EXPECT_FALSE(::SendMessage(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&outside)));
  ::SetFocus(cal);
  Pump();
  display::KeyPress(VK_NEXT);  // a month on: held at the last day allowed
  display::KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(CurSel(cal), "2024-02-12");
  POINT pt;
  ASSERT_TRUE(PointOf(cal, 2024, 2, 14, &pt));
  display::Click(cal, pt.x, pt.y);  // a day outside the limits is not picked
  Pump();
  EXPECT_EQ(CurSel(cal), "2024-02-12");
  EXPECT_EQ(DatesOf(MCN_SELECT), std::vector<std::string>{});
  // Limits that cross are refused; new limits pull the selection inside.
  SYSTEMTIME crossed[2] = {Date(2024, 3, 1), Date(2024, 2, 1)};
  EXPECT_FALSE(::SendMessage(cal, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(crossed)));
  SYSTEMTIME later[2] = {Date(2024, 6, 1), Date(2024, 6, 1)};
  ::SendMessage(cal, MCM_SETRANGE, GDTR_MIN, reinterpret_cast<LPARAM>(later));
  EXPECT_EQ(CurSel(cal), "2024-06-01");
}

// ---- Date-time picker ----------------------------------------------------------------------

TEST_F(Dates, FormatsShowEveryLetterAndQuotedText) {
  struct Case {
    const char* format;
    const char* english;
    const char* korean;
  };
  const Case cases[] = {
      {"yyyy-MM-dd", "2024-03-05", "2024-03-05"},
      {"yyy/M/d", "2024/3/5", "2024/3/5"},
      {"yy.MM.dd", "24.03.05", "24.03.05"},
      {"ddd, MMM d", "Tue, Mar 5", "화, 3월 5"},
      {"dddd MMMM", "Tuesday March", "화요일 3월"},
      {"HH:mm:ss", "14:07:09", "14:07:09"},
      {"H:m:s", "14:7:9", "14:7:9"},
      {"hh:mm tt", "02:07 PM", "02:07 오후"},
      {"h t", "2 P", "2 오후"},
      {"'Date: 'yyyy'년' 'it''s'", "Date: 2024년 it's", "Date: 2024년 it's"},
      {"''yyyy''", "'2024'", "'2024'"},
  };
  SYSTEMTIME when = Date(2024, 3, 5, 14, 7, 9);
  for (bool korean : {false, true}) {
    orvex::controls::SetCalendarLanguage(korean ? "ko" : "en");
    for (const Case& c : cases) {
      HWND dtp = MakePicker(0, c.format, when);
      EXPECT_EQ(TextOf(dtp), korean ? c.korean : c.english) << c.format;
      ::DestroyWindow(dtp);
    }
  }
  // Without a format the style's own: short date, long date and time in the language.
  orvex::controls::SetCalendarLanguage("en");
  HWND shortDate = MakePicker(DTS_SHORTDATEFORMAT, nullptr, when);
  HWND longDate = MakePicker(DTS_LONGDATEFORMAT, nullptr, when);
  HWND time = MakePicker(DTS_TIMEFORMAT, nullptr, when);
  EXPECT_EQ(TextOf(shortDate), "3/5/2024");
  EXPECT_EQ(TextOf(longDate), "Tuesday, March 5, 2024");
  EXPECT_EQ(TextOf(time), "2:07:09 PM");
  orvex::controls::SetCalendarLanguage("ko");
  ::SendMessage(longDate, DTM_SETFORMAT, 0, 0);
  EXPECT_EQ(TextOf(longDate), "2024년 3월 5일 화요일");
}

TEST_F(Dates, DigitsAndArrowsEditTheFields) {
  HWND dtp = MakePicker(0, "yyyy-MM-dd HH:mm", Date(2024, 1, 31, 9, 30));
  ::SetFocus(dtp);
  Pump();
  EXPECT_EQ(NoteCodes(), (std::vector<UINT>{NM_SETFOCUS}));
  m_notes.clear();
  // The year is first; Right moves to the month, Up steps it and the day is cut to February's end.
  display::KeyPress(VK_RIGHT);
  display::KeyPress(VK_UP);
  Pump();
  EXPECT_EQ(Value(dtp), "2024-02-29 09:30:00");
  // "1", "1" types November, by way of January as each digit counts at once; the day stays.
  display::Text("11");
  Pump();
  EXPECT_EQ(Value(dtp), "2024-11-29 09:30:00");
  // A separator moves on to the day; "5" fills it, as no day starts with 5 and a second digit.
  display::Text("-5");
  Pump();
  EXPECT_EQ(Value(dtp), "2024-11-05 09:30:00");
  // Down on the day wraps within the month.
  display::KeyPress(VK_HOME);
  display::KeyPress(VK_RIGHT);
  display::KeyPress(VK_RIGHT);
  display::Text("01");
  display::KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(Value(dtp), "2024-11-30 09:30:00");
  // Minutes wrap without touching the hour.
  display::KeyPress(VK_END);
  display::Text("59");
  display::KeyPress(VK_UP);
  Pump();
  EXPECT_EQ(Value(dtp), "2024-11-30 09:00:00");
  // Every change was reported once, in order.
  EXPECT_EQ(DatesOf(DTN_DATETIMECHANGE),
            (std::vector<std::string>{"2024-02-29 09:30:00", "2024-01-29 09:30:00", "2024-11-29 09:30:00",
                                      "2024-11-05 09:30:00", "2024-11-01 09:30:00", "2024-11-30 09:30:00",
                                      "2024-11-30 09:05:00", "2024-11-30 09:59:00", "2024-11-30 09:00:00"}));
  EXPECT_EQ(TextOf(dtp), "2024-11-30 09:00");
}

TEST_F(Dates, TypedYearsAndLimits) {
  HWND dtp = MakePicker(0, "yyyy-MM-dd", Date(2024, 2, 29));
  ::SetFocus(dtp);
  display::Text("2023");  // four digits take effect at once; 29 February becomes the 28th
  Pump();
  EXPECT_EQ(Value(dtp), "2023-02-28 00:00:00");
  display::Text("95");  // two digits are read when the field is left
  Pump();
  EXPECT_EQ(Value(dtp), "2023-02-28 00:00:00");
  display::KeyPress(VK_RIGHT);
  Pump();
  EXPECT_EQ(Value(dtp), "1995-02-28 00:00:00");
  SYSTEMTIME limits[2] = {Date(1995, 1, 1), Date(1995, 6, 30)};
  EXPECT_TRUE(::SendMessage(dtp, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(limits)));
  display::Text("12");  // December is past the limit: held at the last day allowed
  Pump();
  EXPECT_EQ(Value(dtp), "1995-06-30 00:00:00");
  SYSTEMTIME bad = Date(1995, 2, 30);
  EXPECT_FALSE(::SendMessage(dtp, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
  EXPECT_FALSE(::SendMessage(dtp, DTM_SETSYSTEMTIME, GDT_NONE, 0));  // no DTS_SHOWNONE
  EXPECT_EQ(Value(dtp), "1995-06-30 00:00:00");
}

TEST_F(Dates, ShowNoneTogglesWithSpaceAndTheCheckBox) {
  HWND dtp = MakePicker(DTS_SHOWNONE, "yyyy-MM-dd", Date(2024, 5, 1));
  EXPECT_TRUE(::SendMessage(dtp, DTM_SETSYSTEMTIME, GDT_NONE, 0));
  EXPECT_EQ(Value(dtp), "none");
  ::SetFocus(dtp);
  display::Text("7");  // digits do nothing while there is no date
  display::Text(" ");
  Pump();
  EXPECT_EQ(Value(dtp), "2024-05-01 00:00:00");
  DATETIMEPICKERINFO info{};
  info.cbSize = sizeof(info);
  ::SendMessage(dtp, DTM_GETDATETIMEPICKERINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.stateCheck, static_cast<DWORD>(STATE_SYSTEM_CHECKED));
  display::Click(dtp, (info.rcCheck.left + info.rcCheck.right) / 2, (info.rcCheck.top + info.rcCheck.bottom) / 2);
  Pump();
  EXPECT_EQ(Value(dtp), "none");
  ASSERT_EQ(m_notes.size(), 3u);  // NM_SETFOCUS, then the two changes
  EXPECT_EQ(m_notes[1].flags, static_cast<DWORD>(GDT_VALID));
  EXPECT_EQ(m_notes[2].flags, static_cast<DWORD>(GDT_NONE));
}

TEST_F(Dates, DroppedCalendarPicksWithKeys) {
  HWND dtp = MakePicker(0, "yyyy-MM-dd", Date(2024, 2, 10, 8, 15));
  DATETIMEPICKERINFO info{};
  info.cbSize = sizeof(info);
  ::SendMessage(dtp, DTM_GETDATETIMEPICKERINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_GT(info.rcButton.right - info.rcButton.left, 0);  // the drop button has a width
  EXPECT_EQ(info.hwndDropDown, nullptr);
  ::SetFocus(dtp);
  Pump();
  m_notes.clear();
  display::KeyPress(VK_F4);
  Pump();
  HWND cal = Calendar(dtp);
  ASSERT_TRUE(cal);
  EXPECT_TRUE(::IsWindowVisible(cal));
  EXPECT_EQ(::GetFocus(), dtp);  // the keys stay with the picker and drive the calendar
  EXPECT_EQ(CurSel(cal), "2024-02-10");
  display::KeyPress(VK_RIGHT);
  display::KeyPress(VK_DOWN);
  display::KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(Calendar(dtp), nullptr);
  EXPECT_FALSE(::IsWindow(cal));
  EXPECT_EQ(Value(dtp), "2024-02-18 08:15:00");  // the time of day is kept
  EXPECT_EQ(NoteCodes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_DATETIMECHANGE, DTN_CLOSEUP}));

  // Escape takes back what browsing changed.
  m_notes.clear();
  display::KeyPress(VK_DOWN, display::kAlt);
  display::KeyPress(VK_NEXT);
  display::KeyPress(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Value(dtp), "2024-02-18 08:15:00");
  EXPECT_EQ(DatesOf(DTN_DATETIMECHANGE), (std::vector<std::string>{"2024-03-18 08:15:00", "2024-02-18 08:15:00"}));
  EXPECT_EQ(m_notes.back().code, DTN_CLOSEUP);
}

TEST_F(Dates, DroppedCalendarPicksWithTheMouse) {
  HWND dtp = MakePicker(0, "yyyy-MM-dd", Date(2024, 2, 10));
  DATETIMEPICKERINFO info{};
  info.cbSize = sizeof(info);
  ::SendMessage(dtp, DTM_GETDATETIMEPICKERINFO, 0, reinterpret_cast<LPARAM>(&info));
  display::Click(dtp, (info.rcButton.left + info.rcButton.right) / 2, (info.rcButton.top + info.rcButton.bottom) / 2);
  Pump();
  HWND cal = Calendar(dtp);
  ASSERT_TRUE(cal);
  // The calendar drops below the picker, its left edge on the picker's.
  RECT picker, popup;
  ::GetWindowRect(dtp, &picker);
  ::GetWindowRect(cal, &popup);
  EXPECT_EQ(popup.top, picker.bottom);
  EXPECT_EQ(popup.left, picker.left);
  POINT pt;
  ASSERT_TRUE(PointOf(cal, 2024, 2, 23, &pt));
  display::Click(cal, pt.x, pt.y);
  Pump();
  EXPECT_EQ(Calendar(dtp), nullptr);
  EXPECT_EQ(Value(dtp), "2024-02-23 00:00:00");
  EXPECT_EQ(NoteCodes(),
            (std::vector<UINT>{NM_SETFOCUS, DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}));
  EXPECT_EQ(TextOf(dtp), "2024-02-23");
  // A press outside closes the calendar and keeps the date.
  display::Click(dtp, (info.rcButton.left + info.rcButton.right) / 2, (info.rcButton.top + info.rcButton.bottom) / 2);
  Pump();
  ASSERT_TRUE(Calendar(dtp));
  SaveShot(m_host, "datetime.png");
  SaveShot(Calendar(dtp), "datetime_dropped.png");
  m_notes.clear();
  display::Click(m_host, 400, 300);
  Pump();
  EXPECT_EQ(Calendar(dtp), nullptr);
  EXPECT_EQ(NoteCodes(), (std::vector<UINT>{DTN_CLOSEUP}));
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(Dates, UpDownStyleStepsTheField) {
  HWND dtp = MakePicker(DTS_UPDOWN, "HH:mm", Date(2024, 1, 1, 23, 59));
  DATETIMEPICKERINFO info{};
  info.cbSize = sizeof(info);
  ::SendMessage(dtp, DTM_GETDATETIMEPICKERINFO, 0, reinterpret_cast<LPARAM>(&info));
  display::Click(dtp, (info.rcButton.left + info.rcButton.right) / 2, info.rcButton.top + 2);  // up
  Pump();
  EXPECT_EQ(Value(dtp), "2024-01-01 00:59:00");  // hours wrap inside the day
  EXPECT_EQ(Calendar(dtp), nullptr);
  display::KeyPress(VK_F4);  // no calendar for an up-down picker
  Pump();
  EXPECT_EQ(Calendar(dtp), nullptr);
}

TEST_F(Dates, UserStringIsParsedByTheParent) {
  HWND dtp = MakePicker(DTS_APPCANPARSE, "yyyy-MM-dd", Date(2024, 2, 10));
  m_parse = [](NMDATETIMESTRING* nm) {
    if (std::strcmp(nm->pszUserString, "tomorrow") == 0) {
      nm->st = Date(2024, 2, 11, 0, 0, 0);
      nm->dwFlags = GDT_VALID;
    } else {
      nm->dwFlags = static_cast<DWORD>(GDT_ERROR);
    }
  };
  ::SetFocus(dtp);
  display::KeyPress(VK_F2);
  Pump();
  DATETIMEPICKERINFO info{};
  info.cbSize = sizeof(info);
  ::SendMessage(dtp, DTM_GETDATETIMEPICKERINFO, 0, reinterpret_cast<LPARAM>(&info));
  ASSERT_TRUE(info.hwndEdit);
  EXPECT_EQ(TextOf(info.hwndEdit), "2024-02-10");
  display::Text("tomorrow");
  display::KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(Value(dtp), "2024-02-11 00:00:00");
  EXPECT_EQ(::GetFocus(), dtp);
  display::KeyPress(VK_F2);
  display::Text("garbage");
  display::KeyPress(VK_RETURN);  // refused by the parent: nothing changes
  Pump();
  EXPECT_EQ(Value(dtp), "2024-02-11 00:00:00");
  EXPECT_EQ(DatesOf(DTN_DATETIMECHANGE), (std::vector<std::string>{"2024-02-11 00:00:00"}));
}

TEST_F(Dates, WrapperReadsAndWritesOleDates) {
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | DTS_SHOWNONE, CRect(10, 40, 200, 64), CWnd::FromHandle(m_host), 7));
  ASSERT_TRUE(picker.SetTime(COleDateTime(2023, 12, 24, 18, 30, 0)));
  COleDateTime read;
  ASSERT_TRUE(picker.GetTime(read));
  EXPECT_EQ(read, COleDateTime(2023, 12, 24, 18, 30, 0));
  EXPECT_TRUE(picker.SetTime(static_cast<const SYSTEMTIME*>(nullptr)));
  EXPECT_FALSE(picker.GetTime(read));
  EXPECT_EQ(read.GetStatus(), COleDateTime::null);
  COleDateTime lo(2020, 1, 1, 0, 0, 0), hi(2020, 12, 31, 0, 0, 0);
  EXPECT_TRUE(picker.SetRange(&lo, &hi));
  SYSTEMTIME a, b;
  EXPECT_EQ(picker.GetRange(&a, &b), static_cast<DWORD>(GDTR_MIN | GDTR_MAX));
  EXPECT_EQ(Ymd(b), "2020-12-31");
  CMonthCalCtrl cal;
  ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE, CPoint(10, 70), CWnd::FromHandle(m_host), 8));
  RECT min, window;
  cal.GetMinReqRect(&min);
  cal.GetClientRect(&window);
  EXPECT_EQ(window.right, min.right);  // created at its minimum size
  EXPECT_TRUE(cal.SetCurSel(COleDateTime(2021, 7, 4, 0, 0, 0)));
  COleDateTime sel;
  EXPECT_TRUE(cal.GetCurSel(sel));
  EXPECT_EQ(sel, COleDateTime(2021, 7, 4, 0, 0, 0));
  picker.DestroyWindow();
  cal.DestroyWindow();
}

}  // namespace
