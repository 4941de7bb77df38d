// The month calendar's state, and what it says to a date-time picker that drops it down.
#pragma once

#include <string>

#include "monthcal_dates.h"
#include "platform/monthcal.h"
#include "stdctl_support.h"

namespace orvex::controls {

// Picker -> calendar: wParam TRUE when the calendar drops down (it takes the mouse and reports to
// the window in lParam), FALSE when it closes.
constexpr UINT kCalendarDropMode = MCM_FIRST + 0x70;
// Calendar -> picker while dropped: a press outside the calendar, at the screen point in lParam.
constexpr UINT kCalendarOutside = MCM_FIRST + 0x71;

class MonthCalControl : public ControlBase {
 public:
  MonthCalControl(HWND hwnd, const CREATESTRUCT* cs);
  ~MonthCalControl() override;
  MonthCalControl(const MonthCalControl&) = delete;
  MonthCalControl& operator=(const MonthCalControl&) = delete;

  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  // Where things are, for one font and client size (monthcal_view.cpp).
  struct Layout {
    RECT block{};      // the month with its title and today line
    RECT title{};
    RECT prev{}, next{};
    RECT monthText{}, yearText{};
    RECT header{};     // the row of day names
    RECT days{};       // six weeks
    RECT today{};      // the today link
    int cellW = 0, cellH = 0, weekW = 0;
  };

  using Handler = LRESULT (MonthCalControl::*)(WPARAM, LPARAM);

  // Messages (monthcal.cpp)
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnSetFont(WPARAM wParam, LPARAM lParam) {
    m_font = reinterpret_cast<HFONT>(wParam);
    if (lParam) Redraw();
    return 0;
  }
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  LRESULT OnRepaint(WPARAM, LPARAM) { Redraw(); return 0; }
  LRESULT OnFocus(WPARAM, LPARAM);
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM);
  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnCaptureChanged(WPARAM, LPARAM);
  LRESULT OnGetCurSel(WPARAM, LPARAM);
  LRESULT OnSetCurSel(WPARAM, LPARAM);
  LRESULT OnGetToday(WPARAM, LPARAM);
  LRESULT OnSetToday(WPARAM, LPARAM);
  LRESULT OnGetRange(WPARAM, LPARAM);
  LRESULT OnSetRange(WPARAM, LPARAM);
  LRESULT OnGetColor(WPARAM, LPARAM);
  LRESULT OnSetColor(WPARAM, LPARAM);
  LRESULT OnGetFirstDay(WPARAM, LPARAM);
  LRESULT OnSetFirstDay(WPARAM, LPARAM);
  LRESULT OnGetMonthDelta(WPARAM, LPARAM) { return m_monthDelta ? m_monthDelta : 1; }
  LRESULT OnSetMonthDelta(WPARAM, LPARAM);
  LRESULT OnGetMinReqRect(WPARAM, LPARAM);
  LRESULT OnHitTest(WPARAM, LPARAM);
  LRESULT OnGetMonthRange(WPARAM, LPARAM);
  LRESULT OnGetMaxSelCount(WPARAM, LPARAM) { return 1; }
  LRESULT OnUnsupported(WPARAM, LPARAM) { return FALSE; }
  LRESULT OnGetMaxTodayWidth(WPARAM, LPARAM);
  LRESULT OnDropMode(WPARAM, LPARAM);

  // Behaviour (monthcal.cpp)
  bool InRange(const SYSTEMTIME& day) const;
  SYSTEMTIME Clamped(SYSTEMTIME day) const;
  // The user moved the selection: shown month follows, MCN_SELCHANGE; false when it did not move.
  bool SelectByUser(SYSTEMTIME day);
  void Notify(UINT code);
  void ShowMonthOf(const SYSTEMTIME& day);
  void ScrollMonths(int months);
  void PickFromMenu(bool years);
  HWND NotifyTarget() const;

  // View (monthcal_view.cpp)
  HFONT Font() const { return FontOr(m_font); }
  HFONT BoldFont() const;
  Layout LayoutFor() const;
  RECT MinimumRect() const;
  int FirstDaySunday() const { return (m_firstDay + 1) % 7; }  // 0 = Sunday
  SYSTEMTIME FirstShownDay() const;
  RECT CellRect(const Layout& layout, int index) const;
  UINT HitTest(POINT pt, SYSTEMTIME* day) const;
  void Paint(HDC dc);
  void PaintTitle(HDC dc, const Layout& layout, HFONT bold);
  void PaintDays(HDC dc, const Layout& layout);
  void PaintToday(HDC dc, const Layout& layout, HFONT bold);
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, FALSE); }

  HWND m_hwnd;
  HFONT m_font = nullptr;
  mutable HFONT m_bold = nullptr;  // the bold face of m_boldFrom, for the title and today line
  mutable HFONT m_boldFrom = nullptr;
  SYSTEMTIME m_sel{};
  SYSTEMTIME m_today{};
  bool m_todaySet = false;
  int m_shownYear = 0, m_shownMonth = 0;
  int m_firstDay = 6;  // 0 = Monday ... 6 = Sunday, as the messages count
  bool m_firstDaySet = false;
  int m_monthDelta = 0;  // 0: one month, the number shown
  dates::DateRange m_range;
  COLORREF m_colors[6];
  bool m_focused = false;
  bool m_tracking = false;
  bool m_dragSelects = false;
  bool m_dropped = false;
  HWND m_dropOwner = nullptr;
};

}  // namespace orvex::controls
