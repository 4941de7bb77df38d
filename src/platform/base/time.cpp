#include "platform/time.h"

#include <time.h>

CString CTimeSpan::Format(const char* format) const {
  CString out;
  if (!format) return out;
  for (const char* p = format; *p; ++p) {
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    ++p;
    switch (*p) {
      case 'D': out.AppendFormat("%lld", static_cast<long long>(GetDays())); break;
      case 'H': out.AppendFormat("%02ld", static_cast<long>(GetHours())); break;
      case 'M': out.AppendFormat("%02ld", static_cast<long>(GetMinutes())); break;
      case 'S': out.AppendFormat("%02ld", static_cast<long>(GetSeconds())); break;
      case '%': out += '%'; break;
      default: out += '%'; out += *p; break;
    }
  }
  return out;
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = dst;
  const bool inRange = month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 &&
                       minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
  m_time = inRange ? mktime(&tm) : -1;
}

CTime::CTime(const SYSTEMTIME& time, int dst)
    : CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, dst) {}

CTime::CTime(const FILETIME& time, int) : m_time(orvex::FileTimeTicksToUnixTime(orvex::FileTimeTicks(time))) {}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

std::tm CTime::Local() const {
  std::tm tm{};
  localtime_r(&m_time, &tm);
  return tm;
}

std::tm* CTime::GetLocalTm(std::tm* out) const { return out ? localtime_r(&m_time, out) : nullptr; }

std::tm* CTime::GetGmtTm(std::tm* out) const { return out ? gmtime_r(&m_time, out) : nullptr; }

BOOL CTime::GetAsSystemTime(SYSTEMTIME& time) const {
  std::tm tm{};
  if (!localtime_r(&m_time, &tm)) return FALSE;
  time.wYear = static_cast<WORD>(tm.tm_year + 1900);
  time.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  time.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  time.wDay = static_cast<WORD>(tm.tm_mday);
  time.wHour = static_cast<WORD>(tm.tm_hour);
  time.wMinute = static_cast<WORD>(tm.tm_min);
  time.wSecond = static_cast<WORD>(tm.tm_sec);
  time.wMilliseconds = 0;
  return TRUE;
}

CString CTime::Format(const char* format) const { return CString(orvex::FormatTm(format, Local())); }

CString CTime::FormatGmt(const char* format) const {
  std::tm tm{};
  gmtime_r(&m_time, &tm);
  return CString(orvex::FormatTm(format, tm));
}
