/*
 * Runs a horizontal scroll bar with arrows, page areas, a thumb with a resize grip at each end,
 * and two zoom buttons. A press sets m_nHitPart, which decides how later mouse moves are read;
 * presses and zooms change the range and go through Commit, while drags move the thumb by pixels
 * and call OnScroll themselves. Automatic scrolling uses a worker thread that only paces the run:
 * it sends messages to the chart's window, and AutoStep moves the axis. StartAuto and StopWorker
 * bracket such a run and keep the sheet's disable flag, which is saved at the start and put back
 * at the end.
 */
#include "XAxisScrollBarEx.h"

#include <algorithm>
#include <chrono>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "ChartMessages.h"
#include "ContextMenu.h"
#include "ShChart.h"
#include "Sheet.h"
#include "XAxis.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::Cut;

namespace {

constexpr int kGrip = 12;
constexpr int kButton = 15;

}  // namespace

CXAxisScrollBarEx::CXAxisScrollBarEx() {
  m_nObjType = SHOBJ_XAXIS_SCROLLBAREX;
  SetName("SCROLLBAREX");
  InitProperty();
}

// The worker uses this object, and destroying a std::thread that is still joinable ends the
// program, so the thread is joined first.
CXAxisScrollBarEx::~CXAxisScrollBarEx() { StopWorker(); }

int CXAxisScrollBarEx::ReadDataHook(orvex::XmlNode node) {
  // This element is dealt with here and doesn't reach CShObject. The property keeps the parsed
  // number, not the raw text.
  if (node.GetNodeType() == orvex::XML_NODE_ELEMENT && node.GetNodeName().CompareNoCase("XAXISIDX") == 0) {
    const CString text = node.GetText();
    SetPropXAxisIdx(text);
    ModifyProperty(PROP_INT, "XAXISIDX", CString::Formatted("%d", vantrel::ToInt(text)));
    CalcRect();
    return 0;
  }
  if (!CShObject::ReadDataHook(node)) return 0;
  CalcRect();
  return 1;
}

// ---- geometry ----

void CXAxisScrollBarEx::CalcRect() {
  const CRect r = GetRect();
  const int L = r.left, T = r.top, R = r.right - 1, B = r.bottom - 1;
  const CRect whole(L, T, R, B);
  // These are the values for an orientation other than 0, where each part covers the whole bar;
  // the horizontal layout below replaces them.
  m_rcArrow1 = m_rcArrow2 = m_rcTrack = m_rcThumb = m_rcPageBack = m_rcPageForward = whole;
  m_rcLeftGrip = m_rcRightGrip = m_rcZoomIn = m_rcZoomOut = whole;
  if (m_nOrientation != 0) return;
  // With L = 0 and R = 400 the back arrow takes 0 to 15, the track 15 to 355, zoom in 355 to 370,
  // zoom out 370 to 385 and the forward arrow 385 to 400.
  m_rcArrow1 = CRect(L, T, L + kButton, B);
  m_rcTrack = CRect(L + kButton, T, R - 3 * kButton, B);
  m_rcZoomIn = CRect(R - 3 * kButton, T, R - 2 * kButton, B);
  m_rcZoomOut = CRect(R - 2 * kButton, T, R - kButton, B);
  m_rcArrow2 = CRect(R - kButton, T, R, B);
  m_rcThumb = m_rcTrack;
  // Four bars or fewer leave nothing to scroll: the thumb fills the track.
  if (m_nTotal != 0 && m_nTotal > m_nMinSpan) {
    // Pixels per position, after setting aside the minimum thumb, which stands for the minimum
    // span. With a track of 340, a minimum thumb of 80, a total of 264 and a minimum span of 4, f
    // is 260 / 260 = 1; start 100 and span 64 put the thumb 100 pixels into the track, 80 + 60 =
    // 140 wide. A full span fills the track exactly.
    const double f = static_cast<double>(m_rcTrack.Width() - m_nMinThumb) / (m_nTotal - m_nMinSpan);
    m_rcThumb.left = m_rcTrack.left + Cut(f * m_nStart + 0.5);
    m_rcThumb.right = m_rcThumb.left + m_nMinThumb + Cut(f * (m_nSpan - m_nMinSpan) + 0.5);
  }
  FollowThumb();
}

// Derives the page areas and grips from the thumb and has to follow each change of m_rcThumb, or
// hit tests and drawing use old places. The grips lie inside the thumb and are cut to its width
// when it is narrower than kGrip.
void CXAxisScrollBarEx::FollowThumb() {
  m_rcPageBack = CRect(m_rcTrack.left, m_rcTrack.top, m_rcThumb.left, m_rcTrack.bottom);
  m_rcPageForward = CRect(m_rcThumb.right, m_rcTrack.top, m_rcTrack.right, m_rcTrack.bottom);
  m_rcLeftGrip = CRect(m_rcThumb.left, m_rcThumb.top, std::min(m_rcThumb.left + kGrip, m_rcThumb.right), m_rcThumb.bottom);
  m_rcRightGrip = CRect(std::max(m_rcThumb.right - kGrip, m_rcThumb.left), m_rcThumb.top, m_rcThumb.right, m_rcThumb.bottom);
}

int CXAxisScrollBarEx::GetNeededWidth() const {
  if (m_nTotal <= m_nMinSpan) return m_nMinThumb + 45;
  // For a bar 385 wide, a minimum thumb of 80 and 260 positions above the minimum span of 4, this
  // is 260 / 260 = 1, and the result is 5 + 80 + 30 = 115. The test above keeps the divisor
  // positive.
  const double perPosition = static_cast<double>(m_rcRect.Width() - m_nMinThumb - 45) / (m_nTotal - m_nMinSpan);
  if (perPosition <= 0) return m_nMinThumb + 45;
  return Cut((m_nMinSpan + 1) / perPosition + m_nMinThumb + 30);
}

void CXAxisScrollBarEx::InvalidateChart() {
  if (m_pSheet && m_pSheet->GetChart()) m_pSheet->GetChart()->Invalidate();
}

// ---- position changes ----

void CXAxisScrollBarEx::Commit() {
  // The parts are laid out from the new range before the axis and the chart hear of it. Drags
  // don't come through here, because CalcRect would pull the thumb from the pointer to the nearest
  // whole position.
  CalcRect();
  OnScroll(m_nStart, m_nEnd);
}

void CXAxisScrollBarEx::OnScroll(int start, int end) {
  CXAxisScrollBar::OnScroll(start, end);
  // Repaints even when the base class found the axis unchanged, as the bar itself may look
  // different.
  InvalidateChart();
}

int CXAxisScrollBarEx::Update() {
  const int result = CXAxisScrollBar::Update();
  CalcRect();
  return result;
}

bool CXAxisScrollBarEx::PressPlain(const CPoint& pt) {
  m_ptPress = pt;
  int part = PART_NONE;
  // Returns false for a point on none of these parts, which lets the callers try the zoom buttons.
  // A grip counts as thumb here, since it lies within it.
  if (m_rcThumb.PtInRect(pt)) part = PART_THUMB;
  else if (m_rcArrow1.PtInRect(pt)) part = PART_ARROW_BACK;
  else if (m_rcArrow2.PtInRect(pt)) part = PART_ARROW_FORWARD;
  else if (m_rcPageBack.PtInRect(pt)) part = PART_PAGE_BACK;
  else if (m_rcPageForward.PtInRect(pt)) part = PART_PAGE_FORWARD;
  if (part == PART_NONE) return false;
  m_nHitPart = part;
  const int oldStart = m_nStart, oldEnd = m_nEnd;
  switch (part) {
    case PART_THUMB: m_ptDragOffset = CPoint(pt.x - m_rcThumb.left, pt.y - m_rcThumb.top); return true;
    case PART_ARROW_BACK:
      if (m_nStart <= 0) break;
      // Near either end the step is shortened so that the span survives: from start 3 with span 50
      // the range becomes 0 to 50, not -2 to 48. The other three cases follow the same rule, the
      // page areas with a step of one span.
      if (m_nStart <= 4) SetRange(m_nTotal, 0, m_nSpan);
      else SetRange(m_nTotal, m_nStart - 5, m_nEnd - 5);
      break;
    case PART_ARROW_FORWARD:
      if (m_nEnd >= m_nTotal) break;
      if (m_nTotal - m_nEnd < 5) SetRange(m_nTotal, m_nTotal - m_nSpan, m_nTotal);
      else SetRange(m_nTotal, m_nStart + 5, m_nEnd + 5);
      break;
    case PART_PAGE_BACK:
      if (m_nStart <= 0) break;
      if (m_nStart < m_nSpan) SetRange(m_nTotal, 0, m_nSpan);
      else SetRange(m_nTotal, m_nStart - m_nSpan, m_nEnd - m_nSpan);
      break;
    case PART_PAGE_FORWARD:
      if (m_nEnd >= m_nTotal) break;
      if (m_nTotal - m_nEnd < m_nSpan) SetRange(m_nTotal, m_nTotal - m_nSpan, m_nTotal);
      else SetRange(m_nTotal, m_nStart + m_nSpan, m_nEnd + m_nSpan);
      break;
    default: break;
  }
  // A press at the end of the range changes nothing and so causes no update of the sheet.
  if (m_nStart != oldStart || m_nEnd != oldEnd) Commit();
  return true;
}

// The view narrows from the left; below `limit` positions it stops at the minimum span.
void CXAxisScrollBarEx::ZoomIn(int limit) {
  int start = m_nStart, span = m_nSpan;
  // In both branches start gains what span loses, so the right end stays put: 100 to 150 becomes
  // 110 to 150, and with a minimum span of 4 a range of 100 to 112 becomes 108 to 112.
  if (span < limit) {
    start += span - m_nMinSpan;
    span = m_nMinSpan;
  } else {
    start += 10;
    span -= 10;
  }
  if (span < m_nMinSpan) return;
  SetRange(m_nTotal, start, start + span);
  Commit();
}

void CXAxisScrollBarEx::ZoomOut() {
  int start = m_nStart, end = m_nEnd;
  if (start > 0) {
    start -= 10;
    // What can't be added on the left goes to the right: 4 to 50 first gives -6, so the end moves
    // to 56 and the range becomes 0 to 56, up to the total.
    if (start < 0) {
      end = std::min(end - start, m_nTotal);
      start = 0;
    }
  } else {
    end = std::min(end + 10, m_nTotal);
  }
  SetRange(m_nTotal, start, end);
  Commit();
}

// ---- input ----

int CXAxisScrollBarEx::OnLButtonDown(UINT, const CPoint& pt) {
  if (!HitTest(pt)) return 0;
  CShChart* chart = m_pSheet ? m_pSheet->GetChart() : nullptr;
  if (chart) chart->SetFocusedObj(this);
  if (!PressPlain(pt)) {
    if (m_rcZoomIn.PtInRect(pt)) {
      m_nHitPart = PART_ZOOM_IN;
      ZoomIn(m_nMinSpan + 10);
    } else if (m_rcZoomOut.PtInRect(pt)) {
      m_nHitPart = PART_ZOOM_OUT;
      ZoomOut();
    } else {
      return 1;
    }
  }
  // PressPlain has already noted a press on a grip as one on the thumb; this narrows it down, so
  // it must come second. The drag offset is then measured from the outer edge of the grip, the
  // edge that the drag will move.
  if (m_rcLeftGrip.PtInRect(pt)) {
    m_nHitPart = PART_LEFT_GRIP;
    m_ptDragOffset = CPoint(pt.x - m_rcLeftGrip.left, 0);
  } else if (m_rcRightGrip.PtInRect(pt)) {
    m_nHitPart = PART_RIGHT_GRIP;
    m_ptDragOffset = CPoint(m_rcRightGrip.right - pt.x, 0);
  }
  if (chart) {
    // Capture is taken for the three parts that can be dragged; arrows, page areas and zoom
    // buttons act once on the press.
    if (m_nHitPart == PART_THUMB || m_nHitPart == PART_LEFT_GRIP || m_nHitPart == PART_RIGHT_GRIP) chart->SetCapture(this);
    chart->SetDefCursor();
  }
  return 1;
}

void CXAxisScrollBarEx::DragThumb(const CPoint& pt) {
  const int width = m_rcThumb.Width();
  int left = std::clamp(static_cast<int>(pt.x - m_ptDragOffset.x), static_cast<int>(m_rcTrack.left),
                        static_cast<int>(m_rcTrack.right) - width);
  left = std::max(left, static_cast<int>(m_rcTrack.left));
  m_rcThumb.left = left;
  m_rcThumb.right = left + width;
  const int room = m_rcTrack.Width() - width;
  // The hidden positions are spread over the free pixels of the track. With 264 - 64 = 200 hidden,
  // 200 pixels of room and the thumb 100 pixels in, start is 100. Without room the thumb fills the
  // track and start is 0.
  const int start = room > 0 ? Cut(static_cast<double>(m_nTotal - m_nSpan) * (left - m_rcTrack.left) / room + 0.5) : 0;
  // A move too small to change the position still shifts the thumb's rectangle, so it glides with
  // the pointer while the axis stays.
  if (start != m_nStart) {
    SetRange(m_nTotal, start, start + m_nSpan);
    OnScroll(m_nStart, m_nEnd);
  }
}

void CXAxisScrollBarEx::DragLeftGrip(const CPoint& pt) {
  const int x = pt.x - m_ptDragOffset.x;
  // The right end stays fixed, and the grip can travel from the track's left edge to where the
  // thumb has its minimum width. With the thumb's right edge at 255, a minimum of 80 and the track
  // from 15, room is 160; for m_nEnd = 164 and a minimum span of 4 that is one position a pixel,
  // so x = 65 gives start 50.
  const int room = m_rcThumb.right - m_nMinThumb - m_rcTrack.left;
  int start = room > 0 ? Cut(static_cast<double>(m_nEnd - m_nMinSpan) / room * (x - m_rcTrack.left) + 0.5) : 0;
  if (start <= 0) {
    start = 0;
    m_rcThumb.left = m_rcTrack.left;
  } else if (start >= m_nEnd - m_nMinSpan) {
    start = m_nEnd - m_nMinSpan;
    m_rcThumb.left = m_rcThumb.right - m_nMinThumb;
  } else {
    m_rcThumb.left = x;
  }
  // The thumb's edge has been moved by now, so returning here skips just the axis update.
  if (start == m_nStart) return;
  SetRange(m_nTotal, start, m_nEnd);
  OnScroll(m_nStart, m_nEnd);
}

void CXAxisScrollBarEx::DragRightGrip(const CPoint& pt) {
  if (m_nMinSpan >= m_nTotal) {
    m_rcThumb = m_rcTrack;
    return;
  }
  const int low = m_nStart + m_nMinSpan;
  const int room = m_rcTrack.right - m_nMinThumb - m_rcThumb.left;
  const int right = pt.x + m_ptDragOffset.x;
  // Measured back from the track's right edge, so a grip at that edge gives exactly m_nTotal. With
  // a total of 264, low = 104, 160 pixels of room and the grip 50 pixels short of the edge, end is
  // 264 - 50 = 214.
  int end = room > 0 ? m_nTotal - Cut(static_cast<double>(m_nTotal - low) / room * (m_rcTrack.right - right) + 0.5)
                     : m_nTotal;
  if (low >= end) {
    end = low;
    m_rcThumb.right = m_rcThumb.left + m_nMinThumb;
  } else if (end < m_nTotal) {
    m_rcThumb.right = right;
  } else {
    end = m_nTotal;
    m_rcThumb.right = m_rcTrack.right;
  }
  if (end == m_nEnd) return;
  SetRange(m_nTotal, m_nStart, end);
  OnScroll(m_nStart, m_nEnd);
}

int CXAxisScrollBarEx::OnMouseMove(UINT, const CPoint& pt) {
  if (!m_pXAxis) return 0;
  CShChart* chart = m_pSheet ? m_pSheet->GetChart() : nullptr;
  const bool hasData = m_pXAxis->GetTotalCnt() > 0;
  switch (m_nHitPart) {
    case PART_NONE:
      // With no part pressed, capture is held while the pointer is over the bar and let go on the
      // first move outside it.
      if (!HitTest(pt)) {
        if (chart) chart->ReleaseCapture(this);
        return 0;
      }
      if (!chart) return 1;
      chart->SetCapture(this);
      if (m_rcLeftGrip.PtInRect(pt) || m_rcRightGrip.PtInRect(pt)) chart->SetCursor(8011);
      else if (m_rcThumb.PtInRect(pt)) chart->SetCursor(8012);
      else ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
      return 1;
    case PART_THUMB:
      if (chart) chart->SetCursor(8012);
      DragThumb(pt);
      break;
    case PART_LEFT_GRIP:
      if (!hasData) return 1;
      if (chart) chart->SetCursor(8011);
      DragLeftGrip(pt);
      break;
    case PART_RIGHT_GRIP:
      if (!hasData) return 1;
      if (chart) chart->SetCursor(8011);
      DragRightGrip(pt);
      break;
    case PART_ARROW_BACK:
    case PART_ARROW_FORWARD:
      // Leaving the arrow drops the press, and later moves are treated as plain hovering.
      if (!GetArrowRect(m_nHitPart).PtInRect(pt)) m_nHitPart = PART_NONE;
      return 1;
    default: return 1;
  }
  // The drag functions changed m_rcThumb directly, so the parts that hang on it are brought into
  // line without recalculating the thumb.
  FollowThumb();
  InvalidateChart();
  return 1;
}

int CXAxisScrollBarEx::OnLButtonUp(UINT, const CPoint&) {
  CShChart* chart = m_pSheet ? m_pSheet->GetChart() : nullptr;
  // Read before the part is cleared: the result tells the caller whether a press on this bar was
  // under way.
  const bool active = m_nHitPart != PART_NONE;
  m_nHitPart = PART_NONE;
  if (!chart) return active ? 1 : 0;
  if (active) {
    chart->Invalidate();
    chart->ReleaseCapture(this);
  }
  if (chart->GetFocusedObj() == this) chart->SetFocusedObj(nullptr);
  return active ? 1 : 0;
}

void CXAxisScrollBarEx::OnCaptureChanged(CWnd*) {
  m_nHitPart = PART_NONE;
  m_bShrink = 0;
}

int CXAxisScrollBarEx::OnLButtonDblClk(UINT, const CPoint& pt) {
  if (!HitTest(pt)) return 0;
  // Windows sends a double click in place of the second button press, so arrows, page areas and
  // zoom buttons act here as for a single press.
  if (!PressPlain(pt)) {
    if (m_rcZoomIn.PtInRect(pt)) ZoomIn(14);
    else if (m_rcZoomOut.PtInRect(pt)) ZoomOut();
  }
  // Once the view has left the widened range by more than two positions, the remembered range is
  // dropped, and a double click on the thumb widens again instead of going back.
  if (std::abs(m_nStart - m_nWideStart) > 2 || std::abs(m_nEnd - m_nWideEnd) > 2) m_bToggled = 0;
  auto widen = [this](int start, int end) {
    // The current range is stored before SetRange replaces it. PART_TOGGLE isn't a draggable part,
    // so moves before the button is released change nothing.
    m_nPrevStart = m_nStart;
    m_nPrevEnd = m_nEnd;
    SetRange(m_nTotal, start, end);
    m_nWideStart = start;
    m_nWideEnd = end;
    m_bToggled = 1;
    m_nHitPart = PART_TOGGLE;
    Commit();
  };
  // The grips are tested before the thumb that contains them: a grip opens its own side fully, the
  // thumb switches between the full range and the one before.
  if (m_rcLeftGrip.PtInRect(pt)) {
    if (m_nStart > 0) widen(0, m_nEnd);
  } else if (m_rcRightGrip.PtInRect(pt)) {
    if (m_nEnd < m_nTotal) widen(m_nStart, m_nTotal);
  } else if (m_rcThumb.PtInRect(pt)) {
    if (m_bToggled && m_nPrevStart >= 0) {
      SetRange(m_nTotal, m_nPrevStart, m_nPrevEnd);
      m_bToggled = 0;
      Commit();
    } else {
      widen(0, m_nTotal);
    }
  }
  return 1;
}

// ---- context menu and automatic scrolling ----

int CXAxisScrollBarEx::MakeupRMenu(CContextMenu* menu, CPoint& pt, int) {
  CShChart* chart = m_pSheet ? m_pSheet->GetChart() : nullptr;
  if (!menu || !chart || !HitTest(pt)) return 0;
  // The ids must match the cases in ExecuteRMenu, where 1070 starts moving and 1071 shrinking.
  menu->AddRMenu("Automatic Move", 1070, CContextMenu::kBoth, chart, &CShChart::OnContextCommand);
  menu->AddRMenu("Automatic Shrink", 1071, CContextMenu::kBoth, chart, &CShChart::OnContextCommand);
  return 1;
}

int CXAxisScrollBarEx::ExecuteRMenu(int command, CPoint& pt) {
  CShChart* chart = m_pSheet ? m_pSheet->GetChart() : nullptr;
  if (!HitTest(pt)) return 0;
  switch (command) {
    case 1002:
      if (chart) chart->ModalChartSetDlg(this);
      return 1;
    case 1070: StartAuto(0); return 1;
    case 1071: StartAuto(1); return 1;
    default: return 0;
  }
}

void CXAxisScrollBarEx::StartAuto(int shrink) {
  CShChart* chart = m_pSheet ? m_pSheet->GetChart() : nullptr;
  if (!m_pXAxis || !chart || !chart->GetSafeHwnd()) return;
  // Ends an earlier run first. Assigning to a std::thread that is still joinable ends the program,
  // and the sheet's own disable flag has to be back before it is saved again, or the -1 set below
  // would be saved in its place.
  StopWorker();
  chart->AutoScrollFlag() = 1;
  m_bShrink = shrink ? 1 : 0;
  m_nSavedDisableFlag = m_pSheet->GetDisableFlag();
  m_bFlagSaved = 1;
  m_pSheet->SetDisableFlag(-1);
  // Both flags are set before the thread starts: Run tests m_bStop at once, and AutoStep ends the
  // run if m_bWorkerRunning is 0.
  m_bStop = 0;
  m_bWorkerRunning = 1;
  // The thread gets the window handle by value but the flag by address, so the chart must outlive
  // the worker.
  m_Worker = std::thread([this, hwnd = chart->GetSafeHwnd(), flag = &chart->AutoScrollFlag()] { Run(hwnd, *flag); });
}

// The worker: one step a message, then the interval, until the view reaches the newest bar, the
// chart's flag is cleared or the bar stops it. A send that times out is tried again, so a bar
// that waits for the worker on the window thread never waits long.
void CXAxisScrollBarEx::Run(HWND hwnd, std::atomic<int>& flag) {
  const auto sheet = reinterpret_cast<WPARAM>(m_pSheet);
  const auto self = reinterpret_cast<LPARAM>(this);
  while (!m_bStop && flag == 1) {
    DWORD_PTR more = 0;
    if (!::SendMessageTimeout(hwnd, WM_CHART_UPDATEAXIS, sheet, self, SMTO_BLOCK, 100, &more)) {
      if (!::IsWindow(hwnd)) break;
      continue;
    }
    if (!more) break;
    std::unique_lock<std::mutex> lock(m_WaitMutex);
    // StopWorker's notification cuts this wait short, so stopping doesn't have to last a whole
    // interval.
    m_WaitCv.wait_for(lock, std::chrono::milliseconds(m_nInterval), [this] { return m_bStop.load() != 0; });
  }
  // Cleared before the final message is posted, because AutoStep must find it 0 to end the run and
  // FinishAuto joins the thread only then. After a stop nothing is posted, as StopWorker does the
  // joining and restoring itself.
  m_bWorkerRunning = 0;
  // The window thread takes the thread back and restores the sheet.
  if (!m_bStop) ::PostMessage(hwnd, WM_CHART_UPDATEAXIS, sheet, self);
}

int CXAxisScrollBarEx::AutoStep() {
  CShChart* chart = m_pSheet ? m_pSheet->GetChart() : nullptr;
  if (!m_bWorkerRunning || !chart || chart->AutoScrollFlag() != 1 || !m_pXAxis) {
    FinishAuto();
    return 0;
  }
  const int showStart = m_pXAxis->GetShowStart();
  // Position 0 is the newest bar; with less than a full step left the view stays where it is and
  // the 0 returned means there is no more to do.
  if (showStart < m_nStep) return 0;
  m_pXAxis->SetShowStart(showStart - m_nStep);
  // Moving shifts both ends, while shrinking leaves the old end, so more bars share the width:
  // with a step of 1, 50 to 99 becomes 49 to 98 or 49 to 99.
  if (!m_bShrink) m_pXAxis->SetShowEnd(m_pXAxis->GetShowEnd() - m_nStep);
  m_pSheet->UpdateAxis(nullptr);
  chart->Invalidate();
  return 1;
}

void CXAxisScrollBarEx::FinishAuto() {
  // While the worker still runs it may be waiting for the very message being handled, so it isn't
  // joined here; the message it posts at its end leads to a second call that does so.
  if (m_Worker.joinable() && !m_bWorkerRunning) m_Worker.join();
  if (m_bFlagSaved && m_pSheet) m_pSheet->SetDisableFlag(m_nSavedDisableFlag);
  m_bFlagSaved = 0;
}

void CXAxisScrollBarEx::StopWorker() {
  if (m_Worker.joinable()) {
    {
      // Setting the flag under the mutex keeps the notification from falling between the worker's
      // test of m_bStop and the start of its wait, where it would be lost.
      std::lock_guard<std::mutex> lock(m_WaitMutex);
      m_bStop = 1;
    }
    m_WaitCv.notify_all();
    m_Worker.join();
  }
  m_bWorkerRunning = 0;
  // m_bFlagSaved makes sure that a saved flag is restored once, whether FinishAuto or this
  // function gets there first.
  if (m_bFlagSaved && m_pSheet) m_pSheet->SetDisableFlag(m_nSavedDisableFlag);
  m_bFlagSaved = 0;
}

// ---- drawing ----

void CXAxisScrollBarEx::DrawBox(CDC* dc, const CRect& r, COLORREF fill) {
  CBrush brush(fill);
  CBrush* oldBrush = dc->SelectObject(&brush);
  DrawRoundBox(dc, r, BlendColor(50, m_clrBorder, m_clrBg));
  // The local brush must be out of the device context before it is destroyed; Draw puts its pens
  // and brush back for the same reason.
  dc->SelectObject(oldBrush);
  DrawLowerShade(dc, r, BlendColor(16, fill, m_clrBg), BlendColor(32, fill, m_clrBg), BlendColor(48, fill, m_clrBg));
}

void CXAxisScrollBarEx::DrawGlyph(CDC* dc, const CRect& r, int part) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  auto line = [dc](int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
  };
  switch (part) {
    case PART_ARROW_BACK:
      // LineTo leaves out its end point. This stroke therefore stops just short of the tip, which
      // the next one paints, and the next aims at cy + 5 to reach cy + 4, the mirror of cy - 4.
      line(cx + 2, cy - 4, cx - 2, cy);
      line(cx - 2, cy, cx + 3, cy + 5);
      break;
    case PART_ARROW_FORWARD:
      line(cx - 2, cy - 4, cx + 2, cy);
      line(cx + 2, cy, cx - 3, cy + 5);
      break;
    case PART_ZOOM_IN:
      line(cx - 3, cy, cx + 4, cy);
      line(cx, cy - 3, cx, cy + 4);
      break;
    default: line(cx - 3, cy, cx + 4, cy); break;
  }
}

CRect CXAxisScrollBarEx::GetCountRect(CDC* dc) const {
  if (!dc || m_rcRect.IsRectEmpty() || m_rcThumb.IsRectEmpty() || m_nOrientation != 0) return CRect();
  // Both ends of the range are visible, so 100 to 150 counts as 51. DrawCount formats the same
  // number, and the two must agree for the text to fit its box.
  const CSize size = dc->GetTextExtent(CString::Formatted("%d", m_nSpan + 1));
  // Between the grips' lines with a pixel to spare on each side; a thumb too narrow for the
  // number shows none rather than the grips drawn through it.
  const int left = m_rcLeftGrip.right + 1, right = m_rcRightGrip.left - 1;
  if (size.cx > right - left) return CRect();
  const int x = (left + right - size.cx) / 2, y = (m_rcThumb.top + m_rcThumb.bottom - size.cy) / 2;
  return CRect(x, y, x + size.cx, y + size.cy);
}

void CXAxisScrollBarEx::DrawCount(CDC* dc) {
  const CRect box = GetCountRect(dc);
  if (box.IsRectEmpty()) return;
  TextOutCenter(dc, CString::Formatted("%d", m_nSpan + 1), box.left, box.top, box.right, box.bottom, box.Height());
}

void CXAxisScrollBarEx::Draw(CDC* dc) {
  if (!dc || GetRect().IsRectEmpty()) return;
  CPen border(PS_SOLID, 1, m_clrBorder);
  CPen blended(PS_SOLID, 1, BlendColor(50, m_clrBorder, m_clrFg));
  CBrush back(m_clrBg);
  CPen* oldPen = dc->SelectObject(&border);
  CBrush* oldBrush = dc->SelectObject(&back);
  const COLORREF oldText = dc->SetTextColor(m_clrBorder);
  CRect bar = GetRect();
  bar.bottom -= 1;
  dc->Rectangle(&bar);
  dc->FillSolidRect(bar.left + 1, bar.top + 3, bar.Width() - 2, std::max(bar.Height() - 6, 0),
                    BlendColor(10, m_clrBg, m_clrBorder));
  dc->SelectObject(&blended);
  dc->MoveTo(bar.left, bar.bottom);
  dc->LineTo(bar.right, bar.bottom);
  dc->SelectObject(&border);

  if (m_nOrientation == 0) {
    DrawBox(dc, m_rcThumb, m_clrFg);
    for (const CRect* grip : {&m_rcLeftGrip, &m_rcRightGrip}) {
      // Two lines three pixels apart at the inner edge of each grip, mirrored: a left grip ending
      // at 127 has them at 123 and 126, a right grip starting at 243 at 244 and 247.
      const int x = grip == &m_rcLeftGrip ? grip->right - 4 : grip->left + 1;
      for (int k = 0; k < 2; ++k) {
        dc->MoveTo(x + 3 * k, m_rcThumb.top + 4);
        dc->LineTo(x + 3 * k, m_rcThumb.bottom - 3);
      }
    }
    if (m_pSheet && m_pSheet->GetDataReady()) DrawCount(dc);
    const struct {
      const CRect* r;
      int part;
    } buttons[] = {{&m_rcArrow1, PART_ARROW_BACK}, {&m_rcArrow2, PART_ARROW_FORWARD},
                   {&m_rcZoomIn, PART_ZOOM_IN},     {&m_rcZoomOut, PART_ZOOM_OUT}};
    for (const auto& button : buttons) {
      DrawBox(dc, *button.r, m_clrFg);
      DrawGlyph(dc, *button.r, button.part);
    }
  }
  dc->SetTextColor(oldText);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}
