// Small drawing helpers the graph kinds share: the bar width of a slot, a guard that puts the
// device context's pen and brush back, solid-or-hollow brushes and normalised rectangles.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "ChartMath.h"
#include "graphs/ColumnCover.h"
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
  // By handle: the objects given back are not wanted, and a wrapper looked up for each would
  // cost a paint that turns pens thousands of times.
  void Use(CPen* pen, CBrush* brush) {
    if (pen) m_dc->SelectObject(static_cast<HGDIOBJ>(pen->m_hObject));
    if (brush) m_dc->SelectObject(static_cast<HGDIOBJ>(brush->m_hObject));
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

// Bars narrower than a pixel that lie on one another: each paints whole rows of a pixel column
// in one colour (a rectangle one pixel wide drawn with a thin pen, a vertical stroke). Added in
// drawing order, a column is painted as the rows its bars leave showing, each in the colour of
// the last bar over it: the same pixels as bar by bar, in a rectangle or two per column. Rows
// outside the clip box are never painted and are not kept.
class CColumnRows {
 public:
  CColumnRows(CKeepPenBrush& keep, CDC* dc, const CRect& clip)
      : m_keep(keep),
        m_dc(dc),
        m_clip(clip),
        // Copied onto unscaled pixels, a thin pen's rectangle one pixel wide is the stroke down
        // its column: a column's runs of one pen go out in one call.
        m_strokes(!dc->IsPrinting() && dc->GetROP2() == R2_COPYPEN &&
                  (dc->GetMapMode() == MM_TEXT || dc->GetWindowExt() == dc->GetViewportExt())) {}
  // Rows top..bottom-1 of column x in the pen (and brush) given.
  void Add(int x, int top, int bottom, CPen* pen, CBrush* brush) {
    top = std::max(top, static_cast<int>(m_clip.top));
    bottom = std::min(bottom, static_cast<int>(m_clip.bottom));
    if (top < bottom) m_rows.push_back({x, top, bottom, pen, brush});
  }
  // The rows a thin stroke from row `from` to row `to` covers: up to its end, which it leaves out.
  void Stroke(int x, int from, int to, CPen* pen) {
    if (from < to) Add(x, from, to, pen, nullptr);
    else Add(x, to + 1, from + 1, pen, nullptr);
  }
  // Paints what was added since the last call, column by column.
  void Flush() {
    while (!m_rows.empty()) {
      const int x = m_rows.front().x;
      PaintColumn(x);
      m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [x](const Rows& rows) { return rows.x == x; }),
                   m_rows.end());
    }
  }

 private:
  struct Rows {
    int x, top, bottom;
    CPen* pen;
    CBrush* brush;
  };
  void PaintColumn(int x) {
    int low = m_rows.front().top, high = m_rows.front().bottom;
    for (const Rows& rows : m_rows)
      if (rows.x == x) low = std::min(low, rows.top), high = std::max(high, rows.bottom);
    // Each row takes the last rows added over it; runs of rows in one pen are one rectangle.
    m_owner.assign(static_cast<std::size_t>(high - low), -1);
    for (std::size_t k = m_rows.size(); k-- > 0;) {
      const Rows& rows = m_rows[k];
      if (rows.x != x) continue;
      for (int y = rows.top; y < rows.bottom; ++y) {
        int& owner = m_owner[static_cast<std::size_t>(y - low)];
        if (owner < 0) owner = static_cast<int>(k);
      }
    }
    CPen* selected = nullptr;
    m_runs.clear();
    for (int y = low; y < high;) {
      const int owner = m_owner[static_cast<std::size_t>(y - low)];
      if (owner < 0) {
        ++y;
        continue;
      }
      const Rows& rows = m_rows[static_cast<std::size_t>(owner)];
      const int from = y;
      while (y < high && m_owner[static_cast<std::size_t>(y - low)] >= 0 &&
             m_rows[static_cast<std::size_t>(m_owner[static_cast<std::size_t>(y - low)])].pen == rows.pen)
        ++y;
      if (m_strokes) {
        m_runs.push_back(Run{rows.pen, rows.brush, from, y});
        continue;
      }
      // One pixel wide, a thin pen's rectangle is all outline: its brush paints nothing.
      if (rows.pen != selected || !selected) m_keep.Use(rows.pen, rows.brush);
      selected = rows.pen;
      m_dc->Rectangle(x, from, x + 1, y);
    }
    // The runs share no row, so each pen's go out together, in the order the pens first came.
    for (std::size_t k = 0; k < m_runs.size(); ++k) {
      CPen* pen = m_runs[k].pen;
      if (!pen) continue;
      m_points.clear();
      for (std::size_t j = k; j < m_runs.size(); ++j) {
        if (m_runs[j].pen != pen) continue;
        m_points.push_back(POINT{x, m_runs[j].from});
        m_points.push_back(POINT{x, m_runs[j].to});
        if (j > k) m_runs[j].pen = nullptr;
      }
      m_counts.assign(m_points.size() / 2, 2);
      m_keep.Use(pen, m_runs[k].brush);
      m_dc->PolyPolyline(m_points.data(), m_counts.data(), static_cast<int>(m_counts.size()));
    }
  }
  struct Run {
    CPen* pen;
    CBrush* brush;
    int from, to;
  };

  CKeepPenBrush& m_keep;
  CDC* m_dc;
  CRect m_clip;
  bool m_strokes;
  std::vector<Rows> m_rows;
  std::vector<int> m_owner;
  std::vector<Run> m_runs;
  std::vector<POINT> m_points;
  std::vector<DWORD> m_counts;
};

// The rows of values on a pane's value axis, as its GetPos gives them: on a linear axis without
// a call per value. Span gives the rows top..below-1 that the bars of a column cover's span can
// paint there; false when it cannot tell: the axis is logarithmic (0 is shown as 1, so rows do
// not follow values one way) or a value lies out of the rows' reach.
template <class YAxis>
class CValueRows {
 public:
  CValueRows(const YAxis& axis, int bottom, double fact)
      : m_axis(axis), m_bottom(bottom), m_fact(fact), m_linear(!axis.IsLog()), m_inverted(axis.IsInverted()),
        m_from(m_inverted ? axis.GetMaxValue() : axis.GetMinValue()) {}
  int operator()(double v) const {
    return m_linear ? LinearRow(m_bottom, m_fact, m_from, v, m_inverted) : m_axis.GetPos(m_bottom, m_fact, v);
  }
  bool Span(const CColumnCover::Span& s, int& top, int& below) const {
    constexpr double kReach = 1e9;
    if (!m_linear || !(s.lo <= s.hi) || !(std::abs((s.lo - m_from) * m_fact) < kReach) ||
        !(std::abs((s.hi - m_from) * m_fact) < kReach))
      return false;
    // The row of the far edge (the lowest value's, or the highest's when inverted) is painted
    // only when an edge value lands on it too.
    const int near = (*this)(m_inverted ? s.lo : s.hi), far = (*this)(m_inverted ? s.hi : s.lo);
    const bool edge = m_inverted ? s.highEdge >= s.lo && (*this)(s.highEdge) >= far
                                 : s.lowEdge <= s.hi && (*this)(s.lowEdge) >= far;
    top = std::min(near, far);
    below = std::max(near, far) + (edge ? 1 : 0);
    return true;
  }

 private:
  const YAxis& m_axis;
  int m_bottom;
  double m_fact;
  bool m_linear, m_inverted;
  double m_from;
};

// What the rows of a pane's bars follow besides the bars (the pane, the value axis, the clip's
// rows), as a column memory's key; a graph adds what its look adds.
template <class YAxis>
std::vector<double> ValueRowsKey(const YAxis& axis, const CRect& pane, double fact, const CRect& clip) {
  return {static_cast<double>(pane.top), static_cast<double>(pane.bottom), fact, axis.GetMinValue(), axis.GetMaxValue(),
          axis.IsLog() ? 1.0 : 0.0, axis.IsInverted() ? 1.0 : 0.0, static_cast<double>(clip.top),
          static_cast<double>(clip.bottom)};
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
