// CRealRect: a control's rectangle in form units. The edges are doubles so that zooming back
// and forth (x 1.25, then / 1.25) does not drift; an integer view serves window placement and
// painting. Integer results round half up: add 0.5 and drop the fraction toward zero; a whole
// number stays as it is.
// The stored integer copy is refreshed only by the conversion operators.
// The rectangle knows the zoom its edges stand at: form files hold form units (100 %), a shown
// control's rectangle stands at its form's zoom, and going from one to the other never scales
// twice.
#pragma once

#include "platform/geometry.h"

class CRealRect {
 public:
  CRealRect() = default;
  CRealRect(int l, int t, int r, int b) : m_dLeft(l), m_dTop(t), m_dRight(r), m_dBottom(b) {}
  CRealRect(const RECT& rc) { CopyRect(&rc); }
  CRealRect(const RECT* rc) { CopyRect(rc); }
  CRealRect(POINT pt, SIZE size) : m_dLeft(pt.x), m_dTop(pt.y), m_dRight(pt.x + size.cx), m_dBottom(pt.y + size.cy) {}
  CRealRect(const CRealRect&) = default;
  CRealRect& operator=(const CRealRect&) = default;
  virtual ~CRealRect() = default;

  // Maps the rectangle from the frame `from` into the frame `to`. A source frame of zero width
  // or height changes nothing; a target of zero width or height counts as 0.1 units.
  virtual void ScaleRect(const CRealRect& from, const CRealRect& to);
  virtual void ScaleRect(const CRect& from, const CRect& to);
  virtual void OffsetRect(POINT pt);
  virtual void OffsetRect(SIZE size);
  virtual void SetRect(int l, int t, int r, int b);
  // The doubles become 0; the integer copy stays as it was.
  virtual void SetRectEmpty();
  virtual CRealRect& operator=(const RECT& rc);
  virtual void CopyRect(const RECT* rc);
  // Right and bottom edges count as inside.
  virtual BOOL PtInRect(CPoint pt) const;

  // The rounding every integer result uses (clamped to the int range).
  static int Round(double value);

  int left() const { return Round(m_dLeft); }
  int top() const { return Round(m_dTop); }
  int right() const { return Round(m_dRight); }
  int bottom() const { return Round(m_dBottom); }
  int Left() const { return left(); }
  int Top() const { return top(); }
  int Right() const { return right(); }
  int Bottom() const { return bottom(); }

  void SetLeft(int value) { m_dLeft = value; }
  void SetTop(int value) { m_dTop = value; }
  void SetRight(int value) { m_dRight = value; }
  void SetBottom(int value) { m_dBottom = value; }

  // Rounded once from the difference of the doubles.
  int Width() const { return Round(m_dRight - m_dLeft); }
  int Height() const { return Round(m_dBottom - m_dTop); }
  double doubleWidth() const { return m_dRight - m_dLeft; }
  double doubleHeight() const { return m_dBottom - m_dTop; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left(), top()); }

  // The rounded edges; the stored integer copy is not touched.
  CRect GetRect() const { return CRect(left(), top(), right(), bottom()); }
  // Refresh the stored integer copy from the doubles and hand it out.
  operator CRect&();
  operator RECT*();

  // True when each double edge equals the matching integer edge exactly.
  BOOL IsEqual(const CRect& rc) const;

  double dLeft() const { return m_dLeft; }
  double dTop() const { return m_dTop; }
  double dRight() const { return m_dRight; }
  double dBottom() const { return m_dBottom; }
  void SetDoubleRect(double l, double t, double r, double b);

  // The zoom in percent the edges stand at: 100 (form units) unless set. Copies carry it;
  // setting or moving edges keeps it.
  int GetZoom() const { return m_nZoom; }
  // Says the edges stand at `zoom` without moving them.
  void SetZoom(int zoom) { m_nZoom = zoom; }
  // Scales the edges from the zoom they stand at to `zoom`; nothing for a zoom of 0 or less.
  void ZoomTo(int zoom);
  // The stored integer copy as it stands (for callers that track it).
  const CRect& GetIntRect() const { return m_rect; }

 private:
  void Refresh();

  CRect m_rect;  // the integer copy
  double m_dLeft = 0;
  double m_dTop = 0;
  double m_dRight = 0;
  double m_dBottom = 0;
  int m_nZoom = 100;
};
