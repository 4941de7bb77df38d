/*
 * Holds a rectangle's edges as doubles, so that scaling and zooming work on unrounded positions,
 * and gives whole pixels when a caller asks for a CRect or RECT. Those conversions refill one
 * stored integer rectangle on each call, so what a caller writes through them never reaches the
 * double edges.
 */
#include "RealRect.h"

#include <climits>
#include <cmath>

namespace {

struct Edges {
  double left, top, right, bottom;
};

// Both ScaleRect overloads: maps `edges` from the frame `from` into the frame `to`.
bool Scale(Edges& edges, const Edges& from, const Edges& to) {
  const double fromWidth = from.right - from.left;
  // Both zero-size exits come before the first write to edges, so a failed call leaves the
  // caller's rectangle as it was.
  if (fromWidth == 0) return false;
  double toWidth = to.right - to.left;
  // A flat target still gets a sliver of size, so distinct edges stay distinct: edge 40 of a
  // 0..100 frame lands at 50.04 in the frame 50..50.
  if (toWidth == 0) toWidth = 0.1;
  const double fromHeight = from.bottom - from.top;
  if (fromHeight == 0) return false;
  double toHeight = to.bottom - to.top;
  if (toHeight == 0) toHeight = 0.1;
  // Edge 30 of the frame 0..100 goes to 10 + 30 * 200 / 100 = 70 in the frame 10..210.
  edges.left = to.left + (edges.left - from.left) * toWidth / fromWidth;
  edges.right = to.left + (edges.right - from.left) * toWidth / fromWidth;
  edges.top = to.top + toHeight * (edges.top - from.top) / fromHeight;
  edges.bottom = to.top + toHeight * (edges.bottom - from.top) / fromHeight;
  return true;
}

}  // namespace

int CRealRect::Round(double value) {
  // A whole number is its own value: below zero, adding the half and dropping the fraction
  // toward zero would give a control at -5 the edge -4 on every read.
  const double rounded = value == std::trunc(value) ? value : value + 0.5;
  // Casting a double outside the int range is undefined, so both ends are clamped first; NaN fails
  // every comparison and is caught by the negation.
  if (!(rounded > INT_MIN)) return INT_MIN;  // also NaN
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(rounded);
}

void CRealRect::ScaleRect(const CRealRect& from, const CRealRect& to) {
  Edges edges{m_dLeft, m_dTop, m_dRight, m_dBottom};
  if (!Scale(edges, {from.m_dLeft, from.m_dTop, from.m_dRight, from.m_dBottom},
             {to.m_dLeft, to.m_dTop, to.m_dRight, to.m_dBottom}))
    return;
  SetDoubleRect(edges.left, edges.top, edges.right, edges.bottom);
}

void CRealRect::ScaleRect(const CRect& from, const CRect& to) {
  Edges edges{m_dLeft, m_dTop, m_dRight, m_dBottom};
  if (!Scale(edges, {double(from.left), double(from.top), double(from.right), double(from.bottom)},
             {double(to.left), double(to.top), double(to.right), double(to.bottom)}))
    return;
  SetDoubleRect(edges.left, edges.top, edges.right, edges.bottom);
}

void CRealRect::OffsetRect(POINT pt) {
  m_dLeft += pt.x;
  m_dRight += pt.x;
  m_dTop += pt.y;
  m_dBottom += pt.y;
}

void CRealRect::OffsetRect(SIZE size) { OffsetRect(POINT{size.cx, size.cy}); }

void CRealRect::SetRect(int l, int t, int r, int b) { SetDoubleRect(l, t, r, b); }

void CRealRect::SetRectEmpty() { SetDoubleRect(0, 0, 0, 0); }

CRealRect& CRealRect::operator=(const RECT& rc) {
  CopyRect(&rc);
  return *this;
}

void CRealRect::CopyRect(const RECT* rc) {
  if (rc) SetDoubleRect(rc->left, rc->top, rc->right, rc->bottom);
}

// The right and bottom edges count as inside, unlike in the Win32 function of this name.
BOOL CRealRect::PtInRect(CPoint pt) const {
  return left() <= pt.x && pt.x <= right() && top() <= pt.y && pt.y <= bottom();
}

void CRealRect::ZoomTo(int zoom) {
  if (zoom <= 0) return;
  // Going from zoom 100 to 150 moves an edge at 20 to 30. With no positive zoom stored yet there
  // is nothing to scale from, and the new one is only recorded.
  if (zoom != m_nZoom && m_nZoom > 0) {
    const double factor = static_cast<double>(zoom) / m_nZoom;
    SetDoubleRect(m_dLeft * factor, m_dTop * factor, m_dRight * factor, m_dBottom * factor);
  }
  m_nZoom = zoom;
}

void CRealRect::Refresh() { m_rect.SetRect(left(), top(), right(), bottom()); }

CRealRect::operator CRect&() {
  Refresh();
  return m_rect;
}

CRealRect::operator RECT*() {
  Refresh();
  return &m_rect;
}

// Compares the unrounded edges, so 10.4 does not equal 10.
BOOL CRealRect::IsEqual(const CRect& rc) const {
  return m_dLeft == rc.left && m_dTop == rc.top && m_dRight == rc.right && m_dBottom == rc.bottom;
}

void CRealRect::SetDoubleRect(double l, double t, double r, double b) {
  m_dLeft = l;
  m_dTop = t;
  m_dRight = r;
  m_dBottom = b;
}
