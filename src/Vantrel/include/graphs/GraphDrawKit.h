// Small drawing helpers the graph kinds share: the bar width of a slot, a guard that puts the
// device context's pen and brush back, solid-or-hollow brushes and normalised rectangles.
#pragma once

#include <algorithm>
#include <cmath>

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

// Calls fn(x, from, to) for each run of slots first..last (newest first) that lands on one pixel
// column x of an axis, in slot order. On the plain slot axis a run's end is estimated from the
// scale and settled against SlotPos itself, so a paint of every bar in view places a few slots a
// column instead of every one; another axis places every slot.
template <class Axis, class Fn>
void ForEachColumn(Axis& axis, int right, double f, int first, int last, Fn&& fn) {
  if (!axis.PlainSlots() || f <= 0) {
    for (int k = first; k <= last;) {
      const int x = axis.GetPos(right, f, k);
      int next = k + 1;
      while (next <= last && axis.GetPos(right, f, next) == x) ++next;
      fn(x, k, next - 1);
      k = next;
    }
    return;
  }
  const int start = axis.GetShowStart();
  for (int k = first; k <= last;) {
    const int x = SlotPos(right, f, k, start);
    int next = k + 1;
    const double estimate = start - 0.5 + (std::floor((k - start + 0.5) * f) + 1) / f;
    if (estimate < static_cast<double>(last)) next = std::max(next, static_cast<int>(estimate));
    else next = last + 1;
    while (next > k + 1 && SlotPos(right, f, next - 1, start) != x) --next;
    while (next <= last && SlotPos(right, f, next, start) == x) ++next;
    fn(x, k, next - 1);
    k = next;
  }
}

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
