/*
 * Draws value series as lines, dots, bars or filled areas, finds the one under the mouse and
 * builds its remark and tooltip texts. Index 0 of a series is the newest bar; an axis slot is that
 * index plus the right span, and higher slots lie further left. DrawSeries has CollectPoints turn
 * the visible bars into pixel points, and where several bars share a pixel column only the few
 * that shape it are kept. The single-line and multi-line classes choose series and style and leave
 * drawing and hit testing to the shared base; the offline class shifts its results as new bars
 * arrive.
 */
#include "graphs/GraphLine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ChartFunc.h"
#include "ChartMath.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "data/LaneExtremes.h"
#include "graphs/GraphDrawKit.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::Cut;

POINT* GetZeroCrossPoint(POINT* out, const POINT* a, const POINT* b, int row) {
  // A level pair would divide by zero, so it yields a's own x. Otherwise the crossing is
  // interpolated and moved one pixel right: a = (10, 20), b = (20, 40) and row 30 give 10 / 20 *
  // 10 + 10 + 1 = 16.
  const int x = a->y == b->y ? a->x
                             : Cut(static_cast<double>(b->x - a->x) / (b->y - a->y) * (row - a->y) + a->x + 1.0);
  out->x = x;
  out->y = row;
  return out;
}

namespace {

constexpr int kFocusedPenStyle = PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_BEVEL;

// Fills without an outline, as a region takes no pen. Fewer than three points enclose nothing, and
// a region that cannot be created is skipped without drawing.
void FillPolygon(CDC* dc, const std::vector<POINT>& points, CBrush& brush) {
  if (points.size() < 3) return;
  CRgn region;
  if (!region.CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE)) return;
  dc->FillRgn(&region, &brush);
}

}  // namespace

// ---------------------------------------------------------------- shared drawing

// Between the first and the last bar with data the values are folded without a branch per value,
// two lanes at a time where the processor has them: with every bar in view a full redraw goes
// through every value of every line. Most columns hold neither a no-data mark nor a value that is
// not a number between their first and last bar, so the values are first folded as they are; a
// column where that fold met one (a lowest value at or below the mark, or an unordered pair) is
// folded again with the values that do not count masked out.
bool vantrel::ScanColumn(const double* x, int n, int& head, int& tail, double& largest, double& smallest, bool& nan) {
  head = 0;
  while (head < n && IsNoData(x[head])) ++head;
  if (head == n) return false;
  // The backward search needs no lower bound, because x[head] holds data and stops it.
  tail = n - 1;
  while (IsNoData(x[tail])) --tail;
  // If the column holds NaN values but no number, the loop below leaves these starting values,
  // with the largest under the smallest; CollectColumns tests for just that.
  double hi = -HUGE_VAL, lo = HUGE_VAL;
  bool unordered = false;
  int k = head;
#if defined(__SSE2__)
  bool plainOdd = false;
  // Returns the index up to which it has folded; the bars after it are left to the plain loop at
  // the end.
  k = vantrel::PlainExtremes(x, k, tail + 1, lo, hi, plainOdd);
  // A mark among the folded values pulls the lowest value down to it or below, so this one
  // comparison finds it. A real value that low merely takes the slower path as well.
  if (plainOdd || lo <= CHART_NODATA) {
    double mark = 0;
    const std::uint64_t markBits = 0xFFB99999999999AAull;
    // memcpy reads the bit pattern as a double without breaking the aliasing rules.
    std::memcpy(&mark, &markBits, sizeof mark);
    const __m128d noData = _mm_set1_pd(mark);
    __m128d odd = _mm_setzero_pd();
    vantrel::LaneExtremes fold;
    // Starts again at head and discards the first fold. Four bars go per round while four remain:
    // of 7 bars, 4 are folded here and 3 by the plain loop.
    for (k = head; k + 4 <= tail + 1; k += 4) {
      const __m128d a = _mm_loadu_pd(x + k), b = _mm_loadu_pd(x + k + 2);
      // Numbers other than the no-data mark (whose value no other bit pattern has).
      odd = _mm_or_pd(odd, _mm_or_pd(_mm_cmpunord_pd(a, a), _mm_cmpunord_pd(b, b)));
      // The not-equal comparison is also true for a NaN, so the ordered comparison is needed
      // beside it to mask those lanes out.
      fold.Take(a, _mm_and_pd(_mm_cmpord_pd(a, a), _mm_cmpneq_pd(a, noData)), b,
                _mm_and_pd(_mm_cmpord_pd(b, b), _mm_cmpneq_pd(b, noData)));
    }
    fold.Result(lo, hi);
    unordered = _mm_movemask_pd(odd) != 0;
  }
#endif
  // Takes the bars left over by the lanes, or the whole column where SSE2 is absent, since k then
  // still equals head.
  for (; k <= tail; ++k) {
    const double v = x[k];
    if (IsNoData(v)) continue;
    if (v != v) {
      unordered = true;
      continue;
    }
    hi = v > hi ? v : hi;
    lo = v < lo ? v : lo;
  }
  largest = hi;
  smallest = lo;
  nan = unordered;
  return true;
}

void CGraphLineBase::CollectPoints(CDC* dc, const CSeries& series, int drawType,
                                   std::vector<Point>& points) {
  // Cleared before the checks, because the caller's storage is reused and an early return would
  // otherwise leave another line's points in it.
  points.clear();
  int first, last;
  if (series.IsEmpty() || !VisibleSlots(dc, first, last)) return;
  const CRect r = GetRect();
  const double f = m_pXAxis->GetFact(r.Width());
  const double yFact = m_pYAxis->GetFact(r.Height());
  const int R = m_pXAxis->GetRightSpan();
  const int length = static_cast<int>(series.GetSize());
  const double* v = series.GetData();
  const bool columns = f < 1.0;
  // CollectColumns gives its highest and lowest points a value of 0. That suits lines and dots,
  // which use positions only, but bars and areas around zero read the values for colour or size
  // and stay with the loop below.
  if (columns && (drawType == 0 || drawType == 1) && m_pXAxis->PlainSlots() && !m_pYAxis->IsLog()) {
    CollectColumns(v, length, first, last, drawType, points);
    return;
  }
  // The points of the current pixel column: first, highest, lowest, last.
  Point column[4];
  // 0 means no point yet, 1 a single point and 2 more than one.
  int inColumn = 0;
  auto flush = [&]() {
    if (!inColumn) return;
    if (inColumn == 1 || drawType == 1) {
      points.push_back(column[0]);
    } else if (drawType == 2 || drawType == 3) {
      // The column's bar is the one reaching furthest from its base.
      const Point& far = std::fabs(column[1].v) >= std::fabs(column[2].v) ? column[1] : column[2];
      // Type 3 bars stand on the bottom edge, so the highest point covers the others whatever its
      // sign.
      points.push_back(drawType == 3 ? column[1] : far);
    } else {
      // Neighbours at the same position are dropped: if the first point is also the highest, the
      // column adds three points and not four.
      Point ordered[4] = {column[0], column[1], column[2], column[3]};
      for (const Point& p : ordered)
        if (points.empty() || points.back().x != p.x || points.back().y != p.y) points.push_back(p);
    }
    inColumn = 0;
  };
  for (int k = first; k <= last; ++k) {
    // With a right span of 5, slot 7 reads v[2]. Slots below the span lie to the right of the
    // newest bar and have no value.
    const int u = k - R;
    if (u < 0) continue;
    if (u >= length) break;
    if (IsNoData(v[u])) continue;
    const Point p{m_pXAxis->GetPos(r.right, f, k), m_pYAxis->GetPos(r.bottom, yFact, v[u]), v[u]};
    if (!columns) {
      points.push_back(p);
      continue;
    }
    // Slots run in one direction across the screen, so a changed x means that the earlier column
    // is complete.
    if (inColumn && column[0].x != p.x) flush();
    if (!inColumn) {
      column[0] = column[1] = column[2] = column[3] = p;
      inColumn = 1;
      continue;
    }
    if (p.y < column[1].y) column[1] = p;
    if (p.y > column[2].y) column[2] = p;
    column[3] = p;
    inColumn = 2;
  }
  // The last column has no successor to close it.
  flush();
}

// A polyline keeps of each pixel column its first, highest, lowest and last point, and dots its
// first. The row follows the value in one direction on a linear axis, so the column's highest and
// lowest rows are those of its largest and smallest values (and of a NaN, which lands on the
// bottom row): the bars are compared as values and only those few are placed. The same points as
// the loop of CollectPoints, which places every bar.
void CGraphLineBase::CollectColumns(const double* v, int length, int first, int last, int drawType,
                                    std::vector<Point>& points) {
  const CRect r = GetRect();
  const double f = m_pXAxis->GetFact(r.Width());
  const double yFact = m_pYAxis->GetFact(r.Height());
  const int R = m_pXAxis->GetRightSpan();
  const int bottom = r.bottom;
  int x = 0, head = 0, tail = 0, count = 0;
  double largest = -HUGE_VAL, smallest = HUGE_VAL;
  bool nan = false;
  // Takes a slot, not a series index, and uses the x of the column being handled, so x must be set
  // before flush runs.
  auto place = [&](int k) { return Point{x, m_pYAxis->GetPos(bottom, yFact, v[k - R]), v[k - R]}; };
  auto flush = [&]() {
    if (!count) return;
    if (count == 1 || drawType == 1) {
      points.push_back(place(head));
      count = 0;
      return;
    }
    int top = INT_MAX, low = INT_MIN;
    auto reach = [&](double value) {
      const int row = m_pYAxis->GetPos(bottom, yFact, value);
      top = std::min(top, row);
      low = std::max(low, row);
    };
    if (largest >= smallest) {
      reach(largest);
      reach(smallest);
    }
    // The plain loop places NaN bars too, so their row has to take part here for both ways to give
    // the same points.
    if (nan) reach(std::numeric_limits<double>::quiet_NaN());
    const Point ordered[4] = {place(head), {x, top, 0.0}, {x, low, 0.0}, place(tail)};
    for (const Point& p : ordered)
      if (points.empty() || points.back().x != p.x || points.back().y != p.y) points.push_back(p);
    count = 0;
  };
  // Ends at the oldest bar of the series; together with the start at R, this keeps every index
  // passed to v within it.
  const int end = std::min(last, length - 1 + R);
  vantrel::ForEachColumn(*m_pXAxis, r.right, f, std::max(first, R), end, [&](int column, int from, int to) {
    x = column;
    int oldest = 0, newest = 0;
    // The scan counts from the start of the column. With from = 120 and R = 20 it begins at
    // v[100]; a first hit of 2 gives head = 122, which place reads back as v[102]. A column
    // without data adds no point.
    if (!vantrel::ScanColumn(v + (from - R), to - from + 1, oldest, newest, largest, smallest, nan)) return;
    head = from + oldest;
    tail = from + newest;
    count = oldest == newest ? 1 : 2;
    flush();
  });
}

void CGraphLineBase::DrawSeries(CDC* dc, int index, const CGraphLineProp& line, bool focused, bool multi,
                                int lineCount) {
  if (!dc || !m_pXAxis || !m_pYAxis || index < 0 || index >= kResults) return;
  const CSeries& series = m_arrResult[index];
  if (series.IsEmpty()) return;
  int width = line.m_nLineWidth;
  COLORREF colour1 = line.m_clrColor1, colour2 = line.m_clrColor2;
  if (focused) {
    // Focus normally thickens the line, from 1 to 2 or from 3 to 4. Among six or more lines the
    // pen gets width 0, the thinnest there is, and the darker colour alone marks the focus.
    width = multi && lineCount >= 6 ? 0 : std::max(2, line.m_nLineWidth + 1);
    colour1 = DarkenColor(colour1);
    colour2 = DarkenColor(colour2);
  }
  // The flat ends and bevelled joins go to any solid line at least 2 wide, focused or not; other
  // line types keep their own style.
  const int style = line.m_nLineType == PS_SOLID && width >= 2 ? kFocusedPenStyle : line.m_nLineType;
  CPen pen1(style, width, colour1), pen2(style, width, colour2);
  CBrush brush1(colour1), brush2(colour2);
  CPen* oldPen = dc->SelectObject(&pen1);
  CBrush* oldBrush = dc->SelectObject(&brush1);
  // One storage for every line's points on this thread, kept between repaints: a new graph's
  // first paint of a long history would otherwise grow a fresh array for its thousands of
  // points, which the allocator may map anew for each chart, a page fault per page.
  thread_local std::vector<Point> collected;
  thread_local std::vector<POINT> joined;
  std::vector<Point>& points = collected;
  CollectPoints(dc, series, line.m_nDrawType, points);
  const CRect r = GetRect();
  const double w = m_pXAxis->GetFact(r.Width());
  const double yFact = m_pYAxis->GetFact(r.Height());
  const int zero = m_pYAxis->GetPos(r.bottom, yFact, 0.0);
  switch (line.m_nDrawType) {
    case 0: {
      std::vector<POINT>& polyline = joined;
      // clear keeps the allocated storage, so later repaints can fill it without allocating.
      polyline.clear();
      for (const Point& p : points) polyline.push_back({p.x, p.y});
      if (!polyline.empty()) dc->Polyline(polyline.data(), static_cast<int>(polyline.size()));
      break;
    }
    case 1: {
      const int radius = focused ? std::max(2, line.m_nLineWidth + 1) : line.m_nLineWidth;
      for (const Point& p : points) dc->Ellipse(p.x - radius, p.y - radius, p.x + radius, p.y + radius);
      break;
    }
    case 2:
    case 3: {
      const CRect frame = multi ? r : m_rcGraphFrame;
      for (const Point& p : points) {
        const int left = p.x - Cut(w * 0.5);
        int y = p.y, base;
        if (line.m_nDrawType == 2) {
          // A value of exactly 0 matches neither branch and keeps the colour last selected.
          if (p.v < 0) {
            dc->SelectObject(&brush2);
            dc->SelectObject(&pen2);
          } else if (p.v > 0) {
            dc->SelectObject(&brush1);
            dc->SelectObject(&pen1);
          }
          y = std::min(y, static_cast<int>(frame.bottom));
          // If 0 is outside the visible range the bars stand on the nearer edge of the frame: with
          // a frame from 10 to 200 and a zero row of 260, base is 200.
          base = std::max(std::min(zero, static_cast<int>(frame.bottom)), static_cast<int>(frame.top));
        } else {
          base = std::max(static_cast<int>(frame.bottom), static_cast<int>(frame.top));
        }
        if (!multi) {
          dc->Rectangle(left, y, p.x - Cut(w * -0.5), base);
          continue;
        }
        int right = p.x + Cut(w / 2) - 1;
        if (right == left) right = p.x + Cut(w / 2);
        // A rectangle without height would not show, so a bar that ends on its base is drawn as a
        // line.
        if (y == base) {
          dc->MoveTo(left, y);
          dc->LineTo(right, base);
        } else {
          dc->Rectangle(left, y, right, base);
        }
      }
      break;
    }
    case 4: {
      // The polygons close along this row, so it is held inside the graph even when 0 is not in
      // view.
      const int y0 = std::clamp(zero, static_cast<int>(r.top), static_cast<int>(r.bottom));
      std::vector<POINT> area;
      double sign = 0.0;
      const Point* previous = nullptr;
      for (const Point& p : points) {
        if (!previous) {
          area = {{p.x, y0}, {p.x, p.y}};
          previous = &p;
          continue;
        }
        // On a value of the opposite sign to the running one, the polygon is closed at the
        // crossing and filled in the old sign's colour. The next polygon starts from the same
        // crossing, so the two areas meet on the zero row. A value of 0 joins the current area
        // without ending it.
        if ((sign > 0 && p.v < 0) || (sign < 0 && p.v > 0)) {
          POINT cross;
          const POINT a{p.x, p.y}, b{previous->x, previous->y};
          GetZeroCrossPoint(&cross, &a, &b, y0);
          area.push_back(cross);
          FillPolygon(dc, area, sign > 0 ? brush1 : brush2);
          area = {cross};
          sign = p.v;
        } else if (sign == 0) {
          sign = p.v;
        }
        area.push_back({p.x, p.y});
        previous = &p;
      }
      if (area.size() > 1 && previous) {
        // Drops from the last point to the zero row; the polygon closes by itself along that row
        // to its first point.
        area.push_back({previous->x, y0});
        FillPolygon(dc, area, sign < 0 ? brush2 : brush1);
      }
      break;
    }
    case 5: {
      if (points.empty()) break;
      std::vector<POINT> area = {{points.front().x, r.bottom}};
      for (const Point& p : points) area.push_back({p.x, p.y});
      if (area.size() > 2) {
        area.push_back({points.back().x, r.bottom});
        FillPolygon(dc, area, brush1);
      }
      break;
    }
    default: break;
  }
  // The old objects go back before the local pens and brushes are destroyed, as a GDI object must
  // not be deleted while it is selected.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

BOOL CGraphLineBase::HitTestSeries(int x, int y, int index, int drawType, bool multi) {
  if (!m_pXAxis || !m_pYAxis || index < 0 || index >= kResults) return FALSE;
  const CSeries& series = m_arrResult[index];
  if (series.IsEmpty()) return FALSE;
  const CRect r = GetRect();
  const double f = m_pXAxis->GetFact(r.Width());
  const int S = m_pXAxis->GetShowStart(), E = m_pXAxis->GetShowEnd(), R = m_pXAxis->GetRightSpan();
  const int slot = m_pXAxis->GetIdx(r, x);
  const int y0 = m_pYAxis->GetPos(r, 0.0);
  // Only the pairs of neighbouring bars close to the mouse slot are tried, within the shown range.
  // Bar k + 1 lies left of bar k, hence the tests for x between x2 and x1.
  for (int k = std::max(slot - 3, S); k < std::min(slot + 3, E); ++k) {
    const int u = k - R;
    if (u < 0) continue;
    if (u + 1 >= series.GetSize()) return FALSE;
    const double v1 = series[u], v2 = series[u + 1];
    if (IsNoData(v1) || IsNoData(v2)) return FALSE;
    const int x1 = m_pXAxis->GetPos(r.right, f, k), y1 = m_pYAxis->GetPos(r, v1);
    const int x2 = m_pXAxis->GetPos(r.right, f, k + 1), y2 = m_pYAxis->GetPos(r, v2);
    switch (drawType) {
      case 0:
      case 1:
        if (x2 < x && x < x1) {
          const double m = static_cast<double>(y2 - y1) / (x2 - x1);
          // Measures the distance at right angles to the segment, so steep lines are as easy to
          // hit as flat ones. With slope 1 through (110, 60), the point (104, 58) is 4 rows off
          // but 4 / 1.41 = 2.8 pixels away and counts. The strict bounds on x rule out a division
          // by zero.
          if (std::fabs(m * x + (y1 - m * x1) - y) / std::sqrt(m * m + 1) <= 3.0) return TRUE;
        } else if (Cut(std::hypot(x - x1, y - y1)) <= 3 || Cut(std::hypot(x - x2, y - y2)) <= 3) {
          return TRUE;
        }
        break;
      case 2:
      case 4:
        if (x2 < x && x <= x1) {
          const int top = std::min(y0, y1), bottom = std::max(y0, y1);
          // Among several lines the edge rows count as well, so a bar with its value on the zero
          // row can still be hit.
          if (multi ? (y >= top && y <= bottom) : (y > top && y < bottom)) return TRUE;
        }
        break;
      case 3:
      case 5:
        if (x2 < x && x <= x1 && y1 < y && y < r.bottom) return TRUE;
        break;
      default: return FALSE;
    }
  }
  return FALSE;
}

CString CGraphLineBase::ValueAtMouse(int index) {
  if (!m_pXAxis || !m_pYAxis || index < 0 || index >= kResults) return CString();
  // Turns the axis slot into a series index; slots in the right span come out negative and give an
  // empty text. GetToolTipText relies on the parentheses added below, cutting off the first and
  // last character.
  const int d = m_nMouseOverIdx - m_pXAxis->GetRightSpan();
  if (d < 0 || d >= m_arrResult[index].GetSize()) return CString();
  return "(" + m_pYAxis->GetFormattedStr(m_arrResult[index][d]) + ")";
}

// ---------------------------------------------------------------- one line

CGraphLine::CGraphLine() { m_nObjType = GRAPH_LINE; }

int CGraphLine::FindYAxisSeries() const { return GetYDataSeriesIdx(); }

void CGraphLine::UpdateProp() {
  CGraphBase::UpdateProp();
  // Read after the base update so that it follows the new properties. A negative index means no
  // series: it is tested before m_arrResult or m_MinMax is indexed with it, here or in the shared
  // routines.
  m_nSeries = FindYAxisSeries();
}

void CGraphLine::DrawSubGraph(CDC* dc, int index, BOOL focused) {
  // The one line takes its style from entry 0, whatever the index of its series.
  if (m_PropData.m_arrSubGraph.IsEmpty()) return;
  DrawSeries(dc, index, m_PropData.m_arrSubGraph[0], focused != 0, false, 1);
}

void CGraphLine::DefaultDraw(CDC* dc) {
  if (m_pDataSet && m_nSeries >= 0 && !m_arrResult[m_nSeries].IsEmpty() && !m_PropData.m_arrSubGraph.IsEmpty())
    DrawSubGraph(dc, m_nSeries, FALSE);
}

void CGraphLine::FocusedDraw(CDC* dc) {
  if (m_pDataSet && m_nSeries >= 0 && !m_arrResult[m_nSeries].IsEmpty() && !m_PropData.m_arrSubGraph.IsEmpty())
    DrawSubGraph(dc, m_nSeries, TRUE);
}

BOOL CGraphLine::HitTestSubGraph(int x, int y, int index) {
  const int drawType = m_PropData.m_arrSubGraph.IsEmpty() ? 0 : m_PropData.m_arrSubGraph[0].m_nDrawType;
  return HitTestSeries(x, y, index, drawType, false);
}

int CGraphLine::HitTest(CPoint pt) {
  if (CGraphBase::HitTest(pt)) return 1;
  if (!m_pDataSet || (m_pDataSet->m_arrDate.IsEmpty() && m_pDataSet->m_arrTime.IsEmpty())) return 0;
  if (!m_rcGraphFrame.PtInRect(pt)) return 0;
  return HitTestSubGraph(pt.x, pt.y, m_nSeries);
}

int CGraphLine::GetMinMax(double& minimum, double& maximum) {
  if (m_nSeries < 0 || !m_MinMax[m_nSeries].m_pSeries || !m_pXAxis) return 0;
  const int R = m_pXAxis->GetRightSpan();
  double low, high;
  int lowIdx = 0, highIdx = 0;
  // Slots become series indexes by subtracting the right span. On failure the caller's minimum and
  // maximum stay untouched.
  if (!m_MinMax[m_nSeries].GetMinMax(m_pXAxis->GetShowStart() - R, m_pXAxis->GetShowEnd() - R, low, high, lowIdx,
                                      highIdx, TRUE))
    return 0;
  minimum = m_dMinVal = low;
  maximum = m_dMaxVal = high;
  m_nMinIdx = lowIdx;
  m_nMaxIdx = highIdx;
  return 1;
}

int CGraphLine::GetAxisInfo(int& first, int& last, int& count) {
  if (m_nSeries < 0 || m_arrResult[m_nSeries].IsEmpty()) return 0;
  const int spans = m_pXAxis ? m_pXAxis->GetRightSpan() + m_pXAxis->GetLeftSpan() : 0;
  first = 0;
  // Counts slots, not values: 100 values with spans of 5 and 3 give a last slot of 107 and a count
  // of 108.
  last = std::max(0, static_cast<int>(m_arrResult[m_nSeries].GetSize()) + spans - 1);
  count = last + 1;
  return 1;
}

void CGraphLine::SetColor(COLORREF color) {
  if (!m_PropData.m_arrSubGraph.IsEmpty()) m_PropData.m_arrSubGraph[0].m_clrColor1 = color;
  if (!m_arrRemarkItem.IsEmpty()) m_arrRemarkItem[0].m_clrColor = color;
  CGraphBase::SetColor(color);
}

void CGraphLine::SetThick(int width) {
  if (!m_PropData.m_arrSubGraph.IsEmpty()) m_PropData.m_arrSubGraph[0].m_nLineWidth = width;
}

CString CGraphLine::GetRemarkString(int index) {
  CString text = m_UserRemark.m_strText.IsEmpty() ? CGraphBase::GetRemarkString(index) : m_UserRemark.m_strText;
  return text + ValueAtMouse(m_nSeries);
}

CString CGraphLine::GetToolTipText() {
  const CString value = ValueAtMouse(m_nSeries);
  // A value text exists only if ValueAtMouse found both axes, so m_pXAxis can be used below
  // without a test of its own.
  if (value.IsEmpty()) return CString();
  CString header = !m_UserRemark.m_strText.IsEmpty() ? m_UserRemark.m_strText
                   : !m_arrRemarkItem.IsEmpty()      ? m_arrRemarkItem[0].m_strText
                                                     : m_PropData.m_strName;
  return header + "\n[" + m_pXAxis->GetData(m_nMouseOverIdx) + "]\n\n" + value.Mid(1, value.GetLength() - 2);
}

// ---------------------------------------------------------------- several lines

CGraphMultiLine::CGraphMultiLine() { m_nObjType = GRAPH_LINE; }

void CGraphMultiLine::Calc(int from) { CalcLines(from); }

int CGraphMultiLine::GetMinMax(double& minimum, double& maximum) {
  if (!m_pXAxis || m_pXAxis->GetShowStart() < 0 || m_pXAxis->GetShowEnd() < 0) return 0;
  return CGraphBase::GetMinMax(minimum, maximum, m_pXAxis->GetShowStart(), m_pXAxis->GetShowEnd(), LineCount());
}

void CGraphMultiLine::DrawSubGraph(CDC* dc, int index, BOOL focused) {
  if (index < 0 || index >= LineCount()) return;
  DrawSeries(dc, index, m_PropData.m_arrSubGraph[index], focused != 0, true, LineCount());
}

void CGraphMultiLine::DrawSegment(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

void CGraphMultiLine::DefaultDraw(CDC* dc) {
  if (!m_pDataSet) return;
  // Drawn from last to first, so the first line ends up on top.
  for (int i = LineCount() - 1; i >= 0; --i) DrawSubGraph(dc, i, FALSE);
}

void CGraphMultiLine::FocusedDraw(CDC* dc) {
  if (!m_pDataSet) return;
  const int n = LineCount();
  // A selection equal to the line count stands for the whole graph and focuses each line.
  for (int i = n - 1; i >= 0; --i) DrawSubGraph(dc, i, i == m_nSelLine || m_nSelLine == n);
}

BOOL CGraphMultiLine::HitTestSubGraph(int x, int y, int index) {
  if (index < 0 || index >= LineCount() || m_arrResult[index].IsEmpty()) return FALSE;
  return HitTestSeries(x, y, index, m_PropData.m_arrSubGraph[index].m_nDrawType, true);
}

int CGraphMultiLine::HitTest(CPoint pt) {
  // m_nSelLine is -1 for none, 0 to n - 1 for one line and n for the whole graph; SetColor and
  // SetThick read it in the same way.
  m_nSelLine = -1;
  m_nSelRemark = -1;
  const int n = LineCount();
  if (CGraphBase::HitTest(pt)) {
    // With one remark per line the remark hit names its line; otherwise the hit counts for the
    // whole graph.
    m_nSelLine = m_arrRemarkItem.GetSize() == n ? m_nSelRemark : n;
    return 1;
  }
  if (!m_pDataSet || (m_pDataSet->m_arrDate.IsEmpty() && m_pDataSet->m_arrTime.IsEmpty())) return 0;
  if (!m_rcGraphFrame.PtInRect(pt)) return 0;
  // The lowest index wins where lines overlap, which is also the one painted on top.
  for (int i = 0; i < n; ++i)
    if (HitTestSubGraph(pt.x, pt.y, i)) {
      m_nSelLine = m_nSelRemark = i;
      return 1;
    }
  return 0;
}

int CGraphMultiLine::OnMouseMove(UINT flags, const CPoint& pt) {
  // HitTest writes its find into the selection members. They are saved around the base call, the
  // find is kept as the hovered line, and the selection is put back so that moving the mouse does
  // not change it.
  const int selLine = m_nSelLine, selRemark = m_nSelRemark;
  const int result = CGraphBase::OnMouseMove(flags, pt);
  m_nHoverLine = m_nSelLine;
  m_nSelLine = selLine;
  m_nSelRemark = selRemark;
  return result;
}

void CGraphMultiLine::SetColor(COLORREF color) {
  const int n = LineCount();
  int line = m_nSelLine;
  if (line == -1) {
    // Without a selection it is unclear which of several lines is meant, so nothing changes, not
    // even the base colour.
    if (n != 1) return;
    line = 0;
  }
  if (line == n) {
    for (int i = 0; i < n; ++i) m_PropData.m_arrSubGraph[i].m_clrColor1 = color;
    if (m_arrRemarkItem.GetSize() == n)
      for (int i = 0; i < n; ++i) m_arrRemarkItem[i].m_clrColor = color;
  } else if (line >= 0 && line < n) {
    m_PropData.m_arrSubGraph[line].m_clrColor1 = color;
    if (m_arrRemarkItem.GetSize() >= n) m_arrRemarkItem[line].m_clrColor = color;
  }
  CGraphBase::SetColor(color);
}

void CGraphMultiLine::SetThick(int width) {
  const int n = LineCount();
  if (m_nSelLine == -1) return;
  if (m_nSelLine == n) {
    for (int i = 0; i < n; ++i) m_PropData.m_arrSubGraph[i].m_nLineWidth = width;
  } else if (m_nSelLine >= 0 && m_nSelLine < n) {
    m_PropData.m_arrSubGraph[m_nSelLine].m_nLineWidth = width;
  }
  UpdateRemark();
}

CString CGraphMultiLine::GetRemarkString(int index) { return CGraphBase::GetRemarkString(index) + ValueAtMouse(index); }

CString CGraphMultiLine::GetToolTipText() {
  if (m_nHoverLine < 0 || !m_pXAxis) return CString();
  const CString value = ValueAtMouse(m_nHoverLine);
  if (value.IsEmpty()) return CString();
  const CString header =
      m_nHoverLine < m_arrRemarkItem.GetSize() ? m_arrRemarkItem[m_nHoverLine].m_strText : m_PropData.m_strName;
  return header + "\n[" + m_pXAxis->GetData(m_nMouseOverIdx) + "]\n\n" + value.Mid(1, value.GetLength() - 2);
}

CRect CGraphMultiLine::GetToolTipChkRect() {
  if (m_nHoverLine < 0 || m_nHoverLine >= kResults || !m_pXAxis || !m_pYAxis) return CRect(0, 0, 0, 0);
  const CSeries& s = m_arrResult[m_nHoverLine];
  const int d = m_nMouseOverIdx - m_pXAxis->GetRightSpan();
  if (d < 0 || d >= s.GetSize()) return CRect(0, 0, 0, 0);
  const CRect r = GetRect();
  const double f = m_pXAxis->GetFact(r.Width());
  const int x = m_pXAxis->GetPos(r, m_nMouseOverIdx), y = m_pYAxis->GetPos(r, s[d]);
  // Both neighbours start at the bar itself, so at an end of the series the rectangle spans only
  // the side that exists.
  CPoint older(x, y), newer(x, y);
  if (d < s.GetSize() - 2) older = CPoint(m_pXAxis->GetPos(r, m_nMouseOverIdx + 1), m_pYAxis->GetPos(r, s[d + 1]));
  if (d > 0) newer = CPoint(m_pXAxis->GetPos(r, m_nMouseOverIdx - 1), m_pYAxis->GetPos(r, s[d - 1]));
  const int half = std::max(2, Cut(f) / 2);
  const int drawType =
      m_nHoverLine < LineCount() ? m_PropData.m_arrSubGraph[m_nHoverLine].m_nDrawType : 0;
  CRect rect;
  if (drawType == 2 || drawType == 4) rect = CRect(x - half, y, x + half, m_pYAxis->GetPos(r, 0.0));
  else if (drawType == 3 || drawType == 5) rect = CRect(x - half, y - 3, x + half, m_rcGraphFrame.bottom);
  else
    rect = CRect(std::min({x, older.x, newer.x}), std::min({y, older.y, newer.y}), std::max({x, older.x, newer.x}),
                 std::max({y, older.y, newer.y}));
  // A bar below zero gives a top under its bottom, so the edges are put in order before they are
  // widened. The extra rows keep a level line from giving an empty rectangle.
  rect.NormalizeRect();
  rect.top -= 3;
  rect.right += 1;
  rect.bottom += 3;
  return rect;
}

// ---------------------------------------------------------------- offline indicator

CGraphOfflineIndicator::CGraphOfflineIndicator() { m_nObjType = GRAPH_OFFLINEINDICATOR; }

int CGraphOfflineIndicator::Update() {
  const int result = CGraphMultiLine::Update();
  m_nPlaceholders = 0;
  // Adding 0.5 before the cut rounds the date, stored as a double, to the nearest whole number.
  // RTUpdate must round the same way to find this bar again.
  if (m_pDataSet && !m_pDataSet->m_arrDate.IsEmpty()) m_nLastDate = Cut(m_pDataSet->m_arrDate[0] + 0.5);
  return result;
}

void CGraphOfflineIndicator::RTUpdate(int) {
  if (!m_pDataSet || m_pDataSet->m_arrDate.IsEmpty()) return;
  // The bars before the newest one of the last Update arrived since: their values are unknown,
  // so each kept value moves along with its own bar.
  const CSeries& dates = m_pDataSet->m_arrDate;
  int fresh = 0;
  while (fresh < dates.GetSize() && Cut(dates[fresh] + 0.5) != m_nLastDate) ++fresh;
  // If the remembered bar is gone, the values cannot be matched to bars and stay as they are.
  // Otherwise only the growth since the last call counts: after two new bars two places are added,
  // and a third bar later adds one more.
  if (fresh >= dates.GetSize() || fresh <= m_nPlaceholders) return;
  const int add = fresh - m_nPlaceholders;
  // Empty series stay empty; the others get no-data marks at the front, which drawing skips as
  // gaps.
  for (CResultSeries& series : m_arrResult)
    if (!series.IsEmpty()) series.Own().InsertAt(0, CHART_NODATA, add);
  m_nPlaceholders = fresh;
  m_nResultChanged = -1;
  // After the shift an index holds a different value, so what was cached by index has to be built
  // again.
  RefreshCaches();
}
