// Automation dates: whole days since 1899-12-30 with the time of day as the fraction. Before that
// day the whole part counts back while the fraction still counts forward (-1.25 is 1899-12-29
// 06:00), so the two parts are split by sign, not by floor.
#include <cmath>
#include <cstdio>

#include "platform/oleauto.h"

namespace {

// Converts between automation date numbers, calendar parts and text. DateFromParts and DateToParts
// do the arithmetic through a day count whose years begin in March, and FormatDate and ParseDate
// build on them. ParseDate also converts its result back to parts, because DateFromParts lets a
// day run past the end of its month.
constexpr long long kEpochShift = 693899;  // 1899-12-30 in the civil day count from 0000-03-01

// Days since 1899-12-30 of a proleptic Gregorian date (month 1..12; day may overflow).
long long DaysFromCivil(long long y, int m, int d) {
  // January and February belong to the previous March-based year, which puts the leap day at the
  // very end of a year, where it shifts no other month.
  y -= m <= 2;
  // The adjustment makes the division round down for negative years, so yoe stays within 0..399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // Month lengths from March on follow a pattern that 153 days per five months reproduces. For
  // 1899-12-30 the month index is 9, so doy = 275 + 30 - 1 = 304; with era 4 and yoe 299 the total
  // is 693899, which the shift turns into day 0.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - kEpochShift;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += kEpochShift;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // The leap days passed so far are taken out before dividing by 365. On the last day of an era,
  // 146096, this leaves 145999 and so year 399 rather than 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Reverses the month formula: doy 304 gives mp 9, which is December, and the day is 304 - 275 +
  // 1 = 30.
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Reads an unsigned decimal number of at most `maxDigits` digits.
bool ReadNumber(std::u16string_view text, std::size_t& pos, int& value, int maxDigits = 4) {
  int digits = 0;
  value = 0;
  while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9' && digits < maxDigits) {
    value = value * 10 + (text[pos++] - u'0');
    ++digits;
  }
  return digits > 0;
}

void SkipBlanks(std::u16string_view text, std::size_t& pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
}

// "hh:mm[:ss] [AM|PM]" from pos to the end.
bool ReadTime(std::u16string_view text, std::size_t& pos, double& fraction) {
  int h = 0, m = 0, s = 0;
  if (!ReadNumber(text, pos, h, 2) || pos >= text.size() || text[pos] != u':') return false;
  ++pos;
  if (!ReadNumber(text, pos, m, 2)) return false;
  if (pos < text.size() && text[pos] == u':') {
    ++pos;
    if (!ReadNumber(text, pos, s, 2)) return false;
  }
  SkipBlanks(text, pos);
  if (pos + 1 < text.size() && (text[pos + 1] == u'M' || text[pos + 1] == u'm')) {
    const char16_t half = text[pos];
    if (half == u'A' || half == u'a' || half == u'P' || half == u'p') {
      if (h < 1 || h > 12) return false;
      // 12 AM is hour 0 and 12 PM is hour 12, so 12 becomes 0 before the afternoon adds its 12
      // hours.
      if (h == 12) h = 0;
      if (half == u'P' || half == u'p') h += 12;
      pos += 2;
    }
  }
  if (h > 23 || m > 59 || s > 59) return false;
  fraction = (h * 3600 + m * 60 + s) / 86400.0;
  return true;
}

}  // namespace

// The day is not checked against the month and carries over: 2023-02-30 gives the value of
// 2023-03-02. Before day 0 the time is subtracted, so 1899-12-29 06:00 becomes -1 - 0.25 = -1.25.
bool DateFromParts(int year, int month, int day, int hour, int minute, int second, DATE* date) {
  if (!date || year < 100 || year > 9999 || month < 1 || month > 12) return false;
  const long long days = DaysFromCivil(year, month, day);
  const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  *date = days < 0 ? static_cast<double>(days) - time : static_cast<double>(days) + time;
  return true;
}

bool DateToParts(DATE date, DateParts* parts) {
  if (!parts || !std::isfinite(date)) return false;
  double whole = std::trunc(date);
  double fraction = std::fabs(date - whole);
  // Rounds to whole seconds because a binary fraction rarely holds a second exactly; truncating
  // could show 06:00:00 as 05:59:59.
  long long seconds = std::llround(fraction * 86400.0);
  if (seconds >= 86400) {  // rounding carried into the next day
    seconds -= 86400;
    whole += date < 0 ? -1 : 1;
  }
  // Checked before anything is written, so a rejected date leaves parts untouched.
  if (whole < -657434 || whole > 2958465) return false;  // years 100..9999
  const long long days = static_cast<long long>(whole);
  CivilFromDays(days, parts->year, parts->month, parts->day);
  parts->hour = static_cast<int>(seconds / 3600);
  parts->minute = static_cast<int>(seconds / 60 % 60);
  parts->second = static_cast<int>(seconds % 60);
  long long weekday = (days + 6) % 7;  // 1899-12-30 was a Saturday (7)
  // The remainder takes the sign of days: day -8 gives -2, which becomes 5 and then weekday 6, a
  // Friday.
  if (weekday < 0) weekday += 7;
  parts->weekday = static_cast<int>(weekday) + 1;
  return true;
}

namespace orvex::com {

std::u16string FormatDate(DATE date) {
  DateParts p{};
  // A value outside the supported years, or not finite, is shown as a plain number.
  if (!DateToParts(date, &p)) return FormatDouble(date);
  char text[40];
  // Whole part 0 with a time prints as the time alone; 0 itself has neither and prints as
  // 1899-12-30.
  const bool hasDate = std::trunc(date) != 0;
  const bool hasTime = p.hour || p.minute || p.second;
  if (hasDate && hasTime)
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
  else if (hasTime)
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  else
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
  std::u16string out;
  for (const char* c = text; *c; ++c) out += static_cast<char16_t>(*c);
  return out;
}

// "yyyy-mm-dd", "yyyy/mm/dd", "yyyy.mm.dd" or "mm/dd/yyyy", each with an optional time after a
// blank; or a time alone.
bool ParseDate(std::u16string_view text, DATE* date) {
  std::size_t pos = 0;
  SkipBlanks(text, pos);
  std::size_t end = text.size();
  while (end > pos && IsBlank(text[end - 1])) --end;
  text = text.substr(0, end);
  if (pos >= text.size() || !date) return false;
  double fraction = 0;
  std::size_t timePos = pos;
  // The time is tried first on a copy of pos, so a failed attempt leaves the date parse at its
  // start. A time alone is stored as a fraction of day 0: "1:30 PM" gives 0.5625.
  if (ReadTime(text, timePos, fraction) && timePos == text.size()) {
    *date = fraction;
    return true;
  }
  int a = 0, b = 0, c = 0;
  const std::size_t firstStart = pos;
  if (!ReadNumber(text, pos, a)) return false;
  const std::size_t firstDigits = pos - firstStart;
  if (pos >= text.size()) return false;
  const char16_t separator = text[pos];
  if (separator != u'-' && separator != u'/' && separator != u'.') return false;
  ++pos;
  if (!ReadNumber(text, pos, b, 2) || pos >= text.size() || text[pos] != separator) return false;
  ++pos;
  if (!ReadNumber(text, pos, c)) return false;
  int year = a, month = b, day = c;
  // The digit count decides the order, not the value: "12/30/1899" has two leading digits and is
  // read as month, day, year.
  if (firstDigits <= 2) {  // month first, year last
    month = a;
    day = b;
    year = c;
  }
  if (day < 1 || day > 31) return false;
  if (pos < text.size()) {
    if (!IsBlank(text[pos])) return false;
    SkipBlanks(text, pos);
    if (!ReadTime(text, pos, fraction) || pos != text.size()) return false;
  }
  DATE day0 = 0;
  // Rejects a month such as 13 and years outside 100..9999; a day too large for its month gets
  // through to the next check.
  if (!DateFromParts(year, month, day, 0, 0, 0, &day0)) return false;
  DateParts check{};
  if (!DateToParts(day0, &check) || check.day != day) return false;  // 2023-02-30 is no date
  *date = day0 < 0 ? day0 - fraction : day0 + fraction;
  return true;
}

}  // namespace orvex::com
