#include "platform/datetime.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

namespace {

bool ToSystemTime(const COleDateTime& time, SYSTEMTIME* st) {
  return time.GetStatus() == COleDateTime::valid && time.GetAsSystemTime(*st);
}

}  // namespace

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(DATETIMEPICK_CLASS, nullptr, style, rect, parent, id);
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& time) const {
  SYSTEMTIME st{};
  if (GetTime(&st) != GDT_VALID) {
    time.SetStatus(COleDateTime::null);
    return FALSE;
  }
  time = COleDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  return TRUE;
}

BOOL CDateTimeCtrl::GetTime(CTime& time) const {
  SYSTEMTIME st{};
  if (GetTime(&st) != GDT_VALID) return FALSE;
  time = CTime(st);
  return TRUE;
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* time) {
  return static_cast<BOOL>(Send(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, Ptr(time)));
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& time) {
  if (time.GetStatus() == COleDateTime::null) return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
  SYSTEMTIME st{};
  if (!ToSystemTime(time, &st)) return FALSE;
  return SetTime(&st);
}

BOOL CDateTimeCtrl::SetTime(const CTime* time) {
  if (!time) return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
  SYSTEMTIME st{};
  if (!time->GetAsSystemTime(st)) return FALSE;
  return SetTime(&st);
}

DWORD CDateTimeCtrl::GetRange(SYSTEMTIME* minTime, SYSTEMTIME* maxTime) const {
  SYSTEMTIME range[2] = {};
  DWORD flags = static_cast<DWORD>(Send(DTM_GETRANGE, 0, Ptr(range)));
  if (minTime) *minTime = range[0];
  if (maxTime) *maxTime = range[1];
  return flags;
}

BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* minTime, const SYSTEMTIME* maxTime) {
  SYSTEMTIME range[2] = {};
  DWORD flags = 0;
  if (minTime) range[0] = *minTime, flags |= GDTR_MIN;
  if (maxTime) range[1] = *maxTime, flags |= GDTR_MAX;
  return static_cast<BOOL>(Send(DTM_SETRANGE, flags, Ptr(range)));
}

BOOL CDateTimeCtrl::SetRange(const COleDateTime* minTime, const COleDateTime* maxTime) {
  SYSTEMTIME lo{}, hi{};
  bool hasMin = minTime && ToSystemTime(*minTime, &lo);
  bool hasMax = maxTime && ToSystemTime(*maxTime, &hi);
  return SetRange(hasMin ? &lo : nullptr, hasMax ? &hi : nullptr);
}

CMonthCalCtrl* CDateTimeCtrl::GetMonthCalCtrl() const {
  HWND cal = reinterpret_cast<HWND>(Send(DTM_GETMONTHCAL));
  return cal ? static_cast<CMonthCalCtrl*>(CWnd::FromHandle(cal)) : nullptr;
}

CFont* CDateTimeCtrl::GetMonthCalFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(Send(DTM_GETMCFONT)));
}
