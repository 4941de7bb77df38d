#include "platform/oledatetime.h"

#include <time.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kMinDate = -657434.0;   // 0100-01-01
constexpr double kMaxDate = 2958466.0;   // just past 9999-12-31
constexpr std::int64_t kDay0 = -25569;   // 1899-12-30 in days since 1970-01-01
constexpr int kSecondsPerDay = 86400;

// The stored value as a point on a straight time line (days + fraction, both running forwards).
double Linear(double dt) {
  const double days = std::trunc(dt);
  const double fraction = std::fabs(dt - days);
  return days + fraction;
}

double FromLinear(double linear) {
  const double days = std::floor(linear);
  const double fraction = linear - days;
  return days >= 0 ? days + fraction : days - fraction;
}

bool InRange(double dt) { return dt >= kMinDate && dt < kMaxDate; }

struct DateParts {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  bool hasDate = false;
  bool hasTime = false;
};

// Reads up to `maxDigits` digits (at least one); false when there are none.
bool ReadNumber(const char*& p, int maxDigits, int& value) {
  int count = 0;
  value = 0;
  while (count < maxDigits && std::isdigit(static_cast<unsigned char>(*p))) {
    value = value * 10 + (*p++ - '0');
    ++count;
  }
  return count > 0;
}

int CountDigits(const char* p) {
  int n = 0;
  while (std::isdigit(static_cast<unsigned char>(p[n]))) ++n;
  return n;
}

bool ParseDate(const char*& p, DateParts& parts) {
  const int digits = CountDigits(p);
  if (digits == 8) {
    ReadNumber(p, 4, parts.year);
    ReadNumber(p, 2, parts.month);
    ReadNumber(p, 2, parts.day);
    return parts.hasDate = true;
  }
  if (digits != 4) return false;
  ReadNumber(p, 4, parts.year);
  const char separator = *p;
  if (separator != '-' && separator != '/' && separator != '.') return false;
  ++p;
  if (!ReadNumber(p, 2, parts.month) || *p != separator) return false;
  ++p;
  if (!ReadNumber(p, 2, parts.day)) return false;
  return parts.hasDate = true;
}

bool ParseTime(const char*& p, DateParts& parts) {
  if (!ReadNumber(p, 2, parts.hour) || *p != ':') return false;
  ++p;
  if (CountDigits(p) != 2 || !ReadNumber(p, 2, parts.minute)) return false;
  if (*p == ':') {
    ++p;
    if (CountDigits(p) != 2 || !ReadNumber(p, 2, parts.second)) return false;
  }
  return parts.hasTime = true;
}

void SkipSpaces(const char*& p) {
  while (*p == ' ' || *p == '\t') ++p;
}

bool ParseParts(const char* text, DateParts& parts) {
  const char* p = text;
  SkipSpaces(p);
  const char* start = p;
  if (!ParseDate(p, parts)) {
    p = start;
    parts = DateParts();
    if (!ParseTime(p, parts)) return false;
  } else {
    SkipSpaces(p);
    if (*p && !ParseTime(p, parts)) return false;
  }
  SkipSpaces(p);
  return *p == '\0';
}

}  // namespace

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
  m_span = days + (hours * 3600.0 + minutes * 60.0 + seconds) / kSecondsPerDay;
  m_status = valid;
}

LONGLONG COleDateTimeSpan::RoundedSeconds() const { return std::llround(m_span * kSecondsPerDay); }

LONG COleDateTimeSpan::GetDays() const { return static_cast<LONG>(RoundedSeconds() / kSecondsPerDay); }
LONG COleDateTimeSpan::GetHours() const { return static_cast<LONG>(RoundedSeconds() / 3600 % 24); }
LONG COleDateTimeSpan::GetMinutes() const { return static_cast<LONG>(RoundedSeconds() / 60 % 60); }
LONG COleDateTimeSpan::GetSeconds() const { return static_cast<LONG>(RoundedSeconds() % 60); }

CString COleDateTimeSpan::Format(const char* format) const {
  CString out;
  if (!format || m_status != valid) return out;
  for (const char* p = format; *p; ++p) {
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    ++p;
    switch (*p) {
      case 'D': out.AppendFormat("%ld", static_cast<long>(GetDays())); break;
      case 'H': out.AppendFormat("%02ld", static_cast<long>(GetHours())); break;
      case 'M': out.AppendFormat("%02ld", static_cast<long>(GetMinutes())); break;
      case 'S': out.AppendFormat("%02ld", static_cast<long>(GetSeconds())); break;
      case '%': out += '%'; break;
      default: out += '%'; out += *p; break;
    }
  }
  return out;
}

COleDateTimeSpan COleDateTimeSpan::Derived(double span, const COleDateTimeSpan& a, const COleDateTimeSpan& b) {
  COleDateTimeSpan result(span);
  if (a.m_status == invalid || b.m_status == invalid) {
    result.m_status = invalid;
  } else if (a.m_status == null || b.m_status == null) {
    result.m_status = null;
  }
  return result;
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const {
  return Derived(m_span + other.m_span, *this, other);
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const {
  return Derived(m_span - other.m_span, *this, other);
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(std::time(nullptr)); }

COleDateTime& COleDateTime::operator=(DATE date) {
  m_dt = date;
  m_status = valid;
  return *this;
}

COleDateTime& COleDateTime::operator=(std::time_t time) {
  std::tm tm{};
  if (!localtime_r(&time, &tm)) {
    m_status = invalid;
    return *this;
  }
  SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& time) {
  SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
  return *this;
}

COleDateTime& COleDateTime::operator=(const FILETIME& time) {
  SYSTEMTIME st;
  if (FileTimeToSystemTime(&time, &st)) {
    *this = st;
  } else {
    m_status = invalid;
  }
  return *this;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  const bool ok = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                  day <= orvex::DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
                  minute <= 59 && second >= 0 && second <= 59;
  if (!ok) {
    m_status = invalid;
    return 1;
  }
  const double days = static_cast<double>(orvex::DaysFromCivil(year, month, day) - kDay0);
  const double fraction = (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
  m_dt = days >= 0 ? days + fraction : days - fraction;
  m_status = valid;
  return 0;
}

bool COleDateTime::Split(Fields& fields) const {
  if (m_status != valid || !InRange(m_dt)) return false;
  // Rounded to the nearest second, so 23:59:59.6 shows as the next day's midnight.
  const std::int64_t seconds = std::llround(Linear(m_dt) * kSecondsPerDay);
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t rest = seconds % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  const std::int64_t unixDays = days + kDay0;
  unsigned month, day;
  orvex::CivilFromDays(unixDays, fields.year, month, day);
  fields.month = static_cast<int>(month);
  fields.day = static_cast<int>(day);
  fields.hour = static_cast<int>(rest / 3600);
  fields.minute = static_cast<int>(rest / 60 % 60);
  fields.second = static_cast<int>(rest % 60);
  fields.dayOfWeek = static_cast<int>(((unixDays % 7) + 11) % 7) + 1;
  fields.dayOfYear = static_cast<int>(unixDays - orvex::DaysFromCivil(fields.year, 1, 1)) + 1;
  return true;
}

int COleDateTime::GetYear() const { Fields f; return Split(f) ? f.year : -1; }
int COleDateTime::GetMonth() const { Fields f; return Split(f) ? f.month : -1; }
int COleDateTime::GetDay() const { Fields f; return Split(f) ? f.day : -1; }
int COleDateTime::GetHour() const { Fields f; return Split(f) ? f.hour : -1; }
int COleDateTime::GetMinute() const { Fields f; return Split(f) ? f.minute : -1; }
int COleDateTime::GetSecond() const { Fields f; return Split(f) ? f.second : -1; }
int COleDateTime::GetDayOfWeek() const { Fields f; return Split(f) ? f.dayOfWeek : -1; }
int COleDateTime::GetDayOfYear() const { Fields f; return Split(f) ? f.dayOfYear : -1; }

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const {
  Fields f;
  if (!Split(f)) return FALSE;
  time = SYSTEMTIME{static_cast<WORD>(f.year),   static_cast<WORD>(f.month),  static_cast<WORD>(f.dayOfWeek - 1),
                    static_cast<WORD>(f.day),    static_cast<WORD>(f.hour),   static_cast<WORD>(f.minute),
                    static_cast<WORD>(f.second), 0};
  return TRUE;
}

CString COleDateTime::Format(const char* format, DWORD flags) const {
  if (m_status == null) return CString();
  Fields f;
  if (!Split(f)) return CString("Invalid DateTime");
  if (!format) {
    const bool midnight = f.hour == 0 && f.minute == 0 && f.second == 0;
    const bool dayZero = f.year == 1899 && f.month == 12 && f.day == 30;
    if (flags & VAR_DATEVALUEONLY || (midnight && !(flags & VAR_TIMEVALUEONLY))) {
      format = "%Y-%m-%d";
    } else if (flags & VAR_TIMEVALUEONLY || dayZero) {
      format = "%H:%M:%S";
    } else {
      format = "%Y-%m-%d %H:%M:%S";
    }
  }
  std::tm tm{};
  tm.tm_year = f.year - 1900;
  tm.tm_mon = f.month - 1;
  tm.tm_mday = f.day;
  tm.tm_hour = f.hour;
  tm.tm_min = f.minute;
  tm.tm_sec = f.second;
  tm.tm_wday = f.dayOfWeek - 1;
  tm.tm_yday = f.dayOfYear - 1;
  tm.tm_isdst = -1;
  return CString(orvex::FormatTm(format, tm));
}

bool COleDateTime::ParseDateTime(const char* text, DWORD flags) {
  DateParts parts;
  if (!text || !ParseParts(text, parts)) {
    m_status = invalid;
    return false;
  }
  if (flags & VAR_DATEVALUEONLY) parts.hour = parts.minute = parts.second = 0;
  if (flags & VAR_TIMEVALUEONLY) {
    parts.year = 1899;
    parts.month = 12;
    parts.day = 30;
  }
  return SetDateTime(parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second) == 0;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
  COleDateTime result;
  if (m_status == invalid || span.m_status == COleDateTimeSpan::invalid) {
    result.m_status = invalid;
    return result;
  }
  if (m_status == null || span.m_status == COleDateTimeSpan::null) {
    result.m_status = null;
    return result;
  }
  result.m_dt = FromLinear(Linear(m_dt) + span.m_span);
  result.m_status = InRange(result.m_dt) ? valid : invalid;
  return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
  COleDateTimeSpan span(Linear(m_dt) - Linear(other.m_dt));
  if (m_status == invalid || other.m_status == invalid) {
    span.m_status = COleDateTimeSpan::invalid;
  } else if (m_status == null || other.m_status == null) {
    span.m_status = COleDateTimeSpan::null;
  }
  return span;
}

bool COleDateTime::operator<(const COleDateTime& other) const { return Linear(m_dt) < Linear(other.m_dt); }
