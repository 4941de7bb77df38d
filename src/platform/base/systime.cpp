#include "platform/systime.h"

#include <time.h>

#include <vector>

#include "platform/error.h"

namespace {

constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
constexpr ULONGLONG kTicksPerSecond = 10000000ULL;
constexpr int kSeoulOffsetSeconds = 9 * 3600;

SYSTEMTIME FromTm(const std::tm& tm, int milliseconds) {
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  st.wMilliseconds = static_cast<WORD>(milliseconds);
  return st;
}

timespec RealtimeNow() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// A UTC instant (seconds + milliseconds) as SYSTEMTIME fields without any zone.
SYSTEMTIME UtcFields(std::int64_t seconds, int milliseconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  int year;
  unsigned month, day;
  orvex::CivilFromDays(days, year, month, day);
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  st.wHour = static_cast<WORD>(rest / 3600);
  st.wMinute = static_cast<WORD>(rest / 60 % 60);
  st.wSecond = static_cast<WORD>(rest % 60);
  st.wMilliseconds = static_cast<WORD>(milliseconds);
  return st;
}

}  // namespace

namespace orvex {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Counts in 400-year eras of 146097 days, with years starting in March so that the leap day
// falls at the end of a year.
std::int64_t DaysFromCivil(int year, unsigned month, unsigned day) {
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
  const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, int& year, unsigned& month, unsigned& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  day = static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  month = static_cast<unsigned>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

ULONGLONG UnixTimeToFileTimeTicks(std::int64_t seconds, int nanoseconds) {
  return static_cast<ULONGLONG>(seconds + kSecondsFrom1601To1970) * kTicksPerSecond +
         static_cast<ULONGLONG>(nanoseconds / 100);
}

std::int64_t FileTimeTicksToUnixTime(ULONGLONG ticks) {
  return static_cast<std::int64_t>(ticks / kTicksPerSecond) - kSecondsFrom1601To1970;
}

FILETIME MakeFileTime(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFULL), static_cast<DWORD>(ticks >> 32)};
}

ULONGLONG FileTimeTicks(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

void GetSeoulTime(LPSYSTEMTIME time) {
  const timespec now = RealtimeNow();
  *time = UtcFields(now.tv_sec + kSeoulOffsetSeconds, static_cast<int>(now.tv_nsec / 1000000));
}

SYSTEMTIME SeoulTimeFromUtc(std::time_t utc) { return UtcFields(static_cast<std::int64_t>(utc) + kSeoulOffsetSeconds, 0); }

std::string FormatTm(const char* format, const std::tm& tm) {
  if (!format || !*format) return std::string();
  std::vector<char> buffer(256);
  // strftime returns 0 both for "too small" and for an empty result: stop growing at some point.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::size_t n = std::strftime(buffer.data(), buffer.size(), format, &tm);
    if (n > 0) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 4);
  }
  return std::string();
}

}  // namespace orvex

void GetLocalTime(LPSYSTEMTIME time) {
  const timespec now = RealtimeNow();
  std::tm tm;
  localtime_r(&now.tv_sec, &tm);
  *time = FromTm(tm, static_cast<int>(now.tv_nsec / 1000000));
}

void GetSystemTime(LPSYSTEMTIME time) {
  const timespec now = RealtimeNow();
  *time = UtcFields(now.tv_sec, static_cast<int>(now.tv_nsec / 1000000));
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
  const timespec now = RealtimeNow();
  *time = orvex::MakeFileTime(orvex::UnixTimeToFileTimeTicks(now.tv_sec, static_cast<int>(now.tv_nsec)));
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME fileTime) {
  const bool valid = st && fileTime && st->wYear >= 1601 && st->wYear <= 30827 && st->wMonth >= 1 &&
                     st->wMonth <= 12 && st->wDay >= 1 && st->wDay <= orvex::DaysInMonth(st->wYear, st->wMonth) &&
                     st->wHour < 24 && st->wMinute < 60 && st->wSecond < 60 && st->wMilliseconds < 1000;
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::int64_t days = orvex::DaysFromCivil(st->wYear, st->wMonth, st->wDay);
  const std::int64_t seconds = days * 86400 + st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
  *fileTime = orvex::MakeFileTime(orvex::UnixTimeToFileTimeTicks(seconds) + st->wMilliseconds * 10000ULL);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME st) {
  if (!fileTime || !st || fileTime->dwHighDateTime >= 0x80000000u) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ULONGLONG ticks = orvex::FileTimeTicks(*fileTime);
  *st = UtcFields(orvex::FileTimeTicksToUnixTime(ticks), static_cast<int>(ticks % kTicksPerSecond / 10000));
  return TRUE;
}

LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
  const ULONGLONG a = orvex::FileTimeTicks(*first);
  const ULONGLONG b = orvex::FileTimeTicks(*second);
  return a < b ? -1 : (a > b ? 1 : 0);
}

ULONGLONG GetTickCount64() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<ULONGLONG>(now.tv_sec) * 1000ULL + static_cast<ULONGLONG>(now.tv_nsec / 1000000);
}

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
