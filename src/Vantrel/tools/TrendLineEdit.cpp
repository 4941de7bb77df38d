// A drawing tool on screen: presses, drags with an XOR outline on the chart's back buffer, the
// release that ends a move (or deletes a tool dragged off the chart), arrow keys and Delete, the
// context menu, the three drawing modes with handles and value labels, saved screen areas, and
// the geometry the kinds' hit tests share.
#include <cmath>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "ContextMenu.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "platform/input.h"
#include "ColorContrast.h"
#include "tools/ToolDraw.h"
#include "tools/ToolPoints.h"
#include "tools/TrendLineBase.h"

namespace {

// Cursors: a handle, the whole tool, and a tool about to be dragged off the chart.
constexpr UINT kHandleCursor = 8020;
constexpr UINT kMoveCursor = 8021;
constexpr UINT kOffChartCursor = 8023;
// A drag starts once the mouse is further than this from the press.
constexpr double kDragThreshold = 3.0;

double Distance(const POINT& a, const POINT& b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

// Seven pixels each way around the point: for x = 10 the rectangle runs from 7 to 14, with the
// right edge excluded.
CRect HandleRect(CPoint pt) { return CRect(pt.x - 3, pt.y - 3, pt.x + 4, pt.y + 4); }

}  // namespace

// ---- CSavedArea ----

CSavedArea::CSavedArea() = default;
CSavedArea::~CSavedArea() { Free(); }

// Any earlier copy is dropped first, and the members are set just after a complete copy. On an
// empty rectangle or a failed allocation nothing is held and a later Restore does nothing.
void CSavedArea::Save(CDC* dc, const CRect* r) {
  Free();
  if (!dc || !r || r->IsRectEmpty()) return;
  CDC memory;
  auto bitmap = std::make_unique<CBitmap>();
  if (!memory.CreateCompatibleDC(dc) || !bitmap->CreateCompatibleBitmap(dc, r->Width(), r->Height())) return;
  CBitmap* old = memory.SelectObject(bitmap.get());
  memory.BitBlt(0, 0, r->Width(), r->Height(), dc, r->left, r->top, SRCCOPY);
  // A bitmap can be selected into one device context at a time, so it has to leave this one before
  // Restore can select it into another.
  memory.SelectObject(old);
  m_rect = *r;
  m_pBitmap = std::move(bitmap);
}

// Works once per Save: the copy is freed afterwards, even if the memory context could not be
// created. Without a target context it is kept.
void CSavedArea::Restore(CDC* dc) {
  if (!m_pBitmap || !dc) return;
  CDC memory;
  if (memory.CreateCompatibleDC(dc)) {
    CBitmap* old = memory.SelectObject(m_pBitmap.get());
    dc->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
  }
  Free();
}

void CSavedArea::Free() { m_pBitmap.reset(); }

// ---- geometry ----

BOOL PtOnSegment(const POINT* a, const POINT* b, const POINT* p) {
  if ((p->x == a->x && p->y == a->y) || (p->x == b->x && p->y == b->y)) return 1;
  // Keeps the division by the length below from dividing by zero. A segment of no length is hit
  // just on its exact point, by the test above.
  if (a->x == b->x && a->y == b->y) return 0;
  const double length = Distance(*a, *b);
  const double cross = double(b->x - a->x) * (p->y - a->y) - double(b->y - a->y) * (p->x - a->x);
  const double d = std::trunc(std::fabs(cross) / length);
  // The furthest a point at this sideways distance can be from one end without passing the other.
  // For (0,0) to (10,0), the point (5,2) has d = 2 and a reach of about 10.2, and hits. The point
  // (12,0) is 12 from the first end against a reach of 10, and misses although it is 2 pixels from
  // the second.
  const double reach = std::sqrt(length * length + d * d);
  const double da = Distance(*a, *p), db = Distance(*b, *p);
  if (da > reach || db > reach) return 0;
  return d < 3 || da < 3 || db < 3;
}

BOOL PtOnEllipse(const POINT* c1, const POINT* c2, const POINT* p) {
  const double rx = std::abs(c1->x - c2->x) / 2.0, ry = std::abs(c1->y - c2->y) / 2.0;
  // A flat ellipse is its own diameter.
  if (rx == 0 || ry == 0) return PtOnSegment(c1, c2, p);
  const double cx = std::min(c1->x, c2->x) + rx, cy = std::min(c1->y, c2->y) + ry;
  const double nx = (p->x - cx) / rx, ny = (p->y - cy) / ry;
  // Turns the deviation from the unit circle back into rough pixels. With both radii 50, a point 3
  // pixels inside gives 0.1164 * 50 = 5.8 and hits, while one 3 pixels outside gives 0.1236 * 50 =
  // 6.2 and misses.
  return std::fabs(nx * nx + ny * ny - 1) * (rx + ry) / 2 < 6;
}

// Follows the line through o with slope m to the border of r. In a 100 by 100 rectangle at the
// origin, from (50,50) with slope 2 to the right, y would be 150 at the edge, so the ray leaves
// through the bottom at (75,100). When no border point is found, out keeps what the caller put in
// it and the return value judges that, so it must be set beforehand.
BOOL ExtendToRect(const POINT* o, double m, POINT* out, BOOL toRight, const RECT* r) {
  const LONG edge = toRight ? r->right : r->left;
  const double y = m * (edge - o->x) + o->y;
  if (r->top <= y && y <= r->bottom) {
    *out = POINT{edge, vantrel::Cut(y)};
  } else if (m != 0) {
    // The ray leaves through the top or the bottom edge.
    const bool top = toRight ? m < 0 : m > 0;
    const LONG border = top ? r->top : r->bottom;
    const double x = (border - o->y) / m + o->x;
    if (r->left <= x && x <= r->right) *out = POINT{vantrel::Cut(x), border};
  }
  return toRight ? out->x >= o->x : out->x <= o->x;
}

// ---- helpers ----

CSubFrame* CTrendLineBase::FrameAt(const CPoint& pt) const {
  if (!m_pSheet) return nullptr;
  for (int f = 0; f < m_pSheet->GetFrameCnt(); ++f)
    if (m_pSheet->GetFrame(f)->GetGraphRect().PtInRect(pt)) return m_pSheet->GetFrame(f);
  return nullptr;
}

int CTrendLineBase::ProgramHasFocus() { return ::GetFocus() != nullptr; }

// A line of width 2 can be grabbed within 5 pixels while one of this thread's windows has the
// focus, and within 2 otherwise.
int CTrendLineBase::GrabTolerance() const { return m_nLineWidth + (ProgramHasFocus() ? 3 : 0); }

// Clears the hit part first, so a hit test that stops here leaves no part from an earlier one.
bool CTrendLineBase::InReach(const CPoint& pt) {
  m_nHitPart = TL_HIT_NONE;
  return m_pXAxis && m_pYAxis && m_pFrame && m_pFrame->GetGraphRect().PtInRect(pt);
}

// True means the hit test is settled, either out of reach or on a handle, and m_nHitPart holds the
// answer. On false the caller goes on to test the body; p1 and p2 are filled in then, but not when
// the point was out of reach.
bool CTrendLineBase::HitPrefix(const CPoint& pt, CPoint& p1, CPoint& p2) {
  if (!InReach(pt)) return true;
  p1 = StartPt(m_pFrame);
  p2 = EndPt(m_pFrame);
  m_nHitPart = vantrel::AnchorHandleHit(p1, p2, pt, GrabTolerance());
  return m_nHitPart != TL_HIT_NONE;
}

void CTrendLineBase::InvalidateChart() {
  if (CShChart* chart = GetChart()) chart->Invalidate();
}

void CTrendLineBase::DeleteSelf() {
  if (m_pSheet) m_pSheet->ProcessDeleteTrendLine(this);
}

// The mouse movement is converted to one index difference and one value difference, which are
// applied to the anchors together.
void CTrendLineBase::MoveBy(CSubFrame* frame, const CPoint& from, const CPoint& to) {
  if (!frame || !m_pXAxis || !m_pYAxis) return;
  const double di = frame->GetDIdx(m_pXAxis, to.x) - frame->GetDIdx(m_pXAxis, from.x);
  const double dv = frame->GetVal(m_pYAxis, to.y) - frame->GetVal(m_pYAxis, from.y);
  WithAnchors([&](vantrel::PointList anchors) { vantrel::MovePoints(anchors, di, dv); });
}

template <class F>
void CTrendLineBase::WithTrackDC(F draw) {
  CShChart* chart = GetChart();
  CDC* dc = chart ? chart->BeginOverlay() : nullptr;
  // Without an overlay the callback does not run and EndOverlay is not called, so the two calls
  // stay paired.
  if (!dc) return;
  draw(dc);
  chart->EndOverlay(chart->GetRect());
}

// ---- mouse ----

int CTrendLineBase::HitTest(int, int) {
  m_nHitPart = TL_HIT_NONE;
  return 0;
}

int CTrendLineBase::OnLButtonDown(UINT, const CPoint& pt) {
  if (CSubFrame* frame = FrameAt(pt)) m_pDownFrame = frame;
  if (!HitTest(pt.x, pt.y)) return 0;
  SetFocus();
  // HitTest has just set m_nHitPart, which tells the kinds' DragTo what to move until the release.
  m_ptDown = m_ptLast = pt;
  m_bDragging = 1;
  // With m_bDragging set, the repaint draws the tool as an XOR outline. The first BeginTrack
  // relies on that, as it begins by drawing the same outline again to remove it.
  if (m_pDownFrame) m_pDownFrame->Invalidate();
  if (CShChart* chart = GetChart()) {
    chart->SetFocusedObj(this);
    chart->SetCapture(this);
  }
  SetDragCursor();
  return 1;
}

int CTrendLineBase::OnRButtonDown(UINT, const CPoint& pt) {
  if (!HitTest(pt.x, pt.y)) return 0;
  // The focus marks the tool the menu was opened on; ExecuteRMenu ignores commands without it.
  SetFocus();
  return 1;
}

int CTrendLineBase::OnMouseMove(UINT, const CPoint& pt) {
  if (!m_bDragging) {
    if (HitTest(pt.x, pt.y)) {
      m_bHover = 1;
      UpdateCursor(pt);
    } else if (m_bHover) {
      EndHover(pt);
      m_bHover = 0;
    }
    // Hovering does not use up the move; a move during a drag returns 1.
    return 0;
  }
  if (pt == m_ptLast) return 1;
  // A move of (3,0) is still a click, while (3,1), about 3.16 away, starts the drag. Once m_bMoved
  // is set the distance no longer matters, so the tool can be brought back to where it was.
  if (m_bMoved || Distance(pt, m_ptDown) > kDragThreshold) {
    WithTrackDC([&](CDC* dc) {
      if (m_bMoved) {
        TrackTo(dc, pt);
      } else {
        m_bMoved = 1;
        BeginTrack(dc, pt);
      }
    });
    // Without a back buffer the anchors still follow the mouse.
    if (!GetChart() || !GetChart()->GetMemDC()) DragTo(pt);
  }
  // Advanced below the threshold as well, so a body drag does not jump by the distance already
  // covered when it starts.
  m_ptLast = pt;
  if (m_nHitPart == TL_HIT_BODY) {
    CShChart* chart = GetChart();
    if (chart && !chart->GetRect().PtInRect(pt)) chart->SetCursor(kOffChartCursor);
    else SetDragCursor();
  }
  return 1;
}

int CTrendLineBase::OnLButtonUp(UINT, const CPoint& pt) {
  if (!m_bDragging) return 0;
  // Comes before the flags and the hit part are cleared, because DragTo still needs to know which
  // part is held.
  if (m_bMoved) EndTrack(pt);
  // Letting the capture go reports a capture change, which clears the hit part.
  const int part = m_nHitPart;
  CShChart* chart = GetChart();
  if (chart) chart->ReleaseCapture(this);
  m_bMoved = 0;
  m_bDragging = 0;
  m_bPlaced = 1;
  m_pDownFrame = nullptr;
  if (chart && chart->GetFocusedObj() == this) chart->SetFocusedObj(nullptr);
  m_nHitPart = part;
  // A tool held by its body is deleted when released outside the chart; a handle released there
  // just stays where it was dragged. Nothing of the object is touched after DeleteSelf, as the
  // sheet may have destroyed it.
  if (part == TL_HIT_BODY && chart && !chart->GetRect().PtInRect(pt)) {
    DeleteSelf();
    return 1;
  }
  InvalidateChart();
  return 1;
}

// Ends a drag without EndTrack: the anchors stay where the last move left them and are not put
// back.
void CTrendLineBase::OnCaptureChanged(CWnd*) {
  m_nHitPart = TL_HIT_NONE;
  m_bDragging = 0;
  m_bMoved = 0;
  EndHover(CPoint(0, 0));
}

void CTrendLineBase::UpdateCursor(const CPoint&) { SetDragCursor(); }
void CTrendLineBase::EndHover(const CPoint&) {}
void CTrendLineBase::DragTo(const CPoint&) {}

// Drawing the outline twice with XOR restores the pixels beneath it, so the first call erases the
// old position and the last shows the new one. Anything that changes the outline between those
// calls, other than DragTo, would leave traces.
void CTrendLineBase::BeginTrack(CDC* dc, const CPoint& pt) {
  DrawTracking(dc);
  DragTo(pt);
  DrawTracking(dc);
}

void CTrendLineBase::TrackTo(CDC* dc, const CPoint& pt) { BeginTrack(dc, pt); }

void CTrendLineBase::EndTrack(const CPoint& pt) { DragTo(pt); }

void CTrendLineBase::SetDragCursor() {
  CShChart* chart = GetChart();
  if (!chart) return;
  // Parts 4 to 7 are extra handles that a kind defines for itself, such as the channel's parallel
  // line. Other values leave the cursor unchanged.
  if (m_nHitPart == TL_HIT_BODY) chart->SetCursor(kMoveCursor);
  else if (m_nHitPart == TL_HIT_START || m_nHitPart == TL_HIT_END || (m_nHitPart >= 4 && m_nHitPart <= 7))
    chart->SetCursor(kHandleCursor);
}

// ---- keys ----

int CTrendLineBase::OnKeyDown(int key) {
  if (!IsFocused()) return 0;
  // The four arrow keys have consecutive codes, in the order left, up, right, down.
  if (key >= VK_LEFT && key <= VK_DOWN) {
    MoveByKey(static_cast<UINT>(key));
    // The arrow was the tool's: it does not scroll the chart as well.
    return 1;
  }
  if (key == VK_DELETE) {
    DeleteSelf();
    return 1;
  }
  return 0;
}

BOOL CTrendLineBase::MoveByKey(UINT key) {
  BOOL used = 0;
  WithAnchors([&](vantrel::PointList anchors) { used = vantrel::MovePointsByKey(*this, anchors, key); });
  return used;
}

BOOL CTrendLineBase::MoveAnchorsByKey(UINT key, std::span<const AnchorRef> anchors) {
  // The empty check matters for the up key, which reads the first anchor.
  if (!m_pXAxis || !m_pYAxis || anchors.empty()) return 0;
  if (key == VK_LEFT || key == VK_RIGHT) {
    // Indices grow to the left, so the left arrow adds one. With Ctrl held the index is first
    // converted to a whole bar.
    const double step = key == VK_LEFT ? 1.0 : -1.0;
    const bool snap = ::GetKeyState(VK_CONTROL) < 0;
    for (const AnchorRef& a : anchors) *a.idx = snap ? m_pXAxis->DIdxToIdx(*a.idx) + step : *a.idx + step;
  } else if (m_pFrame && (key == VK_UP || key == VK_DOWN)) {
    const double unit = m_pYAxis->GetPriceUnit() * (m_pYAxis->IsInverted() ? -1 : 1);
    if (key == VK_UP) {
      // Moves the first anchor up one pixel and gives the others the same value difference. If
      // that pixel is worth 0.5, anchors at 100 and 80 become 100.5 and 80.5. When the pixel makes
      // no difference to the value, one price unit is used, with its sign turned on an inverted
      // axis.
      const double first = *anchors[0].val;
      double v = m_pFrame->GetVal(m_pYAxis, m_pFrame->GetYPos(m_pYAxis, first) - 1);
      if (v == first) v = first + unit;
      const double d = v - first;
      for (const AnchorRef& a : anchors) *a.val += d;
    } else {
      // Down moves the anchors a pixel one by one, so their value changes can differ on an uneven
      // scale.
      for (const AnchorRef& a : anchors) {
        const double v = m_pFrame->GetVal(m_pYAxis, m_pFrame->GetYPos(m_pYAxis, *a.val) + 1);
        *a.val = v == *a.val ? *a.val - unit : v;
      }
    }
  }
  InvalidateChart();
  return 0;
}

// ---- context menu ----

int CTrendLineBase::MakeupRMenu(CContextMenu* menu, CPoint& pt, int) {
  if (!m_pSheet || !HitTest(pt.x, pt.y)) return 0;
  m_pSheet->AppendMenuA(menu, 0, TL_CMD_CLONE, "Clone TrendLine");
  m_pSheet->AppendMenuA(menu, 0, TL_CMD_DELETE, "Delete TrendLine");
  return 1;
}

int CTrendLineBase::ExecuteRMenu(int command, CPoint& pt) {
  // The sheet offers a command to all its tools: it is the one the menu was opened on.
  if (!IsFocused()) return 0;
  switch (command) {
    case TL_CMD_DELETE: DeleteSelf(); return 1;
    case TL_CMD_NONE: return 1;
    case TL_CMD_CLONE: return m_pSheet && HitTest(pt.x, pt.y) ? m_pSheet->ProcessCloneTrendLine(this) : 0;
    default: return 0;
  }
}

// ---- drawing ----

void CTrendLineBase::Draw(CDC* dc) {
  if (!dc) return;
  CBrush brush(m_clrFill);
  CBrush* oldBrush = dc->SelectObject(&brush);
  // A tool that is being placed or dragged is painted as the XOR outline, so that a repaint in
  // mid-drag leaves on screen what the next BeginTrack expects to erase.
  if (m_bMoved || !m_bPlaced || m_bDragging) DrawTracking(dc);
  else if (IsFocused()) DrawSelected(dc);
  else DrawNormal(dc);
  dc->SelectObject(oldBrush);
}

void CTrendLineBase::DrawNormal(CDC* dc) {
  CPen pen(m_nPenStyle, m_nLineWidth, m_clrLine);
  CPen* oldPen = dc->SelectObject(&pen);
  const COLORREF oldText = dc->SetTextColor(TextColour(m_clrLine));
  DrawAll(dc, TL_DRAW_NORMAL);
  dc->SetTextColor(oldText);
  // The old pen goes back before the local one is destroyed, since GDI does not delete an object
  // that is still selected.
  dc->SelectObject(oldPen);
}

void CTrendLineBase::DrawSelected(CDC* dc) {
  CPen pen(m_nPenStyle, m_nLineWidth + 1, DarkenColor(m_clrLine));
  CPen* oldPen = dc->SelectObject(&pen);
  const COLORREF oldText = dc->SetTextColor(TextColour(DarkenColor(m_clrLine)));
  DrawAll(dc, TL_DRAW_SELECTED);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldPen);
}

// A Fibonacci tool's levels and the like take the line's colour.
COLORREF CTrendLineBase::TextColour(COLORREF line) const {
  return m_pFrame ? rastwick::ReadableShade(line, m_pFrame->GetGraphBg()) : line;
}

void CTrendLineBase::DrawTracking(CDC* dc) {
  const int oldRop = dc->SetROP2(R2_NOTXORPEN);
  CPen pen(PS_DOT, m_nLineWidth + 1, DarkenColor(m_clrLine));
  CPen* oldPen = dc->SelectObject(&pen);
  // Under R2_NOTXORPEN a white fill leaves the pixels as they are, so filled shapes show just
  // their outline during a drag.
  CGdiObject* oldBrush = dc->SelectStockObject(WHITE_BRUSH);
  CShChart* chart = GetChart();
  CFont* font = chart ? chart->GetFont() : nullptr;
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  DrawAll(dc, TL_DRAW_TRACKING);
  if (oldFont) dc->SelectObject(oldFont);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  dc->SetROP2(oldRop);
}

void CTrendLineBase::DrawAll(CDC* dc, int mode) {
  // Kinds that live in one pane are drawn there; the others go through the panes that IsInFrame
  // accepts.
  if (!m_bAllFrames) {
    if (m_pFrame) DrawInFrame(dc, m_pFrame, mode);
    return;
  }
  if (!m_pSheet) return;
  for (int f = 0; f < m_pSheet->GetFrameCnt(); ++f)
    if (IsInFrame(m_pSheet->GetFrame(f))) DrawInFrame(dc, m_pSheet->GetFrame(f), mode);
}

void CTrendLineBase::DrawInFrame(CDC*, CSubFrame*, int) {}

void CTrendLineBase::DrawPosLabel(CDC* dc, int x, const CRect& area, const CString& text) {
  if (!dc || !m_pSheet || !m_pXAxis) return;
  const COLORREF background = m_pSheet->GetBgColor();
  CBrush brush(background);
  CBrush* oldBrush = dc->SelectObject(&brush);
  CColorRes textColor;
  if (m_pYAxis) textColor.FromString(m_pYAxis->GetPropTextColor());
  const COLORREF oldText = dc->SetTextColor(textColor);
  // The label is painted solid even when a drag has set the XOR mode, so drawing it again does not
  // remove it. The caller has to save the screen beneath it.
  const int oldRop = dc->SetROP2(R2_COPYPEN);
  const int oldBk = dc->SetBkMode(TRANSPARENT);
  CXAxis::DrawScalePost(dc, x, text, area, m_pXAxis->GetAlign(), BlendColor(80, m_clrLine, background));
  dc->SetBkMode(oldBk);
  dc->SetROP2(oldRop);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldBrush);
}

void CTrendLineBase::FrameHandle(CDC* dc, CPoint pt, int) {
  const CRect r = HandleRect(pt);
  dc->Rectangle(&r);
}

void CTrendLineBase::DrawHandle(CDC* dc, CPoint pt, int mode) {
  // Drawn as a shape, not a fill, so that the XOR of a drag takes it away again.
  const COLORREF color = mode == TL_DRAW_SELECTED ? DarkenColor(m_clrLine) : COLORREF(m_clrLine);
  CPen pen(PS_SOLID, 1, color);
  CBrush brush(color);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  const CRect r = HandleRect(pt);
  dc->Rectangle(&r);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}
