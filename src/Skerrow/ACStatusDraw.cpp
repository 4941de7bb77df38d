// The aircraft status control's picture: the time scale, the layout of the bars with their
// checks, the five layers (grid, bars, aircraft column, time header, cancel box), scrolling and
// printing.
#include <algorithm>
#include <cstdio>

#include "ACStatusControl.h"
#include "ControlSupport.h"
#include "MemDC.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/printinfo.h"
#include "platform/scrollbar.h"
#include "platform/windowdc.h"

namespace {

constexpr COLORREF kStripe = RGB(219, 219, 219);
constexpr COLORREF kGridLine = RGB(192, 192, 192);
constexpr COLORREF kDayLine = RGB(96, 96, 96);
constexpr COLORREF kSelected = RGB(100, 100, 255);
constexpr COLORREF kUtcText = RGB(100, 100, 100);
constexpr COLORREF kRed = RGB(255, 0, 0);
// Sunday is index 0, while GetDayOfWeek() counts from 1 for Sunday, so DrawTimeHeader converts the
// number before it indexes this table.
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

CString Format(const char* format, int a, int b) {
  CString text;
  text.Format(format, a, b);
  return text;
}

// A font like the DC's current one with the weight given.
void MakeBoldFont(CDC& dc, CFont& bold) {
  // Zeroed first, so that a DC without a current font still yields a valid description: default
  // face and height at weight 800.
  LOGFONT lf{};
  if (CFont* current = dc.GetCurrentFont()) current->GetLogFont(&lf);
  lf.lfWeight = 800;
  bold.CreateFontIndirect(&lf);
}

}  // namespace

// ---- window ----

BOOL CACStatusControl::Create(HWND parent, IFormCtrl* form, UINT id) {
  // The result is 1 on both paths. When CreateOwnWindow returns false, the selection and the tip
  // are not built, which is why the mouse handlers test m_selection and m_tip first.
  if (!CreateOwnWindow(*this, parent, form, id, "ZozUdira.ACStatus.1", "ACStatus",
                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL))
    return 1;
  m_selection = std::make_unique<CFlightSelection>(*this, m_ZoomFont);
  m_tip = std::make_unique<CFlightTipWnd>(*this, m_ZoomFont);
  UpdateScrollBars();
  return 1;
}

void CACStatusControl::OnDestroy() {
  // The timer belongs to the window handle, so it is stopped while the handle still exists.
  KillTimer(kTipTimer);
  CWnd::OnDestroy();
}

// ---- time scale ----

void CACStatusControl::UpdateScales() {
  // Sets the factors that TimeToX and the grid multiply by, so it has to run before anything is
  // laid out. A zoom of 2 gives 120 pixels per hour and 2 per minute; on paper the zoom is ignored
  // and m_fPrintScaleX does the stretching.
  m_dPixelsPerHour = m_bPrinting ? 60.0 : 60.0 * m_dScaleFactor;
  m_dMinuteScale = m_bPrinting ? 1.0 : m_dScaleFactor;
  // Counted from midnight of the start date, so it may pass 24: a start at 15 with a duration of
  // 48 ends at 63.
  m_nEndHour = m_nGmtStartTime + m_nDuration;
}

// Returns the number of days from the start date, -1 for a date before it and -2 for one after the
// last date. Whole dates are compared, so a late hour on the last date still gets an ordinary
// index. With a start on the 1st at hour 15 and 48 hours shown, the last date is the 3rd: the 2nd
// gives 1 and the 4th gives -2.
int CACStatusControl::DayIndex(int date) const {
  const COleDateTime start = ToDateTime(m_nGmtStartDate, m_nGmtStartTime * 100);
  const COleDateTime end = start + COleDateTimeSpan(0, m_nDuration, 0, 0);
  int endDate = 0, endTime = 0;
  FromDateTime(end, endDate, endTime);
  // Dates are compared as plain integers, so their encoding must grow with time.
  if (date < m_nGmtStartDate) return -1;
  if (date > endDate) return -2;
  // Both ends are taken at midnight, so the difference is a whole number of days whatever the
  // start hour is.
  const COleDateTimeSpan days = ToDateTime(date, 0) - ToDateTime(m_nGmtStartDate, 0);
  return static_cast<int>(days.GetDays());
}

// Maps a date and an hhmm time to an x that includes the aircraft column but neither the scroll
// position nor the area's left edge; callers add those. With start hour 15, 60 pixels per hour and
// a column of 100, 20:30 on the first day gives 5 * 60 + 30 + 100 = 430, and 01:00 on the next
// gives -14 * 60 + 1440 + 100 = 700.
int CACStatusControl::TimeToX(int date, int time) const {
  const int column = m_bPrinting ? static_cast<int>(m_nACNameWidth * m_fPrintScaleX) : m_nACNameWidth;
  const int day = DayIndex(date);
  // One pixel inside the aircraft column, so a bar that began before the start date runs in from
  // under the column, which is painted after the bars.
  if (day == -1) return column - 1;
  if (day == -2) {
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    // The scroll position is added because callers subtract it again; on screen the result lands
    // one pixel past the right edge of the window.
    return client.Width() + (m_hWnd ? GetScrollPos(SB_HORZ) : 0) + 1;
  }
  const double x = ((time / 100 - m_nGmtStartTime) * m_dPixelsPerHour + (time % 100) * m_dMinuteScale +
                    m_dPixelsPerHour * 24 * day) *
                   m_fPrintScaleX;
  return static_cast<int>(x) + column;
}

// ---- layout ----

void CACStatusControl::LayoutFlights(const Drawing& d) {
  // Recomputes the three rectangles of each flight that has a row, then compares the flight with
  // its predecessors. The comparison reads the predecessors' barRect, so a predecessor has to
  // stand earlier in m_flights for both rectangles to come from the same pass.
  for (auto& item : m_flights) {
    CFlightItem& f = *item;
    std::size_t row = 0;
    while (row < m_rows.size() && m_rows[row]->AcNo != f.FlightAcNo) ++row;
    // A flight whose aircraft has no row gets no layout; DrawBars makes the same search and leaves
    // it out of the picture.
    if (row == m_rows.size()) continue;
    CRect bar;
    bar.top = d.header + d.row * static_cast<int>(row);
    bar.bottom = bar.top + d.row;
    bar.left = TimeToX(f.GmtStartDate, f.GmtStart);
    bar.right = TimeToX(f.GmtEndDate, f.GmtEnd);
    // An estimated arrival takes precedence over the scheduled one as soon as its date is set.
    const bool estimated = f.GmtETADate != 0;
    const int arrivalDate = estimated ? f.GmtETADate : f.GmtSTADate;
    const int arrivalTime = estimated ? f.GmtETA : f.GmtSTA;
    CRect arrival;
    // The arrival part exists only until a ramp-in date is known. For "D" it fills the bar from
    // the arrival time to the bar's end; for "E" the bar itself is made to end at the arrival
    // time, and the part starts at GmtEA.
    if (f.GmtRampInDate == 0) {
      if (f.ArrFlag == "D") {
        arrival = CRect(TimeToX(arrivalDate, arrivalTime), bar.top, bar.right, bar.bottom);
      } else if (f.ArrFlag == "E") {
        bar.right = TimeToX(arrivalDate, arrivalTime);
        arrival = CRect(TimeToX(f.GmtEADate, f.GmtEA), bar.top, bar.right, bar.bottom);
      }
    }
    // Taken before the bar is made shorter, so the label keeps the full row height and has 30 more
    // units on either side for the times, airports and spot numbers around the bar.
    CRect label = bar;
    label.InflateRect(static_cast<int>(30 * m_fPrintScaleX), 0);
    const int shrink = static_cast<int>(20 * m_fPrintScaleY);
    // Takes 20 units off both top and bottom: a row of 80 leaves a bar 40 high.
    bar.DeflateRect(0, shrink);
    if (!arrival.IsRectEmpty()) arrival.DeflateRect(0, shrink);
    // Turns content positions into positions on the window or page. The stored rectangles
    // therefore hold for the scroll position of this pass, and HitFlight can compare them with a
    // mouse point directly.
    const CPoint shift(d.area.left - d.scrollX, d.area.top - d.scrollY);
    bar.OffsetRect(shift);
    label.OffsetRect(shift);
    if (!arrival.IsRectEmpty()) arrival.OffsetRect(shift);
    f.barRect = bar;
    f.labelRect = label;
    f.arrivalRect = arrival;

    // Maintenance entries and the first flight of a chain have nothing to be checked against.
    if (!f.previous || f.IsMaintenance()) continue;
    // Walks the entire chain, since a long flight can reach past its direct successor. Bars that
    // merely touch, such as 100-200 and 200-300, do not intersect; 100-200 and 190-300 do, and
    // both flights are marked.
    for (CFlightItem* p = f.previous; p; p = p->previous) {
      CRect both;
      if (both.IntersectRect(&p->barRect, &f.barRect) && (both.Width() > 0 || both.Height() > 0)) {
        p->overlap = 1;
        f.overlap = 1;
      }
    }
    const COleDateTimeSpan ground =
        ToDateTime(f.GmtStartDate, f.GmtStart) - ToDateTime(f.previous->GmtEndDate, f.previous->GmtEnd);
    // Hours and minutes are the remainders after whole days, hence the sum. An end at 23:30 and a
    // start at 00:15 the next day give 45 minutes, which is short if MinGroundTime is 50.
    // Overlapping flights give a negative number, below a minimum of zero or more.
    const long minutes = (ground.GetDays() * 24 + ground.GetHours()) * 60 + ground.GetMinutes();
    if (minutes < f.MinGroundTime) f.shortGround = 1;
    // After maintenance the departure airport is not compared, so no break is reported there.
    if (f.previous->ArrAirport != f.DepAirport && !f.previous->IsMaintenance()) f.airportMismatch = 1;
  }
}

// ---- painting ----

void CACStatusControl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  CFont* oldFont = dc.SelectObject(m_ZoomFont.GetFont());
  DrawAll(dc, client);
  if (oldFont) dc.SelectObject(oldFont);
}

// Draws back to front: the aircraft column hides bars scrolled beneath it, and the time header
// hides rows scrolled up. The scales come first because every x below depends on them. DrawGrid
// changes d.area, and the later layers work with the changed value.
void CACStatusControl::DrawAll(CDC& dc, const CRect& area) {
  UpdateScales();
  Drawing d;
  d.dc = &dc;
  d.area = area;
  // Paper has no scroll position, so printing starts at the first row and hour even when the
  // window is scrolled.
  d.scrollX = m_bPrinting || !m_hWnd ? 0 : GetScrollPos(SB_HORZ);
  d.scrollY = m_bPrinting || !m_hWnd ? 0 : GetScrollPos(SB_VERT);
  d.column = m_bPrinting ? static_cast<int>(m_nACNameWidth * m_fPrintScaleX) : m_nACNameWidth;
  d.row = m_bPrinting ? static_cast<int>(m_nRowHeight * m_fPrintScaleY) : m_nRowHeight;
  d.header = m_bPrinting ? static_cast<int>(m_nHeaderHeight * m_fPrintScaleY) : m_nHeaderHeight;
  if (!m_bPrinting) dc.FillSolidRect(&area, RGB(255, 255, 255));
  DrawGrid(d);
  DrawBars(d);
  DrawAircraftColumn(d);
  DrawTimeHeader(d);
  DrawCancelBox(d);
}

void CACStatusControl::DrawGrid(Drawing& d) {
  CDC& dc = *d.dc;
  CPen thin(PS_SOLID, 1, m_bPrinting ? RGB(0, 0, 0) : kGridLine);
  CPen thick(PS_SOLID, 2, kDayLine);
  CPen* oldPen = dc.SelectObject(&thin);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  CRect stripes = d.area;
  stripes.DeflateRect(1, 1);
  // The bands start above the visible area by the scroll offset, so they move with the rows; the
  // bottom grows by the same amount. That larger bottom stays in d for the layers that follow, and
  // DrawCancelBox takes it back out.
  stripes.top -= d.scrollY;
  d.area.bottom += d.scrollY;
  int k = 0;
  // A row height of zero would never advance y, hence the test. k starts at 0 on the first row, so
  // the stripes agree with those in DrawAircraftColumn, and they go on below the last aircraft.
  for (int y = stripes.top + d.header; d.row > 0 && y < d.area.bottom; y += d.row, ++k) {
    CRect band(stripes.left, y, stripes.right, std::min(y + d.row - 1, d.area.bottom - 1));
    dc.FillSolidRect(&band, k % 2 ? kStripe : RGB(255, 255, 255));
  }
  // The end hour is included to give the axis its closing line.
  for (int i = m_nGmtStartTime; i <= m_nEndHour; ++i) {
    const int x = static_cast<int>((i - m_nGmtStartTime) * m_fPrintScaleX * m_dPixelsPerHour + d.column) +
                  d.area.left - d.scrollX;
    // Lines scrolled to the left of the time area are dropped.
    if (x < d.column) continue;
    // Hours are UTC and KST is nine ahead, so midnight in Korea falls on hours 15, 39, 63 and so
    // on; these get the thick day line.
    dc.SelectObject((i + 9) % 24 == 0 ? &thick : &thin);
    dc.MoveTo(x, d.area.top + d.header);
    dc.LineTo(x, d.area.bottom);
  }
  int nowDate = 0, nowTime = 0;
  // m_now is placed on the same axis as the GMT fields, so it has to hold GMT. Outside the dates
  // shown no line is drawn.
  FromDateTime(m_now, nowDate, nowTime);
  const int day = DayIndex(nowDate);
  if (day != -1 && day != -2) {
    CPen now(PS_SOLID, 2, kSelected);
    dc.SelectObject(&now);
    const int x = TimeToX(nowDate, nowTime) + d.area.left - d.scrollX;
    dc.MoveTo(x, d.area.top + d.header);
    dc.LineTo(x, d.area.bottom);
    // Takes the pen out of the DC before it is destroyed at the end of this block; a selected GDI
    // object cannot be deleted.
    dc.SelectObject(&thin);
  }
  dc.SelectObject(oldPen);
  if (oldBrush) dc.SelectObject(oldBrush);
}

// Draws text through one path for screen and paper. On paper the centring is done by hand before
// the rectangle is cut to the page; left to DT_CENTER, the text would be centred in whatever part
// remained. A text 40 wide in a rectangle from 0 to 100 starts at 30.
void CACStatusControl::DrawText(const Drawing& d, const CString& text, CRect rect, UINT format) const {
  CDC& dc = *d.dc;
  if (m_bPrinting) {
    if (format & DT_CENTER) {
      const CSize size = dc.GetTextExtent(text);
      rect.left += (rect.Width() - size.cx) / 2;
      format &= ~static_cast<UINT>(DT_CENTER);
    }
    rect.IntersectRect(&rect, &d.area);
  }
  dc.DrawText(text, &rect, format | DT_NOPREFIX);
}

void CACStatusControl::DrawBars(const Drawing& d) {
  // Done on each paint because the rectangles depend on the scroll position, the zoom and the
  // print scale.
  LayoutFlights(d);
  for (auto& flight : m_flights) {
    std::size_t row = 0;
    while (row < m_rows.size() && m_rows[row]->AcNo != flight->FlightAcNo) ++row;
    if (row < m_rows.size()) DrawBar(d, *flight);
  }
}

void CACStatusControl::DrawBar(const Drawing& d, CFlightItem& f) {
  CDC& dc = *d.dc;
  CFont bold;
  MakeBoldFont(dc, bold);
  CRect bar = f.barRect, arrival = f.arrivalRect;
  if (m_bPrinting) {
    bar.IntersectRect(&bar, &d.area);
    if (!arrival.IsRectEmpty()) arrival.IntersectRect(&arrival, &d.area);
  }
  // The order is the precedence: selection hides an overlap, and an overlap hides short ground
  // time. Once the flight has departed, short ground time no longer changes the colour.
  const COLORREF colour = f.selected                            ? kSelected
                          : f.overlap                           ? f.ColorDup
                          : f.shortGround && !f.HasDeparted()   ? f.ColorGround
                                                                : f.ColorBar;
  dc.FillSolidRect(&bar, colour);
  if (f.GmtRampInDate == 0 && (f.ArrFlag == "D" || f.ArrFlag == "E")) {
    dc.FillSolidRect(&arrival, f.selected || f.overlap ? colour : f.ColorArr);
    // GDI draws a dotted pen only at width 1; a wider one comes out solid.
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&dotted);
    dc.MoveTo(arrival.left, arrival.top);
    dc.LineTo(arrival.left, arrival.bottom);
    dc.SelectObject(old);
  }
  CBrush black(RGB(0, 0, 0));
  dc.FrameRect(&bar, &black);
  // Joins the end of the previous bar to the start of this one, 8 pixels below their tops, so the
  // break in the route shows between the two flights.
  if (f.airportMismatch && f.previous) {
    CPen red(PS_SOLID, 2, kRed);
    CPen* old = dc.SelectObject(&red);
    dc.MoveTo(f.previous->barRect.right, f.previous->barRect.top + 8);
    dc.LineTo(bar.left, bar.top + 8);
    dc.SelectObject(old);
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  if (f.IsMaintenance()) {
    DrawText(d, f.Remark, bar, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  CRect text = bar;
  text.top += 3;
  CString upper;
  // Estimated times win over the return and divert marks, and both dates must be set. With an
  // upper text the bar is split: at a height of 40 the text gets 3 to 23 and the flight number
  // starts at 20.
  if (f.ETDDate != 0 && f.ETADate != 0) upper = Format("%04d-%04d", f.ETD, f.ETA);
  else if (f.IrrInd == "R") upper = "RTN";
  else if (f.IrrInd == "V") upper = "DVT";
  if (!upper.IsEmpty()) {
    CRect top = text;
    top.bottom = bar.top + 3 + bar.Height() / 2;
    // On a bar that is itself red the text stays black, as red would vanish.
    if (colour != kRed) dc.SetTextColor(kRed);
    DrawText(d, upper, top, DT_CENTER | DT_SINGLELINE);
    dc.SetTextColor(RGB(0, 0, 0));
    text = CRect(bar.left, bar.top + bar.Height() / 2, bar.right, bar.bottom);
  }
  // Bold is meant for the flight number alone, and it must be deselected before the local font is
  // destroyed on return.
  CFont* oldFont = dc.SelectObject(&bold);
  DrawText(d, f.FlightNo + f.Suffix, text, DT_CENTER | DT_SINGLELINE);
  dc.SelectObject(oldFont);
  // The remaining texts fill the margin that LayoutFlights left around the bar: scheduled times
  // above, airports below, departure spot to the left and arrival spot to the right.
  const CRect& label = f.labelRect;
  DrawText(d, Format("%04d-%04d", f.STD, f.STA), CRect(label.left, label.top, label.right, bar.top),
           DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
  DrawText(d, f.DepAirport + "-" + f.ArrAirport, CRect(label.left, bar.bottom + 1, label.right, label.bottom),
           DT_SINGLELINE | DT_CENTER);
  CString spot;
  spot.Format("%d", f.DepSpotNo);
  DrawText(d, spot, CRect(label.left, label.top, bar.left - 1, label.bottom), DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  spot.Format("%d", f.ArrSpotNo);
  DrawText(d, spot, CRect(bar.right + 1, label.top, label.right, label.bottom), DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

void CACStatusControl::DrawAircraftColumn(const Drawing& d) {
  CDC& dc = *d.dc;
  CPen thin(PS_SOLID, 1, m_bPrinting ? RGB(0, 0, 0) : kGridLine);
  CPen* oldPen = dc.SelectObject(&thin);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  // There is no horizontal scroll in this shift, so the column stays put while the time area
  // moves.
  const CPoint shift(d.area.left, d.area.top - d.scrollY);
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const int top = d.header + static_cast<int>(i) * d.row;
    CRect cell(1, top + 1, d.column, top + d.row - 1);
    cell.OffsetRect(shift);
    dc.FillSolidRect(&cell, i % 2 ? kStripe : RGB(255, 255, 255));
    const CString label = m_rows[i]->Label();
    // DrawText centres vertically only for a single line, so the label is measured first. A label
    // 32 high in a row of 80 starts 24 below the row's top.
    CRect measure(0, 0, d.column, 0);
    dc.DrawText(label, &measure, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
    const int h = measure.Height();
    CRect place(0, top + (d.row - h) / 2, d.column, top + d.row + (d.row - h) / 2);
    place.OffsetRect(shift);
    dc.DrawText(label, &place, DT_CENTER | DT_NOPREFIX);
  }
  dc.MoveTo(d.area.left + d.column, d.area.top + d.header);
  dc.LineTo(d.area.left + d.column, d.area.bottom);
  dc.SelectObject(oldPen);
}

void CACStatusControl::DrawTimeHeader(const Drawing& d) {
  CDC& dc = *d.dc;
  CFont bold;
  MakeBoldFont(dc, bold);
  CPen thin(PS_SOLID, 1, m_bPrinting ? RGB(0, 0, 0) : kGridLine);
  CPen* oldPen = dc.SelectObject(&thin);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  // Three lines of text share the header. The last starts at 2 * header / 3 to lose less in
  // rounding: with a header of 47, a third is 15 and the KST line starts at 31 instead of 30.
  const int top = d.area.top, header = d.header, third = header / 3;
  CRect band(d.area.left, top, d.area.right, top + header);
  dc.FillSolidRect(&band, RGB(255, 255, 255));
  dc.MoveTo(d.area.left - d.scrollX, top + header);
  dc.LineTo(d.area.right + d.scrollX, top + header);
  dc.SetBkMode(TRANSPARENT);
  const int labelLeft = d.area.left + 5, labelRight = d.area.left + d.column;
  dc.SetTextColor(RGB(0, 0, 0));
  CRect r(labelLeft, top, labelRight, top + third);
  dc.DrawText("DATE(KST)", &r, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
  r = CRect(labelLeft, top + third, labelRight, top + 2 * third);
  dc.SetTextColor(kUtcText);
  dc.DrawText("UTC", &r, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
  r = CRect(labelLeft, top + (2 * header) / 3, labelRight, top + (2 * header) / 3 + third);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.DrawText("KST", &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);

  const COleDateTime first = ToDateTime(m_nGmtStartDate, 0);
  for (int i = m_nGmtStartTime; i <= m_nEndHour; ++i) {
    const int x = static_cast<int>((i - m_nGmtStartTime) * m_fPrintScaleX * m_dPixelsPerHour + d.column) +
                  d.area.left - d.scrollX;
    if (x < d.column) continue;
    // A date is written at the left end of the axis and at each Korean midnight.
    if (i == m_nGmtStartTime || (i + 9) % 24 == 0) {
      // Hour 39 from the 1st is one day plus 15 + 9 hours, which is midnight on the 3rd in KST.
      const COleDateTime kst = first + COleDateTimeSpan(i / 24, i % 24 + 9, 0, 0);
      if (kst.GetStatus() == COleDateTime::valid) {
        CString date;
        date.Format("\xE2\x96\xB6%04d-%02d-%02d(%s)", kst.GetYear(), kst.GetMonth(), kst.GetDay(),
                    kWeekdays[(kst.GetDayOfWeek() + 6) % 7]);
        CFont* old = dc.SelectObject(&bold);
        const CSize size = dc.GetTextExtent(date);
        CRect place(x, top, x + size.cx, top + third);
        if (m_bPrinting) place.right = std::min<int>(place.right, d.area.right);
        dc.DrawText(date, &place, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
        // At a midnight line the date that ends there is written too, right-aligned against the
        // line and held clear of the aircraft column. The first label has no earlier day to show.
        if (i > m_nGmtStartTime) {
          const COleDateTime before = kst - COleDateTimeSpan(1, 0, 0, 0);
          CString previous;
          previous.Format("%04d-%02d-%02d\xE2\x97\x81", before.GetYear(), before.GetMonth(), before.GetDay());
          const CSize width = dc.GetTextExtent(previous);
          CRect left(std::max<int>(x - width.cx, d.column), top, x, top + third);
          if (m_bPrinting) left.right = std::min<int>(left.right, d.area.right);
          dc.DrawText(previous, &left, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT | DT_NOPREFIX);
        }
        dc.SelectObject(old);
      }
    }
    const int w = static_cast<int>(m_fPrintScaleX * m_dPixelsPerHour);
    CString hour;
    hour.Format("%02d:00", i % 24);
    // Centres the hour on its line; w - w / 2 keeps the full width when w is odd, so 61 splits
    // into 30 and 31.
    CRect utc(x - w / 2, top + third, x + w - w / 2, top + 2 * third);
    dc.SetTextColor(kUtcText);
    dc.DrawText(hour, &utc, DT_SINGLELINE | DT_BOTTOM | DT_CENTER | DT_NOPREFIX);
    hour.Format("%02d:00", (i + 9) % 24);
    CRect kstBand(x - w / 2, top + (2 * header) / 3, x + w - w / 2, top + (2 * header) / 3 + third);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawText(hour, &kstBand, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    // Six steps per hour make ten-minute ticks, with a longer one on the hour.
    const int step = static_cast<int>(m_fPrintScaleX * m_dPixelsPerHour / 6);
    for (int k = 0; k <= 5 && x + k * step < d.area.right; ++k) {
      dc.MoveTo(x + k * step, top + header - (k == 0 ? 4 : 2));
      dc.LineTo(x + k * step, top + header);
    }
  }
  CBrush black(RGB(0, 0, 0));
  // The null brush selected above makes this an outline; with a filled brush it would paint over
  // the picture.
  dc.Rectangle(&d.area);
  dc.SelectObject(oldPen);
  if (oldBrush) dc.SelectObject(oldBrush);
}

// Splits entries of the form date,number,aircraft and groups neighbours, so the list must come
// ordered by date and aircraft. "0301,101,A1", "0301,102,A1", "0301,201,B2" become "[0301]
// A1:101,102 / B2:201".
void CACStatusControl::DrawCancelBox(const Drawing& d) {
  if (m_cancels.IsEmpty()) return;
  CDC& dc = *d.dc;
  CString text;
  text.Format("CANCEL FLIGHT(%d)\n", static_cast<int>(m_cancels.GetSize()));
  CString lastDate, lastAircraft;
  bool first = true;
  for (INT_PTR i = 0; i < m_cancels.GetSize(); ++i) {
    const CString& entry = m_cancels[i];
    const int a = entry.Find(','), b = a < 0 ? -1 : entry.Find(',', a + 1);
    // An entry with fewer than two commas is passed over, though the count in the heading includes
    // it.
    if (b < 0) continue;
    const CString date = entry.Left(a), number = entry.Mid(a + 1, b - a - 1), aircraft = entry.Mid(b + 1);
    if (date != lastDate) {
      if (!first) text += "\n";
      text += "[" + date + "] " + aircraft + ":" + number;
    } else if (aircraft != lastAircraft) {
      text += " / " + aircraft + ":" + number;
    } else {
      text += "," + number;
    }
    first = false;
    lastDate = date;
    lastAircraft = aircraft;
  }
  CRect measure(0, 0, 0, 0);
  dc.DrawText(text, &measure, DT_CALCRECT | DT_NOPREFIX);
  CRect box = d.area;
  box.DeflateRect(10, 10);
  box.top = box.bottom - measure.Height();
  box.right = box.left + measure.Width();
  box.InflateRect(5, 5);
  // DrawGrid lengthened the area by the scroll offset, so it is subtracted here and the box keeps
  // its place at the bottom of the window. With a height of 600 and a scroll of 200, the box ends
  // at 800 - 10 + 5 - 200 = 595.
  box.OffsetRect(0, -d.scrollY);
  dc.FillSolidRect(&box, RGB(255, 255, 255));
  CBrush black(RGB(0, 0, 0));
  dc.FrameRect(&box, &black);
  CRect place(box.left + (box.Width() - measure.Width()) / 2, box.top + (box.Height() - measure.Height()) / 2, 0, 0);
  place.right = place.left + measure.Width();
  place.bottom = place.top + measure.Height();
  dc.SetTextColor(RGB(0, 0, 0));
  dc.DrawText(text, &place, DT_NOPREFIX);
}

// ---- scrolling ----

void CACStatusControl::UpdateScrollBars() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // The extra half hour leaves room for the right half of the last hour label. 48 hours at 60
  // pixels with a column of 100 give 3010.
  const int width = static_cast<int>((m_nDuration + 0.5) * m_dPixelsPerHour + m_nACNameWidth);
  // Raising the height to the client's makes content that fits count as equal, and apply then
  // hides the bar.
  const int height = std::max(m_nRowHeight * static_cast<int>(m_rows.size()) + 20, client.Height());
  auto apply = [&](int bar, int content, int size) {
    if (size < content) {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      // SIF_POS is left out, so the current position survives a resize as far as the new range
      // allows.
      info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
      info.nMin = 0;
      info.nMax = content;
      info.nPage = static_cast<UINT>(size);
      SetScrollInfo(bar, &info, TRUE);
      ShowScrollBar(bar, TRUE);
    } else {
      ShowScrollBar(bar, FALSE);
      // DrawAll reads the position even when the bar is hidden; a leftover offset would shift the
      // picture with no bar to bring it back.
      SetScrollPos(bar, 0, FALSE);
    }
  };
  apply(SB_HORZ, width, client.Width());
  apply(SB_VERT, height, client.Height());
}

void CACStatusControl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  UpdateScrollBars();
}

void CACStatusControl::Scroll(int bar, UINT code) {
  CRect client;
  GetClientRect(&client);
  const int size = bar == SB_HORZ ? client.Width() : client.Height();
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  GetScrollInfo(bar, &info);
  const int position = info.nPos, maximum = info.nMax;
  int step = 0;
  // The left and right codes of a horizontal bar have the same values as the up and down codes, so
  // one switch serves both.
  switch (code) {
    case SB_LINEUP: step = -5; break;
    case SB_LINEDOWN: step = 5; break;
    case SB_PAGEUP: step = size <= 4 ? -5 : -size; break;
    case SB_PAGEDOWN: step = size <= 4 ? 5 : size; break;
    // nTrackPos carries the full 32-bit position, whereas the one in the scroll message has 16
    // bits.
    case SB_THUMBTRACK: step = info.nTrackPos - position; break;
    case SB_TOP: step = -position; break;
    case SB_BOTTOM: step = maximum - position; break;
    default: break;
  }
  // Keeps the new position between 0 and the maximum: a line up from 3 moves by -3, not -5. Codes
  // without a step, such as the end of a scroll, fall out below without a repaint.
  step = std::clamp(step, -position, maximum - position);
  if (step == 0) return;
  SetScrollPos(bar, position + step, TRUE);
  Invalidate();
}

void CACStatusControl::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  Scroll(SB_HORZ, code);
  CWnd::OnHScroll(code, pos, bar);
}

void CACStatusControl::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  Scroll(SB_VERT, code);
  CWnd::OnVScroll(code, pos, bar);
}

// ---- printing ----

void CACStatusControl::Print(CDC* dc, CPrintInfo* info) {
  if (!dc || !info || !m_hWnd) return;
  CClientDC screen(this);
  const double screenX = screen.GetDeviceCaps(LOGPIXELSX), screenY = screen.GetDeviceCaps(LOGPIXELSY);
  const double printerX = dc->GetDeviceCaps(LOGPIXELSX), printerY = dc->GetDeviceCaps(LOGPIXELSY);
  // Measured in screen pixels. The horizontal scale below reduces to the page width divided by
  // this, so 4500 printer pixels for a content of 3010 give about 1.495.
  const double contentWidth = (m_nDuration + 0.5) * m_dPixelsPerHour + m_nACNameWidth;
  // From here until EndPrinting the layout uses paper measures, so the two calls must be paired
  // before the window is painted again.
  m_bPrinting = 1;
  m_fPrintScaleX = static_cast<float>(printerX / screenX);
  m_fPrintScaleY = static_cast<float>(printerY / screenY);
  CRect page = info->m_rectDraw;
  // The margins use the plain resolution ratio, so they have to be taken before m_fPrintScaleX is
  // replaced: 600 against 96 dpi is 6.25 and gives 187 pixels.
  page.left += static_cast<int>(30 * m_fPrintScaleX);
  page.top += static_cast<int>(30 * m_fPrintScaleY);
  page.right -= static_cast<int>(30 * m_fPrintScaleX);
  page.bottom -= static_cast<int>(50 * m_fPrintScaleY);
  // The whole time axis fills the page width.
  m_fPrintScaleX = static_cast<float>((page.Width() / printerX) / (contentWidth / screenX) * m_fPrintScaleX);
  LOGFONT lf{};
  m_ZoomFont.GetFont()->GetLogFont(&lf);
  // The smaller scale is used so that the text fits in both directions.
  const double fontScale = std::min(m_fPrintScaleX, m_fPrintScaleY);
  lf.lfHeight = static_cast<LONG>(lf.lfHeight * fontScale);
  lf.lfWidth = static_cast<LONG>(lf.lfWidth * fontScale);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = dc->SelectObject(&font);
  DrawAll(*dc, page);
  dc->SelectObject(old);
}

void CACStatusControl::EndPrinting(CDC*, CPrintInfo*) {
  m_fPrintScaleX = 1.0f;
  m_fPrintScaleY = 1.0f;
  m_bPrinting = 0;
}
