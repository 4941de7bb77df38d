// The date-time picker ("SysDateTimePick32"): a date or time shown through a format of fields
// (yyyy MM dd HH mm ss tt ... and quoted text) that the user edits with digits and arrows, with
// a month calendar that drops down (or an up-down pair), an optional "no date" check box, limits,
// and DTN_* / NM_* notifications through WM_NOTIFY. CDateTimeCtrl wraps it.
#pragma once

#include "platform/commonctrl.h"
#include "platform/monthcal.h"
#include "platform/time.h"

#define DATETIMEPICK_CLASS "SysDateTimePick32"

// Styles
#define DTS_UPDOWN 0x0001
#define DTS_SHOWNONE 0x0002
#define DTS_SHORTDATEFORMAT 0x0000
#define DTS_LONGDATEFORMAT 0x0004
#define DTS_SHORTDATECENTURYFORMAT 0x000C
#define DTS_TIMEFORMAT 0x0009
#define DTS_APPCANPARSE 0x0010
#define DTS_RIGHTALIGN 0x0020

// Messages
#define DTM_FIRST 0x1000
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)
#define DTM_GETRANGE (DTM_FIRST + 3)
#define DTM_SETRANGE (DTM_FIRST + 4)
#define DTM_SETFORMAT (DTM_FIRST + 5)
#define DTM_SETFORMATA DTM_SETFORMAT
#define DTM_SETMCCOLOR (DTM_FIRST + 6)
#define DTM_GETMCCOLOR (DTM_FIRST + 7)
#define DTM_GETMONTHCAL (DTM_FIRST + 8)
#define DTM_SETMCFONT (DTM_FIRST + 9)
#define DTM_GETMCFONT (DTM_FIRST + 10)
#define DTM_SETMCSTYLE (DTM_FIRST + 11)
#define DTM_GETMCSTYLE (DTM_FIRST + 12)
#define DTM_CLOSEMONTHCAL (DTM_FIRST + 13)
#define DTM_GETDATETIMEPICKERINFO (DTM_FIRST + 14)
#define DTM_GETIDEALSIZE (DTM_FIRST + 15)

// DTM_GETSYSTEMTIME answers, DTM_SETSYSTEMTIME flags
#define GDT_ERROR (-1)
#define GDT_VALID 0
#define GDT_NONE 1

#ifndef GDTR_MIN
#define GDTR_MIN 0x0001
#define GDTR_MAX 0x0002
#endif

// Notifications (WM_NOTIFY)
#define DTN_FIRST (0U - 760U)
#define DTN_DATETIMECHANGE (DTN_FIRST + 1)
#define DTN_USERSTRING (DTN_FIRST + 2)
#define DTN_USERSTRINGA DTN_USERSTRING
#define DTN_WMKEYDOWN (DTN_FIRST + 3)
#define DTN_FORMAT (DTN_FIRST + 4)
#define DTN_FORMATQUERY (DTN_FIRST + 5)
#define DTN_DROPDOWN (DTN_FIRST + 6)
#define DTN_CLOSEUP (DTN_FIRST + 7)

#ifndef ICC_DATE_CLASSES
#define ICC_DATE_CLASSES 0x00000100
#endif

struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags;  // GDT_VALID or GDT_NONE
  SYSTEMTIME st;
};
using LPNMDATETIMECHANGE = NMDATETIMECHANGE*;

// DTN_USERSTRING: the text the user typed (DTS_APPCANPARSE); the parent answers by filling st and
// dwFlags (GDT_VALID for a date to take, GDT_NONE for no date, GDT_ERROR to refuse the text).
struct NMDATETIMESTRING {
  NMHDR nmhdr;
  LPCSTR pszUserString;
  SYSTEMTIME st;
  DWORD dwFlags;
};
using LPNMDATETIMESTRING = NMDATETIMESTRING*;

// Object states of DATETIMEPICKERINFO
#ifndef STATE_SYSTEM_PRESSED
#define STATE_SYSTEM_PRESSED 0x00000008
#define STATE_SYSTEM_INVISIBLE 0x00008000
#endif
#ifndef STATE_SYSTEM_CHECKED
#define STATE_SYSTEM_CHECKED 0x00000010
#endif

struct DATETIMEPICKERINFO {
  DWORD cbSize;
  RECT rcCheck;
  DWORD stateCheck;
  RECT rcButton;
  DWORD stateButton;
  HWND hwndEdit;
  HWND hwndUD;
  HWND hwndDropDown;
};
using LPDATETIMEPICKERINFO = DATETIMEPICKERINFO*;

class CDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CDateTimeCtrl)

 public:
  CDateTimeCtrl() = default;

  using CWnd::Create;
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // GDT_VALID with the time, GDT_NONE when "no date" is shown.
  DWORD GetTime(SYSTEMTIME* time) const { return static_cast<DWORD>(Send(DTM_GETSYSTEMTIME, 0, Ptr(time))); }
  BOOL GetTime(COleDateTime& time) const;
  BOOL GetTime(CTime& time) const;
  // NULL shows "no date" (DTS_SHOWNONE).
  BOOL SetTime(const SYSTEMTIME* time = nullptr);
  BOOL SetTime(const COleDateTime& time);
  BOOL SetTime(const CTime* time);
  BOOL SetFormat(LPCSTR format) { return static_cast<BOOL>(Send(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(format))); }
  DWORD GetRange(SYSTEMTIME* minTime, SYSTEMTIME* maxTime) const;
  BOOL SetRange(const SYSTEMTIME* minTime, const SYSTEMTIME* maxTime);
  BOOL SetRange(const COleDateTime* minTime, const COleDateTime* maxTime);
  COLORREF GetMonthCalColor(int index) const { return static_cast<COLORREF>(Send(DTM_GETMCCOLOR, static_cast<WPARAM>(index))); }
  COLORREF SetMonthCalColor(int index, COLORREF color) {
    return static_cast<COLORREF>(Send(DTM_SETMCCOLOR, static_cast<WPARAM>(index), static_cast<LPARAM>(color)));
  }
  // The dropped-down calendar, NULL while it is closed.
  CMonthCalCtrl* GetMonthCalCtrl() const;
  CFont* GetMonthCalFont() const;
  void SetMonthCalFont(HFONT font, BOOL redraw = TRUE) { Send(DTM_SETMCFONT, reinterpret_cast<WPARAM>(font), redraw); }
  DWORD GetMonthCalStyle() const { return static_cast<DWORD>(Send(DTM_GETMCSTYLE)); }
  DWORD SetMonthCalStyle(DWORD style) { return static_cast<DWORD>(Send(DTM_SETMCSTYLE, 0, static_cast<LPARAM>(style))); }
  void GetDateTimePickerInfo(LPDATETIMEPICKERINFO info) const { Send(DTM_GETDATETIMEPICKERINFO, 0, Ptr(info)); }
  BOOL GetIdealSize(SIZE* size) const { return static_cast<BOOL>(Send(DTM_GETIDEALSIZE, 0, Ptr(size))); }
  void CloseMonthCal() { Send(DTM_CLOSEMONTHCAL); }

 private:
  template <class T>
  static LPARAM Ptr(T* p) { return reinterpret_cast<LPARAM>(p); }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendMessage(m_hWnd, message, wParam, lParam); }
};

namespace orvex::controls {
void RegisterDateTimeClass();
}  // namespace orvex::controls
