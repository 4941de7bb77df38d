/*
 * Shows a date cell with a drop button that opens a month calendar below the cell and writes the
 * chosen day back as text. Mouse and keyboard both end in DisplayMonthCalendar, which works on the
 * grid's current cell and does not return until the calendar closes. It lets the owner adjust the
 * settings through a notification, runs its own message loop in RunCalendar, and stores an
 * accepted date. m_pressed and m_calendarShown tie the button's look and the mouse handling to
 * that run.
 */
#include "UGCTDateTimePicker.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGDropListType.h"
#include "UGGrid.h"
#include "UGXPThemes.h"
#include "platform/messagebox.h"
#include "platform/monthcal.h"

namespace {

constexpr UGID kPickerId = {0x1667A6A0, 0xF746, 0x11D0, {0x9C, 0x7F, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F}};
// With this style the button is drawn on the current cell alone; elsewhere the cell looks like a
// plain one.
constexpr long kCurrentOnly = 0x200;
// kCalendarSetup goes out before the calendar is shown and carries the settings; kDateChosen goes
// out after a choice and carries the date and its text.
constexpr long kDateChosen = 200, kCalendarSetup = 201;
// Just these style bits pass between the settings and the calendar; the window's other styles stay
// untouched.
constexpr DWORD kStyleMask = 0x1C;
// The colour indexes in the order the settings hold them.
constexpr int kColorOrder[6] = {MCSC_BACKGROUND, MCSC_TEXT, MCSC_MONTHBK, MCSC_TITLETEXT, MCSC_TITLEBK,
                                MCSC_TRAILINGTEXT};

long StyleOf(CUGCell* cell) { return cell->IsPropertySet(UGCELL_CELLTYPEEX_SET) ? cell->GetCellTypeEx() : 0; }
// A cell's parameter set to anything but 0 greys its date until the calendar was opened.
bool Greyed(CUGCell* cell) { return cell->IsPropertySet(UGCELL_PARAM_SET) && cell->GetParam() != 0; }

// Presses on title bars and borders (the NC messages) count too, so those close the calendar as
// well.
bool IsButtonDown(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
      return true;
  }
  return false;
}

// The message loop runs as long as the outcome is kOpen.
enum class Outcome { kOpen, kAccept, kCancel };

// One run of the calendar pop-up: what ended it, the date chosen, and a press elsewhere that
// closed it and is still to reach its window.
struct CalendarRun {
  Outcome outcome = Outcome::kOpen;
  COleDateTime date;
  MSG closingPress{};
  bool pressSaved = false;
};

// A mouse release on a day of the calendar (or its today link) picks that day.
bool PickedDay(CMonthCalCtrl& calendar, const MSG& msg, COleDateTime* date) {
  MCHITTESTINFO hit{};
  hit.cbSize = sizeof(MCHITTESTINFO);
  hit.pt = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  const DWORD where = calendar.HitTest(&hit);
  // The today link carries no day in the hit result, so the calendar is asked for today's date.
  if (where == MCHT_TODAYLINK) return calendar.GetToday(*date) != FALSE;
  // The days of the neighbouring months shown around the current one count as picks; a release on
  // the title or the arrows leaves the calendar open.
  if (where != MCHT_CALENDARDATE && where != MCHT_CALENDARDATENEXT && where != MCHT_CALENDARDATEPREV) return false;
  *date = COleDateTime(hit.st.wYear, hit.st.wMonth, hit.st.wDay, hit.st.wHour, hit.st.wMinute, hit.st.wSecond);
  return true;
}

// Decides what one message does to the run: it cancels, accepts, or is passed on to its window.
void Handle(CMonthCalCtrl& calendar, const MSG& msg, CalendarRun& run) {
  if (IsButtonDown(msg.message) && msg.hwnd != calendar.m_hWnd && !::IsChild(calendar.m_hWnd, msg.hwnd)) {
    run.outcome = Outcome::kCancel;
    // The press is not dispatched here. DisplayMonthCalendar sends it on once the calendar is
    // gone, so the click that closes the calendar still acts on what was clicked.
    run.closingPress = msg;
    run.pressSaved = true;
    return;
  }
  // Escape and Return are taken before dispatch, so the calendar itself does not see them.
  if (msg.message == WM_KEYDOWN && msg.hwnd == calendar.m_hWnd) {
    if (msg.wParam == VK_ESCAPE) {
      run.outcome = Outcome::kCancel;
      return;
    }
    if (msg.wParam == VK_RETURN) {
      // The day the user moved the selection to with the keys is the one taken.
      COleDateTime selected;
      if (calendar.GetCurSel(selected)) run.date = selected;
      run.outcome = Outcome::kAccept;
      return;
    }
  }
  ::DispatchMessage(&msg);
  // The release is tested after dispatch, when the calendar has already handled it.
  if (msg.message == WM_LBUTTONUP && msg.hwnd == calendar.m_hWnd && PickedDay(calendar, msg, &run.date))
    run.outcome = Outcome::kAccept;
}

// The calendar's own message loop. A test's queued actions drive it while it waits; with nobody
// to answer on a headless display it closes as cancelled.
void RunCalendar(CMonthCalCtrl& calendar, CalendarRun& run) {
  orvex::ModalQuestion question{"Calendar", "", "", "", ""};
  MSG msg;
  while (run.outcome == Outcome::kOpen) {
    // An action or a dispatched message may have destroyed the window. Without this test the loop
    // could wait for input to a calendar that no longer exists.
    if (!::IsWindow(calendar.m_hWnd)) {
      run.outcome = Outcome::kCancel;
      break;
    }
    // The peek leaves the message in the queue; OnModalIdle gets its turn just when the queue is
    // empty. If it neither acted nor gave up, GetMessage below waits.
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      const orvex::ModalIdle idle = orvex::OnModalIdle(calendar.m_hWnd, question);
      if (idle == orvex::ModalIdle::kActed) continue;
      if (idle == orvex::ModalIdle::kGiveUp) {
        run.outcome = Outcome::kCancel;
        break;
      }
    }
    // GetMessage returns 0 for WM_QUIT. It is posted again so that the program's outer loop ends
    // too.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      run.outcome = Outcome::kCancel;
      break;
    }
    Handle(calendar, msg, run);
  }
}

}  // namespace

// The button is as wide as a vertical scroll bar. The calendar's window class is registered here,
// well before DisplayMonthCalendar creates a window of it.
CUGCTDateTimePicker::CUGCTDateTimePicker() : m_btnWidth(::GetSystemMetrics(SM_CXVSCROLL)) {
  m_canOverLap = 0;
  m_faceBrush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
  m_facePen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
  orvex::controls::RegisterMonthCalClass();
}

const UGID* CUGCTDateTimePicker::GetUGID() { return &kPickerId; }

int CUGCTDateTimePicker::GetEditArea(RECT* rect) {
  // The extra pixel is the line OnDraw puts left of the button: with a button of 17 and a right
  // edge of 100, editing stops at 82.
  rect->right -= m_btnWidth + 1;
  return 1;
}

bool CUGCTDateTimePicker::ReadOnly(int col, long row) {
  CUGCell cell;
  m_ctrl->GetCellIndirect(col, row, &cell);
  return cell.GetReadOnly() != 0;
}

int CUGCTDateTimePicker::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  if (!updn) {
    if (!m_pressed) return 0;
    m_pressed = 0;
    m_ctrl->RedrawCell(col, row);
    return 1;
  }
  // Clicks left of the button are not handled here, and a read-only cell does not open the
  // calendar.
  if (point->x <= rect->right - m_btnWidth || ReadOnly(col, row)) return 0;
  m_btnRect = *rect;
  m_btnRect.left = rect->right - m_btnWidth;
  m_pressed = 1;
  m_pressedCol = col;
  m_pressedRow = row;
  // The redraw comes before the calendar because the next call blocks until it closes, and the
  // button should look pressed by then.
  m_ctrl->RedrawCell(col, row);
  DisplayMonthCalendar();
  return 0;
}

int CUGCTDateTimePicker::OnDClicked(int col, long row, RECT* rect, POINT* point) {
  return OnLClicked(col, row, 1, rect, point);
}

int CUGCTDateTimePicker::OnKeyDown(int col, long row, UINT* key) {
  // A read-only cell ignores the drop keys, just as it ignores the button.
  if (!CUGDropListType::IsDropKey(*key) || ReadOnly(col, row)) return 0;
  DisplayMonthCalendar();
  *key = 0;
  return 1;
}

int CUGCTDateTimePicker::OnCharDown(int, long, UINT* key) { return CUGDropListType::IsDropChar(*key) ? 1 : 0; }

int CUGCTDateTimePicker::OnMouseMove(int, long, POINT* point, UINT flags) {
  // While the calendar is open the button keeps its look wherever the pointer goes.
  if (!(flags & MK_LBUTTON) || m_calendarShown) return 1;
  const bool inside = point->x >= m_btnRect.left && point->x <= m_btnRect.right && point->y >= m_btnRect.top &&
                      point->y <= m_btnRect.bottom;
  if (inside != (m_pressed != 0)) {
    m_pressed = inside ? 1 : 0;
    m_ctrl->RedrawCell(m_pressedCol, m_pressedRow);
  }
  return 0;
}

void CUGCTDateTimePicker::OnKillFocus(int, long, CUGCell*) {
  m_pressedCol = -1;
  m_pressedRow = -1;
}

void CUGCTDateTimePicker::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CUGCellType::GetBestSize(dc, size, cell);
  if (!(cell->GetCellTypeEx() & kCurrentOnly)) size->cx += m_btnWidth;
}

// ---- drawing -------------------------------------------------------------------------------------------

void CUGCTDateTimePicker::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  const bool grey = Greyed(cell);
  // This branch greys the date whether or not the cell is read-only, unlike the one with the
  // button below. The colour is changed in the caller's cell and put back after drawing.
  if ((StyleOf(cell) & kCurrentOnly) && !current) {
    const COLORREF saved = cell->GetTextColor();
    if (grey) cell->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    CUGCellType::OnDraw(dc, rect, col, row, cell, selected, 0);
    if (grey) cell->SetTextColor(saved);
    return;
  }
  if (dc->IsPrinting()) {
    PrintWithButton(dc, rect, col, row, cell);
    return;
  }
  RECT inner = *rect;
  DrawBorder(dc, rect, &inner, cell);
  RECT button = inner;
  button.left = inner.right - m_btnWidth;
  const bool down = m_pressed && current;
  // The cell's own border has been drawn by now; its style is then replaced so that DrawBorder can
  // frame the button.
  cell->SetBorder(down ? UG_BDR_RECESSED : UG_BDR_RAISED);
  RECT face = button;
  DrawBorder(dc, &button, &face, cell);
  dc->FillRect(&face, &m_faceBrush);
  // This pen draws the separating line one pixel left of the button, which GetEditArea leaves out
  // of the edit area.
  CPen* old = dc->SelectObject(&m_facePen);
  dc->MoveTo(button.left - 1, button.top);
  dc->LineTo(button.left - 1, button.bottom);
  dc->SelectStockObject(BLACK_PEN);
  // The arrow is 5 wide and 3 high, in rows of 5, 3 and 1 pixels; LineTo leaves out its end point.
  // In a button 17 wide and 20 high it starts 6 from the left and 8 from the top.
  const int x0 = button.left + (m_btnWidth - 5) / 2, y0 = button.top + ((button.bottom - button.top) - 3) / 2;
  dc->MoveTo(x0, y0);
  dc->LineTo(x0 + 5, y0);
  dc->MoveTo(x0 + 1, y0 + 1);
  dc->LineTo(x0 + 4, y0 + 1);
  dc->SetPixelV(x0 + 2, y0 + 2, RGB(0, 0, 0));
  dc->SelectObject(old);
  RECT text{rect->left, inner.top, button.left - 1, inner.bottom};
  const COLORREF saved = cell->GetTextColor();
  const bool greyed = grey && cell->GetReadOnly();
  if (greyed) cell->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
  // Nothing is written when the button takes up the whole width.
  if (text.right > text.left) DrawText(dc, &text, 0, col, row, cell, selected, current);
  if (greyed) cell->SetTextColor(saved);
}

// On paper the button keeps its screen size at the print scale, as the drop list's does: its
// screen pixels would be a sliver of the printed cell.
void CUGCTDateTimePicker::PrintWithButton(CDC* dc, RECT* rect, int col, long row, CUGCell* cell) {
  RECT inner = *rect;
  DrawPrintBorder(dc, rect, &inner, col, row, cell);
  const RECT button = mirrow::ButtonStrip(dc, inner, m_btnWidth, m_printScale);
  // The line width is at least 1, so a small print scale cannot make it vanish.
  mirrow::DrawButtonFace(dc, button, false, &m_facePen, &m_faceBrush, std::max(1, mirrow::Scaled(1, m_printScale)));
  mirrow::SmallArrow(dc, button, RGB(0, 0, 0), false, m_printScale);
  RECT text{inner.left, inner.top, button.left - mirrow::Scaled(1, m_printScale), inner.bottom};
  const COLORREF saved = cell->GetTextColor();
  const bool greyed = Greyed(cell) && cell->GetReadOnly();
  if (greyed) cell->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
  // Selection and current state are passed as 0, so neither shows on paper.
  if (text.right > text.left) DrawText(dc, &text, 0, col, row, cell, 0, 0);
  if (greyed) cell->SetTextColor(saved);
}

// ---- dates ----------------------------------------------------------------------------------------------

void CUGCTDateTimePicker::ConvertDateToString(COleDateTime& date, CString& text) {
  // The flag leaves the time of day out of the text.
  text = date.Format(nullptr, VAR_DATEVALUEONLY);
}

// Accepts eight digits as year, month and day, and otherwise whatever ParseDateTime understands.
// On failure the date is marked invalid and false is returned.
bool CUGCTDateTimePicker::ConvertStringToDate(CString& text, COleDateTime& date) {
  CString trimmed = text;
  trimmed.Trim();
  const std::string_view digits = trimmed.view();
  if (digits.size() == 8 && std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    const int value = std::atoi(std::string(digits).c_str());
    // 20310415 splits into 2031, 4 and 15. Digits that make no valid date go on to the general
    // parser below.
    COleDateTime parsed(value / 10000, value / 100 % 100, value % 100, 0, 0, 0);
    if (parsed.GetStatus() == COleDateTime::valid) {
      date = parsed;
      return true;
    }
  }
  COleDateTime parsed;
  if (!parsed.ParseDateTime(trimmed, VAR_DATEVALUEONLY)) {
    date.SetStatus(COleDateTime::invalid);
    return false;
  }
  date = parsed;
  return true;
}

// Moves the rectangle onto the monitor that holds the mouse pointer, without changing its size.
void CUGCTDateTimePicker::AdjustMonthCalPosition(RECT* rect) {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  MONITORINFO info{sizeof(info), {}, {}, 0};
  ::GetMonitorInfo(::MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info);
  HWND top = m_ctrl ? ::GetAncestor(m_ctrl->m_hWnd, GA_ROOT) : nullptr;
  const bool topmost = top && (::GetWindowLongPtr(top, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // A topmost window may lie over the taskbar, so its calendar may use the whole monitor; others
  // stay within the work area.
  const RECT area = topmost ? info.rcMonitor : info.rcWork;
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  // With the area ending at 1920, a calendar from 1800 to 2000 moves left by 80. Left and top are
  // corrected last, so a calendar larger than the area keeps those edges visible.
  if (rect->right > area.right) OffsetRect(rect, area.right - rect->right, 0);
  if (rect->left < area.left) OffsetRect(rect, area.left - rect->left, 0);
  if (rect->bottom > area.bottom) OffsetRect(rect, 0, area.bottom - rect->bottom);
  if (rect->top < area.top) OffsetRect(rect, 0, area.top - rect->top);
  rect->right = rect->left + width;
  rect->bottom = rect->top + height;
}

BOOL CUGCTDateTimePicker::GetMonthCalReqRect(CMonthCalCtrl* calendar, RECT* rect, int across, int down) {
  RECT need{};
  if (!calendar->GetMinReqRect(&need)) return FALSE;
  int width = need.right - need.left, height = (need.bottom - need.top) * down;
  // Months side by side have 6 pixels between them: two of 160 need 326.
  width = across * (width + 6) - 6;
  LOGFONT lf{};
  if (HFONT font = reinterpret_cast<HFONT>(calendar->SendMessage(WM_GETFONT))) ::GetObject(font, sizeof lf, &lf);
  // Each row of months after the first takes one font height less. lfHeight may be negative, hence
  // the absolute value, and it stays 0 when the calendar has no font.
  height -= std::abs(lf.lfHeight) * (down - 1);
  RECT window{0, 0, width, height};
  // Turns the client size into a window size with borders. The result starts at 0, 0, so its right
  // and bottom are the width and height that SetMonthCalDimension reads.
  calendar->CalcWindowRect(&window);
  *rect = RECT{0, 0, window.right - window.left, window.bottom - window.top};
  return TRUE;
}

BOOL CUGCTDateTimePicker::SetMonthCalDimension(CMonthCalCtrl* calendar, CSize months, CSize margin) {
  // From 1 to 12 months in total: 3 by 4 is accepted, 13 by 1 is refused.
  if (months.cx * months.cy >= 13 || months.cx < 1 || months.cy < 1) return FALSE;
  CRect now;
  calendar->GetWindowRect(&now);
  RECT need{};
  if (!GetMonthCalReqRect(calendar, &need, months.cx, months.cy)) return FALSE;
  const int width = need.right + 2 * margin.cx, height = need.bottom + 2 * margin.cy;
  return calendar->SetWindowPos(nullptr, now.left, now.top, width, height, SWP_NOACTIVATE);
}

// ---- the calendar pop-up ---------------------------------------------------------------------------------

void CUGCTDateTimePicker::FillSettings(CMonthCalCtrl& calendar, UGCTMONTHCALSETTINGS& settings) {
  // The order must match kColorOrder and the array in ApplySettings, or colours would change
  // places.
  COLORREF* colors[6] = {&settings.backColor, &settings.textColor, &settings.monthBackColor,
                         &settings.titleTextColor, &settings.titleBackColor, &settings.trailingTextColor};
  for (int i = 0; i < 6; ++i) *colors[i] = calendar.GetColor(kColorOrder[i]);
  settings.firstDayOfWeek = calendar.GetFirstDayOfWeek();
  settings.styleBits = static_cast<int>(calendar.GetStyle() & kStyleMask);
  settings.monthDelta = calendar.GetMonthDelta();
  settings.monthsAcross = settings.monthsDown = 1;
  if (HFONT font = reinterpret_cast<HFONT>(calendar.SendMessage(WM_GETFONT))) ::GetObject(font, sizeof settings.font, &settings.font);
}

// The caller owns `font` and must keep it until the calendar window is destroyed, since the window
// uses it without taking it over.
void CUGCTDateTimePicker::ApplySettings(CMonthCalCtrl& calendar, const UGCTMONTHCALSETTINGS& settings, CFont& font) {
  const COLORREF colors[6] = {settings.backColor, settings.textColor, settings.monthBackColor,
                              settings.titleTextColor, settings.titleBackColor, settings.trailingTextColor};
  for (int i = 0; i < 6; ++i) calendar.SetColor(kColorOrder[i], colors[i]);
  calendar.SetFirstDayOfWeek(settings.firstDayOfWeek);
  calendar.ModifyStyle(kStyleMask, static_cast<DWORD>(settings.styleBits) & kStyleMask);
  calendar.SetMonthDelta(settings.monthDelta);
  if (settings.font.lfHeight != 0 && font.CreateFontIndirect(&settings.font)) calendar.SetFont(&font, TRUE);
  // The size comes after the font, because GetMonthCalReqRect measures with the font the calendar
  // has by then.
  SetMonthCalDimension(&calendar, CSize(settings.monthsAcross, settings.monthsDown), CSize(0, 0));
}

// Returns 1 if the calendar window cannot be created, otherwise 0, whether a date was taken or
// not.
int CUGCTDateTimePicker::DisplayMonthCalendar() {
  const int col = m_ctrl->GetCurrentCol();
  const long row = m_ctrl->GetCurrentRow();
  CUGCell cell;
  m_ctrl->GetCellIndirect(col, row, &cell);
  const bool readOnly = cell.GetReadOnly() != 0;
  CString text = cell.GetText();
  COleDateTime date(0.0);
  // Text that is no date leaves `date` invalid; SetCurSel is then skipped below and the calendar
  // keeps its own starting day.
  ConvertStringToDate(text, date);
  // Opening the calendar ends the greying, even if it is cancelled later. The cell is fetched
  // again with GetCell, which is the form written back.
  if (Greyed(&cell)) {
    CUGCell stored;
    m_ctrl->GetCell(col, row, &stored);
    stored.SetParam(0);
    m_ctrl->SetCell(col, row, &stored);
    m_ctrl->RedrawCell(col, row);
  }
  RECT cellRect;
  m_ctrl->GetCellRect(col, row, &cellRect);
  m_ctrl->m_CUGGrid->ClientToScreen(&cellRect);
  CMonthCalCtrl calendar;
  // The window starts with no size, one pixel below the cell; ApplySettings gives it its
  // dimensions.
  const RECT at{cellRect.left, cellRect.bottom + 1, cellRect.left, cellRect.bottom + 1};
  if (!calendar.CreateEx(WS_EX_DLGMODALFRAME, MONTHCAL_CLASS, "", WS_POPUP, at, m_ctrl, 0)) return 1;

  UGCTMONTHCALSETTINGS settings;
  // The settings start from the calendar's own values, so whatever the owner leaves alone in the
  // notification stays as it was. They are applied after it returns.
  FillSettings(calendar, settings);
  settings.date = date;
  OnCellTypeNotify(m_ID, col, row, kCalendarSetup, reinterpret_cast<long>(&settings));
  CFont font;
  ApplySettings(calendar, settings, font);
  CRect placed;
  // Read after ApplySettings, since the position can be corrected just when the final size is
  // known.
  calendar.GetWindowRect(&placed);
  AdjustMonthCalPosition(&placed);
  calendar.SetWindowPos(nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (settings.date.GetStatus() == COleDateTime::valid && settings.date.m_dt != 0) calendar.SetCurSel(settings.date);

  // A window holding the mouse capture would receive the clicks meant for the calendar.
  if (::GetCapture()) ::ReleaseCapture();
  calendar.ShowWindow(SW_SHOWNA);
  // Handle looks for Escape and Return on the calendar's window alone, so it needs the keyboard
  // focus.
  calendar.SetFocus();
  m_calendarShown = 1;
  CalendarRun run;
  run.date = settings.date;
  RunCalendar(calendar, run);
  m_calendarShown = 0;
  // The button comes up however the calendar ended; RedrawAll below shows it.
  m_pressed = 0;

  // A read-only cell can get this far if the method is called directly; its text then stays as it
  // is.
  if (run.outcome == Outcome::kAccept && !readOnly) {
    UGCTCONVERTDATE chosen;
    chosen.date = run.date;
    ConvertDateToString(chosen.date, chosen.text);
    // Sent before the text is stored, so a change the owner makes to chosen.text is what the cell
    // receives.
    OnCellTypeNotify(m_ID, col, row, kDateChosen, reinterpret_cast<long>(&chosen));
    CUGCell stored;
    m_ctrl->GetCell(col, row, &stored);
    stored.SetText(chosen.text);
    m_ctrl->SetCell(col, row, &stored);
    m_ctrl->RedrawCell(col, row);
  }
  // The window goes while `font`, which it may be using, still exists.
  calendar.DestroyWindow();
  if (m_ctrl->m_CUGGrid->m_hWnd) m_ctrl->m_CUGGrid->SetFocus();
  m_ctrl->RedrawAll();
  // The saved press comes last, when the calendar is gone and the focus is back in the grid,
  // because handling it may start something new.
  if (run.pressSaved) ::DispatchMessage(&run.closingPress);
  return 0;
}
