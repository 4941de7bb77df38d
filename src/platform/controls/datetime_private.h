// The date-time picker's state: the format as fields, the value, the field being edited, the
// dropped calendar and the text box of DTS_APPCANPARSE.
#pragma once

#include <string>
#include <vector>

#include "monthcal_dates.h"
#include "platform/datetime.h"
#include "stdctl_support.h"

namespace orvex::controls {

// One piece of a display format: a field of the value or literal text.
struct DateField {
  enum Kind { Literal, Year, Month, Day, DayName, Hour12, Hour24, Minute, Second, AmPm };
  Kind kind = Literal;
  int letters = 0;      // how many format letters ("MMM" = 3)
  std::string literal;  // the text of a literal
  bool Editable() const { return kind != Literal; }
};

// "yyyy'년' MM/dd" -> fields. Runs longer than a letter knows are cut to its longest form.
std::vector<DateField> ParseDateFormat(const std::string& format);
// The text of one field for a value.
std::string FieldText(const DateField& field, const SYSTEMTIME& st);
// How many digits a field takes when typed (0: not typed in digits).
int FieldDigits(const DateField& field);
// The value with one field stepped by `delta`: months, days and times wrap within their field,
// a day name moves the date, AM/PM moves by twelve hours. False when the year leaves the range.
bool StepField(const DateField& field, SYSTEMTIME& st, int delta);
// The value with a field set from typed digits; the day is cut to the month's length.
bool SetFieldNumber(const DateField& field, SYSTEMTIME& st, int value);
// The largest number a field takes, for a value (the days of its month).
int FieldMax(const DateField& field, const SYSTEMTIME& st);
int FieldMin(const DateField& field);

class DateTimeControl : public ControlBase {
 public:
  DateTimeControl(HWND hwnd, const CREATESTRUCT* cs);
  ~DateTimeControl() override;
  DateTimeControl(const DateTimeControl&) = delete;
  DateTimeControl& operator=(const DateTimeControl&) = delete;

  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  struct Parts {
    RECT inner{};   // inside the border
    RECT check{};   // empty without DTS_SHOWNONE
    RECT button{};  // the drop button, or the up-down pair
    RECT text{};
  };
  enum class Close { Commit, Cancel, Quiet };

  using Handler = LRESULT (DateTimeControl::*)(WPARAM, LPARAM);

  // Messages (datetime.cpp)
  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM);
  LRESULT OnSetFont(WPARAM wParam, LPARAM lParam) {
    m_font = reinterpret_cast<HFONT>(wParam);
    if (lParam) Redraw();
    return 0;
  }
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  LRESULT OnRepaint(WPARAM, LPARAM) { Redraw(); return 0; }
  LRESULT OnSetFocus(WPARAM, LPARAM);
  LRESULT OnKillFocus(WPARAM, LPARAM);
  // A dropped calendar takes every key, Enter and Esc included, as a dropped combo box does: in a
  // dialog they close the calendar, not the dialog.
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_calendar ? DLGC_WANTALLKEYS : 0); }
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnSysKeyDown(WPARAM, LPARAM);
  LRESULT OnChar(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnNotify(WPARAM, LPARAM);
  LRESULT OnCalendarOutside(WPARAM, LPARAM);
  LRESULT OnStyleChanged(WPARAM, LPARAM);
  LRESULT OnGetSystemTime(WPARAM, LPARAM);
  LRESULT OnSetSystemTime(WPARAM, LPARAM);
  LRESULT OnGetRange(WPARAM, LPARAM);
  LRESULT OnSetRange(WPARAM, LPARAM);
  LRESULT OnSetFormat(WPARAM, LPARAM);
  LRESULT OnSetMcColor(WPARAM, LPARAM);
  LRESULT OnGetMcColor(WPARAM, LPARAM);
  LRESULT OnGetMonthCal(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_calendar); }
  LRESULT OnSetMcFont(WPARAM, LPARAM);
  LRESULT OnGetMcFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_mcFont); }
  LRESULT OnSetMcStyle(WPARAM, LPARAM);
  LRESULT OnGetMcStyle(WPARAM, LPARAM) { return m_mcStyle; }
  LRESULT OnCloseMonthCal(WPARAM, LPARAM);
  LRESULT OnGetPickerInfo(WPARAM, LPARAM);
  LRESULT OnGetIdealSize(WPARAM, LPARAM);
  LRESULT OnCommand(WPARAM, LPARAM);

  // Value and editing (datetime.cpp)
  SYSTEMTIME Clamped(SYSTEMTIME st) const;
  // A change made by the user: shown, and DTN_DATETIMECHANGE when the value moved.
  void ChangeByUser(const SYSTEMTIME& st, bool valid);
  void NotifyCode(UINT code);
  void NotifyChange();
  void MoveField(int step);
  void SelectField(int index);
  void CommitTyped();
  void TypeDigit(int digit);
  void StepCurrent(int delta);
  void ToggleCheck();
  void UseDefaultFormat();
  void SyncText();

  // The dropped calendar and the user-text box (datetime_popup.cpp)
  void DropDown();
  void CloseUp(Close how);
  void OpenUserText();
  void EndUserText(bool take);
  static LRESULT UserTextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // View (datetime_view.cpp)
  HFONT Font() const { return FontOr(m_font); }
  bool OwnBorder() const { return !(ExStyleOf(m_hwnd) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)); }
  bool UpDown() const { return (StyleOf(m_hwnd) & DTS_UPDOWN) != 0; }
  Parts PartsOf() const;
  // Where each field's text lies in the text area.
  std::vector<RECT> FieldRects(const Parts& parts) const;
  std::string ShownText() const;
  std::string ShownField(int index) const;
  int FieldAt(POINT pt) const;
  void Paint(HDC dc);
  void PaintButton(HDC dc, const Parts& parts);
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, TRUE); }

  HWND m_hwnd;
  HFONT m_font = nullptr;
  std::string m_format;  // empty: the style's default format
  std::vector<DateField> m_fields;
  SYSTEMTIME m_time{};
  bool m_valid = true;  // false: "no date" (DTS_SHOWNONE unchecked)
  dates::DateRange m_range;
  int m_field = -1;     // the field being edited
  std::string m_typed;  // digits typed into it so far
  bool m_focused = false;
  // The calendar
  HWND m_calendar = nullptr;
  SYSTEMTIME m_atDrop{};
  bool m_validAtDrop = true;
  COLORREF m_mcColors[6];
  HFONT m_mcFont = nullptr;
  DWORD m_mcStyle = 0;
  // The user-text box
  HWND m_userText = nullptr;
  WNDPROC m_userTextNext = nullptr;
};

}  // namespace orvex::controls
