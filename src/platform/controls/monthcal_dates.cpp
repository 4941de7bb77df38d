/*
 * Does the date arithmetic and supplies the text behind the calendar controls. Comparisons and
 * steps by days go through a day number counted from 1970-01-01, while steps by months use a
 * running month index; the dates built this way pass through Normalized, which fills in the
 * weekday. Names and formats are picked on each call from one process-wide language flag, so a
 * change of language shows in the next string asked for. Limits are checked completely before they
 * are stored.
 */
#include "monthcal_dates.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/monthcal.h"

namespace orvex::controls {

namespace {
std::atomic<bool> g_korean{false};
}  // namespace

void SetCalendarLanguage(LPCSTR language) {
  // Null and unrecognized names select English. The prefix test includes the hyphen so that
  // "ko-KR" matches but a longer language code such as "kok" does not.
  bool korean = language && (strcasecmp(language, "ko") == 0 || strncasecmp(language, "ko-", 3) == 0 ||
                             strcasecmp(language, "ko_KR") == 0 || std::strcmp(language, "1042") == 0 ||
                             strcasecmp(language, "Korean") == 0);
  g_korean = korean;
}

bool CalendarIsKorean() { return g_korean; }

namespace dates {

namespace {

// Months are stored from index 0 for January, so MonthName subtracts 1; days start at 0 for
// Sunday, matching wDayOfWeek.
struct Names {
  const char* months[12];
  const char* shortMonths[12];
  const char* days[7];
  const char* shortDays[7];
  const char* headers[7];
};

constexpr Names kEnglish = {
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
     "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"},
};

constexpr Names kKorean = {
    {"1월", "2월", "3월", "4월", "5월", "6월", "7월", "8월", "9월", "10월", "11월", "12월"},
    {"1월", "2월", "3월", "4월", "5월", "6월", "7월", "8월", "9월", "10월", "11월", "12월"},
    {"일요일", "월요일", "화요일", "수요일", "목요일", "금요일", "토요일"},
    {"일", "월", "화", "수", "목", "금", "토"},
    {"일", "월", "화", "수", "목", "금", "토"},
};

const Names& Current() { return CalendarIsKorean() ? kKorean : kEnglish; }

std::string Printf(const char* format, int a, int b = 0, int c = 0) {
  // Longer text would be cut to 63 characters. The format may use at most three int conversions;
  // arguments it does not use are ignored.
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), format, a, b, c);
  return buffer;
}

// Reduces a 64-bit difference to its sign, as narrowing it to int could lose the sign.
int Sign(std::int64_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

bool IsValidDate(const SYSTEMTIME& st) {
  // The month is tested before DaysInMonth is called with it, so that function sees only months 1
  // to 12. The weekday field is not looked at.
  return st.wYear >= kMinYear && st.wYear <= kMaxYear && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= orvex::DaysInMonth(st.wYear, st.wMonth);
}

bool IsValidTime(const SYSTEMTIME& st) { return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60; }

std::int64_t DayNumber(const SYSTEMTIME& st) { return orvex::DaysFromCivil(st.wYear, st.wMonth, st.wDay); }

// The year is not checked here: the day after 9999-12-31 comes back as year 10000, and the caller
// must test it with IsValidDate.
SYSTEMTIME FromDayNumber(std::int64_t day, const SYSTEMTIME& timeFrom) {
  int year;
  unsigned month, dayOfMonth;
  orvex::CivilFromDays(day, year, month, dayOfMonth);
  SYSTEMTIME st = timeFrom;
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(dayOfMonth);
  return Normalized(st);
}

SYSTEMTIME MakeDate(int year, int month, int day) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  return Normalized(st);
}

int DayOfWeek(int year, int month, int day) {
  // 1970-01-01 was a Thursday.
  std::int64_t n = orvex::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + 4;
  // The second modulo keeps days before 1970 in 0 to 6: 1969-12-27 is day -5, so n is -1, the
  // remainder is -1, and adding 7 gives 6, Saturday.
  return static_cast<int>(((n % 7) + 7) % 7);
}

SYSTEMTIME Normalized(SYSTEMTIME st) {
  st.wMilliseconds = 0;
  if (IsValidDate(st)) st.wDayOfWeek = static_cast<WORD>(DayOfWeek(st.wYear, st.wMonth, st.wDay));
  return st;
}

bool AddMonths(SYSTEMTIME& st, int months) {
  // Counting months from zero makes the year carry by itself: December 2023 plus one is 2023 * 12
  // + 11 + 1 = 24288, which divides into year 2024 and remainder 0, January.
  int index = st.wYear * 12 + (st.wMonth - 1) + months;
  int year = index / 12, month = index % 12 + 1;
  // st is still untouched at this point, so a failed call leaves the caller's date as it was.
  if (year < kMinYear || year > kMaxYear) return false;
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  // January 31, 2024 plus one month becomes February 29. The cut is lasting: going back a month
  // gives January 29.
  st.wDay = static_cast<WORD>(std::min<int>(st.wDay, orvex::DaysInMonth(year, month)));
  st = Normalized(st);
  return true;
}

int CompareDates(const SYSTEMTIME& a, const SYSTEMTIME& b) { return Sign(DayNumber(a) - DayNumber(b)); }

int CompareDateTimes(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  auto seconds = [](const SYSTEMTIME& s) {
    // DayNumber is 64-bit, so the product is too and cannot overflow for the supported years.
    // Milliseconds do not count.
    return DayNumber(s) * 86400 + s.wHour * 3600 + s.wMinute * 60 + s.wSecond;
  };
  return Sign(seconds(a) - seconds(b));
}

SYSTEMTIME Today() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return MakeDate(now.wYear, now.wMonth, now.wDay);
}

std::string MonthName(int month, bool abbreviated) {
  if (month < 1 || month > 12) return "";
  return abbreviated ? Current().shortMonths[month - 1] : Current().months[month - 1];
}

std::string DayName(int dayOfWeek, bool abbreviated) {
  if (dayOfWeek < 0 || dayOfWeek > 6) return "";
  return abbreviated ? Current().shortDays[dayOfWeek] : Current().days[dayOfWeek];
}

std::string DayHeader(int dayOfWeek) { return dayOfWeek < 0 || dayOfWeek > 6 ? "" : Current().headers[dayOfWeek]; }

std::string MonthTitle(int year, int month) {
  return CalendarIsKorean() ? YearPart(year) + " " + MonthPart(month) : MonthPart(month) + " " + YearPart(year);
}

std::string MonthPart(int month) { return MonthName(month, false); }

std::string YearPart(int year) { return Printf(CalendarIsKorean() ? "%d년" : "%d", year); }

std::string TodayLabel(const SYSTEMTIME& today) {
  if (CalendarIsKorean()) return Printf("오늘: %04d-%02d-%02d", today.wYear, today.wMonth, today.wDay);
  return Printf("Today: %d/%d/%d", today.wMonth, today.wDay, today.wYear);
}

std::string AmPm(int hour, bool oneLetter) {
  // Hour is on the 24-hour clock, so 0 is morning and 12 is afternoon. Korean has a single form
  // and ignores oneLetter.
  if (CalendarIsKorean()) return hour < 12 ? "오전" : "오후";
  if (oneLetter) return hour < 12 ? "A" : "P";
  return hour < 12 ? "AM" : "PM";
}

const char* ShortDateFormat() { return CalendarIsKorean() ? "yyyy-MM-dd" : "M/d/yyyy"; }
const char* LongDateFormat() { return CalendarIsKorean() ? "yyyy'년' M'월' d'일' dddd" : "dddd, MMMM d, yyyy"; }
const char* TimeFormat() { return CalendarIsKorean() ? "tt h:mm:ss" : "h:mm:ss tt"; }

DWORD DateRange::Answer(SYSTEMTIME* out) const {
  if (out) {
    // out must have room for two entries; both are cleared first so that an unset limit reads as
    // zero.
    std::memset(out, 0, 2 * sizeof(SYSTEMTIME));
    if (flags & GDTR_MIN) out[0] = min;
    if (flags & GDTR_MAX) out[1] = max;
  }
  return flags;
}

bool DateRange::Take(WPARAM wParam, const SYSTEMTIME* in, bool withTime) {
  auto valid = [withTime](const SYSTEMTIME& st) { return IsValidDate(st) && (!withTime || IsValidTime(st)); };
  auto bound = [withTime](const SYSTEMTIME& st) { return withTime ? Normalized(st) : MakeDate(st.wYear, st.wMonth, st.wDay); };
  const DWORD next = static_cast<DWORD>(wParam) & (GDTR_MIN | GDTR_MAX);
  // A null array is accepted only when no limit is named, which is how a range is cleared.
  if (next && !in) return false;
  if ((next & GDTR_MIN) && !valid(in[0])) return false;
  if ((next & GDTR_MAX) && !valid(in[1])) return false;
  // Order matters only when both limits are given, because a limit not named in this call is
  // dropped and cannot conflict. Equal limits pass and allow a single day.
  const int order = next == (GDTR_MIN | GDTR_MAX) ? (withTime ? CompareDateTimes(in[0], in[1]) : CompareDates(in[0], in[1])) : 0;
  if (order > 0) return false;
  // Nothing is stored until every check has passed. The flags are replaced, not merged: naming
  // only GDTR_MAX removes an earlier minimum, whose old value stays in min but is ignored.
  flags = next;
  if (next & GDTR_MIN) min = bound(in[0]);
  if (next & GDTR_MAX) max = bound(in[1]);
  return true;
}

}  // namespace dates
}  // namespace orvex::controls
