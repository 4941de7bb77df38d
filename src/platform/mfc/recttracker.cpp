#include "platform/recttracker.h"

#include <algorithm>

#include "platform/messagebox.h"
#include "platform/mfc.h"

namespace {

CRectTracker::InputFeed& Feed() {
  static CRectTracker::InputFeed feed;
  return feed;
}

// Input for the tracking loop: what is queued, else what the player gives; false when none can
// come.
bool InputWaiting() {
  MSG waiting;
  if (::PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE)) return true;
  if (Feed() && Feed()()) return true;
  return !orvex::Unattended();
}

// Per handle: which edges it moves (-1 none, else 0 left, 1 top, 2 right, 3 bottom) and where it
// sits on the rectangle (0 low edge, 1 middle, 2 high edge) horizontally and vertically.
struct HandleInfo {
  int xEdge;
  int yEdge;
  int xAt;
  int yAt;
  LPCSTR cursor;
};

const HandleInfo kHandles[9] = {
    {0, 1, 0, 0, IDC_SIZENWSE},   {2, 1, 2, 0, IDC_SIZENESW},   {2, 3, 2, 2, IDC_SIZENWSE},
    {0, 3, 0, 2, IDC_SIZENESW},   {-1, 1, 1, 0, IDC_SIZENS},    {2, -1, 2, 1, IDC_SIZEWE},
    {-1, 3, 1, 2, IDC_SIZENS},    {0, -1, 0, 1, IDC_SIZEWE},    {-1, -1, 1, 1, IDC_SIZEALL},
};

LONG& Edge(CRect& r, int edge) {
  switch (edge) {
    case 0: return r.left;
    case 1: return r.top;
    case 2: return r.right;
    default: return r.bottom;
  }
}

void InvertFrame(CDC* dc, const RECT& r, SIZE size) {
  if (size.cx <= 0 && size.cy <= 0) return;
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  const int cx = std::min<int>(size.cx, w);
  const int cy = std::min<int>(size.cy, h);
  dc->PatBlt(r.left, r.top, w, cy, PATINVERT);
  if (h > cy) dc->PatBlt(r.left, r.bottom - cy, w, cy, PATINVERT);
  if (h > 2 * cy) {
    dc->PatBlt(r.left, r.top + cy, cx, h - 2 * cy, PATINVERT);
    if (w > cx) dc->PatBlt(r.right - cx, r.top + cy, cx, h - 2 * cy, PATINVERT);
  }
}

// The pointer of a message in the client coordinates of `wnd`.
CPoint PointIn(const MSG& msg, HWND wnd) {
  if (msg.hwnd == wnd) return CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
  CPoint pt = msg.pt;
  ::ScreenToClient(wnd, &pt);
  return pt;
}

}  // namespace

void CRectTracker::SetInputFeed(InputFeed feed) { Feed() = std::move(feed); }

void DrawDragFrame(CDC* dc, const RECT* rect, SIZE size, const RECT* lastRect, SIZE lastSize) {
  if (!dc) return;
  CBrush white(RGB(255, 255, 255));
  CBrush* old = dc->SelectObject(&white);
  if (lastRect) InvertFrame(dc, *lastRect, lastSize);
  if (rect) InvertFrame(dc, *rect, size);
  dc->SelectObject(old);
}

CRectTracker::CRectTracker(const RECT* rect, UINT style) : m_nStyle(style) {
  if (rect) m_rect = *rect;
}

int CRectTracker::GetHandleSize(const RECT* rect) const {
  const CRect r = rect ? CRect(*rect) : m_rect;
  // Handles of a small rectangle shrink so that they do not cover it.
  const int size = std::min({m_nHandleSize, std::abs(r.Width()) / 2, std::abs(r.Height()) / 2});
  return (m_nStyle & resizeOutside) ? m_nHandleSize : std::max(1, size);
}

UINT CRectTracker::GetHandleMask() const {
  UINT mask = 0x0F;  // the corners
  const int size = m_nHandleSize * 3;
  if (std::abs(m_rect.Width()) > size) mask |= 0x50;   // top and bottom
  if (std::abs(m_rect.Height()) > size) mask |= 0xA0;  // left and right
  return mask;
}

void CRectTracker::AdjustRect(int, RECT*) {}
void CRectTracker::OnChangedRect(const CRect&) {}

void CRectTracker::GetHandleRect(int handle, CRect* out) const {
  CRect r = m_rect;
  r.NormalizeRect();
  const int size = GetHandleSize();
  const bool outside = (m_nStyle & resizeOutside) != 0;
  const HandleInfo& h = kHandles[NormalizeHit(handle)];
  auto place = [&](int at, LONG low, LONG high) {
    if (at == 1) return static_cast<int>(low + (high - low - size) / 2);
    if (at == 0) return static_cast<int>(outside ? low - size : low);
    return static_cast<int>(outside ? high : high - size);
  };
  const int x = place(h.xAt, r.left, r.right);
  const int y = place(h.yAt, r.top, r.bottom);
  out->SetRect(x, y, x + size, y + size);
}

void CRectTracker::GetTrueRect(RECT* trueRect) const {
  CRect r = m_rect;
  r.NormalizeRect();
  const int size = (m_nStyle & (resizeOutside | hatchedBorder)) ? GetHandleSize() : 0;
  r.InflateRect(size + 1, size + 1);
  *trueRect = r;
}

int CRectTracker::NormalizeHit(int handle) const {
  if (handle < 0 || handle > hitMiddle) return hitMiddle;
  // A rectangle inverted along an axis swaps the handles of that axis.
  static const int flipX[9] = {1, 0, 3, 2, 4, 7, 6, 5, 8};
  static const int flipY[9] = {3, 2, 1, 0, 6, 5, 4, 7, 8};
  if (m_rect.Width() < 0) handle = flipX[handle];
  if (m_rect.Height() < 0) handle = flipY[handle];
  return handle;
}

int CRectTracker::HitTest(CPoint point) const {
  CRect whole;
  GetTrueRect(&whole);
  if (!whole.PtInRect(point)) return hitNothing;
  if (m_nStyle & (resizeInside | resizeOutside)) {
    const UINT mask = GetHandleMask();
    for (int handle = 0; handle < 8; ++handle) {
      if (!(mask & (1u << handle))) continue;
      CRect r;
      GetHandleRect(handle, &r);
      if (r.PtInRect(point)) return NormalizeHit(handle);
    }
  }
  CRect r = m_rect;
  r.NormalizeRect();
  // The one-pixel frame drawn just outside the rectangle grabs it too.
  r.InflateRect(1, 1);
  return r.PtInRect(point) ? hitMiddle : hitNothing;
}

void CRectTracker::Draw(CDC* dc) const {
  if (!dc) return;
  CRect r = m_rect;
  r.NormalizeRect();
  const int saved = dc->SaveDC();
  dc->SetBkMode(TRANSPARENT);
  if (m_nStyle & (solidLine | dottedLine)) {
    // Outside the rectangle, so that the frame stays when what it surrounds repaints.
    CPen pen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
    dc->SelectObject(&pen);
    dc->SelectStockObject(NULL_BRUSH);
    dc->SetBkColor(RGB(255, 255, 255));
    dc->SetBkMode(OPAQUE);
    dc->Rectangle(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
  }
  if (m_nStyle & (hatchInside | hatchedBorder)) {
    CBrush hatch(HS_BDIAGONAL, RGB(0, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    if (m_nStyle & hatchInside) dc->FillRect(&r, &hatch);
    if (m_nStyle & hatchedBorder) {
      const int size = GetHandleSize();
      CRect outer = r;
      outer.InflateRect(size, size);
      dc->FillRect(CRect(outer.left, outer.top, outer.right, r.top), &hatch);
      dc->FillRect(CRect(outer.left, r.bottom, outer.right, outer.bottom), &hatch);
      dc->FillRect(CRect(outer.left, r.top, r.left, r.bottom), &hatch);
      dc->FillRect(CRect(r.right, r.top, outer.right, r.bottom), &hatch);
    }
  }
  if (m_nStyle & (resizeInside | resizeOutside)) {
    const UINT mask = GetHandleMask();
    for (int handle = 0; handle < 8; ++handle) {
      if (!(mask & (1u << handle))) continue;
      CRect h;
      GetHandleRect(handle, &h);
      dc->FillSolidRect(&h, RGB(0, 0, 0));
      h.DeflateRect(1, 1);
      dc->FillSolidRect(&h, RGB(255, 255, 255));
    }
  }
  dc->RestoreDC(saved);
}

BOOL CRectTracker::SetCursor(CWnd* wnd, UINT hitTest) const {
  if (hitTest != HTCLIENT || !wnd || !wnd->m_hWnd) return FALSE;
  CPoint point;
  ::GetCursorPos(&point);
  ::ScreenToClient(wnd->m_hWnd, &point);
  const int handle = HitTest(point);
  if (handle < 0) return FALSE;
  ::SetCursor(::LoadCursor(nullptr, kHandles[NormalizeHit(handle)].cursor));
  return TRUE;
}

void CRectTracker::DrawTrackerRect(const RECT* rect, CWnd* clipTo, CDC* dc, CWnd* wnd) {
  CRect r = *rect;
  r.NormalizeRect();
  if (clipTo && wnd && clipTo != wnd) ::MapWindowPoints(wnd->m_hWnd, clipTo->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  CSize size(0, 0);
  if (!m_bFinalErase) {
    if (m_nStyle & hatchedBorder) {
      size.cx = size.cy = std::max(1, GetHandleSize(&r) - 1);
      r.InflateRect(size);
    } else {
      size.cx = size.cy = 1;
    }
  }
  if (m_bFinalErase || !m_bErase) DrawDragFrame(dc, &r, size, &m_rectLast, m_sizeLast);
  m_rectLast = r;
  m_sizeLast = size;
}

CRect CRectTracker::Dragged(int handle, const CRect& start, CPoint grab, CPoint at) const {
  const int dx = at.x - grab.x;
  const int dy = at.y - grab.y;
  CRect r = start;
  if (handle == hitMiddle) {
    r.OffsetRect(dx, dy);
    return r;
  }
  const HandleInfo& h = kHandles[handle];
  if (h.xEdge >= 0) Edge(r, h.xEdge) += dx;
  if (h.yEdge >= 0) Edge(r, h.yEdge) += dy;
  if (m_bAllowInvert) return r;
  // Without inversion the moved edge stops where the rectangle reaches its least size.
  if (h.xEdge == 0) r.left = std::min<LONG>(r.left, r.right - m_sizeMin.cx);
  if (h.xEdge == 2) r.right = std::max<LONG>(r.right, r.left + m_sizeMin.cx);
  if (h.yEdge == 1) r.top = std::min<LONG>(r.top, r.bottom - m_sizeMin.cy);
  if (h.yEdge == 3) r.bottom = std::max<LONG>(r.bottom, r.top + m_sizeMin.cy);
  return r;
}

BOOL CRectTracker::TrackHandle(int handle, CWnd* wnd, CPoint point, CWnd* clipTo) {
  if (!wnd || !wnd->m_hWnd || ::GetCapture()) return FALSE;
  const CRect save = m_rect;
  CRect start = m_rect;
  if (!m_bAllowInvert) start.NormalizeRect();
  m_rect = start;
  m_rectLast.SetRectEmpty();
  m_sizeLast = CSize(0, 0);
  m_bErase = m_bFinalErase = FALSE;
  ::SetCapture(wnd->m_hWnd);
  ::UpdateWindow(wnd->m_hWnd);
  CWnd* drawIn = clipTo ? clipTo : wnd;
  const HDC hdc = ::GetDCEx(drawIn->m_hWnd, nullptr, DCX_CACHE);
  CDC* dc = CDC::FromHandle(hdc);
  bool moved = false;
  bool changed = false;
  for (;;) {
    MSG msg{};
    // A loop no input can reach any more ends as if cancelled.
    bool cancel = !InputWaiting();
    bool done = false;
    if (!cancel && !::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!cancel && ::GetCapture() != wnd->m_hWnd) {
      ::DispatchMessage(&msg);
      break;
    }
    if (!cancel) switch (msg.message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONUP: {
        const CPoint at = PointIn(msg, wnd->m_hWnd);
        done = msg.message == WM_LBUTTONUP;
        // A press let go where it was made moves nothing.
        if (!moved && at == point) break;
        const CRect old = m_rect;
        CRect wanted = Dragged(handle, start, point, at);
        AdjustRect(handle, &wanted);
        m_rect = wanted;
        m_bFinalErase = done;
        if (moved) {
          m_bErase = TRUE;
          DrawTrackerRect(&old, clipTo, dc, wnd);
        }
        OnChangedRect(old);
        if (!done) {
          m_bErase = FALSE;
          DrawTrackerRect(&m_rect, clipTo, dc, wnd);
        }
        moved = true;
        break;
      }
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) cancel = true;
        break;
      case WM_RBUTTONDOWN:
        cancel = true;
        break;
      default:
        ::DispatchMessage(&msg);
        break;
    }
    if (cancel) {
      if (moved) {
        m_bErase = m_bFinalErase = TRUE;
        DrawTrackerRect(&m_rect, clipTo, dc, wnd);
      }
      m_rect = save;
      moved = false;
      break;
    }
    if (done) break;
  }
  ::ReleaseDC(drawIn->m_hWnd, hdc);
  if (::GetCapture() == wnd->m_hWnd) ::ReleaseCapture();
  m_bErase = m_bFinalErase = FALSE;
  if (!moved) {
    m_rect = save;
    return FALSE;
  }
  if (!m_bAllowInvert) m_rect.NormalizeRect();
  changed = m_rect != save;
  return changed ? TRUE : FALSE;
}

BOOL CRectTracker::Track(CWnd* wnd, CPoint point, BOOL allowInvert, CWnd* clipTo) {
  const int handle = HitTest(point);
  if (handle < 0) return FALSE;
  m_bAllowInvert = allowInvert;
  m_bRubberBand = FALSE;
  return TrackHandle(handle, wnd, point, clipTo);
}

BOOL CRectTracker::TrackRubberBand(CWnd* wnd, CPoint point, BOOL allowInvert) {
  m_bAllowInvert = allowInvert;
  m_bRubberBand = TRUE;
  m_rect.SetRect(point.x, point.y, point.x, point.y);
  const BOOL result = TrackHandle(hitBottomRight, wnd, point, nullptr);
  m_bRubberBand = FALSE;
  m_rect.NormalizeRect();
  return result && !m_rect.IsRectEmpty();
}
