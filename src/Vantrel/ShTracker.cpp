/*
 * Turns mouse input into click, drag, drop and hover callbacks, whose bodies here are empty so
 * that a derived class overrides the ones it needs. Init supplies the chart, the flags and the
 * drag threshold before input arrives. A press inside the hit area takes the chart's capture and
 * focus, and the release, or a loss of capture, gives both back and clears the state. Draw then
 * paints from the same drag and hover flags.
 */
#include "ShTracker.h"

#include <cmath>

#include "ShChart.h"
#include "SubFrame.h"
#include "platform/dc.h"
#include "platform/gdi.h"

CShTracker::CShTracker() = default;

CShTracker::~CShTracker() {
  // The chart is handed this object's pointer for capture and focus, so both are given up before
  // the memory goes.
  if (m_pChart && (m_bPressed || m_bHovering)) {
    m_pChart->ReleaseCapture(this);
    if (m_pChart->GetFocusedObj() == this) m_pChart->SetFocusedObj(nullptr);
  }
}

void CShTracker::SetCursor(UINT id) {
  if (m_pChart) m_pChart->SetCursor(id);
}

void CShTracker::Init(CShChart* chart, int flags, int threshold) {
  m_pChart = chart;
  m_nFlags = flags;
  m_nThreshold = threshold;
}

void CShTracker::RepaintTrack() {
  if (m_pChart) m_pChart->Invalidate();
}

int CShTracker::OnLButtonDown(UINT, const CPoint& pt) {
  if (!HitTest(pt)) return 0;
  m_bPressed = 1;
  m_ptPress = m_ptLast = pt;
  if (m_pChart) {
    m_pChart->SetCapture(this);
    m_pChart->SetFocusedObj(this);
  }
  return 1;
}

int CShTracker::OnMouseMove(UINT, const CPoint& pt) {
  if (m_bPressed) {
    // Without TRACK_DRAG, moves during a press are left unhandled, and the release then ends in
    // OnClick because m_bDragging was never set.
    if (!(m_nFlags & TRACK_DRAG)) return 0;
    if (pt == m_ptLast) return 1;
    const double dx = pt.x - m_ptPress.x, dy = pt.y - m_ptPress.y;
    // The distance is the straight line from the press point: with a threshold of 5, a press at
    // (10,10) starts a drag at (13,14), since 3 and 4 give 5.
    if (!m_bDragging && std::sqrt(dx * dx + dy * dy) >= m_nThreshold) {
      OnStartDragAt(nullptr, pt);
      OnStartDrag(nullptr, CSize(pt.x - m_ptPress.x, pt.y - m_ptPress.y));
      m_bDragging = 1;
    } else {
      OnDragTo(nullptr, pt);
      OnDragBy(nullptr, CSize(pt.x - m_ptLast.x, pt.y - m_ptLast.y));
      m_ptLast = pt;
    }
    RepaintTrack();
    return 1;
  }
  if (!(m_nFlags & TRACK_HOVER)) return 0;
  const bool inside = HitTest(pt) != 0;
  if (inside && !m_bHovering) {
    m_bHovering = 1;
    OnHoverEnter(nullptr);
    return 1;
  }
  if (!inside && m_bHovering) {
    m_bHovering = 0;
    OnHoverLeave(nullptr);
  }
  return 0;
}

int CShTracker::OnLButtonUp(UINT, const CPoint& pt) {
  if (!m_bPressed) return 0;
  if (m_bDragging) {
    OnDropAt(nullptr, pt);
    OnDropBy(nullptr, CSize(pt.x - m_ptLast.x, pt.y - m_ptLast.y));
    RepaintTrack();
  } else {
    OnClick(nullptr, pt);
  }
  // Cleared before the capture is released, so an OnCaptureChanged set off by the release finds no
  // drag or press left to end.
  m_bPressed = m_bDragging = 0;
  if (m_pChart) {
    m_pChart->ReleaseCapture(this);
    if (m_pChart->GetFocusedObj() == this) m_pChart->SetFocusedObj(nullptr);
  }
  return 1;
}

void CShTracker::Draw(CDC* dc) {
  if (m_bDragging) DrawTrack(dc);
  if (m_bHovering) DrawHover(dc);
}

void CShTracker::OnCaptureChanged(CWnd*) {
  if (m_bHovering) OnHoverLeave(nullptr);
  if (m_pChart) {
    m_pChart->ReleaseCapture(this);
    if (m_pChart->GetFocusedObj() == this) m_pChart->SetFocusedObj(nullptr);
    if (m_bDragging) RepaintTrack();
  }
  m_bPressed = m_bDragging = m_bHovering = 0;
}

void CShTracker::OnStartDrag(CDC*, CSize) {}
void CShTracker::OnStartDragAt(CDC*, CPoint) {}
void CShTracker::OnDragBy(CDC*, CSize) {}
void CShTracker::OnDragTo(CDC*, CPoint) {}
void CShTracker::OnDropBy(CDC*, CSize) {}
void CShTracker::OnDropAt(CDC*, CPoint) {}
void CShTracker::OnClick(CDC*, CPoint) {}
void CShTracker::OnHoverEnter(CDC*) {}
void CShTracker::OnHoverLeave(CDC*) {}
// By default EraseTrack, DrawHover and EraseHover all end in DrawTrack, so overriding that one
// method covers the four.
void CShTracker::EraseTrack(CDC* dc) { DrawTrack(dc); }
void CShTracker::DrawTrack(CDC*) {}
void CShTracker::DrawHover(CDC* dc) { DrawTrack(dc); }
void CShTracker::EraseHover(CDC* dc) { DrawHover(dc); }

void CGapTracker::Attach(CSubFrame* frame, int) {
  // A null frame gives a null chart, which the base methods check for before each use.
  Init(frame ? frame->GetChart() : nullptr, TRACK_HOVER | TRACK_CLIENTDC, 5);
  m_pFrame = frame;
}

// A gap area shows nothing while hovered: the pen and brush are chosen and put back.
void CGapTracker::DrawHover(CDC* dc) {
  if (!dc) return;
  CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
  CPen* oldPen = dc->SelectObject(&pen);
  CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
  // Both old objects go back before pen leaves scope, because GDI must not delete a pen that is
  // still selected into a device context.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}
