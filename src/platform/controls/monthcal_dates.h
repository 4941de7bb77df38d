// Calendar arithmetic and the calendar language's names, shared by the month calendar and the
// date-time picker. Dates are SYSTEMTIME values of the proleptic Gregorian calendar.
#pragma once

#include <cstdint>
#include <string>

#include "platform/systime.h"

namespace orvex::controls::dates {

// The years a picker or calendar accepts, as the system's own controls do.
constexpr int kMinYear = 1601;
constexpr int kMaxYear = 9999;

bool IsValidDate(const SYSTEMTIME& st);
bool IsValidTime(const SYSTEMTIME& st);
// Days since 1970-01-01 of the date part.
std::int64_t DayNumber(const SYSTEMTIME& st);
// The date of a day number with the time of day of `timeFrom`; the day of week is filled in.
SYSTEMTIME FromDayNumber(std::int64_t day, const SYSTEMTIME& timeFrom);
SYSTEMTIME MakeDate(int year, int month, int day);
// 0 = Sunday.
int DayOfWeek(int year, int month, int day);
// The day of week filled in, milliseconds cleared.
SYSTEMTIME Normalized(SYSTEMTIME st);
// Months added with the day cut to the new month's length; false when the year leaves the range.
bool AddMonths(SYSTEMTIME& st, int months);
// -1, 0, 1 by date only, and by date and time (seconds).
int CompareDates(const SYSTEMTIME& a, const SYSTEMTIME& b);
int CompareDateTimes(const SYSTEMTIME& a, const SYSTEMTIME& b);
SYSTEMTIME Today();

// The bounds the picker and the calendar keep (GDTR_MIN, GDTR_MAX), as their GETRANGE and
// SETRANGE messages carry them in two SYSTEMTIMEs. The picker's bounds are dates with times, the
// calendar's are dates.
struct DateRange {
  DWORD flags = 0;
  SYSTEMTIME min{}, max{};
  // Fills out[0] and out[1] (zero where no bound is set); the flags.
  DWORD Answer(SYSTEMTIME* out) const;
  // Takes the bounds `wParam` names from in[0] and in[1]; false, keeping the range, for a bound
  // that is not a valid date (and time) or a minimum after the maximum.
  bool Take(WPARAM wParam, const SYSTEMTIME* in, bool withTime);
};

// Names in the calendar language. Months 1..12, days 0 = Sunday.
std::string MonthName(int month, bool abbreviated);
std::string DayName(int dayOfWeek, bool abbreviated);
// The one-line name of a day in the week header: "Su" or "일".
std::string DayHeader(int dayOfWeek);
// "March 2024" or "2024년 3월", and its month and year parts for hit testing.
std::string MonthTitle(int year, int month);
std::string MonthPart(int month);
std::string YearPart(int year);
std::string TodayLabel(const SYSTEMTIME& today);
std::string AmPm(int hour, bool oneLetter);
// The default picker formats of the language.
const char* ShortDateFormat();
const char* LongDateFormat();
const char* TimeFormat();

}  // namespace orvex::controls::dates
