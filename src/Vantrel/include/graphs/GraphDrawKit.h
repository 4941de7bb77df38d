// Small drawing helpers the graph kinds share: the bar width of a slot, a guard that puts the
// device context's pen and brush back, solid-or-hollow brushes and normalised rectangles.
#pragma once

#include <algorithm>

#include "ChartMath.h"
#include "platform/dc.h"
#include "platform/gdi.h"

namespace vantrel {

// Bar geometry of a slot width: bar width W (a pixel of gap when there is room) and half h.
struct BarWidth {
  int W, h;
  explicit BarWidth(double slot) {
    W = Cut(slot);
    if (W < 1) W = 1;
    else if (W > 1) W -= 1;
    h = W / 2;
  }
};

// The body of a bar centred at x, kept inside the graph rectangle.
inline void BodyEdges(const BarWidth& bar, int x, const CRect& r, int& left, int& right) {
  left = std::max(x - bar.h, static_cast<int>(r.left));
  right = std::min(x - bar.h + bar.W, static_cast<int>(r.right));
}

inline CRect Normalised(int l, int t, int r, int b) {
  CRect rect(l, t, r, b);
  rect.NormalizeRect();
  return rect;
}

// Selects a pen and a brush when given, and puts the previous ones back at the end of a scope.
class CKeepPenBrush {
 public:
  explicit CKeepPenBrush(CDC* dc) : m_dc(dc), m_pen(dc->GetCurrentPen()), m_brush(dc->GetCurrentBrush()) {}
  ~CKeepPenBrush() {
    m_dc->SelectObject(m_pen);
    m_dc->SelectObject(m_brush);
  }
  void Use(CPen* pen, CBrush* brush) {
    if (pen) m_dc->SelectObject(pen);
    if (brush) m_dc->SelectObject(brush);
  }
  CKeepPenBrush(const CKeepPenBrush&) = delete;
  CKeepPenBrush& operator=(const CKeepPenBrush&) = delete;

 private:
  CDC* m_dc;
  CPen* m_pen;
  CBrush* m_brush;
};

// A solid brush of the colour, or a hollow one.
inline void MakeBrush(CBrush& brush, bool fill, COLORREF colour) {
  if (fill) {
    brush.CreateSolidBrush(colour);
  } else {
    LOGBRUSH hollow{BS_NULL, 0, 0};
    brush.CreateBrushIndirect(&hollow);
  }
}

}  // namespace vantrel
