// COleDateTime: a date and time as a double count of days since 1899-12-30 (the fraction is
// the time of day; before that day the fraction still counts forwards from midnight, so
// -1.25 is 1899-12-29 06:00), with a status of valid, invalid or null. COleDateTimeSpan is
// a signed count of days. Both format with strftime letters.
#pragma once

#include <ctime>

#include "platform/cstring.h"
#include "platform/systime.h"
#include "platform/types.h"

using DATE = double;

#define VAR_TIMEVALUEONLY 0x00000001
#define VAR_DATEVALUEONLY 0x00000002

class COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() = default;
  COleDateTimeSpan(double days) : m_span(days) {}
  COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) { SetDateTimeSpan(days, hours, minutes, seconds); }

  void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);
  DateTimeSpanStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeSpanStatus status) { m_status = status; }

  double GetTotalDays() const { return m_span; }
  double GetTotalHours() const { return m_span * 24; }
  double GetTotalMinutes() const { return m_span * 24 * 60; }
  double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }
  LONG GetDays() const;
  LONG GetHours() const;
  LONG GetMinutes() const;
  LONG GetSeconds() const;
  // %D days, %H hours, %M minutes, %S seconds, %% a percent sign.
  CString Format(const char* format) const;

  operator double() const { return m_span; }
  COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
  COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
  COleDateTimeSpan operator-() const { return Derived(-m_span, *this, *this); }
  COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
  COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }
  bool operator==(const COleDateTimeSpan& other) const { return m_status == other.m_status && m_span == other.m_span; }
  bool operator<(const COleDateTimeSpan& other) const { return m_span < other.m_span; }
  bool operator>(const COleDateTimeSpan& other) const { return m_span > other.m_span; }
  bool operator<=(const COleDateTimeSpan& other) const { return m_span <= other.m_span; }
  bool operator>=(const COleDateTimeSpan& other) const { return m_span >= other.m_span; }

  double m_span = 0;
  DateTimeSpanStatus m_status = valid;

 private:
  // The result of arithmetic is invalid or null when either operand is.
  static COleDateTimeSpan Derived(double span, const COleDateTimeSpan& a, const COleDateTimeSpan& b);
  LONGLONG RoundedSeconds() const;
};

class COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;
  COleDateTime(DATE date) : m_dt(date) {}
  COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
  }
  COleDateTime(std::time_t time) { *this = time; }
  COleDateTime(const SYSTEMTIME& time) { *this = time; }
  COleDateTime(const FILETIME& time) { *this = time; }

  static COleDateTime GetCurrentTime();

  COleDateTime& operator=(DATE date);
  COleDateTime& operator=(std::time_t time);  // shown in local time
  COleDateTime& operator=(const SYSTEMTIME& time);
  COleDateTime& operator=(const FILETIME& time);  // UTC, taken as it is

  // Each returns 0 on success; on failure the status becomes invalid and 1 is returned.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
  int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }

  // -1 when the value is not valid.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  int GetDayOfYear() const;  // 1 = 1 January
  BOOL GetAsSystemTime(SYSTEMTIME& time) const;

  // strftime letters. Without a format: "YYYY-MM-DD HH:MM:SS", the date alone at midnight and
  // the time alone on day 0. Empty for a null value, "Invalid DateTime" for an invalid one.
  CString Format(const char* format = nullptr, DWORD flags = 0) const;
  // "YYYY-MM-DD", "YYYY/MM/DD", "YYYY.MM.DD" or "YYYYMMDD", each optionally followed by
  // "HH:MM[:SS]"; or the time alone. False (and an invalid status) for anything else.
  bool ParseDateTime(const char* text, DWORD flags = 0);

  operator DATE() const { return m_dt; }
  COleDateTime operator+(const COleDateTimeSpan& span) const;
  COleDateTime operator-(const COleDateTimeSpan& span) const;
  COleDateTimeSpan operator-(const COleDateTime& other) const;
  COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
  COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
  // Compared on the time line (the stored doubles do not order before 1899-12-30).
  bool operator==(const COleDateTime& other) const { return m_status == other.m_status && m_dt == other.m_dt; }
  bool operator!=(const COleDateTime& other) const { return !(*this == other); }
  bool operator<(const COleDateTime& other) const;
  bool operator>(const COleDateTime& other) const { return other < *this; }
  bool operator<=(const COleDateTime& other) const { return !(other < *this); }
  bool operator>=(const COleDateTime& other) const { return !(*this < other); }

  DATE m_dt = 0;
  DateTimeStatus m_status = valid;

 private:
  struct Fields {
    int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
  };
  bool Split(Fields& fields) const;
};
