/*
 * Gives the month calendar window an MFC-shaped class whose calls become MCM_ messages passed
 * through Send. The overloads taking COleDateTime convert to or from SYSTEMTIME and hand over to
 * the SYSTEMTIME forms, carrying only the date back to the caller. Ranges travel as a pair of
 * SYSTEMTIMEs, minimum first, with flags saying which ends count. Sizing asks the control for its
 * minimum client area and then adds the window's borders.
 */
#include <cstring>

#include "platform/monthcal.h"

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

BOOL CMonthCalCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(MONTHCAL_CLASS, nullptr, style, rect, parent, id);
}

BOOL CMonthCalCtrl::Create(DWORD style, const POINT& pt, CWnd* parent, UINT id) {
  // The window starts with no size at the point; SizeMinReq can ask for the minimum only once the
  // window exists.
  if (!Create(style, RECT{pt.x, pt.y, pt.x, pt.y}, parent, id)) return FALSE;
  return SizeMinReq();
}

BOOL CMonthCalCtrl::GetCurSel(COleDateTime& time) const {
  SYSTEMTIME st{};
  if (!GetCurSel(&st)) return FALSE;
  time = COleDateTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
  return TRUE;
}

BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& time) {
  SYSTEMTIME st{};
  if (!time.GetAsSystemTime(st)) return FALSE;
  return SetCurSel(&st);
}

BOOL CMonthCalCtrl::GetToday(COleDateTime& time) const {
  SYSTEMTIME st{};
  if (!GetToday(&st)) return FALSE;
  time = COleDateTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
  return TRUE;
}

void CMonthCalCtrl::SetToday(const COleDateTime& time) {
  SYSTEMTIME st{};
  if (time.GetAsSystemTime(st)) SetToday(&st);
}

// Either pointer may be null. The returned flags, GDTR_MIN and GDTR_MAX, tell which ends are
// really set.
DWORD CMonthCalCtrl::GetRange(SYSTEMTIME* minTime, SYSTEMTIME* maxTime) const {
  SYSTEMTIME range[2] = {};
  DWORD flags = static_cast<DWORD>(Send(MCM_GETRANGE, 0, Ptr(range)));
  if (minTime) *minTime = range[0];
  if (maxTime) *maxTime = range[1];
  return flags;
}

BOOL CMonthCalCtrl::SetRange(const SYSTEMTIME* minTime, const SYSTEMTIME* maxTime) {
  SYSTEMTIME range[2] = {};
  DWORD flags = 0;
  // A null end keeps its flag clear, so its zeroed entry is not taken for a date.
  if (minTime) range[0] = *minTime, flags |= GDTR_MIN;
  if (maxTime) range[1] = *maxTime, flags |= GDTR_MAX;
  return static_cast<BOOL>(Send(MCM_SETRANGE, flags, Ptr(range)));
}

BOOL CMonthCalCtrl::SetRange(const COleDateTime* minTime, const COleDateTime* maxTime) {
  SYSTEMTIME lo{}, hi{};
  // A null, invalid or unconvertible date leaves that end open instead of failing the call.
  bool hasMin = minTime && minTime->GetStatus() == COleDateTime::valid && minTime->GetAsSystemTime(lo);
  bool hasMax = maxTime && maxTime->GetStatus() == COleDateTime::valid && maxTime->GetAsSystemTime(hi);
  return SetRange(hasMin ? &lo : nullptr, hasMax ? &hi : nullptr);
}

int CMonthCalCtrl::GetMonthRange(SYSTEMTIME* minTime, SYSTEMTIME* maxTime, DWORD flags) const {
  SYSTEMTIME range[2] = {};
  int months = static_cast<int>(Send(MCM_GETMONTHRANGE, flags, Ptr(range)));
  if (minTime) *minTime = range[0];
  if (maxTime) *maxTime = range[1];
  return months;
}

int CMonthCalCtrl::GetFirstDayOfWeek(BOOL* local) const {
  LRESULT r = Send(MCM_GETFIRSTDAYOFWEEK);
  if (local) *local = HIWORD(r) != 0;
  return LOWORD(r);
}

BOOL CMonthCalCtrl::SetFirstDayOfWeek(int day, int* old) {
  LRESULT r = Send(MCM_SETFIRSTDAYOFWEEK, 0, day);
  if (old) *old = LOWORD(r);
  return HIWORD(r) != 0;
}

BOOL CMonthCalCtrl::SizeMinReq(BOOL repaint) {
  RECT r{};
  if (!GetMinReqRect(&r)) return FALSE;
  // Growing the client rectangle by the borders can move its left and top below zero, so the size
  // is taken from the differences.
  CalcWindowRect(&r);
  return SetWindowPos(nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}
