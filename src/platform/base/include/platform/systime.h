// Calendar structs and clock calls: SYSTEMTIME, FILETIME (100 ns since 1601-01-01 UTC), the
// local and UTC clocks, the millisecond tick counters, and the Seoul clock ("KST", UTC+9 with
// no daylight saving since 1988) for the places that must show Korean exchange time whatever
// the machine's zone.
#pragma once

#include <ctime>
#include <string>

#include "platform/types.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);
// FALSE (ERROR_INVALID_PARAMETER) for fields out of range; the day of week is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// -1, 0 or 1 as the first is earlier, equal or later.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);
// Milliseconds of a monotonic clock; the 32-bit form wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

namespace orvex {

// Days from 1970-01-01 to a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(int year, unsigned month, unsigned day);
void CivilFromDays(std::int64_t days, int& year, unsigned& month, unsigned& day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Seconds since 1970 (UTC) and FILETIME ticks.
ULONGLONG UnixTimeToFileTimeTicks(std::int64_t seconds, int nanoseconds = 0);
std::int64_t FileTimeTicksToUnixTime(ULONGLONG ticks);
FILETIME MakeFileTime(ULONGLONG ticks);
ULONGLONG FileTimeTicks(const FILETIME& time);

// The clock of Seoul now, and a UTC instant shown on that clock.
void GetSeoulTime(LPSYSTEMTIME time);
SYSTEMTIME SeoulTimeFromUtc(std::time_t utc);

// strftime of a broken-down time into a string of any length.
std::string FormatTm(const char* format, const std::tm& tm);

}  // namespace orvex
