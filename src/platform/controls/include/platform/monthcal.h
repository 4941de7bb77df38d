// The month calendar ("SysMonthCal32"): one month of days under a title with arrows, a today
// link, a selected date moved by keys and picked by the mouse, limits, colours and hit testing,
// driven by the MCM_* messages and reporting MCN_* through WM_NOTIFY. CMonthCalCtrl wraps it.
// Day and month names follow the calendar language (SetCalendarLanguage: "ko" Korean, else English).
#pragma once

#include "platform/oledatetime.h"
#include "platform/systime.h"
#include "platform/wnd.h"

#define MONTHCAL_CLASS "SysMonthCal32"

// Styles
#define MCS_DAYSTATE 0x0001
#define MCS_MULTISELECT 0x0002
#define MCS_WEEKNUMBERS 0x0004
#define MCS_NOTODAYCIRCLE 0x0008
#define MCS_NOTODAY 0x0010

// Messages
#define MCM_FIRST 0x1000
#define MCM_GETCURSEL (MCM_FIRST + 1)
#define MCM_SETCURSEL (MCM_FIRST + 2)
#define MCM_GETMAXSELCOUNT (MCM_FIRST + 3)
#define MCM_SETMAXSELCOUNT (MCM_FIRST + 4)
#define MCM_GETSELRANGE (MCM_FIRST + 5)
#define MCM_SETSELRANGE (MCM_FIRST + 6)
#define MCM_GETMONTHRANGE (MCM_FIRST + 7)
#define MCM_SETDAYSTATE (MCM_FIRST + 8)
#define MCM_GETMINREQRECT (MCM_FIRST + 9)
#define MCM_SETCOLOR (MCM_FIRST + 10)
#define MCM_GETCOLOR (MCM_FIRST + 11)
#define MCM_SETTODAY (MCM_FIRST + 12)
#define MCM_GETTODAY (MCM_FIRST + 13)
#define MCM_HITTEST (MCM_FIRST + 14)
#define MCM_SETFIRSTDAYOFWEEK (MCM_FIRST + 15)
#define MCM_GETFIRSTDAYOFWEEK (MCM_FIRST + 16)
#define MCM_GETRANGE (MCM_FIRST + 17)
#define MCM_SETRANGE (MCM_FIRST + 18)
#define MCM_GETMONTHDELTA (MCM_FIRST + 19)
#define MCM_SETMONTHDELTA (MCM_FIRST + 20)
#define MCM_GETMAXTODAYWIDTH (MCM_FIRST + 21)

// MCM_SETCOLOR / MCM_GETCOLOR
#define MCSC_BACKGROUND 0
#define MCSC_TEXT 1
#define MCSC_TITLEBK 2
#define MCSC_TITLETEXT 3
#define MCSC_MONTHBK 4
#define MCSC_TRAILINGTEXT 5

// MCM_GETMONTHRANGE
#define GMR_VISIBLE 0
#define GMR_DAYSTATE 1

// Range flags of MCM_SETRANGE/GETRANGE (shared with the date-time picker)
#ifndef GDTR_MIN
#define GDTR_MIN 0x0001
#define GDTR_MAX 0x0002
#endif

// MCM_HITTEST
#define MCHT_TITLE 0x00010000
#define MCHT_CALENDAR 0x00020000
#define MCHT_TODAYLINK 0x00030000
#define MCHT_NEXT 0x01000000
#define MCHT_PREV 0x02000000
#define MCHT_NOWHERE 0x00000000
#define MCHT_TITLEBK (MCHT_TITLE)
#define MCHT_TITLEMONTH (MCHT_TITLE | 0x0001)
#define MCHT_TITLEYEAR (MCHT_TITLE | 0x0002)
#define MCHT_TITLEBTNNEXT (MCHT_TITLE | MCHT_NEXT | 0x0003)
#define MCHT_TITLEBTNPREV (MCHT_TITLE | MCHT_PREV | 0x0003)
#define MCHT_CALENDARBK (MCHT_CALENDAR)
#define MCHT_CALENDARDATE (MCHT_CALENDAR | 0x0001)
#define MCHT_CALENDARDATENEXT (MCHT_CALENDARDATE | MCHT_NEXT)
#define MCHT_CALENDARDATEPREV (MCHT_CALENDARDATE | MCHT_PREV)
#define MCHT_CALENDARDAY (MCHT_CALENDAR | 0x0002)
#define MCHT_CALENDARWEEKNUM (MCHT_CALENDAR | 0x0003)

struct MCHITTESTINFO {
  UINT cbSize;  // at least 32
  POINT pt;
  UINT uHit;
  SYSTEMTIME st;
};
using PMCHITTESTINFO = MCHITTESTINFO*;

// Notifications (WM_NOTIFY)
#define MCN_SELCHANGE (0U - 749U)
#define MCN_GETDAYSTATE (0U - 747U)
#define MCN_SELECT (0U - 746U)

struct NMSELCHANGE {
  NMHDR nmhdr;
  SYSTEMTIME stSelStart;
  SYSTEMTIME stSelEnd;
};
using LPNMSELCHANGE = NMSELCHANGE*;
using NMSELECT = NMSELCHANGE;
using LPNMSELECT = NMSELCHANGE*;

class CMonthCalCtrl : public CWnd {
  DECLARE_DYNAMIC(CMonthCalCtrl)

 public:
  CMonthCalCtrl() = default;

  using CWnd::Create;
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual BOOL Create(DWORD style, const POINT& pt, CWnd* parent, UINT id);

  BOOL GetCurSel(SYSTEMTIME* time) const { return static_cast<BOOL>(Send(MCM_GETCURSEL, 0, Ptr(time))); }
  BOOL GetCurSel(COleDateTime& time) const;
  BOOL SetCurSel(const SYSTEMTIME* time) { return static_cast<BOOL>(Send(MCM_SETCURSEL, 0, Ptr(time))); }
  BOOL SetCurSel(const COleDateTime& time);
  BOOL GetToday(SYSTEMTIME* time) const { return static_cast<BOOL>(Send(MCM_GETTODAY, 0, Ptr(time))); }
  BOOL GetToday(COleDateTime& time) const;
  void SetToday(const SYSTEMTIME* time) { Send(MCM_SETTODAY, 0, Ptr(time)); }
  void SetToday(const COleDateTime& time);
  // GDTR_MIN | GDTR_MAX of the limits that are set; times[0] the minimum, times[1] the maximum.
  DWORD GetRange(SYSTEMTIME* minTime, SYSTEMTIME* maxTime) const;
  BOOL SetRange(const SYSTEMTIME* minTime, const SYSTEMTIME* maxTime);
  BOOL SetRange(const COleDateTime* minTime, const COleDateTime* maxTime);
  int GetMonthRange(SYSTEMTIME* minTime, SYSTEMTIME* maxTime, DWORD flags) const;
  COLORREF GetColor(int index) const { return static_cast<COLORREF>(Send(MCM_GETCOLOR, static_cast<WPARAM>(index))); }
  COLORREF SetColor(int index, COLORREF color) {
    return static_cast<COLORREF>(Send(MCM_SETCOLOR, static_cast<WPARAM>(index), static_cast<LPARAM>(color)));
  }
  // 0 = Monday ... 6 = Sunday.
  int GetFirstDayOfWeek(BOOL* local = nullptr) const;
  BOOL SetFirstDayOfWeek(int day, int* old = nullptr);
  int GetMonthDelta() const { return static_cast<int>(Send(MCM_GETMONTHDELTA)); }
  int SetMonthDelta(int delta) { return static_cast<int>(Send(MCM_SETMONTHDELTA, static_cast<WPARAM>(delta))); }
  BOOL GetMinReqRect(RECT* rect) const { return static_cast<BOOL>(Send(MCM_GETMINREQRECT, 0, Ptr(rect))); }
  DWORD HitTest(PMCHITTESTINFO info) { return static_cast<DWORD>(Send(MCM_HITTEST, 0, Ptr(info))); }
  BOOL SizeMinReq(BOOL repaint = TRUE);

 private:
  template <class T>
  static LPARAM Ptr(T* p) { return reinterpret_cast<LPARAM>(p); }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendMessage(m_hWnd, message, wParam, lParam); }
};

namespace orvex::controls {
// The language of day and month names and of the default date formats: "ko" (or "1042",
// "Korean") for Korean, anything else English. The application passes its configured language.
void SetCalendarLanguage(LPCSTR language);
bool CalendarIsKorean();
void RegisterMonthCalClass();
}  // namespace orvex::controls
