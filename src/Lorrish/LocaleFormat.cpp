#include "LocaleFormat.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace lorrish {
namespace {

struct LocaleTable {
  const char* shortDate;
  const char* longDate;
  const char* time;
  const char* am;
  const char* pm;
  const char* era;
  const char* days[7];
  const char* shortDays[7];
  const char* months[12];
  const char* shortMonths[12];
  const char* decimal;
  const char* thousand;
  int grouping;
  int numberDigits;
  int leadingZero;
  const char* currencySymbol;
  int currencyDigits;
};

const LocaleTable kKorean = {
    "yyyy/MM/dd",
    "yyyy'년' M'월' d'일' dddd",
    "tt h:mm:ss",
    "오전",
    "오후",
    "서기",
    {"일요일", "월요일", "화요일", "수요일", "목요일", "금요일", "토요일"},
    {"일", "월", "화", "수", "목", "금", "토"},
    {"1월", "2월", "3월", "4월", "5월", "6월", "7월", "8월", "9월", "10월", "11월", "12월"},
    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
    ".",
    ",",
    3,
    2,
    1,
    "₩",
    0,
};

const LocaleTable& UserLocale() { return kKorean; }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// 0 for Sunday; proleptic Gregorian calendar.
int DayOfWeek(int year, int month, int day) {
  static const int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) --year;
  const int y = year + 4000;  // keeps every division on positive numbers
  return (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + day) % 7;
}

void AppendNumber(CString& out, int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  out += buffer;
}

// Walks a picture: quoted text is copied without its quotes ('' gives one quote), every run
// of one letter goes to emit(letter, run length), any other character is copied.
template <class Emit>
void WalkPicture(const char* picture, CString& out, Emit emit) {
  for (const char* p = picture; *p;) {
    if (*p == '\'') {
      ++p;
      while (*p) {
        if (*p == '\'' && p[1] == '\'') {
          out += '\'';
          p += 2;
        } else if (*p == '\'') {
          ++p;
          break;
        } else {
          out += *p++;
        }
      }
      continue;
    }
    int run = 1;
    while (p[run] == *p) ++run;
    if (!emit(*p, run)) out.Append(p, run);
    p += run;
  }
}

bool IsPlainNumber(const char* text) {
  const char* p = text;
  if (*p == '-') ++p;
  int digits = 0;
  while (*p >= '0' && *p <= '9') ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9') ++p, ++digits;
  }
  return *p == '\0' && digits > 0;
}

// Rounds the plain number to `decimals` places (half away from zero) and lays it out with the
// locale's separators. negative reports the sign of a result that is not zero.
CString LayOutNumber(const char* text, int decimals, bool& negative) {
  const LocaleTable& locale = UserLocale();
  negative = *text == '-';
  if (negative) ++text;
  const char* point = std::strchr(text, '.');
  std::string integer(text, point ? point - text : std::strlen(text));
  std::string fraction(point ? point + 1 : "");
  const bool roundUp = static_cast<int>(fraction.size()) > decimals && fraction[decimals] >= '5';
  fraction.resize(decimals, '0');
  std::string digits = integer + fraction;
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      integer.insert(integer.begin(), '0');  // one more integer digit
    }
  }
  integer = digits.substr(0, integer.size());
  fraction = digits.substr(integer.size());
  integer.erase(0, integer.find_first_not_of('0'));
  if (digits.find_first_not_of('0') == std::string::npos) negative = false;

  CString result;
  if (integer.empty() && locale.leadingZero) integer.assign(1, '0');
  const int length = static_cast<int>(integer.size());
  for (int i = 0; i < length; ++i) {
    if (i > 0 && locale.grouping > 0 && (length - i) % locale.grouping == 0) result += locale.thousand;
    result += integer[i];
  }
  if (decimals > 0) {
    result += locale.decimal;
    result += fraction.c_str();
  }
  return result;
}

}  // namespace

bool FormatLocaleDate(int year, int month, int day, const char* picture, DateForm form, CString& out) {
  if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return false;
  }
  const LocaleTable& locale = UserLocale();
  if (!picture || !*picture) picture = form == DateForm::Long ? locale.longDate : locale.shortDate;
  const int weekday = DayOfWeek(year, month, day);
  CString result;
  WalkPicture(picture, result, [&](char letter, int run) {
    switch (letter) {
      case 'd':
        if (run <= 2) AppendNumber(result, day, run);
        else result += run == 3 ? locale.shortDays[weekday] : locale.days[weekday];
        return true;
      case 'M':
        if (run <= 2) AppendNumber(result, month, run);
        else result += run == 3 ? locale.shortMonths[month - 1] : locale.months[month - 1];
        return true;
      case 'y':
        if (run <= 2) AppendNumber(result, year % 100, run);
        else AppendNumber(result, year, 4);
        return true;
      case 'g':
        result += locale.era;
        return true;
      default:
        return false;
    }
  });
  out = result;
  return true;
}

bool FormatLocaleTime(int hour, int minute, int second, const char* picture, bool noMarker, CString& out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  const LocaleTable& locale = UserLocale();
  const bool usesLocale = !picture || !*picture;
  if (usesLocale) picture = locale.time;
  const bool dropMarker = usesLocale && noMarker;
  const char* marker = hour < 12 ? locale.am : locale.pm;
  CString result;
  WalkPicture(picture, result, [&](char letter, int run) {
    switch (letter) {
      case 'h':
        AppendNumber(result, hour % 12 == 0 ? 12 : hour % 12, run >= 2 ? 2 : 1);
        return true;
      case 'H':
        AppendNumber(result, hour, run >= 2 ? 2 : 1);
        return true;
      case 'm':
        AppendNumber(result, minute, run >= 2 ? 2 : 1);
        return true;
      case 's':
        AppendNumber(result, second, run >= 2 ? 2 : 1);
        return true;
      case 't':
        if (!dropMarker) result += run >= 2 ? CString(marker) : CString(marker).Left(orvex::Utf8SequenceLength(*marker));
        return true;
      default:
        return false;
    }
  });
  // the locale's form keeps the marker apart with a space that goes with it
  if (dropMarker) result.Trim(' ');
  out = result;
  return true;
}

bool FormatLocaleNumber(const char* text, CString& out) {
  if (!text || !IsPlainNumber(text)) return false;
  bool negative = false;
  const CString number = LayOutNumber(text, UserLocale().numberDigits, negative);
  out = negative ? "-" + number : number;
  return true;
}

bool FormatLocaleCurrency(const char* text, CString& out) {
  if (!text || !IsPlainNumber(text)) return false;
  const LocaleTable& locale = UserLocale();
  bool negative = false;
  const CString number = LayOutNumber(text, locale.currencyDigits, negative);
  out = (negative ? "-" : "") + CString(locale.currencySymbol) + number;
  return true;
}

}  // namespace lorrish
