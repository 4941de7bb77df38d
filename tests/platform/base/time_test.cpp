/*
 * Exercises the date and time classes and the system clock functions by building values, reading
 * them back and comparing them with fixed results. The COleDateTime tests start from calendar
 * fields, raw day numbers or text and look at status, fields and formatted output. The later tests
 * convert between SYSTEMTIME, FILETIME, CTime and time_t. One of them changes the process's TZ
 * variable and has to put it back before it ends, because local time conversions elsewhere in the
 * process depend on it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/oledatetime.h"
#include "platform/systime.h"
#include "platform/time.h"

// Days of the week run from 1 for Sunday to 7 for Saturday. Before day zero the fraction still
// counts forward from midnight, so 1899-12-29 06:00 is day -1 with a fraction of .25, stored as
// -1.25.
TEST(OleDateTime, CountsDaysFrom1899AndSplitsFields) {
  struct Case {
    int y, mo, d, h, mi, s;
    double value;
    int dayOfWeek;
  };
  const Case cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0, 7},      {1900, 1, 1, 0, 0, 0, 2.0, 2},
      {2000, 2, 29, 12, 0, 0, 36585.5, 3},  {2024, 1, 5, 6, 0, 0, 45296.25, 6},
      {1899, 12, 29, 6, 0, 0, -1.25, 6},    {9999, 12, 31, 0, 0, 0, 2958465.0, 6},
  };
  for (const Case& c : cases) {
    const COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
    ASSERT_EQ(t.GetStatus(), COleDateTime::valid);
    EXPECT_DOUBLE_EQ(t.m_dt, c.value) << c.y << "-" << c.mo << "-" << c.d;
    // Goes the other way from the table's literal rather than from t, so an error in building t
    // can't hide one in splitting the value.
    const COleDateTime back(c.value);
    EXPECT_EQ(back.GetYear(), c.y);
    EXPECT_EQ(back.GetMonth(), c.mo);
    EXPECT_EQ(back.GetDay(), c.d);
    EXPECT_EQ(back.GetHour(), c.h);
    EXPECT_EQ(back.GetDayOfWeek(), c.dayOfWeek);
  }
  EXPECT_EQ(COleDateTime(2024, 12, 31, 0, 0, 0).GetDayOfYear(), 366);
}

TEST(OleDateTime, InvalidAndNullValues) {
  COleDateTime t;
  EXPECT_EQ(t.SetDate(2023, 2, 29), 1);
  EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(t.GetYear(), -1);
  EXPECT_EQ(t.Format("%Y"), "Invalid DateTime");
  EXPECT_EQ(t.SetTime(24, 0, 0), 1);
  // A valid time clears the invalid status left by the calls above. The date part is then day
  // zero, which is why the default format prints the time alone.
  EXPECT_EQ(t.SetTime(13, 5, 9), 0);
  EXPECT_EQ(t.Format(), "13:05:09");
  t.SetStatus(COleDateTime::null);
  EXPECT_EQ(t.Format(), "");
  // The operand is null, and the sum takes over that status instead of becoming invalid, whatever
  // the variable's name suggests.
  const COleDateTime invalid = t + COleDateTimeSpan(1.0);
  EXPECT_EQ(invalid.GetStatus(), COleDateTime::null);
  // 3000000 lies past 2958465, the day number of 9999-12-31, so no year can be read from it.
  EXPECT_EQ(COleDateTime(3000000.0).GetYear(), -1);
}

TEST(OleDateTime, ArithmeticCrossesDaysAndTheZeroDay) {
  const COleDateTime open(2024, 2, 28, 23, 30, 0);
  // Adds 25 hours: one day leads to the 29th at 23:30, as 2024 is a leap year, and the extra hour
  // passes midnight into March.
  const COleDateTime later = open + COleDateTimeSpan(1, 1, 0, 0);
  EXPECT_EQ(later.Format("%Y-%m-%d %H:%M"), "2024-03-01 00:30");
  EXPECT_NEAR((later - open).GetTotalHours(), 25.0, 1e-6);
  // A negative span carries its sign in each part: -25 hours reads as -1 day and -1 hour, not as
  // -2 days and 23 hours.
  const COleDateTimeSpan back = open - later;
  EXPECT_EQ(back.GetDays(), -1);
  EXPECT_EQ(back.GetHours(), -1);
  EXPECT_TRUE(open < later);
  EXPECT_TRUE(later >= open);

  // Before 1899-12-30 the stored value runs backwards in days but forwards in time.
  const COleDateTime zero(0.0);
  const COleDateTime before = zero - COleDateTimeSpan(0, 18, 0, 0);
  EXPECT_DOUBLE_EQ(before.m_dt, -1.25);
  EXPECT_TRUE(before < zero);
  EXPECT_TRUE(COleDateTime(-1.25) < COleDateTime(-1.75));  // 06:00 before 18:00 of the same day
  // Subtracting the stored values directly would give 1.25 days, or 30 hours. Both have to be
  // turned into linear time first, where -1.25 stands for -0.75.
  EXPECT_DOUBLE_EQ((zero - before).GetTotalHours(), 18.0);
  COleDateTime walk = before;
  // The sum stays within the day before zero, so the stored value has to move from -1.25 to -1.75,
  // away from zero.
  walk += COleDateTimeSpan(0, 12, 0, 0);
  EXPECT_EQ(walk.Format(), "1899-12-29 18:00:00");

  // The time fields round to the nearest second.
  EXPECT_EQ(COleDateTime(45296.0 + 59.6 / 86400).GetSecond(), 0);
  // 59.6 seconds round up to 60, which must carry into the minute instead of showing as second 60.
  EXPECT_EQ(COleDateTime(45296.0 + 59.6 / 86400).GetMinute(), 1);
  EXPECT_EQ(COleDateTimeSpan(2, 3, 4, 5).Format("%D days %H:%M:%S"), "2 days 03:04:05");
}

TEST(OleDateTime, FormatsWithStrftimeLetters) {
  const COleDateTime t(2024, 1, 5, 9, 7, 3);
  EXPECT_EQ(t.Format("%Y%m%d"), "20240105");
  EXPECT_EQ(t.Format("%H%M"), "0907");
  EXPECT_EQ(t.Format("%A %j %%"), "Friday 005 %");
  EXPECT_EQ(t.Format(), "2024-01-05 09:07:03");
  // At exactly midnight the default format drops the time part.
  EXPECT_EQ(COleDateTime(2024, 1, 5, 0, 0, 0).Format(), "2024-01-05");
  EXPECT_EQ(t.Format(nullptr, VAR_DATEVALUEONLY), "2024-01-05");
  EXPECT_EQ(t.Format(""), "");
}

TEST(OleDateTime, ParsesTheNumericForms) {
  struct Case {
    const char* text;
    const char* formatted;  // nullptr: must fail
  };
  const Case cases[] = {
      {"2024-01-05", "2024-01-05 00:00:00"},
      {"2024/1/5 09:30", "2024-01-05 09:30:00"},
      {"2024.01.05 9:30:15", "2024-01-05 09:30:15"},
      {"20240105", "2024-01-05 00:00:00"},
      {" 20240105 23:59:59 ", "2024-01-05 23:59:59"},
      {"14:05", "1899-12-30 14:05:00"},
      {"2024-02-30", nullptr},
      {"2024-01-05 25:00", nullptr},
      {"2024-01/05", nullptr},
      {"240105", nullptr},
      {"2024-01-05x", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    COleDateTime t;
    // Single-digit months, outer blanks and a time without a date are accepted, the last landing
    // on day zero. Mixed separators, six-digit dates and trailing characters are refused.
    const bool ok = t.ParseDateTime(c.text);
    EXPECT_EQ(ok, c.formatted != nullptr) << c.text;
    if (ok) {
      EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), c.formatted) << c.text;
    }
    if (!ok) {
      EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << c.text;
    }
  }
  COleDateTime dateOnly;
  EXPECT_TRUE(dateOnly.ParseDateTime("2024-01-05 10:00", VAR_DATEVALUEONLY));
  EXPECT_EQ(dateOnly.m_dt, 45296.0);
}

TEST(Time, SystemTimeAndFileTimeConvertBothWays) {
  // The third field, the day of the week, is deliberately not that of the date. The conversion
  // ignores it, and the way back works out 5, Friday, counting from Sunday as 0.
  const SYSTEMTIME st{2024, 3, 0, 15, 13, 45, 30, 250};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  // 2024-03-15 13:45:30.25 UTC in 100 ns units since 1601.
  EXPECT_EQ(orvex::FileTimeTicks(ft), 133549839302500000ULL);
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, 2024);
  EXPECT_EQ(back.wDay, 15);
  EXPECT_EQ(back.wDayOfWeek, 5);
  EXPECT_EQ(back.wMilliseconds, 250);
  SYSTEMTIME bad = st;
  bad.wMonth = 13;
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));

  const COleDateTime fromSystem(st);
  EXPECT_EQ(fromSystem.Format(), "2024-03-15 13:45:30");
  SYSTEMTIME again;
  EXPECT_TRUE(fromSystem.GetAsSystemTime(again));
  EXPECT_EQ(again.wDayOfWeek, 5);
}

TEST(Time, CTimeFollowsTheLocalZone) {
  // Fixed zone for the test: UTC-5 all year.
  const char* previous = std::getenv("TZ");
  // Copied at once, because setenv may overwrite or release the text that getenv pointed to.
  const std::string saved = previous ? previous : "";
  setenv("TZ", "EST5", 1);
  tzset();
  const CTime t(2024, 1, 5, 9, 30, 0);
  // 09:30 at UTC-5 is 14:30 UTC, the instant this count of seconds stands for.
  EXPECT_EQ(t.GetTime(), 1704465000);
  EXPECT_EQ(t.GetHour(), 9);
  EXPECT_EQ(t.GetDayOfWeek(), 6);
  EXPECT_EQ(t.Format("%Y-%m-%d %H:%M"), "2024-01-05 09:30");
  EXPECT_EQ(t.FormatGmt("%H:%M"), "14:30");
  const CTime later = t + CTimeSpan(1, 2, 3, 4);
  // 86400 + 7200 + 180 + 4 = 93784.
  EXPECT_EQ((later - t).GetTotalSeconds(), 93784);
  EXPECT_EQ((later - t).Format("%D/%H/%M/%S"), "1/02/03/04");
  EXPECT_EQ(CTime(2024, 13, 1, 0, 0, 0).GetTime(), -1);
  // The Seoul clock does not depend on the machine's zone.
  const SYSTEMTIME seoul = orvex::SeoulTimeFromUtc(1704465000);
  EXPECT_EQ(seoul.wHour, 23);
  EXPECT_EQ(seoul.wMinute, 30);
  EXPECT_EQ(COleDateTime(static_cast<std::time_t>(1704465000)).GetHour(), 9);
  // The checks above are EXPECTs, which go on after a failure. An ASSERT would return early and
  // leave the changed zone to later tests. A variable that was unset is removed again, not set to
  // empty text.
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(Time, ClocksAgree) {
  SYSTEMTIME utc, seoul;
  GetSystemTime(&utc);
  orvex::GetSeoulTime(&seoul);
  // Adding 24 keeps the difference positive when Seoul is already in the next day: 5 - 20 + 24 =
  // 9.
  const int hours = (seoul.wHour - utc.wHour + 24) % 24;
  // Unless the test straddles the turn of an hour, Seoul is nine hours ahead.
  if (seoul.wMinute == utc.wMinute) {
    EXPECT_EQ(hours, 9);
  }
  const ULONGLONG first = GetTickCount64();
  const ULONGLONG second = GetTickCount64();
  EXPECT_LE(first, second);
  // The short counter wraps at 32 bits. Cutting the long one to the same width and subtracting
  // unsigned gives the right distance even across a wrap.
  EXPECT_LE(GetTickCount() - static_cast<DWORD>(second), 1000u);
}
