// CUGCTDateTimePicker: the date-time picker cell type (id 6): a date shown as text with a drop
// button at the cell's right. The button, Enter or Ctrl+Down open a month calendar under the
// cell; the grid is told 201 with the calendar's settings before it shows (and may change them)
// and 200 with the chosen date and its text, which then becomes the cell's text. Escape or a
// click anywhere else closes the calendar and the click still reaches where it was aimed.
#pragma once

#include "CellType.h"
#include "platform/gdi.h"
#include "platform/oledatetime.h"

class CMonthCalCtrl;

// The calendar's settings, handed to the grid with notification 201.
struct _tagUGCTMONTHCALSETTINGS {
  int styleBits = 0;  // within 0x1C: week numbers, no today circle, no today line
  int firstDayOfWeek = 0;
  int monthDelta = 0;
  int monthsAcross = 1;
  int monthsDown = 1;
  LOGFONT font{};
  COLORREF backColor = 0;
  COLORREF textColor = 0;
  COLORREF monthBackColor = 0;
  COLORREF titleTextColor = 0;
  COLORREF titleBackColor = 0;
  COLORREF trailingTextColor = 0;
  COleDateTime date{0.0};
};
using UGCTMONTHCALSETTINGS = _tagUGCTMONTHCALSETTINGS;

// A chosen date and its text, handed to the grid with notification 200; the text the grid leaves
// in it becomes the cell's.
struct _tagUGCTCONVERTDATE {
  COleDateTime date{0.0};
  CString text;
};
using UGCTCONVERTDATE = _tagUGCTCONVERTDATE;

class CUGCTDateTimePicker : public CUGCellType {
 public:
  CUGCTDateTimePicker();

  const char* GetName() override { return "Date-Time Picker"; }
  const UGID* GetUGID() override;
  int GetEditArea(RECT* rect) override;
  int OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int OnDClicked(int col, long row, RECT* rect, POINT* point) override;
  int OnKeyDown(int col, long row, UINT* key) override;
  int OnCharDown(int col, long row, UINT* key) override;
  int OnMouseMove(int col, long row, POINT* point, UINT flags) override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  void OnKillFocus(int col, long row, CUGCell* cell) override;
  void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

  // The date as text in the user's date format, and back; true when the text was a date (eight
  // digits, year first, are read too).
  virtual void ConvertDateToString(COleDateTime& date, CString& text);
  virtual bool ConvertStringToDate(CString& text, COleDateTime& date);
  // Moves the calendar's rectangle (screen coordinates) onto the visible work area.
  virtual void AdjustMonthCalPosition(RECT* rect);
  // Sizes the calendar for months.cx by months.cy months (fewer than 13) plus the margins.
  static BOOL SetMonthCalDimension(CMonthCalCtrl* calendar, CSize months, CSize margin);
  static BOOL GetMonthCalReqRect(CMonthCalCtrl* calendar, RECT* rect, int across, int down);

  int IsCalendarShown() const { return m_calendarShown; }

 protected:
  // Runs the calendar for the grid's current cell: 0 after it ran, 1 when it could not be made.
  int DisplayMonthCalendar();

 private:
  bool ReadOnly(int col, long row);
  void PrintWithButton(CDC* dc, RECT* rect, int col, long row, CUGCell* cell);
  void FillSettings(CMonthCalCtrl& calendar, UGCTMONTHCALSETTINGS& settings);
  void ApplySettings(CMonthCalCtrl& calendar, const UGCTMONTHCALSETTINGS& settings, CFont& font);

  int m_btnWidth;
  int m_pressed = 0;
  RECT m_btnRect{0, 0, 0, 0};
  int m_pressedCol = -1;
  long m_pressedRow = -1;
  CBrush m_faceBrush;
  CPen m_facePen;
  int m_calendarShown = 0;
};
