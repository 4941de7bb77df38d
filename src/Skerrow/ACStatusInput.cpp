// The aircraft status control's interaction: the selection and dragging of flights with the
// confirmation at the drop, the rights-gated context menu and the flight tooltip.
#include <algorithm>
#include <cmath>

#include "ACStatusControl.h"
#include "ContextMenu.h"
#include "MemDC.h"
#include "Quillon/Log.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "api/MenuManager.h"
#include "platform/input.h"
#include "platform/windowdc.h"

namespace {

// Pixels the pointer must travel on either axis before a press becomes a drag.
constexpr int kDragThreshold = 5;

// A menu line and the condition for offering it: kDisabledOnly needs m_bEnable to be off, and
// kSelectedOnly needs the clicked flight to be part of the selection.
struct MenuEntry {
  const char* text;
  int id;
  enum { kAlways, kDisabledOnly, kSelectedOnly } when;
};

// The ids are passed on unchanged in the menu events, so a new number here changes what the
// receiver gets.
constexpr MenuEntry kMenu[] = {
    {"Detail Data", 11, MenuEntry::kAlways},      {"OPS Data", 12, MenuEntry::kDisabledOnly},
    {"OPS Time", 13, MenuEntry::kDisabledOnly},   {"Cancel", 14, MenuEntry::kAlways},
    {"Delay", 15, MenuEntry::kAlways},            {"Return", 16, MenuEntry::kDisabledOnly},
    {"Divert", 17, MenuEntry::kDisabledOnly},     {"Reinstate", 19, MenuEntry::kDisabledOnly},
    {"Release", 21, MenuEntry::kDisabledOnly},    {"Swap", 20, MenuEntry::kSelectedOnly},
};

// Whole minutes of a span, as the delay is reported.
int Minutes(const COleDateTimeSpan& span) {
  // The cast cuts toward zero, so the small addend lifts a result like 44.9999999, left by
  // floating-point days, to 45.
  return static_cast<int>(span.GetTotalDays() * 1440 + 0.000005787037037037037);
}

}  // namespace

// ---- selection ----

CFlightSelection::~CFlightSelection() { m_image.reset(); }

// The flag in the flight and the entry in this list change together. The pointers are borrowed
// from the control's flight list, so the selection must be cleared before those flights are
// destroyed.
void CFlightSelection::Clear() {
  for (CFlightItem* flight : m_flights) flight->selected = 0;
  m_flights.clear();
}

void CFlightSelection::Add(CFlightItem* flight) {
  // The flag doubles as the duplicate check, so a flight enters the list once.
  if (!flight || flight->selected) return;
  flight->selected = 1;
  m_flights.push_back(flight);
}

void CFlightSelection::Remove(CFlightItem* flight) {
  const auto found = std::find(m_flights.begin(), m_flights.end(), flight);
  if (found == m_flights.end()) return;
  flight->selected = 0;
  m_flights.erase(found);
}

// Either axis is enough: 5 pixels to the right start a drag, 4 right and 4 down do not.
BOOL CFlightSelection::IsBeyondThreshold(int x, int y) const {
  return std::abs(x - m_down.x) >= kDragThreshold || std::abs(y - m_down.y) >= kDragThreshold;
}

// Builds one picture of the selected bars in their relative places and hands it to the system's
// drag image. The point kept here is where the drag began, not where the button went down, and
// ComputeProvisional measures from it.
void CFlightSelection::BeginDrag(CPoint point) {
  m_dragStart = point;
  m_image.reset();
  CRect bounds;
  for (CFlightItem* flight : m_flights) bounds.UnionRect(&bounds, &flight->barRect);
  // With no flight selected the union stays empty, and no image is made.
  if (bounds.Width() <= 0 || bounds.Height() <= 0) return;
  CClientDC ownerDc(&m_owner);
  CDC memory;
  memory.CreateCompatibleDC(&ownerDc);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&ownerDc, bounds.Width(), bounds.Height());
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);
  CRect all(0, 0, bounds.Width(), bounds.Height());
  // Black is the mask colour given to Add below, so the gaps between the bars turn transparent.
  memory.FillSolidRect(&all, RGB(0, 0, 0));
  CFont* oldFont = memory.SelectObject(m_font.GetFont());
  memory.SetBkMode(TRANSPARENT);
  for (CFlightItem* flight : m_flights) {
    CRect bar = flight->barRect;
    // Moves the bar from window coordinates into the bitmap, whose origin is the union's top left
    // corner.
    bar.OffsetRect(-bounds.TopLeft());
    memory.FillSolidRect(&bar, RGB(255, 0, 0));
    memory.DrawText(flight->FlightNo, &bar, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
  memory.SelectObject(oldFont);
  // The bitmap has to be out of the memory DC before the image list can read it.
  memory.SelectObject(oldBitmap);
  m_image = std::make_unique<CImageList>();
  m_image->Create(bounds.Width(), bounds.Height(), ILC_COLOR32 | ILC_MASK, 0, 1);
  m_image->Add(&bitmap, RGB(0, 0, 0));
  // The hot spot is the pointer's offset inside the picture, so the bars stay where they were
  // grabbed: a pointer at 130,90 over bounds starting at 100,80 gives 30,10.
  m_image->BeginDrag(0, CPoint(point.x - bounds.left, point.y - bounds.top));
  CImageList::DragEnter(&m_owner, point);
}

void CFlightSelection::DragMove(int x, int y) { ImageList_DragMove(x, y); }

// The image is taken off the window and the drag ended before the image list is freed. The
// selection goes too, so a caller that needs the selected flights must use them before this.
void CFlightSelection::EndDrag() {
  CImageList::DragLeave(&m_owner);
  CImageList::EndDrag();
  m_image.reset();
  Clear();
}

// ---- mouse ----

CFlightItem* CACStatusControl::HitFlight(CPoint point) const {
  // Takes a client point, since the bars are stored with the scroll offset already applied. Where
  // bars overlap, the first in list order is returned; no hit gives null.
  for (const auto& flight : m_flights)
    if (flight->barRect.PtInRect(point)) return flight.get();
  return nullptr;
}

// Shift adds a flight, a plain click replaces the selection, and Control is left to OnLButtonUp. A
// press on a flight already selected changes nothing, so that a group can be picked up and
// dragged.
void CACStatusControl::OnLButtonDown(UINT flags, CPoint pt) {
  if (m_bEnable && m_selection) {
    m_bButtonDown = 1;
    m_bDragOrigin = 0;
    if (m_tip) m_tip->HideTip();
    const bool shift = (flags & MK_SHIFT) != 0, control = (flags & MK_CONTROL) != 0;
    CFlightItem* hit = HitFlight(pt);
    // Maintenance and departed flights cannot join the selection, so they cannot be moved either.
    const bool movable = hit && !hit->IsMaintenance() && !hit->HasDeparted();
    if (shift) {
      if (movable && !hit->selected) {
        m_selection->Add(hit);
        Invalidate();
      }
    } else if (!control) {
      if (!hit) {
        m_selection->Clear();
        Invalidate();
      } else if (movable && !hit->selected) {
        m_selection->Clear();
        m_selection->Add(hit);
        Invalidate();
      }
    }
  }
  CWnd::OnLButtonDown(flags, pt);
}

// Runs the drag in stages: the first move after the press records the origin, later ones wait for
// the threshold, and then the image follows the pointer. m_bButtonDown is set only when
// m_selection exists, so the pointer is used here without a test.
void CACStatusControl::OnMouseMove(UINT flags, CPoint pt) {
  if (!m_bButtonDown) {
    Hover(pt);
  } else if (m_bDragging) {
    m_selection->DragMove(pt.x, pt.y);
    ComputeProvisional(pt);
  } else if (!m_bDragOrigin) {
    m_selection->SetButtonDownPoint(pt);
    m_bDragOrigin = 1;
  } else if (m_selection->IsBeyondThreshold(pt.x, pt.y)) {
    m_selection->BeginDrag(pt);
    // With capture, moves and the release still arrive when the pointer leaves the window.
    SetCapture();
    m_bDragging = 1;
  } else {
    ReleaseCapture();
    m_bDragging = 0;
  }
  CWnd::OnMouseMove(flags, pt);
}

void CACStatusControl::OnLButtonUp(UINT flags, CPoint pt) {
  if (m_bButtonDown) {
    m_bButtonDown = 0;
    m_bDragOrigin = 0;
    if (m_bDragging) {
      ReleaseCapture();
      // Drop reads the selected flags that EndDrag clears, so it has to run first.
      Drop(pt);
      m_selection->EndDrag();
      Invalidate();
      // A Control click toggles one flight on release, provided the press did not turn into a
      // drag.
      m_bDragging = 0;
    } else if (flags & MK_CONTROL) {
      CFlightItem* hit = HitFlight(pt);
      if (hit && !hit->IsMaintenance() && !hit->HasDeparted()) {
        if (hit->selected) m_selection->Remove(hit);
        else m_selection->Add(hit);
        Invalidate();
      }
    }
  }
  CWnd::OnLButtonUp(flags, pt);
}

// ---- moving flights ----

void CACStatusControl::ComputeProvisional(CPoint point) {
  const double perHour = m_dPixelsPerHour;
  // Adding the scroll position turns the window coordinates of barRect into content coordinates,
  // which the time scale needs.
  const CPoint moveBy(point.x - m_selection->DragStart().x + GetScrollPos(SB_HORZ),
                      point.y - m_selection->DragStart().y + GetScrollPos(SB_VERT));
  m_dragStatus.Empty();
  for (auto& item : m_flights) {
    CFlightItem& f = *item;
    if (!f.selected) continue;
    CRect moved = f.barRect;
    moved.OffsetRect(moveBy);
    const int d = m_nACNameWidth;
    const double e = m_nGmtStartTime * perHour;
    // Negative dates mark a move that does not fit: -2 starts before the axis, -3 ends after it.
    // Drop refuses both.
    if (moved.left - d < 0) {
      f.newStartDate = -2;
    } else if (m_nDuration * perHour < moved.right - d) {
      f.newStartDate = -3;
    } else {
      const int days = static_cast<int>((e + moved.left - d) / (perHour * 24));
      int date = 0, time = 0;
      FromDateTime(ToDateTime(m_nGmtStartDate, 0) + COleDateTimeSpan(days, 0, 0, 0), date, time);
      f.newStartDate = date;
    }
    // Pixels since midnight of the start date. With a column of 100, start hour 15 and 60 pixels
    // per hour, a left edge of 560 gives 460 + 900 = 1360, which is hour 22 and minute 40.
    const double c = moved.left - m_nACNameWidth + m_nGmtStartTime * perHour;
    const int hour = static_cast<int>(c / perHour) % 24;
    // Rounds down to five minutes, so 43 becomes 40.
    const int minute = static_cast<int>(60 * std::fmod(c, perHour) / perHour) / 5 * 5;
    f.newStartTime = hour * 100 + minute;
    const COleDateTime oldStart = ToDateTime(f.GmtStartDate, f.GmtStart);
    // The end and the departure move by the same span as the start, so the flight keeps its
    // length.
    const COleDateTimeSpan shift = ToDateTime(f.newStartDate, f.newStartTime) - oldStart;
    FromDateTime(ToDateTime(f.GmtEndDate, f.GmtEnd) + shift, f.newEndDate, f.newEndTime);
    // The bar's top less its 20-pixel inset, counted in rows from the control's top: the time
    // header's 45 pixels stand for the half row down to the bar's middle, so with the usual row
    // height of 80 this is the row the user sees the bar in (5 pixels before its middle crosses).
    const int row = (moved.top - 20) / std::max(1, m_nRowHeight);
    // A position above or below the rows leaves the aircraft empty, which Drop treats as no valid
    // place.
    f.newAircraft = row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)]->AcNo
                                                                       : CString();
    const COleDateTime scheduled = ToDateTime(f.STDDate, f.STD);
    // The move counts from the estimated departure if there is one, but the delay is measured
    // against the schedule. STD 10:00 with ETD 10:20 moved by 15 minutes gives 10:35 and a delay
    // of 35.
    const COleDateTime base = f.ETDDate == 0 && f.ETD == 0 ? scheduled : ToDateTime(f.ETDDate, f.ETD);
    FromDateTime(base + shift, f.newEtdDate, f.newEtd);
    COleDateTimeSpan span = ToDateTime(f.newEtdDate, f.newEtd) - scheduled;
    if (span.GetStatus() != COleDateTimeSpan::valid) {
      f.delay = 0;
    } else {
      f.delay = Minutes(span);
      // For negative spans the addend in Minutes pulls the wrong way: -15 minutes would be cut to
      // -14. Taking off one second gives about -15.02, which is cut to -15.
      if (f.delay < 0) f.delay = Minutes(span - COleDateTimeSpan(0, 0, 0, 1));
    }
    CString entry;
    entry.Format("[%s-%s]STD-%02d:%02d->%02d:%02d", f.FlightNo.c_str(), f.newAircraft.c_str(), f.STD / 100,
                 f.STD % 100, f.newEtd / 100, f.newEtd % 100);
    if (!m_dragStatus.IsEmpty()) m_dragStatus += ", ";
    m_dragStatus += entry;
  }
  CLog::SetStatusBar(m_dragStatus);
}

// Checks the whole selection, asks once and reports the moves in one event. The flights' own times
// and aircraft are not written here, so the bars return to their old places unless the event's
// receiver changes the data.
void CACStatusControl::Drop(CPoint point) {
  ComputeProvisional(point);
  CString question, report;
  for (auto& item : m_flights) {
    CFlightItem& f = *item;
    if (!f.selected) continue;
    // One flight without a valid place stops the entire drop before anything is reported.
    if (f.newStartDate < 0 || f.newEndDate < 0 || f.newAircraft.IsEmpty()) {
      MessageBox("\xEC\x9D\xB4\xEB\x8F\x99\xED\x95\xA0 \xEC\x88\x98 \xEC\x97\x86\xEB\x8A\x94 "
                 "\xEA\xB3\xB5\xEA\xB0\x84\xEC\x9E\x85\xEB\x8B\x88\xEB\x8B\xA4.",
                 "\xEC\x97\x90\xEB\x9F\xAC", MB_ICONERROR);
      return;
    }
    // A flight back at its old place is left out; if that holds for the whole selection, no
    // question is asked.
    if (f.newStartDate == f.GmtStartDate && f.newStartTime == f.GmtStart && f.newEndDate == f.GmtEndDate &&
        f.newEndTime == f.GmtEnd && f.newAircraft == f.FlightAcNo)
      continue;
    CString line;
    line.Format("[%s]  AC-%s  STD-%02d:%02d  ETD-%02d:%02d", f.FlightNo.c_str(), f.newAircraft.c_str(), f.STD / 100,
                f.STD % 100, f.newEtd / 100, f.newEtd % 100);
    if (!question.IsEmpty()) question += "\n";
    question += line;
    CString entry;
    // Commas separate the fields and a bar separates the flights, in the form
    // date,number,suffix,from,to,aircraft,delay. The delay is in minutes.
    entry.Format("%d,%s,%s,%s,%s,%s,%d", f.FlightDate, f.FlightNo.c_str(), f.Suffix.c_str(), f.DepAirport.c_str(),
                 f.ArrAirport.c_str(), f.newAircraft.c_str(), f.delay);
    if (!report.IsEmpty()) report += "|";
    report += entry;
  }
  if (!question.IsEmpty() &&
      MessageBox(CString("\xEC\x95\x84\xEB\x9E\x98\xEC\x99\x80 \xEA\xB0\x99\xEC\x9D\xB4 "
                         "\xEB\xB3\x80\xEA\xB2\xBD\xED\x95\x98\xEC\x8B\x9C\xEA\xB2\xA0\xEC\x8A\xB5\xEB\x8B\x88"
                         "\xEA\xB9\x8C?\n\n") +
                     question,
                 "\xED\x99\x95\xEC\x9D\xB8", MB_ICONQUESTION | MB_YESNO) == IDYES)
    EventCall("OnPosChanged", nullptr, "s", &report);
  m_dragStatus.Empty();
  CLog::SetStatusBar("");
}

// ---- context menu ----

void CACStatusControl::OnContextMenu(CContextMenu* menu, CPoint& point) {
  // Nothing is offered during a press, without a form, without the right for this transaction
  // code, or off a flight; the base class is reached only after these checks.
  if (!menu || m_bButtonDown || !m_pFormCtrl) return;
  IApplication* application = m_pFormCtrl->GetApplication();
  IMenuManager* manager = application ? application->GetMenuManager() : nullptr;
  if (!manager || !manager->HasRight(m_nAcessRight + 1, m_pFormCtrl->GetTrCode())) return;
  // The menu point is in screen coordinates. A copy is converted, so the caller's point goes on to
  // the base class unchanged.
  CPoint client = point;
  ScreenToClient(&client);
  CFlightItem* hit = HitFlight(client);
  if (!hit || hit->IsMaintenance()) return;
  CCtrlBindableBase::OnContextMenu(menu, point);
  for (const MenuEntry& entry : kMenu) {
    if (entry.when == MenuEntry::kDisabledOnly && m_bEnable) continue;
    if (entry.when == MenuEntry::kSelectedOnly) {
      if (hit->selected)
        menu->AddRMenu(entry.text, entry.id, 2, this, &CACStatusControl::OnMenuMulti, 0);
      continue;
    }
    menu->AddRMenu(entry.text, entry.id, 2, this, &CACStatusControl::OnMenuSingle, 0);
  }
}

// The flight is looked up again from the menu point. If none is there, the event still goes out,
// with empty fields.
int CACStatusControl::OnMenuSingle(INT_PTR id, const char*, CPoint& point) {
  CPoint client = point;
  ScreenToClient(&client);
  CString date, number, suffix, departure, arrival;
  if (CFlightItem* hit = HitFlight(client)) {
    date.Format("%d", hit->FlightDate);
    number = hit->FlightNo;
    suffix = hit->Suffix;
    departure = hit->DepAirport;
    arrival = hit->ArrAirport;
  }
  EventCall("OnMnuClicked", nullptr, "isssss", static_cast<int>(id), &date, &number, &suffix, &departure, &arrival);
  return 1;
}

// Sends the selection as one text of bracketed, quoted tuples in the order the flights were
// selected, such as (('A1', ...),('B2', ...)). An empty selection sends no event.
int CACStatusControl::OnMenuMulti(INT_PTR id, const char*, CPoint&) {
  if (!m_selection || m_selection->Flights().empty()) return 1;
  CString text = "(";
  bool first = true;
  for (CFlightItem* f : m_selection->Flights()) {
    CString entry;
    entry.Format("('%s', '%d', '%s', '%s', '%s', '%s','%d','%d','%d','%d')", f->FlightAcNo.c_str(), f->FlightDate,
                 f->FlightNo.c_str(), f->Suffix.c_str(), f->DepAirport.c_str(), f->ArrAirport.c_str(), f->GmpDepDate,
                 f->GmpDepTime, f->GmtEstDepDate, f->GmtEstDepTime);
    if (!first) text += ",";
    text += entry;
    first = false;
  }
  text += ")";
  EventCall("OnMnuClickedMulti", nullptr, "is", static_cast<int>(id), &text);
  return 1;
}

// ---- tooltip ----

void CACStatusControl::OnRButtonDown(UINT flags, CPoint pt) {
  if (m_tip) m_tip->HideTip();
  CWnd::OnRButtonDown(flags, pt);
}

// Each move over a flight whose tip is not up restarts the timer and stores the new point, so the
// tip waits for the pointer to rest for 500 ms. Moving within the flight already shown leaves the
// tip alone.
void CACStatusControl::Hover(CPoint point) {
  if (!m_tip) return;
  CFlightItem* hit = HitFlight(point);
  if (!hit) {
    m_tip->HideTip();
    return;
  }
  if (m_tip->IsShown()) {
    if (m_tip->GetTarget() == hit) return;
    m_tip->HideTip();
  }
  KillTimer(kTipTimer);
  m_tip->SetTarget(point.x, point.y, hit);
  SetTimer(kTipTimer, 500, nullptr);
}

void CACStatusControl::OnTimer(UINT_PTR id) {
  if (id != kTipTimer) {
    CWnd::OnTimer(id);
    return;
  }
  // Windows timers repeat, so it is stopped at once to fire a single time.
  KillTimer(kTipTimer);
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  if (CFlightItem* f = m_tip ? m_tip->GetTarget() : nullptr) {
    CString date;
    date.Format("%d", f->FlightDate);
    CString number = f->FlightNo, suffix = f->Suffix, departure = f->DepAirport, arrival = f->ArrAirport;
    // Sent before ShowTip, which measures the text, so that a handler can supply the text in time.
    EventCall("OnPrepareTooltip", nullptr, "sssss", &date, &number, &suffix, &departure, &arrival);
  }
  if (m_tip) m_tip->ShowTip(cursor.x, cursor.y);
}

CFlightTipWnd::CFlightTipWnd(CWnd& parent, const CFontRes& font) : m_font(font) {
  // Created without size and without WS_VISIBLE; ShowTip gives it both when there is something to
  // show.
  CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 0, 0, parent.GetSafeHwnd(), nullptr);
}

void CFlightTipWnd::SetTarget(int x, int y, CFlightItem* flight) {
  m_point = CPoint(x, y);
  m_target = flight;
}

void CFlightTipWnd::HideTip() {
  // A point outside the client area together with a null target marks that nothing is waiting, so
  // a timer still pending finds no flight to show.
  m_point = CPoint(-1, -1);
  m_target = nullptr;
  m_text.Empty();
  if (m_hWnd) ShowWindow(SW_HIDE);
  m_shown = 0;
}

void CFlightTipWnd::ShowTip(int x, int y) {
  m_shown = 1;
  // The cursor must be exactly where Hover last saw it; after any movement the tip stays hidden.
  if (!m_hWnd || !m_target || CPoint(x, y) != m_point) return;
  CClientDC dc(this);
  CFont* oldFont = dc.SelectObject(m_font.GetFont());
  int width = 0, height = 0;
  for (int start = 0;;) {
    const int end = m_text.Find('\n', start);
    const CString line = end < 0 ? m_text.Mid(start) : m_text.Mid(start, end - start);
    // An empty line is measured as a space, because an empty string would have no height.
    const CSize size = dc.GetTextExtent(line.IsEmpty() ? CString(" ") : line);
    width = std::max<int>(width, size.cx);
    height += size.cy + 3;
    if (end < 0) break;
    start = end + 1;
  }
  dc.SelectObject(oldFont);
  CRect parent;
  GetParent()->GetClientRect(&parent);
  // The tip sits 13 pixels right of the pointer, or flush with the parent's right edge if it would
  // stick out. With a parent 800 wide, a text of 100 and x at 700, left is 694 and the window's
  // width of 106 ends at 800.
  const int left = parent.right < x + width + 19 ? parent.right - width - 19 + 13 : x + 13;
  const int top = parent.bottom < y + height + 6 ? parent.bottom - height - 6 : y;
  SetWindowPos(nullptr, left, top, width + 6, height + 6, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate();
}

void CFlightTipWnd::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  dc.FillSolidRect(&client, RGB(255, 255, 205));
  CBrush black(RGB(0, 0, 0));
  dc.FrameRect(&client, &black);
  CFont* oldFont = dc.SelectObject(m_font.GetFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  CRect inside = client;
  // The inset of 3, the line gap and the splitting at newlines match ShowTip, which sized the
  // window for them; a change in one needs the same change in the other.
  inside.DeflateRect(3, 3);
  int y = inside.top;
  for (int start = 0;;) {
    const int end = m_text.Find('\n', start);
    const CString line = end < 0 ? m_text.Mid(start) : m_text.Mid(start, end - start);
    const int height = dc.GetTextExtent(line.IsEmpty() ? CString(" ") : line).cy;
    CRect row(inside.left, y, inside.right, y + height);
    dc.DrawText(line, &row, DT_SINGLELINE | DT_LEFT | DT_NOPREFIX);
    y += height + 3;
    if (end < 0) break;
    start = end + 1;
  }
  if (oldFont) dc.SelectObject(oldFont);
}
